#!/usr/bin/env bash
# The batch on every core: a directory of many small drawings (about 50
# records each) translated to text and back with one "*" run each way, on one
# worker (TARVO_JOBS=1) and on every core, on a tmpfs and on the disk, and as
# one run per file. Beside /t, three bounds of any batch:
# - bench/turnfloor, the part of a batch that must be done in order (a rename
#   a file, with the lookup of the input made beside it by another thread),
#   alone;
# - on the tmpfs, the machine's ceiling: a one-worker run a core, all at
#   once, each on its share of the drawings in a directory of its own;
# - the listing of the directory alone, which comes before any file's turn.
# Builds nothing: give it a build directory that holds front/tarvo,
# draw2d/gen2d and bench/turnfloor, ideally a Release build. BASELINE, when
# set, names another build directory (an older commit) whose tarvo is run
# beside this one, the two taking turns, so that a shared machine's load
# falls on both alike.
#
#   [BASELINE=OTHER_BUILD] bench/benchbatch.sh BUILD_DIR [FILES] [RECORDS] [RUNS]
#
# Each figure is the median of RUNS runs' wall-clock time (7 unless told);
# the console goes to /dev/null. The first run of each kind writes its
# outputs anew, the others replace them; on the disk, /t is also timed into
# fresh copies, where every output is new. The tmpfs is /dev/shm (skipped
# where there is none), the disk is TMPDIR's (or /var/tmp).
set -euo pipefail

build=${1:?usage: benchbatch.sh BUILD_DIR [FILES] [RECORDS] [RUNS]}
files=${2:-10000}
records=${3:-50}
runs=${4:-7}
build=$(cd "$build" && pwd)
tarvo=$build/front/tarvo
gen=$build/draw2d/gen2d
floor=$build/bench/turnfloor
baseline=${BASELINE:+$(cd "$BASELINE" && pwd)/front/tarvo}
for program in "$tarvo" "$gen" "$floor" ${baseline:+"$baseline"}; do
  if [ ! -x "$program" ]; then
    echo "benchbatch: $program is missing; build tarvo, gen2d_tool and turnfloor in $build first" >&2
    exit 1
  fi
done
cores=$(nproc)
places=()
disk=$(mktemp -d "${TMPDIR:-/var/tmp}/benchbatch.XXXXXX")
trap 'rm -rf "$disk" ${shm:+"$shm"}' EXIT
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  shm=$(mktemp -d /dev/shm/benchbatch.XXXXXX)
  places+=("tmpfs:$shm")
fi
places+=("disk:$disk")

mkdir "$disk/drawings"
for ((i = 0; i < files; ++i)); do
  # Every file of its own seed, so that no two are alike.
  printf -v name '%s/drawings/d%05d.2d' "$disk" "$i"
  "$gen" "$records" "$name" "$((i + 2))" realistic
done
if [ -n "${shm:-}" ]; then cp -r "$disk/drawings" "$shm/"; fi
# The same drawings shared out, as hard links, among one directory a core.
for place in "${places[@]}"; do
  (
    cd "${place#*:}"
    for ((c = 0; c < cores; ++c)); do mkdir -p "parts/$c"; done
    ls drawings | awk -v cores="$cores" '{ print "drawings/" $0 > ("parts/list" NR % cores) }'
    for ((c = 0; c < cores; ++c)); do xargs ln -t "parts/$c" <"parts/list$c" && rm "parts/list$c"; done
  )
done

# Seconds that the command takes.
seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}

