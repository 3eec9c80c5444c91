#!/usr/bin/env bash
# Runs a command with the last bit of every long double library result moved for some inputs, as on a processor
# whose x87 instructions round differently (Intel and AMD processors differ in the last bits of exp, log, pow,
# sin ...). A test that passes plainly and fails under this depends on the processor it runs on.
#   scripts/x87-jitter/run.sh [--seed N] build/test_core [--gtest_filter=...]
# Without --seed it runs the command with seeds 1, 2 and 3 and exits non-zero if any run fails.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lib=${TMPDIR:-/tmp}/x87-jitter-$(id -u).so
kernel=${TMPDIR:-/tmp}/x87-jitter-kernel-$(id -u).so
if [[ ! -f $lib || ! -f $kernel || $here/x87-jitter.c -nt $lib || $here/x87-jitter.map -nt $kernel ]]; then
  cc -O2 -shared -fPIC "$here/x87-jitter.c" -o "$lib" -ldl -lm
  cc -O2 -shared -fPIC -DJITTER_KERNEL_ONLY "$here/x87-jitter.c" -Wl,--version-script="$here/x87-jitter.map" \
    -o "$kernel" -ldl -lm
fi
seeds=(1 2 3)
if [[ ${1:-} == --seed ]]; then seeds=("$2"); shift 2; fi
rc=0
for s in "${seeds[@]}"; do
  echo "x87-jitter: seed $s: $*"
  X87_JITTER_SEED=$s LD_PRELOAD="$lib $kernel" "$@" || rc=1
done
exit $rc
