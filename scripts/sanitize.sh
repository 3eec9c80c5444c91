#!/usr/bin/env bash
# Builds ZOV with AddressSanitizer and UndefinedBehaviorSanitizer (with the
# float-to-integer overflow check, which "undefined" leaves out) into
# build-asan/ and runs every test there. Slower than ./test.sh; arguments go
# to ctest (for example -R Documents). JOBS sets the parallelism (default 4).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${JOBS:-4}"
flags="-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer -g"
# A build made with other flags is configured again.
if [ ! -f build-asan/build.ninja ] || ! grep -qxF "CMAKE_CXX_FLAGS:STRING=$flags" build-asan/CMakeCache.txt; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1" \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DZOV_BUILD_BENCHMARKS=OFF >/dev/null
fi
cmake --build build-asan -j"$jobs"
# Leak detection is on, with no suppressions. The tests of a failed
# allocation ask for more than any heap holds: they get null, as in a release
# build, instead of a sanitizer report.
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
cd build-asan
ctest --output-on-failure -j"$jobs" "$@"
