#!/usr/bin/python3
"""Minutes and kilobytes that really move: the door on a simulated host.

The host keeps a caller's minutes balance and credits (bytes) and starts the
door with the SBBS option, as a host that takes the bank's moves back does:
either with a 52-line DOOR.SYS (line 42 the balance, line 30 the kilobytes
downloaded today) or with another drop file and MINUTES= / CREDITS= on the
command line. After each call it applies what the door left exactly as that
host does:

  DOOR.SYS     line 42 sets the balance when it starts with a digit; only an
               increase of line 30 counts, charged as downloaded bytes
  MODUSER.DAT  (any letter case, then deleted) line 1 a signed credit change
               in bytes, line 9 a signed minute change; neither goes below 0

A series of remote calls (over a pseudo-terminal line) deposits, withdraws,
is refused, hangs up, is ended by the BBS and runs out of time; after every
call the host's balance plus the bank's must be what they were at the start,
for minutes and for kilobytes.
"""
import os
import signal
import struct
import sys
import time

import pexpect

from remote_call import Caller, DOOR_SYS, wait_end
from local_call import SETTINGS
from terminal import Console, check
from runner import run_cases

DOOR = os.path.abspath(sys.argv[1])
FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "dropfiles")
KB = 1024


class Host:
    """The host's user record and its door set-up."""

    def __init__(self, folder, minutes, credits):
        self.folder, self.minutes, self.credits = folder, minutes, credits
        self.today_kb = 0

    def door_sys(self, minutes_left):
        """The 52-line DOOR.SYS for a caller with minutes_left on hand."""
        lines = list(DOOR_SYS)
        lines[18] = str(minutes_left)
        lines[29] = str(self.today_kb)
        extra = open(os.path.join(FIXTURES, "doorsys-local", "DOOR.SYS")).read().split("\n")[31:52]
        lines += extra
        lines[41] = str(min(self.minutes, 32767))
        self.written = lines
        self.write("DOOR.SYS", lines)
        return []

    def dor_info(self):
        """DORINFO1.DEF (60 minutes left, no ANSI), with the balances on the
        command line."""
        lines = open(os.path.join(FIXTURES, "dorinfo-remote", "DORINFO1.DEF"), newline="").read().split("\r\n")
        lines[6:8] = ["JANE", "ROE"]
        self.write("DORINFO1.DEF", lines[:12])
        return ["MINUTES=%d" % self.minutes, "CREDITS=%d" % self.credits]

    def write(self, name, lines):
        self.drop = name
        with open(os.path.join(self.folder, name), "w", newline="") as f:
            f.write("\r\n".join(lines) + "\r\n")
        with open(os.path.join(self.folder, "KELVANE.CFG"), "w", newline="") as f:
            f.write("\r\n".join([name] + SETTINGS[1:]) + "\r\n")

    def take_back(self):
        """What the host does once the door has ended."""
        if self.drop == "DOOR.SYS":
            lines = open(os.path.join(self.folder, "DOOR.SYS"), newline="").read().split("\r\n")
            if lines[41][:1].isdigit():
                self.minutes = int(lines[41].split()[0])
            grown = int(lines[29].split()[0]) - int(self.written[29])
            if grown > 0:
                self.today_kb += grown
                self.credits = max(0, self.credits - grown * KB)
            return
        for name in os.listdir(self.folder):
            if name.upper() == "MODUSER.DAT":
                path = os.path.join(self.folder, name)
                lines = open(path).read().split("\n")
                check(all(line.strip() == "" for k, line in enumerate(lines) if k not in (0, 8)),
                      "MODUSER.DAT holds only lines 1 and 9: %r" % lines)
                self.credits = max(0, self.credits + int(lines[0] or 0))
                self.minutes = max(0, self.minutes + int(lines[8] or 0))
                os.remove(path)


def account(folder):
    """(minutes, kilobytes) in the bank's account."""
    record = open(os.path.join(folder, "ACCOUNTS.DAT"), "rb").read()[:41]
    fields = struct.unpack("<8h", record[25:41])
    return fields[0], fields[1]


def menu(caller, door):
    caller.wait_for(door, "Min. Left) What?")


