#!/usr/bin/python3
"""Kelvane installed as a Linux program, end to end.

Installs the build into a DESTDIR under a prefix of its own, then checks
what landed where; both programs' --version; that man renders both pages
without a warning, with the installed paths filled in; the installed door
on a demo bank in local mode finding its help file in the installed share
folder; the maintenance script run as root working as the bank folder's
owner; the systemd units passing systemd-analyze verify (when the machine
has it); and the uninstall leaving nothing behind.
"""
import os
import shutil
import subprocess
import sys
import tempfile

from terminal import Console, check

BUILD = os.path.abspath(sys.argv[1])
VERSION = sys.argv[2]
PREFIX = "/opt/kvtest"
SETTINGS = ["DORINFO1.DEF", "Installed BBS", "SAM", "SYSOP", "",
            "60", "300", "2000", "60", "1000", "30", "500", "5", "30", "500", "2", "250"]
FAMILIES = {"callinfo-local": "CALLINFO.BBS", "door32-local": "DOOR32.SYS",
            "door32-telnet": "DOOR32.SYS", "doorsys-local": "DOOR.SYS",
            "doorsys-remote": "DOOR.SYS", "dorinfo-local": "DORINFO1.DEF",
            "dorinfo-remote": "DORINFO1.DEF", "pcboard12-local": "PCBOARD.SYS",
            "pcboard14-local": "PCBOARD.SYS"}
# The one install component, so that the manifest does not take the name of
# the one make install leaves for make uninstall.
MANIFEST = os.path.join(BUILD, "install_manifest_Unspecified.txt")


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, timeout=60, **kw)


def install(dest):
    out = run(["cmake", "-DCMAKE_INSTALL_PREFIX=" + PREFIX, "-DCMAKE_INSTALL_COMPONENT=Unspecified",
               "-P", os.path.join(BUILD, "cmake_install.cmake")], env=dict(os.environ, DESTDIR=dest))
    check(out.returncode == 0, out.stdout + out.stderr)
    return dest + PREFIX


def installed_files(root):
    wanted = ["bin/kelvane", "bin/kvsetup", "share/kelvane/KVHELP.ASC", "share/kelvane/KELVANE.DOC",
              "share/kelvane/WHATS.NEW", "share/man/man1/kelvane.1", "share/man/man1/kvsetup.1",
              "share/doc/kelvane/copyright", "libexec/kelvane/kelvane-maint",
              "lib/systemd/system/kelvane-maint@.service", "lib/systemd/system/kelvane-maint@.timer"]
    wanted += ["share/kelvane/dropfiles/%s/%s" % pair for pair in FAMILIES.items()]
    for name in wanted:
        check(os.path.isfile(os.path.join(root, name)), "not installed: " + name)
    for name in ("bin/kelvane", "bin/kvsetup", "libexec/kelvane/kelvane-maint"):
        check(os.access(os.path.join(root, name), os.X_OK), name + " is not executable")
    check(not os.path.exists(os.path.join(root, "share/kelvane/dropfiles/dorinfo-local/after-deposit")),
          "the tests' after-deposit copies are not samples")
    sample = os.path.join(root, "share/kelvane/dropfiles/doorsys-remote/DOOR.SYS")
    source = os.path.join(os.path.dirname(__file__), "..", "fixtures", "dropfiles", "doorsys-remote", "DOOR.SYS")
    check(open(sample, "rb").read() == open(source, "rb").read(), "the sample is the board's bytes")


def versions(root):
    for program, text in (("kelvane", "Kelvane "), ("kvsetup", "kvsetup (Kelvane) ")):
        out = run([os.path.join(root, "bin", program), "--version"])
        check(out.returncode == 0 and out.stdout == text + VERSION + "\n", repr(out.stdout))


def manual_pages(root):
    for page in ("kelvane", "kvsetup"):
        path = os.path.join(root, "share/man/man1", page + ".1")
        out = run(["man", "--warnings", "-l", path], env=dict(os.environ, MANWIDTH="80", LANG="C.UTF-8"))
        check(out.returncode == 0 and out.stderr == "", page + ": " + out.stderr)
        check("Kelvane " + VERSION in out.stdout, page + ": no version in the footer")
        check(PREFIX + "/share/kelvane" in out.stdout, page + ": the installed share folder is named")
        check("@" + "KV_" not in open(path).read(), page + ": a path was not filled in")
    text = run(["man", "-l", os.path.join(root, "share/man/man1/kelvane.1")],
               env=dict(os.environ, MANWIDTH="80")).stdout
    for word in ("LOCAL", "STDIO", "SOCKET=", "LOCKED:", "UTF8", "SBBS", "MINUTES=", "DOOR32", "/M",
                 "KELVANE_COM", "EXIT STATUS", "ACCOUNTS.DAT", "kelvane-maint@"):
        check(word in text, "kelvane(1) does not mention " + word)


