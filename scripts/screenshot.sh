#!/usr/bin/env bash
# Builds the window and saves a picture of it in its frame (menu bar and
# status bar), as start-up leaves it, to docs/window.png, and three scenes
# against the bundled simulated printer: docs/window-after-read.png,
# docs/write-summary.png and docs/read-failure.png. The window is drawn on a virtual X display, so this works
# on a machine without one. Installs what it needs on Debian (as root).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh xvfb xauth
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSWUTIL_TESTS=OFF >/dev/null
echo "Building the window's picture tools (a few minutes on 2 cores the first time)..." >&2
cmake --build build -j "$(nproc)" --target window-shot window-scenes
mkdir -p docs
xvfb-run -a -s "-screen 0 1024x768x24" env QT_QPA_PLATFORM=xcb build/app/window-shot docs/window.png
echo "Saved docs/window.png" >&2
for scene in read:window-after-read write-summary:write-summary failure:read-failure; do
  xvfb-run -a -s "-screen 0 1024x768x24" env QT_QPA_PLATFORM=xcb \
    build/app/window-scenes "${scene%%:*}" "docs/${scene#*:}.png"
  echo "Saved docs/${scene#*:}.png" >&2
done
