"""A program on the console of a real terminal emulator: tmux.

Starts the binary in a detached tmux session of its own (its own server
socket, so parallel tests never meet), with TERM set to the terminal kind
under test; sends keys as tmux's key names or as raw bytes; reads the
screen as text and, with colours, cell by cell.
"""
import os
import subprocess
import time

# The PC colour number (0-7) of each ANSI colour number: the console paints
# PC blue as ANSI blue (4), PC red as ANSI red (1) and so on.
ANSI_TO_PC = [0, 4, 2, 6, 1, 5, 3, 7]


class Cell:
    def __init__(self, ch, fg, bg, blink):
        self.ch, self.fg, self.bg, self.blink = ch, fg, bg, blink

    def __repr__(self):
        return "%r fg%d bg%d%s" % (self.ch, self.fg, self.bg, " blink" if self.blink else "")


def parse_sgr(params, state):
    """Applies one SGR sequence's parameters to state (fg, bg, bold, blink)."""
    codes = [int(p) if p else 0 for p in params.split(";")] if params else [0]
    i = 0
    while i < len(codes):
        c = codes[i]
        if c == 0:
            state.update(fg=7, bg=0, bold=False, blink=False)
        elif c == 1:
            state["bold"] = True
        elif c == 5:
            state["blink"] = True
        elif c == 22:
            state["bold"] = False
        elif c == 25:
            state["blink"] = False
        elif 30 <= c <= 37:
            state["fg"] = ANSI_TO_PC[c - 30]
        elif 90 <= c <= 97:
            state["fg"] = ANSI_TO_PC[c - 90] + 8
        elif 40 <= c <= 47:
            state["bg"] = ANSI_TO_PC[c - 40]
        elif 100 <= c <= 107:
            state["bg"] = ANSI_TO_PC[c - 100]
        elif c in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
            n = codes[i + 2]
            colour = ANSI_TO_PC[n % 8] + (8 if 8 <= n < 16 else 0) if n < 16 else 7
            state["fg" if c == 38 else "bg"] = colour if c == 38 else colour & 7
            i += 2
        elif c == 39:
            state["fg"] = 7
        elif c == 49:
            state["bg"] = 0
        i += 1


def parse_line(raw):
    """The cells of one line of `capture-pane -e` output."""
    state = dict(fg=7, bg=0, bold=False, blink=False)
    cells = []
    i = 0
    while i < len(raw):
        if raw[i] == "\x1b" and raw[i + 1:i + 2] == "[":
            j = i + 2
            while j < len(raw) and not raw[j].isalpha():
                j += 1
            if raw[j:j + 1] == "m":
                parse_sgr(raw[i + 2:j], state)
            i = j + 1
            continue
        fg = state["fg"] + (8 if state["bold"] and state["fg"] < 8 else 0)
        cells.append(Cell(raw[i], fg, state["bg"], state["blink"]))
        i += 1
    return cells


class Tmux:
    """One program in its own tmux server, on an 80 x 25 pane."""

    def __init__(self, command, cwd, term, env=None, alternate_screen=False):
        self.socket = "kvtest%d_%d" % (os.getpid(), int(time.time() * 1000) % 100000)
        settings = dict(env or {})
        settings.update(TERM=term, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        self.exit_file = os.path.join(cwd, ".exit-status")
        settings["KV_EXIT_FILE"] = self.exit_file
        assignments = ["%s=%s" % kv for kv in settings.items()]
        # The program's exit status is left in a file; the pane stays, with
        # the program's last screen (unless asked for, no alternate screen
        # takes it away).
        wrapper = ["/bin/sh", "-c", '"$@"; echo $? > "$KV_EXIT_FILE"; sleep 60', "sh"]
        self.tmux("-f", "/dev/null", "start-server", ";",
                  "set-option", "-g", "alternate-screen", "on" if alternate_screen else "off", ";",
                  "set-option", "-g", "status", "off", ";",
                  "new-session", "-d", "-s", "door", "-x", "80", "-y", "25",
                  "-c", cwd, "env", *assignments, *wrapper, *command)

    def tmux(self, *args):
        return subprocess.run(["tmux", "-L", self.socket, *args], check=True,
                              capture_output=True, text=True).stdout

    def keys(self, *names):
        """Keys by tmux's names: F5, M-x, Escape, Enter, Up ..."""
        self.tmux("send-keys", "-t", "door", *names)

    def type(self, text):
        """Bytes typed literally (characters, or a raw escape sequence)."""
        self.tmux("send-keys", "-t", "door", "-l", text)

    def text(self):
        return self.tmux("capture-pane", "-t", "door", "-p")

    def rows(self):
        return self.text().split("\n")

    def cursor(self):
        """The cursor as a 1-based (row, column)."""
        out = self.tmux("display-message", "-p", "-t", "door", "#{cursor_y} #{cursor_x}")
        row, column = out.split()
        return int(row) + 1, int(column) + 1

    def cells(self, row):
        """The cells of a 1-based row, with their colours."""
        raw = self.tmux("capture-pane", "-t", "door", "-p", "-e").split("\n")
        return parse_line(raw[row - 1])

    def wait_for(self, wanted, timeout=10):
        end = time.time() + timeout
        while time.time() < end:
            if wanted in self.text():
                return time.time()
            time.sleep(0.05)
        raise AssertionError("never saw %r; screen:\n%s" % (wanted, self.text()))

    def wait_row(self, row, test, timeout=5):
        """Waits until test(text of the 1-based row) holds."""
        end = time.time() + timeout
        while time.time() < end:
            text = self.rows()[row - 1]
            if test(text):
                return text
            time.sleep(0.05)
        raise AssertionError("row %d never matched; screen:\n%s" % (row, self.text()))

    def exit_status(self, timeout=10):
        end = time.time() + timeout
        while time.time() < end:
            if os.path.exists(self.exit_file):
                with open(self.exit_file) as f:
                    text = f.read().strip()
                if text:
                    os.remove(self.exit_file)
                    return int(text)
            time.sleep(0.05)
        raise AssertionError("the program did not end; screen:\n%s" % self.text())

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)
