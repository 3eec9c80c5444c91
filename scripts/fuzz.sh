#!/usr/bin/env bash
# Fuzzes every reader of files or text and the model compiler/solver:
#   scripts/fuzz.sh [count] [jobs]
# runs each target of build/zov_fuzz for count inputs (default 1000000),
# spread over jobs processes (default nproc), and prints per target the
# executions, crashes, hangs, non-finite successes and the time. Findings are
# saved under the results folder as <target>-<crash|hang|nonfinite>-<seed>-<index>.bin
# (non-finite ones: the first 20 of each driver process, listed with their
# values in <target>-nonfinite.txt);
# "build/zov_fuzz repro <target> <file>" runs one again.
# A crash or hang ends only its driver process: the run goes on after it.
# Environment: ZOV_FUZZ_SEED (default 2; the test suite uses 1),
# ZOV_FUZZ_TARGETS (names, blank-separated; default all), ZOV_FUZZ_SECONDS
# (time limit per input, default 5), ZOV_FUZZ_RESULTS (results folder),
# ZOV_FUZZ_DRIVER (the driver executable).
set -u

count=${1:-1000000}
jobs=${2:-$(nproc)}
root=$(cd "$(dirname "$0")/.." && pwd)
driver=${ZOV_FUZZ_DRIVER:-$root/build/zov_fuzz}
seed=${ZOV_FUZZ_SEED:-2}
limit=${ZOV_FUZZ_SECONDS:-5}
results=${ZOV_FUZZ_RESULTS:-$root/build/fuzz-results/$(date -u +%Y%m%d-%H%M%S)}

# The test build leaves the driver out: bring it up to date here (a driver
# named by ZOV_FUZZ_DRIVER is taken as it is).
if [ -z "${ZOV_FUZZ_DRIVER:-}" ]; then
  [ -f "$root/build/build.ninja" ] || "$root/scripts/build.sh" zov_data >/dev/null
  cmake --build "$root/build" --target zov_fuzz >/dev/null || { echo "cannot build $driver" >&2; exit 2; }
fi
mkdir -p "$results/tmp" "$results/.jobs"
# The drivers' scratch folders go here when they cannot use memory, and
# with the crashed drivers' leftovers, away at the end.
export TMPDIR="$results/tmp"
targets=${ZOV_FUZZ_TARGETS:-$("$driver" list | cut -f1)}

# run_range target first n file: the inputs first .. first+n-1 of the seed,
# the driver started again after each crash or hang; the sums go to file.
run_range() {
  local target=$1 first=$2 n=$3 out=$4
  local next=$first end=$(($2 + $3))
  local execs=0 accepted=0 refused=0 nonfinite=0 crashes=0 hangs=0
  while [ "$next" -lt "$end" ]; do
    local line
    line=$("$driver" "$target" "$seed" "$next" $((end - next)) "$results" "$limit" 2>/dev/null | tail -n 1)
    set -- $line
    case "${1:-}" in
      DONE)
        execs=$((execs + $2)); accepted=$((accepted + $3)); refused=$((refused + $4)); nonfinite=$((nonfinite + $5))
        next=$end ;;
      STOP)
        [ "$2" = hang ] && hangs=$((hangs + 1)) || crashes=$((crashes + 1))
        execs=$((execs + $4)); accepted=$((accepted + $5)); refused=$((refused + $6)); nonfinite=$((nonfinite + $7))
        next=$(($3 + 1)) ;;
      *)
        # Killed without a word (out of memory, SIGKILL): the input is not
        # known, the rest of the range is given up.
        echo "$target: a driver died without a report in $next..$((end - 1))" >>"$results/lost.txt"
        crashes=$((crashes + 1))
        next=$end ;;
    esac
  done
  echo "$execs $accepted $refused $nonfinite $crashes $hangs" >"$out"
}

printf '%-18s %10s %9s %8s %6s %10s %9s %9s\n' target executions accepted crashes hangs non-finite seconds per-second
total_start=$(date +%s.%N)
for target in $targets; do
  start=$(date +%s.%N)
  for ((j = 0; j < jobs; j++)); do
    first=$((count * j / jobs))
    n=$((count * (j + 1) / jobs - first))
    run_range "$target" "$first" "$n" "$results/.jobs/$target.$j" &
  done
  wait
  seconds=$(echo "$(date +%s.%N) - $start" | bc)
  read -r execs accepted refused nonfinite crashes hangs < <(cat "$results/.jobs/$target".* |
    awk '{for (i = 1; i <= 6; i++) s[i] += $i} END {print s[1], s[2], s[3], s[4], s[5], s[6]}')
  rate=$(echo "$execs / ($seconds + 0.001)" | bc)
  printf '%-18s %10d %9d %8d %6d %10d %9.1f %9d\n' "$target" "$execs" "$accepted" "$crashes" "$hangs" "$nonfinite" \
    "$seconds" "$rate" | tee -a "$results/summary.txt"
done
printf 'all targets: %.1f s; findings in %s\n' "$(echo "$(date +%s.%N) - $total_start" | bc)" "$results"
rm -rf "$results/tmp" "$results/.jobs"
