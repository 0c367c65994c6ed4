#!/bin/sh
# The folders lean one way only: app/ uses simulation/, report/ and
# dialogs/, which use the shared widget helpers in widgets/, which use the
# core in params/; the card tool in cardtool/ uses the core alone, and the
# forms in forms/ name only widgets/ for their custom widgets. An include
# against that direction would make the folders a circle again, and one
# from the core or the card tool into the windows would pull widgets into
# a program without a display, so it fails here.
#
# The one exception: the main window's member files that live in params/
# beside the form's rules they serve (app/MainWindow.h lists where each
# member is defined) include app/MainWindow.h and the window layers. They
# are named here; any other file in params/ that does the same fails.
#
#   layers.sh SOURCE_DIR
set -eu
cd "$1"

members='^params/(ParameterForm|ProjectFiles|BlockConversion)\.cpp:'
checked="app params report simulation dialogs widgets cardtool forms"
# Folders outside the layers: the tests and benchmarks may use every layer.
outside="tests bench"

status=0
# check FOLDER EXEMPT BANNED...: no file in FOLDER includes from BANNED
# (a folder with its slash, or ui_ for the forms' generated headers),
# except the lines EXEMPT (an extended regular expression) matches.
check() {
    folder=$1
    exempt=$2
    shift 2
    for banned in "$@"; do
        hits=$( (grep -rnE --include='*.cpp' --include='*.h' --include='*.in' \
            "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]$banned" "$folder" || true
            grep -rnE --include='*.ui' "<header>$banned" "$folder" || true) | grep -vE "$exempt" || true)
        if [ -n "$hits" ]; then
            echo "$hits"
            echo "FAIL: $folder/ includes from $banned, against the direction of the folders"
            status=1
        fi
    done
}

none='^$'
check app "$none" cardtool/
check simulation "$none" app/ report/ dialogs/ cardtool/
check report "$none" app/ simulation/ dialogs/ cardtool/ ui_
check dialogs "$none" app/ simulation/ report/ cardtool/
check widgets "$none" app/ simulation/ dialogs/ report/ cardtool/ ui_
check params "$members" app/ simulation/ report/ dialogs/ widgets/ cardtool/ ui_
check params "$none" cardtool/
check cardtool "$none" app/ simulation/ report/ dialogs/ widgets/ forms/ ui_
check forms "$none" app/ simulation/ report/ dialogs/ params/ cardtool/

# A new folder of sources is placed in the layers here, or it goes
# unchecked.
for folder in $(find . -mindepth 2 -maxdepth 2 \( -name '*.cpp' -o -name '*.h' -o -name '*.ui' \) \
    ! -path './build*' | cut -d/ -f2 | sort -u); do
    case " $checked $outside " in
    *" $folder "*) ;;
    *)
        echo "FAIL: $folder/ holds sources but has no place in the layers of tests/layers.sh"
        status=1
        ;;
    esac
done

[ $status -eq 0 ] && echo "no include against the direction app -> simulation, report, dialogs -> widgets -> params" \
    "<- cardtool; the main window's members in params/ are the named exception"
exit $status
