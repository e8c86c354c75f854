#!/usr/bin/env bash
# Builds a release tree and starts the console against the local service
# simulator; the simulator stops when the console exits.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

./scripts/install-deps.sh

build="${BUILD_DIR:-build/release}"
export BUILD_DIR="$build"
# Processor seconds of a first release build with the compiler cache off (as
# `tools/ci-timing.sh --release` measures it), spread over the cores that build.
first_build_cpu_seconds=2200
if [ ! -x "$build/bin/Marlot" ]; then
  cores="${JOBS:-$(nproc)}"
  minutes=$(((first_build_cpu_seconds + cores * 60 - 1) / (cores * 60)))
  echo "First build of $build: about $minutes min on $cores cores with an empty compiler cache, longer on a busy" \
    "machine, shorter with a filled cache. Later runs rebuild only what changed."
fi
./scripts/build-release.sh
bin="$build/bin"

# Sets KEY=VALUE in [SECTION] of an ini file, adding the section or key as needed.
set_ini() {
  local file="$1" section="$2" key="$3" value="$4" tmp
  tmp="$(mktemp)"
  touch "$file"
  awk -v section="[$section]" -v key="$key" -v value="$value" '
    function put() { print key "=" value; done = 1 }
    /^\[.*\]$/ { if (inside && !done) put(); inside = ($0 == section); if (inside) seen = 1 }
    inside && index($0, key "=") == 1 { if (!done) put(); next }
    { print }
    END {
      if (!seen) { print section; put() }
      else if (!done) put()
    }' "$file" >"$tmp"
  mv "$tmp" "$file"
}

log="$(mktemp)"
sim_pid=""
cleanup() {
  if [ -n "$sim_pid" ] && kill -0 "$sim_pid" 2>/dev/null; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
  rm -f "$log"
}
trap cleanup EXIT INT TERM

# Without a camera the camera monitor publishes its synthetic picture instead.
if [ -z "${SORVICK_SOURCE:-}" ] && ! compgen -G "/dev/video*" >/dev/null; then
  export SORVICK_SOURCE=test
  echo "No camera (/dev/video*) found: the PC camera is a synthetic moving picture (SORVICK_SOURCE=test)."
fi

# SIMULATOR_ARGS adds simulator options, e.g. "--definitions-major 3".
# Shop orders pay themselves after a few seconds.
# shellcheck disable=SC2086
"$bin/simulator" --port 0 --agent-port 0 --video-port 0 --pay-delay 8 ${SIMULATOR_ARGS:-} >"$log" 2>&1 &
sim_pid=$!

port=""
for _ in $(seq 1 100); do
  port="$(sed -n 's|^simulator: listening on http://127\.0\.0\.1:\([0-9]*\).*|\1|p' "$log")"
  [ -n "$port" ] && break
  if ! kill -0 "$sim_pid" 2>/dev/null; then
    echo "The simulator did not start:" >&2
    cat "$log" >&2
    exit 1
  fi
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "The simulator did not report its port in time:" >&2
  cat "$log" >&2
  exit 1
fi
host="http://127.0.0.1:$port"

# The console finds its service addresses in config.ini beside the executable.
set_ini "$bin/config.ini" debug hostlist "$host"
set_ini "$bin/config.ini" preference host "$host"
# The phone window attaches a virtual gamepad, so gamepad mapping shows without
# a controller; DEMO_GAMEPAD=0 leaves it out.
set_ini "$bin/config.ini" debug demo_gamepad "${DEMO_GAMEPAD:-1}"

cat "$log"
echo
echo "Service simulator: $host"
# The account signs in with its phone number and password.
demo_field() { sed -n "s/.*\"$1\": \"\(.*\)\".*/\1/p" tools/simulator/data/demo.json | head -1; }
echo "Demo account: $(demo_field username), phone number $(demo_field phonenumber), password $(demo_field password)"
echo "From another terminal, once logged in: $bin/Quobb GetList, then e.g."
echo "  $bin/Quobb Reboot -i \"$(demo_field guestuuid)\"; echo \"exit code \$?\"   ($bin/Quobb --help shows every verb)"
echo "Commands the phones receive are logged to $log."
echo

"$bin/Marlot" "$@"
