#!/usr/bin/env bash
# Fails when docs/ARCHITECTURE.md, the map of the code, leaves out a source file, a folder or a
# build target, or names by its path a source file that is not there.
#
# What must be on the map:
#   - every source file git tracks or would track: C and C++ (.c .cpp .h .inc), every script
#     (.sh, .py, and any file marked executable), and the build's other inputs (.in, .def,
#     .cmake);
#   - every folder that holds one, and so the CMakeLists.txt in it;
#   - every build target (each add_library and add_executable name of the CMake files).
#
# What names it, always in `backticks`:
#   - its path from the top of the tree (`platform/x11/XWindow_x11.cpp`, `tests/e2e/linux/`), or
#     from the folder spoken of (see below); a path names its folder too;
#   - a pattern (`tests/unit/*_test.cpp`): a path with * in it names every file it fits, the *
#     within one folder;
#   - its bare name (`Form1Host_fltk.cpp`; for C and C++ the name without its extension,
#     `Form1Host_fltk`, names the .h and the .cpp) where the doc speaks of its folder: on a table
#     row whose first cell names the folder, or below a heading that names it. A name that only
#     one folder of the tree has counts anywhere.
#   - a target by its name exactly (`sorvane_core`); a target named through a variable
#     (fuzz_${target}) by any name it can take (`fuzz_conversions`).
set -uo pipefail
cd "$(dirname "$0")/.."
exec python3 - "$@" <<'EOF'
import fnmatch
import os
import re
import subprocess
import sys

MAP = "docs/ARCHITECTURE.md"
CPP = (".c", ".cpp", ".h", ".inc")
OTHER = (".sh", ".py", ".in", ".def", ".cmake")

# The tree as git sees it: tracked files, and new ones not yet added that it does not ignore.
listing = subprocess.run(["git", "ls-files", "-co", "--exclude-standard"], capture_output=True,
                         text=True, check=True)
files, cmakes = [], []
for path in sorted(set(listing.stdout.splitlines())):
    if not os.path.isfile(path):
        continue
    name = os.path.basename(path)
    if name == "CMakeLists.txt":
        cmakes.append(path)
    elif name.endswith(CPP + OTHER) or os.stat(path).st_mode & 0o111:
        files.append(path)

def glob(pattern):
    # * and ? stay within one folder.
    text = "".join("[^/]*" if c == "*" else "[^/]" if c == "?" else re.escape(c) for c in pattern)
    return re.compile(text + r"\Z")

def folder(path):
    return os.path.dirname(path)

def stem(name):
    return name.split(".", 1)[0] if name.endswith(CPP) else None

# Which files each bare name could mean.
by_name = {}
for path in files:
    name = os.path.basename(path)
    for key in {name, stem(name)} - {None}:
        by_name.setdefault(key, set()).add(path)

named_files, named_folders, tokens = set(), set(), set()
gone = []
section = None
with open(MAP, encoding="utf-8") as doc:
    for line in doc:
        found = re.findall(r"`([^`\n]+)`", line)
        tokens.update(found)
        folders_of = lambda cell: [t.rstrip("/") for t in re.findall(r"`([^`\n]+/)`", cell)]
        if line.startswith("#"):
            section = (folders_of(line) or [None])[0]
        context = [section] if section else []
        if line.startswith("|"):
            first = folders_of(line.split("|")[1])
            if first:
                context = first
        for token in found:
            token = token.strip()
            if " " in token or token.startswith("-"):
                continue
            # A path: from the top of the tree, or from the folder spoken of.
            candidates = [token] + [c + "/" + token for c in context]
            for path in candidates:
                bare = path.rstrip("/")
                if "/" in bare and os.path.isdir(os.path.dirname(bare)):
                    # A path spells its folder.
                    named_folders.add(os.path.normpath(os.path.dirname(bare)))
                if "*" in bare:
                    named_files.update(f for f in files if glob(bare).match(f))
                elif os.path.isdir(bare):
                    named_folders.add(os.path.normpath(bare))
                elif bare in files:
                    named_files.add(bare)
            if "/" in token:
                # A path to a source file that is no longer there: the map is stale.
                if (token.endswith(CPP + OTHER) and "*" not in token
                        and not token.startswith(("/", "~", "build/"))
                        and not any(os.path.isfile(p) for p in candidates)):
                    gone.append(f"{MAP}: `{token}` names no file of the tree")
                continue
            meant = by_name.get(token, set())
            if len({folder(f) for f in meant}) == 1:
                named_files |= meant
            else:
                named_files |= {f for f in meant if folder(f) in context}

missing = gone
for path in sorted(files):
    if path not in named_files:
        missing.append(f"{path}: a source file not named in {MAP}")
for place in sorted({folder(p) for p in files + cmakes} - {""}):
    if place not in named_folders:
        missing.append(f"{place}/: a folder not named in {MAP}")

# The build targets.
target_call = re.compile(r"\badd_(?:library|executable)\s*\(\s*([^\s)]+)")
for cmake in sorted(cmakes + [f for f in files if f.endswith(".cmake")]):
    with open(cmake, encoding="utf-8") as text:
        for number, line in enumerate(text, 1):
            if line.lstrip().startswith("#"):
                continue
            for target in target_call.findall(line):
                pattern = re.sub(r"\$\{[^}]*\}", "*", target)
                if not any(fnmatch.fnmatchcase(t, pattern) for t in tokens):
                    missing.append(f"{cmake}:{number}: target {target} not named in {MAP}")

for line in missing:
    print(line)
print(f"map: {len(files)} files, {len(named_folders)} folders named, {len(missing)} left off the map")
sys.exit(1 if missing or not files else 0)
EOF
