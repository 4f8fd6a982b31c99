#!/usr/bin/python3
"""The real door's daily maintenance (kelvane KELVANE.CFG /M).

- A small bank, byte for byte, and a second run the same day that changes
  nothing.
- A mixed bank against an independent model of the day's rules, after runs
  killed at random moments (and the run finishing them killed too), after
  a run whose notes did not fit (a file-size limit stands in for a full
  disk), and after two runs started together: the files are the model's,
  with every account taxed once and every note written once.
- The date of a run is the date it started: a run started at 23:59:59 that
  waits past midnight for the bank (a caller's lock) records that day, and
  the next day's run is made in full. Run under faketime, with the door
  linked against shared libraries (the second argument).
- Run as cron runs it (no terminal, env -i PATH=/usr/bin:/bin, stdin from
  /dev/null, output to a file): plain progress on standard output, one line
  in MAINT.LOG, exit status 0, and 0 again for "already run"; a name's code
  page 437 bytes as UTF-8 on every line, on the screen or not.
"""
import fcntl
import os
import random
import re
import resource
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

DOOR = os.path.abspath(sys.argv[1])
CLOCK_DOOR = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else None
# Tax 5 % from 10 minutes, interest 10 %.
SETTINGS = ["DORINFO1.DEF", "E2E Test BBS", "SAM", "SYSOP", "",
            "60", "300", "2000", "60", "1000", "30", "500", "10", "30", "500", "5", "10"]
CRON_ENV = {"PATH": "/usr/bin:/bin"}
# The sanitizer build's own settings are not the environment under test:
# they pass through (its runtime must let faketime preload ahead of it).
CRON_ENV.update({k: v for k, v in os.environ.items() if k in ("ASAN_OPTIONS", "UBSAN_OPTIONS")})


def account(name, minutes=0, kilos=0, time_loan=0, kilo_loan=0, deposited=0, withdrawn=0,
            note=0, kilos_withdrawn=0):
    return name.ljust(25).encode("cp437") + struct.pack(
        "<8h", minutes, kilos, time_loan, kilo_loan, deposited, withdrawn, note, kilos_withdrawn)


def note(to, sender, text):
    return struct.pack("<2h", to, sender) + text.ljust(70).encode("cp437")


def start(folder, **kw):
    return subprocess.Popen([DOOR, "KELVANE.CFG", "/M"], cwd=folder, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kw)


def run(folder, **kw):
    proc = start(folder, **kw)
    return proc.wait(timeout=60)


def read(folder, name):
    with open(os.path.join(folder, name), "rb") as f:
        return f.read()


def write(folder, name, data):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def new_bank(folder, accounts, notes):
    with open(os.path.join(folder, "KELVANE.CFG"), "w", newline="") as f:
        f.write("".join(line + "\r\n" for line in SETTINGS))
    write(folder, "ACCOUNTS.DAT", accounts)
    write(folder, "MESSAGES.DAT", notes)
    for name in ("MAINT.DAT", "MAINT.JNL", "MAINT.LOG"):
        if os.path.exists(os.path.join(folder, name)):
            os.remove(os.path.join(folder, name))


# ---- the model: the day's rules written out again, record by record ----

def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def charge(amount, percent):
    return round(amount * f32(percent / 100))  # exact product, half to even


def clamp(v):
    return max(-32768, min(32767, v))


