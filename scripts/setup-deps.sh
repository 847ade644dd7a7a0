#!/usr/bin/env bash
# Installs the Debian packages Kelo builds and tests with. Safe to run again: it only installs what is missing.
set -euo pipefail

packages=(
    juce-modules-source juce-modules-source-data juce-tools
    cmake ninja-build g++ ccache pkg-config
    libfftw3-dev libgtest-dev libbenchmark-dev libx11-dev libxtst-dev
    xvfb xauth x11-apps imagemagick
    python3 clang-format
)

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
