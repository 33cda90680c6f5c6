#!/usr/bin/env bash
# Sets up, builds and starts the program on its default databases (in build/program/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target oxtal ox_program_data
exec build/program/oxtal "$@"
