# Functions shared by the compare-peers fragments. Sourced, not run.

# Best wall time of three runs of a command, in seconds.
best_time() {
  local best="" t0 t1 t
  for _ in 1 2 3; do
    t0=$(date +%s%N)
    eval "$1" >/dev/null 2>&1
    t1=$(date +%s%N)
    t=$(( t1 - t0 ))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  awk -v n="$best" 'BEGIN { printf "%.3f", n / 1e9 }'
}

# bar_at_most NAME LIMIT "our command" "peer command": ours / peer must be <= LIMIT.
bar_at_most() {
  local ours peer
  ours=$(best_time "$3")
  peer=$(best_time "$4")
  report "$1" "$ours" "$peer" "$(awk -v a="$ours" -v b="$peer" 'BEGIN { printf "%.2f", a / b }')" "<=" "$2"
}

# bar_faster NAME FACTOR "our command" "peer command": peer / ours must be >= FACTOR.
bar_faster() {
  local ours peer
  ours=$(best_time "$3")
  peer=$(best_time "$4")
  report "$1" "$ours" "$peer" "$(awk -v a="$ours" -v b="$peer" 'BEGIN { printf "%.2f", b / a }')" ">=" "$2"
}

# report NAME OURS PEER RATIO OP LIMIT: one line per bar.
report() {
  local ok
  ok=$(awk -v r="$4" -v l="$6" -v op="$5" 'BEGIN { print (op == "<=" ? (r <= l) : (r >= l)) ? "ok" : "MISSED" }')
  [ "$ok" = ok ] || failed=$((failed + 1))
  if [ "$5" = "<=" ]; then
    printf '  %-44s ours %7.3f s  peer %7.3f s  ratio %5.2f x (at most %s) %s\n' "$1" "$2" "$3" "$4" "$6" "$ok"
  else
    printf '  %-44s ours %7.3f s  peer %7.3f s  %5.2f x faster (at least %s) %s\n' "$1" "$2" "$3" "$4" "$6" "$ok"
  fi
}

# peer_bars PROGRAM COUNT: the COUNT bars "bar NAME ours S peer S ratio R limit L" that
# $BIN/PROGRAM prints (NAME with underscores for spaces); any it fails to give are missed.
peer_bars() {
  local tag name ours peer ratio limit bars=0
  if [ -x "$BIN/$1" ]; then
    while read -r tag name _ ours _ peer _ ratio _ limit; do
      [ "$tag" = bar ] || continue
      report "${name//_/ }" "$ours" "$peer" "$ratio" "<=" "$limit"
      bars=$((bars + 1))
    done < <("$BIN/$1")
  fi
  if [ "$bars" -ne "$2" ]; then
    echo "  $1 gave $bars of its $2 bars MISSED"
    failed=$((failed + 1))
  fi
}

# have_cli NAME: true when $BIN/pixmoor-cli is there; otherwise the bar NAME is missed.
have_cli() {
  [ -x "$BIN/pixmoor-cli" ] && return 0
  echo "  $1: no $BIN/pixmoor-cli MISSED"
  failed=$((failed + 1))
  return 1
}

# The 6000 x 4000 photo-like picture in the formats the fragments use.
make_inputs() {
  [ -f "$WORK/photo.bmp" ] || "$BIN/make-photo" 6000 4000 "$WORK/photo.bmp"
  [ -f "$WORK/photo.jpg" ] || cjpeg -quality 90 -outfile "$WORK/photo.jpg" "$WORK/photo.bmp"
  [ -f "$WORK/photo.png" ] || vips copy "$WORK/photo.bmp" "$WORK/photo.png"
  [ -f "$WORK/photo.v" ] || vips copy "$WORK/photo.bmp" "$WORK/photo.v"
}

# Median wall time of three runs of a command, in seconds.
median_time() {
  local t0 t1 times=()
  for _ in 1 2 3; do
    t0=$(date +%s%N)
    eval "$1" >/dev/null 2>&1
    t1=$(date +%s%N)
    times+=($(( t1 - t0 )))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk 'NR == 2 { printf "%.3f", $1 / 1e9 }'
}

# bar_faster_median NAME FACTOR "our command" "peer command": as bar_faster, on medians of
# runs taken in turn, ours then the peer's.
bar_faster_median() {
  local ours peer
  ours=$(median_time "$3")
  peer=$(median_time "$4")
  report "$1" "$ours" "$peer" "$(awk -v a="$ours" -v b="$peer" 'BEGIN { printf "%.2f", b / a }')" ">=" "$2"
}

# bar_size_at_most NAME LIMIT OURS_FILE PEER_FILE: our file's size / the peer's <= LIMIT.
bar_size_at_most() {
  local ours peer ratio ok
  ours=$(stat -c %s "$3")
  peer=$(stat -c %s "$4")
  ratio=$(awk -v a="$ours" -v b="$peer" 'BEGIN { printf "%.2f", a / b }')
  ok=$(awk -v r="$ratio" -v l="$2" 'BEGIN { print (r <= l) ? "ok" : "MISSED" }')
  [ "$ok" = ok ] || failed=$((failed + 1))
  printf '  %-44s ours %9d B  peer %9d B  ratio %5.2f x (at most %s) %s\n' \
    "$1" "$ours" "$peer" "$ratio" "$2" "$ok"
}
