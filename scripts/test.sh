#!/bin/sh
# Sets up the machine when needed, builds the sanitizer configuration and runs every test.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh
# The folders of src/ form layers: no include cycle, and only the windows include gui/.
python3 scripts/check-layers.py
sh scripts/build.sh asan
# The engine and the command-line program must never pull in Qt Widgets.
if ldd build/asan/bin/omm | grep -q 'libQt6Widgets'; then
    echo "test.sh: build/asan/bin/omm links Qt Widgets; widgets belong to the gui library" >&2
    exit 1
fi
export QT_QPA_PLATFORM=offscreen
# Leaks are checked; Qt's own process-wide caches are listed in scripts/lsan.supp.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS="suppressions=$(pwd)/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd build/asan
ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 2)" --timeout 900
