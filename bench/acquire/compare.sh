#!/bin/sh
# Whole-process comparisons on a 40 s 640x480 29.97 fps AVI with MP3 sound made on the spot:
#   1. vdub extracting every frame as bitmaps        vs  ffmpeg -i SRC DIR/%06d.bmp
#   2. for LM63, LM52 and LM41, side by side in one rotation:
#        omm convert (the bitmap path through vdub)
#        direct_convert (the direct path: in-process decoding, no bitmaps)
#        ffmpeg scaling to the model's frame size at 10 fps into JPEG files plus a 48k MP3
#   3. peak disk use of the source's folder during each path's conversion
#   4. peak resident memory of the direct path on a 60 s and a 600 s source
#      (skipped with RSS=0; the 600 s source takes a while to make)
#   sh bench/acquire/compare.sh [BIN_DIR] [RUNS]
set -eu
bin=${1:-build/release/bin}
runs=${2:-3}
bin=$(cd "$bin" && pwd)
for p in "$bin/vdub" "$bin/omm" "$bin/libAudioPrep.so" "$bin/direct_convert"; do
    [ -e "$p" ] || { echo "compare.sh: $p is missing; build first" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/omm-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

make_source() { # seconds file
    ffmpeg -hide_banner -loglevel error -nostdin -y \
        -f lavfi -i testsrc=size=640x480:rate=30000/1001 \
        -f lavfi -i sine=frequency=440:sample_rate=44100 \
        -t "$1" -c:v mpeg4 -q:v 4 -c:a libmp3lame -b:a 128k -ac 2 "$2"
}
make_source 40 "$work/src.avi"

now() { date +%s.%N; }
# Conversions run on every core, so other work on the machine (compilers, page-cache
# writeback) inflates them far more than a single ffmpeg process: the figures are only
# comparable on an otherwise idle machine. The paths run in rotation so that a busy
# moment hits all of them alike.
load1() { cut -d' ' -f1 /proc/loadavg 2>/dev/null || echo 0; }
load_before=$(load1)
# Wall-clock seconds of the command "$@".
timed() {
    t0=$(now)
    "$@" >/dev/null 2>&1 || { echo "compare.sh: failed: $*" >&2; exit 1; }
    t1=$(now)
    awk -v a="$t1" -v b="$t0" 'BEGIN { printf "%.3f", a - b }'
}
min() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b < a) print b; else print a }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

fresh_frames() { rm -rf "$work/frames"; mkdir -p "$work/frames"; }
printf 'VirtualDub.Open(U"%s");\nVirtualDub.audio.SetSource(1);\nVirtualDub.audio.SetMode(0);\nVirtualDub.video.SetRange(0, 0);\nVirtualDub.audio.SetVolume(512);\nVirtualDub.SaveImageSequence(U"%s/", ".bmp", 6, 0);\nVirtualDub.Close();\n' \
    "$work/src.avi" "$work/frames" > "$work/VirtualDub.jobs"
vdub_t=""
ff_bmp_t=""
i=0
while [ "$i" -lt "$runs" ]; do
    fresh_frames; vdub_t=$(min "$vdub_t" "$(timed "$bin/vdub" /s "$work/VirtualDub.jobs")")
    fresh_frames; ff_bmp_t=$(min "$ff_bmp_t" "$(timed ffmpeg -hide_banner -loglevel error -nostdin -y -i "$work/src.avi" "$work/frames/%06d.bmp")")
    i=$((i + 1))
done
rm -rf "$work/frames"
echo "frame extraction (1200 frames 640x480), best of $runs:"
echo "  vdub            ${vdub_t} s"
echo "  ffmpeg bmp      ${ff_bmp_t} s"
echo "  ratio           $(ratio "$vdub_t" "$ff_bmp_t")x"

fresh_source() { # folder
    rm -rf "$1"; mkdir -p "$1"
    cp "$work/src.avi" "$1/src.avi"
}
# Peak size in KB of everything in folder $1 but the source, sampled every 20 ms while
# the command "$2..." runs.
peak_disk() {
    dir=$1; shift
    "$@" >/dev/null 2>&1 &
    pid=$!
    peak=0
    src=$(du -sk "$dir/src.avi" | cut -f1)
    while kill -0 "$pid" 2>/dev/null; do
        s=$(du -sk "$dir" 2>/dev/null | cut -f1)
        [ -n "$s" ] && [ $((s - src)) -gt "$peak" ] && peak=$((s - src))
        sleep 0.02
    done
    wait "$pid"
    echo "$peak"
}

