#!/usr/bin/python3
"""The sysop breaking into a remote call: the door's console in tmux, the
caller on the other end of a pseudo-terminal line.

A chat line of 80 characters without a blank runs past the edge, and
typing goes on after it on both sides. When the sysop steps out to the
shell (F5), the caller is told to wait while the shell runs, not when it
has ended.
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
PROMPT = "kvshell> "


class Screen(Tmux):
    """The sysop's terminal, also the pump that Caller waits with."""

    def pump(self, seconds):
        time.sleep(seconds)

    def kill_door(self):
        """Ends the door by force (a door stuck in a loop takes no signal)."""
        pane = self.tmux("display-message", "-p", "-t", "door", "#{pane_pid}").strip()
        try:
            with open("/proc/%s/task/%s/children" % (pane, pane)) as f:
                children = f.read().split()
        except OSError:
            return
        for pid in children:
            try:
                os.kill(int(pid), 9)
            except OSError:
                pass


def start(folder):
    with open(os.path.join(folder, "DOOR.SYS"), "w", newline="") as f:
        f.write("\r\n".join(DOOR_SYS) + "\r\n")
    with open(os.path.join(folder, "KELVANE.CFG"), "w", newline="") as f:
        f.write("\r\n".join(["DOOR.SYS"] + SETTINGS[1:]) + "\r\n")
    caller = Caller()
    door = Screen([DOOR, "KELVANE.CFG", "SHELL"], folder, "tmux-256color",
                  env={"KELVANE_COM1": caller.device, "SHELL": "/bin/sh", "PS1": PROMPT})
    caller.wait_for(door, "Min. Left) What?")
    door.wait_for("Min. Left) What?")
    return caller, door


def quit_call(caller, door):
    caller.type("q\r")
    caller.wait_for(door, "Returning to")
    check(door.exit_status() == 0, "exit status")


def long_chat_line(folder):
    caller, door = start(folder)
    try:
        door.keys("F10")
        caller.wait_for(door, "Hello, JANE ROE. This is SAM SYSOP.")
        door.keys("Enter")
        solid = "x" * 78 + "yz"
        door.type(solid)
        caller.wait_for(door, solid)
        # The door still reads keys, from the caller and from the sysop.
        caller.type("still here\r")
        door.wait_for("still here")
        caller.wait_for(door, "still here")
        door.type("me too")
        caller.wait_for(door, "me too")
        door.keys("Escape")
        caller.wait_for(door, "Sysop ended chat at")
        quit_call(caller, door)
    finally:
        door.kill_door()
        door.close()
        caller.close()


def shell_message_first(folder):
    caller, door = start(folder)
    try:
        door.keys("F5")
        door.wait_for(PROMPT.strip())
        # The shell runs: the caller has been told already.
        caller.wait_for(door, "Sysop has exited to DOS, please wait...", timeout=5)
        check("Thank you for waiting!" not in caller.text(), caller.text())
        door.type("exit\r")
        caller.wait_for(door, "Thank you for waiting!")
        door.wait_for("Thank you for waiting!")
        quit_call(caller, door)
    finally:
        door.kill_door()
        door.close()
        caller.close()


def main():
    return run_cases([(long_chat_line, "a chat line without a blank"),
                      (shell_message_first, "the caller is told before the shell runs")],
                     "kvchatshell")


if __name__ == "__main__":
    sys.exit(main())
