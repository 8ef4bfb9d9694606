#!/usr/bin/python3
"""Reads Sorvane on the accessibility bus as a screen reader does, through AT-SPI.

  atspi_walker.py tree CAPTION DURATION...   prints the tree and checks it before any key
  atspi_walker.py zero                       presses F1 (2 s) and checks the notification of its
                                             zero
  atspi_walker.py checked 0|1                waits for the in-front entry's check mark
  atspi_walker.py events                     presses F2 (8 s), F1 (2 s) and F2 again and checks
                                             the events of the window's activation, each
                                             restart and each zero, and that no tick tells
                                             anything (with WALKER_PRESS set to the program,
                                             the keys go through --press)
  atspi_walker.py listen                     hears the program's events and prints each, until
                                             ended: a screen reader that is there

The rows' names are checked in English, or with WALKER_ROWS_IN=ja in Japanese.
Every wait polls with a time limit; the verdict is the exit status, the reason on stderr.
"""
import faulthandler
import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

TIMEOUT = 30
APP = "Sorvane"
MENU = ["メニュー", "常に手前に表示", "閉じる"]
# The language of the rows' and the notification's names: the screen reader's.
ROWS_IN = os.environ.get("WALKER_ROWS_IN", "en")


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def run_loop(seconds, done=lambda: False):
    """Runs the main loop (which delivers events) until done() or the time is up."""
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < end and not done():
        context.iteration(False)
        time.sleep(0.01)
    return done()


def find_app():
    end = time.monotonic() + TIMEOUT
    while time.monotonic() < end:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            # The library's cache stays on: without it, an event that comes in while the loop
            # runs makes the library call the program from inside its own dispatch, which
            # deadlocks. What may change is read after clearing the object's cache.
            if app is not None and app.get_name() == APP:
                return app
        time.sleep(0.1)
    fail("no application named %s on the accessibility bus" % APP)


def children(node):
    return [node.get_child_at_index(i) for i in range(node.get_child_count())]


def states(node):
    node.clear_cache()
    names = []
    for state in node.get_state_set().get_states():
        names.append(Atspi.StateType(state).value_nick)
    return sorted(names)


def extents(node):
    r = node.get_extents(Atspi.CoordType.SCREEN)
    return (r.x, r.y, r.width, r.height)


def value_text(row):
    return Atspi.Value.get_text(row)


def attributes(node):
    node.clear_cache()
    return node.get_attributes() or {}


def parts(app):
    """The frame, the menu bar, the drop-down, its entries and the rows, by the tree's shape."""
    kids = children(app)
    if len(kids) != 1:
        fail("the application has %d children" % len(kids))
    frame = kids[0]
    frame_kids = children(frame)
    if [k.get_role() for k in frame_kids] != [Atspi.Role.MENU_BAR, Atspi.Role.LIST,
                                              Atspi.Role.NOTIFICATION]:
        fail("frame children: %s" % [k.get_role_name() for k in frame_kids])
    bar, rows_list, _notice = frame_kids
    menus = children(bar)
    if len(menus) != 1:
        fail("menu bar children: %d" % len(menus))
    entries = children(menus[0])
    return frame, bar, menus[0], entries, children(rows_list)


def print_tree(node, depth=0):
    line = "  " * depth + node.get_role_name()
    name = node.get_name()
    if name:
        line += ' "%s"' % name
    if node.get_role() != Atspi.Role.APPLICATION:
        line += " [%s]" % " ".join(states(node))
    if node.get_role() in (Atspi.Role.FRAME, Atspi.Role.MENU_BAR, Atspi.Role.LIST,
                           Atspi.Role.LIST_ITEM):
        line += " at %d,%d %dx%d" % extents(node)
    if node.get_role() == Atspi.Role.LIST_ITEM:
        attrs = attributes(node)
        line += ' value "%s" state=%s keys=%s' % (value_text(node), attrs.get("state"),
                                                  attrs.get("keyshortcuts"))
    print(line)
    for child in children(node):
        print_tree(child, depth + 1)


