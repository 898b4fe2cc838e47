#!/bin/sh
# Whole-process benchmark of `omm oflash` on the movie clock: a 550x400, 12 fps Flash
# movie with MP3 stream sound (JPEG frames, made by ffmpeg's swf muxer) of 60 s and of
# 600 s, converted with the default sampling settings (250 ms pictures, 5 s clips). For
# each it prints the wall time and how many times faster than the movie's length that is,
# the processor time (user + system; on a busy machine the wall time mostly measures the
# other load) with its own speed figure, and the peak resident memory of the process
# (with the compiler's, when it runs).
#   sh bench/oflash/run_oflash_bench.sh [BIN_DIR] [SECONDS...]
# BIN_DIR defaults to build/release/bin; SECONDS to "60 600". The compiler runs when
# ScriptBuild sits beside omm; otherwise the run stops at the script (--no-compile).
set -eu
cd "$(dirname "$0")/../.."
bin=${1:-build/release/bin}
shift 2>/dev/null || true
lengths=${*:-60 600}
[ -x "$bin/omm" ] || { echo "run_oflash_bench.sh: no omm in $bin (sh scripts/build.sh release)" >&2; exit 1; }
command -v ffmpeg >/dev/null 2>&1 || { echo "run_oflash_bench.sh: ffmpeg is needed" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "run_oflash_bench.sh: /usr/bin/time is needed for the peak memory" >&2; exit 1; }
compile=--no-compile
[ -x "$bin/ScriptBuild" ] && compile=
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

cat > "$work/bench.ini" <<'INI'
[SamplingParameter]
ImageSimplingTimeSpace=250
SoundSimplingTimeSpace=5000
[SimplingArea]
Left=0
Top=0
Height=400
Width=550
[TargetArea]
Left=0
Top=0
Height=240
Width=320
[LMSet]
LMSet=LM63
INI

printf '%-8s %-8s %-9s %-8s %-9s %-8s %s\n' movie frames wall speed cpu "cpu speed" "peak RSS"
for seconds in $lengths; do
    movie="$work/movie$seconds.swf"
    ffmpeg -hide_banner -loglevel error -nostdin -y \
        -f lavfi -i "testsrc=size=550x400:rate=12" \
        -f lavfi -i "sine=frequency=440" \
        -t "$seconds" -c:v mjpeg -q:v 5 -c:a libmp3lame -ar 22050 -f swf "$movie"
    # shellcheck disable=SC2086
    /usr/bin/time -f '%e %U %S %M' -o "$work/time" \
        "$bin/omm" oflash --config "$work/bench.ini" $compile "$movie" >"$work/log" 2>&1 || {
        cat "$work/log" >&2
        exit 1
    }
    read -r wall user sys rss <"$work/time"
    cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }')
    speed=$(awk -v s="$seconds" -v w="$wall" 'BEGIN { printf "%.1fx", (w > 0 ? s / w : 0) }')
    cpuspeed=$(awk -v s="$seconds" -v c="$cpu" 'BEGIN { printf "%.1fx", (c > 0 ? s / c : 0) }')
    printf '%-8s %-8s %-9s %-8s %-9s %-8s %s MB\n' "${seconds}s" "$((seconds * 12))" "${wall}s" \
        "$speed" "${cpu}s" "$cpuspeed" "$((rss / 1024))"
    rm -rf "$work/movie$seconds" "$movie"
done
