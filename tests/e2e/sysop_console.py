#!/usr/bin/python3
"""The sysop's console on real terminals: the door under tmux.

For each kind of terminal a sysop uses (TERM xterm, tmux-256color, screen,
linux) the sysop's keys are sent through tmux and each is followed to the
routine it reaches: the switches on the status line, the chat, the ignored
keys, the return to the BBS. Then one whole local session: switches, chat
with the half-typed answer restored, the DOS shell and back, F8; the screen
(with its colours) and the files are checked after each step.
"""
import os
import struct
import sys
import time

from terminal import check
from tmux_console import Tmux
from runner import run_cases

DOOR = os.path.abspath(sys.argv[1])
SETTINGS = ["DORINFO1.DEF", "E2E Test BBS", "SAM", "SYSOP", "",
            "60", "300", "2000", "60", "1000", "30", "500", "5", "30", "500", "2", "250"]
PROMPT = "(500 Min. Left) What?"  # the screen reads without trailing blanks


def start(folder, term, alternate_screen=False):
    with open(os.path.join(folder, "KELVANE.CFG"), "w", newline="") as f:
        f.write("\r\n".join(SETTINGS) + "\r\n")
    door = Tmux([DOOR, "KELVANE.CFG", "LOCAL", "SHELL"], folder, term,
                env={"SHELL": "/bin/sh", "PS1": "kvshell$ ", "HOME": folder},
                alternate_screen=alternate_screen)
    door.wait_for("Please enter your full complete name")
    door.type("Jane Roe")
    door.keys("Enter")
    door.wait_for("Do you want ANSI graphics")
    door.keys("Y", "Enter")
    door.wait_for(PROMPT)
    return door


def image_rows(image):
    """The text of rows 1-23 of a QL40.BSV screen image."""
    chars = bytes(image[7::2])
    return [chars[r * 80:r * 80 + 80].decode("cp437").rstrip() for r in range(23)]


def switches(door):
    """The group of switch letters at column 40 of row 24."""
    return door.rows()[23][39:45].split(")")[0] + ")"


def wait_switches(door, wanted):
    door.wait_row(24, lambda row: row[39:39 + len(wanted) + 1] == wanted + " ")


def prompt_line(door):
    """The last line that holds the menu prompt, as typed so far."""
    lines = [r for r in door.rows()[:23] if PROMPT in r]
    return lines[-1].rstrip() if lines else None


def keys_reach_their_routines(term, folder):
    door = start(folder, term)
    try:
        check(switches(door) == "(BA)", "local sign-in: page bell and alarm on")
        for key, wanted in (("F3", "(PBA)"), ("F4", "(PA)"), ("F7", "(P)"), ("F3", "()")):
            door.keys(key)
            wait_switches(door, wanted)
        # The Linux console's F3, and a VT220 F3 split across two reads.
        # Each redraw puts the cursor back after the prompt.
        prompt_row = max(i for i, r in enumerate(door.rows()[:23]) if PROMPT in r) + 1
        check(door.cursor() == (prompt_row, len(PROMPT) + 2), "cursor %r" % (door.cursor(),))
        door.type("\x1b[[C")
        wait_switches(door, "(P)")
        door.type("\x1b[1")
        time.sleep(0.02)
        door.type("3~")
        wait_switches(door, "()")

        door.keys("M-x")
        door.wait_row(25, lambda row: row[67:79].startswith(door.rows()[24][67:72] + "X"))
        door.keys("M-n")
        door.wait_row(25, lambda row: row[72] == "N")
        door.keys("M-n")
        door.wait_row(25, lambda row: row[72] == " ")

        # Keys the door has no use for reach the sysop-key routine and are
        # dropped: nothing is typed into the answer.
        door.keys("Up", "Down", "Left", "Right", "Home", "End", "PPage", "NPage", "IC", "DC",
                  "F1", "F2", "F6", "F9", "M-q")
        door.type("d")
        door.wait_for(PROMPT + " d")
        check(prompt_line(door) == PROMPT + " d", "only d was typed: %r" % prompt_line(door))
        door.keys("BSpace")
        door.wait_row(1, lambda row: prompt_line(door) == PROMPT)

        door.keys("F10")
        door.wait_for("Sysop started chat at")
        door.type("hi")
        door.wait_for("This is SAM SYSOP. hi")
        sent = time.time()
        door.keys("Escape")
        seen = door.wait_for("Sysop ended chat at")
        check(seen - sent < 1.0, "Esc ended the chat after %.2f s" % (seen - sent))

        door.keys("F8")
        door.wait_for("Sysop requested you return to E2E Test BBS...")
        status = door.exit_status()
        check(status == 0, "exit status %r" % status)
    finally:
        door.close()


