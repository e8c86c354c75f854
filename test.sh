#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test. Non-zero on any failure.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

# JOBS caps compiles and tests where several trees build on one machine.
jobs="${JOBS:-$(nproc)}"
JOBS="$jobs" ./scripts/build-tests.sh

export QT_QPA_PLATFORM=offscreen
# Tests spend a third of their time waiting on peers, timers and child
# programs: two more than the cores keep a small machine busy.
ctest --test-dir "${BUILD_DIR:-build/asan}" --output-on-failure -j "$((jobs + 2))" "$@"
