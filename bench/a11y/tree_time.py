#!/usr/bin/python3
"""The time from a program's start to the first answer of its accessible tree.

  tree_time.py RUNS COMMAND...

Starts COMMAND RUNS times on the display and accessibility bus of the environment and, for
each, asks the bus as fast as it can for an application of that process with a frame, until one
answers with its frame's name; prints each time in milliseconds and the median. The program
is ended (SIGTERM) after each run.
"""
import os
import signal
import statistics
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def first_answer(pid, started, limit=10.0):
    while time.monotonic() - started < limit:
        desktop = Atspi.get_desktop(0)
        desktop.clear_cache()
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            try:
                if app is None or app.get_process_id() != pid or app.get_child_count() < 1:
                    continue
                if app.get_child_at_index(0).get_name():
                    return (time.monotonic() - started) * 1000.0
            except Exception:  # an application going away meanwhile
                continue
        time.sleep(0.001)
    return None


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    Atspi.init()
    runs, command = int(sys.argv[1]), sys.argv[2:]
    times = []
    for _ in range(runs):
        started = time.monotonic()
        program = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        ms = first_answer(program.pid, started)
        program.send_signal(signal.SIGTERM)
        program.wait()
        print("%s ms" % ("none in 10 s" if ms is None else "%.0f" % ms))
        if ms is not None:
            times.append(ms)
        time.sleep(0.3)
    if times:
        print("median %.0f ms of %d" % (statistics.median(times), len(times)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
