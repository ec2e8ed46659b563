#!/usr/bin/env bash
# example_test.sh EXAMPLE TARVO MAKESAMPLES: the example program built on
# libtarvo translates the samples to the same bytes as tarvo, and fails
# cleanly on a file that is not there.
set -euo pipefail
example=$1
tarvo=$2
makesamples=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$makesamples" .
"$example" drawing-to-text sample.2d lib.twg >example.out
grep -q '^translated$' example.out
"$tarvo" sample /t >/dev/null
cmp lib.twg sample.twg
"$example" text-to-drawing lib.twg lib.2d >/dev/null
"$tarvo" sample.twg back.2d >/dev/null
cmp lib.2d back.2d
"$example" shade-to-drawing sample.shd lib-shade.2d >/dev/null
"$tarvo" sample.shd shade.2d /x >/dev/null
cmp lib-shade.2d shade.2d
status=0
"$example" scene-to-text none.3d x.twg >missing.out || status=$?
[ "$status" -eq 1 ]
grep -q '^2: No such file or directory$' missing.out
[ ! -e x.twg ]
echo "example: ok"
