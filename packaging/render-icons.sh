#!/usr/bin/env bash
# Renders the program's icon (icons/lumivex.svg) into the PNGs the package installs. The PNGs are
# kept in the repository, so the build and the package need no renderer; run this after a change
# of the SVG (needs rsvg-convert from Debian's librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/icons"
for size in 48 128 256; do
    rsvg-convert --width="$size" --height="$size" --output="lumivex-$size.png" lumivex.svg
done
