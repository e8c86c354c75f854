#!/usr/bin/env bash
# Fuzzes one target, or every target in turn, with clang's libFuzzer under
# AddressSanitizer and UndefinedBehaviorSanitizer:
#   tools/fuzz.sh TARGET|all [SECONDS]      (60 seconds a target by default)
# A target starts from its stored inputs (tests/fuzz/corpus/TARGET); what it
# finds lands in fuzz-finds/TARGET (git-ignored): new inputs in corpus/, inputs
# that break something in crashes/. Non-zero when any target broke.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

all_targets=()
for src in tests/fuzz/fuzz_*.cpp; do
  name="$(basename "$src" .cpp)"
  all_targets+=("${name#fuzz_}")
done

if [ $# -lt 1 ]; then
  echo "usage: tools/fuzz.sh TARGET|all [SECONDS]"
  echo "targets: ${all_targets[*]}"
  exit 2
fi
if [ "$1" = all ]; then
  targets=("${all_targets[@]}")
else
  [ -f "tests/fuzz/fuzz_$1.cpp" ] || { echo "fuzz.sh: no target $1 (targets: ${all_targets[*]})"; exit 2; }
  targets=("$1")
fi
seconds="${2:-60}"

./scripts/install-deps.sh

export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
build="${FUZZ_BUILD_DIR:-build/fuzz}"
jobs="${FUZZ_JOBS:-$(nproc)}"
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDEVOD_FUZZ=ON -DDEVOD_BUILD_TESTS=ON >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}"

runtime="$(mktemp -d)"
trap 'rm -rf "$runtime"' EXIT
broken=()
for name in "${targets[@]}"; do
  # Absolute: the targets work in a folder of their own.
  finds="$PWD/fuzz-finds/$name"
  mkdir -p "$finds/corpus" "$finds/crashes"
  echo "fuzz.sh: $name for ${seconds}s"
  mapfile -t environment < "$build/fuzz-env/$name"
  if ! env "${environment[@]}" XDG_RUNTIME_DIR="$runtime" "$build/bin/fuzz_$name" \
      -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 \
      -artifact_prefix="$finds/crashes/" "$finds/corpus" "$PWD/tests/fuzz/corpus/$name"; then
    broken+=("$name")
  fi
done

if ((${#broken[@]})); then
  echo "fuzz.sh: broken: ${broken[*]} (inputs in fuzz-finds/<target>/crashes)"
  exit 1
fi
echo "fuzz.sh: nothing broke"