def door_on_a_demo_bank(root, bank):
    """The help file comes from the installed share folder while the bank
    has none, and from the bank's folder once it has one."""
    with open(os.path.join(bank, "KELVANE.CFG"), "w", newline="") as f:
        f.write("\r\n".join(SETTINGS) + "\r\n")
    door = Console(os.path.join(root, "bin/kelvane"), ["KELVANE.CFG", "LOCAL"], bank)
    door.wait_for("Please enter your full complete name")
    door.type("Jane Roe\r")
    door.wait_for("Do you want ANSI graphics")
    door.type("Y\r")
    door.wait_for("Min. Left) What?")
    door.type("?\r")
    door.wait_for("Kelvane -- the Time and Kilobyte Bank")
    door.wait_for("Enjoy your stay, Jane!")
    check("File not found" not in door.text(), door.text())
    door.type(" ")
    door.wait_for("Min. Left) What?")
    # The bank folder's own copy wins over the installed one.
    with open(os.path.join(bank, "KVHELP.ASC"), "w", newline="") as f:
        f.write("The bank's own help\r\n")
    door.type("?\r")
    door.wait_for("The bank's own help")
    door.type(" ")
    door.wait_for("Min. Left) What?")
    door.type("q\r")
    door.wait_for("Returning to Installed BBS")
    check(door.wait_exit() == 0, "exit status")
    check(not os.path.exists(os.path.join(bank, "KVERROR.LOG")), "no error was logged")


def maintenance_as_the_owner(root, bank):
    """As root the script gives the run to the bank folder's owner, so the
    files it writes stay that user's; as anyone else it runs as that user."""
    owner = 65534 if os.geteuid() == 0 else os.geteuid()  # nobody
    os.chown(bank, owner, owner)
    for name in os.listdir(bank):
        os.chown(os.path.join(bank, name), owner, owner)
    out = run([os.path.join(root, "libexec/kelvane/kelvane-maint"), bank])
    check(out.returncode == 0, "status %d: %s%s" % (out.returncode, out.stdout, out.stderr))
    maint = os.stat(os.path.join(bank, "MAINT.DAT"))
    check(maint.st_uid == owner, "MAINT.DAT belongs to %d, not the folder's owner %d" % (maint.st_uid, owner))
    check(open(os.path.join(bank, "MAINT.DAT"), "rb").read().startswith(b"Kelvane v" + VERSION.encode()),
          "MAINT.DAT names the version")


def units_verify(root, scratch):
    if shutil.which("systemd-analyze") is None:
        print("skipped: no systemd-analyze")
        return
    units = os.path.join(scratch, "units")
    os.mkdir(units)
    for name in ("kelvane-maint@.service", "kelvane-maint@.timer"):
        text = open(os.path.join(root, "lib/systemd/system", name)).read()
        check(("ExecStart=" + PREFIX + "/libexec/kelvane/kelvane-maint %f") in text or name.endswith("timer"),
              "ExecStart names the installed script:\n" + text)
        # Verified where the files are now, in the DESTDIR.
        with open(os.path.join(units, name), "w") as f:
            f.write(text.replace("ExecStart=" + PREFIX, "ExecStart=" + root))
    instance = "kelvane-maint@" + run(["systemd-escape", "--path", "/srv/bbs/kelvane"]).stdout.strip()
    out = run(["systemd-analyze", "verify", os.path.join(units, instance + ".timer"),
               os.path.join(units, instance + ".service")],
              env=dict(os.environ, MANPATH=os.path.join(root, "share/man")))
    check(out.returncode == 0 and out.stderr == "", out.stdout + out.stderr)


def uninstall(dest):
    out = run(["cmake", "-DMANIFEST=" + MANIFEST, "-P",
               os.path.join(os.path.dirname(__file__), "..", "..", "packaging", "uninstall.cmake")],
              env=dict(os.environ, DESTDIR=dest))
    check(out.returncode == 0, out.stdout + out.stderr)
    left = [os.path.join(d, f) for d, _, files in os.walk(dest) for f in files]
    check(not left, "left behind: %r" % left)
    kelvane = [d for d, _, _ in os.walk(dest) if os.path.basename(d) == "kelvane"]
    check(not kelvane, "folders left behind: %r" % kelvane)


def main():
    scratch = tempfile.mkdtemp(prefix="kvinst")
    os.chmod(scratch, 0o755)  # the maintenance runs as another user in here
    failed = 0
    try:
        dest = os.path.join(scratch, "dest")
        root = install(dest)
        bank = os.path.join(scratch, "bank")
        os.mkdir(bank)
        steps = [("installed files", lambda: installed_files(root)), ("versions", lambda: versions(root)),
                 ("manual pages", lambda: manual_pages(root)),
                 ("door on a demo bank", lambda: door_on_a_demo_bank(root, bank)),
                 ("maintenance as the owner", lambda: maintenance_as_the_owner(root, bank)),
                 ("units verify", lambda: units_verify(root, scratch)),
                 ("uninstall", lambda: uninstall(dest))]
        for label, step in steps:
            try:
                step()
                print("ok", label)
            except Exception as e:  # report every step, then fail
                failed += 1
                print("FAILED", label, e)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
