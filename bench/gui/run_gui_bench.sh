#!/bin/sh
# Start-up time and event-loop latency of the main window, then the program as a user
# starts it, with a picture of the screen. Runs under Xvfb (a display of its own).
#   bench/gui/run_gui_bench.sh [BIN_DIR] [OUT_DIR]   (default: build/release/bin, build/gui-bench)
set -eu
cd "$(dirname "$0")/../.."
bin=${1:-build/release/bin}
out=${2:-build/gui-bench}
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

# shellcheck disable=SC2016  # expanded by the inner shell
xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
    bin=$1 out=$2 work=$3
    "$bin/gui_bench" --config "$work/bench.ini" 2>/dev/null
    printf "[SettingParameter]\nShowHintForm=0\n" > "$work/OndrelMediaMaker.ini"
    "$bin/OndrelMediaMaker" --config "$work/OndrelMediaMaker.ini" 2>/dev/null &
    pid=$!
    sleep 2
    "$bin/gui_bench" --grab-screen "$out/xvfb-main.png"
    kill -TERM "$pid"
    wait "$pid" && echo "OndrelMediaMaker closed; settings written:" &&
        grep -c "=" "$work/OndrelMediaMaker.ini" | sed "s/$/ keys/"
' sh "$bin" "$out" "$work"
