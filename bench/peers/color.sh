# Colour reduction: pixmoor-cli's Colors= steps against ImageMagick doing the same job,
# whole processes from a BMP to a BMP; and --info, which counts colours, against a plain
# load and save. Sourced by bench/compare-peers.
echo "Colour reduction (6000 x 4000 photo):"
bar_faster "Colors=256colors vs convert -colors 256" 10 \
  "$BIN/pixmoor-cli $WORK/photo.bmp Colors=256colors -o $WORK/color-ours.bmp" \
  "convert $WORK/photo.bmp -dither FloydSteinberg -colors 256 BMP3:$WORK/color-peer.bmp"
bar_faster "Colors=bw vs convert -monochrome" 20 \
  "$BIN/pixmoor-cli $WORK/photo.bmp Colors=bw -o $WORK/color-ours.bmp" \
  "convert $WORK/photo.bmp -monochrome $WORK/color-peer.bmp"
bar_faster "Colors=16greys vs convert -colors 16 grey" 20 \
  "$BIN/pixmoor-cli $WORK/photo.bmp Colors=16greys -o $WORK/color-ours.bmp" \
  "convert $WORK/photo.bmp -colorspace Gray -dither FloydSteinberg -colors 16 $WORK/color-peer.bmp"
bar_at_most "--info vs plain load and save" 2 \
  "$BIN/pixmoor-cli --info $WORK/photo.bmp" \
  "$BIN/pixmoor-cli $WORK/photo.bmp -o $WORK/color-plain.bmp"
