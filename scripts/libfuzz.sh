#!/usr/bin/env bash
# Coverage-guided fuzzing of one target of tests/fuzz with clang's libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer on:
#   scripts/libfuzz.sh <target> [seconds] [jobs]
# ("document" and "model" first; without a target it lists them). Installs
# clang when missing, builds build-libfuzz/ (not part of the tests), starts the
# corpus build-libfuzz/corpus/<target> from the target's seeds and fuzzes for
# seconds (default 600) over jobs processes (default 1). Findings (crashes,
# sanitizer reports, time-outs, non-finite successes) are saved as
# build-libfuzz/findings/<target>/crash-*, timeout-*, ...;
#   ZOV_FUZZ_TARGET=<target> build-libfuzz/zov_libfuzzer <file>
# runs one again. Exits 1 when libFuzzer found something.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:-}
seconds=${2:-600}
jobs=${3:-1}
build=build-libfuzz

if ! command -v clang++ >/dev/null; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  echo "libfuzz: installing clang"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends clang >/dev/null ||
    { $SUDO apt-get update -qq >/dev/null && DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends clang >/dev/null; }
fi
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DZOV_LIBFUZZER=ON -DZOV_BUILD_BENCHMARKS=OFF >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target zov_libfuzzer zov_data
driver=$PWD/$build/zov_libfuzzer
if [ -z "$target" ]; then
  ZOV_FUZZ_TARGET= "$driver" 2>&1 | sed 1d || true
  echo "usage: scripts/libfuzz.sh <target> [seconds] [jobs]" >&2
  exit 2
fi
corpus=$PWD/$build/corpus/$target
findings=$PWD/$build/findings/$target
mkdir -p "$corpus" "$findings"
if [ -z "$(ls -A "$corpus")" ]; then
  ZOV_FUZZ_TARGET=$target ZOV_FUZZ_WRITE_SEEDS=$corpus "$driver"
fi
# A failed allocation gets null, as in a release build, not a report. Leaks
# are scripts/sanitize.sh's: the engine keeps caches from input to input,
# which a per-input leak check would take for leaks.
export ASAN_OPTIONS="allocator_may_return_null=1:detect_leaks=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ZOV_FUZZ_TARGET=$target
# Every process's scratch folder lies below one of this run, removed at its
# end: a process that aborts on a finding leaves its own behind.
shm=/dev/shm
[ -d "$shm" ] && [ -w "$shm" ] || shm=${TMPDIR:-/tmp}
ZOV_FUZZ_SCRATCH=$(mktemp -d "$shm/zov-libfuzz-XXXXXX")
export ZOV_FUZZ_SCRATCH
trap 'rm -rf "$ZOV_FUZZ_SCRATCH"' EXIT
cd "$findings"
# Several jobs write their logs to fuzz-N.log here; one writes to the terminal.
parallel=()
[ "$jobs" -gt 1 ] && parallel=(-jobs="$jobs" -workers="$jobs")
"$driver" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -artifact_prefix="$findings/" \
  "${parallel[@]}" -print_final_stats=1 "$corpus"
