#!/usr/bin/env bash
# Converting from the window: File, Convert (Alt+F, C), the names typed into
# the dialog, SC8 chosen by its mnemonic, Enter; the bitmap written must be the
# very bytes pixador-convert writes for the same screen file. Then screens of
# other modes whose typed names alone choose the mode (a SCREEN 5 and a SCREEN
# 10 file, named in lower case), converted as pixador-convert converts them.
source "$(dirname "$0")/x_session.sh"
need_tools Xvfb xdotool xwininfo cmp
[ -n "$PIXADOR_CONVERT" ] || fail "the path of pixador-convert is missing"

mkdir -p "$WORK/in" "$WORK/expected"
write_screen8 "$WORK/in/STRIPES.SC8"
"$PIXADOR_CONVERT" -q "$WORK/in/STRIPES.SC8" -o "$WORK/expected/STRIPES.BMP" || fail "pixador-convert failed"
SAMPLES="$(dirname "$0")/../../samples"
cp "$SAMPLES/CASTLE.SC5" "$WORK/in/castle.sc5" || fail "no sample CASTLE.SC5"
cp "$SAMPLES/RAINBOW.SCA" "$WORK/in/rainbow.sca" || fail "no sample RAINBOW.SCA"
"$PIXADOR_CONVERT" -q -m sc5 "$WORK/in/castle.sc5" -o "$WORK/expected/castle.bmp" || fail "pixador-convert failed"
"$PIXADOR_CONVERT" -q -m sc10 "$WORK/in/rainbow.sca" -o "$WORK/expected/rainbow.bmp" || fail "pixador-convert failed"

start_x_server
start_pixador
wait_for_window PIXADOR >/dev/null || exit 1

keys alt+f
keys c
wait_for_window Pixador >/dev/null || exit 1
# The first edit has the focus; the bitmap field is reached by its label's
# mnemonic (Alt+B), the mode by its radio button's (Alt+8).
type_text "$WORK/in/STRIPES.SC8"
keys alt+b
type_text "$WORK/out.bmp"
keys alt+8
keys Return

wait_for_file "$WORK/out.bmp"
cmp "$WORK/out.bmp" "$WORK/expected/STRIPES.BMP" || fail "the bitmap differs from pixador-convert's"
# The job is over: its progress dialog is gone and the main window takes keys.
wait_for_count Pixador 0

# No mode chosen by hand: the typed name checks it (SC8 was checked before).
for name in castle rainbow; do
    keys alt+f
    keys c
    wait_for_window Pixador >/dev/null || exit 1
    type_text "$WORK/in/$name.$([ $name = castle ] && echo sc5 || echo sca)"
    keys alt+b
    type_text "$WORK/$name.bmp"
    keys Return
    wait_for_file "$WORK/$name.bmp"
    cmp "$WORK/$name.bmp" "$WORK/expected/$name.bmp" || fail "$name: the bitmap differs from pixador-convert's"
    wait_for_count Pixador 0
done
keys alt+f
keys x
wait_for_end "File, Exit"
echo "PASS"
