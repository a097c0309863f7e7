#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test. Any failing test or sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-tests.sh
build=build-test

source scripts/test-env.sh
echo "Running the tests..."
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" -LE package -E '^WireRecordings\.' "$@"
# The wire recordings run at the printer's real pace and compare the pauses
# between frames: they run after the others, on a machine not busy building
# or running sanitizer tests, two at a time (they mostly wait).
echo "Comparing what the printer receives with the wire recordings (about 2 minutes)..."
ctest --test-dir "$build" --output-on-failure -j 2 -R '^WireRecordings\.' "$@"
# The Debian package, last: its test builds the release in build-release/,
# the folder scripts/package.sh builds in, so a second run only packages.
echo "Building the release package and checking it (about 3 minutes on 2 cores the first time)..."
ctest --test-dir "$build" --output-on-failure -L package "$@"
