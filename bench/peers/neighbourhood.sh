# Neighbourhood filters against OpenCV on the same 4-channel buffer (measured in one run by
# peer-neighbourhood), and the whole Blur command against ImageMagick's 3 x 3 convolution.
# Sourced by bench/compare-peers.
echo "Neighbourhood filters vs OpenCV (6000 x 4000, 4 channels):"
peer_bars peer-neighbourhood 8

echo "Neighbourhood, whole commands (6000 x 4000 BMP):"
if have_cli "pixmoor-cli Blur=100"; then
  bar_faster "pixmoor-cli Blur=100 vs convert Convolve Square:1" 5 \
    "'$BIN/pixmoor-cli' '$WORK/photo.bmp' Blur=100 -o '$WORK/neigh-blur.bmp'" \
    "'$IM_CONVERT' '$WORK/photo.bmp' -morphology Convolve Square:1 '$WORK/neigh-blur-peer.bmp'"
  print_load
  bar_steady "Outline=50,2" 15 \
    "'$BIN/pixmoor-cli' '$WORK/photo.bmp' Outline=50,2 -o '$WORK/neigh-outline.bmp'"
fi
