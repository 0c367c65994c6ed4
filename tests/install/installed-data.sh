#!/bin/sh
# The menu entry, the software-centre metadata, the icons and the manual
# page as `cmake --install` lays them out: valid for the tools that read
# them, and pointing at each other and at the program under the same names.
#
#   installed-data.sh BUILD_DIR SOURCE_DIR
set -eu
# shellcheck source=tests/support/skip.sh
. "$(dirname "$0")/../support/skip.sh"
build=$1
source=$2
app=de.velmor.ParameterTAUVO

fail() {
    echo "FAIL: $*"
    exit 1
}

for tool in desktop-file-validate appstreamcli file gzip bash xmllint update-mime-database xdg-mime mimetype groff man \
            localedef ldd; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        skip "$tool is missing (Debian: desktop-file-utils, appstream, file, gzip, libxml2-utils," \
             "shared-mime-info, xdg-utils, libfile-mimeinfo-perl, groff-base, man-db, libc-bin;" \
             "scripts/install-deps installs them)"
    fi
done

# cmake --install notes what it installed in the build folder.
if [ ! -w "$build" ]; then
    skip "the build folder is not writable by this user (cmake --install records there what it" \
         "installed); the run by the build's owner checks the installed files"
fi

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || { cat "$prefix.log"; fail "cmake --install failed"; }
rm -f "$prefix.log"

desktop=$prefix/share/applications/$app.desktop
metainfo=$prefix/share/metainfo/$app.metainfo.xml
manpage=$prefix/share/man/man1/ParameterTAUVO.1.gz
toolpage=$prefix/share/man/man1/tauvo-card.1.gz
manpage_de=$prefix/share/man/de/man1/ParameterTAUVO.1.gz
toolpage_de=$prefix/share/man/de/man1/tauvo-card.1.gz
completion=$prefix/share/bash-completion/completions/tauvo-card
mimefile=$prefix/share/mime/packages/$app.xml
mimetype=application/x-tauvo-parameters
for f in "$prefix/bin/ParameterTAUVO" "$prefix/bin/tauvo-card" "$desktop" "$metainfo" "$manpage" "$toolpage" \
         "$manpage_de" "$toolpage_de" "$completion" "$mimefile" "$prefix/share/doc/parametertauvo/copyright"; do
    [ -f "$f" ] || fail "not installed: ${f#"$prefix"/}"
done
[ -x "$prefix/bin/ParameterTAUVO" ] || fail "bin/ParameterTAUVO is not executable"
[ -x "$prefix/bin/tauvo-card" ] || fail "bin/tauvo-card is not executable"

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
[ "$(key Exec)" = "ParameterTAUVO %f" ] || fail "Exec= is '$(key Exec)', not the installed program with one file"
[ "$(key MimeType)" = "$mimetype;" ] || fail "MimeType= is '$(key MimeType)', not $mimetype"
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
grep -q "<mediatype>$mimetype</mediatype>" "$metainfo" || fail "metainfo does not provide $mimetype"

