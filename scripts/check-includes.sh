#!/usr/bin/env bash
# Which code may include which (docs/ARCHITECTURE.md), checked on every C++ file git tracks or
# would track.
#
# The core (core/, settings/) is held to an allow-list: it includes the standard C++ headers
# listed below and the headers of core/ and settings/, nothing else. Every other header fails,
# so a system, toolkit or backend header (<glib.h>, <poll.h>, <wayland-client.h>, "platform/...")
# is caught the first time it is written. A standard header missing from the list is added to
# it on purpose: those left out reach the system (files, streams, threads, clocks, signals,
# locales), which the core leaves to the backends.
#
# The other folders are held to the rules of the same section that a path shows:
#   keyhook/x11/                       nothing of platform/fltk/ or platform/win32/, no FLTK
#   keyhook/win32/                     nothing of the project outside keyhook/win32/
#   platform/x11/, platform/posix/     nothing of platform/fltk/, platform/win32/, platform/atk/,
#                                      no FLTK; platform/posix/ no X11 either
#   platform/atk/                      nothing of platform/fltk/, platform/win32/, platform/x11/,
#                                      no FLTK, no X11
#   platform/fltk/                     nothing of platform/win32/
#   platform/win32/                    nothing of platform/fltk/, x11/, atk/ or posix/
#   tests/fakes/                       of the project, only core/ and settings/
set -uo pipefail
cd "$(dirname "$0")/.."

# The standard C++17 headers the core may include.
core_standard=(
  algorithm any array bitset cassert cctype cerrno cfloat charconv cinttypes climits cmath
  compare cstddef cstdint cstdlib cstring cwchar cwctype deque exception functional
  initializer_list iterator limits list map memory new numeric optional queue ratio set
  sstream stack stdexcept string string_view system_error tuple type_traits typeinfo
  unordered_map unordered_set utility variant vector
)

checked=0
failed=0
# fail <file> <line> <header> <why>
fail() {
  failed=$((failed + 1))
  echo "$1:$2: $3: $4"
}

# The includes of a file, one "line<TAB>header" each; the header keeps its <> or "".
includes_of() {
  grep -nE '^[[:space:]]*#[[:space:]]*include' "$1" |
    sed -E 's/^([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*([<"][^>"]*[>"]|[^[:space:]]*).*/\1\t\2/'
}

is_core_standard() {
  local name=$1 h
  for h in "${core_standard[@]}"; do [ "$h" = "$name" ] && return 0; done
  return 1
}

check_core() {
  local file=$1 line header name
  while IFS=$'\t' read -r line header; do
    case $header in
      \<*\>)
        name=${header#<}
        name=${name%>}
        is_core_standard "$name" ||
          fail "$file" "$line" "$header" \
            "not a standard header the core may include (the list is in scripts/check-includes.sh)"
        ;;
      \"core/*\" | \"settings/*\")
        name=${header#\"}
        name=${name%\"}
        if [[ $name == *..* ]] || [ ! -f "$name" ]; then
          fail "$file" "$line" "$header" "no header of core/ or settings/ by that path"
        fi
        ;;
      *)
        fail "$file" "$line" "$header" "the core includes only core/, settings/ and the standard library"
        ;;
    esac
  done < <(includes_of "$file")
}

# check_banned <file> <why> <pattern>...: each pattern is matched against the header as
# written, its <> or "" included.
check_banned() {
  local file=$1 why=$2 line header pattern
  shift 2
  while IFS=$'\t' read -r line header; do
    for pattern in "$@"; do
      # shellcheck disable=SC2053 # the pattern is a glob on purpose
      if [[ $header == $pattern ]]; then
        fail "$file" "$line" "$header" "$why"
        break
      fi
    done
  done < <(includes_of "$file")
}

while IFS= read -r file; do
  checked=$((checked + 1))
  case $file in
    core/* | settings/*)
      check_core "$file"
      ;;
    keyhook/x11/*)
      check_banned "$file" "keyhook/x11 includes nothing of a toolkit's or the other system's folder" \
        '"platform/fltk/*' '"platform/win32/*' '<FL/*'
      ;;
    keyhook/win32/*)
      check_banned "$file" "keyhook/win32 includes nothing of the project" \
        '"core/*' '"settings/*' '"platform/*' '"keyhook/x11/*' '"tests/*'
      ;;
    platform/x11/*)
      check_banned "$file" "platform/x11 is free of any toolkit and of the other folders" \
        '"platform/fltk/*' '"platform/win32/*' '"platform/atk/*' '<FL/*'
      ;;
    platform/posix/*)
      check_banned "$file" "platform/posix is free of any toolkit and of X" \
        '"platform/fltk/*' '"platform/win32/*' '"platform/atk/*' '"platform/x11/*' '<FL/*' '<X11/*'
      ;;
    platform/atk/*)
      check_banned "$file" "platform/atk sees neither FLTK nor X" \
        '"platform/fltk/*' '"platform/win32/*' '"platform/x11/*' '<FL/*' '<X11/*'
      ;;
    platform/fltk/*)
      check_banned "$file" "the two backends never include each other" '"platform/win32/*'
      ;;
    platform/win32/*)
      check_banned "$file" "the Windows backend includes nothing of the Linux folders" \
        '"platform/fltk/*' '"platform/x11/*' '"platform/atk/*' '"platform/posix/*'
      ;;
    tests/fakes/*)
      check_banned "$file" "the fakes include only the core" '"platform/*' '"keyhook/*' '"tests/*'
      ;;
  esac
done < <(git ls-files -co --exclude-standard -- '*.h' '*.cpp' '*.inc' '*.h.in' | sort -u)
echo "includes: $checked files checked, $failed includes out of place"
[ "$checked" -gt 0 ] && [ "$failed" -eq 0 ]
