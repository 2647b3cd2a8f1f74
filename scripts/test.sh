#!/bin/sh
# Installs what is missing, builds the normal and the sanitizer configuration, and runs every test in both.
set -e
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
# The tests' stores (a temporary folder each) go to a memory-backed folder where the machine
# has one: on disk every commit of a test store waits for the disk, and the store-fault walks
# commit thousands of times.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi
JOBS="$(nproc)"
# Line tables only (-g1): enough for the sanitizers' stack traces, and far less to write and link.
sh scripts/build.sh build -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
ctest --test-dir build --output-on-failure -j "$JOBS"
sh scripts/build.sh build-asan -DVLT_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1"
# A quarantine of 64 MB instead of 256: freed memory is reused sooner, so the store walks'
# snapshots (a few MB each, thousands of them) write into pages that are there already rather
# than fresh ones (a fault and a cleared page apiece); a use after free of anything freed within
# the last 64 MB is still caught. It took a store walk from 9 to 4 s of processor time.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:quarantine_size_mb=64 LSAN_OPTIONS=suppressions="$PWD/scripts/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j "$JOBS"
