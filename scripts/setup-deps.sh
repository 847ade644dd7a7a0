#!/usr/bin/env bash
# Installs the Debian packages Kelo needs. Safe to run again: it only installs what is missing.
#   scripts/setup-deps.sh          what building and installing the Release bundle need (scripts/install.sh)
#   scripts/setup-deps.sh --tests  that, and what the tests, benchmarks and checks need (scripts/test.sh)
set -euo pipefail

build_packages=(
    juce-modules-source juce-modules-source-data juce-tools
    cmake ninja-build g++ ccache pkg-config
    libfftw3-dev libx11-dev
)

# GoogleTest and Google Benchmark for the test and benchmark executables, XTest for the host tests'
# pointer moves, Xvfb for every test that opens a window, clang-format 14 for the format check;
# xwd, ImageMagick and Python for looking at test pictures and running the resource generators by hand.
test_packages=(
    libgtest-dev libbenchmark-dev libxtst-dev
    xvfb xauth clang-format
    x11-apps imagemagick python3
)

packages=("${build_packages[@]}")
case "${1:-}" in
    "") ;;
    --tests) packages+=("${test_packages[@]}") ;;
    *)
        echo "usage: $0 [--tests]" >&2
        exit 2
        ;;
esac

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
