#!/bin/sh
# The Windows build as a user meets it, under Wine on a virtual screen with
# a window manager: the setup program installs silently for the current
# user; the installed program opens a project file given as argument (a
# folder and a name with umlauts, as Explorer passes them), exports it to
# a "card" folder, writes the PDF sheet, and on Alt+X leaves its settings
# in the user's application-data folder; the uninstaller removes what was
# installed and nothing of the user's.
#
#   window-under-wine.sh SETUP_EXE LINUX_TAUVO_CARD WORK_FOLDER
#
# WINEPREFIX must name a prepared prefix. Screenshots land in WORK_FOLDER.
set -u
setup=$1
linux=$2
work=$3
: "${WINEPREFIX:?}"
export WINEDEBUG=-all

rm -rf "$work"
mkdir -p "$work"
failures=0
passes=0
pass() { passes=$((passes + 1)); echo "PASS $1"; }
fail() { failures=$((failures + 1)); echo "FAIL $1"; }

# A screen of a small laptop, a window manager.
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
# Without a display every step below would fail for that one reason.
[ -s "$work/display" ] || { echo "FAIL Xvfb did not start"; exit 1; }
DISPLAY=":$(cat "$work/display")"
export DISPLAY
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
cleanup() {
    wineserver -k 2>/dev/null
    kill $wm $xvfb 2>/dev/null
}
trap cleanup EXIT

# The first visible window whose title matches, waiting up to 60 seconds;
# empty if none appears.
find_window() {
    for _ in $(seq 120); do
        found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
        [ -n "$found" ] && break
        sleep 0.5
    done
    echo "$found"
}

user=$(whoami)
appdata=$WINEPREFIX/drive_c/users/$user/AppData
installed=$appdata/Local/Programs/ParameterTAUVO

# 1. Silent install for the current user.
wine "$setup" /S /CurrentUser
timeout 300 wineserver -w
if [ -f "$installed/ParameterTAUVO.exe" ] && [ -f "$installed/tauvo-card.exe" ] \
    && [ -f "$installed/platforms/qwindows.dll" ] && [ -f "$installed/Deinstallieren.exe" ]; then
    pass "setup /S installs the programs, the platform plugin and the uninstaller"
else
    fail "setup /S: files missing under $installed"
    ls -R "$installed" 2>&1 | head -n 20
fi
menu=$appdata/Roaming/Microsoft/Windows/Start\ Menu/Programs/ParameterTAUVO.lnk
[ -f "$menu" ] && pass "start-menu entry" || fail "no start-menu entry at $menu"
if wine reg query 'HKCU\Software\Classes\.dat\OpenWithProgids' /v Velmor.ParameterTAUVO.dat >/dev/null 2>&1; then
    pass ".dat offers ParameterTAUVO under Open with"
else
    fail ".dat has no Open with entry"
fi
if wine reg query 'HKCU\Software\Classes\.dat' /ve 2>/dev/null | grep -q Velmor; then
    fail ".dat's default program was taken over"
else
    pass ".dat's default program is left alone"
fi

# 2. A project file in a folder with umlauts, made by the Linux build.
project_dir="$work/Wohnung Müller"
mkdir -p "$project_dir" "$work/Karte" "$work/expected"
(cd "$project_dir" && "$linux" new küche.dat --name "Küche" --place "Erdgeschoß" \
    --min-temp 18 --max-humid 60 --hyst-temp 1,5 --interval 15m --clock 2024-03-01T08:30 2>/dev/null)
(cd "$work" && "$linux" card "Wohnung Müller/küche.dat" expected --clock 2024-03-01T08:30 2>/dev/null)

# Qt's own dialogs, so the test can type into them as into the program's.
export QT_QPA_PLATFORM=windows:dialogs=none
wine "$installed/ParameterTAUVO.exe" "$(winepath -w "$project_dir/küche.dat")" >/dev/null 2>&1 &
main=$(find_window '^Parameter TAUVO V 2\.0$')
if [ -n "$main" ]; then
    pass "the main window shows its title"
else
    fail "no window titled 'Parameter TAUVO V 2.0'"
