#!/usr/bin/python3
"""Output to a remote caller, against cat.

The door (kelvane_remote_show_file) shows a 1 MB display file to a caller
on COM1, a pseudo-terminal whose far side reads as fast as it can; the
caller answers the first More prompt with C. The door's local screen is
painted on a second pseudo-terminal, read as fast. Then cat writes the very
bytes the caller received to the same kind of pseudo-terminal.

Figures: CPU time (user + system, all threads) of the door and of cat, and
their ratio (the goal: at most 3); the write calls each made to the line,
counted with strace in a run of their own; and the door's CPU while it
waits at a prompt for 5 seconds.

    serial_output.py <kelvane_remote_show_file>
"""
import fcntl
import os
import re
import select
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time
import tty

DOOR = os.path.abspath(sys.argv[1])
SIZE = 1 << 20
RUNS = 9


def display_file(path):
    """1 MB of display-file lines, with colour codes as real ones have."""
    lines = []
    size = 0
    n = 0
    while size < SIZE:
        n += 1
        line = "@X0E%5d @X0FKelvane display line with @X0Bcolour@X0F codes and some ordinary text." % n
        lines.append(line)
        size += len(line) + 2
    with open(path, "w", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")


def pty_pair(raw=True, rows=25, cols=80):
    master, slave = os.openpty()
    if raw:
        tty.setraw(slave)
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
    return master, slave


def run(argv, door, answer=None, wait_prompt=None, strace_out=None):
    """Runs argv with its line on a pty (KELVANE_COM1 for the door, standard
    output for cat); returns (CPU seconds, bytes the caller received)."""
    line_m, line_s = pty_pair()
    con_m, con_s = pty_pair(raw=False)
    env = dict(os.environ, KELVANE_COM1=os.ttyname(line_s), TERM="xterm", LANG="C.UTF-8")
    if strace_out:
        argv = ["strace", "-f", "-qq", "-e", "trace=openat,write,writev", "-o", strace_out] + argv
    pid = os.fork()
    if pid == 0:
        os.setsid()
        out = con_s if door else line_s
        os.dup2(con_s, 0)
        os.dup2(out, 1)
        os.dup2(con_s, 2)
        os.execvpe(argv[0], argv, env)
    os.close(con_s)
    received = bytearray()
    answered = False
    idle_cpu = None
    done = False
    while not done:
        ready, _, _ = select.select([line_m, con_m], [], [], 0.5)
        for fd in ready:
            try:
                data = os.read(fd, 65536)
            except OSError:
                data = b""
            if fd == line_m:
                received += data
        if answer and not answered and answer[0] in received:
            if wait_prompt:
                time.sleep(0.5)
                before = cpu_of(pid)
                time.sleep(wait_prompt)
                idle_cpu = cpu_of(pid) - before
            os.write(line_m, answer[1])
            answered = True
        got, status, usage = os.wait4(pid, os.WNOHANG)
        if got == pid:
            done = True
    # What is still on its way.
    while select.select([line_m], [], [], 0.2)[0]:
        try:
            data = os.read(line_m, 65536)
        except OSError:
            break
        if not data:
            break
        received += data
    for fd in (line_m, line_s, con_m):
        os.close(fd)
    cpu = usage.ru_utime + usage.ru_stime
    return cpu, bytes(received), idle_cpu


def cpu_of(pid):
    fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def write_calls(trace, program_writes_to_stdout):
    """Write calls to the line in an strace log."""
    text = open(trace).read()
    if program_writes_to_stdout:
        fds = {"1"}
    else:
        fds = set(re.findall(r'openat\(AT_FDCWD, "/dev/pts/\d+", O_RDWR\|O_NOCTTY[^)]*\) = (\d+)', text))
    calls = 0
    for m in re.finditer(r"^\d+ (write|writev)\((\d+),", text, re.M):
        if m.group(2) in fds:
            calls += 1
    return calls


MORE = (b"More", b"C")


def main():
    folder = tempfile.mkdtemp(prefix="kvserial")
    try:
        shown = os.path.join(folder, "BIG.ASC")
        display_file(shown)
        _, caller_bytes, _ = run([DOOR, shown], True, MORE)
        sent = os.path.join(folder, "SENT.BIN")
        with open(sent, "wb") as f:
            f.write(caller_bytes)

        # Door and cat take turns, so that both meet the same load.
        door_cpu, cat_cpu = [], []
        for _ in range(RUNS):
            door_cpu.append(run([DOOR, shown], True, MORE)[0])
            cat_cpu.append(run(["cat", sent], False)[0])
        door, cat = statistics.median(door_cpu), statistics.median(cat_cpu)
        print("remote output, 1 MB display file (%d bytes to the caller), median of %d runs:"
              % (len(caller_bytes), RUNS))
        print("  door CPU %.1f ms, cat CPU %.1f ms: %.2f times cat (goal: at most 3)"
              % (door * 1000, cat * 1000, door / cat))

        if shutil.which("strace"):
            trace = os.path.join(folder, "door.trace")
            run([DOOR, shown], True, MORE, strace_out=trace)
            door_writes = write_calls(trace, False)
            trace = os.path.join(folder, "cat.trace")
            run(["cat", sent], False, strace_out=trace)
            cat_writes = write_calls(trace, True)
            print("  write calls to the line: door %d (%.0f bytes each), cat %d"
                  % (door_writes, len(caller_bytes) / max(door_writes, 1), cat_writes))

        _, _, idle = run([DOOR, shown], True, MORE, wait_prompt=5)
        print("  door CPU while the caller sits 5 s at the More prompt: %.0f ms" % (idle * 1000))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
