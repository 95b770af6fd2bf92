#!/usr/bin/env bash
# What a screen reader is told, read through the real accessibility bus
# (AT-SPI, on a private session bus of its own): the main window showing a
# picture, the Convert dialog, and a message box, each with the roles, names,
# relations and states a reader needs (tests/e2e/atspi_tree.py checks them).
if [ -z "${PIXADOR_PRIVATE_BUS:-}" ]; then
    command -v dbus-run-session >/dev/null 2>&1 || { echo "SKIP: dbus-run-session is not installed"; exit 77; }
    PIXADOR_PRIVATE_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "$0")/x_session.sh"
need_tools Xvfb xdotool
BUS_LAUNCHER=/usr/libexec/at-spi-bus-launcher
[ -x "$BUS_LAUNCHER" ] || { echo "SKIP: at-spi2-core is not installed"; exit 77; }
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "SKIP: python3-pyatspi is not installed"; exit 77; }
CHECK="/usr/bin/python3 $(dirname "$0")/atspi_tree.py"

"$BUS_LAUNCHER" --launch-immediately >/dev/null 2>&1 &
LAUNCHER_PID=$!
trap 'kill "$LAUNCHER_PID" 2>/dev/null; wait "$LAUNCHER_PID" 2>/dev/null; finish' EXIT
# Readers are on: Qt offers its windows on the bus (a desktop says so through
# the bus's IsEnabled; the variable says it for this run alone).
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

write_screen8 "$WORK/STRIPES.SC8"
start_x_server
start_pixador "$WORK/STRIPES.SC8"
wait_for_window "PIXADOR - $WORK/STRIPES.SC8" >/dev/null || exit 1
$CHECK main "PIXADOR - $WORK/STRIPES.SC8" || fail "the main window as a reader has it"

keys alt+f
keys c
wait_for_window Pixador >/dev/null || exit 1
$CHECK convert || fail "the Convert dialog as a reader has it"

# OK with no names: the dialog asks for the screen file in a box.
keys Return
$CHECK box "ＭＳＸのスクリーンファイルを指定して下さい。" || fail "the message box as a reader has it"
keys Return
keys Escape
wait_for_count Pixador 0
echo "PASS"
