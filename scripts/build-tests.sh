#!/usr/bin/env bash
# Builds the sanitizer tree with the tests: BUILD_DIR (default build/asan),
# JOBS compiles at once (default: the cores), DEVOD_CI=1 for the batched CI
# flavour. ./test.sh and tools/stress-suite.sh build through it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

./scripts/install-deps.sh

# Clones in other folders share the compiler cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
# Sources compiled against a precompiled header are cached only with these.
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"

build="${BUILD_DIR:-build/asan}"
jobs="${JOBS:-$(nproc)}"
# CI builds the libraries in batches of 16 sources (every compiler run pays a
# fixed start, loading the precompiled header above all) and with line tables
# only, which is all the sanitizers' reports need. A developer's tree keeps one
# source per compiler run and full debug information, so an edit recompiles
# one file and a missing include shows.
if [[ "${DEVOD_CI:-0}" == 1 ]]; then
  flavour=(-DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16 -DCMAKE_CXX_FLAGS_DEBUG=-g1
    -DCMAKE_C_FLAGS_DEBUG=-g1)
else
  flavour=(-DCMAKE_UNITY_BUILD=OFF -DCMAKE_CXX_FLAGS_DEBUG=-g -DCMAKE_C_FLAGS_DEBUG=-g)
fi
# clang compiles the sanitizer build in about half the time gcc takes; the
# product build of ./run.sh stays with gcc, so both compilers keep building it.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDEVOD_SANITIZE=ON -DDEVOD_BUILD_TESTS=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${flavour[@]}" >/dev/null
cmake --build "$build" -j "$jobs"
