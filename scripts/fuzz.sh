#!/usr/bin/env bash
# Fuzzes the settings-file reader, and then the exporter's probe query
# parsing, with libFuzzer for a bounded time each:
#   scripts/fuzz.sh [seconds]   (60 by default, for each)
# Built with clang in its own folder, build-fuzz/, apart from the normal build.
# The seed files stay as they are; what the fuzzer learns goes to
# build-fuzz/corpus, and any crashing input to build-fuzz/findings.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || { echo "usage: $0 [seconds]" >&2; exit 2; }
scripts/deps.sh clang libclang-rt-14-dev

build=build-fuzz
mkdir -p "$build/corpus" "$build/findings" "$build/probe-corpus"
echo "Building the fuzz target with clang (about a minute)..."
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -I. fuzz/settings_file_fuzz.cpp settings/settings_file.cpp catalog/language_settings.cpp \
  -o "$build/settings_file_fuzz"

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# One job: the machine's cores are shared. Inputs up to 256 KiB, so the
# fuzzer can make nesting deep enough to test the reader's depth refusal
# (the deep seeds are 200 KB).
echo "Fuzzing the settings-file reader for $seconds s..."
"$build/settings_file_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=262144 \
  -dict=fuzz/settings_file.dict -artifact_prefix="$build/findings/" -print_final_stats=1 \
  "$build/corpus" fuzz/seeds

echo "Building the probe query fuzz target..."
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -I. fuzz/probe_query_fuzz.cpp cli/probe_query.cpp cli/targets.cpp cli/option_values.cpp \
  $(pkg-config --cflags --libs cpp-httplib) -o "$build/probe_query_fuzz"
echo "Fuzzing the exporter's probe query parsing for $seconds s..."
"$build/probe_query_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
  -artifact_prefix="$build/findings/probe-" -print_final_stats=1 "$build/probe-corpus" fuzz/probe-seeds
