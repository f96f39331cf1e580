# WebP, AVIF, HEIC and JPEG XL: pixmoor-cli against each library's own command-line tools,
# whole processes doing the same job on the photo. Sourced by bench/compare-peers.
#
# Reading: the file to BMP against the tool's rawest output (PPM, or Y4M where the tool
# writes no RGB at all). Writing: the same quality and speed as the tool is given here (WebP
# q90 method 4, lossless at q100 as preset 3; AVIF q90 as quantizer 6, speed 6,
# 4:2:0, tiled automatically, every core), and the file no larger than the tool's x 1.05.
# Medians of five runs of each, taken in turn; each size from the last timed run.
q=$(awk 'BEGIN { printf "%d", ((100 - 90) * 63 + 50) / 100 }')
avifenc_args="-s 6 -j all --autotiling --min $q --max $q -y 420"
[ -f "$WORK/photo.ppm" ] || convert "$WORK/photo.bmp" "$WORK/photo.ppm"
[ -f "$WORK/photo.webp" ] || cwebp -quiet -q 90 "$WORK/photo.ppm" -o "$WORK/photo.webp"
[ -f "$WORK/photo.avif" ] || avifenc $avifenc_args "$WORK/photo.png" "$WORK/photo.avif" >/dev/null
[ -f "$WORK/photo.heic" ] || heif-enc -q 90 "$WORK/photo.png" -o "$WORK/photo.heic" >/dev/null
[ -f "$WORK/photo.jxl" ] || cjxl -d 1 "$WORK/photo.png" "$WORK/photo.jxl" >/dev/null 2>&1

echo "WebP, AVIF, HEIC, JPEG XL (6000 x 4000 photo):"
print_load
if have_cli "WebP, AVIF, HEIC, JPEG XL"; then
  bar_at_most "WebP -> BMP vs dwebp -ppm" 1.15 \
    "$BIN/pixmoor-cli $WORK/photo.webp -o $WORK/m-ours.bmp" \
    "dwebp -ppm $WORK/photo.webp -o $WORK/m-peer.ppm"
  bar_at_most "AVIF -> BMP vs avifdec to Y4M" 1.15 \
    "$BIN/pixmoor-cli $WORK/photo.avif -o $WORK/m-ours.bmp" \
    "avifdec $WORK/photo.avif $WORK/m-peer.y4m"
  bar_at_most "AVIF -> BMP vs avifdec -j all to Y4M" 1.15 \
    "$BIN/pixmoor-cli $WORK/photo.avif -o $WORK/m-ours.bmp" \
    "avifdec -j all $WORK/photo.avif $WORK/m-peer.y4m"
  bar_at_most "HEIC -> BMP vs heif-convert to Y4M" 1.15 \
    "$BIN/pixmoor-cli $WORK/photo.heic -o $WORK/m-ours.bmp" \
    "heif-convert $WORK/photo.heic $WORK/m-peer.y4m"
  bar_at_most "JPEG XL -> BMP vs djxl to PPM" 1.15 \
    "$BIN/pixmoor-cli $WORK/photo.jxl -o $WORK/m-ours.bmp" \
    "djxl $WORK/photo.jxl $WORK/m-peer.ppm"
  bar_at_most "BMP -> WebP q90 vs cwebp -mt -q 90" 1.15 \
    "$BIN/pixmoor-cli $WORK/photo.bmp -o $WORK/m-ours.webp -q 90" \
    "cwebp -quiet -mt -q 90 $WORK/photo.ppm -o $WORK/m-peer.webp"
  bar_size_at_most "BMP -> WebP q90 file size vs cwebp" 1.05 "$WORK/m-ours.webp" "$WORK/m-peer.webp"
  bar_at_most "BMP -> WebP q100 (lossless) vs cwebp -mt -z 3" 1.15 \
    "$BIN/pixmoor-cli $WORK/photo.bmp -o $WORK/m-ours.webp -q 100" \
    "cwebp -quiet -mt -z 3 $WORK/photo.ppm -o $WORK/m-peer.webp"
  bar_size_at_most "BMP -> WebP q100 file size vs cwebp -z 3" 1.05 "$WORK/m-ours.webp" \
    "$WORK/m-peer.webp"
  bar_at_most "BMP -> AVIF q90 vs avifenc (same settings)" 1.15 \
    "$BIN/pixmoor-cli $WORK/photo.bmp -o $WORK/m-ours.avif -q 90" \
    "avifenc $avifenc_args $WORK/photo.png $WORK/m-peer.avif"
  bar_size_at_most "BMP -> AVIF q90 file size vs avifenc" 1.05 "$WORK/m-ours.avif" "$WORK/m-peer.avif"
fi