# The ceiling that the machine sets: a one-worker run a core, all at once,
# each on its part of the drawings in a directory of its own. Nothing is in
# order and no directory is shared; only the machine and its file system are.
ceiling() {
  local part
  for part in parts/*/; do (cd "$part" && TARVO_JOBS=1 exec "$tarvo" '*.2d' /t >/dev/null) & done
  wait
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The programs compared: this build's, and the baseline's.
programs=("$tarvo")
names=("")
if [ -n "$baseline" ]; then
  programs+=("$baseline")
  names+=("baseline, ")
fi

echo "$files drawings of $records records, $cores cores, medians of $runs runs"
for place in "${places[@]}"; do
  where=${place%%:*}
  cd "${place#*:}"
  for conversion in "2d /t" "twg /d"; do
    set -- $conversion
    ext=$1 switch=$2
    declare -A times=()
    for ((run = 0; run < runs; ++run)); do
      # In turns: one worker and every core, this build and the one before.
      for p in "${!programs[@]}"; do
        times[$p,1]+="$(seconds env TARVO_JOBS=1 "${programs[$p]}" "drawings/*.$ext" "$switch") "
        times[$p,all]+="$(seconds "${programs[$p]}" "drawings/*.$ext" "$switch") "
      done
      if [ "$switch" = /t ]; then
        # (Not on the disk, where the batch runs two workers a core.)
        if [ "$where" = tmpfs ]; then times[ceiling]+="$(seconds ceiling) "; fi
        times[listing]+="$(seconds ls -f drawings) "
      fi
    done
    for p in "${!programs[@]}"; do
      one=$(tr ' ' '\n' <<<"${times[$p,1]}" | grep . | median)
      all=$(tr ' ' '\n' <<<"${times[$p,all]}" | grep . | median)
      awk -v w="$where" -v s="$switch" -v n="${names[$p]}" -v one="$one" -v all="$all" 'BEGIN {
        printf "%-6s %s, %sone worker  %7.3f s\n", w, s, n, one
        printf "%-6s %s, %severy core  %7.3f s   %5.1f times one worker\n", w, s, n, all, one / all
      }'
      [ "$p" = 0 ] && [ "$switch" = /t ] && onetext=$one
    done
    if [ "$switch" = /t ]; then
      if [ "$where" = tmpfs ]; then
        ceiling=$(tr ' ' '\n' <<<"${times[ceiling]}" | grep . | median)
        awk -v w="$where" -v c="$cores" -v one="$onetext" -v all="$ceiling" 'BEGIN {
          printf "%-6s /t, %d one-worker runs at once, each on its part  %7.3f s   %5.1f times one worker: the machine'"'"'s ceiling\n", w, c, all, one / all
        }'
      fi
      listing=$(tr ' ' '\n' <<<"${times[listing]}" | grep . | median)
      awk -v w="$where" -v list="$listing" 'BEGIN {
        printf "%-6s the listing of the directory alone (ls -f)  %7.3f s, before any file can have its turn\n", w, list
      }'
      # The part that must be done in order, alone: a rename a file (each
      # input looked up beside it, ahead of its turn), beside workers that
      # stage outputs of the same size.
      # Its outputs take names of their own, and go.
      read -r _ inorder < <(for ((run = 0; run < 3; ++run)); do "$floor" drawings .2d .floor; done | sort -k2 -g | head -1)
      rm -f drawings/*.floor
      awk -v w="$where" -v us="$inorder" -v n="$files" -v one="$onetext" 'BEGIN {
        printf "%-6s in-order part alone  %5.2f us a file, so at most %5.1f times one worker\n", w, us, one / (us * n / 1e6)
      }'
    fi
    unset times
  done
done

# On the disk, outputs that are new are another matter than outputs that
# replace files: each file replaced is removed, and on a file system
# mounted with discard the removal (or, with a journal, the commit that the
# next fsync waits for) waits for its blocks to be discarded. So the disk's
# /t is also timed into fresh copies of the drawings, where no output exists
# yet, each copy on disk before its run starts.
cd "$disk"
declare -A fresh=()
for ((run = 0; run < 3; ++run)); do
  for jobs in 1 all; do
    copy=fresh-$run-$jobs
    cp -r drawings "$copy"
    sync
    if [ "$jobs" = 1 ]; then
      fresh[1]+="$(seconds env TARVO_JOBS=1 "$tarvo" "$copy/*.2d" /t) "
    else
      fresh[all]+="$(seconds "$tarvo" "$copy/*.2d" /t) "
    fi
  done
done
rm -rf fresh-*
one=$(tr ' ' '\n' <<<"${fresh[1]}" | grep . | median)
all=$(tr ' ' '\n' <<<"${fresh[all]}" | grep . | median)
awk -v one="$one" -v all="$all" 'BEGIN {
  printf "disk   /t, new outputs, one worker  %7.3f s\n", one
  printf "disk   /t, new outputs, every core  %7.3f s   %5.1f times one worker (medians of 3)\n", all, one / all
}'

separate() {
  local f
  for f in drawings/*.2d; do "$tarvo" "$f" /t >/dev/null; done
}
cd "${places[0]#*:}"
each=$(seconds separate)
all=$(for ((run = 0; run < 3; ++run)); do seconds "$tarvo" "drawings/*.2d" /t; done | median)
awk -v each="$each" -v all="$all" 'BEGIN {
  printf "a run per file (/t)   %7.2f s   %5.1f times as long as every core\n", each, each / all
}'
