#!/usr/bin/env bash
# Builds the release and its Debian package: dist/swutil_<version>_<arch>.deb.
# Install it with: sudo apt-get install ./dist/swutil_*.deb
# Arguments go to CMake, for example the printers' USB vendor id:
#   bash scripts/package.sh -DSWUTIL_USB_VENDOR_ID=xxxx
# SWUTIL_DIST_DIR names another folder for the package (the package test
# uses a scratch one). Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh dpkg-dev

dist=${SWUTIL_DIST_DIR:-dist}
build=build-release
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Built with Debian's hardening flags, as its own packages are.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
echo "Building the release package (about 3 minutes on 2 cores the first time)..."
# cpack builds nothing itself (CMAKE_SKIP_INSTALL_ALL_DEPENDENCY): the build
# below makes only what the package installs.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" -DSWUTIL_TESTS=OFF \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" "$@" >/dev/null
cmake --build "$build" -j "$(nproc)" --target package-contents

# cpack works in a folder of its own; only the package goes to $dist.
rm -rf "$build/cpack"
(cd "$build" && cpack -G DEB -B "$PWD/cpack" >/dev/null)
mkdir -p "$dist"
deb=$(find "$build/cpack" -maxdepth 1 -name 'swutil_*.deb')
cp "$deb" "$dist/"
echo "Built $dist/$(basename "$deb")"
