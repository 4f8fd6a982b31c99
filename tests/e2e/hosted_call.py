#!/usr/bin/python3
"""Calls of the real door as boards on Linux host it: the caller on the
door's standard input and output (STDIO) under a real telnet server, or on
a socket the board hands over (DOOR32.SYS, comm type 2).

(a) Under telnetd on loopback, a real telnet client deposits 20 minutes and
quits; the door was given a drop file whose port says local (COM0:), and
found it under its lower-case name (door.sys) though the settings name
DOOR.SYS. The other cases name the drop file on the command line. (b) With the socket
from DOOR32.SYS the same, with telnet commands and CR NUL / CR LF mixed into
the caller's keys. (c) The client closes the socket at the menu: the door
ends within a second and the account holds the deposit. (d) A UTF-8 caller
on standard I/O sees the statement's rules as box-drawing characters.
"""
import os
import socket
import subprocess
import sys
import time

import pexpect
import pyte

from local_call import SETTINGS
from remote_call import DOOR_SYS, HANG_UP_LIMIT, Caller, check_bank, deposit, settle_clock
from terminal import Console, check
from runner import run_cases

DOOR = os.path.abspath(sys.argv[1])
IAC, WILL, DO, SB, SE, NOP = b"\xff", b"\xfb", b"\xfd", b"\xfa", b"\xf0", b"\xf1"


class Line(Caller):
    """The caller's screen on a descriptor the test holds (a socket, or the
    master of the pseudo-terminal a telnet client runs on)."""

    def __init__(self, fd, encoding="cp437"):
        self.master, self.slave = fd, None
        self.encoding = encoding
        self.screen = pyte.Screen(80, 25)
        self.stream = pyte.Stream(self.screen)

    def send(self, data):
        os.write(self.master, data)


class NoConsole:
    """A door started by a board with no console: nothing to read locally."""

    def __init__(self, process=None):
        self.process = process

    def pump(self, seconds):
        time.sleep(seconds)

    def text(self):
        return "(no console)"


def write_files(folder, drop_name, drop_lines, line1="/nonexistent/DORINFO1.DEF"):
    """The drop file, and settings whose line 1 names line1 (by default a
    file that is not there: the drop file on the command line wins)."""
    with open(os.path.join(folder, drop_name), "w", newline="") as f:
        f.write("\r\n".join(drop_lines) + "\r\n")
    with open(os.path.join(folder, "KELVANE.CFG"), "w", newline="") as f:
        f.write("\r\n".join([line1] + SETTINGS[1:]) + "\r\n")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def check_account(folder):
    check(not os.path.exists(os.path.join(folder, "KVERROR.LOG")), "no error was logged")
    accounts = open(os.path.join(folder, "ACCOUNTS.DAT"), "rb").read()
    check(len(accounts) == 41 and accounts[:25] == b"JANE ROE".ljust(25), accounts)
    check(accounts[25:27] == b"\x14\x00", "a balance of 20 minutes: %r" % accounts[25:27])


