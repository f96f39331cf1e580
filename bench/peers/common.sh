# Functions shared by the compare-peers fragments. Sourced, not run.

# fresh_outputs "command": removes the files at the top of $WORK that the command names
# (the inputs, photo.*, stay), so that every timed run writes its outputs afresh, as a save to
# a new name; a save that replaces a file also syncs it to the disk, which sync_cost measures
# apart. What other commands wrote stays for the size bars that follow.
fresh_outputs() {
  local word words
  read -ra words <<< "$1"
  for word in "${words[@]}"; do
    word=${word//[\'\"]/}
    case $word in
      *"$WORK"/*) word=$WORK/${word#*"$WORK"/} ;; # BMP3:$WORK/x.bmp names $WORK/x.bmp
      *) continue ;;
    esac
    case $word in
      "$WORK"/photo.* | "$WORK"/*/*) ;;
      *) if [ -f "$word" ]; then rm -f "$word"; fi ;;
    esac
  done
}

# Wall time of one run of a command, in nanoseconds, its outputs written afresh.
run_time() {
  local t0 t1
  fresh_outputs "$1"
  t0=$(date +%s%N)
  eval "$1" >/dev/null 2>&1
  t1=$(date +%s%N)
  echo $(( t1 - t0 ))
}

# side_by_side "our command" "peer command": five runs of each, taken in turn so that both
# see the same load, and the median of each, in seconds: "OURS PEER".
side_by_side() {
  local ours=() peer=() a b
  for _ in 1 2 3 4 5; do
    ours+=("$(run_time "$1")")
    peer+=("$(run_time "$2")")
  done
  read -r a _ < <(printf '%s\n' "${ours[@]}" | median_and_slowest)
  read -r b _ < <(printf '%s\n' "${peer[@]}" | median_and_slowest)
  echo "$a $b"
}

# bar_at_most NAME LIMIT "our command" "peer command": ours / peer must be <= LIMIT (medians).
bar_at_most() {
  local ours peer
  read -r ours peer < <(side_by_side "$3" "$4")
  report "$1" "$ours" "$peer" "$(awk -v a="$ours" -v b="$peer" 'BEGIN { printf "%.2f", a / b }')" "<=" "$2"
}

# bar_faster NAME FACTOR "our command" "peer command": peer / ours must be >= FACTOR (medians).
bar_faster() {
  local ours peer
  read -r ours peer < <(side_by_side "$3" "$4")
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

# ImageMagick's own convert, not whatever else of that name comes first in PATH.
IM_CONVERT=/usr/bin/convert
[ -x "$IM_CONVERT" ] || IM_CONVERT=convert

# The 6000 x 4000 photo-like picture in the formats the fragments use.
make_inputs() {
  [ -f "$WORK/photo.bmp" ] || "$BIN/make-photo" 6000 4000 "$WORK/photo.bmp"
  [ -f "$WORK/photo.jpg" ] || cjpeg -quality 90 -outfile "$WORK/photo.jpg" "$WORK/photo.bmp"
  [ -f "$WORK/photo.png" ] || vips copy "$WORK/photo.bmp" "$WORK/photo.png"
  [ -f "$WORK/photo.v" ] || vips copy "$WORK/photo.bmp" "$WORK/photo.v"
}

# Median and slowest of the nanosecond figures on standard input, in seconds.
median_and_slowest() {
  sort -n | awk '{ t[NR] = $1 } END {
    m = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
    printf "%.3f %.3f\n", m / 1e9, t[NR] / 1e9 }'
}

# The machine's load when a figure is taken, for the record.
print_load() {
  echo "  (load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores)"
}

# bar_steady NAME RUNS "our command" [FACTOR "peer name" "peer command"]: RUNS runs back to
# back, the slowest at most 1.5 x the median; with a peer, ours must be FACTOR x faster,
# medians side by side.
bar_steady() {
  local times=() median slowest spread ok
  for _ in $(seq "$2"); do times+=("$(run_time "$3")"); done
  read -r median slowest < <(printf '%s\n' "${times[@]}" | median_and_slowest)
  spread=$(awk -v a="$slowest" -v b="$median" 'BEGIN { printf "%.2f", a / b }')
  ok=$(awk -v r="$spread" 'BEGIN { print (r <= 1.5) ? "ok" : "MISSED" }')
  [ "$ok" = ok ] || failed=$((failed + 1))
  printf '  %-44s median %7.3f s  slowest %7.3f s  spread %5.2f x (at most 1.5) %s\n' \
    "$1, $2 runs" "$median" "$slowest" "$spread" "$ok"
  [ $# -ge 6 ] || return 0
  bar_faster "  median vs $5" "$4" "$3" "$6"
}

# sync_cost NAME "command writing OUTPUT" OUTPUT: what the sync of a save replacing a file
# costs, medians of five runs writing a new file and five replacing it, taken in turn.
sync_cost() {
  local t0 t1 new=() old=() a b
  for _ in 1 2 3 4 5; do
    rm -f "$3"
    t0=$(date +%s%N)
    eval "$2" >/dev/null 2>&1
    t1=$(date +%s%N)
    new+=($(( t1 - t0 )))
    t0=$(date +%s%N)
    eval "$2" >/dev/null 2>&1
    t1=$(date +%s%N)
    old+=($(( t1 - t0 )))
  done
  read -r a _ < <(printf '%s\n' "${new[@]}" | median_and_slowest)
  read -r b _ < <(printf '%s\n' "${old[@]}" | median_and_slowest)
  printf '  %-44s new file %7.3f s  replacing %7.3f s  the sync %+6.3f s (%s MB)\n' \
    "$1" "$a" "$b" "$(awk -v a="$a" -v b="$b" 'BEGIN { print b - a }')" \
    "$(( $(stat -c %s "$3") / 1000000 ))"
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