fi
sleep 3
import -window root "$work/window.png" 2>/dev/null

# 3. Export to the card folder: Datei > Exportiere auf SD-Karte.
xdotool windowactivate --sync "$main" 2>/dev/null
xdotool key --delay 200 alt+d e
sleep 2
xdotool type --delay 30 "$(winepath -w "$work/Karte")"
xdotool key Return
sleep 3
if cmp -s "$work/Karte/TAUVOSET.DAT" "$work/expected/TAUVOSET.DAT"; then
    pass "export writes the same 512 bytes as the Linux build"
else
    fail "export: Karte/TAUVOSET.DAT differs from the Linux build's card file"
fi

# 4. The PDF sheet: Datei > Exportiere PDF, then the preview's print action.
xdotool windowactivate --sync "$main" 2>/dev/null
xdotool key --delay 200 alt+d Down Down Down Down Return
preview=$(find_window 'ParameterTAUVO PDF Vorschau')
sleep 2
import -window root "$work/preview.png" 2>/dev/null
if [ -n "$preview" ]; then
    # The print action is the last button of the preview's tool bar.
    # shellcheck disable=SC2046 # "X Y"
    set -- $(sh "$(dirname "$0")/last-toolbar-button.sh" "$preview")
    xdotool mousemove --window "$preview" "$1" "$2" click 1
    sleep 2
    xdotool key Return
    sleep 3
fi
if [ -s "$project_dir/print.pdf" ] && head -c 5 "$project_dir/print.pdf" | grep -q '%PDF-'; then
    pass "the PDF sheet is written to the project folder"
else
    fail "no print.pdf in the project folder"
fi

# 5. Alt+X ends the program and leaves its settings.
xdotool windowactivate --sync "$main" 2>/dev/null
xdotool key alt+x
# A dialog left open by a failed step above would keep the program
# running; the check below then fails rather than waiting for ever.
timeout 60 wineserver -w
if [ -s "$appdata/Roaming/Velmor GmbH/ParameterTAUVO.ini" ]; then
    pass "settings in AppData/Roaming/Velmor GmbH/ParameterTAUVO.ini"
else
    fail "no settings file in the application-data folder"
fi

# 6. The uninstaller, run silently, removes what the installer put there
# and nothing else: files of the user's own in the program's folders stay,
# and so do the settings.
printf 'eigene Notizen\r\n' >"$installed/Notizen.txt"
printf 'not ours' >"$installed/platforms/eigenes-plugin.dll"
printf 'not ours' >"$installed/eigene.dll"
wine "$installed/Deinstallieren.exe" /S /CurrentUser
timeout 120 wineserver -w
# The uninstaller runs from a copy of itself and may finish a moment later.
for _ in $(seq 40); do [ -f "$installed/ParameterTAUVO.exe" ] || break; sleep 0.5; done
if [ ! -e "$installed/ParameterTAUVO.exe" ] && [ ! -e "$installed/Qt5Core.dll" ] \
    && [ ! -e "$installed/platforms/qwindows.dll" ] && [ ! -e "$installed/Deinstallieren.exe" ]; then
    pass "the uninstaller removes the programs, Qt and itself"
else
    fail "the uninstaller left files of its own"
    ls -R "$installed" 2>&1 | head -n 20
fi
if [ -f "$installed/Notizen.txt" ] && [ -f "$installed/eigene.dll" ] \
    && [ -f "$installed/platforms/eigenes-plugin.dll" ]; then
    pass "the user's own files in the program's folders stay"
else
    fail "the uninstaller removed files it had not installed"
fi
if [ ! -e "$menu" ] && ! wine reg query 'HKCU\Software\Classes\.dat\OpenWithProgids' /v Velmor.ParameterTAUVO.dat >/dev/null 2>&1; then
    pass "start-menu entry and Open with entry removed"
else
    fail "start-menu entry or Open with entry left behind"
fi
if [ -s "$appdata/Roaming/Velmor GmbH/ParameterTAUVO.ini" ]; then
    pass "the settings stay after uninstalling"
else
    fail "the uninstaller removed the settings"
fi

echo "$passes passed, $failures failed"
[ $failures = 0 ]
