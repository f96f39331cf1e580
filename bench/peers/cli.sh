# Batch work: pixmoor-cli on a folder of 200 pictures of about 1 MP (JPEG, PNG, TIFF mixed)
# and on the photo, against ImageMagick printing and doing the same. Sourced by
# bench/compare-peers.
SET=$WORK/set-1mp
if [ ! -f "$SET/.done" ]; then
  rm -rf "$SET" && mkdir -p "$SET"
  for i in $(seq 0 199); do
    x=$(( (i * 397) % 4800 )) y=$(( (i * 211) % 3200 ))
    case $(( i % 4 )) in 0 | 1) ext=jpg ;; 2) ext=png ;; 3) ext=tif ;; esac
    vips crop "$WORK/photo.v" "$SET/p$(printf %03d "$i").$ext" "$x" "$y" 1200 800
  done
  touch "$SET/.done"
fi
OUT=$WORK/cli-out # below the top of $WORK, which each timed run clears
mkdir -p "$OUT"
echo "Batches (200 pictures of 1200 x 800; the 6000 x 4000 photo):"
if have_cli "--info --json"; then
  bar_faster "--info --json vs identify -format (same facts)" 5 \
    "$BIN/pixmoor-cli --info --json $SET/p*" \
    "identify -format '%f %w %h %z %r %k %b %m %x %y %[orientation]\n' $SET/p*"
  bar_faster "-r Resize=50% vs mogrify -path -resize 50%" 5 \
    "rm -rf $OUT/half-ours && $BIN/pixmoor-cli -r $SET Resize=50% -o $OUT/half-ours/" \
    "rm -rf $OUT/half-peer && mkdir -p $OUT/half-peer && mogrify -path $OUT/half-peer -resize 50% $SET/p*"
  bar_faster "Colors=bw to PNG vs convert -monochrome" 3 \
    "$BIN/pixmoor-cli $WORK/photo.bmp Colors=bw -o $OUT/bw-ours.png" \
    "$IM_CONVERT $WORK/photo.bmp -monochrome $OUT/bw-peer.png"
  # convert's own dither leaves far more white on this picture than ours (which the Colors menu
  # fixes to the bit), so its file holds less; the second line compares the PNG writers on
  # the same pixels.
  bar_size_at_most "Colors=bw PNG size vs convert -monochrome" 1.1 \
    "$OUT/bw-ours.png" "$OUT/bw-peer.png"
  "$BIN/pixmoor-cli" "$WORK/photo.bmp" Colors=bw -o "$OUT/bw-ours.bmp"
  "$IM_CONVERT" "$OUT/bw-ours.bmp" "$OUT/bw-peer-same.png"
  bar_size_at_most "  the same pixels: vs convert bw.bmp bw.png" 1.1 \
    "$OUT/bw-ours.png" "$OUT/bw-peer-same.png"
fi
