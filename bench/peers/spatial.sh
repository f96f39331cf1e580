# Spatial and texture filters: each at most 1.0 x cv::blur 3 x 3 on the same 4-channel
# buffer, measured in the same run by peer-spatial. Sourced by bench/compare-peers.
echo "Spatial and texture filters vs cv::blur 3 x 3 (6000 x 4000, 4 channels):"
peer_bars peer-spatial 5
