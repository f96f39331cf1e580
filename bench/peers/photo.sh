# Photos: a lossless quarter turn of the 6000 x 4000 JPEG (its DCT coefficients turned, the
# EXIF orientation set, the metadata kept) against jpegtran doing the same turn. Sourced by
# bench/compare-peers.
echo "Photos (the 6000 x 4000 photo, JPEG quality 90):"
if have_cli "lossless turn"; then
  bar_at_most "Orientation=1,0,0 losslessly vs jpegtran -rotate 270 -perfect" 1.1 \
    "$BIN/pixmoor-cli $WORK/photo.jpg Orientation=1,0,0 -o $WORK/turned-ours.jpg" \
    "jpegtran -rotate 270 -perfect -copy all -outfile $WORK/turned-peer.jpg $WORK/photo.jpg"
fi
print_load
