#!/usr/bin/env bash
# Making an MSX screen from a 768 × 512 JPEG photograph against decoding the same JPEG
# alone with libjpeg-turbo, mode by mode: pixador-bench's EncodeJpeg, whose every
# iteration decodes the JPEG alone and then converts it, each timed by the thread's
# CPU clock (medians of a few repetitions); then MakeScreenFile, the same through the
# job pixador-convert runs, from the JPEG's file to the screen's, put in place.
# Goals: 5× for SCREEN 5, 6, 7 and 8; 20× for SCREEN 2, 4, 10, 11 and 12.
#   bench/encode_ratio.sh [BUILD_DIR]     (a Release build: build-release by default)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-release}
source "$top/bench/common.sh"
bench_build "$build" pixador-bench
"$build/pixador-bench" --benchmark_filter='^(EncodeJpeg|MakeScreenFile)/' --benchmark_repetitions="${RUNS:-5}" \
    --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
    awk -F, '
        # name,iterations,real_time,cpu_time,time_unit,...,label,error_occurred,error_message,"decodes"
        NR == 1 { for (i = 1; i <= NF; ++i) { gsub(/"/, "", $i); column[$i] = i }; next }
        $1 ~ /_median"?$/ {
            label = $column["label"]; gsub(/"/, "", label)
            goal = label ~ /^sc(5|6|7|8)$/ ? 5 : 20
            ratio = $column["decodes"]
            what = $1 ~ /MakeScreenFile/ ? "file to file" : "in memory   "
            printf "%-5s %s %7.2f ms  %5.2fx decoding the JPEG alone (goal %2dx) %s\n", label, what, $column["real_time"], ratio, goal, ratio <= goal ? "met" : "NOT MET"
        }'
