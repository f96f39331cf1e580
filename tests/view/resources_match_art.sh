#!/bin/sh
# The strips and cursors in resources/ are what scripts/make-view-resources makes of the art.
set -eu
src=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$src/scripts/make-view-resources" "$out"
for f in BITMAP_TBQUICK.bmp BITMAP_TBUNDOREDO.bmp CURSOR_HANDOVER.png CURSOR_HANDCATCH.png \
         CURSOR_PICKCOLOR.png; do
  cmp "$out/$f" "$src/resources/$f" || { echo "resources/$f differs from its art: run scripts/make-view-resources" >&2; exit 1; }
done
