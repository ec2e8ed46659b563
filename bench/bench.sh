#!/usr/bin/env bash
# Every direction of tarvo side by side, in MB/s of text, beside cat of the
# same text in the same run:
#   2D drawing of RECORDS2D records with everyday values: /t, /t /l, /d of
#   both texts;
#   scene of RECORDS3D records: /t /3, /d /3;
#   shade file of RECORDSSHADE records: /t /s, /d /s.
#
#   bench/bench.sh BUILD_DIR [RUNS [RECORDS2D RECORDS3D RECORDSSHADE]]
#
# BUILD_DIR is a Release build holding front/tarvo, bench/writeceiling and
# the generators (cmake -DCMAKE_BUILD_TYPE=Release). Each figure is the best
# of RUNS (3) runs, wall clock, console to /dev/null; MB is 10^6 bytes of the
# text written (/t) or read (/d, and cat). "x cat" is the time over the time
# of cat of that text to /dev/null; peak is the largest resident set of the
# runs. Every translation back is compared with the file it came from (the
# drawing: the two translations back with each other).
#
# Each translation to text is followed by two "ceiling" rows: writeceiling,
# the same text in one pass with the same line formatter and plain write(2),
# checked to be the same bytes, and the same brought to disk with fsync(2)
# as the translation's output is; "x ceiling" is the translation's time over
# its time. With BASELINE=OTHER_BUILD_DIR set, the tarvo of that build (an
# older commit, say) is timed on each translation to text too, in the same
# run, as "(baseline)", its text checked to be the same bytes.
set -euo pipefail

build=$(cd "${1:?usage: bench.sh BUILD_DIR [RUNS [RECORDS2D RECORDS3D RECORDSSHADE]]}" && pwd)
runs=${2:-3}
records2d=${3:-1000000}
records3d=${4:-4000000}
recordsshade=${5:-10000000}
tarvo=$build/front/tarvo
ceiling=$build/bench/writeceiling
baseline=${BASELINE:+$(cd "$BASELINE" && pwd)/front/tarvo}
for program in "$tarvo" "$ceiling" ${baseline:+"$baseline"} "$build/draw2d/gen2d" "$build/model3d/gen3d" \
  "$build/shade/genshade"; do
  [ -x "$program" ] || { echo "bench: $program is not built" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "bench: /usr/bin/time is missing (apt-get install time)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tarvobench.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
cd "$work"

# best COMMAND...: runs it RUNS times; sets seconds (best wall clock) and
# kib (largest peak resident set).
best() {
  local start end run k
  seconds="" kib=0
  for ((run = 0; run < runs; ++run)); do
    start=$(date +%s%N)
    /usr/bin/time -f %M -o time.txt "$@" >/dev/null
    end=$(date +%s%N)
    k=$(tail -n 1 time.txt)
    if [ -z "$seconds" ] || [ $((end - start)) -lt "$seconds" ]; then seconds=$((end - start)); fi
    if [ "$k" -gt "$kib" ]; then kib=$k; fi
  done
}

# row LABEL TEXTFILE TARVOARGS...: times the translation and cat of its text.
row() {
  local label=$1 text=$2
  shift 2
  best "$tarvo" "$@"
  local mine=$seconds peak=$kib
  translated=$mine
  best cat "$text"
  awk -v l="$label" -v b="$(stat -c %s "$text")" -v s="$mine" -v c="$seconds" -v k="$peak" 'BEGIN {
    s /= 1e9; c /= 1e9
    printf "%-20s %8.1f MB text  %7.3f s %8.1f MB/s   cat %6.3f s %8.1f MB/s   %5.1f x cat   peak %5.2f MiB\n",
           l, b / 1e6, s, b / 1e6 / s, c, b / 1e6 / c, s / c, k / 1024 }'
}

# writer LABEL TEXTFILE CEILINGKIND TARVOARGS...: the translation to text
# (its row), the baseline's tarvo on the same arguments when asked for, and
# the ceiling, each checked against the translation's text.
writer() {
  local label=$1 text=$2 kind=$3
  shift 3
  row "$label" "$text" "$@"
  local mine=$translated input=$1
  if [ -n "$baseline" ]; then
    cp "$text" mine.twg
    tarvo=$baseline row "$label (baseline)" "$text" "$@"
    same mine.twg "$text"
    rm -f mine.twg
  fi
  local sync
  for sync in "" sync; do
    best "$ceiling" "$kind" "$input" ceiling.twg $sync
    same "$text" ceiling.twg
    awk -v l="$label ceiling${sync:++fsync}" -v b="$(stat -c %s "$text")" -v s="$seconds" -v m="$mine" -v k="$kib" 'BEGIN {
      s /= 1e9; m /= 1e9
      printf "%-20s %8.1f MB text  %7.3f s %8.1f MB/s   %5.2f x ceiling                          peak %5.2f MiB\n",
             l, b / 1e6, s, b / 1e6 / s, m / s, k / 1024 }'
    rm -f ceiling.twg
  done
}

same() {
  cmp -s "$1" "$2" || { echo "bench: $2 differs from $1" >&2; exit 1; }
}

"$build/draw2d/gen2d" "$records2d" plan.2d 42 realistic
"$build/model3d/gen3d" "$records3d" scene.3d 1
"$build/shade/genshade" "$recordsshade" picture.shd 1
echo "drawing $records2d records (everyday values), scene $records3d records, shade file $recordsshade records;" \
  "best of $runs"

writer "/t" plan.twg 2d plan.2d /t
writer "/t /l" long.twg 2dlong plan.2d long.twg /t /l
row "/d" plan.twg plan.twg back.2d /d
row "/d of /t /l" long.twg long.twg backlong.2d /d
# Everyday values leave bytes that no key line carries, so the drawing
# does not come back whole; both texts must give the same one.
same back.2d backlong.2d
row "/t /3" scene.twg scene.3d /t /3
row "/d /3" scene.twg scene.twg back.3d /d /3
same scene.3d back.3d
writer "/t /s" picture.twg shade picture.shd /t /s
row "/d /s" picture.twg picture.twg back.shd /d /s
same picture.shd back.shd
