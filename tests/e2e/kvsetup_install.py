#!/usr/bin/python3
"""The installer end to end, then the door on what it wrote.

A sysop starts kvsetup without a file name under a pseudo-terminal, creates
a settings file, fills in the BBS set-up and the bank settings, writes the
launchers, reads the manual and quits. The settings file must equal the
golden file byte for byte, the launchers their expected texts; then the
written kelvane.sh starts the real door on that settings file in local mode.
Also: a damaged settings file and a launcher folder that cannot be written.
"""
import os
import shutil
import stat
import sys
import time

from terminal import DOWN, UP, Console, check
from runner import run_cases

KVSETUP = os.path.abspath(sys.argv[1])
DOOR = os.path.abspath(sys.argv[2])
SOURCE = os.path.abspath(sys.argv[3])
GOLDEN = os.path.join(SOURCE, "tests", "fixtures", "KELVANE.CFG")
BANK_VALUES = ["60", "300", "99999", "60", "1000", "30", "500", "5", "30", "500", "2", "250"]


def read(path):
    with open(path, "rb") as f:
        return f.read()


def door_folder(folder):
    """The bank's folder with the door, its help file and the documents."""
    door = os.path.join(folder, "door")
    os.mkdir(door)
    os.symlink(DOOR, os.path.join(door, "kelvane"))
    for name in ("KVHELP.ASC", "KELVANE.DOC", "WHATS.NEW"):
        shutil.copy(os.path.join(SOURCE, "docs", name), door)
    return door


def menu(setup, entry):
    """Moves the main menu's bar to an entry (1-6) and selects it."""
    setup.wait_for("Use arrow keys to move menu bar")
    setup.type(DOWN * (entry - 1) + "\r")


def install(folder):
    door = door_folder(folder)
    setup = Console(KVSETUP, [], door)
    setup.wait_for("Version 1.00")
    setup.wait_for("Enter the filename of the config. file to use:")
    setup.type("KELVANE.CFG\r")
    setup.wait_for("Kelvane Installation/Config")
    check(os.path.getsize(os.path.join(door, "KELVANE.CFG")) == 0, "the file exists, empty, at once")

    menu(setup, 1)
    setup.wait_for("Select Your BBS")
    setup.type(UP * 7 + "\r")  # from the first entry up to the last, then six more
    setup.wait_for("Example:  C:\\RBBS\\DORINFO1.DEF")
    setup.type("/srv/bbs/node1/DORINFO1.DEF\r")
    setup.wait_for("Enter your first name:")
    setup.type("Sam\rSysop\rThe Golden Anchor BBS\r")
    setup.wait_for("Save this information (Y/N)?")
    setup.type("y")

    menu(setup, 2)
    setup.wait_for("Kelvane Settings")
    setup.wait_for("How many minutes in an account is rich?")
    setup.type("".join(v + "\r" for v in BANK_VALUES))
    setup.wait_for("Save these changes (Y/N)?")
    screen = setup.text()
    check("Total amount of kilobytes allowed in account: 32767" in screen,
          "99999 is held at 32767 and shown so:\n" + screen)
    setup.type("Y")

    menu(setup, 3)
    setup.wait_for("Enter the full path to your BBS directory")
    setup.type(folder + "\r")
    setup.wait_for("Enter the full path to the directory that Kelvane is in")
    setup.type(door + "\r")
    setup.wait_for("Do you wish to have a locked baud rate (Y/N)?")
    setup.type("y")
    setup.wait_for("Enter the baud rate to lock (enter to abort):")
    setup.type("38400\r")
    setup.wait_for("Press ENTER to continue...")
    check("KELVANE.BAT has been saved in the %s directory." % folder in setup.text(), setup.text())
    setup.type("\r")

    menu(setup, 4)
    setup.wait_for("Viewing KELVANE.DOC")
    setup.wait_for("THE SYSOP'S MANUAL")
    # The page's last row comes after its title: wait for it, do not race it.
    setup.wait_for("Press ENTER to continue, or S to Stop...")
    setup.type(" ")
    setup.wait_for("2. INSTALLING")
    setup.type("s")

    menu(setup, 6)
    status = setup.wait_exit()
    check(status == 0, "kvsetup's exit status %r\n%s" % (status, setup.output))
    check("Thanks for using Kelvane!" in setup.output, setup.output)

    check(read(os.path.join(door, "KELVANE.CFG")) == read(GOLDEN),
          "the settings file equals the golden file:\n%r" % read(os.path.join(door, "KELVANE.CFG")))
    batch = "\r\n".join(["@ECHO OFF", "ECHO Now Loading Kelvane version 1.00. . . .", "",
                         "cd\\" + door, "KELVANE.EXE KELVANE.CFG LOCKED:38400 RBBS",
                         "ECHO Returning to the BBS. . . .", "cd\\" + folder]) + "\r\n"
    check(read(os.path.join(folder, "KELVANE.BAT")) == batch.encode(),
          "KELVANE.BAT:\n%r" % read(os.path.join(folder, "KELVANE.BAT")))
    script = os.path.join(folder, "kelvane.sh")
    check(os.stat(script).st_mode & stat.S_IXUSR, "kelvane.sh is executable")
    text = read(script).decode()
    installed = os.path.join(os.path.dirname(os.path.realpath(KVSETUP)), "kelvane")
    check("cd %s || exit 1\ndoor=./kelvane\n[ -x \"$door\" ] || door=%s\n"
          "exec \"$door\" KELVANE.CFG LOCKED:38400 RBBS \"$@\"\n" % (door, installed) in text, text)

    # The BBS runs the launcher: the door starts in its folder on the
    # settings file, and looks for the drop file that line 1 names. The
    # door in the bank's folder, and without it the one beside kvsetup.
    for own_door in (True, False):
        if not own_door:
            os.remove(os.path.join(door, "kelvane"))
        call = Console("/bin/sh", [script, "NETWORK"], "/")
        status = call.wait_exit()
        check("Could not find ( /srv/bbs/node1/DORINFO1.DEF )!" in call.output, call.output)
        check(status == 1, "the door's exit code comes back through kelvane.sh: %r" % status)
    os.symlink(DOOR, os.path.join(door, "kelvane"))

    # The door on the written settings file, in local mode.
    call = Console(DOOR, ["KELVANE.CFG", "LOCAL"], door)
    call.wait_for("Please enter your full complete name")
    call.type("Sam Sysop\r")
    call.wait_for("Do you want ANSI graphics")
    call.type("Y\r")
    call.wait_for("Min. Left) What?")
    screen = call.text()
    check("The Golden Anchor BBS presents Kelvane v1.00" in screen, screen)
    check("(!)SysOp Menu" in screen, "the sysop named in the settings is the sysop:\n" + screen)
    call.type("dt\r")
    call.wait_for("How much time to deposit?")
    check("60 minutes available to deposit" in call.text(), "line 6 is read:\n" + call.text())
    call.type("\r")
    call.wait_for("Min. Left) What?")
    call.type("q\r")
    status = call.wait_exit()
    check(status == 0, "the door's exit status %r" % status)
    check(read(os.path.join(door, "ACCOUNTS.DAT"))[:25] == b"SAM SYSOP".ljust(25), "the account")
    check(not os.path.exists(os.path.join(door, "KVERROR.LOG")), "no error was logged")


