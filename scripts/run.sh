#!/usr/bin/env bash
# Installs what is missing, builds the programs, converts the bundled samples into
# build/converted/, and opens the window program when there is a desktop to show it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/deps.sh
cmake -S . -B build
cmake --build build -j "$(nproc)"
# Every sample: the screen dumps one by one (-d makes the folder), and the
# interlaced pair into one bitmap.
build/pixador-convert -y samples/*.SC? -d build/converted
build/pixador-convert -y -m sc7int samples/LACE.S07 samples/LACE.S17 -o build/converted/LACE.BMP
ls -l build/converted
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/pixador
fi
echo "No desktop to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set); start build/pixador on one."
