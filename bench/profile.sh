#!/usr/bin/env bash
# Profiles one KeloHostBench case under callgrind, counting only the case's measured interval, on an
# Xvfb screen of its own. Valgrind runs the threads one at a time and many times slower than real
# time, so what counts is the instruction counts (Ir), and the shares between functions and threads.
#
#   bench/profile.sh CASE [KeloHostBench arguments...]      (bench/profile.sh --list names the cases)
#
# Defaults: 10 s measured after 3 s of warm-up, no host-alone interval, no open/close cycles.
# Output in build/bench/profile/CASE: callgrind.out.PID.1-NN (one file per thread; NN numbers the
# threads in the order they started), and summary.txt with each thread's top inclusive functions.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KELO_BENCH_BUILD_DIR:-$root/build/bench}"
# shellcheck source=bench/xvfb.sh
source "$root/bench/xvfb.sh"
hostbench="$build/bench/host/KeloHostBench_artefacts/Release/KeloHostBench"

[ $# -ge 1 ] || { echo "usage: bench/profile.sh CASE [KeloHostBench arguments...]" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "profile.sh: needs valgrind (Debian's valgrind package)" >&2; exit 2; }

cd "$root"
CCACHE_SLOPPINESS=time_macros cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DKELO_BUILD_TESTS=OFF -DKELO_BUILD_BENCH=ON >/dev/null
ninja -C "$build" KeloHostBench Kelo_VST3

if [ "$1" = --list ]; then
    "$hostbench" --list
    exit 0
fi
name="$1"
shift
out="$build/profile/$name"
rm -rf "$out"
mkdir -p "$out"

work="$(mktemp -d)"
cleanup() {
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT

start_xvfb "$work"

# The case marks its measured interval on stderr: the counters are zeroed at the start and
# dumped at the end, for every thread.
mkfifo "$work/marks"
valgrind --tool=callgrind --separate-threads=yes --callgrind-out-file="$out/callgrind.out.%p" \
    "$hostbench" --case="$name" --seconds=10 --warm-up-seconds=3 --baseline-seconds=0 --cycles=0 \
    --x-server-pid="$xvfb_pid" "$@" > "$out/report.md" 2> "$work/marks" &
pid=$!
while IFS= read -r line; do
    case "$line" in
        "KeloHostBench: measuring") callgrind_control -z "$pid" >/dev/null 2>&1 ;;
        "KeloHostBench: measured") callgrind_control -d "$pid" >/dev/null 2>&1 ;;
    esac
    printf '%s\n' "$line" >> "$out/valgrind.log"
done < "$work/marks"
wait "$pid" || { echo "profile.sh: the case failed (see $out)" >&2; exit 1; }

{
    echo "Callgrind, case $name, measured interval only; one section per thread (Ir: instructions)."
    for file in "$out"/callgrind.out.*.1-*; do
        echo
        echo "== $(basename "$file")"
        callgrind_annotate --inclusive=yes "$file" 2>/dev/null | sed -n '/^Ir/,$p' | head -40 || true
    done
} > "$out/summary.txt"
echo "profile.sh: $out/summary.txt"
