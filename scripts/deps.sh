#!/usr/bin/env bash
# Installs the Debian packages that building the programs needs, when any is
# missing; with --tests also the test tools. Further arguments are more
# packages to install. Safe to run again: it does nothing when all are there.
#   scripts/deps.sh              the build (scripts/run.sh)
#   scripts/deps.sh --tests      the build, the tests and their tools (scripts/test.sh)
# Test tools that bring a service (the Prometheus server, the node exporter)
# are installed without starting it and left disabled: the tests start their
# own, on loopback ports of their choosing, and port 9100 stays the printer
# simulator's.
set -euo pipefail

tests=false
if [ "${1:-}" == "--tests" ]; then
  tests=true
  shift
fi

# The programs: compiler and build tools, Qt, JSON, argument parsing, the
# exporter's HTTP server, the icon's SVG at build time, and a font to draw
# the window's texts with.
packages=(g++ cmake ninja-build ccache pkg-config qt6-base-dev qt6-svg-dev nlohmann-json3-dev libcli11-dev
  libcpp-httplib-dev fonts-dejavu-core)
services=()
if $tests; then
  packages+=(libgtest-dev libgmock-dev)
  # The .deb (dpkg-shlibdeps), and the tools the packaging tests check what
  # installs with.
  packages+=(dpkg-dev lintian appstream desktop-file-utils man-db groff-base libglib2.0-bin)
  # A virtual X screen for the tests of the window on small and scaled screens.
  packages+=(xvfb)
  # The service report test turns the window's PDF into text.
  packages+=(poppler-utils)
  # The scale benchmark's dropping network.
  packages+=(nftables)
  # The metrics: promtool checks them and the alert rules, a node exporter
  # serves the inventory's file, a Prometheus server scrapes the exporter.
  packages+=(prometheus prometheus-node-exporter)
  services+=(prometheus prometheus-node-exporter)
  # The Ansible collection's tests: ansible-playbook, ansible-doc, ansible-test, and ansible-lint for the README's playbook.
  packages+=(ansible-core ansible-lint python3-pytest python3-pytest-xdist python3-pytest-forked python3-pytest-mock)
fi
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
if [ "$(id -u)" -ne 0 ]; then
  echo "Run as root, or install them yourself: apt-get install ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
# While they install, no service may start (invoke-rc.d asks policy-rc.d);
# one the administrator already had is left as it was.
policy=/usr/sbin/policy-rc.d
new_services=()
for s in "${services[@]}"; do
  [[ " ${missing[*]} " == *" $s "* ]] && new_services+=("$s")
done
if [ ${#new_services[@]} -gt 0 ] && [ ! -e "$policy" ]; then
  printf '#!/bin/sh\n# scripts/deps.sh: no service starts while test tools install.\nexit 101\n' >"$policy"
  chmod 0755 "$policy"
  trap 'rm -f "$policy"' EXIT
fi
apt-get install -y -qq --no-install-recommends "${missing[@]}"
# Nor does one start at the next boot.
if command -v systemctl >/dev/null; then
  for s in "${new_services[@]}"; do systemctl disable "$s.service" >/dev/null 2>&1 || true; done
fi
