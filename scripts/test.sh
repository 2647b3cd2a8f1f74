#!/bin/sh
# Installs what is missing, builds the normal and the sanitizer configuration, and runs every test in both.
set -e
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
JOBS="$(nproc)"
sh scripts/build.sh build
ctest --test-dir build --output-on-failure -j "$JOBS"
sh scripts/build.sh build-asan -DVLT_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j "$JOBS"
