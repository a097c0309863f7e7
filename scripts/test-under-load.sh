#!/usr/bin/env bash
# Runs the test suite (the package test aside) on a busy machine: three
# processes per core spin the whole time, as on a shop server that does
# other work. A test that passes only on an idle machine fails here.
# Arguments go to ctest (for example -R Name).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-tests.sh
source scripts/test-env.sh

busy=$((3 * $(nproc)))
pids=()
stop_load() { [ ${#pids[@]} -eq 0 ] || kill "${pids[@]}" 2>/dev/null || true; }
trap stop_load EXIT
for _ in $(seq "$busy"); do
  ( while :; do :; done ) &
  pids+=($!)
done
echo "Running the tests beside $busy busy processes on $(nproc) cores..."
ctest --test-dir build-test --output-on-failure -j "$(nproc)" -LE package "$@"
