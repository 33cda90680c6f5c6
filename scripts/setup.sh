#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need. Does nothing when they are present.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libsqlite3-dev sqlite3 libxml2-dev libxslt1-dev libgsf-1-dev libgoogle-perftools-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
)
# The tools the output checks open the program's files with: report pages in headless Chromium,
# exported workbooks and tables in LibreOffice (its base drivers read dBASE files). A developer's
# machine that cannot install them still builds and runs every other test (those checks say they
# were skipped); under CI=true a missing one fails the run, since CI must run every check.
check_packages=(chromium libreoffice-calc-nogui libreoffice-base-drivers)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
missing_checks=()
for p in "${check_packages[@]}"; do
  installed "$p" || missing_checks+=("$p")
done
if [ ${#missing[@]} -eq 0 ] && [ ${#missing_checks[@]} -eq 0 ]; then
  exit 0
fi
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
# A package left unpacked or half-configured by an interrupted install is finished first.
$SUDO dpkg --configure -a || true
$SUDO apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
failed_checks=()
for p in "${missing_checks[@]}"; do
  $SUDO apt-get install -y -qq --no-install-recommends "$p" || failed_checks+=("$p")
done
if [ ${#failed_checks[@]} -gt 0 ]; then
  if [ "${CI:-}" = "true" ]; then
    echo "setup: ${failed_checks[*]} could not be installed; CI runs every check" >&2
    exit 1
  fi
  echo "setup: ${failed_checks[*]} could not be installed; their checks will be skipped" >&2
fi