def under_telnetd(folder):
    """(a) A real telnet client; the door runs on standard I/O."""
    settle_clock()
    # The settings name DOOR.SYS; the board wrote door.sys.
    write_files(folder, "door.sys", ["COM0:"] + DOOR_SYS[1:], os.path.join(folder, "DOOR.SYS"))
    script = os.path.join(folder, "door.sh")
    with open(script, "w") as f:
        f.write("#!/bin/sh\ncd %s && exec %s KELVANE.CFG STDIO\n" % (folder, DOOR))
    os.chmod(script, 0o755)
    port = free_port()
    server = subprocess.Popen(
        ["socat", "TCP-LISTEN:%d,bind=127.0.0.1,reuseaddr,fork" % port,
         "EXEC:/usr/sbin/telnetd -h -E %s,nofork" % script],
        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(0.5)
        client = pexpect.spawn("telnet", ["-8", "127.0.0.1", str(port)], dimensions=(25, 80))
        caller = Line(client.child_fd)
        door = NoConsole()
        try:
            caller.wait_for(door, "Statement For: JANE ROE")
            check("\u2500" * 20 in caller.text(), "the rules in code page 437:\n" + caller.text())
            deposit(caller, door)
            caller.type("q\r")
            client.expect(pexpect.EOF, timeout=10)
        finally:
            client.close(force=True)
        # The door wrote its drop file back under the name it found.
        check_bank_as(folder, "door.sys")
    finally:
        server.terminate()
        server.wait()


def check_bank_as(folder, name):
    os.rename(os.path.join(folder, name), os.path.join(folder, "DOOR.SYS"))
    check_bank(folder)


def door32_lines(handle):
    return ["2", str(handle), "38400", "Mystic BBS 1.12", "7", "JANE ROE", "Jane", "30", "45", "1", "1"]


def on_socket(folder, hang_up):
    """(b) and (c): the board hands the door the caller's socket."""
    settle_clock()
    with socket.socket() as listener:
        listener.bind(("127.0.0.1", 0))
        listener.listen(1)
        client = socket.create_connection(listener.getsockname())
        board_end, _ = listener.accept()
    handle = board_end.fileno()
    write_files(folder, "DOOR32.SYS", door32_lines(handle))
    process = subprocess.Popen([DOOR, "KELVANE.CFG", os.path.join(folder, "DOOR32.SYS")],
                               cwd=folder, pass_fds=[handle], stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    board_end.close()
    caller = Line(client.fileno())
    door = NoConsole(process)
    try:
        caller.wait_for(door, "(45 Min. Left) What?")
        # Telnet commands, split across writes, around the caller's keys.
        caller.send(IAC + DO + b"\x01" + b"d" + IAC + SB + b"\x18\x00XTERM" + IAC)
        time.sleep(0.1)
        caller.send(SE + b"t" + IAC + NOP + b"\r\x00")
        caller.wait_for(door, "How much time to deposit?")
        caller.send(b"2" + IAC + WILL + b"1" + b"0\r\n")
        caller.wait_for(door, "You deposited 20 minutes, leaving 25 minutes left on hand.")
        caller.type(" ")
        caller.wait_for(door, "(25 Min. Left) What?")
        since = time.time()
        if hang_up:
            client.close()
        else:
            caller.type("q\r")
        process.wait(timeout=10)
        took = time.time() - since
        check(process.returncode == 0, "exit status %r" % process.returncode)
        if hang_up:
            check(took <= HANG_UP_LIMIT, "the door took %.2f s to end" % took)
        check_account(folder)
        dropped = open(os.path.join(folder, "DOOR32.SYS"), newline="").read()
        check(dropped == "\r\n".join(door32_lines(handle)) + "\r\n", "DOOR32.SYS is left as written")
    finally:
        if process.poll() is None:
            process.kill()
        if not hang_up:
            client.close()


def door32_socket(folder):
    on_socket(folder, hang_up=False)


def client_hangs_up(folder):
    on_socket(folder, hang_up=True)


def utf8_caller(folder):
    """(d) STDIO with UTF8 on a pseudo-terminal: the caller's terminal."""
    settle_clock()
    write_files(folder, "DOOR.SYS", ["COM1:"] + DOOR_SYS[1:])
    door = Console(DOOR, ["KELVANE.CFG", "stdio", "utf8", os.path.join(folder, "DOOR.SYS")], folder)
    try:
        door.wait_for("(45 Min. Left) What?")
        check("\u2500" * 64 in door.text(), "rules as box drawing:\n" + door.text())
        check("\u00c4" not in door.output, "no code page 437 byte shown as Latin-1")
        door.type("q\r")
        check(door.wait_exit() == 0, "exit status")
    finally:
        door.child.close(force=True)


def main():
    cases = (under_telnetd, door32_socket, client_hangs_up, utf8_caller)
    return run_cases([(test, test.__name__) for test in cases], "kvhosted")


if __name__ == "__main__":
    sys.exit(main())
