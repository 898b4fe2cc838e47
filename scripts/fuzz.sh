#!/bin/sh
# Builds the libFuzzer targets with clang and runs each on a seed corpus made now.
#   scripts/fuzz.sh [SECONDS_PER_TARGET]   a short run of each target (default 30 s), as CI does
#   scripts/fuzz.sh --long                 each target until 10 million executions or an
#                                          hour, whichever comes first; the figures are
#                                          written to docs/fuzzing.md
# Exit status is non-zero when a fuzzer found a problem (its work folder is printed).
set -eu
cd "$(dirname "$0")/.."
long=0
seconds=${1:-30}
runs=""
if [ "${1:-}" = "--long" ]; then
    long=1
    seconds=3600
    runs=10000000
fi
build=build/fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOMM_FUZZ=ON -DOMM_TESTS=OFF \
    -DOMM_BENCH=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target \
    bmp_fuzzer record_fuzzer compress_fuzzer fuzz_codec_seeds avi_header_fuzzer \
    swf_fuzzer swf_fuzz_seeds owf_fuzzer script_fuzzer channel_fuzzer update_info_fuzzer \
    settings_file_fuzzer avi_probe_fuzzer formats_fuzz_seeds
logs=$(mktemp -d "${TMPDIR:-/tmp}/fuzz-logs.XXXXXX")
started=$(date -u '+%Y-%m-%d %H:%M UTC')
status=0
sh fuzz/codec/run.sh "$build/bin" "$seconds" "$runs" "$logs" || status=1
sh fuzz/formats/run.sh "$build/bin" "$seconds" "$runs" "$logs" || status=1
if [ "$long" = 1 ]; then
    # The movie fuzzer's script takes a time only: it runs the hour, its log kept here.
    sh fuzz/swf/run.sh "$seconds" "$build" >"$logs/swf_fuzzer.log" 2>&1 || status=1
else
    sh fuzz/swf/run.sh "$seconds" "$build" || status=1
fi
if [ "$long" = 1 ]; then
    sh scripts/fuzz-report.sh "$logs" "$started" >docs/fuzzing.md
    echo "figures written to docs/fuzzing.md"
fi
exit $status
