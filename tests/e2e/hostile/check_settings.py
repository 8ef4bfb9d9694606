#!/usr/bin/env python3
"""Compares a settings file after the program closed with the same file before it started.

check_settings.py <before|-> <after> [--unchanged] [--top N] [--left N] [--front True|""]

"-" stands for a file that did not exist. Without --unchanged, the only lines allowed to differ
are the program's own three, Top, Left and Front in the first [Window] block (added or changed,
with their line ends), plus that block's header when the file had none, and a line end after
the file's last line when it had none and the program's lines were added behind it. Every other
byte must be as it was. The three must be there afterwards: Top and Left whole numbers, Front
empty or True. Prints nothing and exits 0 when the file is as it should be; otherwise says why.

A UTF-16 file (a byte-order mark, one or more, or none, its first character an ASCII one with a
NUL beside it) must stay UTF-16 in its byte order, with the same marks and the same odd last
byte, and is compared character by character.
"""
import re
import sys

BOM = b"\xef\xbb\xbf"
OWN_KEYS = ("top", "left", "front")


def utf16_form(data):
    """(byte order, marks, odd last byte) of a UTF-16 file, or None for narrow text."""
    if data[:2] in (b"\xff\xfe", b"\xfe\xff"):
        order = "utf-16-le" if data[:2] == b"\xff\xfe" else "utf-16-be"
    elif len(data) >= 2 and data[1] == 0 and data[0] != 0:
        order = "utf-16-le"
    elif len(data) >= 2 and data[0] == 0 and data[1] != 0:
        order = "utf-16-be"
    else:
        return None
    marks = 0
    while data[2 * marks:2 * marks + 2] == "\ufeff".encode(order):
        marks += 1
    return order, marks, data[len(data) - len(data) % 2:]


def as_text(data, form):
    """The characters after the marks, each as its UTF-8 bytes: ASCII as itself, and no other
    character as a blank, a line end or a sign of the INI text."""
    order, marks, odd = form
    units = data[2 * marks:len(data) - len(odd)]
    return units.decode(order, "surrogatepass").encode("utf-8", "surrogatepass")


def split_lines(data):
    """(text, line end) pairs; LF, CRLF and a lone CR each end a line."""
    out = []
    i = 0
    while i < len(data):
        m = re.compile(rb"\r\n|\r|\n").search(data, i)
        if m is None:
            out.append((data[i:], b""))
            break
        out.append((data[i:m.start()], m.group()))
        i = m.end()
    return out


def header_name(text):
    rest = text.lstrip(b" \t")
    if not rest.startswith(b"["):
        return None
    close = rest.find(b"]")
    return rest[1:close].strip(b" \t").lower() if close >= 0 else None


def key_name(text):
    rest = text.lstrip(b" \t")
    if rest.startswith((b";", b"[")) or b"=" not in rest:
        return None
    return rest.split(b"=", 1)[0].strip(b" \t").lower()


def window_block(lines):
    """Index of the first [Window] header (or None) and the first line of each own key in it."""
    header = None
    found = {}
    for i, (text, _) in enumerate(lines):
        name = header_name(text)
        if name is not None:
            if header is not None:
                break
            if name == b"window":
                header = i
            continue
        if header is not None:
            key = key_name(text)
            if key is not None and key.decode("latin-1") in OWN_KEYS:
                found.setdefault(key.decode("latin-1"), i)
    return header, found


def value_of(line):
    return line[0].split(b"=", 1)[1].strip(b" \t")


def check(before, after, want):
    form = utf16_form(before) if before else None
    if form is not None:
        order, marks, odd = form
        if utf16_form(after) != form:
            return f"no longer {order} with {marks} marks and odd byte {odd!r}: {after[:8]!r}"
        before, after = as_text(before, form), as_text(after, form)
    if before.startswith(BOM):
        if not after.startswith(BOM):
            return "the byte-order mark is gone"
        before, after = before[len(BOM):], after[len(BOM):]
    elif after.startswith(BOM):
        return "a byte-order mark was added"
    old, new = split_lines(before), split_lines(after)
    old_header, old_keys = window_block(old)
    new_header, new_keys = window_block(new)
    if new_header is None:
        return "no [Window] section after closing"
    missing = [k for k in OWN_KEYS if k not in new_keys]
    if missing:
        return "the first [Window] block lacks " + ", ".join(missing)
    values = {k: value_of(new[i]) for k, i in new_keys.items()}
    for k in ("top", "left"):
        if not re.fullmatch(rb"-?[0-9]+", values[k]):
            return f"{k} is not a whole number: {values[k]!r}"
        if want.get(k) is not None and values[k] != want[k].encode():
            return f"{k} is {values[k]!r}, wanted {want[k]!r}"
    if values["front"] not in (b"", b"True"):
        return f"front is {values['front']!r}"
    if want.get("front") is not None and values["front"] != want["front"].encode():
        return f"front is {values['front']!r}, wanted {want['front']!r}"

    drop_new = set(new_keys.values())
    if old_header is None:
        drop_new.add(new_header)
    elif old_header != new_header:
        return f"the [Window] header moved from line {old_header + 1} to {new_header + 1}"
    kept_old = [line for i, line in enumerate(old) if i not in set(old_keys.values())]
    kept_new = [line for i, line in enumerate(new) if i not in drop_new]
    if len(kept_old) != len(kept_new):
        return f"{len(kept_old)} user lines before, {len(kept_new)} after"
    for i, (a, b) in enumerate(zip(kept_old, kept_new)):
        last_without_end = i == len(kept_old) - 1 and a[1] == b"" and b[1] != b""
        if a[0] != b[0] or (a[1] != b[1] and not last_without_end):
            return f"user line {i + 1} changed: {a!r} became {b!r}"
    return None


def main():
    args = sys.argv[1:]
    unchanged = "--unchanged" in args
    if unchanged:
        args.remove("--unchanged")
    want = {}
    for flag in ("--top", "--left", "--front"):
        if flag in args:
            i = args.index(flag)
            want[flag[2:]] = args[i + 1]
            del args[i:i + 2]
    before_path, after_path = args
    before = b"" if before_path == "-" else open(before_path, "rb").read()
    try:
        after = open(after_path, "rb").read()
    except OSError as error:
        print(f"cannot read the file after closing: {error}")
        return 1
    if unchanged:
        if after != before:
            print(f"changed: {len(before)} bytes before, {len(after)} after")
            return 1
        return 0
    why = check(before, after, want)
    if why:
        print(why)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
