#!/usr/bin/env bash
# A View that fails, answered from the keyboard alone: a SCREEN 8 picture is
# shown, then a file too short for its mode is viewed. Its question (the saved
# area is too small; convert anyway?) comes up during the job, over the job's
# progress dialog, centred on the main window and with the keyboard: Escape is
# no answer to it (and cancels nothing), N answers No. The job ends without a
# picture (and the title names none), so where the progress dialog and the box
# covered the client area the program paints white, while the part nothing
# covered still shows the first picture. Run bare (the argument "bare") or under openbox (the argument
# "openbox"), the desktop a user has.
#
# The main window is moved into the screen's lower right part, and the Open
# dialog out of its way: what the Open dialog covered is painted again before
# the job starts (with the picture, which is still there then).
source "$(dirname "$0")/x_session.sh"
DESKTOP=${3:?bare or openbox}
need_tools Xvfb xdotool xwininfo xprop import convert compare identify
[ "$DESKTOP" = openbox ] && need_tools openbox
[ -n "$PIXADOR_CONVERT" ] || fail "the path of pixador-convert is missing"

# Absolute "x y width height" of a window with its window manager's frame.
geometry_of() {
    xwininfo -frame -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                             /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}

# Views $1 from the menu with the keyboard: Alt+F, V, the name, Enter. The Open
# dialog (Qt's own, whatever its title in the desktop's language: the top-level
# window that appears) is moved to the screen's top-left corner first.
view_from_keyboard() {
    local before open="" deadline=$((SECONDS + 20))
    before=$(top_level_windows)
    keys alt+f
    keys v
    while [ -z "$open" ]; do
        open=$(top_level_windows | grep -vxF "$before" | head -n 1)
        [ $SECONDS -lt $deadline ] || fail "the Open dialog did not appear"
        sleep 0.1
    done
    sleep 0.3
    xdotool windowmove --sync "$open" 0 0 >/dev/null 2>&1 || xdotool windowmove "$open" 0 0
    sleep 0.3
    type_text "$1"
    keys Return
}

write_screen8 "$WORK/STRIPES.SC8"
# A SCREEN 8 dump that ends at 0x00FF: far less than the 0xD3FF the mode needs.
{ printf '\xfe\x00\x00\xff\x00\x00\x00'; head -c 256 /dev/zero; } >"$WORK/SHORT.SC8"
"$PIXADOR_CONVERT" -q "$WORK/STRIPES.SC8" -o "$WORK/expected.bmp" || fail "pixador-convert failed"
convert "$WORK/expected.bmp" -type TrueColor "$WORK/expected.png"

start_x_server
[ "$DESKTOP" = openbox ] && start_window_manager
start_pixador
main=$(wait_for_window PIXADOR) || exit 1

view_from_keyboard "$WORK/STRIPES.SC8"
wait_for_window "PIXADOR - $WORK/STRIPES.SC8" >/dev/null || exit 1
xdotool windowmove --sync "$main" 700 400 >/dev/null 2>&1 || xdotool windowmove "$main" 700 400
area=$(wait_for_client_area "$main" 256x212 690) || exit 1  # where the window was moved
read -r cx cy <<<"$area"
wait_for_picture "$cx" "$cy" "$WORK/expected.png" /tmp/pixador-box-first.png

view_from_keyboard "$WORK/SHORT.SC8"
box=$(other_window_titled PIXADOR "$main") || exit 1
progress=$(wait_for_window Pixador) || exit 1
sleep 0.5
read -r bx by bw bh <<<"$(geometry_of "$box")"
read -r px py pw ph <<<"$(geometry_of "$progress")"
read -r mx my mw mh <<<"$(geometry_of "$main")"
# Centred on the main window, give or take the frame (the box, wider than the
# window, still fits the screen there).
[ $(((2 * mx + mw - bw) / 2 - bx)) -le 12 ] && [ $((bx - (2 * mx + mw - bw) / 2)) -le 12 ] &&
    [ $(((2 * my + mh - bh) / 2 - by)) -le 32 ] && [ $((by - (2 * my + mh - bh) / 2)) -le 32 ] ||
    fail "the box (${bw}x${bh} at $bx,$by) is not centred on the main window (${mw}x${mh} at $mx,$my)"
focus=$(xdotool getwindowfocus)
[ "$focus" = "$box" ] || fail "the box does not have the keyboard; \"$(xdotool getwindowname "$focus" 2>/dev/null)\" has"

keys Escape
sleep 0.5
[ "$(count_windows Pixador)" = 1 ] || fail "Escape cancelled the job behind the box"
[ -n "$(xdotool search --onlyvisible --name . 2>/dev/null | grep -x "$box")" ] || fail "Escape closed a Yes/No box"
keys n
wait_for_count Pixador 0
deadline=$((SECONDS + 20))
until [ -z "$(xdotool search --onlyvisible --name . 2>/dev/null | grep -x "$box")" ]; do
    [ $SECONDS -lt $deadline ] || fail "N did not answer the box"
    sleep 0.1
done
# The first picture's data went with the View: the title names no picture now.
[ "$(xdotool getwindowname "$main")" = "PIXADOR" ] || fail "the declined View left the title \"$(xdotool getwindowname "$main")\""

# Where a window covered the client area (within its 256x212): white now.
check_white_under() {
    local what=$1 x=$2 y=$3 w=$4 h=$5
    local left=$((x > cx ? x : cx)) top=$((y > cy ? y : cy))
    local right=$((x + w < cx + 256 ? x + w : cx + 256)) bottom=$((y + h < cy + 212 ? y + h : cy + 212))
    [ $right -gt $left ] && [ $bottom -gt $top ] || fail "the $what did not lie over the client area"
    convert -size $((right - left))x$((bottom - top)) xc:white "$WORK/white-$what.png"
    wait_for_picture "$left" "$top" "$WORK/white-$what.png" "/tmp/pixador-box-under-$what.png"
}
check_white_under box "$bx" "$by" "$bw" "$bh"
check_white_under progress "$px" "$py" "$pw" "$ph"
# Below both windows nothing covered the client area during the job. (The
# window layer keeps one rectangle of a window to paint again, so the parts
# beside and between the two windows are painted too.)
top=$(((py + ph > by + bh ? py + ph : by + bh) - cy + 4))  # a border's width more
[ "$top" -le 204 ] || fail "no band of the client area stayed uncovered (the windows reach row $top)"
convert "$WORK/expected.png" -crop "256x$((212 - top))+0+$top" +repage "$WORK/expected-band.png"
wait_for_picture "$cx" $((cy + top)) "$WORK/expected-band.png" /tmp/pixador-box-uncovered.png
echo "PASS"