# The file type: well-formed, accepted by update-mime-database without a
# word, and telling parameter files of both variants from other ".dat"
# files by their first bytes. The database is built in a folder of its own
# so that the machine's is never touched.
xmllint --noout "$mimefile" || fail "$app.xml is not well-formed"
mkdir "$prefix/data"
cp -R "$prefix/share/mime" "$prefix/data/mime"
lookup() { XDG_DATA_HOME="$prefix/data" XDG_DATA_DIRS=/usr/share "$@"; }
out=$(lookup update-mime-database "$prefix/data/mime" 2>&1) || { echo "$out"; fail "update-mime-database rejects $app.xml"; }
[ -z "$out" ] || { echo "$out"; fail "update-mime-database warns about $app.xml"; }
grep -q "^$mimetype\$" "$prefix/data/mime/types" || fail "the database has no $mimetype"
mkdir "$prefix/files"
block() { printf '%s' "$1" >"$2"; head -c $((512 - ${#1})) /dev/zero >>"$2"; }
block TAUVOSETV30 "$prefix/files/office.dat"
block TAUVOSETV20 "$prefix/files/TAUVOSET.DAT"
block TAUVOSETV10 "$prefix/files/older.dat"
printf 'x;y\n1;2\n' >"$prefix/files/table.dat"
filetype() { lookup xdg-mime query filetype "$1"; }
for f in office.dat TAUVOSET.DAT; do
    got=$(filetype "$prefix/files/$f")
    [ "$got" = "$mimetype" ] || fail "$f is '$got', not $mimetype"
done
for f in older.dat table.dat; do
    got=$(filetype "$prefix/files/$f")
    [ "$got" != "$mimetype" ] || fail "$f, no parameter file, is taken for $mimetype"
done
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
for entry in "$manpage PARAMETERTAUVO" "$toolpage TAUVO-CARD" "$manpage_de PARAMETERTAUVO" \
             "$toolpage_de TAUVO-CARD"; do
    file=${entry% *}
    title=${entry##* }
    name=${file##*/}
    gzip -t "$file" || fail "$name is not a valid gzip file"
    page=$(gzip -dc "$file")
    echo "$page" | grep -q "^\.TH $title 1 " || fail "$name has no .TH header for section 1"
    if echo "$page" | grep -n "@[A-Z_]*@"; then
        fail "placeholder left in $name"
    fi
    # One source holds both languages; each page gets its own lines only.
    if echo "$page" | grep -n "^\(en\|de\): "; then
        fail "a language mark is left in $name"
    fi
    case $file in
    */de/*) section=BESCHREIBUNG ;;
    *) section=DESCRIPTION ;;
    esac
    echo "$page" | grep -q "^\.SH $section\$" || fail "$file has no section $section"
    warnings=$(echo "$page" | groff -man -ww -z -Tutf8 2>&1)
    [ -z "$warnings" ] || { echo "$warnings"; fail "groff warns about $name"; }
    warnings=$(man --warnings -l "$file" 2>&1 >/dev/null)
    [ -z "$warnings" ] || { echo "$warnings"; fail "man warns about $name"; }
done

# A German user's man finds the German page, anyone else's the English one.
# man looks by the locale it can set, so the German locale is built into a
# folder of its own when the machine has none (Debian: locales).
locales=$(mktemp -d)
if localedef -i de_DE -f UTF-8 "$locales/de_DE.UTF-8" >/dev/null 2>&1; then
    got=$(LOCPATH=$locales LANG=de_DE.UTF-8 LC_ALL= LANGUAGE= MANPATH="$prefix/share/man" man -w tauvo-card 2>&1)
    [ "$got" = "$toolpage_de" ] || fail "man under de_DE finds '$got', not the German page"
else
    partly "no German locale could be built: which page man picks under de_DE is not checked (Debian: locales)"
fi
rm -rf "$locales"
got=$(LANG=C.UTF-8 LC_ALL= LANGUAGE= MANPATH="$prefix/share/man" man -w tauvo-card 2>&1)
[ "$got" = "$toolpage" ] || fail "man under C finds '$got', not the English page"

# The card tool is a Qt Core program: no GUI library may come with it.
libs=$(ldd "$prefix/bin/tauvo-card")
echo "$libs" | grep -q "libQt5Core\|libQt6Core" || fail "tauvo-card does not link Qt Core: $libs"
if echo "$libs" | grep -E "libQt[56](Gui|Widgets|PrintSupport)"; then
    fail "tauvo-card links a Qt GUI library"
fi
"$prefix/bin/tauvo-card" --version | grep -q "^tauvo-card " || fail "the installed tauvo-card does not run"

# The completion parses, and completes the subcommands and each one's options.
bash -n "$completion" || fail "the bash completion does not parse"
if [ -f /usr/share/bash-completion/bash_completion ]; then
    complete_with() {
        bash -c '. /usr/share/bash-completion/bash_completion
                 . "$1"; shift
                 COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
                 COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
                 _tauvo_card; echo "${COMPREPLY[*]}"' completion "$completion" "$@"
    }
    expect() {
        got=$(complete_with "$@" | tr ' ' '\n' | sort | tr '\n' ' ')
        [ "$got" = "$want " ] || fail "completing '$*' gives '$got', not '$want'"
    }
    want="batch card check new set show"; expect tauvo-card ""
    want="set show"; expect tauvo-card s
    want="--help --version"; expect tauvo-card --
    want="--csv --help --json"; expect tauvo-card show x.dat --
    want="--clock --help --rev02"; expect tauvo-card card p.dat /media --
    want="--max-humid --max-temp"; expect tauvo-card set p.dat --max
    want="--out-dir"; expect tauvo-card batch rows.csv --out
    want="keep now"; expect tauvo-card new out.dat --clock ""
    want="--force --frost"; expect tauvo-card batch rows.csv --f
    want="none"; expect tauvo-card new out.dat --correction n
else
    partly "bash-completion is missing: the completion was only parsed (Debian: bash-completion)"
fi

# The installed program finds its print module where it was installed.
status=0
sh "$source/tests/install/print-preview.sh" "$prefix/bin/ParameterTAUVO" || status=$?
case $status in
0) ;;
77) partly "the print preview was not tried (a tool is missing)" ;;
*) fail "the program installed under $prefix cannot print" ;;
esac

echo "installed data files are valid"
