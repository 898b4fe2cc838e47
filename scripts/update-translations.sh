#!/bin/sh
# Brings translations/*.ts up to date with the texts of the sources (new texts are added
# unfinished, texts no longer used are dropped). Translate the new entries with Qt
# Linguist (`linguist translations/ondrelmediamaker_zh_CN.ts`); the build compiles the
# files and the test translation_tests refuses unfinished entries.
set -eu
cd "$(dirname "$0")/.."
lupdate=$(command -v lupdate 2>/dev/null || echo /usr/lib/qt6/bin/lupdate)
"$lupdate" -silent -no-obsolete -locations relative -extensions cpp,h src app \
    -ts translations/ondrelmediamaker_en.ts translations/ondrelmediamaker_zh_CN.ts
