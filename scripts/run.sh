#!/usr/bin/env bash
# Installs what is missing, builds the programs, and converts the bundled samples.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/deps.sh
cmake -S . -B build
cmake --build build -j "$(nproc)"
mkdir -p build/converted
build/pixador-convert samples/*.SC7 samples/*.SC8 samples/*.SCC -d build/converted "$@"
ls -l build/converted
