#!/usr/bin/env bash
# Sets up, builds and runs every test; then builds the window, import and report tests once more
# with AddressSanitizer and UndefinedBehaviorSanitizer (in build-sanitize/) and runs them.
#
# The log ends with every skipped test ("SKIPPED: ...") and the seed of every test that chose at
# random ("SEED ..."), which the brief output of a passing test program would hide.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs="$(nproc)"

# Prints the skip and seed lines of the last ctest run in the folder $1.
report_log() {
  local log="$1/Testing/Temporary/LastTest.log"
  [ -f "$log" ] || return 0
  echo "== $1: skipped tests"
  grep -h '^SKIPPED: ' "$log" || echo "(none)"
  echo "== $1: seeds"
  grep -h '^SEED ' "$log" || echo "(none)"
}

# Runs ctest in the folder $1 with the further arguments, on a TMPDIR of its own, and checks that
# the tests left the user's machine as they found it: that TMPDIR empty afterwards, and the
# program's settings file (~/.config/ox40.conf) as it was.
settings="${XDG_CONFIG_HOME:-$HOME/.config}/ox40.conf"
settings_state() {
  if [ -e "$settings" ]; then sha256sum < "$settings"; else echo "no file"; fi
}
run_ctest() {
  local folder="$1" rc=0 tmp before
  shift
  tmp="$(mktemp -d "${TMPDIR:-/tmp}/ox40-test-run-XXXXXX")"
  before="$(settings_state)"
  (cd "$folder" && TMPDIR="$tmp" QT_QPA_PLATFORM=offscreen ctest --output-on-failure "$@") || rc=1
  if [ -n "$(ls -A "$tmp")" ]; then
    echo "== $folder: the tests left files in TMPDIR:"
    ls -A "$tmp"
    rc=1
  fi
  rm -rf "$tmp"
  if [ "$(settings_state)" != "$before" ]; then
    echo "== $folder: the tests changed $settings"
    rc=1
  fi
  return "$rc"
}

status=0
# With the benchmarks, which the tests run once each on a tiny size (bench/CMakeLists.txt).
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOX_BUILD_TESTS=ON -DOX_BUILD_BENCH=ON
cmake --build build -j"$jobs"
run_ctest build -j"$jobs" || status=1
report_log build

sanitized_tests=(test_tankform test_shell test_session test_import test_report test_report_forms)
# The tests read the program folder: the default databases, stylesheets and help pages.
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOX_BUILD_TESTS=ON -DOX_SANITIZE=ON
cmake --build build-sanitize -j"$jobs" --target ox_program_data "${sanitized_tests[@]}"
# Qt keeps some objects to the end of the process on purpose: leaks are not what this run is for.
# With the parts a long test program runs as (tests/CMakeLists.txt).
regex="^($(IFS='|'; echo "${sanitized_tests[*]}"))(_part[0-9]+|_bad_values_[0-9]+)?\$"
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_ctest build-sanitize -j"$jobs" -R "$regex" || status=1
report_log build-sanitize
exit "$status"
