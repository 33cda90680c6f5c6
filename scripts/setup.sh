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
# exported workbooks and tables in LibreOffice. A machine that cannot install them still builds
# and runs every other test; those checks then say they were skipped.
check_packages=(chromium libreoffice-calc-nogui)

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
for p in "${missing_checks[@]}"; do
  $SUDO apt-get install -y -qq --no-install-recommends "$p" \
    || echo "setup: $p could not be installed; its checks will be skipped" >&2
done
