#!/usr/bin/env bash
# Builds the Release benchmarks, runs them and rewrites the results section of bench/README.md.
# Extra arguments go to the benchmark executable (for example --benchmark_filter=ana).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KELO_BENCH_BUILD_DIR:-$root/build/bench}"
readme="$root/bench/README.md"
begin='<!-- bench-results:begin -->'
end='<!-- bench-results:end -->'

if ! grep -qxF "$begin" "$readme" || ! grep -qxF "$end" "$readme"; then
    echo "run.sh: $readme lacks the markers $begin and $end" >&2
    exit 1
fi

cd "$root"
CCACHE_SLOPPINESS=time_macros cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DKELO_BUILD_TESTS=OFF -DKELO_BUILD_BENCH=ON
ninja -C "$build" KeloBenchmarks

summary="$(mktemp)"
spliced="$(mktemp)"
trap 'rm -f "$summary" "$spliced"' EXIT

"$build/bench/KeloBenchmarks" --summary="$summary" "$@"

# Everything between the markers is replaced by the new summary; the rest of the file is kept.
awk -v begin="$begin" -v end="$end" -v summary="$summary" '
    $0 == begin { print; print ""; while ((getline line < summary) > 0) print line; print ""; skipping = 1; next }
    $0 == end { skipping = 0 }
    !skipping { print }
' "$readme" > "$spliced"
cat "$spliced" > "$readme"
echo "run.sh: results written to $readme"
