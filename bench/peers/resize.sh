# Resize: the photo halved with the cubic resampler, BMP to BMP through pixmoor-cli, against
# libvips' cubic (Catmull-Rom) reduction of its own raw format. Whole processes. Sourced by
# bench/compare-peers.
echo "Resize (6000 x 4000 -> 3000 x 2000, bicubic):"
bar_at_most "pixmoor-cli Resize=3000,2000,1 (BMP)" 1.0 \
  "$BIN/pixmoor-cli $WORK/photo.bmp Resize=3000,2000,1 -o $WORK/resize-ours.bmp" \
  "vips resize $WORK/photo.v $WORK/resize-vips.v 0.5 --kernel cubic"
