#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test, in three stages: the tests, the wire recordings, and the
# Debian package. Every stage runs, also after one failed, and each is
# reported at the end; any failing test or sanitizer report fails the run.
# Arguments go to every ctest call (-R NAME, for example).
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --tests || exit 1

build=build-test
launcher=()
# A compiler cache, when installed, makes rebuilds after a checkout cheap.
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
echo "Building the sanitizer build (about 7 minutes on 2 cores the first time)..."
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${launcher[@]}" \
  -DSWUTIL_SANITIZE=ON -DSWUTIL_WERROR=ON -DSWUTIL_TESTS=ON >/dev/null || exit 1
cmake --build "$build" -j "$(nproc)" || { echo "The build failed: no test ran." >&2; exit 1; }

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0"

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
