#!/bin/sh
# Runs the format fuzzers on a seed corpus made now. Builds nothing: give the bin folder
# of a clang build configured with -DOMM_FUZZ=ON.
#   fuzz/formats/run.sh BIN_DIR [SECONDS_PER_TARGET] [RUNS_PER_TARGET] [LOG_DIR]
# SECONDS bounds each target's time (default 30); RUNS, when given, ends a target after
# that many executions. Each target's log goes to LOG_DIR (default the work folder) as
# NAME.log. Exit status 0 when no target found anything; findings (crash-*, leak-*,
# timeout-*, oom-*) stay in the work folder printed at the start.
set -eu
if [ $# -lt 1 ]; then
    echo "usage: $0 BIN_DIR [SECONDS_PER_TARGET] [RUNS_PER_TARGET] [LOG_DIR]" >&2
    exit 2
fi
bin=$(cd "$1" && pwd)
seconds=${2:-30}
runs=${3:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/formats-fuzz.XXXXXX")
logs=${4:-$work}
mkdir -p "$logs"
echo "work folder: $work"
"$bin/formats_fuzz_seeds" "$work/corpus"
mkdir -p "$work/corpus/avi"
if command -v ffmpeg >/dev/null 2>&1; then
    ffmpeg -loglevel error -y -f lavfi -i testsrc=size=32x24:rate=10 -t 0.3 -c:v mjpeg \
        "$work/corpus/avi/ffmpeg.avi"
    ffmpeg -loglevel error -y -f lavfi -i testsrc=size=16x8:rate=5 -t 0.4 -c:v rawvideo \
        -pix_fmt bgr24 "$work/corpus/avi/raw.avi"
else
    printf 'RIFF\0\0\0\0AVI LIST' >"$work/corpus/avi/minimal.avi"
fi

status=0
run() {
    name=$1
    corpus=$2
    shift 2
    if [ ! -x "$bin/$name" ]; then
        echo "== $name: not built, skipped"
        return
    fi
    echo "== $name for at most $seconds s${runs:+ or $runs runs}"
    mkdir -p "$work/$name"
    if ! (cd "$work/$name" && "$bin/$name" -max_total_time="$seconds" ${runs:+-runs=$runs} \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$@" "$work/corpus/$corpus" \
        >"$logs/$name.log" 2>&1); then
        echo "   $name found a problem; see $logs/$name.log and $work/$name/"
        status=1
    fi
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$logs/$name.log" || true
}
run owf_fuzzer owf -max_len=4096
run script_fuzzer script -max_len=8192
run channel_fuzzer channel -max_len=16384
run update_info_fuzzer info -max_len=4096
run settings_file_fuzzer settings -max_len=8192
run avi_probe_fuzzer avi -max_len=16384
exit $status
