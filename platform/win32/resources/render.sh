#!/usr/bin/env bash
# Makes the Windows resources of this folder from the project's pictures, so that building needs
# no image tools: the window icon at 16, 32 and 48 pixels from the PNG sizes rendered from
# packaging/icons/quenvar.svg, and the four picture faces as bitmaps of resources/*.png (the open
# faces with 24 bits a pixel, the quit faces with a palette of 256 colours). Needs ImageMagick.
# Run it again after changing a picture, and commit what it writes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
project=$(cd "$here/../../.." && pwd)
convert=/usr/bin/convert

"$convert" "$project"/packaging/icons/{16x16,32x32,48x48}/quenvar.png "$here/quenvar.ico"
for face in openUp openDown; do
    "$convert" "$project/resources/$face.png" -type TrueColor "BMP3:$here/$face.bmp"
done
# The quit faces are grey: mapped onto the palette of all 256 greys they keep every pixel, and
# ImageMagick writes 8 bits a pixel only for a palette that large.
greys=$(mktemp --suffix=.png)
trap 'rm -f "$greys"' EXIT
"$convert" -size 1x256 gradient:black-white -depth 8 "$greys"
for face in quitUp quitDown; do
    "$convert" "$project/resources/$face.png" +dither -remap "$greys" -type Palette \
        -compress None "BMP3:$here/$face.bmp"
done
