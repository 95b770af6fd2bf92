#!/usr/bin/env bash
# Fast typing, 20 times over: the Convert dialog's Screen field gets
# "夕日夕日ab" from xdotool at 30 ms a key (xdotool types a character the
# keyboard has no key for by binding it to a spare key for that press), the
# Bitmap field a name, and OK converts. The screen file of that name exists, so
# the bitmap appears only when every character arrived whole and in order; a
# name typed wrong is told as a file that does not exist. Run bare (the argument
# "bare") or under openbox ("openbox"), whose own work at every change of the
# keyboard map slows the X server down.
source "$(dirname "$0")/x_session.sh"
DESKTOP=${3:?bare or openbox}
need_tools Xvfb xdotool
[ "$DESKTOP" = openbox ] && need_tools openbox
RUNS=20
NAME="夕日夕日ab"

write_screen8 "$WORK/$NAME"
start_x_server
[ "$DESKTOP" = openbox ] && start_window_manager
start_pixador
wait_for_window PIXADOR >/dev/null || exit 1

# File, Convert from the keyboard. On a busy machine the keys can come before
# the window manager has given the main window the keyboard back after the
# last job: then Escape (for a menu left open), and again.
open_convert_dialog() {
    local attempt deadline
    for attempt in 1 2 3; do
        keys alt+f
        keys c
        deadline=$((SECONDS + 5))
        while [ $SECONDS -lt $deadline ]; do
            [ "$(count_windows Pixador)" = 1 ] && return 0
            sleep 0.1
        done
        keys Escape
    done
    fail "the Convert dialog did not open"
}

right=0
wrong=""
for run in $(seq 1 $RUNS); do
    open_convert_dialog
    type_text "$NAME"
    keys alt+b
    type_text "out$run.bmp"
    keys alt+8
    keys Return
    # The bitmap, or the box that says the screen file does not exist.
    deadline=$((SECONDS + 20))
    until [ -s "$WORK/out$run.bmp" ] || [ "$(count_windows PIXADOR)" -ge 2 ]; do
        [ $SECONDS -lt $deadline ] || fail "run $run: neither the bitmap nor a message came"
        sleep 0.1
    done
    if [ -s "$WORK/out$run.bmp" ]; then
        right=$((right + 1))
    else
        wrong="$wrong $run"
        keys Return
    fi
    wait_for_count Pixador 0
done
echo "$right of $RUNS typed right"
[ "$right" = "$RUNS" ] || fail "runs$wrong lost or reordered typed characters"
echo "PASS"
