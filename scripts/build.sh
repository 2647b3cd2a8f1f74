#!/bin/sh
# build.sh <build-dir> [extra cmake args...]: configures (once) and builds (VLT_JOBS jobs, else one per core).
set -e
cd "$(dirname "$0")/.."
DIR="$1"; shift
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
if [ ! -f "$DIR/build.ninja" ]; then
    cmake -S . -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
fi
cmake --build "$DIR" -j "${VLT_JOBS:-$(nproc)}"
