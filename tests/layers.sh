#!/bin/sh
# The window's folders lean one way only: app/ uses simulation/, report/
# and dialogs/, which use the shared widget helpers in widgets/, which use
# the core. An include against that direction would make the folders a
# circle again, so it fails here.
#
#   layers.sh SOURCE_DIR
set -eu
cd "$1"

status=0
# check FOLDER BANNED...: no source in FOLDER includes a header from BANNED.
check() {
    folder=$1
    shift
    for banned in "$@"; do
        if grep -rn --include='*.cpp' --include='*.h' "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]$banned/" "$folder"; then
            echo "FAIL: $folder/ includes from $banned/, against the direction of the folders"
            status=1
        fi
    done
}

check simulation app
check dialogs app
check widgets app simulation dialogs report

[ $status -eq 0 ] && echo "no include against the direction app -> simulation, report, dialogs -> widgets -> core"
exit $status