def spoken_name(row, duration):
    """The row's key and duration in words, in the language of ROWS_IN."""
    if ROWS_IN == "ja":
        return "F%d、%s秒" % (row + 1, duration)
    return "F%d, %s second%s" % (row + 1, duration, "" if duration == "1" else "s")


def expected_name(row, duration):
    """What the row is called: its key and duration in words, and the seconds left."""
    return spoken_name(row, duration) + ("、" if ROWS_IN == "ja" else ", ") + "0"


def check_language(node, language, text=True):
    """A menu entry's caption is a text in the language the menu is in, every character of it
    (the attribute a screen reader picks a voice by); the program's own texts, the caption in
    English and the rows in the screen reader's language, are names in their object's locale,
    with no text."""
    name = node.get_name()
    if node.get_object_locale() != language:
        fail("%r has the locale %r" % (name, node.get_object_locale()))
    has_text = "Text" in node.get_interfaces()
    if not text:
        if has_text:
            fail("%r is a text" % name)
        return
    if not has_text:
        fail("%r is no text" % name)
    count = Atspi.Text.get_character_count(node)
    if (Atspi.Text.get_text(node, 0, -1), count) != (name, len(name)):
        fail("%r has the text %r of %d characters" %
             (name, Atspi.Text.get_text(node, 0, -1), count))
    if Atspi.Text.get_default_attributes(node) != {"language": language}:
        fail("%r has the default attributes %s" % (name, Atspi.Text.get_default_attributes(node)))
    for granularity, want in ((Atspi.TextGranularity.LINE, (name, 0, count)),
                              (Atspi.TextGranularity.CHAR, (name[-1], count - 1, count))):
        piece = Atspi.Text.get_string_at_offset(node, count - 1, granularity)
        if (piece.content, piece.start_offset, piece.end_offset) != want:
            fail("%r at %d by %s: %r %d-%d" % (name, count - 1, granularity.value_nick,
                                              piece.content, piece.start_offset,
                                              piece.end_offset))
    for offset in (0, count - 1):
        run = Atspi.Text.get_attribute_run(node, offset, False)
        if (run[0], run[1], run[2]) != ({"language": language}, 0, count):
            fail("%r at %d has the attributes %s" % (name, offset, run))


def check_tree(caption, durations):
    app = find_app()
    print_tree(app)
    frame, bar, menu, entries, rows = parts(app)
    if frame.get_role() != Atspi.Role.FRAME or frame.get_name() != caption:
        fail("frame: %s %r" % (frame.get_role_name(), frame.get_name()))
    if "showing" not in states(frame):
        fail("the frame does not show: %s" % states(frame))
    if menu.get_role() != Atspi.Role.MENU or menu.get_name() != MENU[0]:
        fail("menu: %s %r" % (menu.get_role_name(), menu.get_name()))
    shape = [(e.get_role(), e.get_name()) for e in entries]
    want = [(Atspi.Role.CHECK_MENU_ITEM, MENU[1]), (Atspi.Role.SEPARATOR, ""),
            (Atspi.Role.MENU_ITEM, MENU[2])]
    if shape != want:
        fail("drop-down entries: %s" % shape)
    if "checkable" not in states(entries[0]) or "checked" in states(entries[0]):
        fail("in-front entry before any switch: %s" % states(entries[0]))
    for node in (menu, entries[0], entries[2]):
        check_language(node, "ja")
    check_language(frame, "en", text=False)
    for node in rows + [children(frame)[2]]:
        check_language(node, ROWS_IN, text=False)
    if len(rows) != 12:
        fail("%d rows" % len(rows))
    fx, fy, fw, fh = extents(frame)
    bx, by, bw, bh = extents(bar)
    last_bottom = by + bh
    for i, row in enumerate(rows):
        name = row.get_name()
        if name != expected_name(i, durations[i]):
            fail("row %d named %r" % (i, name))
        attrs = attributes(row)
        if (value_text(row), attrs.get("state"), attrs.get("keyshortcuts")) != \
                ("0", "not-started", "F%d" % (i + 1)):
            fail("row %d before any key: %r %s" % (i, value_text(row), attrs))
        if "focused" in states(row) or "busy" in states(row):
            fail("row %d before any key: %s" % (i, states(row)))
        x, y, w, h = extents(row)
        if not (fx <= x and x + w <= fx + fw and last_bottom <= y and y + h <= fy + fh):
            fail("row %d at %s, outside the frame %s below the previous one" %
                 ((i, (x, y, w, h), (fx, fy, fw, fh))))
        last_bottom = y + h


