#!/usr/bin/env bash
# Builds everything and runs every test: the unit tests under AddressSanitizer with
# UndefinedBehaviorSanitizer and under ThreadSanitizer, then every test (unit, real-time and host
# tests) in a plain Debug build, ending with CTest's summary.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-deps.sh

export CCACHE_SLOPPINESS=time_macros
export CCACHE_BASEDIR="$PWD"
jobs="$(nproc)"

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELO_BUILD_BENCH=ON
cmake --build build/test --parallel "$jobs"

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELO_SANITIZERS=address,undefined \
    -DKELO_BUILD_HOST_TESTS=OFF
cmake --build build/asan --target KeloUnitTests --parallel "$jobs"

cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELO_SANITIZERS=thread -DKELO_BUILD_HOST_TESTS=OFF
cmake --build build/tsan --target KeloUnitTests --parallel "$jobs"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

status=0
echo "=== Sanitizer build (address, undefined) ==="
(cd build/asan && ctest --output-on-failure -j "$jobs") || status=1

echo "=== Sanitizer build (thread) ==="
(cd build/tsan && ctest --output-on-failure -j "$jobs") || status=1

echo "=== Debug build: unit and host tests ==="
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir build/test --output-on-failure -j "$jobs" || status=1

exit $status
