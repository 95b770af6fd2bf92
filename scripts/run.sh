#!/usr/bin/env bash
# Installs what is missing, builds the programs, converts the bundled samples into
# build/converted/, and opens the window program when there is a desktop to show it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/deps.sh
cmake -S . -B build
cmake --build build -j "$(nproc)"
mkdir -p build/converted
build/pixador-convert -y samples/*.SC7 samples/*.SC8 samples/*.SCC -d build/converted
ls -l build/converted
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/pixador
fi
echo "No desktop to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set); start build/pixador on one."
