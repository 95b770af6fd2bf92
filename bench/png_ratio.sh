#!/usr/bin/env bash
# PIXADOR's PNG files against a careful optimiser and against netpbm's writer, mode
# by mode, on real pictures (bench/corpus.sh: the encoder's screens of photographs
# and pixel art, and the samples):
#   bytes  the total of pixador-convert -t png over the total of `optipng -o2`
#          given the same pixels (goal: at most 1.03);
#   CPU    pixador-convert making each PNG from its screen(s) over `pnmtopng` making
#          one from a PPM of the same pixels, each a whole process, start-up counted,
#          side by side (bench/side_by_side.py; goal: at most 0.5).
# Every PNG is also decoded again and compared with the .BMP's pixels.
#   bench/png_ratio.sh [BUILD_DIR]        (a Release build: build-release by default)
#   ROUNDS=N (5)   BASELINE=path/to/an/older/pixador-convert adds its figures
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-release}
source "$top/bench/common.sh"
bench_build "$build" pixador-convert bench-screens
bench_needs png_ratio.sh "optipng, netpbm" optipng pnmtopng bmptopnm pngtopnm ppmtoppm
source "$top/bench/corpus.sh"
converter=$build/pixador-convert
baseline=${BASELINE:-}
# In memory where there is a tmpfs, so that no disk's writing-out falls on either.
work=$(mktemp -d /dev/shm/pixador-png.XXXXXX 2>/dev/null || mktemp -d /tmp/pixador-png.XXXXXX)
trap 'rm -rf "$work"' EXIT
make_corpus "$build" "$work/screens"

: >"$work/list"
: >"$work/sizes"
for folder in "$work"/screens/*/; do
    mode=$(basename "$folder")
    mkdir -p "$work/out/$mode"
    while read -r -a screens; do
        [ ${#screens[@]} -eq 2 ] && screens=(-i "${screens[@]}")
        name=$(basename "${screens[-1]}")
        name=${name%.*}
        out=$work/out/$mode/$name
        "$converter" -q -f -y "${screens[@]}" -o "$out.BMP"
        "$converter" -q -f -y "${screens[@]}" -o "$out.png"
        bmptopnm "$out.BMP" 2>/dev/null | ppmtoppm >"$out.ppm"
        # The same pixels, or the figures mean nothing.
        cmp -s <(pngtopnm "$out.png" 2>/dev/null | ppmtoppm) "$out.ppm" ||
            { echo "png_ratio.sh: $out.png: not the pixels of the .BMP" >&2; exit 1; }
        optipng -quiet -o2 -out "$out.opt.png" "$out.ppm"
        sizes="$(stat -c %s "$out.png") $(stat -c %s "$out.opt.png")"
        printf '%s\tpixador\t%s\t%s\t-q\t-f\t-y\t%s\t-o\t%s\n' "$mode" - "$converter" "$(IFS=$'\t'; echo "${screens[*]}")" "$work/made.png" >>"$work/list"
        if [ -n "$baseline" ]; then
            "$baseline" -q -f -y "${screens[@]}" -o "$out.base.png"
            sizes="$sizes $(stat -c %s "$out.base.png")"
            printf '%s\tbaseline\t%s\t%s\t-q\t-f\t-y\t%s\t-o\t%s\n' "$mode" - "$baseline" "$(IFS=$'\t'; echo "${screens[*]}")" "$work/made.png" >>"$work/list"
        fi
        printf '%s\tpnmtopng\t%s\tpnmtopng\t%s\n' "$mode" "$work/made-pnm.png" "$out.ppm" >>"$work/list"
        echo "$mode $sizes" >>"$work/sizes"
    done < <(corpus_pictures "$folder")
done

python3 "$top/bench/side_by_side.py" --rounds "${ROUNDS:-5}" --against pnmtopng "$work/list" >"$work/cpu"
printf '%-8s %4s %9s %9s %6s  %-24s %-15s' mode pics bytes optipng ratio "CPU/pnmtopng (min-max)" "ms/picture"
[ -n "$baseline" ] && printf ' %9s %6s  %s' "before" ratio "before CPU/pnmtopng"
printf '\n'
# Modes in SCREEN order, each pair after its single screens.
awk -F'\t' -v base="$baseline" '
    FILENAME == ARGV[1] { split($0, f, " "); pics[f[1]]++; ours[f[1]] += f[2]; opt[f[1]] += f[3]; old[f[1]] += f[4]; next }
    { cpu[$1, $2] = sprintf("%.2f (%.2f-%.2f)", $3, $4, $5); ms[$1, $2] = sprintf("%.2f %.2f", $6 / $8, $7 / $8); modes[$1] = 1 }
    END {
        for (m in modes) {
            number = m; sub(/^sc/, "", number); pair = sub(/int$/, "", number)
            printf "%03d %d %-8s %4d %9d %9d %6.3f  %-24s %-15s", number, pair, m, pics[m], ours[m], opt[m], ours[m] / opt[m], cpu[m, "pixador"], ms[m, "pixador"]
            if (base != "") printf " %9d %6.3f  %s", old[m], old[m] / opt[m], cpu[m, "baseline"]
            printf "\n"
        }
    }' "$work/sizes" "$work/cpu" | sort | cut -d' ' -f3-
