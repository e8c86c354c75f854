#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test. Non-zero on any failure.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

# JOBS caps compiles and tests where several trees build on one machine.
jobs="${JOBS:-$(nproc)}"
JOBS="$jobs" ./scripts/build-tests.sh

export QT_QPA_PLATFORM=offscreen
# The run's programs share a runtime folder of its own: no socket of a console
# the user runs is touched, and any adb server a test left there ends with
# the run.
runtime="$(mktemp -d "${TMPDIR:-/tmp}/devod-tests.XXXXXX")"
chmod 700 "$runtime"
end_run() {
  if [ -S "$runtime/RaVadur/adb-server" ] && command -v adb >/dev/null; then
    timeout 10 adb -L "localfilesystem:$runtime/RaVadur/adb-server" kill-server >/dev/null 2>&1 || true
  fi
  rm -rf "$runtime"
}
trap end_run EXIT
export XDG_RUNTIME_DIR="$runtime"
# Tests spend a third of their time waiting on peers, timers and child
# programs: two more than the cores keep a small machine busy.
ctest --test-dir "${BUILD_DIR:-build/asan}" --output-on-failure -j "$((jobs + 2))" "$@"
