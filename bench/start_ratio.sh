#!/usr/bin/env bash
# The window's start against a bare Qt 6 program's: build/pixador FILE (a SCREEN 8
# dump) and bench/start/bare_window.cpp (a QMainWindow with the same menus and a
# label showing the same picture as a BMP), side by side on one private X server
# (Xvfb, no window manager), RUNS times each (20 unless set), interleaved. Each
# start is timed by screen-watch from the program's exec until the picture is on
# the screen pixel for pixel, read from the root window as a user's eye would
# see it. Prints both medians (and quartiles) and the ratio of the medians.
#   bench/start_ratio.sh [BUILD_DIR]     (a Release build: build-release by default)
if [ -z "${PIXADOR_BENCH_BUS:-}" ]; then
    command -v dbus-run-session >/dev/null 2>&1 || { echo "dbus-run-session is not installed" >&2; exit 1; }
    PIXADOR_BENCH_BUS=1 exec dbus-run-session -- bash "$0" "$@" 2> >(grep -v 'Failed to set fd limit' >&2)
fi
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-release}
# Built each time (the programs measured are the sources' as they are), with the window.
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPIXADOR_TESTS=OFF >/dev/null || exit 1
fi
cmake --build "$build" -j "$(nproc)" --target pixador pixador-convert bare-window screen-watch >/dev/null 2>&1 ||
    { echo "the build failed (a build folder configured without the window cannot build pixador)" >&2; exit 1; }
source "$top/tests/e2e/x_session.sh" "$build/pixador" "$build/pixador-convert"
need_tools Xvfb convert
runs=${RUNS:-20}

write_screen8 "$WORK/STRIPES.SC8"
"$PIXADOR_CONVERT" -q "$WORK/STRIPES.SC8" -o "$WORK/STRIPES.BMP" || fail "pixador-convert failed"
convert "$WORK/STRIPES.BMP" -depth 8 "$WORK/stripes.ppm" || fail "convert failed"
start_x_server 800x600

# Milliseconds from exec to the picture on the screen, of one start.
start_of() {
    local took
    took=$(cd "$WORK" && "$build/screen-watch" "$WORK/stripes.ppm" "$@" 2>"$WORK/watch.log") ||
        fail "$(cat "$WORK/watch.log")"
    echo "$took"
}
pixador=() bare=()
for ((run = 0; run < runs; ++run)); do
    if ((run % 2 == 0)); then
        pixador+=("$(start_of "$build/pixador" "$WORK/STRIPES.SC8")") || exit 1
        bare+=("$(start_of "$build/bare-window" "$WORK/STRIPES.BMP")") || exit 1
    else
        bare+=("$(start_of "$build/bare-window" "$WORK/STRIPES.BMP")") || exit 1
        pixador+=("$(start_of "$build/pixador" "$WORK/STRIPES.SC8")") || exit 1
    fi
done
# The value at a fraction of the sorted list (0.5: the median).
quantile() {
    local at=$1
    shift
    printf '%s\n' "$@" | sort -n | awk -v at="$at" '{ v[NR] = $1 } END { i = int(at * (NR - 1) + 1.5); print v[i] }'
}
p=$(quantile 0.5 "${pixador[@]}") b=$(quantile 0.5 "${bare[@]}")
printf 'exec to picture on screen, median of %d (quartiles): pixador %.1f ms (%.1f-%.1f), bare Qt window %.1f ms (%.1f-%.1f), ratio %.2f\n' \
    "$runs" "$p" "$(quantile 0.25 "${pixador[@]}")" "$(quantile 0.75 "${pixador[@]}")" \
    "$b" "$(quantile 0.25 "${bare[@]}")" "$(quantile 0.75 "${bare[@]}")" \
    "$(awk -v p="$p" -v b="$b" 'BEGIN { print p / b }')"
