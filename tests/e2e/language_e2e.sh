#!/usr/bin/env bash
# build/pixador in the user's language, on a real X server, read as a screen
# reader reads it (AT-SPI on a private session bus): the Convert dialog's Browse
# buttons, the message of an empty Convert dialog, the overwrite question with
# Qt's Yes and No over the progress dialog, the Open dialog's title, the
# short-save question of a View, and the help window's title. The argument ja
# (run under a Japanese locale) expects what the program has always shown; en
# (under an American one) its English, and no Japanese text anywhere.
if [ -z "${PIXADOR_E2E_SESSION_BUS:-}" ]; then
    command -v dbus-run-session >/dev/null 2>&1 || { echo "SKIP: dbus-run-session is not installed"; exit 77; }
    PIXADOR_E2E_SESSION_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "$0")/x_session.sh"
SPOKEN=${3:?ja or en}
need_tools Xvfb xdotool xwininfo gdbus /usr/bin/python3
/usr/bin/python3 -c "import pyatspi" 2>/dev/null || { echo "SKIP: python3-pyatspi is not installed"; exit 77; }
[ -n "$PIXADOR_CONVERT" ] || fail "the path of pixador-convert is missing"

# What the program shows, in each language: Japanese as it always has, byte for
# byte; Qt's buttons in the same language (without their & marks).
case $SPOKEN in
    ja)
        BROWSE=("参照(1)" "参照(2)" "参照(3)")
        NEED_SCREEN="ＭＳＸのスクリーンファイルを指定して下さい。"
        OVERWRITE='既にファイルが存在します。\n上書きしますか？'
        SHORT_DATA='MSXのｽｸﾘｰﾝﾌｧｲﾙのｾｰﾌﾞ領域が足りません。変換を強行しますか？\nｾｰﾌﾞ領域に関してはﾍﾙﾌﾟの制限事項等を参照して下さい。'
        CONVERTING="変換中です．．．" LOADING="読み込み中です．．．"
        YES="はい(Y)" NO="いいえ(N)" OPEN_TITLE="開く"
        HELP_TITLE="PIXADOR ヘルプ"
        NO_JAPANESE=()
        ;;
    en)
        BROWSE=("Browse 1" "Browse 2" "Browse 3")
        NEED_SCREEN="Please specify the MSX screen file."
        OVERWRITE='The file already exists.\nDo you want to overwrite it?'
        SHORT_DATA='The save area of the MSX screen file is too small. Convert it anyway?\nFor the save area, see Restrictions in Help.'
        CONVERTING="Converting..." LOADING="Loading..."
        YES="Yes" NO="No" OPEN_TITLE="Open"
        HELP_TITLE="PIXADOR Help"
        NO_JAPANESE=(--no-japanese)
        ;;
    *) fail "unknown language $SPOKEN" ;;
esac

# Waits (at most 20 s) until every "WINDOW|TEXT" given is shown.
expect_shown() {
    /usr/bin/python3 "$(dirname "$0")/shown_texts.py" "${NO_JAPANESE[@]}" 20 "$@" || fail "the texts above were not shown"
}

mkdir -p "$WORK/in"
write_screen8 "$WORK/in/STRIPES.SC8"
"$PIXADOR_CONVERT" -q "$WORK/in/STRIPES.SC8" -o "$WORK/EXISTING.BMP" || fail "pixador-convert failed"
cp "$WORK/EXISTING.BMP" "$WORK/before.bmp"
# A SCREEN 8 dump that ends at 0x00FF, far short of the 0xD3FF the mode needs.
{ printf '\xfe\x00\x00\xff\x00\x00\x00'; head -c 256 /dev/zero; } >"$WORK/in/SHORT.SC8"

start_x_server
# The accessibility bus, on and told so, and its registry answering before the
# program starts, as on a desktop with a screen reader: a program that finds the
# bus but not yet the registry waits on it.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled "<true>" >/dev/null ||
    fail "the accessibility bus did not start"
deadline=$((SECONDS + 30))
until timeout 10 /usr/bin/python3 -c "import pyatspi; pyatspi.Registry.getDesktop(0).childCount" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "the accessibility registry does not answer"
    sleep 0.5
done
start_pixador
main=$(wait_for_window PIXADOR) || exit 1

# Convert with nothing filled in: the dialog's own message.
keys alt+f
keys c
wait_for_window Pixador >/dev/null || exit 1
expect_shown "Pixador|${BROWSE[0]}" "Pixador|${BROWSE[1]}" "Pixador|${BROWSE[2]}"
keys Return
expect_shown "PIXADOR|$NEED_SCREEN" "PIXADOR|OK"
keys Return
wait_for_count PIXADOR 1

# Into a bitmap that exists: the question over the progress dialog, and No.
type_text "$WORK/in/STRIPES.SC8"
keys alt+b
type_text "$WORK/EXISTING.BMP"
keys alt+8
keys Return
expect_shown "PIXADOR|$OVERWRITE" "PIXADOR|$YES" "PIXADOR|$NO" "Pixador|$CONVERTING"
keys n
wait_for_count Pixador 0
cmp -s "$WORK/EXISTING.BMP" "$WORK/before.bmp" || fail "No replaced the bitmap"

# View a short save: the Open dialog in Qt's words, then the question.
keys alt+f
keys v
wait_for_window "$OPEN_TITLE" >/dev/null || exit 1
sleep 0.3
type_text "$WORK/in/SHORT.SC8"
keys Return
expect_shown "PIXADOR|$SHORT_DATA" "PIXADOR|$YES" "PIXADOR|$NO" "Pixador|$LOADING"
keys n
wait_for_count Pixador 0

# Help, Index: the document in the program's language.
xdotool windowfocus --sync "$main"
keys alt+h
keys i
wait_for_window "$HELP_TITLE" >/dev/null || exit 1
echo "PASS"
