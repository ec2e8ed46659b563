#!/usr/bin/env bash
# readme_test.sh README DEMO PROGRAM...: runs the examples of the README as a
# newcomer would. DEMO (scripts/demo) makes the demo's files with the given
# programs (tarvo, makesamples and the others, put on the PATH); then every
# line of the sh blocks of the sections "Examples" and "Pitfalls" runs, as
# written and in order, in the demo's directory, each in a shell of its own.
# A line must end with exit status 0, or with N when its comment says
# "exits N"; and it must leave alone every file that the demo or an earlier
# example made, unless it names that file itself.
set -uo pipefail
readme=$(realpath "$1")
demo=$(realpath "$2")
shift 2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
for program in "$@"; do
  ln -s "$program" "$work/bin/$(basename "$program")"
done
export PATH="$work/bin:$PATH"
if ! PROGRAMS_DIR="$work/bin" DEMO_DIR="$work/demo" "$demo" >"$work/demo.log" 2>&1; then
  echo "scripts/demo failed:"
  cat "$work/demo.log"
  exit 1
fi
cd "$work/demo" || exit 1

# Prints "LINE<TAB>COMMAND" for every line of the sh blocks of the two sections.
examples() {
  awk '
    /^## / { section = substr($0, 4) }
    /^```/ {
      if (fence) { fence = 0 } else if ($0 == "```sh" && (section == "Examples" || section == "Pitfalls")) { fence = 1 }
      next
    }
    fence && NF { print NR "\t" $0 }
  ' "$readme"
}

# Every regular file under the current directory: its checksum, inode and
# time of change, so that a file written again with the same bytes counts as
# changed too.
state() {
  printf '%s %s\n' "$(sha256sum <"$1" | cut -d' ' -f1)" "$(stat -c '%i.%Z.%z' "$1")"
}
snapshot() {
  find . -type f | sort | while read -r name; do
    printf '%s %s\n' "$(state "$name" | tr ' ' '/')" "$name"
  done
}

snapshot >"$work/demo.sums"
failed=0
count=0
while IFS=$'\t' read -r number line; do
  count=$((count + 1))
  expected=0
  if [[ $line =~ \#\ exits\ ([0-9]+) ]]; then expected=${BASH_REMATCH[1]}; fi
  snapshot >"$work/before"
  bash -c "$line" >"$work/out" 2>&1 </dev/null
  status=$?
  if [ "$status" -ne "$expected" ]; then
    echo "README line $number: exit status $status, expected $expected: $line"
    sed 's/^/    /' "$work/out"
    failed=1
  fi
  # A file of the demo, or of an earlier example, that changed or went.
  while read -r was name; do
    now=$(state "$name" 2>/dev/null | tr ' ' '/')
    [ "$now" = "$was" ] && continue
    name=${name#./}
    if grep -q " \./$name\$" "$work/demo.sums" || [[ $line != *"$name"* ]]; then
      echo "README line $number changed or removed $name, which it does not name or which the demo made: $line"
      failed=1
    fi
  done <"$work/before"
done < <(examples)

if [ "$count" -eq 0 ]; then
  echo "no examples found in $readme"
  exit 1
fi
echo "$count example lines of the README run"
exit "$failed"
