#!/usr/bin/python3
"""The console's paint on real terminals: a small program paints pages of
its own under tmux, and after each one the painted terminal is compared
with the page, every cell with its character and colours, and the cursor.

The pages change the screen as a door does (nearly all of it at once, a
few cells, stretches, the bottom row, the cursor hidden, on a terminal
made smaller for a while), so that every way
the console brings a row up to date is seen on each kind of terminal the
sysop may use; one without colours is compared by its characters.
"""
import os
import subprocess
import sys
import time

from terminal import check
from tmux_console import Tmux, parse_line
from runner import run_cases

PROBE = os.path.abspath(sys.argv[1])
PAGES = 5
# (TERM, colours: 16 of their own, 8 and bold for the bright ones, none).
TERMINALS = [("xterm-256color", 16), ("tmux-256color", 16), ("xterm", 8), ("screen", 8),
             ("linux", 8), ("pc3", 8), ("vt100", 0)]


def read_page(folder, step, timeout=10):
    """The page the probe painted at step: rows of (char, attr), cursor."""
    path = os.path.join(folder, "page.txt")
    end = time.time() + timeout
    while time.time() < end:
        if os.path.exists(path):
            with open(path) as f:
                lines = f.read().split("\n")
            if lines[0] == str(step):
                rows = [[(chr(int(u, 16)), int(a, 16)) for u, a in (cell.split(":") for cell in line.split())]
                        for line in lines[1:26]]
                row, col, visible = (int(n) for n in lines[26].split())
                return rows, (row + 1, col + 1), visible == 1
        time.sleep(0.02)
    raise AssertionError("the probe never painted page %d" % step)


def screen_cells(door):
    """Every row's cells. tmux's escapes run on from one row into the next,
    so the rows are read as one text."""
    raw = door.tmux("capture-pane", "-t", "door", "-p", "-e", "-N").split("\n")[:25]
    marked = parse_line("\n".join(raw))
    rows, row = [], []
    for cell in marked:
        if cell.ch == "\n":
            rows.append(row)
            row = []
        else:
            row.append(cell)
    return rows + [row]


def differences(door, page, colours, size=(25, 80)):
    """The cells where the terminal (of rows x columns) differs from the
    page's cells that it holds, as text."""
    screen = screen_cells(door)
    found = []
    for r, row in enumerate(page[:size[0]]):
        cells = screen[r] if r < len(screen) else []
        for c, (ch, attr) in enumerate(row[:size[1]]):
            shown = cells[c] if c < len(cells) else None
            wanted = (ch, attr & 15, (attr >> 4) & 7, bool(attr & 0x80))
            got = None if shown is None else (shown.ch, shown.fg, shown.bg, shown.blink)
            if colours == 0:
                wanted, got = wanted[0], got and got[0]
            if got != wanted:
                found.append("row %d col %d: %r, wanted %r" % (r + 1, c + 1, got, wanted))
    return found


def has_string(term, name):
    return subprocess.run(["tput", "-T", term, name], capture_output=True).returncode == 0


def compare(door, term, step, page, colours, size=(25, 80), cursor=None):
    """Waits for the terminal to show the page (its cells, and the cursor
    unless None) and fails with what differs when it never does."""
    end = time.time() + 3
    while True:
        wrong = differences(door, page, colours, size)
        at = door.cursor() if cursor else None
        if (not wrong and at == cursor) or time.time() > end:
            break
        time.sleep(0.05)
    check(not wrong, "%s page %d: %d cells differ:\n%s" % (term, step, len(wrong), "\n".join(wrong[:10])))
    check(at == cursor, "%s page %d: cursor at %r, wanted %r" % (term, step, at, cursor))


def pages_painted(term, colours, folder):
    door = Tmux([PROBE], folder, term)
    try:
        for step in range(PAGES):
            small = step == 3
            if small:
                # A terminal smaller than the page shows what fits; once
                # back to its size, the whole page.
                door.tmux("resize-window", "-t", "door", "-x", "60", "-y", "20")
                time.sleep(1.5)  # the probe looks at the size once a second
            if step:
                door.type("n")
            page, cursor, visible = read_page(folder, step)
            if small:
                compare(door, term, step, page, colours, size=(20, 60))
                door.tmux("resize-window", "-t", "door", "-x", "80", "-y", "25")
            compare(door, term, step, page, colours, cursor=cursor)
            if has_string(term, "civis"):
                flag = door.tmux("display-message", "-p", "-t", "door", "#{cursor_flag}").strip()
                check(flag == ("1" if visible else "0"), "%s page %d: cursor shown %r" % (term, step, flag))
        door.type("q")
        check(door.exit_status() == 0, "exit status")
    finally:
        door.close()


def main():
    return run_cases([(lambda f, t=t, n=n: pages_painted(t, n, f), "pages painted on " + t)
                      for t, n in TERMINALS], "kvpaint")


if __name__ == "__main__":
    sys.exit(main())
