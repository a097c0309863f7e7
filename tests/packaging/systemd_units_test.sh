#!/usr/bin/env bash
# The inventory's systemd service and timer, as systemd-analyze verify sees
# them, with the service running this build's swutil-cli; skipped where the
# machine has no systemd-analyze. The service runs sandboxed as a dynamic user.
# Usage: systemd_units_test.sh SOURCE_DIR SWUTIL_CLI
set -uo pipefail
source "$(dirname "$0")/lib.sh"
examples=$1/packaging/examples
cli=$2

if ! command -v systemd-analyze >/dev/null; then
  echo "systemd-analyze is not installed: the unit files are not verified"
  exit 0
fi

units=$scratch/units
mkdir -p "$units"
cp "$examples/swutil-inventory.timer" "$units/"
# verify wants the program ExecStart names to exist.
sed "s|/usr/bin/swutil-cli|$cli|" "$examples/swutil-inventory.service" >"$units/swutil-inventory.service"
out=$(cd "$units" && SYSTEMD_LOG_LEVEL=notice systemd-analyze verify --man=no \
  "$units/swutil-inventory.service" "$units/swutil-inventory.timer" 2>&1)
expect_same "systemd-analyze verify status" 0 $?
# Only what it says of these units counts: a container's own units may not verify.
grep -i "swutil-inventory" <<<"$out" && fail "systemd-analyze verify: $out"

service=$examples/swutil-inventory.service
for setting in DynamicUser=yes ProtectSystem=strict ProtectHome=yes PrivateTmp=yes NoNewPrivileges=yes \
  "RestrictAddressFamilies=AF_INET AF_INET6 AF_UNIX" ReadWritePaths=/var/lib/prometheus/node-exporter \
  "CapabilityBoundingSet="; do
  grep -qxF "$setting" "$service" || fail "the service lacks $setting"
done
grep -q "^ExecStart=/usr/bin/swutil-cli inventory .*--prometheus /var/lib/prometheus/node-exporter/" "$service" \
  || fail "the service does not write into the collector's folder"
grep -qx "OnCalendar=\*:0/15" "$examples/swutil-inventory.timer" || fail "the timer does not run every 15 minutes"

finish
