#!/bin/sh
# The installer and the zip as a Windows administrator checks them, under
# Wine without a screen:
#   - setup.exe and both programs ask Windows for the user's own rights
#     (asInvoker in their manifests), the programs take long paths;
#   - the zip and the installed folder carry the notices of Qt and the
#     compiler's runtime: Qt's licence and where its source is;
#   - a silent install without options goes into the user's own programs
#     folder, with an uninstall entry that states its size, no desktop
#     shortcut, and not a key machine-wide;
#   - /AllUsers /Desktop installs into the program files folder with a
#     shortcut on every user's desktop; its uninstaller leaves no key of
#     the company behind.
#
#   installer-modes.sh SETUP_EXE ZIP QT_SOURCE_VERSION WORK_FOLDER
#
# WINEPREFIX must name a prepared prefix; the current user's installation
# is removed again at the end.
set -u
setup=$1
zip=$2
qt_version=$3
work=$4
: "${WINEPREFIX:?}"
export WINEDEBUG=-all
top=$(cd "$(dirname "$0")/../.." && pwd)
pack="python3 $top/packaging/windows/pack.py"

rm -rf "$work"
mkdir -p "$work"
failures=0
passes=0
pass() { passes=$((passes + 1)); echo "PASS $1"; }
fail() { failures=$((failures + 1)); echo "FAIL $1"; }
check() {
    name=$1
    shift
    if "$@"; then pass "$name"; else fail "$name"; fi
}

# The registry as Wine keeps it on disk, once every Wine process has ended.
machine_registry_mentions() {
    timeout 300 wineserver -w
    grep -q -i "$1" "$WINEPREFIX/system.reg"
}
user_registry_mentions() {
    timeout 300 wineserver -w
    grep -q -i "$1" "$WINEPREFIX/user.reg"
}

# 1. Manifests.
$pack manifest "$setup" >"$work/setup.manifest"
check "setup.exe asks for the user's own rights (asInvoker)" \
    grep -q 'requestedExecutionLevel level="asInvoker"' "$work/setup.manifest"
for program in ParameterTAUVO.exe tauvo-card.exe; do
    python3 - "$zip" "$program" "$work/$program" <<'EOF'
import sys, zipfile
archive = zipfile.ZipFile(sys.argv[1])
name = next(n for n in archive.namelist() if n.endswith("/" + sys.argv[2]))
open(sys.argv[3], "wb").write(archive.read(name))
EOF
    $pack manifest "$work/$program" >"$work/$program.manifest"
    check "$program asks for the user's own rights" \
        grep -q 'requestedExecutionLevel level="asInvoker"' "$work/$program.manifest"
    check "$program takes paths beyond 260 characters" \
        grep -q '<longPathAware xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">true</longPathAware>' \
        "$work/$program.manifest"
done

# Qt's licence, the exact source and the runtime's exception in a
# notices file.
notices_complete() {
    grep -q 'GNU LESSER GENERAL PUBLIC LICENSE' "$1" && grep -q 'Version 3, 29 June 2007' "$1" &&
        grep -q "apt-get source qtbase-opensource-src=$qt_version" "$1" &&
        grep -q 'snapshot.debian.org/package/qtbase-opensource-src/' "$1" &&
        grep -q 'GCC RUNTIME LIBRARY EXCEPTION' "$1" && grep -q 'mingw-w64-libraries/winpthreads' "$1"
}
python3 - "$zip" "$work/zip-notices.txt" <<'EOF'
import sys, zipfile
archive = zipfile.ZipFile(sys.argv[1])
name = next((n for n in archive.namelist() if n.endswith("/LIZENZEN.txt")), None)
open(sys.argv[2], "wb").write(archive.read(name) if name else b"")
EOF
check "the zip carries the notices: Qt's licence, its source, the runtime's licences" \
    notices_complete "$work/zip-notices.txt"

user=$(whoami)
local_programs=$WINEPREFIX/drive_c/users/$user/AppData/Local/Programs/ParameterTAUVO
program_files=$WINEPREFIX/drive_c/Program\ Files/ParameterTAUVO
user_desktop=$WINEPREFIX/drive_c/users/$user/Desktop/ParameterTAUVO.lnk
public_desktop=$WINEPREFIX/drive_c/users/Public/Desktop/ParameterTAUVO.lnk
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\ParameterTAUVO'

# The folders start empty: a user's own files that an earlier run left in
# them (window-under-wine.sh checks that the uninstaller keeps those) would
# keep them from going.
rm -rf "$local_programs" "$program_files"

# 2. A silent install without options: for this user alone.
wine "$setup" /S
timeout 300 wineserver -w
check "setup /S installs into the user's own programs folder" test -f "$local_programs/ParameterTAUVO.exe"
check "setup /S puts nothing into the program files folder" test ! -e "$program_files"
check "setup /S makes no desktop shortcut" test ! -e "$user_desktop"
check "setup /S installs the notices" notices_complete "$local_programs/LIZENZEN.txt"
if machine_registry_mentions 'Velmor' || machine_registry_mentions 'ParameterTAUVO'; then
    fail "setup /S wrote keys machine-wide (HKLM)"
    grep -n -i 'velmor\|parametertauvo' "$WINEPREFIX/system.reg" | head -n 5
else
    pass "setup /S writes nothing machine-wide (HKLM)"
fi
size=$(wine reg query "$uninstall_key" /v EstimatedSize 2>/dev/null | sed -n 's/.*REG_DWORD[[:space:]]*0x\([0-9a-fA-F]*\).*/\1/p')
actual=$(du -s -k --apparent-size "$local_programs" | cut -f1)
if [ -n "$size" ] && [ $((0x$size)) -gt $((actual * 98 / 100)) ] && [ $((0x$size)) -lt $((actual * 102 / 100)) ]; then
    pass "the uninstall entry states the size ($((0x$size)) KiB)"
else
    fail "the uninstall entry's size: '${size}', the folder has $actual KiB"
fi
# The uninstaller goes on in a copy of itself: done when Wine has no
# process left.
wine "$local_programs/Deinstallieren.exe" /S
timeout 300 wineserver -w
check "the uninstaller removes the user's installation" test ! -e "$local_programs"
if user_registry_mentions 'Velmor'; then
    fail "the uninstaller left the company's key under HKCU"
else
    pass "the uninstaller leaves no key of the company under HKCU"
fi

# 3. For all users, with a desktop shortcut.
wine "$setup" /S /AllUsers /Desktop
timeout 300 wineserver -w
check "setup /S /AllUsers installs into the program files folder" test -f "$program_files/ParameterTAUVO.exe"
check "setup /S /AllUsers /Desktop puts a shortcut on every user's desktop" test -f "$public_desktop"
check "setup /S /AllUsers registers machine-wide (HKLM)" machine_registry_mentions 'Uninstall\\\\ParameterTAUVO'
wine "$program_files/Deinstallieren.exe" /S /AllUsers
timeout 300 wineserver -w
check "the uninstaller removes the installation for all users" test ! -e "$program_files"
check "the uninstaller removes the desktop shortcut" test ! -e "$public_desktop"
if machine_registry_mentions 'Velmor'; then
    fail "the uninstaller left HKLM\\Software\\Velmor GmbH"
    grep -n -i 'velmor' "$WINEPREFIX/system.reg" | head -n 5
else
    pass "the uninstaller leaves no key of the company under HKLM"
fi

echo "$passes passed, $failures failed"
[ $failures = 0 ]
