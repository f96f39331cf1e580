# Files in and out: pixmoor-cli converting the photo against libjpeg-turbo's own tools and
# libvips, whole processes doing the same job. Sourced by bench/compare-peers.
echo "Files (6000 x 4000 photo):"
bar_at_most "JPEG -> BMP vs djpeg -bmp" 1.15 \
  "$BIN/pixmoor-cli $WORK/photo.jpg -o $WORK/io-ours.bmp" \
  "djpeg -bmp -outfile $WORK/io-peer.bmp $WORK/photo.jpg"
bar_at_most "BMP -> JPEG q90 vs cjpeg -quality 90" 1.15 \
  "$BIN/pixmoor-cli $WORK/photo.bmp -o $WORK/io-ours.jpg -q 90" \
  "cjpeg -quality 90 -outfile $WORK/io-peer.jpg $WORK/photo.bmp"
bar_at_most "PNG -> BMP vs vips copy in.png out.v" 0.8 \
  "$BIN/pixmoor-cli $WORK/photo.png -o $WORK/io-ours.bmp" \
  "vips copy $WORK/photo.png $WORK/io-peer.v"
bar_at_most "BMP -> PNG vs vips copy in.v out.png" 1.0 \
  "$BIN/pixmoor-cli $WORK/photo.bmp -o $WORK/io-ours.png" \
  "vips copy $WORK/photo.v $WORK/io-peer.png"
# The sizes from one more run of each, below the top of $WORK, which each timed run clears.
SIZES=$WORK/io-sizes
mkdir -p "$SIZES"
"$BIN/pixmoor-cli" "$WORK/photo.bmp" -o "$SIZES/ours.png"
vips copy "$WORK/photo.v" "$SIZES/peer.png"
bar_size_at_most "BMP -> PNG file size vs vips" 1.1 "$SIZES/ours.png" "$SIZES/peer.png"
echo "Saves replacing a file (synced to the disk before the rename) against new files:"
print_load
sync_cost "BMP, 24 bits" "$BIN/pixmoor-cli $WORK/photo.bmp -o $WORK/io-sync.bmp" "$WORK/io-sync.bmp"
sync_cost "JPEG q90" "$BIN/pixmoor-cli $WORK/photo.bmp -o $WORK/io-sync.jpg" "$WORK/io-sync.jpg"
