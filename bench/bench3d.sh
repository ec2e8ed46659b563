#!/usr/bin/env bash
# Throughput and peak memory of the 3D translations: generates a canonical
# scene with gen3d, then times tarvo /t /3 (scene to text) and /d /3 (the
# text back to a scene). Builds nothing: give it a build directory that holds
# front/tarvo and model3d/gen3d, ideally a Release build.
#
#   bench/bench3d.sh BUILD_DIR [RECORDS] [SEED]
#
# Throughput is the scene file's size over the wall-clock time of the run, in
# MB/s (10^6 bytes): scene read for /t /3, scene written for /d /3; the best
# of three runs. Peak memory is the "Maximum resident set size" that
# /usr/bin/time -v reports. The console goes to /dev/null: /d /3 writes its
# meter once per section, one write(2) each, which a terminal or a file makes
# slower still.
set -euo pipefail

build=${1:?usage: bench3d.sh BUILD_DIR [RECORDS] [SEED]}
records=${2:-4000000}
seed=${3:-1}
build=$(cd "$build" && pwd)
tarvo=$build/front/tarvo
gen=$build/model3d/gen3d
for program in "$tarvo" "$gen"; do
  if [ ! -x "$program" ]; then
    echo "bench3d: $program is missing; build tarvo and gen3d_tool in $build first" >&2
    exit 1
  fi
done
if [ ! -x /usr/bin/time ]; then
  echo "bench3d: /usr/bin/time is missing (apt-get install time)" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

"$gen" "$records" bench.3d "$seed"
scenebytes=$(stat -c %s bench.3d)

# Runs tarvo with the given arguments three times; prints the best seconds
# and the largest peak KiB.
measure() {
  local best="" peak=0 start end kib run
  for run in 1 2 3; do
    start=$(date +%s%N)
    /usr/bin/time -v -o time.txt "$tarvo" "$@" > /dev/null
    end=$(date +%s%N)
    kib=$(awk -F': ' '/Maximum resident set size/ {print $2}' time.txt)
    if [ -z "$best" ] || [ $((end - start)) -lt "$best" ]; then best=$((end - start)); fi
    if [ "$kib" -gt "$peak" ]; then peak=$kib; fi
  done
  awk -v ns="$best" -v kib="$peak" 'BEGIN {printf "%.3f %d\n", ns / 1e9, kib}'
}

report() {  # direction, seconds, KiB, bytes of text
  awk -v what="$1" -v s="$2" -v kib="$3" -v scene="$scenebytes" -v text="$4" 'BEGIN {
    printf "%-22s %8.3f s  %8.1f MB/s of scene  %8.1f MB/s of text  peak %6.2f MiB\n",
           what, s, scene / s / 1e6, text / s / 1e6, kib / 1024
  }'
}

read -r t1 m1 < <(measure bench /t /3)
textbytes=$(stat -c %s bench.twg)
read -r t2 m2 < <(measure bench.twg back.3d /d /3)

if ! cmp -s bench.3d back.3d; then
  echo "bench3d: the scene did not come back byte for byte" >&2
  exit 1
fi

echo "scene: $records records, $scenebytes bytes; text: $textbytes bytes"
report "/t /3 scene to text" "$t1" "$m1" "$textbytes"
report "/d /3 text to scene" "$t2" "$m2" "$textbytes"
