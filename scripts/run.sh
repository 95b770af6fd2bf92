#!/usr/bin/env bash
# Installs what is missing, builds the programs, converts the bundled samples into
# build/converted/, and opens the window program when there is a desktop to show it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/deps.sh
cmake -S . -B build
cmake --build build -j "$(nproc)"
# Every sample (-d makes the folder); LACE.S07 and LACE.S17 are the two fields of
# one interlaced picture, LACE.BMP.
build/pixador-convert -y samples/*.S?? -d build/converted
ls -l build/converted
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/pixador
fi
echo "No desktop to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set); start build/pixador on one."
