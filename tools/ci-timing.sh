#!/usr/bin/env bash
# Measures what CI pays: a fresh clone of the current commit, the compiler
# cache off, pinned to two cores, `.ci/run` timed as a whole and by phase.
# Then a warm rebuild of that tree after touching one source file.
#   tools/ci-timing.sh [CORES]     (default 2: cores 0 and 1)
# With --release it measures ./run.sh's first build the same way instead: the
# release tree of scripts/build-release.sh (the figure run.sh prints).
#   tools/ci-timing.sh --release [CORES]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

release=0
if [ "${1:-}" = "--release" ]; then
  release=1
  shift
fi
cores="${1:-2}"
cpus="0-$((cores - 1))"
work="$(mktemp -d)"
# Tests run built programs as another user, who must reach them as in a
# clone anywhere else.
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT

git clone --quiet --no-hardlinks . "$work/clone"
git -C "$work/clone" checkout --quiet "$(git rev-parse HEAD)"
cd "$work/clone"
# The clone has no third-party sources yet: fetch them outside the timing.
./scripts/install-deps.sh >/dev/null

export CCACHE_DISABLE=1
if ((release)); then
  # The processor time of every compiler run, beside the wall clock: on a
  # machine that other work keeps busy, it divided by the cores is what the
  # build takes once the cores are its own.
  TIMEFORMAT='%R %U %S'
  { time BUILD_DIR=build/release JOBS="$cores" taskset -c "$cpus" ./scripts/build-release.sh >"$work/build.log" 2>&1; } \
    2>"$work/time" || { tail -40 "$work/build.log"; exit 1; }
  read -r wall user sys <"$work/time"
  steps=$(grep -c '^\[[0-9]*/[0-9]*\]' "$work/build.log" || true)
  awk -v c="$cores" -v w="$wall" -v u="$user" -v s="$sys" -v n="$steps" 'BEGIN {
    printf "fresh release build on %s cores: %.0f s (%s steps); processor time %.0f s, %.0f s a core\n", c, w, n, u + s, (u + s) / c
  }'
  exit 0
fi
start=$(date +%s)
taskset -c "$cpus" .ci/run >"$work/test.log" 2>&1 || { tail -40 "$work/test.log"; exit 1; }
end=$(date +%s)
tests=$(sed -n 's/^Total Test time (real) = *\([0-9.]*\) sec/\1/p' "$work/test.log")

touched=console/preview/PreviewItem.cpp
touch "$touched"
warm_start=$(date +%s)
taskset -c "$cpus" cmake --build build/asan -j "$cores" >/dev/null
warm_end=$(date +%s)

printf 'fresh .ci/run on %s cores: %d s (tests %s s)\n' "$cores" "$((end - start))" "${tests:-?}"
printf 'warm rebuild after touching %s: %d s\n' "$touched" "$((warm_end - warm_start))"
