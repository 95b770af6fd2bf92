#!/usr/bin/env bash
# Without any display build/pixador says so and ends with status 1 (no crash).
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
echo "PASS"
