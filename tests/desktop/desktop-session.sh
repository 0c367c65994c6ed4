#!/bin/sh
# Runs a command on a desktop of its own, as users have one: an X server
# (Xvfb) with a window manager that frames windows (openbox: title bar,
# borders, a bottom handle) and a panel that reserves a strip at the
# bottom of the screen. The scale comes from the desktop's font resolution
# (Xft.dpi), as GNOME, KDE and Xfce set it, and for Qt 6 optionally from
# QT_SCALE_FACTOR.
#
# usage: desktop-session.sh PANEL SIZE DPI QTSCALE COMMAND [ARGUMENT...]
#   PANEL    the panel program
#   SIZE     the screen, e.g. 1366x768
#   DPI      Xft.dpi, 96 for 100 %
#   QTSCALE  QT_SCALE_FACTOR, or - for none
set -u

panel=$1
size=$2
dpi=$3
qtscale=$4
shift 4

if [ ! -x "$panel" ]; then
    echo "desktop-session: no panel program $panel" >&2
    exit 1
fi
for tool in Xvfb openbox xrdb xprop xdpyinfo xwininfo xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "desktop-session: $tool is missing (scripts/install-deps installs it)" >&2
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

# Waits up to 30 seconds for a command to succeed.
await() {
    what=$1
    shift
    deadline=$(($(date +%s) + 30))
    until "$@" >/dev/null 2>&1; do
        if [ "$(date +%s)" -gt $deadline ]; then
            echo "desktop-session: no $what" >&2
            exit 1
        fi
        sleep 0.05
    done
}

# Whether the server on $DISPLAY is the one just started: the screen size
# asked for, and no window manager yet. Another server may answer on a
# display whose lock file was removed.
own_server() {
    xdpyinfo 2>/dev/null | grep -q "dimensions: *${size} pixels" \
        && ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"
}

# -displayfd picks a free display, so parallel runs never meet; should the
# display it picked answer with another server, a display number at random
# offset is tried. -noreset keeps the server's resources (Xft.dpi) when the
# last client leaves.
display=""
for attempt in 1 2 3 4 5 6; do
    if [ $attempt -eq 1 ]; then
        number=""
    else
        number=":$(($(od -An -N2 -tu2 /dev/urandom) % 4000 + 1000))"
    fi
    rm -f "$tmp/display"
    # shellcheck disable=SC2086 # no number: -displayfd picks one
    Xvfb $number -displayfd 3 -screen 0 "${size}x24" -noreset -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
    xvfb=$!
    i=0
    while [ ! -s "$tmp/display" ] && kill -0 $xvfb 2>/dev/null && [ $i -lt 300 ]; do
        sleep 0.1
        i=$((i + 1))
    done
    if [ -s "$tmp/display" ]; then
        DISPLAY=":$(head -n 1 "$tmp/display")"
        export DISPLAY
        if own_server; then
            display=$DISPLAY
            pids="$xvfb"
            break
        fi
    fi
    kill $xvfb 2>/dev/null
    wait $xvfb 2>/dev/null
done
if [ -z "$display" ]; then
    echo "desktop-session: no X server of its own" >&2
    cat "$tmp/xvfb.log" >&2
    exit 1
fi

printf 'Xft.dpi: %s\n' "$dpi" | xrdb -nocpp -merge

# The window manager with its built-in configuration, not the user's.
mkdir -p "$tmp/config"
HOME="$tmp" XDG_CONFIG_HOME="$tmp/config" openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
pids="$! $pids"
await "window manager" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'

# A panel mapped while the window manager is still starting up may go
# unnoticed; it is started again until its strip is reserved.
height=${size#*x}
strip=""
for attempt in 1 2 3 4 5; do
    "$panel" 40 &
    panel_pid=$!
    i=0
    while [ $i -lt 50 ]; do
        if xprop -root _NET_WORKAREA 2>/dev/null | grep -q "= 0, 0, [0-9]*, $((height - 40)),"; then
            strip=yes
            break
        fi
        sleep 0.1
        i=$((i + 1))
    done
    if [ -n "$strip" ]; then
        pids="$panel_pid $pids"
        break
    fi
    kill $panel_pid 2>/dev/null
    wait $panel_pid 2>/dev/null
done
if [ -z "$strip" ]; then
    echo "desktop-session: no panel strip" >&2
    exit 1
fi

if [ "$qtscale" != "-" ]; then
    QT_SCALE_FACTOR=$qtscale
    export QT_SCALE_FACTOR
fi
QT_QPA_PLATFORM=xcb
export QT_QPA_PLATFORM
"$@"
status=$?
if [ $status -ne 0 ]; then
    echo "desktop-session: ${size}, Xft.dpi ${dpi}, QT_SCALE_FACTOR ${qtscale}: exit status ${status}" >&2
    sed 's/^/openbox: /' "$tmp/openbox.log" >&2
fi
exit $status
