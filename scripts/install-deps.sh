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
# its utilities).
packages=(
  build-essential clang libclang-rt-dev llvm cmake ninja-build ccache lld pkg-config git ca-certificates
  qtbase5-dev qtbase5-dev-tools qttools5-dev-tools qttools5-dev
  qtmultimedia5-dev libqt5multimedia5-plugins
  gstreamer1.0-plugins-good gstreamer1.0-plugins-bad libasound2-plugins
  pulseaudio pulseaudio-utils
  libqt5webkit5-dev libqt5svg5-dev libqt5sql5-sqlite
  libssl-dev libyuv-dev libsdl2-dev libcpp-httplib-dev libsimdjson-dev
  xvfb xauth fonts-dejavu-core
  sqlite3 zlib1g-dev
  libxcb1-dev libxcb-keysyms1-dev libx11-dev libxi-dev xdotool
  adb aapt p7zip-full
)
# node and npm fetch the database amalgamation; a machine may already carry
# its own build of them, which the distribution's npm would conflict with.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "install-deps: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

"$here/scripts/fetch-sqlite3mc.sh"
