#!/bin/sh
# Configures and builds one configuration of the project.
#   scripts/build.sh [debug|asan|release|fuzz]   (default: debug)
# Builds land in build/<configuration>.
set -eu
cd "$(dirname "$0")/.."
config=${1:-debug}
jobs=$(nproc 2>/dev/null || echo 2)
generator=""
if command -v ninja >/dev/null 2>&1; then generator="-G Ninja"; fi
# A compiler cache, when installed, makes rebuilds of other checkouts and configurations cheap.
launcher=""
if command -v ccache >/dev/null 2>&1; then
    launcher="-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
fi
# Warnings are errors in every build made here (CI and development).
case "$config" in
    debug)   flags="-DCMAKE_BUILD_TYPE=Debug -DOMM_WERROR=ON" ;;
    asan)    flags="-DCMAKE_BUILD_TYPE=Debug -DOMM_SANITIZE=ON -DOMM_BENCH=OFF -DOMM_WERROR=ON" ;;
    release) flags="-DCMAKE_BUILD_TYPE=Release -DOMM_TESTS=OFF -DOMM_WERROR=ON" ;;
    fuzz)    flags="-DCMAKE_BUILD_TYPE=Debug -DOMM_FUZZ=ON -DOMM_WERROR=ON -DOMM_TESTS=OFF -DOMM_BENCH=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++" ;;
    *) echo "unknown configuration: $config" >&2; exit 2 ;;
esac
# shellcheck disable=SC2086
cmake -S . -B "build/$config" $generator $launcher $flags >/dev/null
cmake --build "build/$config" -j "$jobs"
