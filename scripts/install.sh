#!/usr/bin/env bash
# Builds the Release VST3 bundle and installs it into the per-user VST3 folder (~/.vst3), and the
# factory presets into the folder the plug-in reads them from.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-deps.sh # the build's packages only; scripts/test.sh adds the tests' own

export CCACHE_SLOPPINESS=time_macros
export CCACHE_BASEDIR="$PWD"
# Warnings as errors off, also in a build folder where scripts/test.sh turned them on: a compiler that
# warns about more than ours did never stops an install.
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELO_BUILD_TESTS=OFF -DKELO_WARNINGS_AS_ERRORS=OFF
cmake --build build/release --target Kelo_VST3 --parallel "$(nproc)"

bundle=build/release/plugin/Kelo_artefacts/Release/VST3/Orvane-Kelo.vst3
target_dir="${HOME}/.vst3"
mkdir -p "$target_dir"
rm -rf "${target_dir}/Orvane-Kelo.vst3"
cp -R "$bundle" "$target_dir/"
echo "Installed ${target_dir}/Orvane-Kelo.vst3"

# The plug-in's all-users data folder on Linux, as it finds it: below ORVANE_DATA_ROOT when that is
# an absolute path, else XDG_DATA_HOME when absolute, else ~/.local/share.
if [[ "${ORVANE_DATA_ROOT:-}" == /* ]]; then
    data_home="${ORVANE_DATA_ROOT}/common"
elif [[ "${XDG_DATA_HOME:-}" == /* ]]; then
    data_home="${XDG_DATA_HOME}"
else
    data_home="${HOME}/.local/share"
fi
factory_dir="${data_home}/Orvane/Kelo/presets"
mkdir -p "$factory_dir"
cp resources/kelo/presets/*.ovpreset "$factory_dir/"
echo "Installed the factory presets into ${factory_dir}"
