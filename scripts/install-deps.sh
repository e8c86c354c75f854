#!/usr/bin/env bash
# Installs every Debian package the build, the tests and ./run.sh need, and
# fetches the third-party sources that are not committed. Idempotent: quiet
# when everything is present; runs apt-get update only when something is missing.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# clang builds the sanitizer tree (gcc the release one); llvm brings the
# symbolizer that names the functions in clang's sanitizer reports. The camera
# monitor reaches the camera through Qt Multimedia's camerabin, which needs
# GStreamer's v4l2src (good) and camerabin (bad) elements. The microphone and
# phone-sound tests run a private PulseAudio daemon (pactl and parec come with
# its utilities). The desktop-window test frames windows with openbox, as a
# window manager that reparents them does. Root's setup program reads access
# control lists with libacl.
packages=(
  build-essential clang libclang-rt-dev llvm cmake ninja-build ccache lld pkg-config git ca-certificates
  qtbase5-dev qtbase5-dev-tools qttools5-dev-tools qttools5-dev
  qtmultimedia5-dev libqt5multimedia5-plugins
  gstreamer1.0-plugins-good gstreamer1.0-plugins-bad libasound2-plugins
  pulseaudio pulseaudio-utils
  libqt5webkit5-dev libqt5svg5-dev libqt5sql5-sqlite
  libssl-dev libyuv-dev libsdl2-dev libcpp-httplib-dev libsimdjson-dev
  xvfb xauth fonts-dejavu-core
  sqlite3 zlib1g-dev libacl1-dev
  libxcb1-dev libxcb-keysyms1-dev libx11-dev libxi-dev xdotool openbox
  adb aapt p7zip-full
)
# node and npm fetch the database amalgamation; a machine may already carry
# its own build of them, which the distribution's npm would conflict with.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)

find_missing() {
  missing=()
  for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
      missing+=("$p")
    fi
  done
}

find_missing
if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  # Two of these started at once (two worktrees, ./run.sh beside ./test.sh)
  # take turns instead of failing on the package manager's lock; the second
  # then finds what the first installed. Other package managers running are
  # waited for through apt's own lock time-out.
  lock="${TMPDIR:-/tmp}/devod-install-deps.lock"
  exec 9>>"$lock"
  if ! flock -n 9; then
    echo "install-deps: waiting for another installation to finish"
    flock -w 1800 9 || { echo "install-deps: another installation held $lock for 30 min" >&2; exit 1; }
    find_missing
  fi
fi
if ((${#missing[@]})); then
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  wait_lock=(-o DPkg::Lock::Timeout=1200)
  "${sudo_cmd[@]}" apt-get "${wait_lock[@]}" update -qq
  "${sudo_cmd[@]}" apt-get "${wait_lock[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
exec 9>&- 2>/dev/null || true

"$here/scripts/fetch-sqlite3mc.sh"
