#!/bin/sh
# Runs the video player's tests under ThreadSanitizer, in a build folder of their own
# (build/tsan). The test videos are made here first: the test process itself must not
# fork (a fork beside running threads leaves the thread checker with a false picture).
# Exit status: the tests' (66 when the thread checker reported anything).
set -eu
cd "$(dirname "$0")/../.."
build=build/tsan
flags="-fsanitize=thread -O1 -g"
generator=""
if command -v ninja >/dev/null 2>&1; then generator="-G Ninja"; fi
# shellcheck disable=SC2086
cmake -S . -B "$build" $generator -DCMAKE_BUILD_TYPE=Debug -DOMM_BENCH=OFF \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread \
    >/dev/null
cmake --build "$build" --target media_tests

fixtures=$(mktemp -d)
trap 'rm -rf "$fixtures"' EXIT
ff() { ffmpeg -v error -y -nostdin "$@"; }
ff -f lavfi -i testsrc=size=320x240:rate=25 -f lavfi -i sine=frequency=440:sample_rate=22050 \
    -t 1.2 -c:v mpeg4 -q:v 5 -c:a libmp3lame -b:a 64k -ac 2 "$fixtures/clip.avi"
ff -f lavfi -i testsrc=size=160x120:rate=25 -t 0.6 -c:v mpeg4 -q:v 5 "$fixtures/silent.avi"
ff -i "$fixtures/clip.avi" -frames:v 1 -f rawvideo -pix_fmt bgra "$fixtures/frame0.bgra"
ff -i "$fixtures/clip.avi" -vf 'select=eq(n\,20)' -frames:v 1 -f rawvideo -pix_fmt bgra \
    "$fixtures/frame20.bgra"

OMM_MEDIA_FIXTURES="$fixtures" QT_QPA_PLATFORM=offscreen TSAN_OPTIONS="second_deadlock_stack=1" \
    "$build/bin/media_tests" "$@"