def whole_session(folder):
    door = start(folder, "tmux-256color")
    try:
        # The status line as painted, with its colours.
        row24 = door.cells(24)
        check(all(c.bg == 7 and (c.ch == " " or c.fg == 0) for c in row24[0:79]),
              "row 24 black on grey: %r" % row24)
        check("".join(c.ch for c in row24[:20]) == "   (Local) JANE ROE ", row24[:20])
        row25 = door.cells(25)
        check("".join(c.ch for c in row25[:13]) == " Quillon 4.0B", row25[:13])
        check(all(c.bg == 7 and (c.ch == " " or c.fg == 1) for c in row25[0:13]),
              "Quillon in blue: %r" % row25[:13])
        check(all(c.bg == 7 and (c.ch == " " or c.fg == 0) for c in row25[13:72] + row25[73:79]),
              "rest of row 25: %r" % row25[13:])
        start_time, now = door.rows()[24][67:72], door.rows()[24][73:78]
        check(door.rows()[24][72] == " ", "one grey space between the times")
        check(time.strftime("%H:%M") >= now >= start_time, "clock %r after start %r" % (now, start_time))

        door.keys("F3")
        wait_switches(door, "(PBA)")
        door.keys("F3")
        wait_switches(door, "(BA)")
        door.keys("M-x")
        door.wait_row(25, lambda row: row[72] == "X")
        mark = door.cells(25)[72]
        check(mark.blink and (mark.fg, mark.bg) == (7, 0), "blinking grey X on black: %r" % mark)
        check(door.cells(24)[39].fg == 0, "status line repainted in its colours")

        # Chat with the half-typed answer put aside and brought back.
        door.type("d")
        door.wait_for(PROMPT + " d")
        door.keys("F10")
        door.wait_for("Hello, JANE ROE. This is SAM SYSOP.")
        door.type("Good evening, caller")
        door.keys("Enter")
        door.type("second line")
        door.wait_for("second line")
        door.keys("Escape")
        door.wait_for("Sysop ended chat at")
        door.wait_row(1, lambda row: prompt_line(door) == PROMPT + " d")
        check("Good evening, caller" in door.text(), door.text())

        # The DOS shell: the screen waits in QL40.BSV, the shell runs a command.
        before = door.rows()
        door.keys("F5")
        door.wait_for("kvshell$")
        image = os.path.join(folder, "QL40.BSV")
        check(os.path.getsize(image) == 4007, "QL40.BSV holds the screen")
        with open(image, "rb") as f:
            image_bytes = f.read()
        check(image_bytes[:7] == b"\xfd\x00\xb8\x00\x00\xa0\x0f", "QL40.BSV header %r" % image_bytes[:7])
        door.type("echo $((6*7)) > shell.txt; echo done-$((6*7))")
        door.keys("Enter")
        door.wait_for("done-42")
        check(open(os.path.join(folder, "shell.txt")).read() == "42\n", "the command ran")
        door.type("exit")
        door.keys("Enter")
        door.wait_for("Thank you for waiting!")
        after = [r.rstrip() for r in door.rows()[:23]]
        check(not os.path.exists(image), "QL40.BSV deleted after the shell")
        check("kvshell$" not in door.text(), "the shell's lines are gone")
        # The screen came back as saved: the rows of the image, moved up by
        # the lines "Thank you for waiting!" scrolled in.
        saved = image_rows(image_bytes)
        check(any("Sysop has exited to DOS, please wait..." in r for r in saved), saved)
        check(any(r == PROMPT + " d" for r in saved), saved)
        check(any(saved[k:23] == after[:23 - k] for k in range(0, 4)),
              "screen restored:\n%s\nsaved:\n%s" % ("\n".join(after), "\n".join(saved)))
        check(door.rows()[24][72] == "X", "status line still shows X")

        door.keys("F8")
        door.wait_for("Sysop requested you return to E2E Test BBS...")
        status = door.exit_status()
        check(status == 0, "exit status %r" % status)
        accounts = open(os.path.join(folder, "ACCOUNTS.DAT"), "rb").read()
        check(len(accounts) == 41 and accounts[:8] == b"JANE ROE", "the account record")
        check(struct.unpack("<8h", accounts[25:41])[0] == 0, "no time deposited")
        check(not os.path.exists(os.path.join(folder, "KVERROR.LOG")), "no error was logged")
    finally:
        door.close()


