#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those missing, as root or through sudo.
#   deps.sh run|test|screenshot
set -euo pipefail
packages=(g++ cmake ninja-build pkg-config
          qt6-base-dev qt6-qpa-plugins
          fontconfig fonts-dejavu-core fonts-liberation)
if [ "${1:-run}" = test ]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev)
  # The install and package checks: shlibdeps for the .deb, lintian, the desktop entry's
  # validator, and a virtual X display for the installed program.
  packages+=(dpkg-dev lintian desktop-file-utils file xvfb xauth x11-utils)
  # clang and its runtime (libFuzzer, the sanitizers) for the fuzzer.
  packages+=(clang libclang-rt-14-dev)
fi
if [ "${1:-run}" = screenshot ]; then
  # tools/screenshot.sh: a virtual display, keys and clicks, the picture; qt6ct for --dark.
  packages+=(xvfb xauth xdotool imagemagick qt6ct)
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
