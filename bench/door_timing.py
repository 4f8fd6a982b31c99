#!/usr/bin/python3
"""Whole-door figures of the real binary under a pseudo-terminal:

- start to the first menu in local mode on a bank of 1,000 accounts (the
  caller in the last record), wall time, median of several runs;
- the CPU the door uses while it waits 10 seconds at the menu.
"""
import os
import shutil
import statistics
import struct
import sys
import tempfile
import time

import pexpect

DOOR = os.path.abspath(sys.argv[1])
SETTINGS = ["DORINFO1.DEF", "Bench BBS", "SAM", "SYSOP", "",
            "60", "300", "2000", "60", "1000", "30", "500", "5", "30", "500", "2", "250"]


def make_bank(folder, accounts):
    with open(os.path.join(folder, "KELVANE.CFG"), "w", newline="") as f:
        f.write("\r\n".join(SETTINGS) + "\r\n")
    with open(os.path.join(folder, "ACCOUNTS.DAT"), "wb") as f:
        for i in range(1, accounts + 1):
            name = ("CALLER %d" % i).encode().ljust(25)
            f.write(name + struct.pack("<8h", i % 300, 0, 0, 0, 0, 0, 0, 0))


def start(folder, name, program=DOOR, args=("KELVANE.CFG", "LOCAL")):
    env = dict(os.environ, TERM="xterm", LANG="C.UTF-8")
    begin = time.perf_counter()
    child = pexpect.spawn(program, list(args), cwd=folder, env=env,
                          dimensions=(25, 80), encoding="utf-8", codec_errors="replace")
    child.delaybeforesend = None
    child.send(name + "\rN\r")  # typed ahead: the console queues it
    child.expect("What\\?", timeout=10)
    return child, time.perf_counter() - begin


def median_start(folder, runs=9, **kwargs):
    times = []
    for _ in range(runs):
        child, seconds = start(folder, "CALLER 1000", **kwargs)
        times.append(seconds)
        child.terminate(force=True)
    return statistics.median(times)


def cpu_seconds(pid):
    fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def main():
    folder = tempfile.mkdtemp(prefix="kvbench")
    try:
        make_bank(folder, 1000)
        # What spawning a program on a pty and reading its output costs by
        # itself, measured with a program that only prints the prompt.
        baseline = median_start(folder, program="/bin/echo", args=("What?",))
        door = median_start(folder)
        print("start to first menu, 1,000 accounts: %.1f ms (%.1f ms with the pty spawn; "
              "the spawn alone %.1f ms)" % ((door - baseline) * 1000, door * 1000, baseline * 1000))

        child, _ = start(folder, "CALLER 1000")
        time.sleep(0.5)
        before = cpu_seconds(child.pid)
        time.sleep(10)
        after = cpu_seconds(child.pid)
        child.terminate(force=True)
        print("CPU used while waiting 10 s at the menu: %.0f ms" % ((after - before) * 1000))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
