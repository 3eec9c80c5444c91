#!/usr/bin/env bash
# The speed yardstick: the fin and the reversed chain of the shared bench
# folder (make_fin.py, as it writes them) at 1,000, 4,000 and 11,990
# equations, each compiled and solved in a fresh process (cold) and again in
# it (warm), interleaved round by round with the outside solver (kinsol_fin
# band) on the same fin, itself solving four times in one process so that
# cold compares with cold (wall time) and warm with warm: both sides' third
# and fourth solves by processor time (the second still settles, on both
# sides), and Solve pressed again on the unchanged model (its compile spared:
# a person's F2 again, a macro's SOLVE loop) against the outside solver's
# third; min and median of the rounds and their ratios, the
# memory the cold run touched, and (once, under callgrind, when valgrind is
# installed) the instructions of the compile and the Newton phase.
# Prints the machine's load before and after. Asserts nothing.
# Usage: bench/yardstick.sh [rounds [sizes...]]   (the shared folder:
# ZOV_YARDSTICK=/path/to/bench, default ../shared/bench beside the project)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-7}
shift || true
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(1000 4000 11990)
yard=${ZOV_YARDSTICK:-$PWD/../shared/bench}
[ -f "$yard/make_fin.py" ] || { echo "no make_fin.py in $yard (set ZOV_YARDSTICK)"; exit 2; }
[ -x build-bench/bench/zov_bench_yardstick ] || scripts/build-bench.sh zov_bench_yardstick
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
kinsol=
if [ -f "$yard/kinsol_fin.c" ]; then
  # The outside solver's own main, run four times in one process: its first
  # solve is the cold one, its third and fourth the warm ones. Each solve
  # prints its processor time beside its wall time.
  sed -e 's/^int main(int argc,char\*\*argv){/static int kinsol_once(int argc,char**argv){/' \
    -e 's/^static double now(){.*$/&\nstatic double cpu_now(){ struct timespec ts; clock_gettime(CLOCK_PROCESS_CPUTIME_ID,\&ts); return ts.tv_sec+1e-9*ts.tv_nsec; }/' \
    -e 's/double t0=now();/double c0=cpu_now(); &/' -e 's/double t1=now();/& double c1=cpu_now();/' \
    -e 's/time=%.6f s /&cpu=%.6f s /' -e 's/t1-t0,T\[0\]/t1-t0,c1-c0,T[0]/' \
    "$yard/kinsol_fin.c" > "$work/kinsol_four.c"
  for piece in kinsol_once 'cpu_now(){' 'c1=cpu_now' 'cpu=%' 'c1-c0,T'; do
    grep -qF "$piece" "$work/kinsol_four.c" || { echo "kinsol_fin.c: not laid out as expected ($piece)"; exit 2; }
  done
  printf '%s\n' 'int main(int argc,char**argv){ for (int k = 0; k < 3; ++k) { kinsol_once(argc,argv); fflush(stdout); }' \
    '  return kinsol_once(argc,argv); }' >> "$work/kinsol_four.c"
  if gcc -O2 -I/usr/include/suitesparse "$work/kinsol_four.c" -o "$work/kinsol_fin" -lsundials_kinsol \
    -lsundials_nvecserial -lsundials_sunlinsolklu -lsundials_sunmatrixsparse -lsundials_sunlinsolband \
    -lsundials_sunmatrixband -lklu -lm 2>/dev/null; then
    kinsol=$work/kinsol_fin
  else
    echo "(kinsol_fin not built: apt-get install libsundials-dev libsuitesparse-dev)"
  fi
fi
bench=build-bench/bench/zov_bench_yardstick
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)  cores: $(nproc)"

# min and median of a column of numbers
stats() { sort -g | awk '{ v[NR] = $1 } END { if (NR) printf "min %8.2f  median %8.2f", v[1], v[int((NR + 1) / 2)] }'; }

