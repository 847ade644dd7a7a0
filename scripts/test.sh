#!/usr/bin/env bash
# Builds everything and runs every test: checks the formatting of our sources, builds with warnings as
# errors, runs the unit tests under AddressSanitizer with UndefinedBehaviorSanitizer and under
# ThreadSanitizer, the host tests against the Release bundle that scripts/install.sh ships, then every
# test (unit, real-time and host tests) in a plain Debug build, ending with CTest's summary and the
# list of failed steps.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-deps.sh

export CCACHE_SLOPPINESS=time_macros
export CCACHE_BASEDIR="$PWD"
jobs="${KELO_JOBS:-$(nproc)}" # parallel jobs; KELO_JOBS limits them on a shared machine

failed=()

echo "=== Formatting ==="
scripts/check-format.sh || failed+=("formatting")

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELO_BUILD_BENCH=ON -DKELO_WARNINGS_AS_ERRORS=ON
cmake --build build/test --parallel "$jobs"

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELO_SANITIZERS=address,undefined \
    -DKELO_BUILD_HOST_TESTS=OFF -DKELO_WARNINGS_AS_ERRORS=ON
cmake --build build/asan --target KeloUnitTests --parallel "$jobs"

cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELO_SANITIZERS=thread -DKELO_BUILD_HOST_TESTS=OFF \
    -DKELO_WARNINGS_AS_ERRORS=ON
cmake --build build/tsan --target KeloUnitTests --parallel "$jobs"

# The same build folder and options as scripts/install.sh, so the bundle tested is the one it ships.
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELO_BUILD_TESTS=OFF -DKELO_WARNINGS_AS_ERRORS=ON
cmake --build build/release --target Kelo_VST3 --parallel "$jobs"
release_bundle="$PWD/build/release/plugin/Kelo_artefacts/Release/VST3/Orvane-Kelo.vst3"

echo "=== Release bundle: a second build with nothing changed does nothing ==="
KELO_JOBS="$jobs" scripts/check-incremental.sh build/release || failed+=("incremental Release build")

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

echo "=== Sanitizer build (address, undefined) ==="
# Under Xvfb, so that the tests that open windows and menus run with the sanitizers too.
(cd build/asan && xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j "$jobs") \
    || failed+=("address and undefined sanitizers")

echo "=== Sanitizer build (thread) ==="
(cd build/tsan && ctest --output-on-failure -j "$jobs") || failed+=("thread sanitizer")

echo "=== Release bundle: host tests ==="
KELO_TEST_BUNDLE="$release_bundle" xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir build/test -L host --output-on-failure -j "$jobs" || failed+=("host tests, Release bundle")

echo "=== Debug build: unit and host tests ==="
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir build/test --output-on-failure -j "$jobs" \
    || failed+=("Debug tests")

if [ ${#failed[@]} -ne 0 ]; then
    printf 'FAILED:\n'
    printf '  %s\n' "${failed[@]}"
    exit 1
fi
echo "All checks passed."
