# Colour reduction: pixmoor-cli's Colors= steps against ImageMagick doing the same job,
# whole processes from a BMP to a BMP, each run 15 times to show the spread; and --info,
# which counts colours, against a plain load and save. Sourced by bench/compare-peers.
echo "Colour reduction (6000 x 4000 photo), each step 15 times back to back:"
print_load
bar_steady "Colors=256colors" 15 \
  "$BIN/pixmoor-cli $WORK/photo.bmp Colors=256colors -o $WORK/color-ours.bmp" \
  25 "convert -colors 256" \
  "$IM_CONVERT $WORK/photo.bmp -dither FloydSteinberg -colors 256 BMP3:$WORK/color-peer.bmp"
bar_steady "Colors=16colors" 15 \
  "$BIN/pixmoor-cli $WORK/photo.bmp Colors=16colors -o $WORK/color-ours.bmp"
bar_steady "Colors=16greys" 15 \
  "$BIN/pixmoor-cli $WORK/photo.bmp Colors=16greys -o $WORK/color-ours.bmp" \
  30 "convert -colors 16 grey" \
  "$IM_CONVERT $WORK/photo.bmp -colorspace Gray -dither FloydSteinberg -colors 16 $WORK/color-peer.bmp"
bar_steady "Colors=bw" 15 \
  "$BIN/pixmoor-cli $WORK/photo.bmp Colors=bw -o $WORK/color-ours.bmp" \
  30 "convert -monochrome" \
  "$IM_CONVERT $WORK/photo.bmp -monochrome $WORK/color-peer.bmp"
print_load
bar_at_most "--info vs plain load and save" 2 \
  "$BIN/pixmoor-cli --info $WORK/photo.bmp" \
  "$BIN/pixmoor-cli $WORK/photo.bmp -o $WORK/color-plain.bmp"
