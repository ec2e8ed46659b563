#!/bin/sh
# man_test.sh PAGE...: each built man page renders without a warning from
# groff, shows its NAME, SYNOPSIS and EXIT STATUS sections through man -l,
# keeps within 80 columns, and has no version placeholder left.
set -u
failed=0
fail() {
  echo "$page: $*"
  failed=1
}
for page in "$@"; do
  warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || fail "groff warns: $warnings"
  shown=$(MANWIDTH=80 MAN_KEEP_FORMATTING= man -l -P cat "$page" 2>&1) || fail "man -l failed: $shown"
  for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" "SEE ALSO"; do
    printf '%s\n' "$shown" | grep -qx "$section" || fail "no section $section"
  done
  width=$(printf '%s\n' "$shown" | LC_ALL=C.UTF-8 wc -L)
  [ "$width" -le 80 ] || fail "a line is $width columns wide, more than 80"
  if grep -q '@PROJECT_VERSION@' "$page"; then fail "the version placeholder is left"; fi
done
exit "$failed"
