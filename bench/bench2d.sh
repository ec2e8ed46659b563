#!/usr/bin/env bash
# Throughput and peak memory of the 2D translations on a generated drawing.
#   bench/bench2d.sh [BUILD_DIR] [RECORDS]
# BUILD_DIR should be a Release build (cmake -DCMAKE_BUILD_TYPE=Release).
set -euo pipefail
build=$(realpath "${1:-build-rel}")
records=${2:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Runs tarvo with the given arguments; prints seconds and peak memory.
measure() {
  local label=$1 input=$2
  shift 2
  /usr/bin/time -f "%e %M" -o time.txt "$build/front/tarvo" "$@" >/dev/null
  read -r seconds kib <time.txt
  local bytes
  bytes=$(stat -c %s "$input")
  awk -v l="$label" -v b="$bytes" -v s="$seconds" -v k="$kib" \
    'BEGIN { printf "%-12s %8.1f MB in %6.2f s = %7.1f MB/s   peak %6.1f MB\n", l, b/1e6, s, (s > 0 ? b/1e6/s : 0), k/1024 }'
}

for kind in realistic random; do
  "$build/draw2d/gen2d" "$records" plan.2d 42 "$kind"
  echo "drawing of $records records, $kind values"
  measure "/t" plan.2d plan /t
  measure "/t /l" plan.2d plan long.twg /t /l
  measure "/d" long.twg long.twg back.2d
  measure "/d short" plan.twg plan.twg back2.2d
done