def wait_checked(want):
    app = find_app()
    entry = parts(app)[3][0]
    end = time.monotonic() + TIMEOUT
    while time.monotonic() < end:
        if ("checked" in states(entry)) == want:
            print("in-front entry: %s" % " ".join(states(entry)))
            return
        time.sleep(0.05)
    fail("in-front entry not %s: %s" % ("checked" if want else "unchecked", states(entry)))


class Events:
    """The program's events, as (kind, row, detail) with the row's index in the list."""

    def __init__(self, app):
        self.seen = []
        self.pid = app.get_process_id()
        self.listener = Atspi.EventListener.new(self.heard)
        for kind in ("object:", "window:", "focus:"):
            self.listener.register(kind)

    def heard(self, event):
        try:
            source = event.source
            if source.get_process_id() != self.pid:
                return
            row = source.get_index_in_parent() if source.get_role() == Atspi.Role.LIST_ITEM \
                else -1
            self.seen.append((event.type, row, event.detail1))
            print("event %s row %d detail %d" % (event.type, row, event.detail1))
        except GLib.Error as error:
            self.seen.append(("unreadable", -1, 0))
            print("event from an object that cannot be read: %s" % error)

    def wait_for(self, kind, row, detail=None):
        def found():
            return any(k.startswith(kind) and r == row and (detail is None or d == detail)
                       for k, r, d in self.seen)
        return run_loop(TIMEOUT, found)


def press(key):
    """The key typed; with WALKER_PRESS set to the program, handed over by its --press instead."""
    program = __import__("os").environ.get("WALKER_PRESS")
    if program:
        subprocess.run([program, "--press", key[1:]], check=True)
    else:
        subprocess.run(["xdotool", "key", key], check=True)


