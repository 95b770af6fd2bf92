#!/usr/bin/env bash
# Emitting a picture into memory against a plain memcpy of the same bytes, mode by
# mode: the CPU time of pixador-bench's EmitToMemory over PlainMemcpy's (medians
# of a few repetitions), and beside it the decoder's own part, DecodeRows (every
# row decoded into one buffer, without the writer's headers and progress).
#   bench/emit_ratio.sh [BUILD_DIR]     (a Release build: build-release by default)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-release}
source "$top/bench/common.sh"
bench_build "$build" pixador-bench
"$build/pixador-bench" --benchmark_filter='^(EmitToMemory|DecodeRows|PlainMemcpy)/' --benchmark_repetitions="${RUNS:-5}" \
    --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
    awk -F, '
        # name,iterations,real_time,cpu_time,time_unit,bytes_per_second,items_per_second,label,...
        $1 ~ /_median"?$/ {
            name = $1; gsub(/"/, "", name); sub(/_median$/, "", name)
            split(name, part, "/"); label = $8; gsub(/"/, "", label)
            cpu[part[1], part[2]] = $4; mode[part[2]] = label
        }
        END {
            for (m = 0; (m "") in mode; ++m) {
                printf "%-8s emission %.2fx memcpy   decoding %.2fx\n", mode[m], cpu["EmitToMemory", m] / cpu["PlainMemcpy", m],
                    cpu["DecodeRows", m] / cpu["PlainMemcpy", m]
            }
        }'
