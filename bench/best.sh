# Sourced by the benchmarks that time a program on files in a scratch
# directory (the current one). `runs` is the number of runs of each command.

# The best of the runs of a command: "seconds peak-KiB"; its standard error
# of the last run is in messages.txt.
best() {
  local s k bs="" bk=""
  for _ in $(seq "$runs"); do
    /usr/bin/time -f "%e %M" -o time.txt "$@" >/dev/null 2>messages.txt
    read -r s k <time.txt
    if [ -z "$bs" ] || awk -v a="$s" -v b="$bs" 'BEGIN { exit !(a < b) }'; then bs=$s; bk=$k; fi
  done
  echo "$bs $bk"
}
