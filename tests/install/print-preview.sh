#!/bin/sh
# The installed program finds its print module: started with a fresh home
# on a private X server, Ctrl+P brings up its print preview (and not the
# message that printing is not possible), Escape closes it, Alt+X the
# program, which must then end cleanly.
#
#   print-preview.sh PROGRAM [HOME]
#
# HOME, if given, is the home folder to start in and is left behind, so
# that the caller can look at the settings the program stored.
set -eu
# shellcheck source=tests/support/skip.sh
. "$(dirname "$0")/../support/skip.sh"
program=$1

fail() {
    echo "FAIL: $*"
    exit 1
}

for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is missing (scripts/install-deps --test installs it)"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
home=${2:-$work/home}
mkdir -p "$home" "$work/run"
chmod 0700 "$work/run"
cat >"$work/session.sh" <<SESSION
#!/bin/sh
# find TITLE: the id of the visible window called TITLE, waiting up to 30 s.
find() {
    i=0
    while [ \$i -lt 150 ]; do
        kill -0 \$pid 2>/dev/null || { echo "the program ended" >&2; return 1; }
        w=\$(xdotool search --onlyvisible --name "^\$1\\\$" 2>/dev/null | head -n 1) || true
        [ -n "\$w" ] && { echo "\$w"; return 0; }
        # The message that printing is not possible ends the wait at once.
        if xdotool search --onlyvisible --name '^Fehler\$' >/dev/null 2>&1; then
            echo "an error message appeared instead of '\$1'" >&2
            return 1
        fi
        i=\$((i + 1))
        sleep 0.2
    done
    echo "no window '\$1' within 30 s" >&2
    return 1
}
"$program" >"$work/program.log" 2>&1 &
pid=\$!
main=\$(find 'Parameter TAUVO V 2.0') || { kill \$pid; exit 2; }
# Without a window manager nothing gives the window the focus.
xdotool windowfocus --sync "\$main" key ctrl+p
preview=\$(find 'ParameterTAUVO Druckvorschau') || { kill \$pid; exit 3; }
echo "print preview \$preview"
xdotool windowfocus --sync "\$preview" key Escape
i=0
while xdotool search --onlyvisible --name '^ParameterTAUVO Druckvorschau\$' >/dev/null 2>&1; do
    i=\$((i + 1))
    [ \$i -gt 100 ] && { echo "the preview did not close"; kill \$pid; exit 4; }
    sleep 0.2
done
xdotool windowfocus --sync "\$main" key alt+x
i=0
while kill -0 \$pid 2>/dev/null; do
    i=\$((i + 1))
    [ \$i -gt 100 ] && { echo "still running 20 s after Alt+X"; kill -9 \$pid; exit 5; }
    sleep 0.2
done
wait \$pid
SESSION
status=0
env -u XDG_CONFIG_HOME -u QT_QPA_PLATFORM HOME="$home" XDG_RUNTIME_DIR="$work/run" \
    xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" sh "$work/session.sh" || status=$?
cat "$work/program.log"
[ $status -eq 0 ] || fail "$program did not show its print preview and end cleanly (status $status)"
echo "$program: the print preview opens, the print module is found"
