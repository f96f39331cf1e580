# Spatial and texture filters: each at most 1.0 x cv::blur 3 x 3 on the same 4-channel
# buffer, measured in the same run by peer-spatial. Sourced by bench/compare-peers.
echo "Spatial and texture filters vs cv::blur 3 x 3 (6000 x 4000, 4 channels):"
spatial_bars=0
if [ -x "$BIN/peer-spatial" ]; then
  while read -r tag name _ ours _ peer _ ratio; do
    [ "$tag" = bar ] || continue
    report "$name vs cv::blur 3x3" "$ours" "$peer" "$ratio" "<=" 1.0
    spatial_bars=$((spatial_bars + 1))
  done < <("$BIN/peer-spatial")
fi
if [ "$spatial_bars" -ne 5 ]; then
  echo "  peer-spatial gave $spatial_bars of its 5 bars MISSED"
  failed=$((failed + 1))
fi
