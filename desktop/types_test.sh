#!/usr/bin/env bash
# types_test.sh DESKTOP MAKESAMPLES TARVO: the types of the samples as a
# desktop sees them (xdg-mime, through the shared-mime-info database built
# from DESKTOP/tarvo.xml in a scratch tree by update-mime-database) and as
# file(1) names them with DESKTOP/tarvo.magic: by name, and by content alone
# under names that say nothing.
set -uo pipefail
desktop=$1
makesamples=$2
tarvo=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}

mkdir -p "$scratch/data/mime/packages" "$scratch/files"
cp "$desktop/tarvo.xml" "$scratch/data/mime/packages/"
update-mime-database "$scratch/data/mime" >"$scratch/update.log" 2>&1 || fail "update-mime-database refused tarvo.xml"
cd "$scratch/files" || exit 1
"$makesamples" . >/dev/null
"$tarvo" sample.2d drawing.twg /t >/dev/null
"$tarvo" sample.3d scene.twg /t /3 >/dev/null
"$tarvo" sample.shd shade.twg /t /s >/dev/null
cp sample.2d drawing
cp old.2d earlier
cp sample.3d scene
cp drawing.twg drawingtext
cp scene.twg scenetext
cp shade.twg shadetext
cp sample.2d PLAN.2D
printf 'ST:S01 begins this text, no section of ours\r\n' >notes.txt
printf '\x00\x08\x33\x00' >version51
head -c 512 /dev/zero >zeros

# Only the scratch database: no desktop's own helper, no system types.
export XDG_DATA_HOME=$scratch/data XDG_DATA_DIRS=$scratch/data
unset XDG_CURRENT_DESKTOP KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID DESKTOP_SESSION
while read -r name type; do
  got=$(xdg-mime query filetype "$name" 2>&1)
  [ "$got" = "$type" ] || fail "xdg-mime query filetype $name: $got, expected $type"
done <<'END'
sample.2d application/x-tarvo-drawing
PLAN.2D application/x-tarvo-drawing
drawing application/x-tarvo-drawing
earlier application/x-tarvo-drawing
sample.3d application/x-tarvo-scene
scene application/x-tarvo-scene
sample.shd application/x-tarvo-shade
drawing.twg text/x-tarvo-interchange
drawingtext text/x-tarvo-interchange
scenetext text/x-tarvo-interchange
shadetext text/x-tarvo-interchange
END
for name in notes.txt zeros; do
  got=$(xdg-mime query filetype "$name" 2>&1)
  [[ $got != *tarvo* ]] || fail "xdg-mime query filetype $name: $got, none of ours"
done
# A comment of each type is what a file manager shows.
grep -q '<comment>CAD 2D drawing</comment>' "$scratch/data/mime/application/x-tarvo-drawing.xml" ||
  fail "the database has no comment for the drawing's type"

while IFS='|' read -r name description; do
  got=$(file -b -m "$desktop/tarvo.magic" "$name" 2>&1)
  [ "$got" = "$description" ] || fail "file -m tarvo.magic $name: $got, expected $description"
done <<'END'
drawing|CAD 2D drawing, version 5.4
earlier|CAD 2D drawing, version 5.0 (earlier layout, see upgrade(1))
scene|CAD 3D scene, version 5.4
sample.shd|CAD shade file (probably)
drawingtext|CAD interchange text of a 2D drawing
scenetext|CAD interchange text of a 3D scene
shadetext|CAD interchange text of a shade file
END
got=$(file -b --mime-type -m "$desktop/tarvo.magic" drawing)
[ "$got" = application/x-tarvo-drawing ] || fail "file --mime-type names the drawing $got"
for name in notes.txt version51 zeros; do
  got=$(file -b -m "$desktop/tarvo.magic" "$name" 2>&1)
  [[ $got != CAD* ]] || fail "file -m tarvo.magic $name: $got, none of ours"
done
# Beside the system's magic, ours still names the samples.
system=$(ls /usr/share/misc/magic.mgc /usr/share/file/magic.mgc 2>/dev/null | head -n 1)
if [ -n "$system" ]; then
  got=$(file -b -m "$desktop/tarvo.magic:$system" drawing)
  [ "$got" = "CAD 2D drawing, version 5.4" ] || fail "file -m tarvo.magic:$system drawing: $got"
fi
exit "$failed"
