#!/usr/bin/env bash
# Time and peak memory of tarvosvg on large generated files.
#   bench/benchsvg.sh [BUILD_DIR] [RECORDS]
# BUILD_DIR should be a Release build (cmake -DCMAKE_BUILD_TYPE=Release);
# RECORDS defaults to 1,000,000. Renders a drawing of everyday values and one
# whose every field is random (gen2d), the random one's interchange text, and
# a shade file of as many records (genshade).
set -euo pipefail
build=$(realpath "${1:-build-rel}")
records=${2:-1000000}
svg=$build/svg/tarvosvg
[ -x "$svg" ] || { echo "$svg is not built" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (apt-get install time)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

measure() {
  local label=$1 input=$2
  /usr/bin/time -f "%e %M" -o time.txt "$svg" -o out.svg "$input" 2>messages.txt
  read -r seconds kib <time.txt
  awk -v l="$label" -v i="$(stat -c %s "$input")" -v o="$(stat -c %s out.svg)" -v s="$seconds" -v k="$kib" \
    'BEGIN { printf "%-22s %7.1f MB in, %7.1f MB of SVG, %6.2f s, peak %5.1f MB\n", l, i/1e6, o/1e6, s, k/1024 }'
  sed 's/^/    /' messages.txt
}

"$build/draw2d/gen2d" "$records" plain.2d 42 realistic
measure "drawing, everyday" plain.2d
"$build/draw2d/gen2d" "$records" random.2d 42
measure "drawing, random" random.2d
"$build/front/tarvo" random.2d random.twg /t >/dev/null
measure "its text" random.twg
"$build/shade/genshade" "$records" plain.shd 42 >/dev/null
measure "shade file" plain.shd
