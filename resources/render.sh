#!/usr/bin/env bash
# Renders the SVG sources in src/ into the images used by the program.
# The rendered files are kept in the repository; run this script after
# changing a source drawing.
#
# Needs: rsvg-convert (librsvg2-bin) and ImageMagick (convert).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
src="$here/src"
out="$here"

for tool in rsvg-convert convert; do
    command -v "$tool" >/dev/null 2>&1 || {
        echo "render.sh: '$tool' not found" >&2
        exit 1
    }
done

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# png SOURCE.svg TARGET WIDTH HEIGHT
png() {
    rsvg-convert --format=png --width="$3" --height="$4" \
        --output="$2" "$src/$1"
    case "$2" in
        "$out"/*) echo "  ${2#"$out"/} (${3}x${4})" ;;
    esac
}

echo "Rendering into $out"

# Window and dialog images
png SD.svg            "$out/SD.png"            64  64
png exec.svg          "$out/exec.png"          128 128
png velmor.svg        "$out/velmor.png"        256 40
png screw.svg         "$out/screw.png"         20  20
png qtlogo.svg        "$out/qtlogo.png"        64  64
png bug.svg           "$out/bug.png"           128 128

# Menu actions
for name in open save saveas print exportpdf export exit help about; do
    png "$name.svg" "$out/$name.png" 32 32
done

# Indicator lights
for name in grey red yellow green; do
    png "${name}_small.svg" "$out/${name}_small.png" 12 12
done

# Measurement symbols
png inside.svg        "$out/inside.png"        30 30
png outside.svg       "$out/outside.png"       30 30
png temp_high.svg     "$out/temp 04 high.png"  25 50
png temp_low.svg      "$out/temp 04 low.png"   25 50
png humidity.svg      "$out/humidity.png"      50 50

# Front view of the device (opaque JPEG)
png tauvo.svg "$tmp/tauvo.png" 172 300
convert "$tmp/tauvo.png" -background '#ececec' -alpha remove -alpha off \
    -strip -sampling-factor 1x1 -quality 92 "$out/tauvo.jpg"
echo "  tauvo.jpg (172x300)"

# Application icon: 16 px has its own drawing, the larger sizes share one
png ParameterTAUVO-16.svg "$tmp/icon-16.png"  16  16
png ParameterTAUVO.svg    "$tmp/icon-32.png"  32  32
png ParameterTAUVO.svg    "$tmp/icon-48.png"  48  48
png ParameterTAUVO.svg    "$tmp/icon-256.png" 256 256
convert "$tmp/icon-16.png" "$tmp/icon-32.png" "$tmp/icon-48.png" \
    "$tmp/icon-256.png" "$out/ParameterTAUVO.ico"
echo "  ParameterTAUVO.ico (16, 32, 48, 256)"

# Desktop icons for installation
cp "$src/ParameterTAUVO.svg" "$out/desktop/parametertauvo.svg"
echo "  desktop/parametertauvo.svg"
cp "$tmp/icon-48.png"  "$out/desktop/parametertauvo-48.png"
echo "  desktop/parametertauvo-48.png (48x48)"
cp "$tmp/icon-256.png" "$out/desktop/parametertauvo-256.png"
echo "  desktop/parametertauvo-256.png (256x256)"

echo "Done."
