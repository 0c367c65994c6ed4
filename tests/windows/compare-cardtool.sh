#!/bin/sh
# Runs the same tauvo-card commands with the Linux build and with the
# Windows build (under Wine) and compares what they write: files byte for
# byte, standard output, standard error and exit status.
#
#   compare-cardtool.sh LINUX_TAUVO_CARD WINDOWS_TAUVO_CARD_EXE WORK_FOLDER
#
# Both runs use relative names inside their own folder, so that the
# messages that name a file read the same on both systems, but for the
# separator: on Windows the tool names a file as Windows writes it
# (karte\TAUVOSET.DAT), which a step run with native=1 expects at the
# start of its lines. File names inside JSON stay as given.
set -u
linux=$1
windows=$2
work=$3
wine=${WINE:-wine}

rm -rf "$work"
mkdir -p "$work/linux" "$work/windows"

failures=0
passes=0
step=0

# run NAME ARGS...: one command in both folders, then compare everything.
native=0
run() {
    name=$1
    shift
    step=$((step + 1))
    (cd "$work/linux" && "$linux" "$@" >"../$step.linux.out" 2>"../$step.linux.err" </dev/null)
    echo $? >"$work/$step.linux.rc"
    (cd "$work/windows" && WINEDEBUG=-all "$wine" "$windows" "$@" >"../$step.windows.out" 2>"../$step.windows.err" </dev/null)
    echo $? >"$work/$step.windows.rc"
    ok=1
    for part in out err rc; do
        if [ $native = 1 ] && [ $part != rc ]; then
            sed 's#^\([^ :]*\)/#\1\\#' "$work/$step.linux.$part" >"$work/$step.linux.$part.native"
            mv "$work/$step.linux.$part.native" "$work/$step.linux.$part"
        fi
        if ! cmp -s "$work/$step.linux.$part" "$work/$step.windows.$part"; then
            echo "FAIL $name: $part differs"
            diff "$work/$step.linux.$part" "$work/$step.windows.$part" | head -n 10
            ok=0
        fi
    done
    if ! diff -r "$work/linux" "$work/windows" >"$work/$step.tree" 2>&1; then
        echo "FAIL $name: files differ"
        head -n 10 "$work/$step.tree"
        ok=0
    fi
    if [ $ok = 1 ]; then
        passes=$((passes + 1))
        echo "PASS $name"
    else
        failures=$((failures + 1))
    fi
}

# A batch as a German spreadsheet saves it: Windows-1252, semicolons, CR LF.
printf 'file;name;place;min-temp;hyst-temp\r\nwhg1.dat;K\374che;Erdgescho\337 links;18;0,7\r\nwhg2.dat;B\374ro 2;1. OG;20;1,5\r\n' >"$work/rooms.csv"
cp "$work/rooms.csv" "$work/linux/"
cp "$work/rooms.csv" "$work/windows/"
mkdir -p "$work/linux/out" "$work/windows/out" "$work/linux/karte" "$work/windows/karte"

run "new" new büro.dat --name "Büro 2" --place "Raum 1.04" --min-temp 18 --interval 15m --clock 2024-03-01T08:30
run "set" set büro.dat --max-humid 60 --hyst-temp 1,5 --clock 2024-03-01T08:30
run "set -o" set büro.dat --min-humid 35 -o büro-sommer.dat --clock 2024-03-01T08:30
native=1
run "card (older firmware)" card büro.dat karte --clock 2024-03-01T08:30
run "card --rev02" card büro-sommer.dat . --rev02 --clock 2024-03-01T08:30
native=0
run "show" show büro.dat
run "show --json" show büro.dat karte/TAUVOSET.DAT --json
run "check" check büro.dat büro-sommer.dat
run "batch" batch rooms.csv --template büro.dat --out-dir out --clock 2024-03-01T08:30
run "show batch output" show out/whg1.dat out/whg2.dat --json
run "refused value" new falsch.dat --min-temp 45

echo "$passes passed, $failures failed"
[ $failures = 0 ]
