#!/usr/bin/env bash
# Builds the window and saves a picture of it in its frame (menu bar and
# status bar), as start-up leaves it, to docs/window.png, and three scenes
# against the bundled simulated printer: docs/window-after-read.png,
# docs/write-summary.png and docs/read-failure.png; then what the frame
# offers for a technician's day (docs/day-*.png, and the first page of the
# service report as docs/service-report.png). The window is drawn on a virtual X display, so this works
# on a machine without one. Installs what it needs on Debian (as root).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh xvfb xauth poppler-utils
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSWUTIL_TESTS=OFF >/dev/null
echo "Building the window's picture tools (a few minutes on 2 cores the first time)..." >&2
cmake --build build -j "$(nproc)" --target window-shot window-scenes window-day
mkdir -p docs
xvfb-run -a -s "-screen 0 1024x768x24" env QT_QPA_PLATFORM=xcb build/app/window-shot docs/window.png
echo "Saved docs/window.png" >&2
for scene in read:window-after-read write-summary:write-summary failure:read-failure; do
  xvfb-run -a -s "-screen 0 1024x768x24" env QT_QPA_PLATFORM=xcb \
    build/app/window-scenes "${scene%%:*}" "docs/${scene#*:}.png"
  echo "Saved docs/${scene#*:}.png" >&2
done
xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb build/app/window-day docs
pdftoppm -png -r 60 -singlefile docs/service-report.pdf docs/service-report
rm docs/service-report.pdf
echo "Saved docs/day-*.png and docs/service-report.png" >&2