def press_on(caller, door):
    caller.wait_for(door, "Press [ANY KEY] to continue:")
    caller.type(" ")
    menu(caller, door)


def move(caller, door, keys, amount, answer):
    caller.type(keys + "\r")
    caller.wait_for(door, "to deposit? " if keys[0] == "d" else "to withdraw? ")
    caller.type("%d\r" % amount)
    caller.wait_for(door, answer)


def call(host, options, actions, ending, faketime=None):
    """One call: the host's drop file, the actions, the way it ends."""
    caller = Caller()
    os.environ["KELVANE_COM1"] = caller.device
    args = ["KELVANE.CFG", "SBBS"] + options
    program = DOOR
    if faketime:
        program, args = "faketime", ["-f", faketime, DOOR] + args
    door = Console(program, args, host.folder)
    try:
        menu(caller, door)
        actions(caller, door)
        ending(caller, door)
        status = wait_end(door, time.time(), 15)
        check(status == 0, "exit status %r" % status)
    finally:
        caller.close()
    host.take_back()


def quit_call(caller, door):
    caller.type("q\r")


def hang_up(caller, door):
    caller.hang_up()


def terminated(caller, door):
    door.child.kill(signal.SIGTERM)


class Ended:
    """A door that has ended: nothing more to read from its console."""

    def pump(self, seconds):
        time.sleep(seconds)

    def text(self):
        return "(the door has ended)"


def time_up(caller, door):
    # The door may end before the caller's end has read its last words:
    # they are then read from the line alone.
    try:
        caller.wait_for(door, "Sorry, but your time is up!", timeout=60)
    except pexpect.EOF:
        caller.wait_for(Ended(), "Sorry, but your time is up!", timeout=5)


def conservation(folder):
    host = Host(folder, minutes=30, credits=100 * KB)
    total_minutes, total_kb = 30, 100

    def conserved(after):
        minutes, kb = account(folder)
        check(host.minutes + minutes == total_minutes and host.credits // KB + kb == total_kb,
              "after %s: host %d min %d bytes, bank %d min %d kB"
              % (after, host.minutes, host.credits, minutes, kb))

    def first(caller, door):  # 45 on hand, 30 on the host
        move(caller, door, "dt", 20, "You deposited 20 minutes")
        press_on(caller, door)
        move(caller, door, "dk", 40, "You deposited 40 kilobytes")
        press_on(caller, door)

    host.door_sys(45)
    call(host, ["CREDITS=%d" % host.credits], first, quit_call)
    check(host.minutes == 10 and host.today_kb == 40, "host %d min, %d kB today" % (host.minutes, host.today_kb))
    conserved("a deposit and Q")

    def second(caller, door):  # the host holds 10 minutes only
        move(caller, door, "dt", 15, "You can only deposit 10 minutes from this board!")
        caller.wait_for(door, "How much time to deposit?")
        caller.type("10\r")
        caller.wait_for(door, "You deposited 10 minutes")
        press_on(caller, door)
        caller.type("wk\r")
        caller.wait_for(door, "This board cannot give you kilobytes from the bank")

    host.door_sys(45)
    call(host, [], second, hang_up)
    check(host.minutes == 0, "host %d min" % host.minutes)
    conserved("a refusal and a hang-up")

    def third(caller, door):  # MODUSER.DAT: withdrawals reach the host too
        move(caller, door, "wt", 25, "You withdrew 25 minutes")
        press_on(caller, door)
        move(caller, door, "wk", 30, "You withdrew 30 kilobytes")
        press_on(caller, door)

    options = host.dor_info()
    call(host, options, third, terminated)
    check(host.minutes == 25 and host.credits == 90 * KB, "host %d min %d bytes" % (host.minutes, host.credits))
    conserved("withdrawals ended by the BBS")

    def fourth(caller, door):  # 8 minutes on hand: 3 deposited, 5 run out
        move(caller, door, "dt", 3, "You deposited 3 minutes")
        press_on(caller, door)

    host.door_sys(8)
    call(host, [], fourth, time_up, faketime="+0 x30")
    check(host.minutes == 22, "host %d min" % host.minutes)
    conserved("a deposit and the time up")


def main():
    return run_cases([(conservation, "conservation")], "kvhost")


if __name__ == "__main__":
    sys.exit(main())
