#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test, in three stages: the tests, the wire recordings, and the
# Debian package. Every stage runs, also after one failed, and each is
# reported at the end; any failing test or sanitizer report fails the run.
# Arguments go to every ctest call (-R NAME, for example).
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/build-tests.sh || { echo "The build failed: no test ran." >&2; exit 1; }
build=build-test

source scripts/test-env.sh

results=()
failed=0
# stage NAME COMMAND...: runs it and notes how it went.
stage() {
  local name=$1
  shift
  echo
  echo "=== $name"
  if "$@"; then
    results+=("passed  $name")
  else
    results+=("FAILED  $name")
    failed=1
  fi
}

stage "the tests" ctest --test-dir "$build" --output-on-failure -j "$(nproc)" -LE package -E '^WireRecordings\.' "$@"
# The wire recordings run at the printer's real pace and compare the pauses
# between frames: they run after the others, on a machine not busy building
# or running sanitizer tests, two at a time (they mostly wait).
echo "Comparing what the printer receives with the wire recordings (about 2 minutes)..."
stage "the wire recordings" ctest --test-dir "$build" --output-on-failure -j 2 -R '^WireRecordings\.' "$@"
# The Debian package, last: its test builds the release in build-release/,
# the folder scripts/package.sh builds in, so a second run only packages.
# Verbose, so that the build's progress shows while it runs.
echo "Building the release package and checking it (about 3 minutes on 2 cores the first time)..."
stage "the Debian package" ctest --test-dir "$build" --output-on-failure -V -L package "$@"

echo
echo "=== Summary"
printf '%s\n' "${results[@]}"
exit "$failed"
