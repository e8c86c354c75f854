#!/usr/bin/env bash
# Builds the release tree that ./run.sh starts: BUILD_DIR (default
# build/release), JOBS compiles at once (default: the cores). Like CI, it
# compiles the libraries and programs in batches of 16 sources: every compiler
# run pays a fixed start, so one source per run makes a first build take far
# longer. DEVOD_EDIT=1 keeps one source per compiler run instead, for a tree
# being edited: a change then recompiles one file and a missing include shows.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# Clones in other folders share the compiler cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
# Sources compiled against a precompiled header are cached only with these.
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"

build="${BUILD_DIR:-build/release}"
jobs="${JOBS:-$(nproc)}"
if [[ "${DEVOD_EDIT:-0}" == 1 ]]; then
  flavour=(-DCMAKE_UNITY_BUILD=OFF)
else
  flavour=(-DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDEVOD_BUILD_TESTS=OFF "${flavour[@]}" >/dev/null
cmake --build "$build" -j "$jobs"
