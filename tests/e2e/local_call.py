#!/usr/bin/python3
"""A whole local call of the real door under a pseudo-terminal.

The sysop signs in at the console, deposits 20 minutes and quits; the test
reads the screen as a terminal shows it and checks ACCOUNTS.DAT byte for
byte. Also: the usage screen of a door started without a settings file,
--help and --version, and a console that hangs up.
"""
import fcntl
import os
import select
import subprocess
import struct
import sys
import termios
import time

from terminal import Console, check
from runner import run_cases

DOOR = os.path.abspath(sys.argv[1])
SETTINGS = ["DORINFO1.DEF", "E2E Test BBS", "SAM", "SYSOP", "",
            "60", "300", "2000", "60", "1000", "30", "500", "5", "30", "500", "2", "250"]


def local_call(folder):
    with open(os.path.join(folder, "KELVANE.CFG"), "w", newline="") as f:
        f.write("\r\n".join(SETTINGS) + "\r\n")
    door = Console(DOOR, ["KELVANE.CFG", "LOCAL"], folder)
    door.wait_for("Please enter your full complete name")
    door.type("Jane Roe\r")
    door.wait_for("Do you want ANSI graphics")
    door.type("Y\r")
    door.wait_for("(500 Min. Left) What?")
    screen = door.text()
    check("E2E Test BBS presents Kelvane v1.00" in screen, screen)
    check("Statement For: JANE ROE" in screen, screen)
    check("(Q)uit Kelvane   (?)Help" in screen, screen)
    check("(Local) JANE ROE" in screen, "status line:\n" + screen)
    check("\u2500" * 64 in screen, "the statement rules are box-drawing lines:\n" + screen)

    door.type("dt\r")
    door.wait_for("How much time to deposit?")
    door.type("20\r")
    door.wait_for("You deposited 20 minutes, leaving 480 minutes left on hand.")
    door.wait_for("Press [ANY KEY] to continue:")
    door.type(" ")
    door.wait_for("(480 Min. Left) What?")
    door.type("q\r")
    door.wait_for("HAVE A NICE DAY!!!!")
    door.wait_for("Returning to E2E Test BBS. . .")
    status = door.wait_exit()
    check(status == 0, "exit status %r" % status)

    accounts = open(os.path.join(folder, "ACCOUNTS.DAT"), "rb").read()
    check(len(accounts) == 41, "one 41-byte account, got %d bytes" % len(accounts))
    check(accounts[:25] == b"JANE ROE".ljust(25), accounts[:25])
    fields = struct.unpack("<8h", accounts[25:41])
    check(fields == (20, 0, 0, 0, 20, -20, 0, 0), "account fields %r" % (fields,))
    check(os.path.getsize(os.path.join(folder, "MESSAGES.DAT")) == 0, "MESSAGES.DAT is empty")
    check(not os.path.exists(os.path.join(folder, "KVERROR.LOG")), "no error was logged")


def graphics_without_a_utf8_locale(folder):
    """Under LANG=C the rules and the sign-off banner are still drawn."""
    with open(os.path.join(folder, "KELVANE.CFG"), "w", newline="") as f:
        f.write("\r\n".join(SETTINGS) + "\r\n")
    door = Console(DOOR, ["KELVANE.CFG", "LOCAL"], folder, locale="C")
    door.wait_for("Please enter your full complete name")
    door.type("Jane Roe\r")
    door.wait_for("Do you want ANSI graphics")
    door.type("Y\r")
    door.wait_for("(500 Min. Left) What?")
    check("\u2500" * 64 in door.text(), "statement rules:\n" + door.text())
    door.type("q\r")
    door.wait_for("\u255a\u2550\u2550\u2550\u2550")  # a corner and a rule of the banner
    door.wait_for("Returning to E2E Test BBS. . .")
    check(door.wait_exit() == 0, "exit status")


def usage_screen(folder):
    door = Console(DOOR, [], folder)
    status = door.wait_exit()
    out = door.text()
    check(status == 1, "exit status %r" % status)
    check("Error:  No configuration file specified" in out, out)
    check("KELVANE.EXE <full path> **ConfigFile** </M> <options>" in out, out)


def help_and_version(folder):
    for word in ("--help", "-h", "/?"):
        out = subprocess.run([DOOR, word], cwd=folder, capture_output=True, text=True, timeout=10)
        check(out.returncode == 0, "%s: exit status %r" % (word, out.returncode))
        lines = out.stdout.splitlines()
        # Every word the door understands has a line of its own.
        for w in ("/M", "/D", "/X1", "LOCAL", "PCB121", "DOORSYS", "WILDCAT", "RBBS", "DOOR32", "<path>",
                  "LOCKED:", "IRQ=", "ADDR=&H", "PS2", "NETWORK", "STDIO", "SOCKET=", "UTF8", "SBBS",
                  "MINUTES=", "CREDITS=", "NOREADBACK", "BANKGAME", "SHELL", "/R", "REPORTS=", "ALIAS"):
            check(any(line.startswith("  " + w) for line in lines), "%s: no line for %s" % (word, w))
        check("OPTIONS.DOC" not in out.stdout, out.stdout)
    out = subprocess.run([DOOR, "--version"], capture_output=True, text=True, timeout=10)
    check(out.returncode == 0 and out.stdout == "Kelvane 1.00\n", repr(out.stdout))


def hang_up(folder, controlling):
    """The console goes away at the menu: the call ends through the
    carrier-loss steps at once, with or without a controlling terminal."""
    with open(os.path.join(folder, "KELVANE.CFG"), "w", newline="") as f:
        f.write("\r\n".join(SETTINGS) + "\r\n")
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))

    def own_session():
        os.setsid()
        if controlling:
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

    door = subprocess.Popen([DOOR, "KELVANE.CFG", "LOCAL"], cwd=folder, stdin=slave,
                            stdout=slave, stderr=slave, preexec_fn=own_session,
                            env=dict(os.environ, TERM="xterm", LANG="C.UTF-8"))
    os.close(slave)
    seen = b""

    def wait_for(text):
        nonlocal seen
        end = time.time() + 10
        while text not in seen and time.time() < end:
            if select.select([master], [], [], 0.2)[0]:
                seen += os.read(master, 65536)
        check(text in seen, "never saw %r" % text)

    wait_for(b"full complete name")
    os.write(master, b"Jane Roe\r")
    wait_for(b"ANSI graphics")
    os.write(master, b"Y\r")
    wait_for(b"What?")
    os.close(master)
    start = time.time()
    pid, status, usage = os.wait4(door.pid, 0)
    took = time.time() - start
    check(os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0, "status %r" % status)
    check(took < 2, "took %.1f s to end" % took)
    check(usage.ru_utime + usage.ru_stime < 1, "CPU %.2f s" % (usage.ru_utime + usage.ru_stime))


def hang_up_in_own_session(folder):
    hang_up(folder, controlling=False)


def hang_up_of_the_controlling_terminal(folder):
    hang_up(folder, controlling=True)


def main():
    cases = (local_call, graphics_without_a_utf8_locale, usage_screen, help_and_version,
             hang_up_in_own_session, hang_up_of_the_controlling_terminal)
    return run_cases([(test, test.__name__) for test in cases], "kve2e")


if __name__ == "__main__":
    sys.exit(main())
