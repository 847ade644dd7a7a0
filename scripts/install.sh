#!/usr/bin/env bash
# Builds the Release VST3 bundle and installs it into the per-user VST3 folder (~/.vst3).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-deps.sh

export CCACHE_SLOPPINESS=time_macros
export CCACHE_BASEDIR="$PWD"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELO_BUILD_TESTS=OFF
cmake --build build/release --target Kelo_VST3 --parallel "$(nproc)"

bundle=build/release/plugin/Kelo_artefacts/Release/VST3/Orvane-Kelo.vst3
target_dir="${HOME}/.vst3"
mkdir -p "$target_dir"
rm -rf "${target_dir}/Orvane-Kelo.vst3"
cp -R "$bundle" "$target_dir/"
echo "Installed ${target_dir}/Orvane-Kelo.vst3"
