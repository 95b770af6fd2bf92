#!/usr/bin/env bash
# Thumbnails against the desktop's own thumbnailer, mode by mode, on real pictures
# (bench/corpus.sh): the CPU of `pixador-convert -s 128 SCREEN -o THUMBNAIL` over
# that of `gdk-pixbuf-thumbnailer -s 128 PICTURE.png THUMBNAIL`, PICTURE.png being
# the same picture as netpbm's pnmtopng writes it; each a whole process, start-up
# counted, side by side (bench/side_by_side.py; goal: at most 0.8).
#   bench/thumbnail_ratio.sh [BUILD_DIR]   (a Release build: build-release by default)
#   ROUNDS=N (5)   BASELINE=path/to/an/older/pixador-convert adds its CPU, and the
#   largest difference of its thumbnails' samples from these at -s 128 and -s 100
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-release}
source "$top/bench/common.sh"
bench_build "$build" pixador-convert bench-screens
bench_needs thumbnail_ratio.sh "libgdk-pixbuf2.0-bin, netpbm" gdk-pixbuf-thumbnailer pnmtopng bmptopnm pngtopnm ppmtoppm \
    pamarith pamsumm
source "$top/bench/corpus.sh"
converter=$build/pixador-convert
baseline=${BASELINE:-}
work=$(mktemp -d /dev/shm/pixador-thumbnail.XXXXXX 2>/dev/null || mktemp -d /tmp/pixador-thumbnail.XXXXXX)
trap 'rm -rf "$work"' EXIT
make_corpus "$build" "$work/screens"

# The largest difference of any sample of two PNGs of one size.
largest_difference() {
    pamarith -difference <(pngtopnm "$1" 2>/dev/null | ppmtoppm) <(pngtopnm "$2" 2>/dev/null | ppmtoppm) |
        pamsumm -max -brief
}

: >"$work/list"
: >"$work/differences"
for folder in "$work"/screens/*/; do
    mode=$(basename "$folder")
    mkdir -p "$work/out/$mode"
    while read -r -a screens; do
        [ ${#screens[@]} -eq 2 ] && screens=(-i "${screens[@]}")
        name=$(basename "${screens[-1]}")
        out=$work/out/$mode/${name%.*}
        "$converter" -q -f -y "${screens[@]}" -o "$out.BMP"
        bmptopnm "$out.BMP" 2>/dev/null | pnmtopng >"$out.png" 2>/dev/null
        printf '%s\tpixador\t-\t%s\t-q\t-f\t-y\t-s\t128\t%s\t-o\t%s\n' "$mode" "$converter" \
            "$(IFS=$'\t'; echo "${screens[*]}")" "$work/made.png" >>"$work/list"
        if [ -n "$baseline" ]; then
            printf '%s\tbaseline\t-\t%s\t-q\t-f\t-y\t-s\t128\t%s\t-o\t%s\n' "$mode" "$baseline" \
                "$(IFS=$'\t'; echo "${screens[*]}")" "$work/made.png" >>"$work/list"
            for size in 128 100; do
                "$converter" -q -f -y -s "$size" "${screens[@]}" -o "$out.$size.png"
                "$baseline" -q -f -y -s "$size" "${screens[@]}" -o "$out.$size.base.png"
                echo "$mode $size $(largest_difference "$out.$size.png" "$out.$size.base.png")" >>"$work/differences"
            done
        fi
        printf '%s\tgdk-pixbuf\t-\tgdk-pixbuf-thumbnailer\t-s\t128\t%s\t%s\n' "$mode" "$out.png" "$work/made-gdk.png" \
            >>"$work/list"
    done < <(corpus_pictures "$folder")
done

python3 "$top/bench/side_by_side.py" --rounds "${ROUNDS:-5}" --against gdk-pixbuf "$work/list" >"$work/cpu"
printf '%-8s %4s  %-26s %-11s' mode pics "CPU/gdk-pixbuf (min-max)" "ms/picture"
[ -n "$baseline" ] && printf '  %-26s %s' "before: CPU/gdk-pixbuf" "largest difference -s 128, -s 100"
printf '\n'
# Modes in SCREEN order, each pair after its single screens.
awk -F'\t' -v base="$baseline" '
    FILENAME == ARGV[1] { split($0, f, " "); if (f[3] > most[f[1], f[2]]) most[f[1], f[2]] = f[3]; next }
    { cpu[$1, $2] = sprintf("%.2f (%.2f-%.2f)", $3, $4, $5); ms[$1, $2] = sprintf("%.2f %.2f", $6 / $8, $7 / $8)
      pics[$1] = $8; modes[$1] = 1 }
    END {
        for (m in modes) {
            number = m; sub(/^sc/, "", number); pair = sub(/int$/, "", number)
            printf "%03d %d %-8s %4d  %-26s %-11s", number, pair, m, pics[m], cpu[m, "pixador"], ms[m, "pixador"]
            if (base != "") printf "  %-26s %d, %d", cpu[m, "baseline"], most[m, 128], most[m, 100]
            printf "\n"
        }
    }' "$work/differences" "$work/cpu" | sort | cut -d' ' -f3-
