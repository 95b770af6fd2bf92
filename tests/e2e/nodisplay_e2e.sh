#!/usr/bin/env bash
# Without any display build/pixador says so and ends with status 1 (no crash);
# so it does for a display named with -display that nobody serves; a wrong
# command line is told first, with status 2.
pixador=${1:?the path of build/pixador}
output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$pixador" 2>&1)
status=$?
[ "$status" = 1 ] || { echo "FAIL: status $status, not 1: $output"; exit 1; }
grep -q "no display" <<<"$output" || { echo "FAIL: no clear message: $output"; exit 1; }
# A display that nobody serves: the same, in words.
output=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:7391 "$pixador" 2>&1)
status=$?
[ "$status" = 1 ] || { echo "FAIL: status $status with a dead display, not 1: $output"; exit 1; }
grep -q "does not answer" <<<"$output" || { echo "FAIL: no clear message for a dead display: $output"; exit 1; }
# The display named with -display is the one looked for, over DISPLAY or without it.
for display in "" :0; do
    output=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" "$pixador" -display :7391 2>&1)
    status=$?
    [ "$status" = 1 ] && grep -q "display :7391 does not answer" <<<"$output" ||
        { echo "FAIL: -display :7391 with DISPLAY=\"$display\": status $status: $output"; exit 1; }
done
# A wrong command line is a usage error, status 2, display or none.
for display in "" :7391; do
    output=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" "$pixador" --bogus 2>&1)
    status=$?
    [ "$status" = 2 ] || { echo "FAIL: --bogus with DISPLAY=\"$display\": status $status, not 2: $output"; exit 1; }
    [ "$output" = "$(printf 'pixador: unknown option --bogus\nusage: pixador [FILE]   (pixador --help tells more)')" ] ||
        { echo "FAIL: --bogus tells \"$output\""; exit 1; }
done
echo "PASS"
