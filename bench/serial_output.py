#!/usr/bin/python3
"""Output to a remote caller, against cat.

The door (kelvane_remote_show_file) shows a 1 MB display file to a caller
on COM1, a pseudo-terminal whose far side reads as fast as it can; the
caller answers the first More prompt with C. The door's local screen is
painted on a second pseudo-terminal, read as fast. Then cat writes the very
bytes the caller received to the same kind of pseudo-terminal.

Both are started the same way, by this script through subprocess (no
Python runs in the child before the program), on the same kind of line.

Figures: CPU time (user + system, all threads, as wait4 reports the
scheduler's count) of the door from the answer to the More prompt to its
end and of cat, and the ratio of each pair, run
in turns (the goal: at most 1.5), printed as median (smallest-largest); the
write calls each made to the line, counted with strace in a run of their own
once the count has been checked on a program that makes a known number of
writes; and the door's CPU while it waits at a prompt for 5 seconds (from
/proc/<pid>/task/*/schedstat). A figure that cannot be measured is said to
be so, never printed as 0.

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
RUNS = 9  # pairs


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
    output for cat); returns (CPU seconds, bytes the caller received, CPU
    seconds while waiting at the prompt)."""
    line_m, line_s = pty_pair()
    con_m, con_s = pty_pair(raw=False)
    env = dict(os.environ, KELVANE_COM1=os.ttyname(line_s), TERM="xterm", LANG="C.UTF-8")
    if strace_out:
        argv = ["strace", "-f", "-qq", "-e", "trace=openat,write,writev", "-o", strace_out] + argv
    argv[0] = shutil.which(argv[0]) or argv[0]
    child = subprocess.Popen(argv, stdin=con_s, stdout=con_s if door else line_s, stderr=con_s,
                             env=env, start_new_session=True, close_fds=True)
    pid = child.pid
    os.close(con_s)
    received = bytearray()
    answered = False
    before_answer = 0.0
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
            # The door's figure is what it costs from the answer on: its
            # start-up is not part of moving the file.
            before_answer = cpu_of(pid)
            os.write(line_m, answer[1])
            answered = True
        got, status, usage = os.wait4(pid, os.WNOHANG)
        if got == pid:
            child.returncode = status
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
    cpu = usage.ru_utime + usage.ru_stime - before_answer
    return cpu, bytes(received), idle_cpu


def cpu_of(pid):
    """CPU seconds of all the process's threads, from the scheduler's count
    in nanoseconds."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
            total += int(f.read().split()[0])
    return total / 1e9


def write_calls(trace, program_writes_to_stdout):
    """Write calls to the line in an strace log. strace pads the process id
    of each line to five columns, so one or more blanks follow it."""
    text = open(trace).read()
    if program_writes_to_stdout:
        fds = {"1"}
    else:
        fds = set(re.findall(r'openat\(AT_FDCWD, "/dev/pts/\d+", O_RDWR\|O_NOCTTY[^)]*\) = (\d+)', text))
    calls = 0
    for m in re.finditer(r"^\d+\s+(write|writev)\((\d+),", text, re.M):
        if m.group(2) in fds:
            calls += 1
    return calls


def counting_works(folder):
    """True when write_calls finds the writes of a program that makes a
    known number of them (dd: one write to standard output per block)."""
    trace = os.path.join(folder, "known.trace")
    with open(os.devnull, "wb") as null:
        subprocess.run(["strace", "-f", "-qq", "-e", "trace=openat,write,writev", "-o", trace,
                        "dd", "if=/dev/zero", "bs=512", "count=7", "status=none"], stdout=null, check=True)
    return write_calls(trace, True) == 7


def spread(values, scale=1.0, fmt="%.1f"):
    """Median (smallest-largest)."""
    return (fmt + " (" + fmt + "-" + fmt + ")") % (statistics.median(values) * scale, min(values) * scale,
                                                    max(values) * scale)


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

        # Door and cat take turns, which goes first alternating, so that
        # both meet the same load.
        door_cpu, cat_cpu, ratios = [], [], []
        for i in range(RUNS):
            if i % 2 == 0:
                d = run([DOOR, shown], True, MORE)[0]
                c = run(["cat", sent], False)[0]
            else:
                c = run(["cat", sent], False)[0]
                d = run([DOOR, shown], True, MORE)[0]
            door_cpu.append(d)
            cat_cpu.append(c)
            ratios.append(d / c if c > 0 else float("nan"))
        print("remote output, 1 MB display file (%d bytes to the caller), %d pairs, median (smallest-largest):"
              % (len(caller_bytes), RUNS))
        if min(cat_cpu) <= 0:
            print("  CPU: not measured (cat's CPU read as 0)")
        else:
            print("  door CPU %s ms, cat CPU %s ms: %s times cat (goal: at most 1.5)"
                  % (spread(door_cpu, 1000), spread(cat_cpu, 1000), spread(ratios, 1, "%.2f")))

        if not shutil.which("strace"):
            print("  write calls to the line: not measured (strace is not installed)")
        elif not counting_works(folder):
            print("  write calls to the line: not measured (strace's output is not what this script reads)")
        else:
            trace = os.path.join(folder, "door.trace")
            run([DOOR, shown], True, MORE, strace_out=trace)
            door_writes = write_calls(trace, False)
            trace = os.path.join(folder, "cat.trace")
            run(["cat", sent], False, strace_out=trace)
            cat_writes = write_calls(trace, True)
            if door_writes == 0 or cat_writes == 0:
                print("  write calls to the line: not measured (no write to the line found in a trace)")
            else:
                print("  write calls to the line: door %d (%.0f bytes each), cat %d (%.0f bytes each)"
                      % (door_writes, len(caller_bytes) / door_writes, cat_writes, len(caller_bytes) / cat_writes))

        _, _, idle = run([DOOR, shown], True, MORE, wait_prompt=5)
        if idle is None:
            print("  door CPU at the More prompt: not measured (the prompt never came)")
        else:
            print("  door CPU while the caller sits 5 s at the More prompt: %d ns (scheduler's count)"
                  % round(idle * 1e9))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
