#!/usr/bin/env bash
# How near PIXADOR's MSX screens come to the pictures they are made from, against a
# deliberately plain baseline in the same program (bench/quality/encode_quality.cpp):
# mean CIEDE2000, PSNR and SSIM of each photograph of Debian's python3-skimage and of
# some pixel art, in every mode, then per mode over the photographs with the goals
# (CIEDE2000 at least 25 % below the baseline for SCREEN 5 and 7, 15 % for SCREEN 8, 10
# and 12, and no photograph worse).
#   bench/encode_quality.sh [BUILD_DIR] [-- ENCODE-QUALITY ARGUMENTS]
#       (a Release build: build-release by default; e.g. -- --dither none, or the
#       pictures to measure instead of the photographs)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build-release
if [ $# -gt 0 ] && [ "$1" != "--" ]; then build=$1; shift; fi
if [ $# -gt 0 ] && [ "$1" = "--" ]; then shift; fi
source "$top/bench/common.sh"
bench_build "$build" encode-quality
"$build/encode-quality" "$@"
