#!/bin/sh
# Compares the first frame our Flash player draws with the one Ruffle (an independent
# Flash player, WebAssembly in headless Chromium) draws, by PSNR, on movies our own
# writer did not make: movies packed by hand from the file-format tables
# (scripts/swfref/handmade.py) and movies FFmpeg writes. Prints one line per movie.
#   scripts/swf-reference.sh [OMM] [WORKDIR]
# OMM defaults to build/debug/bin/omm, WORKDIR to build/swf-reference. Needs node/npm
# (Ruffle and playwright-core are installed into WORKDIR from the npm registry),
# Debian's chromium, ffmpeg and python3. Not part of CI: it takes a minute or two.
# Anti-aliasing differences alone cost a few dB; below about 30 dB the pictures differ.
set -eu
cd "$(dirname "$0")/.."
omm=${1:-build/debug/bin/omm}
work=${2:-build/swf-reference}
ruffle_version=0.6.0

for tool in node npm ffmpeg python3 /usr/bin/chromium "$omm"; do
    command -v "$tool" >/dev/null 2>&1 || { echo "swf-reference: $tool is missing" >&2; exit 1; }
done
mkdir -p "$work/movies" "$work/ours" "$work/ruffle"
work=$(cd "$work" && pwd)

if [ ! -f "$work/node_modules/@ruffle-rs/ruffle/ruffle.js" ] ||
    [ ! -d "$work/node_modules/playwright-core" ]; then
    (cd "$work" && [ -f package.json ] || echo '{"private":true}' >"$work/package.json"
     cd "$work" && npm install --no-audit --no-fund "@ruffle-rs/ruffle@$ruffle_version" \
         playwright-core >/dev/null)
fi

# Movies: hand-packed ones, FreeHEP's (a Java2D-to-SWF writer from Debian's
# libfreehep-graphicsio-swf-java and its libfreehep-* dependencies), then FFmpeg's
# (JPEG frames and Sorenson/FLV video frames).
python3 scripts/swfref/handmade.py "$work/movies"
freehep=""
for jar in graphicsio-swf graphicsio graphics2d graphicsbase io util; do
    [ -f "/usr/share/java/freehep-$jar.jar" ] && freehep="$freehep/usr/share/java/freehep-$jar.jar:"
done
if command -v java >/dev/null 2>&1 && [ -f /usr/share/java/freehep-graphicsio-swf.jar ]; then
    java -Djava.awt.headless=true -cp "$freehep" scripts/swfref/FreehepMovies.java "$work/movies"
else
    echo "swf-reference: no java or FreeHEP SWF driver; its movies are left out" >&2
fi
ff() { ffmpeg -loglevel error -y "$@"; }
ff -f lavfi -i testsrc=size=240x120:rate=12 -frames:v 1 -c:v mjpeg -q:v 2 "$work/movies/ffmpeg_mjpeg.swf"
ff -f lavfi -i testsrc2=size=320x240:rate=12 -frames:v 1 -c:v flv -q:v 2 "$work/movies/ffmpeg_flv.swf"
ff -f lavfi -i mandelbrot=size=320x240:rate=12 -frames:v 1 -c:v flv -q:v 2 "$work/movies/ffmpeg_flv_mandelbrot.swf"
ff -f lavfi -i testsrc2=size=320x240:rate=12 -vf gblur=sigma=2 -frames:v 1 -c:v flv -q:v 2 "$work/movies/ffmpeg_flv_soft.swf"

for movie in "$work"/movies/*.swf; do
    name=$(basename "$movie" .swf)
    rm -rf "$work/ours/$name"
    "$omm" swf "$movie" --frames 0-0 -o "$work/ours/$name" >/dev/null 2>&1
done
(cd "$work" && node "$OLDPWD/scripts/swfref/ruffle_frames.mjs" \
    "$work/node_modules/@ruffle-rs/ruffle" "$work/ruffle" "$work"/movies/*.swf >/dev/null)

status=0
printf '%-28s %s\n' "movie" "PSNR (dB) ours vs Ruffle"
for movie in "$work"/movies/*.swf; do
    name=$(basename "$movie" .swf)
    psnr=$(ffmpeg -hide_banner -i "$work/ours/$name/frame_000000.png" -i "$work/ruffle/$name.png" \
        -lavfi '[0]format=rgb24[a];[1]format=rgb24[b];[a][b]psnr' -f null - 2>&1 |
        sed -n 's/.*average:\([0-9.a-z]*\).*/\1/p')
    printf '%-28s %s\n' "$name" "${psnr:-?}"
    case "$psnr" in
    inf) ;;
    '' | *[!0-9.]*) status=1 ;;
    *) [ "$(echo "$psnr < 30" | bc)" = 0 ] || status=1 ;;
    esac
done
exit $status
