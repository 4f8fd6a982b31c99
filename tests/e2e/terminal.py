"""A program running on an 80 x 25 terminal, and what that terminal shows.

Shared by the end-to-end tests: starts the real binary under a
pseudo-terminal (pexpect) and feeds everything it writes to a terminal
emulator (pyte), so tests read the screen as the sysop sees it.
"""
import os
import time

import pexpect
import pyte

UP = "\x1bOA"  # xterm's cursor keys in keypad mode, which curses turns on
DOWN = "\x1bOB"


class Console:
    """The program on a terminal, and what that terminal shows."""

    def __init__(self, program, args, cwd, locale="C.UTF-8", term="xterm"):
        env = dict(os.environ, TERM=term, LANG=locale, LC_ALL=locale)
        self.child = pexpect.spawn(program, args, cwd=cwd, env=env, dimensions=(25, 80),
                                   encoding="utf-8", codec_errors="replace")
        self.screen = pyte.Screen(80, 25)
        self.stream = pyte.Stream(self.screen)
        self.output = ""

    def text(self):
        return "\n".join(self.screen.display)

    def pump(self, seconds=0.1):
        try:
            data = self.child.read_nonblocking(65536, seconds)
            self.output += data
            self.stream.feed(data)
        except pexpect.TIMEOUT:
            pass

    def wait_for(self, wanted, timeout=10):
        end = time.time() + timeout
        while time.time() < end:
            if wanted in self.text():
                return
            self.pump()
        raise AssertionError("never saw %r; screen:\n%s" % (wanted, self.text()))

    def type(self, keys):
        self.child.send(keys)

    def wait_exit(self, timeout=15):
        end = time.time() + timeout
        while time.time() < end:
            try:
                self.pump()
            except pexpect.EOF:
                break
        self.child.close()
        return self.child.exitstatus


def check(condition, message):
    if not condition:
        raise AssertionError(message)
