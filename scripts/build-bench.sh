#!/usr/bin/env bash
# Configures (once) and builds the program and the benchmark executables into
# build-bench/ (bench/ holds their sources). The test build leaves them out.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
if [ ! -f build-bench/build.ninja ]; then
  cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZOV_BUILD_BENCHMARKS=ON >/dev/null
fi
targets=()
[ $# -eq 0 ] && set -- zov_benchmarks
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build-bench -j"$(nproc)" "${targets[@]}"
