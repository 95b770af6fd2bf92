#!/usr/bin/env bash
# A batch side by side against the kernel's own floor: the elapsed time of
# `pixador-convert -q -f -j K -d OUT` over that of K floor processes doing the same
# reading and writing (`atomic-floor -j K`, bench/atomic_floor.c: each input read
# whole, each output put in place through a temporary file and a rename), both
# into an empty folder in memory (tmpfs), for K from 1 to 15 (JOBS="1 2 4" for
# others). The corpus is that of bench/batch_ratio.sh: the samples of every mode,
# $COPIES times (60: 540 screens). Each pair of runs takes turns
# (bench/side_by_side.py); printed are the medians of the ratios and their spread,
# and each time against the floor's at -j 1, so that the scaling of both shows.
# Goals: at most 1.2 at every K from 2, and 1.1 at K = 1.
#   bench/jobs_ratio.sh [BUILD_DIR]     (a Release build: build-release by default)
#   ROUNDS=N (5)   BASELINE=path/to/an/older/pixador-convert adds its figures
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-release}
source "$top/bench/common.sh"
bench_build "$build" pixador-convert atomic-floor
[ -d /dev/shm ] && [ -w /dev/shm ] || { echo "jobs_ratio.sh needs a tmpfs at /dev/shm" >&2; exit 1; }
converter=$build/pixador-convert
baseline=${BASELINE:-}
work=$(mktemp -d /dev/shm/pixador-jobs.XXXXXX)
trap 'rm -rf "$work"' EXIT
copies=${COPIES:-60}
jobs=${JOBS:-$(seq 1 15)}

mkdir -p "$work/in"
for ((i = 0; i < copies; ++i)); do
    for sample in "$top"/samples/*.S??; do
        name=$(basename "$sample")
        cp "$sample" "$work/in/${name%%.*}$i.${name##*.}"
    done
    cp "$top/samples/SUNSET.PL7" "$work/in/SUNSET$i.PL7"
done
screens=("$work"/in/*.S??)

# The floor writes what pixador-convert writes: the same files of the same sizes.
"$converter" -q -f -j 1 -d "$work/out" "${screens[@]}"
: >"$work/manifest"
for screen in "${screens[@]}"; do
    name=$(basename "$screen")
    output="$work/out/${name%%.*}.BMP"
    [ -f "$output" ] && printf '%s\t%s\t%s\n' "$screen" "$output" "$(stat -c %s "$output")" >>"$work/manifest"
done
files=$(wc -l <"$work/manifest")

# Every run begins with an empty folder (emptying it is timed on its own, unused).
clean=$(printf 'empty\tempty\t-\tsh\t-c\trm -rf %s && mkdir %s' "$work/out" "$work/out")
{
    for k in $jobs; do
        echo "$clean"
        printf 'j%s\tpixador\t-\t%s\t-q\t-f\t-j\t%s\t-d\t%s\t--files-from\t%s\n' "$k" "$converter" "$k" "$work/out" "$work/screens"
        if [ -n "$baseline" ]; then
            echo "$clean"
            printf 'j%s\tbaseline\t-\t%s\t-q\t-f\t-j\t%s\t-d\t%s\t--files-from\t%s\n' "$k" "$baseline" "$k" "$work/out" "$work/screens"
        fi
        echo "$clean"
        printf 'j%s\tfloor\t-\t%s\t-j\t%s\t%s\n' "$k" "$build/atomic-floor" "$k" "$work/manifest"
        # The single floor, in every group, as the yardstick of the scaling.
        echo "$clean"
        printf 'j%s\tfloor-1\t-\t%s\t%s\n' "$k" "$build/atomic-floor" "$work/manifest"
    done
} >"$work/list"
printf '%s\n' "${screens[@]}" >"$work/screens"

python3 "$top/bench/side_by_side.py" --rounds "${ROUNDS:-5}" --clock wall --against floor --against floor-1 \
    "$work/list" >"$work/ratios"
echo "$files files into tmpfs; elapsed time, medians of ${ROUNDS:-5} (min-max)"
printf '%-4s  %-22s %-18s %-18s' -j "pixador / K floors" "pixador / 1 floor" "K floors / 1 floor"
[ -n "$baseline" ] && printf '  %-22s' "before / K floors"
printf '\n'
for k in $jobs; do
    ratio() { awk -F'\t' -v g="j$k" -v w="$1" -v a="$2" '$1 == g && $2 == w && $9 == a { printf "%.2f (%.2f-%.2f)", $3, $4, $5 }' "$work/ratios"; }
    printf '%-4s  %-22s %-18s %-18s' "$k" "$(ratio pixador floor)" "$(ratio pixador floor-1)" "$(ratio floor floor-1)"
    [ -n "$baseline" ] && printf '  %-22s' "$(ratio baseline floor)"
    printf '\n'
done
