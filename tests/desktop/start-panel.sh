#!/bin/sh
# Starts a panel on the X display in DISPLAY and waits until the window
# manager has taken its strip out of the work area (_NET_WORKAREA). A
# panel mapped while the window manager still starts up may go unnoticed,
# so it is started again, up to five times. The panel ends with the X
# server.
#
#   start-panel.sh PANEL
set -u
panel=$1
full=$(xprop -root _NET_WORKAREA 2>/dev/null)
for attempt in 1 2 3 4 5; do
    "$panel" 40 </dev/null >/dev/null 2>&1 &
    panel_pid=$!
    i=0
    while [ $i -lt 50 ]; do
        now=$(xprop -root _NET_WORKAREA 2>/dev/null)
        if [ -n "$now" ] && [ "$now" != "$full" ]; then
            exit 0
        fi
        sleep 0.1
        i=$((i + 1))
    done
    kill $panel_pid 2>/dev/null
    wait $panel_pid 2>/dev/null
done
echo "start-panel: the window manager reserved no strip for the panel ($attempt tries)" >&2
exit 1
