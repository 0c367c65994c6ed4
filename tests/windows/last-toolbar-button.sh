#!/bin/sh
# Prints where, inside window ID, to click the last button of the tool bar
# along the window's top edge ("X Y"): the right end of what is drawn in
# that strip, found in a picture of the window. The print preview's tool
# bar ends with its print button, which has no shortcut to press instead.
#
#   last-toolbar-button.sh ID
set -eu
id=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
import -window "$id" "$tmp/window.png"
# The tool bar's strip, less the window's top border; the drawn part of it
# as WIDTHxHEIGHT+X+Y.
box=$(convert "$tmp/window.png" -crop x28+0+2 +repage -fuzz 12% -format '%@' info:)
width=${box%%x*}
rest=${box#*+}
left=${rest%%+*}
top=${rest#*+}
height=${box#*x}
height=${height%%+*}
echo "$((left + width - 10)) $((2 + top + height / 2))"
