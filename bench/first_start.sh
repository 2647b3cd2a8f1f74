#!/bin/bash
# first_start.sh [--runs N] NAME=PROGRAM...: the time from starting the program to its logon
# window ("Log On") on a first start (a new data folder: the demonstration installation is
# made) and on a later start (the same folder again), each start a process of its own on a
# virtual display (Xvfb), the window looked for every 10 ms with xdotool. Prints the median
# of each and their difference per program. The splash (two seconds) is in both.
runs=5
[ "$1" = --runs ] && { runs=$2; shift 2; }
display=:$((90 + RANDOM % 9))
Xvfb $display -screen 0 1280x900x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
sleep 1
export DISPLAY=$display
unset QT_QPA_PLATFORM VLTROOT VLT_ADMIN_PASSWORD
startup() {   # program data-folder -> seconds to the logon window
  local t0 t1 pid
  t0=$(date +%s.%N)
  VLT_DATA_DIR=$2 "$1" >/dev/null 2>&1 &
  pid=$!
  for ((i = 0; i < 3000; i++)); do
    xdotool search --onlyvisible --name '^Log On$' >/dev/null 2>&1 && break
    sleep 0.01
  done
  t1=$(date +%s.%N)
  kill $pid 2>/dev/null; wait $pid 2>/dev/null
  echo "$t1 - $t0" | bc
}
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
for spec in "$@"; do
  name=${spec%%=*}; prog=${spec#*=}
  first=(); later=()
  for ((r = 0; r < runs; r++)); do
    dir=$(mktemp -d)
    first+=("$(startup "$prog" "$dir")")
    later+=("$(startup "$prog" "$dir")")
    rm -rf "$dir"
  done
  f=$(printf '%s\n' "${first[@]}" | median); l=$(printf '%s\n' "${later[@]}" | median)
  printf '%s: first start %.2f s, later start %.2f s, difference %.2f s (medians of %d; first %s; later %s)\n' \
    "$name" "$f" "$l" "$(echo "$f - $l" | bc)" "$runs" "${first[*]}" "${later[*]}"
done
