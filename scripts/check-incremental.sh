#!/usr/bin/env bash
# Checks that configuring and building again with nothing changed rebuilds nothing, as a second
# install does. Usage: scripts/check-incremental.sh [build folder] (default build/release); KELO_JOBS
# limits the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${1:-build/release}"
export CCACHE_SLOPPINESS=time_macros
export CCACHE_BASEDIR="$PWD"

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELO_BUILD_TESTS=OFF > /dev/null
cmake --build "$build_dir" --target Kelo_VST3 --parallel "${KELO_JOBS:-$(nproc)}" > /dev/null

cmake -S . -B "$build_dir" > /dev/null
output="$(cmake --build "$build_dir" --target Kelo_VST3 -- -d explain 2>&1)"
if ! grep -q "no work to do" <<< "$output"; then
    echo "A build with nothing changed did work:" >&2
    echo "$output" >&2
    exit 1
fi
echo "Nothing changed, nothing rebuilt."
