#!/usr/bin/python3
"""Remote calls of the real door over a pseudo-terminal pair as the line.

DOOR.SYS names COM1: at 19200 and KELVANE_COM1 points at the door's end of
the line; the test is the caller's modem on the other end and reads the
caller's screen as a terminal shows it. A caller deposits 20 minutes and
quits; a second caller deposits and hangs up at the menu; a third is at the
menu when the BBS sends SIGTERM. Each time the drop file and the account
must hold the deposit, the door must end on its own (within a second of a
hang-up), and the line's settings must be as the door found them.
"""
import os
import select
import signal
import struct
import sys
import termios
import time

import pexpect
import pyte

from local_call import SETTINGS
from terminal import Console, check
from runner import run_cases

DOOR = os.path.abspath(sys.argv[1])

DOOR_SYS = ["COM1:", "19200", "8", "1", "N", "Y", "N", "Y", "Y", "JANE ROE", "Springfield, IL",
            "217-555-0142", "217-555-0199", "SECRET", "30", "12", "11/30/26", "2700", "45", "GR",
            "23", "N", "1", "1", "00/00/00", "7", "Z", "0", "0", "0", "2048"]
HANG_UP_LIMIT = 1.0  # seconds from a hang-up to the door's end


class Caller:
    """The caller's end of the line: a terminal screen fed by the master."""

    encoding = "cp437"  # what the caller's terminal takes the bytes for

    def __init__(self):
        self.master, self.slave = os.openpty()
        self.device = os.ttyname(self.slave)
        self.found = termios.tcgetattr(self.slave)
        self.screen = pyte.Screen(80, 25)
        self.stream = pyte.Stream(self.screen)

    def text(self):
        return "\n".join(self.screen.display)

    def feed(self, data):
        text = data.decode(self.encoding, "replace").replace("\x1b[s", "\x1b7").replace("\x1b[u", "\x1b8")
        for i, part in enumerate(text.split("\x0c")):
            if i > 0:  # form feed clears the caller's screen
                self.screen.reset()
            self.stream.feed(part)

    def pump(self, door):
        ready = select.select([self.master], [], [], 0.05)[0]
        if ready:
            try:
                self.feed(os.read(self.master, 65536))
            except OSError:
                pass
        door.pump(0.01)

    def wait_for(self, door, wanted, timeout=10):
        end = time.time() + timeout
        while time.time() < end:
            if wanted in self.text():
                return
            self.pump(door)
        raise AssertionError("caller never saw %r; caller's screen:\n%s\nlocal screen:\n%s"
                             % (wanted, self.text(), door.text()))

    def type(self, keys):
        os.write(self.master, keys.encode(self.encoding))

    def hang_up(self):
        os.close(self.master)
        self.master = None

    def close(self):
        for fd in (self.master, self.slave):
            if fd is not None:
                os.close(fd)


def start(folder):
    with open(os.path.join(folder, "DOOR.SYS"), "w", newline="") as f:
        f.write("\r\n".join(DOOR_SYS) + "\r\n")
    with open(os.path.join(folder, "KELVANE.CFG"), "w", newline="") as f:
        f.write("\r\n".join(["DOOR.SYS"] + SETTINGS[1:]) + "\r\n")
    caller = Caller()
    os.environ["KELVANE_COM1"] = caller.device
    door = Console(DOOR, ["KELVANE.CFG"], folder)
    return caller, door


def deposit(caller, door):
    caller.wait_for(door, "(45 Min. Left) What?")
    caller.type("dt\r")
    caller.wait_for(door, "How much time to deposit?")
    caller.type("20\r")
    caller.wait_for(door, "You deposited 20 minutes, leaving 25 minutes left on hand.")
    caller.wait_for(door, "Press [ANY KEY] to continue:")
    caller.type(" ")
    caller.wait_for(door, "(25 Min. Left) What?")


def wait_end(door, since, limit):
    """The door's exit status, once it has ended (at most limit seconds)."""
    while door.child.isalive() and time.time() - since < limit + 5:
        try:
            door.pump(0.02)
        except pexpect.EOF:
            break
    took = time.time() - since
    status = door.wait_exit()
    check(took <= limit, "the door took %.2f s to end" % took)
    return status


def check_bank(folder):
    left = open(os.path.join(folder, "DOOR.SYS"), "rb").read().split(b"\r\n")
    check(left[18].strip() == b"25", "DOOR.SYS minutes left %r" % left[18])
    check(left[17].strip() == b"1500", "DOOR.SYS seconds left %r" % left[17])
    accounts = open(os.path.join(folder, "ACCOUNTS.DAT"), "rb").read()
    check(len(accounts) == 41 and accounts[:25] == b"JANE ROE".ljust(25), accounts)
    fields = struct.unpack("<8h", accounts[25:41])
    check(fields == (20, 0, 0, 0, 20, -20, 0, 0), "account fields %r" % (fields,))
    check(not os.path.exists(os.path.join(folder, "KVERROR.LOG")), "no error was logged")


def check_line_restored(caller):
    now = termios.tcgetattr(caller.slave)
    check(now == caller.found, "line settings %r, found %r" % (now, caller.found))


def settle_clock():
    """Starts a call early in a minute, so that its minutes left hold still."""
    while time.localtime().tm_sec > 30:
        time.sleep(0.5)


def deposit_and_quit(folder):
    settle_clock()
    caller, door = start(folder)
    try:
        caller.wait_for(door, "(45 Min. Left) What?")
        menu = caller.screen.buffer
        colours = {menu[y][x].fg for y in range(25) for x in range(80) if menu[y][x].data != " "}
        check(len(colours - {"default"}) >= 3, "the menu in colour, got %r" % colours)
        check("Statement For: JANE ROE" in caller.text(), caller.text())
        check("(19200) JANE ROE" in door.text(), "local status line:\n" + door.text())
        deposit(caller, door)
        caller.type("q\r")
        status = wait_end(door, time.time(), 10)
        check(status == 0, "exit status %r" % status)
        check_bank(folder)
        check_line_restored(caller)
    finally:
        caller.close()


def hang_up_at_the_menu(folder):
    settle_clock()
    caller, door = start(folder)
    try:
        deposit(caller, door)
        caller.hang_up()
        status = wait_end(door, time.time(), HANG_UP_LIMIT)
        check(status == 0, "exit status %r" % status)
        check_bank(folder)
    finally:
        caller.close()


def terminated_by_the_bbs(folder):
    settle_clock()
    caller, door = start(folder)
    try:
        deposit(caller, door)
        door.child.kill(signal.SIGTERM)
        status = wait_end(door, time.time(), HANG_UP_LIMIT)
        check(status == 0, "exit status %r" % status)
        check_bank(folder)
        check_line_restored(caller)
    finally:
        caller.close()


def main():
    cases = (deposit_and_quit, hang_up_at_the_menu, terminated_by_the_bbs)
    return run_cases([(test, test.__name__) for test in cases], "kvremote")


if __name__ == "__main__":
    sys.exit(main())
