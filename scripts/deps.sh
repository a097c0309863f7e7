#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is
# missing. Safe to run again: it does nothing when all are there.
set -euo pipefail

packages=(g++ cmake ninja-build ccache pkg-config qt6-base-dev libgtest-dev libgmock-dev fonts-dejavu-core nlohmann-json3-dev libcli11-dev)
# The icon's SVG at build time; the .deb (dpkg-shlibdeps), and the tools the
# packaging tests check what installs with.
packages+=(qt6-svg-dev dpkg-dev lintian appstream desktop-file-utils man-db groff-base libglib2.0-bin)
# A virtual X screen for the tests of the window on small and scaled screens.
packages+=(xvfb)
# The service report test turns the window's PDF into text.
packages+=(poppler-utils)
# The scale benchmark's dropping network.
packages+=(nftables)
# The inventory's metrics: promtool checks them, a node exporter serves them.
packages+=(prometheus prometheus-node-exporter)
# The Ansible collection's test: ansible-playbook and ansible-doc.
packages+=(ansible-core)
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
apt-get install -y -qq --no-install-recommends "${missing[@]}"
