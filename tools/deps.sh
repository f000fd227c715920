#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those missing, as root or through sudo.
#   deps.sh run|test|screenshot|win
# win: only what the Windows program's build (the win64 preset) and its tests under Wine need;
# test takes that too.
set -euo pipefail
mode=${1:-run}
# A virtual X display (xauth for xvfb-run) and keys and clicks sent to it.
x_display=(xvfb xauth xdotool)
# The cross compiler (its posix flavour, cmake/toolchain-mingw64.cmake says why), GoogleTest's
# sources to build for Windows, Wine with the fonts its dialogs name (Liberation Serif stands
# for Times New Roman in the tests), an X server and keys for the tests, and the X libraries
# Wine's display driver takes when they are there; NSIS for the installer.
win_packages=(cmake ninja-build g++-mingw-w64-x86-64-posix googletest nsis
              wine wine64 fonts-wine fonts-liberation "${x_display[@]}"
              libxrender1 libxrandr2 libxi6 libxcursor1 libxcomposite1 libxinerama1)
packages=(g++ cmake ninja-build pkg-config
          qt6-base-dev qt6-qpa-plugins
          fontconfig fonts-dejavu-core fonts-liberation)
if [ "$mode" = win ]; then
  packages=("${win_packages[@]}")
fi
if [ "$mode" = test ]; then
  packages+=("${win_packages[@]}")
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev)
  # The install and package checks: shlibdeps for the .deb, lintian, the desktop entry's
  # validator, and a virtual X display for the installed program.
  packages+=(dpkg-dev lintian desktop-file-utils file "${x_display[@]}" x11-utils)
  # clang and its runtime (libFuzzer, the sanitizers) for the fuzzer.
  packages+=(clang libclang-rt-14-dev)
fi
if [ "$mode" = screenshot ]; then
  # tools/screenshot.sh: a virtual display, keys and clicks, the picture; qt6ct for --dark.
  packages+=("${x_display[@]}" imagemagick qt6ct)
fi
missing=()
for p in "${packages[@]}"; do
  [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo_=""
[ "$(id -u)" = 0 ] || sudo_=sudo
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo_ apt-get update -qq
$sudo_ apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
