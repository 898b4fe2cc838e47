#!/bin/sh
# Checks a Debian package made by scripts/package.sh: lintian, the files it holds and its
# dependencies, the menu entry, AppStream data and file types, then runs the unpacked
# programs from a read-only tree (a video and a Flash movie converted, the thumbnailer's
# command on each kind of file). Slow (a minute or more), so run by CI beside the tests:
#   sh scripts/package.sh && sh scripts/check-package.sh build/package/*.deb [--install]
# --install (as root) also installs the package with dpkg -i, converts with /usr/bin/omm,
# removes the package and checks that nothing of it is left.
set -eu
deb=${1:?usage: check-package.sh PACKAGE.deb [--install]}
install=${2:-}
deb=$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")
failures=0
fail() { echo "check-package: FAIL: $*" >&2; failures=$((failures + 1)); }
ok() { echo "check-package: ok: $*"; }
for tool in lintian dpkg-deb desktop-file-validate appstreamcli xmllint update-mime-database ffmpeg; do
    command -v "$tool" >/dev/null 2>&1 || { echo "check-package: $tool is missing (sh scripts/setup.sh package)" >&2; exit 1; }
done

work=$(mktemp -d)
cleanup() { chmod -R u+w "$work" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

# lintian: no error (warnings and notes are printed).
if lintian --fail-on error --no-tag-display-limit "$deb" >"$work/lintian.txt" 2>&1; then
    ok "lintian: no error ($(grep -c '^W:' "$work/lintian.txt" || true) warnings)"
else
    fail "lintian reports errors"
fi
cat "$work/lintian.txt"

# Contents and dependencies.
root="$work/root"
dpkg-deb -x "$deb" "$root"
pkg=$(dpkg-deb -f "$deb" Package)
for f in usr/bin/omm usr/bin/OndrelMediaMaker \
    "usr/lib/$pkg/vdub" "usr/lib/$pkg/ScriptBuild" "usr/lib/$pkg/PowerOff" "usr/lib/$pkg/libAudioPrep.so" \
    usr/share/applications/net.ondrel.OndrelMediaMaker.desktop \
    usr/share/metainfo/net.ondrel.OndrelMediaMaker.metainfo.xml \
    "usr/share/mime/packages/$pkg.xml" "usr/share/thumbnailers/$pkg.thumbnailer" \
    usr/share/icons/hicolor/scalable/apps/net.ondrel.OndrelMediaMaker.svg \
    usr/share/icons/hicolor/48x48/apps/net.ondrel.OndrelMediaMaker.png \
    usr/share/icons/hicolor/256x256/apps/net.ondrel.OndrelMediaMaker.png \
    usr/share/man/man1/omm.1.gz usr/share/man/man1/OndrelMediaMaker.1.gz \
    usr/share/bash-completion/completions/omm \
    "usr/share/doc/$pkg/copyright" "usr/share/doc/$pkg/changelog.Debian.gz"; do
    [ -e "$root/$f" ] || fail "the package lacks /$f"
done
ok "files present"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6core6 libqt6gui6 libqt6widgets6 libqt6multimedia6 libavcodec libavformat \
    libjpeg62-turbo libmp3lame0; do
    case "$depends" in *"$lib"*) ;; *) fail "Depends names no $lib: $depends" ;; esac
done
ok "depends on: $depends"

# Menu entry, AppStream data, file types.
desktop-file-validate "$root/usr/share/applications/net.ondrel.OndrelMediaMaker.desktop" ||
    fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/net.ondrel.OndrelMediaMaker.metainfo.xml" ||
    fail "appstreamcli validate"
xmllint --noout "$root/usr/share/mime/packages/$pkg.xml" || fail "the MIME XML is not well-formed"
cp -r "$root/usr/share/mime" "$work/mime"
if XDG_DATA_HOME="$work" XDG_DATA_DIRS="$work" update-mime-database "$work/mime" 2>"$work/mime.err" &&
    [ ! -s "$work/mime.err" ]; then
    grep -q 'application/x-ondrel-owf' "$work/mime/magic" || fail "no magic for courseware"
    grep -q '\*\.ovi' "$work/mime/globs2" || fail "no glob for .ovi"
    ok "file types"
