#!/usr/bin/env bash
# Time of a RUN through `zov --send` (a running copy started offscreen in a
# temporary folder) against the same compile and solve in process (the front
# end's Solve road, warm, as zov_bench_yardstick times it): the yardstick fin
# of 11,990 equations (make_fin.py of the shared bench folder; ZOV_YARDSTICK
# names it) and a 3-equation block. Then the running copy's resident memory
# after a loop of 100 RUN / New pairs. Prints every time in ms and the
# medians; asserts nothing.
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

yard=${ZOV_YARDSTICK:-$PWD/../shared/bench}
python3 "$yard/make_fin.py" 11990 "$work/fin.txt"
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
  inproc+=("$(build-bench/bench/zov_bench_yardstick "$work/fin.txt" 3 | awk '/^front end/ { print int($8 + 0.5) }')")
done
echo "fin 11990 RUN through --send ms:  ${fin[*]}  median $(printf '%s\n' "${fin[@]}" | median)"
echo "fin 11990 in process ms:          ${inproc[*]}  median $(printf '%s\n' "${inproc[@]}" | median)"
echo "3 equations RUN through --send ms: ${three[*]}  median $(printf '%s\n' "${three[@]}" | median)"
rss() { awk '/^VmRSS/ { print $2 }' "/proc/$pid/status"; }
echo "resident after the RUNs: $(rss) kB"
before=$(rss)
for _ in $(seq 100); do
  "$zov" --send "RUN $work/fin.txt" --timeout 600 >/dev/null
  "$zov" --send "[NEW]" --timeout 60 >/dev/null
done
after=$(rss)
echo "100 RUN / New pairs: resident $before -> $after kB ($(( (after - before) / 100 )) kB a pair)"