for model in LM63 LM52 LM41; do
    case $model in
        LM63) size=320:240; ext=ovi ;;
        *) size=144:112; ext=omv ;;
    esac
    omm_t=""; direct_t=""; ff_t=""
    i=0
    while [ "$i" -lt "$runs" ]; do
        fresh_source "$work/a"
        omm_t=$(min "$omm_t" "$(timed "$bin/omm" convert --model "$model" --config "$work/omm.ini" "$work/a/src.avi")")
        fresh_source "$work/b"
        direct_t=$(min "$direct_t" "$(timed "$bin/direct_convert" --model "$model" --config "$work/omm.ini" "$work/b/src.avi")")
        rm -rf "$work/jpg" "$work/out.mp3"; mkdir -p "$work/jpg"
        ff_t=$(min "$ff_t" "$(timed ffmpeg -hide_banner -loglevel error -nostdin -y -i "$work/src.avi" \
            -vf "fps=10,scale=$size:flags=lanczos" -q:v 5 "$work/jpg/%05d.jpg" \
            -vn -ac 2 -ar 22050 -b:a 48k "$work/out.mp3")")
        i=$((i + 1))
    done
    [ -s "$work/a/src.$ext" ] && [ -s "$work/b/src.$ext" ] || { echo "compare.sh: no device video written" >&2; exit 1; }
    if cmp -s "$work/a/src.$ext" "$work/b/src.$ext"; then same="identical"; else same="DIFFERENT"; fi
    fresh_source "$work/a"
    disk_omm=$(peak_disk "$work/a" "$bin/omm" convert --model "$model" --config "$work/omm.ini" "$work/a/src.avi")
    fresh_source "$work/b"
    disk_direct=$(peak_disk "$work/b" "$bin/direct_convert" --model "$model" --config "$work/omm.ini" "$work/b/src.avi")
    out_k=$(du -sk "$work/b/src.$ext" | cut -f1)
    echo "whole conversion, $model ($size), best of $runs:"
    echo "  omm convert (vdub, bitmaps)   ${omm_t} s   $(ratio "$omm_t" "$ff_t")x ffmpeg"
    echo "  direct path                   ${direct_t} s   $(ratio "$direct_t" "$ff_t")x ffmpeg   (goal <= 1.2)"
    echo "  ffmpeg jpg+mp3                ${ff_t} s"
    echo "  direct / bitmap path          $(ratio "$direct_t" "$omm_t")x"
    echo "  device videos of both paths   $same"
    echo "  peak disk beside the source   bitmap path $disk_omm KB, direct path $disk_direct KB (output $out_k KB)"
done

if [ "${RSS:-1}" != 0 ]; then
    for secs in 60 600; do
        mkdir -p "$work/rss$secs"
        make_source "$secs" "$work/rss$secs/src.avi"
        kb=$("$bin/direct_convert" --model LM63 --config "$work/omm.ini" "$work/rss$secs/src.avi" | sed -n 's/^peak resident memory: \([0-9]*\) KB$/\1/p')
        eval "rss_$secs=\$kb"
        rm -rf "$work/rss$secs"
    done
    echo "peak resident memory of the direct path, LM63:"
    echo "  60 s source     $((rss_60 / 1024)) MB ($rss_60 KB)"
    echo "  600 s source    $((rss_600 / 1024)) MB ($rss_600 KB)"
    echo "  600 s / 60 s    $(ratio "$rss_600" "$rss_60")   (goal < 1.10)"
fi

cores=$(nproc 2>/dev/null || echo 1)
load_after=$(load1)
echo "load average (1 min) before/after: $load_before / $load_after on $cores cores"
if awk -v a="$load_before" -v b="$load_after" -v c="$cores" 'BEGIN { exit !(a > c || b > c + 0.5) }'; then
    echo "warning: the machine was busy during the run; repeat on an idle machine" >&2
fi
