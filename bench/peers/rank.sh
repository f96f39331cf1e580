# Rank and noise-removal filters against OpenCV on the same 4-channel buffer (measured in one
# run by peer-rank), and the whole Despeckle command against ImageMagick's -despeckle.
# Sourced by bench/compare-peers.
echo "Rank and noise-removal filters vs OpenCV (6000 x 4000, 4 channels):"
rank_bars=0
if [ -x "$BIN/peer-rank" ]; then
  while read -r tag name _ ours _ peer _ ratio _ limit; do
    [ "$tag" = bar ] || continue
    report "${name//_/ }" "$ours" "$peer" "$ratio" "<=" "$limit"
    rank_bars=$((rank_bars + 1))
  done < <("$BIN/peer-rank")
fi
if [ "$rank_bars" -ne 5 ]; then
  echo "  peer-rank gave $rank_bars of its 5 bars MISSED"
  failed=$((failed + 1))
fi

echo "Rank, whole commands (6000 x 4000 BMP):"
if [ -x "$BIN/pixmoor-cli" ]; then
  bar_faster "pixmoor-cli Despeckle vs convert -despeckle" 5 \
    "'$BIN/pixmoor-cli' '$WORK/photo.bmp' Despeckle -o '$WORK/rank-despeckle.bmp'" \
    "convert '$WORK/photo.bmp' -despeckle '$WORK/rank-despeckle-peer.bmp'"
else
  echo "  pixmoor-cli Despeckle: no $BIN/pixmoor-cli MISSED"
  failed=$((failed + 1))
fi
