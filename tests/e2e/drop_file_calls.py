#!/usr/bin/python3
"""The real door started by each board's drop file, as the board wrote it.

For each family (PCBOARD.SYS of PCBoard 12 and 14, DOOR.SYS, CALLINFO.BBS,
DORINFO1.DEF) a local caller with 45 minutes deposits 20 and quits; the drop
file the door leaves must equal, byte for byte, the one in the fixture's
after-deposit folder. Also: an allowance too large for the bank's 16-bit
figure is held at its end, and a damaged drop file ends the door through the
error handler with a clear message and the KVERROR.LOG line, and leaves the
board's file alone.
"""
import os
import sys
import time

from local_call import DOOR, SETTINGS
from terminal import Console, check
from runner import run_cases

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "dropfiles")

FAMILIES = [  # fixture folder, drop file, options after the settings file
    ("pcboard12-local", "PCBOARD.SYS", ["PCB121"]),
    ("pcboard14-local", "PCBOARD.SYS", []),
    ("doorsys-local", "DOOR.SYS", []),
    ("callinfo-local", "CALLINFO.BBS", []),
    ("dorinfo-local", "DORINFO1.DEF", []),
]


def settle_clock():
    """Starts a call early in a minute, so that it ends in the same one."""
    while time.localtime().tm_sec > 30:
        time.sleep(0.5)


def start(folder, fixture, name, options, change=None):
    """The door on a copy of the fixture (changed first by change, if given)."""
    board = open(os.path.join(FIXTURES, fixture, name), "rb").read()
    if change:
        board = change(board)
    open(os.path.join(folder, name), "wb").write(board)
    settings = [name] + SETTINGS[1:]
    with open(os.path.join(folder, "KELVANE.CFG"), "w", newline="") as f:
        f.write("\r\n".join(settings) + "\r\n")
    return Console(DOOR, ["KELVANE.CFG"] + options, folder), board


def deposit_and_quit(folder, fixture, name, options):
    settle_clock()
    door, _ = start(folder, fixture, name, options)
    door.wait_for("(45 Min. Left) What?")
    screen = door.text()
    check("Statement For: JANE ROE" in screen, screen)
    door.type("dt\r")
    door.wait_for("How much time to deposit?")
    door.type("20\r")
    door.wait_for("You deposited 20 minutes, leaving 25 minutes left on hand.")
    door.wait_for("Press [ANY KEY] to continue:")
    door.type(" ")
    door.wait_for("(25 Min. Left) What?")
    door.type("q\r")
    status = door.wait_exit()
    check(status == 0, "exit status %r; screen:\n%s" % (status, door.text()))
    left = open(os.path.join(folder, name), "rb").read()
    want = open(os.path.join(FIXTURES, fixture, "after-deposit", name), "rb").read()
    check(left == want, "%s written back as\n%r\nnot\n%r" % (name, left, want))
    check(not os.path.exists(os.path.join(folder, "KVERROR.LOG")), "no error was logged")


def huge_kilobyte_allowance(folder):
    """A DOOR.SYS allowance of 999999 KB is held at the bank's 32767."""
    def allowance(board):
        lines = board.split(b"\n")
        lines[30] = b"999999"
        return b"\n".join(lines)
    door, _ = start(folder, "doorsys-local", "DOOR.SYS", [], allowance)
    door.wait_for("(45 Min. Left) What?")
    row = [r for r in door.screen.display if "Kilobytes on Hand:" in r]
    check(row and row[0].split("Kilobytes on Hand:")[1].split() == ["32767"], "\n".join(row))
    door.type("q\r")
    check(door.wait_exit() == 0, "exit status")


def damaged_drop_file(folder):
    name = "DOOR.SYS"
    door, short = start(folder, "doorsys-local", name, [],
                        lambda board: board[:board.index(b"GR\n")])  # ends after line 19
    status = door.wait_exit()
    screen = door.text()
    check(status == 1, "exit status %r" % status)
    check("The drop file ( DOOR.SYS ) is damaged: line 20 is missing" in screen, screen)
    log = open(os.path.join(folder, "KVERROR.LOG"), "rb").read()
    check(log.startswith(b"Error  62  occurred on "), log)
    check(open(os.path.join(folder, name), "rb").read() == short, "the board's file is untouched")


def main():
    tests = [(lambda folder, f=f: deposit_and_quit(folder, *f), f[0]) for f in FAMILIES]
    tests.append((huge_kilobyte_allowance, "huge_kilobyte_allowance"))
    tests.append((damaged_drop_file, "damaged_drop_file"))
    return run_cases(tests, "kvdrop")


if __name__ == "__main__":
    sys.exit(main())
