# shellcheck shell=bash
# Sourced by bench/run.sh and bench/profile.sh: an Xvfb screen of the benchmarks' own, large enough
# for a 1818 x 1000 editor.
#
#   start_xvfb WORK_DIR   starts it, exports DISPLAY and sets xvfb_pid (the cases read the X
#                         server's CPU through it); exits the script if it does not start.
#   stop_xvfb             ends it; harmless when none was started.

xvfb_pid=""

start_xvfb() {
    local work="$1"
    exec 3> "$work/display"
    Xvfb -displayfd 3 -screen 0 2560x1440x24 -nolisten tcp -noreset > "$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    exec 3>&-
    for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    if [ ! -s "$work/display" ]; then
        echo "$(basename "$0"): Xvfb did not start" >&2
        cat "$work/xvfb.log" >&2
        exit 1
    fi
    DISPLAY=":$(head -1 "$work/display" | tr -dc 0-9)"
    export DISPLAY
}

stop_xvfb() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=""
    fi
}
