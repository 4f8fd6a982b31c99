#!/usr/bin/python3
"""The bank's web page in a real browser.

The real door runs the daily maintenance (kelvane KELVANE.CFG /M REPORTS=pub)
on a small bank with a few days of history; headless Chromium then opens
pub/KVSTAND.HTM. The DOM it builds must hold the three charts as SVG, each
line chart with one point per recorded day of the last 90 (days before them
left out), and its screenshot must show the charts' colours.
"""
import datetime
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

DOOR = os.path.abspath(sys.argv[1])
SETTINGS = ["DORINFO1.DEF", "E2E <Test> BBS", "SAM", "SYSOP", "",
            "60", "300", "2000", "60", "1000", "30", "500", "10", "30", "500", "5", "10"]
CHROMIUM_FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update", "--disable-sync"]


def account(name, minutes=0, kilos=0, time_loan=0, kilo_loan=0):
    return name.ljust(25).encode("cp437") + struct.pack(
        "<8h", minutes, kilos, time_loan, kilo_loan, 0, 0, 0, 0)


def history_day(date, held, loaned):
    day = date.strftime("%m-%d-%Y").encode()
    return day + struct.pack("<12i", held, held * 2, loaned, loaned // 2, 1, 1, 3, 0, 0, 0, 0, 0)


def chromium(folder, *args):
    profile = tempfile.mkdtemp(prefix="kvchrome", dir=folder)
    result = subprocess.run(["chromium", *CHROMIUM_FLAGS, "--user-data-dir=" + profile, *args],
                            cwd=folder, stdin=subprocess.DEVNULL, capture_output=True, timeout=90)
    assert result.returncode == 0, result.stderr.decode(errors="replace")[-2000:]
    return result.stdout.decode()


def png_pixels(path):
    """The RGB(A) rows of an 8-bit PNG, undoing the row filters."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, idat, width, height, channels = 8, b"", 0, 0, 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8, depth
            channels = {2: 3, 6: 4}[colour]
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b, c = prev[i], prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return rows, channels


def main():
    folder = tempfile.mkdtemp(prefix="kvreport")
    try:
        with open(os.path.join(folder, "KELVANE.CFG"), "w", newline="") as f:
            f.write("".join(line + "\r\n" for line in SETTINGS))
        with open(os.path.join(folder, "ACCOUNTS.DAT"), "wb") as f:
            f.write(account("ANN ABLE", 120, 500) + account("BOB </svg>", 30, 40, 20)
                    + account("CAL CASH", 2000, 9, 0, 300))
        today = datetime.date.today()
        days = [today - datetime.timedelta(days=n) for n in (120, 89, 30, 5, 2, 1)]
        with open(os.path.join(folder, "HISTORY.DAT"), "wb") as f:
            f.write(b"".join(history_day(d, 1500 + 10 * i, 15 + i) for i, d in enumerate(days)))
        os.mkdir(os.path.join(folder, "pub"))
        run = subprocess.run([DOOR, "KELVANE.CFG", "/M", "REPORTS=pub"], cwd=folder,
                             stdin=subprocess.DEVNULL, capture_output=True, timeout=30)
        assert run.returncode == 0, run
        page = os.path.join(folder, "pub", "KVSTAND.HTM")
        assert oct(os.stat(page).st_mode & 0o777) == "0o644"

        dom = chromium(folder, "--dump-dom", "file://" + page)
        charts = re.findall(r'<svg id="(\w+)".*?</svg>', dom, re.S)
        assert charts == ["minutes", "kilobytes", "spread"], charts
        # Five days of the last 90 (not the one 120 days back) and today.
        for chart in ("minutes", "kilobytes"):
            svg = re.search(r'<svg id="%s".*?</svg>' % chart, dom, re.S).group(0)
            lines = re.findall(r'<polyline[^>]*points="([^"]*)"', svg)
            assert [len(p.split()) for p in lines] == [6, 6], (chart, lines)
            assert svg.count("<circle") == 12, chart
        spread = re.search(r'<svg id="spread".*?</svg>', dom, re.S).group(0)
        assert spread.count("<rect") == 14, spread
        # The caller's name is text on the page, not markup.
        assert "BOB &lt;/svg&gt;" in dom
        assert "<script" not in dom

        shot = os.path.join(folder, "page.png")
        chromium(folder, "--window-size=900,2200", "--screenshot=" + shot, "file://" + page)
        rows, channels = png_pixels(shot)
        colours = {}
        for line in rows:
            for i in range(0, len(line), channels):
                rgb = bytes(line[i:i + 3])
                colours[rgb] = colours.get(rgb, 0) + 1
        assert len(colours) > 20, "the screenshot is blank"
        green, red, blue = (colours.get(bytes(c), 0) for c in ((0, 168, 0), (168, 0, 0), (0, 0, 168)))
        assert green > 200 and red > 50 and blue > 200, (green, red, blue)
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
