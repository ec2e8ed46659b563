#!/usr/bin/env bash
# The batch on every core: a directory of many small drawings (about 50
# records each) translated to text and back with one "*" run each way, on one
# worker (TARVO_JOBS=1) and on every core, and as one run per file. Builds
# nothing: give it a build directory that holds front/tarvo and draw2d/gen2d,
# ideally a Release build.
#
#   bench/benchbatch.sh BUILD_DIR [FILES] [RECORDS]
#
# Each figure is the best of three runs' wall-clock time; the console goes
# to /dev/null.
set -euo pipefail

build=${1:?usage: benchbatch.sh BUILD_DIR [FILES] [RECORDS]}
files=${2:-10000}
records=${3:-50}
build=$(cd "$build" && pwd)
tarvo=$build/front/tarvo
gen=$build/draw2d/gen2d
for program in "$tarvo" "$gen"; do
  if [ ! -x "$program" ]; then
    echo "benchbatch: $program is missing; build tarvo and gen2d_tool in $build first" >&2
    exit 1
  fi
done
cores=$(nproc)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

mkdir drawings
"$gen" "$records" seed.2d 1 realistic
for ((i = 0; i < files; ++i)); do
  # Every file of its own seed, so that no two are alike.
  printf -v name 'drawings/d%05d.2d' "$i"
  "$gen" "$records" "$name" "$((i + 2))" realistic
done

# Seconds of the best of three runs of the command.
best() {
  local fastest="" t
  for _ in 1 2 3; do
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    t=$(echo "$end - $start" | bc)
    if [ -z "$fastest" ] || [ "$(echo "$t < $fastest" | bc)" -eq 1 ]; then fastest=$t; fi
  done
  echo "$fastest"
}

separate() {
  local f
  for f in drawings/*.2d; do "$tarvo" "$f" /t >/dev/null; done
}

one=$(best env TARVO_JOBS=1 "$tarvo" "drawings/*.2d" /t)
all=$(best "$tarvo" "drawings/*.2d" /t)
back_one=$(best env TARVO_JOBS=1 "$tarvo" "drawings/*.twg" /d)
back_all=$(best "$tarvo" "drawings/*.twg" /d)
each=$(best separate)

echo "$files drawings of $records records, $cores cores"
awk -v one="$one" -v all="$all" -v each="$each" -v b1="$back_one" -v ba="$back_all" -v n="$files" 'BEGIN {
  printf "/t, one worker        %7.2f s\n", one
  printf "/t, every core        %7.2f s   %5.1f times one worker\n", all, one / all
  printf "/t, a run per file    %7.2f s   %5.1f times as long as every core\n", each, each / all
  printf "/d, one worker        %7.2f s\n", b1
  printf "/d, every core        %7.2f s   %5.1f times one worker\n", ba, b1 / ba
}'
