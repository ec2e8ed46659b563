#!/usr/bin/env bash
# completion_test.sh DIR TEMPLATE: the bash completions in DIR (one file per
# program, as installed), and TEMPLATE's for a program of no function of its
# own (tarvoother), complete, in a directory of files of every kind, the options
# and the names of the files that each program reads in the mode that the
# words before the cursor choose.
set -uo pipefail
completions=$(mktemp -d)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch" "$completions"' EXIT
cp "$1"/* "$completions/"
sed 's/@PROGRAM@/tarvoother/g' "$2" >"$completions/tarvoother"
cd "$scratch" || exit 1
touch a.2d b.3D c.shd d.twg e.txt "my plan.twg"
mkdir sub
failed=0

# complete PROGRAM WORD...: the sorted completions of the last word, each on
# a line of its own, as bash offers them after the words before it.
complete_words() {
  (
    # shellcheck disable=SC1090
    source "$completions/$1" || exit 1
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    registered=$(complete -p "$1") || exit 1
    function=${registered#*-F }
    function=${function%% *}
    "$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort -u
  )
}

while IFS='|' read -r words expected; do
  read -ra argv <<<"$words"
  # A trailing "''" stands for the empty word under the cursor.
  [ "${argv[-1]}" = "''" ] && argv[-1]=
  got=$(complete_words "${argv[@]}" | paste -sd ' ')
  if [ "$got" != "$expected" ]; then
    echo "FAILED: $words: [$got], expected [$expected]"
    failed=1
  fi
done <<'END'
tarvo ''|d.twg my plan.twg sub
tarvo /t ''|a.2d sub
tarvo -t /3 ''|b.3D sub
tarvo /t /s ''|c.shd sub
tarvo /x /3 ''|c.shd sub
tarvo /t /d ''|d.twg my plan.twg sub
tarvo my|my plan.twg
tarvo d.twg ''|a.2d b.3D c.shd d.twg e.txt my plan.twg sub
tarvo /t a.2d ''|a.2d b.3D c.shd d.twg e.txt my plan.twg sub
tarvo -|-2 -3 -? -d -l -o -s -t -x
tarvo --|--help --version
tarvo a.2d --|
tarvosvg ''|a.2d c.shd d.twg my plan.twg sub
tarvosvg -o ''|a.2d b.3D c.shd d.twg e.txt my plan.twg sub
tarvosvg --h|--help
plotspool -p|-pcom1 -pcom2 -pcom3 -pcom4 -plpt1 -plpt2 -plpt3
plotspool ''|a.2d b.3D c.shd d.twg e.txt my plan.twg sub
plotspool --v|--version
upgrade ''|a.2d b.3D c.shd d.twg e.txt my plan.twg sub
upgrade --|--help --version
textdump e|e.txt
textdump --h|--help
textdump a.2d --h|
tarvoother ''|a.2d b.3D c.shd d.twg my plan.twg sub
tarvoother --v|--version
END
exit "$failed"
