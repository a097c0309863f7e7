#!/usr/bin/env bash
# Starts a simulated printer on 127.0.0.1 and runs the play against it.
set -eu
out=$(mktemp)
printer-sim --model KR-5400 --tcp 127.0.0.1:0 >"$out" 2>/dev/null &
sim=$!
trap 'kill "$sim"; rm -f "$out"' EXIT
for _ in $(seq 100); do [ -s "$out" ] && break; sleep 0.1; done
address=$(head -n 1 "$out")
[ -n "$address" ] || { echo "printer-sim did not start" >&2; exit 1; }
ansible-playbook play.yml -i ../../inventory -e "printer_host=${address%:*} printer_port=${address##*:}" "$@"
