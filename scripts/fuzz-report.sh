#!/bin/sh
# Writes the Markdown page of a long fuzzing run from the fuzzers' logs.
#   scripts/fuzz-report.sh LOG_DIR STARTED [TITLE]
# Each LOG_DIR/NAME.log is libFuzzer's output with -print_final_stats=1. TITLE names the
# run (default "Last long run").
set -eu
logs=$1
started=$2
title=${3:-Last long run}
stat() { sed -n "s/^stat::$1: *//p" "$2" | tail -n 1; }
cat <<HEAD
# Fuzzing

Every parser that reads what a user or a server hands the program has a libFuzzer target,
built with AddressSanitizer and UndefinedBehaviorSanitizer (any undefined behaviour stops
the run) and, where the format allows, an oracle beyond "no crash" (a courseware accepted
is rewritten byte for byte, records decode alike however the bytes arrive, no value from
the server holds a control character, areas read stay within the models' bounds).

| Target | Reads |
|---|---|
| owf_fuzzer | a courseware (".owf"): \`owf::ReadOwf\` with every rule of docs/owf-format.md |
| script_fuzzer | an OFlash script (".os"): the compiler's \`ParseScript\` |
| channel_fuzzer | the local channel's records: \`channel::TRecordDecoder\` |
| update_info_fuzzer | the update information file and its address: \`ParseInfoFile\`, \`TIPAddress\` |
| settings_file_fuzzer | the settings file: \`TIniFile\` and \`TSamplingParameter::ReadFrom\` |
| avi_probe_fuzzer | an AVI file's structure: \`TAviProbe::Read\` |
| avi_header_fuzzer | an AVI file's head: \`TVideoInfo::LoadFromFile\` |
| bmp_fuzzer, record_fuzzer, compress_fuzzer | Windows bitmaps, device video frame records, the delta codecs |
| swf_fuzzer | a Flash movie |

\`sh scripts/fuzz.sh --long\` runs each target until 10 million executions or an hour,
whichever comes first, and writes this page; CI runs each for 30 s
(\`sh scripts/fuzz.sh 30\`). A finding stops its target and is listed below; each one
fixed gets its reproducer as a test.

## $title

Started $started on $(uname -m), $(nproc 2>/dev/null || echo ?) processors; other work may have run beside it.

| Target | Executions | Seconds | Executions per second | Peak memory (MB) | Result |
|---|---|---|---|---|---|
HEAD
for log in "$logs"/*.log; do
    name=$(basename "$log" .log)
    runs=$(stat number_of_executed_units "$log")
    rate=$(stat average_exec_per_sec "$log")
    rss=$(stat peak_rss_mb "$log")
    secs=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -n 1)
    if grep -qE '^==[0-9]+==ERROR|^SUMMARY: |deadly signal|Test unit written' "$log"; then
        result="finding: $(grep -m1 -E '^SUMMARY: |deadly signal' "$log" | cut -c1-80)"
    else
        result="no finding"
    fi
    echo "| $name | ${runs:-?} | ${secs:-?} | ${rate:-?} | ${rss:-?} | $result |"
done
