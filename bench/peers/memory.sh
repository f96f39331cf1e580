# Peak resident memory against the picture's own cells (6000 x 4000: 96 MB): the window showing
# the photo as PNG and as JPEG, at most the cells and 40 MiB (the program itself, about 39 MB
# with no picture, included); pixmoor-cli reading a BMP, running a step and writing a BMP, at
# most 4.5 bytes a pixel. Sourced by bench/compare-peers.

# peak_kb COMMAND...: the command's peak resident memory, in KiB.
peak_kb() {
  local out=$WORK/peak.txt
  /usr/bin/time -f %M -o "$out" "$@" >/dev/null 2>&1 || true
  tail -1 "$out"
}

# bar_peak NAME LIMIT_MB KIB: the peak (KiB) within LIMIT_MB megabytes.
bar_peak() {
  local mb ok
  if [ -z "$3" ] || [ "$3" -eq 0 ] 2>/dev/null; then # the run gave no figure (it failed)
    failed=$((failed + 1))
    printf '  %-44s no figure MISSED\n' "$1"
    return
  fi
  mb=$(awk -v k="$3" 'BEGIN { printf "%.1f", k * 1024 / 1e6 }')
  ok=$(awk -v m="$mb" -v l="$2" 'BEGIN { print (m <= l) ? "ok" : "MISSED" }')
  [ "$ok" = ok ] || failed=$((failed + 1))
  printf '  %-44s peak %7.1f MB (at most %s) %s\n' "$1" "$mb" "$2" "$ok"
}

echo "Peak resident memory (6000 x 4000, cells 96 MB):"
if [ -x "$BIN/pixmoor" ]; then
  mkdir -p "$WORK/memory-home"
  for type in png jpg; do
    # Alone in its folder, so that no next picture is preloaded. The window decodes, shows the
    # picture and writes its first undo snapshot well within the few seconds it is given; the
    # end by the time limit is not a failure.
    mkdir -p "$WORK/memory-$type"
    ln -f "$WORK/photo.$type" "$WORK/memory-$type/photo.$type" 2>/dev/null ||
      cp "$WORK/photo.$type" "$WORK/memory-$type/photo.$type"
    # Its undo snapshots go to a folder of the run's own: ended by the time limit, the window
    # leaves them for the next start to offer back.
    rm -rf "$WORK/memory-tmp" && mkdir -p "$WORK/memory-tmp"
    kb=$(HOME="$WORK/memory-home" XDG_CONFIG_HOME="$WORK/memory-home/.config" \
      PIXMOOR_INI="$WORK/memory-home/Pixmoor.ini" TMPDIR="$WORK/memory-tmp" \
      xvfb-run -a -s '-screen 0 1600x1000x24' \
      /usr/bin/time -f %M timeout 4 "$BIN/pixmoor" "$WORK/memory-$type/photo.$type" 2>&1 >/dev/null | tail -1) || true
    bar_peak "the window showing the photo ($type)" 137.9 "$kb"
  done
  rm -rf "$WORK/memory-tmp"
fi
if have_cli "BMP -> Negative -> BMP"; then
  bar_peak "pixmoor-cli BMP Negative BMP (4.5 B a pixel)" 108 \
    "$(peak_kb "$BIN/pixmoor-cli" "$WORK/photo.bmp" Negative -o "$WORK/memory-out.bmp")"
fi
print_load
