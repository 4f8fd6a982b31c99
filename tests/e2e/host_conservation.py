#!/usr/bin/python3
"""Minutes and kilobytes that really move: the door on a simulated host.

The host keeps a caller's minutes balance, credits (bytes) and the bytes
downloaded today, and starts the door with the SBBS option, as a host that
takes the bank's moves back does. It writes its drop file as that host does:

  DOOR.SYS     line 30 the kilobytes downloaded today (bytes / 1024, the
               fraction dropped), line 31 the credits / 1024, and in the
               52-line form line 42 the minutes balance capped at 32767
  other files  no balances; MINUTES= and CREDITS= on the command line

and after each call applies what the door left, exactly as that host does:

  DOOR.SYS     line 42 (52 lines only) sets the balance when it starts with
               a digit, read uncapped; line 30 times 1024 becomes the bytes
               downloaded today when it is more, and the increase is
               charged to the credits
  MODUSER.DAT  (other drop files; any letter case, then deleted) line 1 a
               signed credit change in bytes, line 9 a signed minute
               change; neither goes below 0

For each drop file (52-line DOOR.SYS, 31-line DOOR.SYS, DOOR32.SYS,
DORINFO1.DEF) a series of calls deposits, withdraws, is refused, hangs up,
is ended by the BBS or runs out of time; after every call the host's
balance plus the bank's must be what they were at the start, for minutes
and for kilobytes (whole kilobytes of credits).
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
LINE_42_CAP = 32767

# The door's reasons for moving nothing.
PAST_CAP = "This board shows minutes balances only up to 32767: no minutes can move here."
NO_MINUTES_BACK = "This board cannot take minutes back from the bank: no minutes can move here."
NO_KILOBYTES_GIVEN = "This board cannot give you kilobytes from the bank"


class Host:
    """The host's user record and its door set-up."""

    def __init__(self, folder, minutes, credits, today_bytes=0):
        self.folder, self.minutes, self.credits, self.today_bytes = folder, minutes, credits, today_bytes

    def door_sys(self, minutes_left, length=52):
        """DOOR.SYS (remote, on COM1) for a caller with minutes_left on hand."""
        lines = list(DOOR_SYS)
        lines[18] = str(minutes_left)
        lines[29] = str(self.today_bytes // KB)
        lines[30] = str(self.credits // KB)
        if length == 52:
            lines += open(os.path.join(FIXTURES, "doorsys-local", "DOOR.SYS")).read().split("\n")[31:52]
            lines[41] = str(min(self.minutes, LINE_42_CAP))
        self.written = lines
        self.write("DOOR.SYS", lines)

    def door32_sys(self):
        """DOOR32.SYS of a local call (45 minutes left), no balances in it."""
        self.write("DOOR32.SYS", ["0", "0", "0", "Synchronet BBS 3.20", "3", "JANE ROE", "JaneR", "30", "45",
                                  "1", "1"])

    def dor_info(self, minutes_left):
        """DORINFO1.DEF (remote, no ANSI), no balances in it."""
        lines = open(os.path.join(FIXTURES, "dorinfo-remote", "DORINFO1.DEF"), newline="").read().split("\r\n")
        lines[6:8] = ["JANE", "ROE"]
        lines[11] = str(minutes_left)
        self.write("DORINFO1.DEF", lines[:12])

    def balances(self):
        """MINUTES= and CREDITS= as the host puts them on the command line."""
        return ["MINUTES=%d" % self.minutes, "CREDITS=%d" % self.credits]

    def write(self, name, lines):
        self.drop = name
        with open(os.path.join(self.folder, name), "w", newline="") as f:
            f.write("\r\n".join(lines) + "\r\n")
        with open(os.path.join(self.folder, "KELVANE.CFG"), "w", newline="") as f:
            f.write("\r\n".join([name] + SETTINGS[1:]) + "\r\n")

    def holds(self, minutes, credits):
        check((self.minutes, self.credits) == (minutes, credits),
              "host %d min %d bytes, not %d min %d bytes" % (self.minutes, self.credits, minutes, credits))

    def take_back(self):
        """What the host does once the door has ended."""
        left = [name for name in os.listdir(self.folder) if name.upper() == "MODUSER.DAT"]
        if self.drop == "DOOR.SYS":
            check(left == [], "MODUSER.DAT left beside DOOR.SYS")
            lines = open(os.path.join(self.folder, "DOOR.SYS"), newline="").read().split("\r\n")
            if len(self.written) >= 42 and lines[41][:1].isdigit():
                self.minutes = int(lines[41].split()[0])
            today = int(lines[29].split()[0]) * KB
            if today > self.today_bytes:
                self.credits = max(0, self.credits - (today - self.today_bytes))
                self.today_bytes = today
            return
        for name in left:
            path = os.path.join(self.folder, name)
            lines = open(path).read().split("\n")
            check(all(line.strip() == "" for k, line in enumerate(lines) if k not in (0, 8)),
                  "MODUSER.DAT holds only lines 1 and 9: %r" % lines)
            self.credits = max(0, self.credits + int(lines[0] or 0))
            self.minutes = max(0, self.minutes + int(lines[8] or 0))
            os.remove(path)


class Conserved:
    """Host plus bank, for minutes and for whole kilobytes, as at the start."""

    def __init__(self, host):
        self.host = host
        self.minutes, self.kilobytes = host.minutes, host.credits // KB

    def check(self, after):
        minutes, kilobytes = account(self.host.folder)
        check(self.host.minutes + minutes == self.minutes and self.host.credits // KB + kilobytes == self.kilobytes,
              "after %s: host %d min %d bytes, bank %d min %d kB"
              % (after, self.host.minutes, self.host.credits, minutes, kilobytes))


def account(folder):
    """(minutes, kilobytes) in the bank's account; none before the first call."""
    path = os.path.join(folder, "ACCOUNTS.DAT")
    if not os.path.exists(path):
        return 0, 0
    fields = struct.unpack("<8h", open(path, "rb").read()[25:41])
    return fields[0], fields[1]


class AtConsole:
    """The caller of a local call: the door's own console."""

    def wait_for(self, door, wanted, timeout=10):
        door.wait_for(wanted, timeout)

    def type(self, keys):
        self.door.type(keys)

    def hang_up(self):
        self.door.child.kill(signal.SIGHUP)

    def close(self):
        pass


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


def refused(caller, door, keys, answer):
    """A move the door refuses before asking for an amount."""
    caller.type(keys + "\r")
    caller.wait_for(door, answer)
    press_on(caller, door)


def call(host, options, actions, ending, faketime=None):
    """One call: the host's drop file, the actions, the way it ends."""
    local = host.drop == "DOOR32.SYS"
    caller = AtConsole() if local else Caller()
    if not local:
        os.environ["KELVANE_COM1"] = caller.device
    args = ["KELVANE.CFG", "SBBS"] + options
    program = DOOR
    if faketime:
        program, args = "faketime", ["-f", faketime, DOOR] + args
    door = Console(program, args, host.folder)
    caller.door = door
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


def door_sys_52(folder):
    """A caller with 40,000 minutes (shown as 32,767 on line 42), 100 kB of
    credits and 500 bytes downloaded today."""
    host = Host(folder, minutes=40000, credits=100 * KB, today_bytes=500)
    total = Conserved(host)

    def first(caller, door):  # no MINUTES=: the balance is past the cap
        refused(caller, door, "dt", PAST_CAP)
        refused(caller, door, "wt", PAST_CAP)
        move(caller, door, "dk", 40, "You deposited 40 kilobytes")  # held to line 31, not 0
        press_on(caller, door)

    host.door_sys(45)
    call(host, [], first, quit_call)
    # 40 kB counted as downloads: charged 500 bytes less than 40 whole kB.
    check(host.minutes == 40000 and host.credits == 100 * KB - (40 * KB - 500) and host.today_bytes == 40 * KB,
          "host %d min %d bytes, %d today" % (host.minutes, host.credits, host.today_bytes))
    total.check("a kilobyte deposit past the minutes cap")

    def second(caller, door):  # MINUTES= gives the exact balance
        move(caller, door, "dt", 30, "You deposited 30 minutes")
        press_on(caller, door)
        move(caller, door, "wt", 10, "You withdrew 10 minutes")
        press_on(caller, door)
        move(caller, door, "dk", 70, "You only have  60 kilobytes on hand!")
        caller.type("20\r")
        caller.wait_for(door, "You deposited 20 kilobytes")
        press_on(caller, door)

    host.door_sys(45)
    call(host, host.balances(), second, hang_up)
    check(host.minutes == 39980, "host %d min" % host.minutes)
    total.check("MINUTES= over the cap and a hang-up")

    deposited = []

    def third(caller, door):  # 8 minutes on hand: all but 5 deposited, the 5 run out
        # The clock runs 30 times as fast, so on a loaded machine a minute
        # may go by between the prompt and the answer: 3 would then leave 4
        # and be refused, and the door asks again, when 2 leave the 5.
        caller.type("dt\r")
        caller.wait_for(door, "to deposit? ")
        caller.type("3\r")
        end = time.time() + 10
        while time.time() < end and not any(
                text in caller.text() for text in ("You deposited 3 minutes", "You must leave at least 5")):
            caller.pump(door)
        if "You deposited 3 minutes" in caller.text():
            deposited.append(3)
        else:
            caller.wait_for(door, "You must leave at least 5 minutes on hand!")
            caller.type("2\r")
            caller.wait_for(door, "You deposited 2 minutes")
            deposited.append(2)
        press_on(caller, door)

    host.door_sys(8)
    call(host, ["MINUTES=%d" % host.minutes], third, time_up, faketime="+0 x30")
    check(deposited != [] and host.minutes == 39980 - deposited[0], "host %d min" % host.minutes)
    total.check("a deposit and the time up")


def door_sys_31(folder):
    """No line 42: no minutes move; kilobytes go in through line 30."""
    host = Host(folder, minutes=30, credits=50 * KB)
    total = Conserved(host)

    def only(caller, door):
        refused(caller, door, "dt", NO_MINUTES_BACK)
        refused(caller, door, "wt", NO_MINUTES_BACK)
        move(caller, door, "dk", 50, "You deposited 50 kilobytes")
        press_on(caller, door)
        refused(caller, door, "wk", NO_KILOBYTES_GIVEN)

    host.door_sys(45, length=31)
    call(host, host.balances(), only, terminated)
    host.holds(30, 0)
    total.check("refusals, a kilobyte deposit and the BBS's end")


def door32_sys(folder):
    """No balances in the drop file: the credits are the kilobytes on hand."""
    host = Host(folder, minutes=30, credits=100 * KB + 300)
    total = Conserved(host)

    def first(caller, door):
        caller.type("dk\r")
        caller.wait_for(door, "You have 100 kilobytes onhand, with 100 kilobytes available to deposit.")
        caller.type("60\r")
        caller.wait_for(door, "You deposited 60 kilobytes")
        press_on(caller, door)
        move(caller, door, "dt", 25, "You deposited 25 minutes")
        press_on(caller, door)

    host.door32_sys()
    call(host, host.balances(), first, quit_call)
    host.holds(5, 40 * KB + 300)
    total.check("deposits and Q")

    def second(caller, door):
        move(caller, door, "wk", 45, "You withdrew 45 kilobytes")
        press_on(caller, door)
        move(caller, door, "wt", 20, "You withdrew 20 minutes")
        press_on(caller, door)

    host.door32_sys()
    call(host, host.balances(), second, hang_up)
    host.holds(25, 85 * KB + 300)
    total.check("withdrawals and a hang-up")


def dor_info(folder):
    host = Host(folder, minutes=30, credits=100 * KB)
    total = Conserved(host)

    def first(caller, door):
        move(caller, door, "dt", 35, "You can only deposit 30 minutes from this board!")
        caller.type("30\r")
        caller.wait_for(door, "You deposited 30 minutes")
        press_on(caller, door)
        move(caller, door, "dk", 40, "You deposited 40 kilobytes")
        press_on(caller, door)

    host.dor_info(60)
    call(host, host.balances(), first, hang_up)
    host.holds(0, 60 * KB)
    total.check("deposits and a hang-up")

    def second(caller, door):
        move(caller, door, "wt", 25, "You withdrew 25 minutes")
        press_on(caller, door)
        move(caller, door, "wk", 30, "You withdrew 30 kilobytes")
        press_on(caller, door)

    host.dor_info(60)
    call(host, host.balances(), second, terminated)
    host.holds(25, 90 * KB)
    total.check("withdrawals ended by the BBS")


def main():
    return run_cases([(door_sys_52, "DOOR.SYS, 52 lines, a caller with 40,000 minutes"),
                      (door_sys_31, "DOOR.SYS, 31 lines"),
                      (door32_sys, "DOOR32.SYS"),
                      (dor_info, "DORINFO1.DEF")], "kvhost")


if __name__ == "__main__":
    sys.exit(main())
