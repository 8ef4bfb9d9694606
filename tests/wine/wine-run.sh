#!/usr/bin/env bash
# Runs a Windows console program under Wine in a prefix of its own, a copy of the template (made
# first if there is none), and exits with the program's status: CTest's emulator for the
# cross-built tests. The output's CR line ends are dropped.
# Usage: wine-run.sh <program.exe> [arguments...]
# SORVANE_WINE_TEMPLATE: the template's folder; SORVANE_WINE_LOCALE: the locale, ja_JP.UTF-8
# (ANSI code page 932) unless set; SORVANE_WINE_TIMEOUT: seconds before the program is ended
# (600 unless set).
set -u
[ $# -ge 1 ] || { echo "usage: $0 <program.exe> [arguments...]" >&2; exit 2; }
. "$(dirname "$0")/prefix.sh"

template=$(wine_template) || exit 1
work=$(mktemp -d /tmp/sorvane-wine.XXXXXX)
export WINEPREFIX=$work/prefix
cleanup() {
  wine_stop
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
wine_copy "$template" "$WINEPREFIX" || exit 1
wine_environment
# Console programs need no display; never reach for the caller's.
unset DISPLAY WAYLAND_DISPLAY
wine_start || exit 1

# A GoogleTest program makes this file as it starts and removes it once its last test has ended:
# a program that ends before (an exit or a crash in a test) leaves it behind.
premature=$work/premature-exit
export TEST_PREMATURE_EXIT_FILE="Z:${premature//\//\\}"
timeout --kill-after=10 "${SORVANE_WINE_TIMEOUT:-600}" wine "$@" 2>&1 | tr -d '\r'
status=${PIPESTATUS[0]}
if [ -e "$premature" ]; then
  echo "$(basename "$1") ended before its last test had ended (exit status $status)"
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
