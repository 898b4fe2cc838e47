#!/bin/sh
# Builds the Debian package of OndrelMediaMaker from this checkout: a release build in
# build/package with Debian's hardening flags, installed under /usr by CPack.
#   sh scripts/package.sh
# The last line printed is the package's path. Check it with
#   sh scripts/check-package.sh PACKAGE.deb [--install]
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh package
build=build/package
jobs=$(nproc 2>/dev/null || echo 2)
# Debian's compiler and linker flags (fortified functions, stack protector, RELRO, now).
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
CXXFLAGS="$CPPFLAGS $CXXFLAGS"
CFLAGS="$CPPFLAGS $CFLAGS"
export CFLAGS CXXFLAGS LDFLAGS
generator=""
if command -v ninja >/dev/null 2>&1; then generator="-G Ninja"; fi
launcher=""
if command -v ccache >/dev/null 2>&1; then
    launcher="-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
fi
# shellcheck disable=SC2086
cmake -S . -B "$build" $generator $launcher -DCMAKE_BUILD_TYPE=Release -DOMM_TESTS=OFF \
    -DOMM_BENCH=OFF -DOMM_WERROR=ON -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j "$jobs"
rm -rf "$build/package"
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/package/*.deb)
echo "$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")"
