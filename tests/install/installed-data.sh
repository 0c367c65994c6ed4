#!/bin/sh
# The menu entry, the software-centre metadata, the icons and the manual
# page as `cmake --install` lays them out: valid for the tools that read
# them, and pointing at each other and at the program under the same names.
#
#   installed-data.sh BUILD_DIR SOURCE_DIR
set -eu
build=$1
source=$2
app=de.velmor.ParameterTAUVO

fail() {
    echo "FAIL: $*"
    exit 1
}

for tool in desktop-file-validate appstreamcli file gzip; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is missing (Debian: desktop-file-utils, appstream, file, gzip;" \
             "scripts/install-deps installs them)"
        exit 77
    fi
done

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || { cat "$prefix.log"; fail "cmake --install failed"; }
rm -f "$prefix.log"

desktop=$prefix/share/applications/$app.desktop
metainfo=$prefix/share/metainfo/$app.metainfo.xml
manpage=$prefix/share/man/man1/ParameterTAUVO.1.gz
for f in "$prefix/bin/ParameterTAUVO" "$desktop" "$metainfo" "$manpage" \
         "$prefix/share/doc/parametertauvo/copyright"; do
    [ -f "$f" ] || fail "not installed: ${f#"$prefix"/}"
done
[ -x "$prefix/bin/ParameterTAUVO" ] || fail "bin/ParameterTAUVO is not executable"

# desktop-file-validate fails only on errors; warnings count here too.
# (A hint is fine: Categories names two main categories on purpose.)
out=$(desktop-file-validate "$desktop" 2>&1) || { echo "$out"; fail "desktop-file-validate rejects $app.desktop"; }
if echo "$out" | grep -E -q "error:|warning:"; then
    echo "$out"
    fail "desktop-file-validate warns about $app.desktop"
fi
echo "$out"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $app.metainfo.xml"

# The entry starts the installed program and shows the installed icon.
key() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(key Exec)" = "ParameterTAUVO" ] || fail "Exec= is '$(key Exec)', not the installed program"
[ "$(key Icon)" = "$app" ] || fail "Icon= is '$(key Icon)', not the application id"
key 'Name\[de\]' | grep -q . || fail "no German Name"
key 'Comment\[de\]' | grep -q . || fail "no German Comment"
key Comment | grep -q . || fail "no English Comment"
for size in 48 256; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$app.png
    [ -f "$icon" ] || fail "no ${size}x${size} icon"
    file "$icon" | grep -q "PNG image data, $size x $size," || fail "${size}x${size} icon is $(file -b "$icon")"
done
svg=$prefix/share/icons/hicolor/scalable/apps/$app.svg
[ -f "$svg" ] || fail "no scalable icon"
file "$svg" | grep -q "SVG" || fail "scalable icon is $(file -b "$svg")"

# The metadata names the same id, menu entry and program.
grep -q "<id>$app</id>" "$metainfo" || fail "metainfo id is not $app"
grep -q "<launchable type=\"desktop-id\">$app.desktop</launchable>" "$metainfo" ||
    fail "metainfo does not launch $app.desktop"
grep -q "<binary>ParameterTAUVO</binary>" "$metainfo" || fail "metainfo does not provide the program"
# Every screenshot it announces is one the project keeps in docs/.
shots=$(sed -n 's|.*<image>.*/\([^/<]*\)</image>.*|\1|p' "$metainfo")
[ -n "$shots" ] || fail "metainfo has no screenshot"
for shot in $shots; do
    [ -f "$source/docs/$shot" ] || fail "screenshot $shot is not in docs/"
done

# Configured files carry no placeholder left over.
if grep -n "@[A-Z_]*@" "$metainfo"; then
    fail "placeholder left in the metainfo"
fi
gzip -t "$manpage" || fail "manual page is not a valid gzip file"
page=$(gzip -dc "$manpage")
echo "$page" | grep -q '^\.TH PARAMETERTAUVO 1 ' || fail "manual page has no .TH header for section 1"
if echo "$page" | grep -n "@[A-Z_]*@"; then
    fail "placeholder left in the manual page"
fi
if command -v groff >/dev/null 2>&1; then
    warnings=$(echo "$page" | groff -man -ww -z -Tutf8 2>&1)
    [ -z "$warnings" ] || { echo "$warnings"; fail "groff warns about the manual page"; }
fi

echo "installed data files are valid"
