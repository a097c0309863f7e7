#!/usr/bin/env bash
# Builds the program and runs it with the bundled printer simulator.
# Safe to run again, also while another run is going: the simulator then
# takes a free port instead of 9100.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
launcher=()
# A compiler cache, when installed, makes rebuilds after a checkout cheap.
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" -DSWUTIL_TESTS=OFF >/dev/null
# Only the programs this script runs, each when it is needed: the read on the
# terminal comes before the window is built.
echo "Building the simulator and swutil-cli (about 2 minutes on 2 cores the first time)..."
cmake --build build -j "$(nproc)" --target printer-sim swutil-cli

sim_out=$(mktemp)
sim_err=$(mktemp)
sim_pid=
address=
stop_sim() {
  if [ -n "$sim_pid" ]; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
    sim_pid=
  fi
}
trap 'stop_sim; rm -f "$sim_out" "$sim_err"' EXIT
trap 'exit 130' INT TERM

# Starts the simulator on 127.0.0.1:$1 and waits (up to 10 s) for the
# HOST:PORT line it prints first.
start_sim() {
  : >"$sim_out"
  build/printer-sim/printer-sim --model KR-5400 --tcp "127.0.0.1:$1" >"$sim_out" 2>"$sim_err" &
  sim_pid=$!
  for _ in $(seq 100); do
    if [ "$(wc -l <"$sim_out")" -ge 1 ]; then
      address=$(head -n 1 "$sim_out")
      return 0
    fi
    if ! kill -0 "$sim_pid" 2>/dev/null; then
      wait "$sim_pid" 2>/dev/null || true
      sim_pid=
      return 1
    fi
    sleep 0.1
  done
  stop_sim
  return 1
}

if ! start_sim 9100 && ! start_sim 0; then
  cat "$sim_err" >&2
  echo "The printer simulator did not start." >&2
  exit 1
fi

echo "Simulated KR-5400 printer listening on $address"
echo "Reach it over TCP/IP: address ${address%:*}, port ${address##*:}."

# The window's "Read Settings" on this terminal, so the program's main job
# shows also where no window can open.
echo "Reading it with: swutil-cli read TCP/IP --host ${address%:*} --port ${address##*:}"
build/cli/swutil-cli read TCP/IP --host "${address%:*}" --port "${address##*:}" ||
  echo "swutil-cli read did not succeed (status $?)." >&2

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display here (neither DISPLAY nor WAYLAND_DISPLAY is set), so the window cannot open." >&2
  echo "Run this from a desktop session to get the window; the simulator keeps running meanwhile." >&2
  echo "Stop it with Ctrl-C. Frames it receives and pages it prints follow."
  # In the background and waited for: a signal to this script then stops it
  # at once, where a command in the foreground would hold it back.
  tail -n +2 -f --pid="$sim_pid" "$sim_out" &
  tail_pid=$!
  trap 'kill "$tail_pid" 2>/dev/null || true; stop_sim; rm -f "$sim_out" "$sim_err"' EXIT
  wait "$tail_pid" || true
  exit 0
fi

echo "Building the window (about 2 minutes on 2 cores the first time)..."
cmake --build build -j "$(nproc)" --target swutil

# The simulator's frames and printed pages go on in this terminal while the
# window runs; closing the window stops both.
echo "Opening the window: choose TCP/IP, address ${address%:*}, port ${address##*:}, then Read Settings."
tail -n +2 -f --pid="$sim_pid" "$sim_out" &
tail_pid=$!
trap 'kill "$tail_pid" 2>/dev/null || true; stop_sim; rm -f "$sim_out" "$sim_err"' EXIT
build/app/swutil