for n in "${sizes[@]}"; do
  python3 "$yard/make_fin.py" "$n" "$work/fin$n.txt"
  python3 "$yard/make_fin.py" "$n" "$work/chain$n.txt" --chain
  : > "$work/fin$n.cold"; : > "$work/fin$n.warm"; : > "$work/fin$n.kinsol"
  : > "$work/fin$n.third"; : > "$work/fin$n.fourth"; : > "$work/fin$n.again"; : > "$work/fin$n.kinsol3"; : > "$work/fin$n.kinsol4"
  : > "$work/chain$n.cold"; : > "$work/chain$n.warm"
  for _ in $(seq "$rounds"); do
    for model in fin chain; do
      out=$("$bench" "$work/$model$n.txt" 3)
      summary=$(grep '^summary' <<<"$out")
      awk '{ print $3 }' <<<"$summary" >> "$work/$model$n.cold"
      awk '{ print $5 }' <<<"$summary" >> "$work/$model$n.warm"
      awk '{ print $9 }' <<<"$summary" > "$work/$model$n.touched"
      if [ "$model" = fin ]; then
        awk '{ print $11 }' <<<"$summary" >> "$work/fin$n.third"
        awk '{ print $13 }' <<<"$summary" >> "$work/fin$n.fourth"
        # the least of the process's spared-compile solves
        sed -n 's/.*again \([0-9.]*\) \/ [0-9.]* ms.*/\1/p' <<<"$out" >> "$work/fin$n.again"
      fi
      [ -f "$work/$model$n.first" ] || printf '%s\n' "$out" > "$work/$model$n.first"
    done
    if [ -n "$kinsol" ]; then
      "$kinsol" "$n" band > "$work/kinsol.out"
      sed -n 's/.*time=\([0-9.]*\) s.*/\1/p' "$work/kinsol.out" | awk '{ printf "%.3f\n", $1 * 1000 }' > "$work/kinsol.times"
      sed -n 's/.*cpu=\([0-9.]*\) s.*/\1/p' "$work/kinsol.out" | awk '{ printf "%.3f\n", $1 * 1000 }' > "$work/kinsol.cpu"
      sed -n 1p "$work/kinsol.times" >> "$work/fin$n.kinsol"
      sed -n 3p "$work/kinsol.cpu" >> "$work/fin$n.kinsol3"
      sed -n 4p "$work/kinsol.cpu" >> "$work/fin$n.kinsol4"
    fi
  done
  echo
  echo "== n = $n ($rounds rounds, fresh processes, interleaved)"
  sed -n '1,/^warm/p' "$work/fin$n.first" | sed '$d'
  for model in fin chain; do
    echo "$model: cold $(stats < "$work/$model$n.cold") ms   warm $(stats < "$work/$model$n.warm") ms   touched $(cat "$work/$model$n.touched") MB"
  done
  if [ -s "$work/fin$n.kinsol" ]; then
    echo "kinsol band: cold $(stats < "$work/fin$n.kinsol") ms wall"
    echo "processor time of the third and fourth solves in one process:"
    echo "  fin:         third $(stats < "$work/fin$n.third") ms   fourth $(stats < "$work/fin$n.fourth") ms"
    echo "  fin, Solve again (compile spared): $(stats < "$work/fin$n.again") ms"
    echo "  kinsol band: third $(stats < "$work/fin$n.kinsol3") ms   fourth $(stats < "$work/fin$n.kinsol4") ms"
    paste "$work/fin$n.cold" "$work/fin$n.kinsol" | awk '{ print $1 / $2 }' > "$work/cold.ratio"
    paste "$work/fin$n.third" "$work/fin$n.kinsol3" | awk '{ print $1 / $2 }' > "$work/third.ratio"
    paste "$work/fin$n.fourth" "$work/fin$n.kinsol4" | awk '{ print $1 / $2 }' > "$work/fourth.ratio"
    echo "fin / kinsol band, round by round: cold/cold (wall) $(stats < "$work/cold.ratio")"
    echo "  warm by processor time: third/third $(stats < "$work/third.ratio")   fourth/fourth $(stats < "$work/fourth.ratio")"
    paste "$work/fin$n.again" "$work/fin$n.kinsol3" | awk '{ print $1 / $2 }' > "$work/again.ratio"
    echo "  Solve again (compile spared) / third: $(stats < "$work/again.ratio")"
  fi
  if command -v valgrind >/dev/null && [ "$n" = "${sizes[-1]}" ]; then
    for model in fin chain; do
      valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" "$bench" "$work/$model$n.txt" 1 0 > "$work/cg.txt" 2>/dev/null
      evals=$(grep '^cold' "$work/cg.txt" | sed -n 's/.*row evaluations \([0-9]*\).*/\1/p')
      callgrind_annotate --inclusive=yes "$work/cg.out" 2>/dev/null |
        awk -v model="$model" -v evals="$evals" -v runs=2 '
          function take(pattern, i) { if (!(i in got) && $0 ~ pattern) { v = $1; gsub(",", "", v); got[i] = v } }
          { take("CompileLine\\(", "compile"); take("BlockEquations\\(", "partition")
            take("SolveEquationsPass\\(", "pass"); take("SolveWithIntegrals\\(\\)", "Newton") }
          END { printf "%s instructions (callgrind, per run):", model
                split("compile partition pass Newton", order, " ")
                for (k = 1; k <= 4; ++k)
                  printf " %s%s %.1f M", order[k], order[k] == "pass" ? " (its partition included)" : "",
                         got[order[k]] / runs / 1e6
                if (evals > 0) printf "; Newton %.0f per row evaluation", got["Newton"] / runs / evals
                printf "\n" }'
    done
  fi
done
echo
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
