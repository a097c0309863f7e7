#!/usr/bin/env bash
# The alert rules the package ships: promtool check rules finds them sound,
# promtool test rules (swutil-alerts.test.yml) fires each when it should and
# not otherwise; the scrape configuration example is a valid configuration.
# Usage: alert_rules_test.sh SOURCE_DIR
set -uo pipefail
source "$(dirname "$0")/lib.sh"
examples=$1/packaging/examples

out=$(promtool check rules "$examples/swutil-alerts.yml" 2>&1) || fail "promtool check rules: $out"
out=$(cd "$(dirname "$0")" && promtool test rules swutil-alerts.test.yml 2>&1) || fail "promtool test rules: $out"
out=$(promtool check config --syntax-only "$examples/prometheus-scrape.yml" 2>&1) || fail "promtool check config: $out"

finish