def damaged_settings(folder):
    damaged = b"D\r\nB\r\nF\r\nL\r\n\r\n60\r\nsixty\r\n"
    path = os.path.join(folder, "BANK.CFG")
    with open(path, "wb") as f:
        f.write(damaged)
    setup = Console(KVSETUP, ["BANK.CFG"], folder)
    status = setup.wait_exit()
    check(status == 1, "exit status %r" % status)
    check('BANK.CFG, line 7: "sixty" is not a number' in setup.output, setup.output)
    check(read(path) == damaged, "the file is left as it was")


def unwritable_folder(folder):
    setup = Console(KVSETUP, ["NEW.CFG"], folder)
    setup.wait_for("Enter the filename of the config. file to use:")
    setup.type("NEW.CFG\r")
    menu(setup, 3)
    setup.wait_for("Enter the full path to your BBS directory")
    setup.type("/proc/kvsetup\r/srv/door\rn")
    setup.wait_for("Press ENTER to continue...")
    check("cannot write /proc/kvsetup/kelvane.sh" in setup.text(), setup.text())
    setup.type("\r")
    menu(setup, 6)
    check(setup.wait_exit() == 0, "kvsetup goes on after the failure")


def hang_up(folder):
    """The terminal goes away at the main menu: kvsetup ends at once and
    leaves the settings file as it was."""
    path = os.path.join(folder, "BANK.CFG")
    shutil.copy(GOLDEN, path)
    setup = Console(KVSETUP, ["BANK.CFG"], folder)
    setup.wait_for("Use arrow keys to move menu bar")
    os.close(setup.child.child_fd)
    end = time.time() + 5
    pid, status = os.waitpid(setup.child.pid, os.WNOHANG)
    while pid == 0 and time.time() < end:
        time.sleep(0.05)
        pid, status = os.waitpid(setup.child.pid, os.WNOHANG)
    if pid == 0:
        os.kill(setup.child.pid, 9)
    check(pid != 0, "kvsetup still running 5 s after the hang-up")
    check(os.WIFEXITED(status) and os.WEXITSTATUS(status) == 1, "status %r" % status)
    check(read(path) == read(GOLDEN), "the file is left as it was")


def main():
    cases = (install, damaged_settings, unwritable_folder, hang_up)
    return run_cases([(test, test.__name__) for test in cases], "kvsetupe2e")


if __name__ == "__main__":
    sys.exit(main())
