#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-test/, as scripts/test.sh and scripts/test-under-load.sh run them.
set -euo pipefail
cd "$(dirname "$0")/.."
# The tests' own tools too, installed without starting their services.
scripts/deps.sh --tests

build=build-test
launcher=()
# A compiler cache, when installed, makes rebuilds after a checkout cheap.
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
echo "Building the sanitizer build (about 7 minutes on 2 cores the first time)..."
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${launcher[@]}" \
  -DSWUTIL_SANITIZE=ON -DSWUTIL_WERROR=ON -DSWUTIL_TESTS=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
