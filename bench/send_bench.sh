#!/usr/bin/env bash
# Time of a RUN through `zov --send` (a running copy started offscreen in a
# temporary folder) against the same compile and solve in process: the fin of
# 11,990 equations (as zov_bench_solver writes it) and a 3-equation block.
# Prints every time in ms and the medians; asserts nothing.
# Usage: bench/send_bench.sh [runs]   (after scripts/build-bench.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
zov=$PWD/build-bench/zov
work=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then "$zov" --send QUIT --timeout 10 >/dev/null 2>&1 || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/run" "$work/home"
export XDG_RUNTIME_DIR=$work/run HOME=$work/home XDG_CONFIG_HOME=$work/home/.config QT_QPA_PLATFORM=offscreen

awk -v n=11990 'BEGIN {
  for (i = 1; i <= n; ++i) {
    left = i == 1 ? "400" : "T" (i - 1); right = i == n ? "T" (n - 1) : "T" (i + 1)
    printf "%s - 2*T%d + %s = 0.0004*(T%d - 300) + 1E-12*(T%d^4 - 300^4)\r\n", left, i, right, i, i
  } }' > "$work/fin.txt"
printf 'x + y + z = 6\r\n2*x - y + z = 3\r\nx + 2*y - z = 2\r\n' > "$work/three.txt"

"$zov" > "$work/zov.log" 2>&1 &
pid=$!
for _ in $(seq 600); do [ -S "$work/run/zov/ZOV.dde" ] && break; sleep 0.1; done

ms() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
time_run() {
  local start reply
  start=$(date +%s%N)
  reply=$("$zov" --send "RUN $1" --timeout 600)
  [ "$reply" = CalcsDone ] || echo "RUN $1: $reply" >&2
  ms "$start"
}

"$zov" --send "RUN $work/three.txt" >/dev/null  # the first request pays for the start
fin=() three=() inproc=()
for _ in $(seq "$runs"); do
  fin+=("$(time_run "$work/fin.txt")")
  three+=("$(time_run "$work/three.txt")")
  inproc+=("$(build-bench/bench/zov_bench_solver 1 11990 fin | awk '/n 11990/ { f = 1 } f && /total/ { print int($3 + 0.5); exit }')")
done
echo "fin 11990 RUN through --send ms:  ${fin[*]}  median $(printf '%s\n' "${fin[@]}" | median)"
echo "fin 11990 in process ms:          ${inproc[*]}  median $(printf '%s\n' "${inproc[@]}" | median)"
echo "3 equations RUN through --send ms: ${three[*]}  median $(printf '%s\n' "${three[@]}" | median)"
