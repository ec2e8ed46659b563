#!/usr/bin/env bash
# Time and peak memory of tarvosvg on large generated files, and of
# rsvg-convert on its pictures.
#   bench/benchsvg.sh [BUILD_DIR] [RECORDS] [RUNS]
# BUILD_DIR should be a Release build (cmake -DCMAKE_BUILD_TYPE=Release);
# RECORDS defaults to 1,000,000 and RUNS, of which each figure is the best,
# to 3. Renders a drawing of everyday values and, side by side in the same
# run, its interchange text (with the time relative to the drawing's); a
# drawing whose every field is random (gen2d) and a shade file of as many
# records (genshade). Then, where rsvg-convert is installed, renders the
# pictures of everyday drawings of 10,000 and 100,000 records with it.
set -euo pipefail
# shellcheck source=bench/best.sh
. "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/best.sh"
build=$(realpath "${1:-build-rel}")
records=${2:-1000000}
runs=${3:-3}
svg=$build/svg/tarvosvg
[ -x "$svg" ] || { echo "$svg is not built" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (apt-get install time)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# measure LABEL INPUT [REFERENCE-SECONDS]: prints the figures, and the
# seconds in `last`.
measure() {
  local label=$1 input=$2 reference=${3:-}
  read -r last kib < <(best "$svg" -o out.svg "$input")
  awk -v l="$label" -v i="$(stat -c %s "$input")" -v o="$(stat -c %s out.svg)" -v s="$last" -v k="$kib" \
    -v r="$reference" 'BEGIN { printf "%-22s %7.1f MB in, %7.1f MB of SVG, %6.2f s, peak %5.1f MB", l, i/1e6, o/1e6, s, k/1024
                               if (r != "") printf ", %.2fx the drawing", s / r
                               printf "\n" }'
  sed 's/^/    /' messages.txt
}

"$build/draw2d/gen2d" "$records" plain.2d 42 realistic
"$build/front/tarvo" plain.2d plain.twg /t >/dev/null
measure "drawing, everyday" plain.2d
binary=$last
measure "its text" plain.twg "$binary"
"$build/draw2d/gen2d" "$records" random.2d 42
measure "drawing, random" random.2d
"$build/shade/genshade" "$records" plain.shd 42 >/dev/null
measure "shade file" plain.shd

if command -v rsvg-convert >/dev/null; then
  for n in 10000 100000; do
    "$build/draw2d/gen2d" "$n" small.2d 42 realistic
    "$svg" -o small.svg small.2d
    read -r seconds kib < <(best rsvg-convert -o small.png small.svg)
    awk -v n="$n" -v s="$seconds" -v k="$kib" -v c="$(grep -o 'font-size="[^"]*"' small.svg | sort -u | wc -l)" \
      'BEGIN { printf "rsvg-convert, %6d records: %6.2f s, peak %6.1f MB, %d font sizes\n", n, s, k/1024, c }'
  done
else
  echo "rsvg-convert is missing (Debian: librsvg2-bin): its times are left out"
fi
