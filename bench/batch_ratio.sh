#!/usr/bin/env bash
# The CPU a batch conversion takes against the floor of any converter that never
# leaves a half-written file (bench/atomic_floor.c: read each input whole, put each
# output in place through a temporary file and a rename): total user + system
# time of `pixador-convert -q -f -y -j 1 -d OUT` over a corpus made from the
# samples, several hundred files of every mode, into a folder under /tmp; the two
# take turns (bench/side_by_side.py), and the median ratio of $RUNS pairs (9) is
# printed with the smallest and the largest.
#   bench/batch_ratio.sh [BUILD_DIR]     (a Release build: build-release by default)
#   BASELINE=path/to/an/older/pixador-convert adds its ratio
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-release}
source "$top/bench/common.sh"
bench_build "$build" pixador-convert atomic-floor
work=$(mktemp -d /tmp/pixador-batch.XXXXXX)
trap 'rm -rf "$work"' EXIT
copies=${COPIES:-60}
runs=${RUNS:-9}
baseline=${BASELINE:-}

# The corpus: every sample screen (its palette file beside it where it has one),
# $copies times under other names.
mkdir -p "$work/in"
for ((i = 0; i < copies; ++i)); do
    for sample in "$top"/samples/*.S??; do
        name=$(basename "$sample")
        cp "$sample" "$work/in/${name%%.*}$i.${name##*.}"
    done
    cp "$top/samples/SUNSET.PL7" "$work/in/SUNSET$i.PL7"
done
screens=("$work"/in/*.S??)

# pixador-convert's outputs name the floor's: the same files of the same sizes.
"$build/pixador-convert" -q -f -y -j 1 -d "$work/out" "${screens[@]}"
: >"$work/manifest"
for screen in "${screens[@]}"; do
    name=$(basename "$screen")
    output="$work/out/${name%%.*}.BMP"
    [ -f "$output" ] && printf '%s\t%s\t%s\n' "$screen" "$output" "$(stat -c %s "$output")" >>"$work/manifest"
done

{
    printf 'batch\tpixador\t-\t%s\t-q\t-f\t-y\t-j\t1\t-d\t%s\t--files-from\t%s\n' "$build/pixador-convert" "$work/out" "$work/screens"
    [ -n "$baseline" ] && printf 'batch\tbaseline\t-\t%s\t-q\t-f\t-y\t-j\t1\t-d\t%s\t--files-from\t%s\n' "$baseline" "$work/out" "$work/screens"
    printf 'batch\tfloor\t-\t%s\t%s\n' "$build/atomic-floor" "$work/manifest"
} >"$work/list"
printf '%s\n' "${screens[@]}" >"$work/screens"
python3 "$top/bench/side_by_side.py" --rounds "$runs" --clock cpu --against floor "$work/list" >"$work/ratios"
files=$(wc -l <"$work/manifest")
awk -F'\t' -v files="$files" '
    $2 == "pixador" { printf "batch of %d files: pixador-convert -j 1 %.1f ms CPU, atomic floor %.1f ms, ratio %.2f (%.2f-%.2f)\n", files, $6, $7, $3, $4, $5 }
    $2 == "baseline" { printf "  before: %.1f ms CPU, ratio %.2f (%.2f-%.2f)\n", $6, $3, $4, $5 }' "$work/ratios"
