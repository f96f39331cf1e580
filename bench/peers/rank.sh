# Rank and noise-removal filters against OpenCV on the same 4-channel buffer (measured in one
# run by peer-rank), and the whole Despeckle command against ImageMagick's -despeckle.
# Sourced by bench/compare-peers.
echo "Rank and noise-removal filters vs OpenCV (6000 x 4000, 4 channels):"
peer_bars peer-rank 5

echo "Rank, whole commands (6000 x 4000 BMP):"
if have_cli "pixmoor-cli Despeckle"; then
  bar_faster "pixmoor-cli Despeckle vs convert -despeckle" 5 \
    "'$BIN/pixmoor-cli' '$WORK/photo.bmp' Despeckle -o '$WORK/rank-despeckle.bmp'" \
    "'$IM_CONVERT' '$WORK/photo.bmp' -despeckle '$WORK/rank-despeckle-peer.bmp'"
fi
