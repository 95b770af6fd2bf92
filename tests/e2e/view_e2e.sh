#!/usr/bin/env bash
# Viewing from the window: File, View (Alt+F, V), the name typed into the Open
# dialog, Enter; the window fits the SCREEN 8 picture (a 256x212 client area)
# and the pixels on the screen are exactly those of the bitmap pixador-convert
# writes for the same file.
source "$(dirname "$0")/x_session.sh"
need_tools Xvfb xdotool xwininfo import convert compare
[ -n "$PIXADOR_CONVERT" ] || fail "the path of pixador-convert is missing"

write_screen8 "$WORK/STRIPES.SC8"
"$PIXADOR_CONVERT" -q "$WORK/STRIPES.SC8" -o "$WORK/expected.bmp" || fail "pixador-convert failed"
convert "$WORK/expected.bmp" -type TrueColor "$WORK/expected.png"

start_x_server
start_pixador
wait_for_window PIXADOR >/dev/null || exit 1

keys alt+f
keys v
# Qt's own Open dialog, whatever its title in the desktop's language: the
# second top-level window shown.
deadline=$((SECONDS + 20))
until [ "$(xdotool search --onlyvisible --name . 2>/dev/null | while read -r w; do is_top_level "$w" && echo "$w"; done | wc -l)" -ge 2 ]; do
    [ $SECONDS -lt $deadline ] || fail "the Open dialog did not appear"
    sleep 0.1
done
sleep 0.3
type_text "$WORK/STRIPES.SC8"
keys Return

main=$(wait_for_window "PIXADOR - $WORK/STRIPES.SC8") || exit 1
deadline=$((SECONDS + 20))
until read -r x y <<<"$(client_area_at "$main" 256x212)" && [ -n "${x:-}" ]; do
    [ $SECONDS -lt $deadline ] || { xwininfo -children -id "$main" >&2; fail "the client area is not 256x212"; }
    sleep 0.1
done
sleep 0.3  # the picture is painted once the window has its new size
grab "$x" "$y" 256 212 "$WORK/shown.png"
difference=$(differing_pixels "$WORK/shown.png" "$WORK/expected.png")
[ "$difference" = "0" ] || { cp "$WORK/shown.png" /tmp/pixador-view-shown.png; fail "$difference pixels differ from the bitmap (screenshot kept as /tmp/pixador-view-shown.png)"; }
echo "PASS"
