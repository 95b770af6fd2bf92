# Shared by the end-to-end tests: a private X server, build/pixador started on
# it, and ways to wait for its windows and to read its pixels. Sourced, not run.
# Every wait has a limit; every process started here is ended on exit.

set -uo pipefail

PIXADOR=$(realpath "${1:?the path of build/pixador}")
PIXADOR_CONVERT=${2:+$(realpath "$2")}
WORK=$(mktemp -d /tmp/pixador-e2e.XXXXXX)
# A runtime folder of the run's own: the accessibility bus puts its socket there
# (else in ~/.cache/at-spi, where two runs side by side take each other's).
export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
XVFB_PID=""
WM_PID=""
PIXADOR_PID=""

finish() {
    [ -n "$PIXADOR_PID" ] && kill "$PIXADOR_PID" 2>/dev/null && wait "$PIXADOR_PID" 2>/dev/null
    [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null && wait "$WM_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap finish EXIT

fail() {
    echo "FAIL: $*" >&2
    if [ -n "${DISPLAY:-}" ]; then
        echo "windows on the display:" >&2
        xdotool search --onlyvisible --name . 2>/dev/null | while read -r w; do
            echo "  $w \"$(xdotool getwindowname "$w" 2>/dev/null)\"" >&2
        done
    fi
    [ -s "$WORK/pixador.log" ] && { echo "pixador said:" >&2; cat "$WORK/pixador.log" >&2; }
    exit 1
}

# Exit 77 (skipped) when a tool of the test is not installed.
need_tools() {
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "SKIP: $tool is not installed (see scripts/packages.txt)"
            exit 77
        fi
    done
}

# Xvfb picks a free display itself and tells its number on a pipe. The screen
# is 1280x1024 unless a size is given.
start_x_server() {
    local size=${1:-1280x1024}
    mkfifo "$WORK/displayfd"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$WORK/displayfd" >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    local number=""
    read -r -t 20 number <"$WORK/displayfd" || true
    [ -n "$number" ] || { cat "$WORK/xvfb.log" >&2; fail "Xvfb did not start"; }
    export DISPLAY=":$number"
    unset WAYLAND_DISPLAY QT_QPA_PLATFORM PIXADOR_SCALE QT_SCALE_FACTOR QT_FONT_DPI
    # Qt's own Open dialog, whatever the desktop would offer.
    export PIXADOR_FILE_DIALOG=qt
}

# Openbox on the X server, as a user's desktop has a window manager: it frames,
# places, stacks and focuses the windows. Waits (at most 20 s) until it manages
# the screen (it names itself on the root window).
start_window_manager() {
    openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
    WM_PID=$!
    local deadline=$((SECONDS + 20))
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
        kill -0 "$WM_PID" 2>/dev/null || { cat "$WORK/openbox.log" >&2; fail "openbox did not start"; }
        [ $SECONDS -lt $deadline ] || fail "openbox did not take the screen"
        sleep 0.1
    done
}

# Starts build/pixador (with the arguments given, if any) in the work folder.
start_pixador() {
    (cd "$WORK" && exec "$PIXADOR" "$@") >"$WORK/pixador.log" 2>&1 &
    PIXADOR_PID=$!
}

# Ends build/pixador and waits for it.
stop_pixador() {
    [ -n "$PIXADOR_PID" ] && kill "$PIXADOR_PID" 2>/dev/null && wait "$PIXADOR_PID" 2>/dev/null
    PIXADOR_PID=""
}

# Waits (at most 20 s) until a shown window has exactly this title; prints its id.
# Called as $(...): the caller adds "|| exit 1".
wait_for_window() {
    local title=$1 deadline=$((SECONDS + 20))
    while [ $SECONDS -lt $deadline ]; do
        for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
            if [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$title" ] && is_top_level "$w"; then
                echo "$w"
                return 0
            fi
        done
        kill -0 "$PIXADOR_PID" 2>/dev/null || fail "pixador ended while waiting for \"$title\""
        sleep 0.1
    done
    fail "no window titled \"$title\" appeared"
}

# The shown top-level windows, one id a line.
top_level_windows() {
    xdotool search --onlyvisible --name . 2>/dev/null | while read -r w; do is_top_level "$w" && echo "$w"; done
}

# Waits (at most 20 s) until at least `count` top-level windows are shown; `what`
# names the one awaited, for the failure.
wait_for_top_levels() {
    local count=$1 what=$2 deadline=$((SECONDS + 20))
    until [ "$(top_level_windows | wc -l)" -ge "$count" ]; do
        [ $SECONDS -lt $deadline ] || fail "$what did not appear"
        sleep 0.1
    done
}

# The one shown top-level window titled $1 that is not $2; prints its id. Called
# as $(...): the caller adds "|| exit 1".
other_window_titled() {
    local title=$1 not=$2 deadline=$((SECONDS + 20))
    while [ $SECONDS -lt $deadline ]; do
        for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
            if [ "$w" != "$not" ] && [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$title" ] && is_top_level "$w"; then
                echo "$w"
                return 0
            fi
        done
        sleep 0.1
    done
    fail "no second window titled \"$title\" appeared"
}

# Waits (at most 20 s) until pixador has ended; `after` says after what, for the
# failure.
wait_for_end() {
    local after=$1 deadline=$((SECONDS + 20))
    while kill -0 "$PIXADOR_PID" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
    kill -0 "$PIXADOR_PID" 2>/dev/null && fail "pixador is still running after $after"
}

# The number of shown top-level windows with exactly this title.
count_windows() {
    local title=$1 count=0
    for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        if [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$title" ] && is_top_level "$w"; then
            count=$((count + 1))
        fi
    done
    echo $count
}

# Waits (at most 20 s) until `count_windows title` gives `count`.
wait_for_count() {
    local title=$1 count=$2 deadline=$((SECONDS + 20))
    while [ $SECONDS -lt $deadline ]; do
        [ "$(count_windows "$title")" = "$count" ] && return 0
        sleep 0.1
    done
    fail "expected $count window(s) titled \"$title\", found $(count_windows "$title")"
}

# Without a window manager a top-level window is a child of the root window;
# with one, it sits in the manager's frame and has the WM_STATE it keeps.
is_top_level() {
    xwininfo -children -id "$1" 2>/dev/null | grep -q "Parent window id: 0x[0-9a-f]* (the root window)" ||
        xprop -id "$1" WM_STATE 2>/dev/null | grep -q "window state"
}

# The child window of `window` that is exactly WIDTHxHEIGHT: prints its absolute
# "x y", or nothing. The client area is its own X window (see client_area.cpp).
client_area_at() {
    local window=$1 size=$2
    xwininfo -children -id "$window" | awk -v size="$size" '
        $0 ~ (" " size "\\+") { split($NF, at, "+"); print at[2], at[3]; exit }'
}

# Waits (at most 20 s) until `window` has a client area of exactly `size` (at an
# absolute x of at least `left`, when given); prints its "x y". Called as $(...):
# the caller adds "|| exit 1".
wait_for_client_area() {
    local window=$1 size=$2 left=${3:-0} deadline=$((SECONDS + 20)) x y
    until read -r x y <<<"$(client_area_at "$window" "$size")" && [ -n "${x:-}" ] && [ "$x" -ge "$left" ]; do
        [ $SECONDS -lt $deadline ] || { xwininfo -children -id "$window" >&2; fail "the client area is not $size"; }
        sleep 0.1
    done
    echo "$x $y"
}

# Takes a screenshot of `width`x`height` at absolute x, y into the file `out`.
grab() {
    local x=$1 y=$2 width=$3 height=$4 out=$5
    import -window root "$WORK/screen.png" || fail "could not take a screenshot"
    convert "$WORK/screen.png" -crop "${width}x${height}+${x}+${y}" +repage -type TrueColor "$out"
}

# The number of pixels in which two pictures differ (0: the same).
differing_pixels() {
    compare -metric AE "$1" "$2" null: 2>&1
}

# Waits (at most 20 s) until the screen at x, y shows exactly the picture in the
# file `expected` (its size); on failure keeps the last screenshot as `keep`.
wait_for_picture() {
    local x=$1 y=$2 expected=$3 keep=$4 deadline=$((SECONDS + 20)) size difference
    size=$(identify -format '%wx%h' "$expected")
    while :; do
        grab "$x" "$y" "${size%x*}" "${size#*x}" "$WORK/shown.png"
        difference=$(differing_pixels "$WORK/shown.png" "$expected")
        [ "$difference" = "0" ] && return 0
        if [ $SECONDS -ge $deadline ]; then
            cp "$WORK/shown.png" "$keep"
            fail "$difference pixels differ from $(basename "$expected") (screenshot kept as $keep)"
        fi
        sleep 0.2
    done
}

# Waits (at most 20 s) until a file exists (bitmaps are put in place whole).
wait_for_file() {
    local file=$1 deadline=$((SECONDS + 20))
    while [ $SECONDS -lt $deadline ]; do
        [ -s "$file" ] && return 0
        sleep 0.1
    done
    fail "$file did not appear"
}

# A SCREEN 8 dump: the BSAVE header (0xFE, start 0, end 0xD3FF, run 0) and
# 54,272 bytes of diagonal stripes.
write_screen8() {
    { printf '\xfe\x00\x00\xff\xd3\x00\x00'
      LC_ALL=C awk 'BEGIN { for (i = 0; i < 54272; i++) printf "%c", (i * 7 + int(i / 256)) % 256 }'
    } >"$1"
}

# Keys typed at the window that has the keyboard, with a little time between so
# that every event is handled in order.
keys() { xdotool key --delay 60 "$@"; }
type_text() { xdotool type --delay 30 "$1"; }
