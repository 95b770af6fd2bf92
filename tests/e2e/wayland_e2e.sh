#!/usr/bin/env bash
# build/pixador FILE on a Wayland-only desktop: a headless Weston compositor,
# no X display, no platform named for Qt. The window opens on it: its toplevel
# is titled with the viewed file, the compositor shows its surface on the output
# (wl_surface.enter), the surface has a buffer, and the client area has the
# picture's size (its opaque region is 256x212). Seen in the Wayland protocol
# log of the program (WAYLAND_DEBUG=client).
pixador=$(realpath "${1:?the path of build/pixador}")
WORK=$(mktemp -d /tmp/pixador-wayland.XXXXXX)
WESTON_PID=""
PIXADOR_PID=""
finish() {
    [ -n "$PIXADOR_PID" ] && kill "$PIXADOR_PID" 2>/dev/null && wait "$PIXADOR_PID" 2>/dev/null
    [ -n "$WESTON_PID" ] && kill "$WESTON_PID" 2>/dev/null && wait "$WESTON_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap finish EXIT
fail() {
    echo "FAIL: $*" >&2
    [ -s "$WORK/weston.log" ] && { echo "weston said:" >&2; tail -20 "$WORK/weston.log" >&2; }
    [ -s "$WORK/pixador.log" ] && { echo "pixador said (protocol lines left out):" >&2; grep -v '^\[' "$WORK/pixador.log" | tail -20 >&2; }
    exit 1
}
command -v weston >/dev/null || { echo "SKIP: weston is not installed (see scripts/packages.txt)"; exit 77; }

export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket=pixador-wayland
weston --no-config --backend=headless-backend.so --socket="$socket" --idle-time=0 >"$WORK/weston.log" 2>&1 &
WESTON_PID=$!
deadline=$((SECONDS + 20))
# Ready when a client is answered (the socket exists a moment before it listens).
until [ -S "$XDG_RUNTIME_DIR/$socket" ] && WAYLAND_DISPLAY="$socket" weston-info >/dev/null 2>&1; do
    if ! kill -0 "$WESTON_PID" 2>/dev/null || [ $SECONDS -ge $deadline ]; then
        echo "SKIP: weston --backend=headless-backend.so could not start here:"
        tail -5 "$WORK/weston.log"
        WESTON_PID=""
        exit 77
    fi
    sleep 0.1
done

# A SCREEN 8 dump: the BSAVE header (0xFE, start 0, end 0xD3FF, run 0) and stripes.
file="$WORK/STRIPES.SC8"
{ printf '\xfe\x00\x00\xff\xd3\x00\x00'
  LC_ALL=C awk 'BEGIN { for (i = 0; i < 54272; i++) printf "%c", (i * 7 + int(i / 256)) % 256 }'
} >"$file"

env -u DISPLAY -u QT_QPA_PLATFORM -u PIXADOR_SCALE -u QT_SCALE_FACTOR -u QT_FONT_DPI \
    WAYLAND_DISPLAY="$socket" WAYLAND_DEBUG=client PIXADOR_FILE_DIALOG=qt \
    "$pixador" "$file" >"$WORK/pixador.log" 2>&1 &
PIXADOR_PID=$!

log="$WORK/pixador.log"
# The protocol ids: toplevel <- xdg_surface <- wl_surface.
shown() {
    local toplevel xdg surface
    toplevel=$(grep -o "xdg_toplevel@[0-9]*\.set_title(\"PIXADOR - $file\")" "$log" | head -1 | sed 's/\..*//')
    [ -n "$toplevel" ] || return 1
    xdg=$(grep -o "xdg_surface@[0-9]*\.get_toplevel(new id $toplevel)" "$log" | head -1 | sed 's/\..*//')
    [ -n "$xdg" ] || return 1
    surface=$(grep -o "get_xdg_surface(new id $xdg, wl_surface@[0-9]*)" "$log" | head -1 | grep -o "wl_surface@[0-9]*")
    [ -n "$surface" ] || return 1
    grep -q "] $surface\.enter(wl_output@" "$log" || return 1
    grep -q -- "-> $surface\.attach(wl_buffer@" "$log" || return 1
    grep -q -- "-> $surface\.commit()" "$log" || return 1
    grep -q -- "-> wl_region@[0-9]*\.add(0, 0, 256, 212)" "$log" || return 1
}
deadline=$((SECONDS + 20))
until shown; do
    kill -0 "$PIXADOR_PID" 2>/dev/null || fail "pixador ended"
    [ $SECONDS -lt $deadline ] || fail "the window with the picture was not shown on the compositor"
    sleep 0.2
done
kill -0 "$PIXADOR_PID" 2>/dev/null || fail "pixador ended"
echo "PASS"
