#!/usr/bin/python3
"""The real door's daily maintenance (kelvane KELVANE.CFG /M) on a small bank.

Checks ACCOUNTS.DAT, MESSAGES.DAT and MAINT.DAT byte for byte after the run,
and that a second run the same day changes nothing.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

DOOR = os.path.abspath(sys.argv[1])
# Tax 5 % from 10 minutes, interest 10 %.
SETTINGS = ["DORINFO1.DEF", "E2E Test BBS", "SAM", "SYSOP", "",
            "60", "300", "2000", "60", "1000", "30", "500", "10", "30", "500", "5", "10"]


def account(name, minutes=0, kilos=0, time_loan=0, kilo_loan=0, deposited=0, withdrawn=0,
            note=0, kilos_withdrawn=0):
    return name.ljust(25).encode("cp437") + struct.pack(
        "<8h", minutes, kilos, time_loan, kilo_loan, deposited, withdrawn, note, kilos_withdrawn)


def note(to, sender, text):
    return struct.pack("<2h", to, sender) + text.ljust(70).encode("cp437")


def run(folder):
    result = subprocess.run([DOOR, "KELVANE.CFG", "/M"], cwd=folder, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
    assert result.returncode == 0, result.returncode


def read(folder, name):
    with open(os.path.join(folder, name), "rb") as f:
        return f.read()


def main():
    folder = tempfile.mkdtemp(prefix="kvmaint")
    try:
        with open(os.path.join(folder, "KELVANE.CFG"), "w", newline="") as f:
            f.write("".join(line + "\r\n" for line in SETTINGS))
        with open(os.path.join(folder, "ACCOUNTS.DAT"), "wb") as f:
            f.write(account("ANN ABLE", 10, deposited=5, withdrawn=-5)
                    + account("BOB BAKER", 30, time_loan=1, kilos_withdrawn=40)
                    + account("CAL EMPTY", deposited=3)
                    + account("DELETED", 40, time_loan=20))
        with open(os.path.join(folder, "MESSAGES.DAT"), "wb") as f:
            f.write(note(2, 1, "hello") + note(0, 0, ""))

        day = time.strftime("%m-%d-%Y")
        run(folder)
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
        run(folder)
        after = [read(folder, name) for name in ("ACCOUNTS.DAT", "MESSAGES.DAT", "MAINT.DAT")]
        assert before == after, "a second run the same day changed the files"
        assert not os.path.exists(os.path.join(folder, "KVERROR.LOG"))
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
