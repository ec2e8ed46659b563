#!/bin/sh
# Throughput and peak memory of the shade translations on one large file.
#   bench/benchshade.sh <build dir> [records [maxcorners]]
# Generates a shade file of 10,000,000 records (80 MB) with genshade, polygons
# of 1 to 8 corners unless maxcorners says otherwise, then times tarvo /t /s
# (shade to text), /d /s (that text back to a shade file) and /x (shade to
# drawing). Throughput is the shade file's size (read or written) over the
# elapsed time of the fastest of three runs; peak memory is the maximum
# resident set. Each polygon moves the meter once, one console write each,
# so the polygon count is shown too.
set -eu

if [ $# -lt 1 ]; then
  echo "usage: $0 <build dir> [records [maxcorners]]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
records=${2:-10000000}
maxcorners=${3:-8}
tarvo="$build/front/tarvo"
genshade="$build/shade/genshade"
for program in "$tarvo" "$genshade"; do
  [ -x "$program" ] || { echo "$program is not built" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (apt-get install time)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/benchshade.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
cd "$work"

"$genshade" "$records" big.shd 1 "$maxcorners"
size=$(stat -c %s big.shd)
echo "shade file: $records records, $size bytes, polygons of 1 to $maxcorners corners"

# run <label> <args...>: times tarvo three times, console output discarded,
# and reports the fastest run (the machine may be shared) with its peak.
run() {
  label=$1
  shift
  best=""
  for attempt in 1 2 3; do
    /usr/bin/time -v -o time.txt "$tarvo" "$@" >/dev/null || { echo "$label failed" >&2; cat time.txt >&2; exit 1; }
    elapsed=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' time.txt)
    seconds=$(echo "$elapsed" | awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }')
    if [ -z "$best" ] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }'; then
      best=$seconds
      user=$(sed -n 's/.*User time (seconds): //p' time.txt)
      system=$(sed -n 's/.*System time (seconds): //p' time.txt)
      peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' time.txt)
    fi
  done
  awk -v label="$label" -v size="$size" -v s="$best" -v u="$user" -v y="$system" -v peak="$peak" 'BEGIN {
    printf "%-22s %7.2f s (user %.2f, sys %.2f)  %8.1f MB/s  peak %6.2f MB\n",
      label, s, u, y, (s > 0 ? size / 1e6 / s : 0), peak / 1024 }'
}

run "shade to text /t /s" big /t /s
echo "  text: $(stat -c %s big.twg) bytes, $(grep -c '^PY' big.twg) polygons"
run "text to shade /d /s" big.twg back.shd /d /s
cmp -s big.shd back.shd && echo "  round trip: same bytes" || echo "  round trip: DIFFERENT bytes"
run "shade to drawing /x" big /x
echo "  drawing: $(stat -c %s big.2d) bytes"
