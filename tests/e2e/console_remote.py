#!/usr/bin/python3
"""The sysop's console during a remote call: the door under tmux, the
caller on the other end of a pseudo-terminal line.

The door runs on a networked node (NETWORK, node 3 in DOOR.SYS) with its
clock started ten seconds before a new minute (faketime), so the status
lines must redraw on their own when the minute turns. Then the sysop marks
Alt-N, and sysop and caller chat, each typing a line the other must see.
Everything is read where it is seen: the sysop's painted terminal (with
colours) and the caller's screen; the status lines never reach the caller.
"""
import os
import sys
import time

from remote_call import Caller, DOOR_SYS
from local_call import SETTINGS
from terminal import check
from tmux_console import Tmux
from runner import run_cases

DOOR = os.path.abspath(sys.argv[1])
NODE = 3
START = "2026-12-14 21:59:50"


class Screen(Tmux):
    """The sysop's terminal, also the pump that Caller waits with."""

    def pump(self, seconds):
        time.sleep(seconds)


class LoggingCaller(Caller):
    """A caller that keeps every byte the door sent down the line."""

    def __init__(self):
        super().__init__()
        self.received = b""

    def feed(self, data):
        self.received += data
        super().feed(data)


def start(folder):
    drop = list(DOOR_SYS)
    drop[3] = str(NODE)
    with open(os.path.join(folder, "DOOR.SYS"), "w", newline="") as f:
        f.write("\r\n".join(drop) + "\r\n")
    with open(os.path.join(folder, "KELVANE.CFG"), "w", newline="") as f:
        f.write("\r\n".join(["DOOR.SYS"] + SETTINGS[1:]) + "\r\n")
    caller = LoggingCaller()
    door = Screen(["faketime", START, DOOR, "KELVANE.CFG", "NETWORK"], folder, "tmux-256color",
                  env={"KELVANE_COM1": caller.device})
    return caller, door


def status(door):
    """(minutes left on row 24, start time and clock on row 25)."""
    rows = door.rows()
    return rows[23][61:].strip(), rows[24][67:72], rows[24][73:78]


def console_during_a_remote_call(folder):
    caller, door = start(folder)
    try:
        caller.wait_for(door, "Min. Left) What?")
        door.wait_for("Timeleft")

        # The node on a networked node: yellow on red in the first two cells.
        row24 = door.cells(24)
        check("".join(c.ch for c in row24[:18]) == "3  (19200) JANE RO", row24[:18])
        check((row24[0].fg, row24[0].bg) == (14, 4), "node yellow on red: %r" % row24[0])
        check(all(c.bg == 7 for c in row24[2:79]), "rest of row 24 on grey: %r" % row24)

        # The minute turns with no key pressed: clock and minutes left redrawn.
        left, began, clock = status(door)
        check(began == clock == "21:59", "start and clock %r %r" % (began, clock))
        door.wait_row(25, lambda row: row[73:78] != clock, timeout=75)
        after = status(door)
        check(after == (left.replace("45", "44"), "21:59", "22:00") and "45" in left,
              "after the minute: %r (was %r)" % (after, (left, began, clock)))

        # Alt-N: a blinking N beside the clock.
        door.keys("M-n")
        door.wait_row(25, lambda row: row[72] == "N")
        mark = door.cells(25)[72]
        check(mark.blink and (mark.fg, mark.bg) == (7, 0), "blinking grey N on black: %r" % mark)

        # A chat typed on both sides, seen on both screens.
        door.keys("F10")
        door.wait_for("Hello, JANE ROE. This is SAM SYSOP.")
        caller.wait_for(door, "Hello, JANE ROE. This is SAM SYSOP.")
        door.type("Good evening, caller")
        door.keys("Enter")
        caller.wait_for(door, "Good evening, caller")
        caller.type("Evening, sysop\r")
        door.wait_for("Evening, sysop")
        caller.wait_for(door, "Evening, sysop")  # echoed back to the caller
        door.keys("Escape")
        door.wait_for("Sysop ended chat at")
        caller.wait_for(door, "Sysop ended chat at")

        caller.type("q\r")
        caller.wait_for(door, "Returning to")
        check(door.exit_status() == 0, "exit status")
        for text in (b"Timeleft", b"Quillon", b"(19200)"):
            check(text not in caller.received, "the caller was sent %r" % text)
        check(b"JANE ROE. This is SAM SYSOP." in caller.received, "the caller's bytes were kept")
        check(not os.path.exists(os.path.join(folder, "KVERROR.LOG")), "no error was logged")
    finally:
        door.close()
        caller.close()


def main():
    return run_cases([(console_during_a_remote_call, "console during a remote call")],
                     "kvconsremote")


if __name__ == "__main__":
    sys.exit(main())
