#!/bin/sh
# The Debian package as a user meets it: the source package made from the
# working tree (no build output in it), the binary package built from that
# with dpkg-buildpackage, passing lintian without an error or a warning and
# hardening-check on both programs, installed with apt-get, its files in
# /usr with the modes Debian expects, the installed program started on an X
# server and closed with Alt+X, and the package removed again so that the
# machine is left as it was.
#
#   package.sh SOURCE_DIR PROGRAM
#
# PROGRAM is the window program of this build: the package must carry the
# same version. The package is built without its tests (nocheck): this
# suite runs them already.
set -eu
# shellcheck source=tests/support/skip.sh
. "$(dirname "$0")/../support/skip.sh"
source=$1
program=$2
pkg=parametertauvo

fail() {
    echo "FAIL: $*"
    exit 1
}

if [ "$(id -u)" -ne 0 ]; then
    skip "installing the package needs root (CI runs as root)"
fi
for tool in dpkg-source dpkg-buildpackage dpkg-parsechangelog dh dpkg-deb dpkg-shlibdeps lintian hardening-check \
            readelf apt-get file xvfb-run xauth xdotool flock xdg-mime mimetype; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        skip "$tool is missing (scripts/install-deps --test installs what this test needs)"
    fi
done
# Other build folders on this machine may run this test at the same time;
# they would install and remove the same package under our feet.
exec 9>/tmp/parametertauvo-package-test.lock
flock -w 1200 9 || fail "another package test holds /tmp/parametertauvo-package-test.lock"

if dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    skip "$pkg is installed on this machine already; the test leaves that installation alone"
fi

