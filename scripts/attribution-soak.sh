#!/usr/bin/env bash
# Runs the reply-attribution property test with a long budget of seeds
# (10,000 per case unless given), from a first seed (1 unless given):
#   bash scripts/attribution-soak.sh [SEEDS] [FIRST_SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-tests.sh
source scripts/test-env.sh
SWUTIL_ATTRIBUTION_SEEDS="${1:-10000}" SWUTIL_ATTRIBUTION_FIRST_SEED="${2:-1}" \
  build-test/tests/operations/test_operations --gtest_filter='ReplyAttributionProperty.*'
