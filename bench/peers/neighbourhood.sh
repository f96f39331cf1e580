# Neighbourhood filters against OpenCV on the same 4-channel buffer (measured in one run by
# peer-neighbourhood), and the whole Blur command against ImageMagick's 3 x 3 convolution.
# Sourced by bench/compare-peers.
echo "Neighbourhood filters vs OpenCV (6000 x 4000, 4 channels):"
neighbourhood_bars=0
if [ -x "$BIN/peer-neighbourhood" ]; then
  while read -r tag name _ ours _ peer _ ratio _ limit; do
    [ "$tag" = bar ] || continue
    report "${name//_/ }" "$ours" "$peer" "$ratio" "<=" "$limit"
    neighbourhood_bars=$((neighbourhood_bars + 1))
  done < <("$BIN/peer-neighbourhood")
fi
if [ "$neighbourhood_bars" -ne 8 ]; then
  echo "  peer-neighbourhood gave $neighbourhood_bars of its 8 bars MISSED"
  failed=$((failed + 1))
fi

echo "Neighbourhood, whole commands (6000 x 4000 BMP):"
if [ -x "$BIN/pixmoor-cli" ]; then
  bar_faster "pixmoor-cli Blur=100 vs convert Convolve Square:1" 5 \
    "'$BIN/pixmoor-cli' '$WORK/photo.bmp' Blur=100 -o '$WORK/neigh-blur.bmp'" \
    "convert '$WORK/photo.bmp' -morphology Convolve Square:1 '$WORK/neigh-blur-peer.bmp'"
else
  echo "  pixmoor-cli Blur=100: no $BIN/pixmoor-cli MISSED"
  failed=$((failed + 1))
fi
