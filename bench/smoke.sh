#!/usr/bin/env bash
# Runs benchmarks once on a tiny size, as a test that they still run and measure what they say:
#   smoke.sh [-e regex]... -- command [args...] [-- command [args...]]...
# Passes when every command exits with 0, the output of all of them has a line matching each
# regex (extended, as grep -E), and no line says an error occurred.
set -uo pipefail
expected=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  [ "$1" = "-e" ] || { echo "smoke.sh: -e regex or -- expected, got $1" >&2; exit 2; }
  expected+=("$2")
  shift 2
done
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
status=0
while [ $# -gt 0 ]; do
  shift # the "--"
  cmd=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    cmd+=("$1")
    shift
  done
  echo "== ${cmd[*]}"
  "${cmd[@]}" 2>&1 | tee -a "$out"
  rc=${PIPESTATUS[0]}
  if [ "$rc" -ne 0 ]; then
    echo "smoke.sh: ${cmd[*]} exited with $rc" >&2
    status=1
  fi
done
for e in "${expected[@]}"; do
  if ! grep -Eq -- "$e" "$out"; then
    echo "smoke.sh: no line matches: $e" >&2
    status=1
  fi
done
# Google Benchmark's word for a benchmark that gave up (SkipWithError).
if grep -q "ERROR OCCURRED" "$out"; then
  echo "smoke.sh: a benchmark reported an error" >&2
  status=1
fi
exit "$status"