def shell_that_cannot_start(folder):
    with open(os.path.join(folder, "KELVANE.CFG"), "w", newline="") as f:
        f.write("\r\n".join(SETTINGS) + "\r\n")
    door = Tmux([DOOR, "KELVANE.CFG", "LOCAL", "SHELL"], folder, "xterm", env={"SHELL": "/no/such/shell"})
    try:
        door.wait_for("Please enter your full complete name")
        door.type("Jane Roe")
        door.keys("Enter")
        door.wait_for("Do you want ANSI graphics")
        door.keys("Y", "Enter")
        door.wait_for(PROMPT)
        door.keys("F5")
        status = door.exit_status()
        check(status != 0, "the error handler ends the door: %r" % status)
        log = open(os.path.join(folder, "KVERROR.LOG")).read()
        check(log.startswith("Error  53  occurred on "), log)
        check("while user JANE ROE was online." in log, log)
    finally:
        door.close()


def last_screen_stays(folder):
    """On a terminal whose alternate screen is wiped when the door gives it
    back, the call's last screen is written out again and stays."""
    door = start(folder, "xterm", alternate_screen=True)
    try:
        door.type("Q")
        door.keys("Enter")
        check(door.exit_status() == 0, "exit status")
        time.sleep(0.3)
        text = door.text()
        check(text.count("Returning to E2E Test BBS") == 1, text)
        check("HAVE A NICE DAY!!!!" in text, text)
    finally:
        door.close()


def key_stops_a_display(folder):
    """The sysop's space typed while a long help file is shown stops it at
    the line it has reached: the door reads the terminal as soon as it
    signals input, not only when a key is already waiting."""
    last = 1000000
    with open(os.path.join(folder, "KVHELP.ASC"), "w", newline="") as f:
        f.write("".join("help line %d\r\n" % n for n in range(1, last + 1)))
    door = start(folder, "xterm")
    try:
        door.type("?")
        door.keys("Enter")
        door.wait_for("ontinous?")
        door.type("C")
        time.sleep(0.05)  # the display is under way: the space comes apart
        door.type(" ")
        door.wait_for("Press [ANY KEY]", timeout=30)
        shown = [int(r.split()[2]) for r in door.rows() if r.startswith("help line ")]
        check(shown and shown[-1] < last, "the display stopped before its end: %r" % shown[-3:])
    finally:
        door.close()


def main():
    tests = [(lambda f, t=t: keys_reach_their_routines(t, f), "keys " + t)
             for t in ("xterm", "tmux-256color", "screen", "linux")]
    tests += [(whole_session, "whole session"), (shell_that_cannot_start, "shell that cannot start"),
              (last_screen_stays, "last screen stays"), (key_stops_a_display, "key stops a display")]
    return run_cases(tests, "kvconsole")


if __name__ == "__main__":
    sys.exit(main())