def model(accounts, notes, tax=5, rich=10, interest=10):
    """ACCOUNTS.DAT and MESSAGES.DAT as the day's run leaves them."""
    out, tax_notes, loan_notes = [], [], []
    for i in range(len(accounts) // 41):
        rec = accounts[41 * i:41 * i + 41]
        name = rec[:25]
        bal, kb, loan, kloan, _dep, _wd, waiting, _kwd = struct.unpack("<8h", rec[25:])
        if (bal, kb, loan, kloan, waiting) == (0, 0, 0, 0, 0):
            name = b"DELETED".ljust(25)
        if bal >= rich:
            new = clamp(bal - charge(bal, tax))
            tax_notes.append((i + 1, "You were taxed%s minutes on your account!" % num(bal - new)))
            bal, waiting = new, 1
        if loan > 0:
            new = clamp(loan + charge(loan, interest))
            loan_notes.append((i + 1, "Your loan gained an additional%s minutes of interest!"
                               % num(new - loan)))
            loan, waiting = new, 1
        out.append(name + struct.pack("<8h", bal, kb, loan, kloan, 0, 0, waiting, 0))
    records = [notes[74 * i:74 * i + 74] for i in range(len(notes) // 74)]
    free = [i for i, r in enumerate(records) if struct.unpack("<h", r[:2])[0] == 0]
    for k, (to, text) in enumerate(tax_notes + loan_notes):
        if k < len(free):
            records[free[k]] = note(to, 0, text)
        else:
            records.append(note(to, 0, text))
    return b"".join(out), b"".join(records)


def num(v):
    return ("-" if v < 0 else " ") + str(abs(v))


def mixed_bank(rng, count):
    names = ["CALLER %d" % i for i in range(count)]
    accounts = b""
    for i, name in enumerate(names):
        kind = rng.randrange(6)
        if kind == 0:
            accounts += account(name, deposited=rng.randrange(50))  # freed
        elif kind == 1:
            accounts += account(name, note=1)  # empty with a note: kept
        elif kind == 2:
            accounts += account(name, 32767, time_loan=32767)  # loan at the cap
        else:
            accounts += account(name, rng.randrange(-50, 3000), rng.randrange(500),
                                rng.randrange(-5, 400), rng.randrange(50), rng.randrange(60),
                                -rng.randrange(60), rng.randrange(2), rng.randrange(90))
    notes = b"".join(note(0, 0, "") if rng.randrange(4) == 0
                     else note(1 + rng.randrange(count), 1, "hello %d" % i) for i in range(3000))
    return accounts, notes


# ---- the cases ----

def small_bank(folder):
    new_bank(folder, account("ANN ABLE", 10, deposited=5, withdrawn=-5)
             + account("BOB BAKER", 30, time_loan=1, kilos_withdrawn=40)
             + account("CAL EMPTY", deposited=3)
             + account("DELETED", 40, time_loan=20),
             note(2, 1, "hello") + note(0, 0, ""))
    day = time.strftime("%m-%d-%Y")
    assert run(folder) == 0
    assert read(folder, "ACCOUNTS.DAT") == (
        account("ANN ABLE", 9, note=1) + account("BOB BAKER", 28, time_loan=1, note=1)
        + account("DELETED") + account("DELETED", 38, time_loan=22, note=1)), "ACCOUNTS.DAT"
    assert read(folder, "MESSAGES.DAT") == (
        note(2, 1, "hello") + note(1, 0, "You were taxed 1 minutes on your account!")
        + note(2, 0, "You were taxed 2 minutes on your account!")
        + note(4, 0, "You were taxed 2 minutes on your account!")
        + note(2, 0, "Your loan gained an additional 0 minutes of interest!")
        + note(4, 0, "Your loan gained an additional 2 minutes of interest!")), "MESSAGES.DAT"
    maint = read(folder, "MAINT.DAT")
    assert maint == ("Kelvane v1.00\r\nMaintenance last run on:\r\n%s\r\n" % day).encode(), maint

    before = [read(folder, name) for name in ("ACCOUNTS.DAT", "MESSAGES.DAT", "MAINT.DAT")]
    assert run(folder) == 0
    after = [read(folder, name) for name in ("ACCOUNTS.DAT", "MESSAGES.DAT", "MAINT.DAT")]
    assert before == after, "a second run the same day changed the files"
    assert not os.path.exists(os.path.join(folder, "KVERROR.LOG"))


def expect_model(folder, want, what):
    accounts, notes = want
    assert read(folder, "ACCOUNTS.DAT") == accounts, what + ": ACCOUNTS.DAT"
    assert read(folder, "MESSAGES.DAT") == notes, what + ": MESSAGES.DAT"
    assert not os.path.exists(os.path.join(folder, "MAINT.JNL")), what + ": MAINT.JNL left"
    assert read(folder, "MAINT.DAT").endswith(time.strftime("%m-%d-%Y\r\n").encode()), what


def killed_runs(folder):
    rng = random.Random(20)
    bank = mixed_bank(rng, 4000)
    want = model(*bank)
    new_bank(folder, *bank)
    began = time.monotonic()
    assert run(folder) == 0
    took = time.monotonic() - began
    expect_model(folder, want, "a whole run")
    phases = set()
    # The run writes for a small part of its time, after starting up and
    # reading: the moments are drawn at random from a span that each first
    # kill narrows, so that the kills come to land while the run writes. A
    # kill that finds the day recorded came too late; one that finds
    # neither the journal nor the day, too early.
    early, late = 0.0, took * 1.2
    for attempt in range(40):
        new_bank(folder, *bank)
        kills = 2 if attempt % 4 == 3 else 1
        for k in range(kills):
            proc = start(folder)
            width = late - early
            moment = rng.uniform(max(0.0, early - width / 4), late + width / 4)
            time.sleep(moment)
            proc.send_signal(signal.SIGKILL)
            proc.wait()
            jnl = os.path.join(folder, "MAINT.JNL")
            if os.path.exists(jnl):
                journal = read(folder, "MAINT.JNL")
                # A kill while the journal itself was written leaves it short
                # (the next run drops it: its checksum fails).
                phases.add(journal[8] if len(journal) > 8 else "short")
            elif k == 0 and os.path.exists(os.path.join(folder, "MAINT.DAT")):
                late = max(moment, early + 0.0005)
            elif k == 0:
                early = min(moment, late - 0.0005)
        assert run(folder) == 0
        expect_model(folder, want, "killed %d time(s), attempt %d" % (kills, attempt))
    # The kills landed while the run's promise was held, in more than one step.
    print("killed_runs: kills landed in phases", sorted(map(str, phases)))
    assert phases, "no kill landed while the run wrote"


def full_disk(folder):
    rng = random.Random(21)
    bank = mixed_bank(rng, 4000)
    want = model(*bank)
    new_bank(folder, *bank)
    limit = len(bank[1]) + 74 * 100 + 37  # room for a hundred notes, and half of one more

    def small_files():
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

    assert run(folder, preexec_fn=small_files) != 0, "a run whose notes did not fit succeeded"
    assert len(read(folder, "MESSAGES.DAT")) % 74 == 0, "a torn note record was left"
    assert os.path.exists(os.path.join(folder, "MAINT.JNL"))
    assert run(folder) == 0
    expect_model(folder, want, "after a full disk")


def overlapping_runs(folder):
    rng = random.Random(22)
    bank = mixed_bank(rng, 4000)
    want = model(*bank)
    new_bank(folder, *bank)
    procs = [start(folder) for _ in range(3)]
    assert [p.wait(timeout=60) for p in procs] == [0, 0, 0]
    expect_model(folder, want, "three runs at once")
    log = read(folder, "MAINT.LOG").decode().splitlines()
    assert len(log) == 3 and sum("already run" in line for line in log) == 2, log


def as_cron(folder):
    new_bank(folder, account("ANN ABLE", 32767, time_loan=32767) + account("BOB", 100),
             b"")
    for attempt in ("first", "again"):
        with open(os.path.join(folder, "out.txt"), "wb") as out, \
             open(os.path.join(folder, "err.txt"), "wb") as err:
            code = subprocess.run([DOOR, "KELVANE.CFG", "/M"], cwd=folder, env=CRON_ENV,
                                  stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                  timeout=60).returncode
        assert code == 0, (attempt, code)
        text = read(folder, "out.txt").decode("utf-8")
        assert read(folder, "err.txt") == b"", read(folder, "err.txt")
        assert "\x1b" not in text, "screen codes in the output"
        if attempt == "first":
            assert text.startswith("─" * 28 + "\n    Kelvane Maintenance     \n"), text
            # The loan at the 16-bit cap gains nothing: the text says so.
            for line in ["  - Taxing ANN ABLE 1638 minutes.", "  - Taxing BOB 5 minutes.",
                         "  - ANN ABLE's loan has gained 0 minutes interest.", ". . . ALL DONE!"]:
                assert "\n" + line + "\n" in text, (line, text)
            assert re.search(r"\n  2 accounts: 2 taxed 1643 minutes, 1 loans charged 0 minutes "
                             r"interest, 0 freed, 3 notes written, in [0-9.]+ s\.\n"
                             r"Writing the bank's report...\n$", text), text
        else:
            assert text.endswith("\nMaintenance has already been run today - aborting. . .\n"), text
    notes = read(folder, "MESSAGES.DAT")
    assert note(1, 0, "Your loan gained an additional 0 minutes of interest!") in notes
    log = read(folder, "MAINT.LOG").decode().splitlines()
    assert len(log) == 2, log
    assert re.fullmatch(r"\d\d-\d\d-\d{4} \d\d:\d\d:\d\d run of \d\d-\d\d-\d{4}: 2 accounts: 2 taxed "
                        r"1643 minutes, 1 loans charged 0 minutes interest, 0 freed, 3 notes "
                        r"written, in [0-9.]+ s", log[0]), log[0]
    assert "already run on" in log[1], log[1]


def names_as_utf8(folder):
    # Thirty lines follow the first account's, so its line goes to standard
    # output alone (beyond the last screenful): its code page 437 letters and
    # control bytes come out as UTF-8 glyphs there too.
    odd = "\u00c4RNI \x01\x7f"
    new_bank(folder, account(odd, 100) + b"".join(account("C%d" % i, 100) for i in range(30)), b"")
    with open(os.path.join(folder, "out.txt"), "wb") as out:
        assert subprocess.run([DOOR, "KELVANE.CFG", "/M"], cwd=folder, env=CRON_ENV,
                              stdin=subprocess.DEVNULL, stdout=out, timeout=60).returncode == 0
    text = read(folder, "out.txt").decode("utf-8")
    assert "\n  - Taxing \u00c4RNI \u263a\u2302 5 minutes.\n" in text, text
    assert "\n  - Taxing C29 5 minutes.\n" in text, text


def date_at_start(folder):
    if CLOCK_DOOR is None or shutil.which("faketime") is None:
        print("skipped date_at_start: no faketime door")
        return
    new_bank(folder, account("ANN ABLE", 100), b"")

    def run_at(moment):
        return subprocess.Popen(["faketime", moment, CLOCK_DOOR, "KELVANE.CFG", "/M"], cwd=folder,
                                env=dict(CRON_ENV, TZ="UTC"), stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    with open(os.path.join(folder, "ACCOUNTS.DAT"), "r+b") as held:
        fcntl.lockf(held, fcntl.LOCK_EX)  # a node changing the bank
        proc = run_at("2026-12-14 23:59:59")
        time.sleep(2.5)
        assert proc.poll() is None, "the run did not wait for the bank"
        fcntl.lockf(held, fcntl.LOCK_UN)
    assert proc.wait(timeout=60) == 0
    assert read(folder, "MAINT.DAT").endswith(b"12-14-2026\r\n"), read(folder, "MAINT.DAT")
    assert run_at("2026-12-15 00:05:00").wait(timeout=60) == 0
    assert read(folder, "MAINT.DAT").endswith(b"12-15-2026\r\n"), read(folder, "MAINT.DAT")
    assert read(folder, "ACCOUNTS.DAT") == account("ANN ABLE", 90, note=1), "not taxed on both days"


def missing_settings(folder):
    new_bank(folder, b"", b"")
    os.remove(os.path.join(folder, "KELVANE.CFG"))
    result = subprocess.run([DOOR, "KELVANE.CFG", "/M"], cwd=folder, env=CRON_ENV,
                            stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    assert result.returncode != 0
    assert b"error 53" in result.stderr, result.stderr
    assert b"failed with error 53" in read(folder, "MAINT.LOG")
    out = result.stdout.decode("utf-8")
    assert out.count("Kelvane Maintenance") == 1, out  # each line once, the error's after
    assert out.index("Reading Config File") < out.index("Error  53 !!!!"), out


def main():
    for case in (small_bank, killed_runs, full_disk, overlapping_runs, date_at_start, as_cron,
                 names_as_utf8, missing_settings):
        folder = tempfile.mkdtemp(prefix="kvmaint")
        try:
            case(folder)
        finally:
            shutil.rmtree(folder)
        print("ok", case.__name__)


if __name__ == "__main__":
    main()
