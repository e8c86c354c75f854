#!/usr/bin/env bash
# Runs the whole suite as CI builds it, several rounds in a row, with twice as
# many tests at once as there are cores while CPU workers load the machine
# beside them. A test that fails here fails some day on a busy CI machine.
#   tools/stress-suite.sh [ROUNDS] [LOAD]
# ROUNDS defaults to 5, LOAD (busy workers) to the core count. The cores are
# those the script may run on: `taskset -c 0,1 tools/stress-suite.sh 2 2`
# plays a two-core machine. JOBS caps the build's compiles; BUILD_DIR (default
# build/stress) keeps the tree apart from ./test.sh's. Each round's output is
# kept in BUILD_DIR/stress-rounds/; exits non-zero when any test failed.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

rounds="${1:-5}"
cores="$(nproc)"
load="${2:-$cores}"
build="${BUILD_DIR:-build/stress}"

DEVOD_CI=1 BUILD_DIR="$build" ./scripts/build-tests.sh

logs="$build/stress-rounds"
rm -rf "$logs"
mkdir -p "$logs"

workers=()
stop_load() {
  ((${#workers[@]})) && kill "${workers[@]}" 2>/dev/null || true
  wait 2>/dev/null || true
  workers=()
}
trap stop_load EXIT
if ((load > 0)); then
  if command -v stress-ng >/dev/null 2>&1; then
    stress-ng --cpu "$load" --quiet &
    workers+=($!)
  else
    for ((i = 0; i < load; i++)); do
      (while :; do :; done) &
      workers+=($!)
    done
  fi
fi

export QT_QPA_PLATFORM=offscreen
echo "stress-suite: $rounds rounds, $cores cores, ctest -j $((2 * cores)), load $load"
failed=0
for ((round = 1; round <= rounds; round++)); do
  out="$logs/round-$round"
  mkdir -p "$out"
  start=$(date +%s)
  status=0
  ctest --test-dir "$build" -j "$((2 * cores))" --schedule-random >"$out/ctest.log" 2>&1 || status=$?
  cp "$build/Testing/Temporary/LastTest.log" "$out/all-output.log" 2>/dev/null || true
  # Each failing test's own output, cut from ctest's record of the round.
  names=$(awk '/^The following tests FAILED:/ { list = 1; next }
    list && $2 == "-" { print $3 }' "$out/ctest.log")
  for name in $names; do
    awk -v name="$name" '
      $0 ~ "^[0-9]+/[0-9]+ Testing: " name "$" { keep = 1 }
      keep { print }
      keep && /^".*" end time:/ { exit }
    ' "$out/all-output.log" >"$out/$name.log"
    echo "round $round: FAILED $name ($out/$name.log)"
    failed=$((failed + 1))
  done
  if ((status != 0)) && [[ -z "$names" ]]; then
    echo "round $round: ctest ended with $status and no failed test ($out/ctest.log)"
    failed=$((failed + 1))
  fi
  summary=$(grep -E '^[0-9]+% tests passed' "$out/ctest.log" || echo "no summary")
  echo "round $round: $summary in $(($(date +%s) - start)) s, load average $(cut -d' ' -f1 /proc/loadavg)"
done

if ((failed)); then
  echo "stress-suite: $failed failures in $rounds rounds"
  exit 1
fi
echo "stress-suite: every test passed $rounds rounds in a row"
