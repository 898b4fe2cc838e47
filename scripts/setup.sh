#!/bin/sh
# Installs, through Debian packages, everything needed to build, test and benchmark
# OndrelMediaMaker. Only missing packages are installed; no questions are asked.
#   scripts/setup.sh [package]   (package: also what building and checking the Debian
#                                 package takes, see scripts/package.sh)
set -eu

PACKAGES="
build-essential cmake ninja-build pkg-config git ccache
qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libqt6network6 libqt6opengl6-dev
qt6-qpa-plugins libgl-dev
qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
libjpeg62-turbo-dev libmp3lame-dev zlib1g-dev liblzma-dev libsimpleini-dev
libgtest-dev libgmock-dev libbenchmark-dev
ffmpeg clang libclang-rt-14-dev clang-format
fonts-noto-cjk
openssl
xvfb
"
# Building the Debian package and checking it: icons, compressed manual pages, the
# package tools, and the validators of the menu entry, AppStream data and file types.
PACKAGING="
librsvg2-bin gzip dpkg-dev fakeroot file
lintian desktop-file-utils appstream shared-mime-info libxml2-utils
"
if [ "${1:-}" = package ]; then
    PACKAGES="$PACKAGES $PACKAGING"
fi

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -n "$missing" ]; then
    echo "Installing:$missing"
    if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    # shellcheck disable=SC2086
    $SUDO apt-get install -y -qq --no-install-recommends $missing
fi