def check_events():
    app = find_app()
    frame, _, _, _, rows = parts(app)
    notice = children(frame)[2]
    events = Events(app)
    # A call that the program answers only after it has taken in the registration: the bus
    # keeps the order of what reaches the program.
    extents(rows[0])
    run_loop(0.2)
    # The window has the focus, and in it the list, before any key.
    if "active" not in states(frame) or "focused" not in states(rows[0].get_parent()):
        fail("before any key: frame %s, list %s" % (states(frame),
                                                   states(rows[0].get_parent())))
    events.seen.clear()
    press("F2")
    if not events.wait_for("object:state-changed:focused", 1, 1):
        fail("no focus event for row 1 after F2: %s" % events.seen)
    if "focused" not in states(rows[1]) or attributes(rows[1]).get("state") != "running":
        fail("row 1 after F2: %s %s" % (states(rows[1]), attributes(rows[1])))
    # The row counts down for three seconds with nothing said.
    before = float(value_text(rows[1]))
    events.seen.clear()
    run_loop(3.0)
    after = float(value_text(rows[1]))
    if events.seen:
        fail("events while the row counted down: %s" % events.seen)
    if not 2 <= before - after <= 4:
        fail("row 1 went from %s to %s in three seconds" % (before, after))
    print("row 1 counted from %g to %g in 3 s with no event" % (before, after))
    # Its zero is a notification that shows, named by the row, its text the value.
    if not events.wait_for("object:state-changed:showing", -1, 1):
        fail("no notification for row 1 at zero: %s" % events.seen)
    notice.clear_cache()
    if (notice.get_name(), notice.get_description(), value_text(rows[1]),
            attributes(rows[1]).get("state")) != ("F2, 8 seconds", "0", "0", "finished"):
        fail("row 1 at zero: %r %r %r %s" % (notice.get_name(), notice.get_description(),
                                            value_text(rows[1]), attributes(rows[1])))
    press("F1")
    if not events.wait_for("object:state-changed:focused", 0, 1):
        fail("no focus event for row 0 after F1: %s" % events.seen)
    # A restart of the row that has the focus tells of itself as a description, cleared at
    # once; the focus stays.
    press("F1")
    if not events.wait_for("object:property-change:accessible-description", 0):
        fail("no description event for row 0 restarted again: %s" % events.seen)
    if rows[0].get_description() != "":
        fail("row 0 restarted again with the description %r" % rows[0].get_description())
    # The next zero takes the notification down and shows it again, for row 0.
    if not events.wait_for("object:state-changed:showing", -1, 0) or \
            not run_loop(TIMEOUT, lambda: events.seen[-1][0] == "object:state-changed:showing"
                         and events.seen[-1][2] == 1):
        fail("no notification for row 0's zero: %s" % events.seen)
    notice.clear_cache()
    if notice.get_name() != "F1, 2 seconds":
        fail("row 0's notification named %r" % notice.get_name())
    # Every event the program sent, in order.
    value, description, name, showing, focused = (
        "object:property-change:accessible-value",
        "object:property-change:accessible-description",
        "object:property-change:accessible-name",
        "object:state-changed:showing", "object:state-changed:focused")
    want = [(value, 1, 0), (name, -1, 0), (showing, -1, 1),
            (focused, 1, 0), (focused, 0, 1),
            (description, 0, 0), (description, 0, 0),
            (value, 0, 0), (showing, -1, 0), (name, -1, 0), (showing, -1, 1)]
    if events.seen != want:
        fail("events: %s, wanted %s" % (events.seen, want))


def check_zero():
    """F1's zero shows the notification, named by the row in the screen reader's language."""
    app = find_app()
    notice = children(parts(app)[0])[2]
    events = Events(app)
    press("F1")
    if not events.wait_for("object:state-changed:showing", -1, 1):
        fail("no notification for row 0 at zero: %s" % events.seen)
    notice.clear_cache()
    if (notice.get_name(), notice.get_description()) != (spoken_name(0, "2"), "0"):
        fail("row 0's notification: %r %r" % (notice.get_name(), notice.get_description()))
    check_language(notice, ROWS_IN, text=False)
    print("notification %r, locale %s" % (notice.get_name(), notice.get_object_locale()))


def listen():
    events = Events(find_app())
    print("listening")
    while True:
        run_loop(TIMEOUT)
        events.seen.clear()


def main():
    sys.stdout.reconfigure(line_buffering=True)
    # A call that never returns ends the walker with where it hung.
    faulthandler.dump_traceback_later(int(__import__("os").environ.get("WALKER_HANG", 4 * TIMEOUT)), exit=True)
    Atspi.init()
    if len(sys.argv) >= 3 and sys.argv[1] == "tree":
        check_tree(sys.argv[2], sys.argv[3:])
    elif len(sys.argv) == 3 and sys.argv[1] == "checked":
        wait_checked(sys.argv[2] == "1")
    elif len(sys.argv) == 2 and sys.argv[1] == "zero":
        check_zero()
    elif len(sys.argv) == 2 and sys.argv[1] == "events":
        check_events()
    elif len(sys.argv) == 2 and sys.argv[1] == "listen":
        listen()
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
