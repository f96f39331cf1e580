#!/bin/sh
# The strips, cursors and icons in resources/ are what scripts/make-view-resources makes of the
# art.
set -eu
src=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$src/scripts/make-view-resources" "$out"
icons=$(cd "$out" && find icons -type f | sort)
[ "$icons" = "$(cd "$src/resources" && find icons -type f | sort)" ] ||
  { echo "resources/icons holds other files than its art makes" >&2; exit 1; }
for f in BITMAP_TBQUICK.bmp BITMAP_TBUNDOREDO.bmp CURSOR_HANDOVER.png CURSOR_HANDCATCH.png \
         CURSOR_PICKCOLOR.png pixmoor.svg $icons; do
  cmp "$out/$f" "$src/resources/$f" || { echo "resources/$f differs from its art: run scripts/make-view-resources" >&2; exit 1; }
done
