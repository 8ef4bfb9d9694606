#!/usr/bin/env python3
"""Writes the hostile settings files into a folder, with a table of what each one should do.

make_files.py <folder> [seed]

For each case <name> the folder gets <name>.ini (unless the case has no file, or the file is a
folder) and one line in cases.tsv:

  name  kind  front  top  left  keys

kind:  file | missing | folder | unreadable | readonly-file | readonly-folder
front: "above" or "normal", the in-front state the window must come up in
top, left: the values the closing must write, or "-" for "any whole number"
keys:  the twelve key texts the rows must show, joined by "|", or "-" when not checked
"""
import os
import random
import sys

ROW_KEYS = [f"F{i}" for i in range(1, 13)]


def key_text(row, seconds):
    # The key part is four characters wide: "F1  (10s)", "F10 (600s)".
    return f"{ROW_KEYS[row]:<4}({seconds}s)"


def keys(*seconds):
    return "|".join(key_text(row, s) for row, s in enumerate(seconds))


def lines(*text, end="\n"):
    return "".join(t + end for t in text).encode("latin-1")


def durations(values, end="\n"):
    return lines("[FTimer]", *(f"F{i + 1}={v}" for i, v in enumerate(values)), end=end)


# A value of 10,000 characters whose first 255 read as 3 and whose whole would be far beyond
# any duration: a row of 3 seconds shows that the value was cut where it should be.
LONG_VALUE = "0" * 254 + "3" + "9" * (10000 - 255)

VALUES = ["3min", "0180", "abc", "", " 45 ", "1.5", "2.5", "0.5", "-5", "40000", "1e9",
          "99999999999999999999"]
VALUE_KEYS = keys("3", "180", "0", "0", "45", "1.5", "2.5", "0.5", "0", "32767", "1", "32767")

PLAIN = [str(s) for s in (10, 20, 30, 45, 60, 90, 120, 180, 240, 300, 600, 900)]
PLAIN_KEYS = keys(*PLAIN)


# A user's file with a note outside ASCII, the durations and a stored position, CRLF.
UTF16_TEXT = ("; \u30bf\u30a4\u30de\u30fc\u306e\u8a2d\u5b9a\r\n[FTimer]\r\n"
              + "".join(f"F{i + 1}={v}\r\n" for i, v in enumerate(PLAIN))
              + "\r\n[Window]\r\nTop=300\r\nLeft=450\r\n")


def utf16_files():
    """The UTF-16 shapes other programs leave: no mark (cmd /u) in either order, the mark
    doubled, a stray last byte. (name, bytes)"""
    return [
        ("utf16_le_without_mark", UTF16_TEXT.encode("utf-16-le")),
        ("utf16_be_without_mark", UTF16_TEXT.encode("utf-16-be")),
        ("utf16_doubled_mark", ("\ufeff\ufeff" + UTF16_TEXT).encode("utf-16-le")),
        ("utf16_odd_last_byte", ("\ufeff" + UTF16_TEXT).encode("utf-16-le") + b"\r"),
    ]


