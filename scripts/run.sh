#!/usr/bin/env bash
# Builds Sorvane and starts it. Linux: installs the program into ~/.local/lib/sorvane (a
# folder you can write to: the settings file lives beside the executable) and runs it.
# --win32: cross-builds Sorvane.exe and KeyHook.dll and runs them under Wine.
# Usage: scripts/run.sh [--win32]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
target=linux
[ "${1:-}" = --win32 ] && target=win32

bash scripts/install-deps.sh "$target"

sample() {  # folder: puts a sample settings file there unless one exists
  [ -e "$1/Sorvane.ini" ] || cp "$root/resources/Sorvane.ini" "$1/Sorvane.ini"
}

if [ -z "${DISPLAY:-}" ]; then
  # No display (a server, a container): show the window on a virtual one.
  Xvfb :57 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null || true' EXIT
  export DISPLAY=:57
  sleep 1
  echo "No DISPLAY: Sorvane runs on the virtual display :57 (Xvfb, pid $xvfb)."
fi

if [ "$target" = linux ]; then
  cmake --preset linux >/dev/null
  cmake --build build/linux -j "$(nproc)" --target Sorvane KeyHook
  prefix="$HOME/.local"
  cmake --install build/linux --prefix "$prefix" >/dev/null
  folder="$prefix/lib/sorvane"
  sample "$folder"
  echo "Starting $folder/Sorvane (settings: $folder/Sorvane.ini)"
  "$folder/Sorvane"
else
  cmake --preset win32 >/dev/null
  cmake --build build/win32 -j "$(nproc)"
  folder="$HOME/.local/lib/sorvane-win32"
  mkdir -p "$folder"
  cp build/win32/platform/win32/Sorvane.exe build/win32/keyhook/win32/KeyHook.dll "$folder/"
  sample "$folder"
  export WINEPREFIX="${WINEPREFIX:-$HOME/.local/share/sorvane-wine}"
  export WINEDEBUG=-all
  # A Japanese locale gives Wine the fonts and code page for the menu texts.
  export LANG=ja_JP.UTF-8
  [ -d "$WINEPREFIX" ] || wineboot -i >/dev/null 2>&1
  echo "Starting $folder/Sorvane.exe under Wine (settings: $folder/Sorvane.ini)"
  wine "$folder/Sorvane.exe"
  wineserver -w
fi
