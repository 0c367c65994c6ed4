#!/usr/bin/env bash
# Renders the SVG sources in src/ into the images used by the program.
# The rendered files are kept in the repository; run this script after
# changing a source drawing.
#
# Needs: rsvg-convert (librsvg2-bin), ImageMagick (convert) and python3.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
src="$here/src"
out="$here"

for tool in rsvg-convert convert python3; do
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

# pic SOURCE.svg NAME.png WIDTH HEIGHT: the picture and, for high-DPI
# screens, NAME@2x.png at twice the size beside it (Qt picks it there).
pic() {
    png "$1" "$out/$2" "$3" "$4"
    png "$1" "$out/${2%.png}@2x.png" "$(($3 * 2))" "$(($4 * 2))"
}

# jpg SOURCE.svg NAME WIDTH HEIGHT: an opaque JPEG on the window background.
jpg() {
    png "$1" "$tmp/$2.png" "$3" "$4"
    convert "$tmp/$2.png" -background '#ececec' -alpha remove -alpha off \
        -strip -sampling-factor 1x1 -quality 92 "$out/$2.jpg"
    echo "  $2.jpg (${3}x${4})"
}

echo "Rendering into $out"

# Window and dialog images
pic SD.svg            SD.png            64  64
pic exec.svg          exec.png          128 128
pic velmor.svg        velmor.png        256 40
pic screw.svg         screw.png         20  20
pic qtlogo.svg        qtlogo.png        64  64
pic bug.svg           bug.png           128 128

# Menu actions
for name in open save saveas print exportpdf export exit help about; do
    pic "$name.svg" "$name.png" 32 32
done

# Indicator lights
for name in grey red yellow green; do
    pic "${name}_small.svg" "${name}_small.png" 12 12
done

# Measurement symbols
pic inside.svg        inside.png        30 30
pic outside.svg       outside.png       30 30
pic temp_high.svg     "temp 04 high.png" 25 50
pic temp_low.svg      "temp 04 low.png"  25 50
pic humidity.svg      humidity.png      50 50

# Front view of the device (opaque JPEG); the lights' sockets scale with it
jpg tauvo.svg tauvo 172 300
jpg tauvo.svg tauvo@2x 344 600

# The pictures both windows decode while they start (their window icons,
# the simulation window's symbols and lights) keep their pixel rows stored
# rather than compressed: the same pixels, read at a fraction of the work.
python3 "$here/storepng.py" "$out"/SD.png "$out"/SD@2x.png "$out"/exec.png "$out"/exec@2x.png \
    "$out"/inside*.png "$out"/outside*.png "$out"/temp\ 04\ *.png "$out"/humidity*.png "$out"/*_small*.png
echo "  start-up pictures stored uncompressed"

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