else
    cat "$work/mime.err"; fail "update-mime-database"
fi
for page in omm OndrelMediaMaker; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
        "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man page $page: $warnings"
done
bash -n "$root/usr/share/bash-completion/completions/omm" || fail "bash completion"

# The unpacked programs, read-only, with the user's folders in the work folder.
touch "$work/stamp"
sleep 1
chmod -R a-w "$root"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_CACHE_HOME="$work/home/cache"
export QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME" "$work/media"
omm="$root/usr/bin/omm"
ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc=size=320x240:rate=25 \
    -f lavfi -i sine=frequency=440:sample_rate=22050 -t 2 -c:v mpeg4 -q:v 4 \
    -c:a libmp3lame -b:a 64k "$work/media/clip.avi"
cp "$work/media/clip.avi" "$work/media/small.avi"
"$omm" --quiet convert --model LM63 "$work/media/clip.avi" || fail "omm convert LM63"
"$omm" --quiet convert --model LM41 "$work/media/small.avi" || fail "omm convert LM41"
ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i color=c=red:s=320x240:r=12:d=2 \
    -f lavfi -i sine=f=500:d=2 -c:v mjpeg -q:v 3 -c:a libmp3lame -ar 22050 -f swf \
    "$work/media/lesson.swf"
cat >"$work/media/lesson.ini" <<'INI'
[SamplingParameter]
ImageSimplingTimeSpace=250
SoundSimplingTimeSpace=1000
[SimplingArea]
Left=0
Top=0
Height=240
Width=320
[TargetArea]
Left=0
Top=0
Height=120
Width=160
[LMSet]
LMSet=LM63
INI
"$omm" --quiet oflash --config "$work/media/lesson.ini" "$work/media/lesson.swf" || fail "omm oflash"
# The thumbnailer's own command line, as a file manager runs it.
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/thumbnailers/$pkg.thumbnailer")
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $3*256+$4 "x" $7*256+$8}'; }
for f in clip.ovi small.omv lesson/lesson.owf; do
    out="$work/thumb-$(basename "$f").png"
    cmd=$(echo "$exec_line" | sed "s|%i|$work/media/$f|; s|%o|$out|; s|%s|128|")
    # shellcheck disable=SC2086
    PATH="$root/usr/bin:$PATH" $cmd || { fail "thumbnailer on $f"; continue; }
    size=$(png_size "$out")
    case "$size" in 128x*|*x128) ok "thumbnail of $f: $size" ;; *) fail "thumbnail of $f is $size" ;; esac
done
[ -z "$(find "$root" -mindepth 1 -newer "$work/stamp" -print -quit)" ] || fail "something was written into the program tree"
[ -d "$XDG_CACHE_HOME/OndrelMediaMaker/DistillSound" ] || fail "no working folder in the user's cache"
chmod -R u+w "$root"

# Installed for real, used, removed.
if [ "$install" = --install ]; then
    dpkg -i "$deb" >/dev/null || fail "dpkg -i"
    files=$(dpkg -L "$pkg" | sort)
    cp "$work/media/small.avi" "$work/media/again.avi"
    /usr/bin/omm --quiet convert --model LM52 "$work/media/again.avi" || fail "/usr/bin/omm convert"
    [ -f "$work/media/again.omv" ] || fail "/usr/bin/omm convert wrote no again.omv"
    man -w omm >/dev/null 2>&1 || fail "man omm finds no page"
    dpkg --purge "$pkg" >/dev/null || fail "dpkg --purge"
    left=""
    for f in $files; do
        [ -f "$f" ] && left="$left $f"
        case "$f" in /usr/lib/$pkg | /usr/share/doc/$pkg) [ -e "$f" ] && left="$left $f" ;; esac
    done
    [ -z "$left" ] && ok "installed, used and removed without a trace" || fail "left behind:$left"
fi

if [ "$failures" -ne 0 ]; then
    echo "check-package: $failures checks failed" >&2
    exit 1
fi
echo "check-package: all checks passed"
