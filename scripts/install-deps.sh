#!/usr/bin/env bash
# Installs every build and test dependency of Sorvane on Debian 12 (run as root).
# Usage: scripts/install-deps.sh [linux|win32|all]   (default: all)
set -euo pipefail
what=${1:-all}
export DEBIAN_FRONTEND=noninteractive

need_update=1
apt_install() {
  local missing=()
  for p in "$@"; do
    [[ $(dpkg-query -W -f='${Status}' "$p" 2>/dev/null) == *'install ok installed'* ]] || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ $need_update -eq 1 ]; then apt-get update -q; need_update=0; fi
  apt-get install -y -q --no-install-recommends "${missing[@]}"
}

common=(build-essential cmake ninja-build pkg-config git zip unzip file python3
        libgtest-dev libgmock-dev googletest
        clang-14 clang-format-14 libclang-rt-14-dev llvm-14
        xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick openbox iproute2
        xfwm4 icewm dbus-daemon dbus-bin
        faketime libfaketime
        mutter kwin-x11 kwin-style-breeze fluxbox
        locales fonts-vlgothic)
linux=(libfltk1.3-dev libxi-dev libxtst-dev libx11-dev libxext-dev libxinerama-dev
       libxft-dev libxrender-dev libfontconfig1-dev valgrind
       dpkg-dev lintian appstream
       libatk1.0-dev libatk-bridge2.0-dev at-spi2-core python3-gi gir1.2-atspi-2.0 dbus
       orca speech-dispatcher xterm sway xwayland foot wtype)
win32=(g++-mingw-w64-i686 binutils-mingw-w64-i686 mingw-w64-i686-dev nsis)

apt_install "${common[@]}"
case "$what" in
  linux) apt_install "${linux[@]}" ;;
  win32) ;;
  all)   apt_install "${linux[@]}" ;;
esac

if [ "$what" != linux ]; then
  apt_install "${win32[@]}"
  if ! grep -qx i386 <<<"$(dpkg --print-foreign-architectures)"; then
    dpkg --add-architecture i386
    need_update=1
  fi
  apt_install wine wine32:i386
fi

# Japanese locale: Wine then renders the menu texts and uses code page 932.
if ! grep -qi '^ja_JP.utf8$' <<<"$(locale -a 2>/dev/null)"; then
  sed -i 's/^# *ja_JP.UTF-8 UTF-8/ja_JP.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen >/dev/null
fi
