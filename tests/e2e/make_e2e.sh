#!/usr/bin/env bash
# Making a screen from the window, the keyboard alone: File, Make MSX screen
# (Alt+F, M), the picture's name typed, the screen's reached by its label's
# mnemonic (Alt+S), SCREEN 8 by its button's (Alt+8), Enter; the screen file
# written must be the very bytes pixador-convert makes of the picture, and the
# window then shows it as View shows it: a 256x212 client area of exactly the
# pixels pixador-convert converts it to.
source "$(dirname "$0")/x_session.sh"
need_tools Xvfb xdotool xwininfo import convert compare identify cmp
[ -n "$PIXADOR_CONVERT" ] || fail "the path of pixador-convert is missing"

convert -size 320x240 gradient:'#204080-#f0c020' -draw 'fill red circle 160,120 160,60' "$WORK/photo.png" ||
    fail "could not make the picture"
"$PIXADOR_CONVERT" -q "$WORK/photo.png" -m sc8 -o "$WORK/expected.SC8" || fail "pixador-convert could not make the screen"
"$PIXADOR_CONVERT" -q "$WORK/expected.SC8" -o "$WORK/expected.bmp" || fail "pixador-convert could not convert it"
convert "$WORK/expected.bmp" -type TrueColor "$WORK/expected.png"

start_x_server
start_pixador
wait_for_window PIXADOR >/dev/null || exit 1

keys alt+f
keys m
wait_for_window "Make MSX screen" >/dev/null || exit 1
# The picture's field has the focus.
type_text "$WORK/photo.png"
keys alt+s
type_text "$WORK/OUT.SC8"
keys alt+8
keys Return

wait_for_file "$WORK/OUT.SC8"
cmp "$WORK/OUT.SC8" "$WORK/expected.SC8" || fail "the screen differs from pixador-convert's"
main=$(wait_for_window "PIXADOR - $WORK/OUT.SC8") || exit 1
area=$(wait_for_client_area "$main" 256x212) || exit 1
read -r x y <<<"$area"
wait_for_picture "$x" "$y" "$WORK/expected.png" /tmp/pixador-make-shown.png
keys alt+f
keys x
wait_for_end "File, Exit"
echo "PASS"
