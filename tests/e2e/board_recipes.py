#!/usr/bin/python3
"""The board recipes acted out with the real door, started through a
kelvane.sh of the form kvsetup writes (cd to the door's folder, exec the
door with the host's words and whatever the board adds).

(a) A telnet caller whose board starts the door without STDIO, with a
DOOR.SYS that says COM0: (so the terminal may be the caller's) presses F5,
F10, Alt-X and F8: no shell, no chat, no status lines, no sending back;
the menu is still there and the call ends normally. (b) SIGTERM to the
launcher ends the door within a second, with the deposit written back into
DOOR.SYS. (c) TERM=pc3 (which this machine may not know): with STDIO the
door reaches the menu; at a console it falls back to a known terminal. (d) A
remote caller's Up arrow at the menu and Delete and DEL at an amount prompt:
nothing is opened, nothing typed, DEL erases.
"""
import os
import signal
import subprocess
import sys
import time

import pexpect

from hosted_call import Line, NoConsole, free_port, write_files
from remote_call import DOOR_SYS, HANG_UP_LIMIT, check_bank, settle_clock
from terminal import Console, check
from runner import run_cases

DOOR = os.path.abspath(sys.argv[1])
F5, F8, F10, ALT_X = "\x1b[15~", "\x1b[19~", "\x1b[21~", "\x1bx"


def launcher(folder, words=""):
    """kelvane.sh as kvsetup writes it, the door beside it."""
    os.symlink(DOOR, os.path.join(folder, "kelvane"))
    path = os.path.join(folder, "kelvane.sh")
    with open(path, "w") as f:
        f.write("#!/bin/sh\ncd %s || exit 1\nexec ./kelvane KELVANE.CFG %s \"$@\"\n" % (folder, words))
    os.chmod(path, 0o755)
    return path


def local_drop_file(folder):
    write_files(folder, "DOOR.SYS", ["COM0:"] + DOOR_SYS[1:])
    return os.path.join(folder, "DOOR.SYS")


def sysop_keys_under_telnetd(folder):
    """(a) README's telnet recipe without STDIO: the caller is on the console."""
    settle_clock()
    drop = local_drop_file(folder)
    script = launcher(folder)
    port = free_port()
    with open(os.path.join(folder, "door.sh"), "w") as f:
        f.write("#!/bin/sh\nexec %s %s\n" % (script, drop))
    os.chmod(os.path.join(folder, "door.sh"), 0o755)
    server = subprocess.Popen(
        ["socat", "TCP-LISTEN:%d,bind=127.0.0.1,reuseaddr,fork" % port,
         "EXEC:/usr/sbin/telnetd -h -E %s,nofork" % os.path.join(folder, "door.sh")],
        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(0.5)
        client = pexpect.spawn("telnet", ["-8", "127.0.0.1", str(port)], dimensions=(25, 80),
                               env=dict(os.environ, TERM="xterm"))
        caller = Line(client.child_fd, "utf-8")
        door = NoConsole()
        try:
            caller.wait_for(door, "(45 Min. Left) What?")
            for key in (F5, F10, ALT_X, F8):
                caller.type(key)
                door.pump(0.5)
                caller.pump(door)
            caller.type("whoami\r")
            door.pump(0.5)
            caller.pump(door)
            seen = caller.text()
            for text in ("Sysop", "Timeleft", "Quillon", "exited to DOS", "root", "Hello, JANE"):
                check(text not in seen, "%r reached the caller:\n%s" % (text, seen))
            check("What?" in seen, "still at the menu:\n" + seen)
            caller.type("q\r")
            client.expect(pexpect.EOF, timeout=15)
        finally:
            client.close(force=True)
        left = open(drop, "rb").read().split(b"\r\n")
        check(left[0] == b"COM0:", "the call ended through the door's own steps: %r" % left[:2])
    finally:
        server.terminate()
        server.wait()


def sigterm_to_the_launcher(folder):
    """(b) The board's SIGTERM to kelvane.sh reaches the door."""
    settle_clock()
    drop = local_drop_file(folder)
    door = Console(launcher(folder), [drop], folder)
    try:
        door.wait_for("(45 Min. Left) What?")
        door.type("dt\r")
        door.wait_for("How much time to deposit?")
        door.type("20\r")
        door.wait_for("Press [ANY KEY] to continue:")
        os.kill(door.child.pid, signal.SIGTERM)
        start = time.time()
        while door.child.isalive() and time.time() - start < 5:
            try:
                door.pump(0.02)
            except pexpect.EOF:
                break
        took = time.time() - start
        check(took <= HANG_UP_LIMIT, "ended %.2f s after SIGTERM" % took)
        door.child.close()
        check(door.child.signalstatus is None, "ended by its own steps, not the signal")
        check_bank(folder)
    finally:
        door.child.close(force=True)


def unknown_terminal_type(folder):
    """(c) TERM=pc3, with STDIO and at a console."""
    drop = local_drop_file(folder)
    for words in ("STDIO", ""):
        for name in ("kelvane", "kelvane.sh"):
            if os.path.lexists(os.path.join(folder, name)):
                os.remove(os.path.join(folder, name))
        door = Console(launcher(folder, words), [drop], folder, term="pc3")
        try:
            door.wait_for("(45 Min. Left) What?", timeout=5)
            door.type("q\r")
            check(door.wait_exit() == 0, "exit status with %r" % words)
        finally:
            door.child.close(force=True)


def remote_caller_keys(folder):
    """(d) Up arrow, Delete and DEL from a caller on STDIO."""
    settle_clock()
    drop = local_drop_file(folder)
    door = Console(launcher(folder, "STDIO"), [drop], folder)
    try:
        door.wait_for("(45 Min. Left) What?")
        door.type("\x1b[A")  # Up: types no "A" (the statement)
        door.pump(0.5)
        check("Statement For" not in door.text().split("What?")[-1], "Up opened something:\n" + door.text())
        door.type("dt\r")
        door.wait_for("How much time to deposit?")
        door.type("2\x1b[3~5\x7f0\r")  # 2, Delete (nothing), 5, DEL (erases it), 0
        door.wait_for("You deposited 20 minutes")
        door.type(" q\r")
        check(door.wait_exit() == 0, "exit status")
    finally:
        door.child.close(force=True)
    check_bank(folder)


def main():
    cases = (sysop_keys_under_telnetd, sigterm_to_the_launcher, unknown_terminal_type, remote_caller_keys)
    return run_cases([(test, test.__name__) for test in cases], "kvrecipe")


if __name__ == "__main__":
    sys.exit(main())
