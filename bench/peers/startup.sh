# From starting the viewer on the photo (JPEG, quality 90) to the picture on the screen:
# pixmoor against feh and qimgv on one bare X server (Xvfb, no window manager), each the
# median of five runs timed by bench/tools/startup_time.cpp, the three taking turns run by run;
# and pixmoor on the same photo tagged Display P3 (shown through the screen's colours) against
# it untagged, at most 1.1 x; and a 216-megapixel panorama against a 2-megapixel photo.
# Sourced by bench/compare-peers.
# pixmoor_against_pixmoor LABEL A B LIMIT: pixmoor started on file A against pixmoor on file B,
# each the median of five runs in turn, at most LIMIT x.
pixmoor_against_pixmoor() {
  local medians a b
  medians=$(HOME="$WORK/startup-home" XDG_CONFIG_HOME="$WORK/startup-home/.config" \
    PIXMOOR_INI="$WORK/startup-home/Pixmoor.ini" TMPDIR="$WORK/startup-tmp" \
    xvfb-run -a -s '-screen 0 1600x1000x24' "$BIN/startup-time" 5 \
      "$BIN/pixmoor" "$2" -- "$BIN/pixmoor" "$3" \
      2>/dev/null | awk '/^median/ { print $2 }' || true)
  read -r a b <<<"$(echo $medians)"
  if [ -n "${a:-}" ] && [ -n "${b:-}" ]; then
    report "$1" "$a" "$b" "$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", a / b }')" "<=" "$4"
  else
    echo "  $1: no figure MISSED"
    failed=$((failed + 1))
  fi
}
echo "Start-up to the picture on the screen (6000 x 4000 JPEG, median of 5, runs in turn):"
if [ -x "$BIN/startup-time" ] && [ -x "$BIN/pixmoor" ]; then
  # The undo snapshots of windows ended by the timer go to a folder of the bench's own, left
  # for a next start to offer back otherwise.
  mkdir -p "$WORK/startup-home" "$WORK/startup-tmp"
  medians=$(HOME="$WORK/startup-home" XDG_CONFIG_HOME="$WORK/startup-home/.config" \
    PIXMOOR_INI="$WORK/startup-home/Pixmoor.ini" TMPDIR="$WORK/startup-tmp" \
    xvfb-run -a -s '-screen 0 1600x1000x24' "$BIN/startup-time" 5 \
      "$BIN/pixmoor" "$WORK/photo.jpg" -- feh "$WORK/photo.jpg" -- qimgv "$WORK/photo.jpg" \
      2>/dev/null | awk '/^median/ { print $2 }' || true)
  read -r ours feh qimgv <<<"$(echo $medians)"
  for peer in feh qimgv; do
    limit=0.8
    [ "$peer" = qimgv ] && limit=0.6
    theirs=${!peer:-}
    if [ -z "${ours:-}" ] || [ -z "$theirs" ]; then
      echo "  start-up vs $peer: no figure MISSED"
      failed=$((failed + 1))
      continue
    fi
    report "start-up vs $peer" "$ours" "$theirs" \
      "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.2f", a / b }')" "<=" "$limit"
  done
  # The same photo carrying a Display P3 profile, shown through the screen's colours.
  rm -f "$WORK/photo-p3.jpg"
  if [ -x "$BIN/make-profile" ] && "$BIN/make-profile" p3 "$WORK/p3.icc" &&
     exiftool -q -q "-ICC_Profile<=$WORK/p3.icc" -o "$WORK/photo-p3.jpg" \
       "$WORK/photo.jpg" 2>/dev/null; then
    pixmoor_against_pixmoor "start-up, P3 photo vs untagged" "$WORK/photo-p3.jpg" \
      "$WORK/photo.jpg" 1.1
  else
    echo "  start-up, P3 photo: no tagged photo MISSED"
    failed=$((failed + 1))
  fi
  # A 216-megapixel panorama (18000 x 12000) against a 2-megapixel photo (1732 x 1155), both
  # JPEG quality 90, at 1:1 (the window's view at start): the rows and columns in view come
  # before the whole decode, at most 1.5 x.
  for size in "18000 12000 pano" "1732 1155 two-mp"; do
    read -r w h name <<<"$size"
    [ -f "$WORK/$name.jpg" ] || { "$BIN/make-photo" "$w" "$h" "$WORK/$name.bmp" &&
      cjpeg -quality 90 -outfile "$WORK/$name.jpg" "$WORK/$name.bmp"; rm -f "$WORK/$name.bmp"; }
  done
  pixmoor_against_pixmoor "start-up, 216 MP vs 2 MP JPEG at 1:1" "$WORK/pano.jpg" \
    "$WORK/two-mp.jpg" 1.5
  rm -rf "$WORK/startup-tmp"
else
  echo "  start-up: startup-time or pixmoor not built MISSED"
  failed=$((failed + 1))
fi