work=$(mktemp -d)
installed=0
cleanup() {
    if [ $installed -eq 1 ]; then
        DEBIAN_FRONTEND=noninteractive apt-get remove -y -q -o DPkg::Lock::Timeout=120 "$pkg" >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

echo "== the source package"
# From the working tree as it is, build folders and all: none of them may
# enter the source package.
mkdir "$work/source"
(cd "$work/source" && dpkg-source -b "$source") >"$work/source.log" 2>&1 ||
    { cat "$work/source.log"; fail "dpkg-source -b failed"; }
cat "$work/source.log"
if grep -i "warning" "$work/source.log"; then
    fail "dpkg-source -b warns (above)"
fi
set -- "$work"/source/${pkg}_*.dsc
[ $# -eq 1 ] && [ -f "$1" ] || fail "dpkg-source made no single .dsc: $*"
dsc=$1
tar -tf "$work"/source/${pkg}_*.tar.* >"$work/source.list"
# Only the sources: no file of a build folder (their empty entries may
# stay), of dh's build folder or of a package build's staging folders.
if grep -E '^[^/]+/(build[^/]*/.|obj-)|CMakeCache\.txt|\.o$|^[^/]+/debian/(\.debhelper|parametertauvo(-dbgsym)?/|files$)' \
    "$work/source.list"; then
    fail "build output in the source package (above)"
fi
for path in CMakeLists.txt scripts/build scripts/start debian/rules debian/changelog app/main.cpp; do
    grep -q "^[^/]*/$path\$" "$work/source.list" || fail "$path is missing from the source package"
done

echo "== building the package"
dpkg-source -x "$dsc" "$work/src" >"$work/source.log" 2>&1 || { cat "$work/source.log"; fail "dpkg-source -x failed"; }
# ccache, where the machine has it, makes a second run quick.
launcher=""
if command -v ccache >/dev/null 2>&1; then
    launcher=CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
(cd "$work/src" && env $launcher DEB_BUILD_OPTIONS="nocheck parallel=2" dpkg-buildpackage -us -uc -b -Pnocheck) >"$work/build.log" 2>&1 ||
    { cat "$work/build.log"; fail "dpkg-buildpackage failed"; }
version=$(dpkg-parsechangelog -l "$work/src/debian/changelog" -S Version)
arch=$(dpkg --print-architecture)
deb=$work/${pkg}_${version}_$arch.deb
changes=$work/${pkg}_${version}_$arch.changes
[ -f "$deb" ] || { ls "$work"; fail "no $deb"; }
echo "$deb"

echo "== lintian"
# Exit status 1 means tags of level error; 2 and more that it could not run.
status=0
lintian --info --display-info "$changes" >"$work/lintian.log" 2>&1 || status=$?
cat "$work/lintian.log"
[ $status -le 1 ] || fail "lintian could not check the package (exit status $status)"
if grep -E "^(E|W): " "$work/lintian.log"; then
    fail "lintian reports errors or warnings (above)"
fi

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = "$pkg" ] || fail "package name is '$(field Package)'"
[ "$(field Maintainer)" = "Velmor GmbH <info@velmor.example>" ] || fail "maintainer is '$(field Maintainer)'"
field Depends
field Depends | grep -q "libqt5widgets5" || fail "dpkg-shlibdeps found no Qt 5 dependency"
field Depends | grep -q "libc6" || fail "dpkg-shlibdeps found no C library dependency"
# One version: the package's upstream part is what this build's program says.
upstream=${version%-*}
[ "$("$program" --version)" = "ParameterTAUVO $upstream" ] ||
    fail "the package is $version, the program says '$("$program" --version)'"

echo "== hardening"
dpkg-deb -x "$deb" "$work/root"
for binary in ParameterTAUVO tauvo-card; do
    # Control-flow protection cannot show in a Debian 12 program: the C
    # start files and the Qt libraries it links carry no CET marking, so
    # the linker drops it whatever the compiler was given.
    hardening-check --nocfprotection "$work/root/usr/bin/$binary" || fail "hardening-check: $binary lacks a protection"
    if readelf -S "$work/root/usr/bin/$binary" | grep -q '\.comment'; then
        fail "$binary keeps its .comment section"
    fi
done

# Contents: everything below /usr, owned by root, directories 0755,
# files 0644 but the program 0755.
dpkg-deb -c "$deb" >"$work/contents"
cat "$work/contents"
while read -r mode owner _size _date _time path _rest; do
    case $path in
    ./ | ./usr/*) ;;
    *) fail "$path lies outside /usr" ;;
    esac
    [ "$owner" = "root/root" ] || fail "$path is owned by $owner"
    case $mode in
    d*) [ "$mode" = "drwxr-xr-x" ] || fail "directory $path has mode $mode" ;;
    *)
        if [ "$path" = "./usr/bin/ParameterTAUVO" ] || [ "$path" = "./usr/bin/tauvo-card" ]; then
            [ "$mode" = "-rwxr-xr-x" ] || fail "$path has mode $mode"
        else
            [ "$mode" = "-rw-r--r--" ] || fail "$path has mode $mode"
        fi
        ;;
    esac
done <"$work/contents"
for path in ./usr/bin/ParameterTAUVO ./usr/share/doc/$pkg/copyright \
            ./usr/share/applications/de.velmor.ParameterTAUVO.desktop \
            ./usr/share/metainfo/de.velmor.ParameterTAUVO.metainfo.xml \
            ./usr/share/man/man1/ParameterTAUVO.1.gz ./usr/bin/tauvo-card \
            ./usr/share/man/man1/tauvo-card.1.gz ./usr/share/man/de/man1/tauvo-card.1.gz \
            ./usr/share/man/de/man1/ParameterTAUVO.1.gz ./usr/share/bash-completion/completions/tauvo-card \
            ./usr/share/mime/packages/de.velmor.ParameterTAUVO.xml; do
    grep -q " $path\$" "$work/contents" || fail "$path is not in the package"
done

echo "== installing it"
DEBIAN_FRONTEND=noninteractive apt-get install -y -q -o DPkg::Lock::Timeout=120 "$deb" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; fail "apt-get install failed"; }
installed=1
dpkg -L "$pkg" >"$work/list"
while read -r path; do
    case $path in
    /. | /usr | /usr/*) ;;
    *) fail "dpkg -L lists $path outside /usr" ;;
    esac
done <"$work/list"
file -L /usr/bin/ParameterTAUVO
# Both installed programs answer without a display, with the package's version.
[ "$(env -u DISPLAY /usr/bin/ParameterTAUVO --version)" = "ParameterTAUVO $upstream" ] ||
    fail "the installed program says '$(env -u DISPLAY /usr/bin/ParameterTAUVO --version)', the package is $version"
[ "$(/usr/bin/tauvo-card --version)" = "tauvo-card $upstream" ] ||
    fail "the installed tauvo-card says '$(/usr/bin/tauvo-card --version)', the package is $version"
file -L /usr/bin/ParameterTAUVO | grep -q ", stripped" || fail "the installed program is not stripped"
file -L /usr/bin/tauvo-card | grep -q ", stripped" || fail "the installed tauvo-card is not stripped"
/usr/bin/tauvo-card check /usr/bin/tauvo-card >"$work/check.log" 2>&1 && fail "tauvo-card accepted a program as a parameter file"
grep -q "keine TAUVO Parameter Datei" "$work/check.log" || { cat "$work/check.log"; fail "the installed tauvo-card does not check files"; }

# The desktop's file type database has learnt parameter files (through
# shared-mime-info's trigger) and tells them from other ".dat" files.
printf 'TAUVOSETV30' >"$work/office.dat"
head -c 501 /dev/zero >>"$work/office.dat"
head -c 512 /dev/zero >"$work/other.dat"
got=$(xdg-mime query filetype "$work/office.dat")
[ "$got" = application/x-tauvo-parameters ] || fail "the installed file type is not found: office.dat is '$got'"
got=$(xdg-mime query filetype "$work/other.dat")
[ "$got" != application/x-tauvo-parameters ] || fail "a .dat file of zeros is taken for a parameter file"

echo "== starting the installed program, printing with it, closing it"
home=$work/home
mkdir -p "$home"
sh "$source/tests/install/print-preview.sh" /usr/bin/ParameterTAUVO "$home" ||
    fail "the installed program did not open its print preview and end cleanly"
ini="$home/.config/Velmor GmbH/ParameterTAUVO.ini"
[ -f "$ini" ] || fail "no settings file left behind at $ini"
cat "$ini"
grep -q '^Settings=@ByteArray(TAUVOSETV30' "$ini" || fail "the settings file holds no parameter block"

echo "== removing it"
DEBIAN_FRONTEND=noninteractive apt-get remove -y -q -o DPkg::Lock::Timeout=120 "$pkg" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; fail "apt-get remove failed"; }
installed=0
[ ! -e /usr/bin/ParameterTAUVO ] || fail "/usr/bin/ParameterTAUVO is still there after removal"
if dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "ok installed"; then
    fail "$pkg still counts as installed"
fi
echo "package built, installed, started, closed and removed"
