#!/usr/bin/env bash
# Time and peak memory of tarvodxf on large generated files, beside cat of
# the same input in the same run.
#   bench/benchdxf.sh [BUILD_DIR] [RECORDS] [RUNS]
# BUILD_DIR should be a Release build (cmake -DCMAKE_BUILD_TYPE=Release);
# RECORDS defaults to 1,000,000 and RUNS, of which each figure is the best,
# to 3. Converts a drawing of everyday values and one whose every field is
# random (gen2d), the everyday one's interchange text, and a shade file of
# as many records (genshade).
set -euo pipefail
# shellcheck source=bench/best.sh
. "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/best.sh"
build=$(realpath "${1:-build-rel}")
records=${2:-1000000}
runs=${3:-3}
dxf=$build/dxf/tarvodxf
[ -x "$dxf" ] || { echo "$dxf is not built" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (apt-get install time)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

measure() {
  local label=$1 input=$2
  read -r cs _ < <(best cat "$input")
  read -r seconds kib < <(best "$dxf" -o out.dxf "$input")
  awk -v l="$label" -v i="$(stat -c %s "$input")" -v o="$(stat -c %s out.dxf)" -v s="$seconds" -v k="$kib" \
    -v c="$cs" 'BEGIN { printf "%-20s %7.1f MB in, %7.1f MB of DXF, %6.2f s (cat %4.2f s), peak %5.1f MB\n",
                        l, i/1e6, o/1e6, s, c, k/1024 }'
  sed 's/^/    /' messages.txt
}

"$build/draw2d/gen2d" "$records" plain.2d 42 realistic
measure "drawing, everyday" plain.2d
"$build/draw2d/gen2d" "$records" random.2d 42
measure "drawing, random" random.2d
"$build/front/tarvo" plain.2d plain.twg /t >/dev/null
measure "its text" plain.twg
"$build/shade/genshade" "$records" plain.shd 42 >/dev/null
measure "shade file" plain.shd