def five_megabytes():
    head = b"; a large file: the durations first, then many lines of notes\n" + durations(PLAIN)
    note = b"; " + b"notes " * 12 + b"\n"
    body = note * ((5 * 1024 * 1024 - len(head)) // len(note) + 1)
    return head + body


def repeated_sections():
    # Each copy of the section gives other values; the first copy is the one read.
    blocks = []
    for copy in range(10000):
        blocks.append("[FTimer]\r\n" + "".join(f"F{k}={k * 10 + copy}\r\n" for k in range(1, 13)))
    return "".join(blocks).encode("ascii")


def cases(seed):
    rng = random.Random(seed)
    c = []

    def add(name, kind, data, front="normal", top="-", left="-", key_texts="-"):
        c.append((name, kind, data, front, top, left, key_texts))

    user = b"; my timers\n" + durations(PLAIN) + b"\n; end of my notes\n"
    add("missing_file", "missing", None, key_texts=keys(*[0] * 12))
    add("file_is_a_folder", "folder", None, key_texts=keys(*[0] * 12))
    add("no_read_permission", "unreadable", user)
    add("read_only_file", "readonly-file", user + lines("[Window]", "Top=300", "Left=450"),
        top="300", left="450", key_texts=PLAIN_KEYS)
    add("read_only_folder", "readonly-folder", user, key_texts=PLAIN_KEYS)
    add("odd_values", "file", b"; hand-written values\r\n" + durations(VALUES, end="\r\n"),
        key_texts=VALUE_KEYS)
    add("value_of_10000_characters", "file",
        durations([LONG_VALUE] + PLAIN[1:]), key_texts=keys("3", *PLAIN[1:]))
    add("bytes_not_utf8", "file",
        b"; caf\xe9 \x80\x81\xfe\xff\n[FTimer]\nF1=5\xff\xfe\nF2=\xc3\x28\n\xa0\xa1=\xc0\xaf\n"
        b"F3=7 \xed\xa0\x80\n[Window]\nTop=300\nLeft=450\n; \xf8\x88\x80\x80\x80\n",
        top="300", left="450", key_texts=keys(5, 0, 7, *[0] * 9))
    add("nul_byte", "file",
        b"[FTimer]\nF1=4\x005\nF2=6\n; a \x00 in a note\nF3=\x007\n",
        key_texts=keys(4, 6, 0, *[0] * 9))
    add("mixed_line_ends", "file",
        b"; notes\r\n[FTimer]\nF1=5\r\nF2=6\n\r\n\n[Window]\r\nTop=300\nLeft=450\r\nFront=\n"
        b"; after the window\r\n\n",
        top="300", left="450", key_texts=keys(5, 6, *[0] * 10))
    add("no_newline_at_end", "file", b"; notes\n[FTimer]\nF1=5\nF2=7",
        key_texts=keys(5, 7, *[0] * 10))
    add("no_newline_after_window", "file", b"[FTimer]\r\nF1=5\r\n[Window]\r\nTop=300",
        top="300", key_texts=keys(5, *[0] * 11))
    add("duplicate_sections_and_keys", "file",
        lines("[FTimer]", "F1=5", "F1=9", "[Window]", "Top=300", "Left=450", "Top=900",
              "[FTimer]", "F2=7", "F1=8", "[Window]", "Top=600", "Front=True", "[FTimer]",
              "F3=11"),
        top="300", left="450", key_texts=keys(5, *[0] * 11))
    add("top_not_a_number", "file", durations(["5"]) + lines("[Window]", "Top=abc", "Left=600"),
        left="600")
    add("top_out_of_range", "file", durations(["5"]) + lines("[Window]", "Top=1e99", "Left=600"),
        left="600")
    add("left_negative", "file",
        durations(["5"]) + lines("[Window]", "Top=300", "Left=-450", "Front="),
        top="300", left="-450")
    add("front_false", "file", durations(["5"]) + lines("[Window]", "Front=False"), front="above")
    add("front_empty", "file", durations(["5"]) + lines("[Window]", "Front="))
    add("five_megabytes", "file", five_megabytes(), key_texts=PLAIN_KEYS)
    add("random_bytes", "file", bytes(rng.getrandbits(8) for _ in range(65536)))
    add("only_a_byte_order_mark", "file", b"\xef\xbb\xbf", key_texts=keys(*[0] * 12))
    add("ftimer_10000_times", "file", repeated_sections(),
        key_texts=keys(*[k * 10 for k in range(1, 13)]))
    for name, data in utf16_files():
        add(name, "file", data, top="300", left="450", key_texts=PLAIN_KEYS)
    return c


def main():
    folder = sys.argv[1]
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "cases.tsv"), "w") as table:
        for name, kind, data, front, top, left, key_texts in cases(seed):
            if data is not None:
                with open(os.path.join(folder, name + ".ini"), "wb") as f:
                    f.write(data)
            table.write("\t".join([name, kind, front, top, left, key_texts]) + "\n")


if __name__ == "__main__":
    main()
