#!/usr/bin/env bash
# Builds the program and runs it with the bundled printer simulator.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSWUTIL_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)"
echo "Nothing to run yet." >&2
