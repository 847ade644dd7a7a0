#!/usr/bin/env bash
# Builds the Release benchmarks, runs them and rewrites the results sections of bench/README.md.
#
#   bench/run.sh [--runs=N] [--no-host | --host-only] [ARGS...]
#
# --runs=N     runs the engine benchmarks N times and measures each host case over N intervals;
#              each row then shows its spread (default 1).
# --no-host    only the engine benchmarks (KeloBenchmarks).
# --host-only  only the cases of the plug-in in a host (KeloHostBench), on an Xvfb screen of their own.
# Other arguments go to the engine benchmarks' executable (for example --benchmark_filter=ana).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KELO_BENCH_BUILD_DIR:-$root/build/bench}"
# shellcheck source=bench/xvfb.sh
source "$root/bench/xvfb.sh"
readme="$root/bench/README.md"

runs=1
engine=1
host=1
args=()
for arg in "$@"; do
    case "$arg" in
        --runs=*) runs="${arg#--runs=}" ;;
        --no-host) host=0 ;;
        --host-only) engine=0 ;;
        *) args+=("$arg") ;;
    esac
done

for section in bench-results host-results; do
    if ! grep -qxF "<!-- $section:begin -->" "$readme" || ! grep -qxF "<!-- $section:end -->" "$readme"; then
        echo "run.sh: $readme lacks the markers <!-- $section:begin --> and <!-- $section:end -->" >&2
        exit 1
    fi
done

targets=()
[ "$engine" = 1 ] && targets+=(KeloBenchmarks)
[ "$host" = 1 ] && targets+=(KeloHostBench Kelo_VST3 KeloBaseline_VST3)

cd "$root"
CCACHE_SLOPPINESS=time_macros cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DKELO_BUILD_TESTS=OFF -DKELO_BUILD_BENCH=ON
ninja -C "$build" "${targets[@]}"

work="$(mktemp -d)"
cleanup() {
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT

# splice SECTION FILE: everything between the section's markers is replaced by FILE; the rest is kept.
splice() {
    awk -v begin="<!-- $1:begin -->" -v end="<!-- $1:end -->" -v summary="$2" '
        $0 == begin { print; print ""; while ((getline line < summary) > 0) print line; print ""; skipping = 1; next }
        $0 == end { skipping = 0 }
        !skipping { print }
    ' "$readme" > "$work/spliced"
    cat "$work/spliced" > "$readme"
}

if [ "$engine" = 1 ]; then
    "$build/bench/KeloBenchmarks" --summary="$work/engine.md" --runs="$runs" "${args[@]+"${args[@]}"}"
    splice bench-results "$work/engine.md"
    echo "run.sh: engine results written to $readme"
fi

if [ "$host" = 1 ]; then
    hostbench="$build/bench/host/KeloHostBench_artefacts/Release/KeloHostBench"
    yardstick="$build/bench/baseline/KeloBaseline_artefacts/Release/VST3/Orvane-KeloBaseline.vst3"
    shots="$build/host-bench"
    mkdir -p "$shots"

    start_xvfb "$work"

    {
        echo "KeloHostBench, $(date '+%Y-%m-%d %H:%M'): the Release bundle through JUCE's VST3 hosting, on an"
        echo "Xvfb screen of 2560 x 1440 presented as a 60 Hz display; each case in a process of its own with"
        echo "a fresh user folder. The load average is in each case's section."
        echo
    } > "$work/host.md"

    status=0
    while IFS=$'\t' read -r name _; do
        "$hostbench" --case="$name" --intervals="$runs" --x-server-pid="$xvfb_pid" --rows="$work/rows.md" \
            --details="$work/details.md" --screenshot="$shots/$name.png" || status=1
    done < <("$hostbench" --list)
    # The same host with a do-nothing JUCE plug-in of the same parameters, for comparison: what an open
    # editor that never draws costs, and what closed instances cost whatever they are.
    for name in default-static-classic closed-16; do
        "$hostbench" --case="$name" --intervals="$runs" --bundle="$yardstick" --yardstick \
            --x-server-pid="$xvfb_pid" --rows="$work/rows.md" --details="$work/details.md" || status=1
    done

    cat "$work/rows.md" >> "$work/host.md"
    echo >> "$work/host.md"
    cat "$work/details.md" >> "$work/host.md"
    splice host-results "$work/host.md"
    echo "run.sh: host results written to $readme (screenshots in $shots)"
    [ "$status" = 0 ] || { echo "run.sh: a host case failed (see its section)" >&2; exit 1; }
fi
