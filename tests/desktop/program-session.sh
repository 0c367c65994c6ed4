#!/bin/sh
# Starts a desktop of the kind users run and judges the program there with
# desktop-check.py:
#
#   program-session.sh KIND SIZE[,SIZE] SCENARIO PROGRAM [PANEL]
#
# KIND gnome-wayland  GNOME's compositor (mutter) on Wayland, headless, with
#                     XWayland, one virtual monitor per SIZE: Debian's
#                     default session, with nothing set for Qt
#      xfwm4          Xfce's window manager on an X server of its own
#      openbox        openbox on an X server of its own
# SIZE is WIDTHxHEIGHT; two sizes stand for two monitors side by side.
# PANEL is a panel program that reserves a strip of 40 pixels at the
# bottom, as a desktop's panel does (on GNOME an X11 dock through XWayland,
# which mutter honours as it does GNOME Shell's top bar).
set -u

kind=$1
sizes=$2
scenario=$3
program=$4
panel=${5:-}
here=$(dirname "$0")

for tool in python3 xdotool xprop xwininfo xrandr wmctrl; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "program-session: $tool is missing (scripts/install-deps installs it)" >&2
        exit 1
    fi
done

tmp=$(mktemp -d)
pids=""
cleanup() {
    for pid in $pids; do
        kill "$pid" 2>/dev/null
    done
    for pid in $pids; do
        wait "$pid" 2>/dev/null
    done
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if [ "$kind" = gnome-wayland ]; then
    for tool in mutter dbus-run-session Xwayland; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "program-session: $tool is missing (scripts/install-deps installs it)" >&2
            exit 1
        fi
    done
    monitors=""
    for size in $(echo "$sizes" | tr ',' ' '); do
        monitors="$monitors --virtual-monitor $size"
    done
    mkdir -m 700 "$tmp/run"
    # mutter starts XWayland and runs the check as its child, with
    # WAYLAND_DISPLAY and DISPLAY set as in a user's session.
    unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
    # shellcheck disable=SC2086
    XDG_RUNTIME_DIR="$tmp/run" XDG_SESSION_TYPE=wayland timeout 120 dbus-run-session -- \
        mutter --headless --wayland $monitors -- \
        sh -c '[ -z "$1" ] || sh "$2/start-panel.sh" "$1" || exit 1; shift 2; exec python3 "$@"' sh \
        "$panel" "$here" "$here/desktop-check.py" "$scenario" "$program" 2>"$tmp/mutter.log"
    status=$?
    if [ $status -ne 0 ]; then
        grep -v 'WARNING\|warning' "$tmp/mutter.log" | sed 's/^/mutter: /' >&2
    fi
    exit $status
fi

for tool in Xvfb "$kind"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "program-session: $tool is missing (scripts/install-deps installs it)" >&2
        exit 1
    fi
done
# Two monitors side by side on one screen, as Xinerama shows them.
screens=""
xinerama=""
n=0
for size in $(echo "$sizes" | tr ',' ' '); do
    screens="$screens -screen $n ${size}x24"
    n=$((n + 1))
done
[ $n -gt 1 ] && xinerama=+xinerama
# shellcheck disable=SC2086
Xvfb -displayfd 3 $screens $xinerama -noreset -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
pids="$!"
i=0
while [ ! -s "$tmp/display" ] && [ $i -lt 300 ]; do
    sleep 0.1
    i=$((i + 1))
done
if [ ! -s "$tmp/display" ]; then
    echo "program-session: no X server" >&2
    cat "$tmp/xvfb.log" >&2
    exit 1
fi
DISPLAY=":$(head -n 1 "$tmp/display")"
export DISPLAY
mkdir -p "$tmp/config"
if [ "$kind" = xfwm4 ]; then
    # Its settings come over D-Bus (xfconf), as in an Xfce session.
    HOME="$tmp" XDG_CONFIG_HOME="$tmp/config" dbus-run-session -- xfwm4 --compositor=off >"$tmp/wm.log" 2>&1 &
else
    HOME="$tmp" XDG_CONFIG_HOME="$tmp/config" openbox --sm-disable >"$tmp/wm.log" 2>&1 &
fi
pids="$! $pids"
i=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
    if [ $i -gt 300 ]; then
        echo "program-session: no window manager" >&2
        cat "$tmp/wm.log" >&2
        exit 1
    fi
    sleep 0.1
    i=$((i + 1))
done
if [ -n "$panel" ] && ! sh "$here/start-panel.sh" "$panel"; then
    exit 1
fi
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
python3 "$here/desktop-check.py" "$scenario" "$program"
status=$?
if [ $status -ne 0 ]; then
    sed "s/^/$kind: /" "$tmp/wm.log" >&2
fi
exit $status
