#!/usr/bin/env bash
# The monitoring services and timer the package installs, as
# systemd-analyze verify and security see them, with the services running
# this build's swutil-cli; skipped where the machine has no systemd-analyze.
# Then the inventory service's command as the service runs it: its
# ExecStart, with the defaults it sets, as an unprivileged user and group
# writing the folder StateDirectory= gives it, against a simulated printer
# and one that is off; the node exporter's textfile collector serves the
# file through the link the README's steps make.
# Usage: systemd_units_test.sh SOURCE_DIR SWUTIL_CLI PRINTER_SIM
set -uo pipefail
source "$(dirname "$0")/lib.sh"
units_dir=$1/packaging/systemd
examples=$1/packaging/examples
cli=$2
sim=$3

if command -v systemd-analyze >/dev/null; then
  units=$scratch/units
  mkdir -p "$units/swutil-inventory.service.d"
  cp "$units_dir/swutil-inventory.timer" "$units/"
  # verify wants the program ExecStart names to exist.
  for service in swutil-inventory swutil-exporter; do
    sed "s|/usr/bin/swutil-cli|$cli|" "$units_dir/$service.service" >"$units/$service.service"
  done
  sed "s|/usr/bin/swutil-cli|$cli|" "$examples/swutil-inventory-serial.conf" \
    >"$units/swutil-inventory.service.d/serial.conf"
  out=$(cd "$units" && SYSTEMD_LOG_LEVEL=notice systemd-analyze verify --man=no \
    "$units/swutil-inventory.service" "$units/swutil-inventory.timer" "$units/swutil-exporter.service" 2>&1)
  expect_same "systemd-analyze verify status" 0 $?
  # Only what it says of these units counts: a container's own units may not verify.
  grep -i "swutil-" <<<"$out" && fail "systemd-analyze verify: $out"
  # Exposure 2.0 at most (the scale is 0 to 10; 20 is 2.0 in its own units).
  for service in swutil-inventory swutil-exporter; do
    out=$(systemd-analyze security --offline=yes --no-pager --threshold=20 "$units/$service.service" 2>&1) \
      || fail "systemd-analyze security: $service: $(tail -n 1 <<<"$out")"
  done
else
  echo "systemd-analyze is not installed: the unit files are not verified"
fi

service=$units_dir/swutil-inventory.service
for setting in User=swutil StateDirectory=swutil ProtectSystem=strict ProtectHome=yes PrivateTmp=yes \
  NoNewPrivileges=yes "RestrictAddressFamilies=AF_INET AF_INET6 AF_UNIX" "CapabilityBoundingSet=" \
  "SuccessExitStatus=6 143" "ConditionPathExists=/etc/swutil/printers.txt" \
  "EnvironmentFile=-/etc/default/swutil-inventory"; do
  grep -qxF "$setting" "$service" || fail "the inventory service lacks $setting"
done
timer=$units_dir/swutil-inventory.timer
for setting in "OnCalendar=*:0/15" OnBootSec=2min RandomizedDelaySec=1min; do
  grep -qxF "$setting" "$timer" || fail "the timer lacks $setting"
done

# The service's command: ExecStart with its Environment= defaults, the hosts
# file and metrics file moved into the scratch folder.
hosts=$scratch/printers.txt
state=$scratch/state
command=$(sed -n 's/^ExecStart=//p' "$service")
declare -A env
while IFS='=' read -r name value; do env[$name]=$value; done < <(sed -n 's/^Environment=//p' "$service")
expect_same "the default hosts file" /etc/swutil/printers.txt "${env[SWUTIL_HOSTS_FILE]}"
expect_same "the default metrics file" /var/lib/swutil/swutil.prom "${env[SWUTIL_METRICS_FILE]}"
command=${command//\$\{SWUTIL_HOSTS_FILE\}/$hosts}
command=${command//\$\{SWUTIL_METRICS_FILE\}/$state/swutil.prom}
command=${command//\$SWUTIL_OPTIONS/${env[SWUTIL_OPTIONS]} --pace-scale 0.05}
command=${command//\/usr\/bin\/swutil-cli/$cli}

"$sim" --model KR-5400 --tcp 127.0.0.1:0 >"$scratch/sim.out" 2>/dev/null &
sim_pid=$!
trap 'kill $sim_pid 2>/dev/null; rm -rf "$scratch"' EXIT
for _ in $(seq 100); do [ -s "$scratch/sim.out" ] && break; sleep 0.1; done
address=$(head -n 1 "$scratch/sim.out")
# The second printer is off: nothing listens on port 1.
printf '%s\n127.0.0.1:1\n' "$address" >"$hosts"
chmod 0644 "$hosts"

# As systemd makes the folder for User=: owned by the user, mode 0755. The
# user here is nobody (the package's own user is made by its postinst).
mkdir -p "$state"
chmod 0755 "$scratch"
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  chown nobody:nogroup "$state"
  run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
  run_as=()
fi
chmod 0755 "$state"
# shellcheck disable=SC2086  # the command's words, as systemd splits them
"${run_as[@]}" $command >"$scratch/run.out" 2>&1
expect_same "the service's status with a printer off (SuccessExitStatus)" 6 $?
metrics=$state/swutil.prom
[ -f "$metrics" ] || fail "no metrics file: $(cat "$scratch/run.out")"
expect_same "the metrics file's mode" 644 "$(stat -c %a "$metrics")"
grep -qxF "swutil_printer_up{printer=\"$address\"} 1" "$metrics" || fail "the printer is not up: $(cat "$metrics")"
grep -qxF 'swutil_printer_up{printer="127.0.0.1:1"} 0' "$metrics" || fail "the printer off is not down"

# The README's link into the node exporter's folder, served by its collector.
if [ -x /usr/bin/prometheus-node-exporter ]; then
  collector=$scratch/node-exporter
  mkdir -p "$collector"
  ln -s "$metrics" "$collector/swutil.prom"
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
  /usr/bin/prometheus-node-exporter --web.listen-address="127.0.0.1:$port" --collector.disable-defaults \
    --collector.textfile --collector.textfile.directory="$collector" >"$scratch/node.log" 2>&1 &
  node_pid=$!
  trap 'kill $sim_pid $node_pid 2>/dev/null; rm -rf "$scratch"' EXIT
  served=
  for _ in $(seq 100); do
    served=$(python3 -c 'import sys,urllib.request; print(urllib.request.urlopen(sys.argv[1], timeout=5).read().decode())' \
      "http://127.0.0.1:$port/metrics" 2>/dev/null) && break
    sleep 0.2
  done
  grep -qxF "swutil_printer_up{printer=\"$address\"} 1" <<<"$served" || fail "the node exporter does not serve it"
  grep -qxF "node_textfile_scrape_error 0" <<<"$served" || fail "the node exporter could not read it"
fi

finish
