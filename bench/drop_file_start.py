#!/usr/bin/python3
"""Start to the first menu from a DOOR.SYS, on a bank of 1,000 accounts with
the caller in the last record, against a bare program that prints the same
prompt, both spawned on a pseudo-terminal by the same harness.

Goals: under 20 ms of wall time, and no more than 1.5 times the bare start.
Usage: drop_file_start.py KELVANE BARE_PROGRAM
"""
import fcntl
import os
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

DOOR = os.path.abspath(sys.argv[1])
BARE = os.path.abspath(sys.argv[2])
FIXTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fixtures",
                       "dropfiles", "doorsys-local", "DOOR.SYS")
SETTINGS = ["DOOR.SYS", "Bench BBS", "SAM", "SYSOP", "",
            "60", "300", "2000", "60", "1000", "30", "500", "5", "30", "500", "2", "250"]
RUNS = 21


def make_bank(folder):
    with open(os.path.join(folder, "KELVANE.CFG"), "w", newline="") as f:
        f.write("\r\n".join(SETTINGS) + "\r\n")
    with open(os.path.join(folder, "ACCOUNTS.DAT"), "wb") as f:
        for i in range(1, 1001):
            name = ("CALLER %d" % i).encode().ljust(25)
            f.write(name + struct.pack("<8h", i % 300, 0, 0, 0, 0, 0, 0, 0))
    open(os.path.join(folder, "MESSAGES.DAT"), "wb").close()
    lines = open(FIXTURE, "rb").read().split(b"\n")
    lines[9] = b"CALLER 1000"
    open(os.path.join(folder, "DOOR.SYS"), "wb").write(b"\n".join(lines))


def start(folder, program, args):
    """Seconds from starting program on a fresh 80 x 25 pty to "What?" on it."""
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    env = dict(os.environ, TERM="xterm", LANG="C.UTF-8")
    begin = time.perf_counter()
    child = subprocess.Popen([program] + args, cwd=folder, env=env, stdin=slave, stdout=slave,
                             stderr=slave, start_new_session=True)
    seen = b""
    try:
        while b"What?" not in seen:
            ready, _, _ = select.select([master], [], [], 10)
            if not ready:
                raise RuntimeError("%s never showed its menu: %r" % (program, seen[-200:]))
            seen += os.read(master, 65536)
        return time.perf_counter() - begin
    finally:
        child.send_signal(signal.SIGKILL)
        child.wait()
        os.close(slave)
        os.close(master)


def main():
    folder = tempfile.mkdtemp(prefix="kvdropbench")
    try:
        make_bank(folder)
        door, bare = [], []
        for _ in range(RUNS):  # interleaved, so that both see the same load
            bare.append(start(folder, BARE, []))
            door.append(start(folder, DOOR, ["KELVANE.CFG"]))
        d, b = statistics.median(door) * 1000, statistics.median(bare) * 1000
        print("start to first menu from DOOR.SYS, 1,000 accounts: %.1f ms median "
              "(bare program %.1f ms, ratio %.2f; %d runs each, best %.1f and %.1f ms)"
              % (d, b, d / b, RUNS, min(door) * 1000, min(bare) * 1000))
        print("goal under 20 ms: %s; goal ratio at most 1.5: %s"
              % ("met" if d < 20 else "MISSED", "met" if d <= 1.5 * b else "MISSED"))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
