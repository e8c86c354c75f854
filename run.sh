#!/usr/bin/env bash
# Builds a release tree and starts the system against the local service simulator.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

./scripts/install-deps.sh

# Clones in other folders share the compiler cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

build="${BUILD_DIR:-build/release}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDEVOD_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

bin="$build/bin"
echo "Built into $bin:"
ls -1 "$bin"
if [ -x "$bin/Marlot" ]; then
  exec "$bin/Marlot" "$@"
fi
echo
echo "The console is not part of this build yet: only the shared library Devod"
echo "($bin/libDevod.so) exists. ./test.sh builds and runs its tests."
