#!/bin/sh
# The Qt libraries a program links: only those of the toolkit it was built
# with (never a mix of Qt 5 and Qt 6, not even through a dependency), and
# directly exactly the modules it is meant to use.
#
#   qt-libraries.sh PROGRAM QT_MAJOR MODULE...    e.g. ... 6 Core Gui Widgets PrintSupport
set -eu
# shellcheck source=tests/support/skip.sh
. "$(dirname "$0")/../support/skip.sh"
program=$1
major=$2
shift 2

fail() {
    echo "FAIL: $*"
    exit 1
}

for tool in ldd readelf; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is missing (scripts/install-deps --test installs it)"
done

all=$(ldd "$program" | sed -n 's/^[[:space:]]*\(libQt[^ ]*\).*/\1/p' | sort -u)
[ -n "$all" ] || fail "$program links no Qt library"
for lib in $all; do
    case "$lib" in
    libQt${major}*) ;;
    *) fail "$program loads $lib, not a Qt $major library" ;;
    esac
done

direct=$(readelf -d "$program" | sed -n 's/.*Shared library: \[libQt'"$major"'\([A-Za-z]*\)\.so.*/\1/p' | sort)
wanted=$(printf '%s\n' "$@" | sort)
[ "$direct" = "$wanted" ] || fail "$program links Qt $major modules '$(echo $direct)', expected '$(echo $wanted)'"
echo "$program: Qt $major only; links $(echo $direct)"
