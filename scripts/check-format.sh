#!/usr/bin/env bash
# Checks every C and C++ source of ours against the committed .clang-format (clang-format 14) and lists
# the files that differ. Fix them with: clang-format -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."

folders=(framework engine interface platform plugin resources tests bench)

if ! command -v clang-format >/dev/null; then
    echo "clang-format not found (scripts/setup-deps.sh installs it)" >&2
    exit 1
fi
version="$(clang-format --version)"
if [[ "$version" != *"version 14."* ]]; then
    echo "warning: the format is defined by clang-format 14; found: $version" >&2
fi

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files -- "${folders[@]}" | grep -E '\.(cpp|h|c)$')
else
    mapfile -t files < <(find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) | sort)
fi

unformatted=()
for file in "${files[@]}"; do
    [ -f "$file" ] || continue
    if ! clang-format --style=file --dry-run --Werror "$file" >/dev/null 2>&1; then
        unformatted+=("$file")
    fi
done

if [ ${#unformatted[@]} -ne 0 ]; then
    echo "Not formatted with .clang-format (${#unformatted[@]} of ${#files[@]} files):"
    printf '  %s\n' "${unformatted[@]}"
    exit 1
fi
echo "All ${#files[@]} sources are formatted."
