#!/usr/bin/env bash
# Builds everything and runs every test: checks the formatting of our sources, builds with warnings as
# errors, runs the unit tests under AddressSanitizer with UndefinedBehaviorSanitizer and under
# ThreadSanitizer, the host tests against the Release bundle that scripts/install.sh ships, then every
# test (unit, real-time and host tests) in a plain Debug build, ending with CTest's summary and the
# list of failed steps. Every test stage runs on an Xvfb screen, and a stage in which any test skips
# fails: on a machine set up by this script, nothing has a reason to skip.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-deps.sh --tests

export CCACHE_SLOPPINESS=time_macros
export CCACHE_BASEDIR="$PWD"
jobs="${KELO_JOBS:-$(nproc)}" # parallel jobs; KELO_JOBS limits them on a shared machine

failed=()
# What every test stage runs CTest under: a fresh Xvfb screen of its own.
launcher=(xvfb-run -a -s "-screen 0 1920x1080x24")

# Runs CTest with the given arguments under the launcher, keeping its output in the given log, and fails
# when a test fails or skips (a test skips when it finds no display, XTEST or thread counts).
run_tests() {
    local log="$1"
    shift
    "${launcher[@]}" ctest --output-on-failure -j "$jobs" "$@" 2>&1 | tee "$log" || return 1
    if grep -qE '\*\*\*Skipped|\(Skipped\)' "$log"; then
        echo "Skipped tests (see $log):" >&2
        grep -E '\*\*\*Skipped' "$log" >&2
        return 1
    fi
}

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

# install.sh's build folder and options, plus warnings as errors: that adds -Werror to our own sources
# and nothing else (JUCE's module sources, the binary data and every link line are the same), so the
# code built is the code install.sh ships. Warnings that only optimisation brings out fail here.
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELO_BUILD_TESTS=OFF -DKELO_WARNINGS_AS_ERRORS=ON
cmake --build build/release --target Kelo_VST3 --parallel "$jobs"
release_bundle="$PWD/build/release/plugin/Kelo_artefacts/Release/VST3/Orvane-Kelo.vst3"

echo "=== Release bundle: a second build with nothing changed does nothing ==="
KELO_JOBS="$jobs" scripts/check-incremental.sh build/release || failed+=("incremental Release build")

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

echo "=== Sanitizer build (address, undefined) ==="
(cd build/asan && run_tests ctest-output.log) || failed+=("address and undefined sanitizers")

echo "=== Sanitizer build (thread) ==="
# Reports from JUCE's own code that are no fault of ours are suppressed one by one, each with its reason.
tsan_options="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan-suppressions.txt"
# GCC 12's ThreadSanitizer stops with "unexpected memory mapping" where the kernel randomises more
# address bits than it expects; without address randomisation it runs everywhere.
(
    cd build/tsan
    export TSAN_OPTIONS="$tsan_options"
    if setarch "$(uname -m)" -R true 2>/dev/null; then
        launcher=(setarch "$(uname -m)" -R "${launcher[@]}")
    fi
    run_tests ctest-output.log
) || failed+=("thread sanitizer")

echo "=== Release bundle: host tests ==="
(
    export KELO_TEST_BUNDLE="$release_bundle"
    run_tests build/test/ctest-release-host-output.log --test-dir build/test -L host
) || failed+=("host tests, Release bundle")

echo "=== Debug build: unit and host tests ==="
run_tests build/test/ctest-output.log --test-dir build/test || failed+=("Debug tests")

if [ ${#failed[@]} -ne 0 ]; then
    printf 'FAILED:\n'
    printf '  %s\n' "${failed[@]}"
    exit 1
fi
echo "All checks passed."
