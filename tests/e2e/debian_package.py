#!/usr/bin/python3
"""The Debian package: built with cpack from the build folder, installed
with dpkg -i, the programs run from PATH, and purged again.

It changes the machine, so it runs only as root on a machine with dpkg
where dpkg knows no kelvane package yet (CI's fresh Debian); anywhere
else it is skipped (exit status 77).
"""
import os
import shutil
import subprocess
import sys
import tempfile

from terminal import check

BUILD = os.path.abspath(sys.argv[1])
VERSION = sys.argv[2]
SKIP = 77


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, timeout=300, **kw)


def known():
    """True when dpkg has any record of a kelvane package."""
    return run(["dpkg-query", "-W", "kelvane"]).returncode == 0


def manual_pages_excluded():
    """Slim container images tell dpkg to leave every manual page out."""
    folder = "/etc/dpkg/dpkg.cfg.d"
    for name in os.listdir(folder) if os.path.isdir(folder) else []:
        with open(os.path.join(folder, name), errors="replace") as f:
            if any(line.startswith("path-exclude") and "/usr/share/man" in line for line in f):
                return True
    return False


def main():
    if os.geteuid() != 0 or shutil.which("dpkg") is None or shutil.which("dpkg-shlibdeps") is None:
        print("skipped: needs root, dpkg and dpkg-dev")
        return SKIP
    if known():
        print("skipped: this machine has a kelvane package already")
        return SKIP
    scratch = tempfile.mkdtemp(prefix="kvdeb")
    try:
        out = run(["cpack", "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-B", scratch])
        check(out.returncode == 0, out.stdout + out.stderr)
        debs = [f for f in os.listdir(scratch) if f.endswith(".deb")]
        check(len(debs) == 1, "packages: %r" % debs)
        deb = os.path.join(scratch, debs[0])
        check(debs[0].startswith("kelvane_%s_" % VERSION), debs[0])

        fields = run(["dpkg-deb", "-f", deb, "Package", "Version", "Depends", "Maintainer"]).stdout
        check("Version: " + VERSION in fields, fields)
        check("util-linux" in fields, "setpriv's package is a dependency:\n" + fields)
        names = run(["dpkg-deb", "-c", deb]).stdout
        for name in ("./usr/bin/kelvane", "./usr/bin/kvsetup", "./usr/share/man/man1/kelvane.1",
                     "./usr/share/kelvane/KVHELP.ASC", "./usr/lib/systemd/system/kelvane-maint@.timer",
                     "./usr/share/doc/kelvane/copyright"):
            check(name in names, name + " is not in the package:\n" + names)

        out = run(["dpkg", "-i", deb], env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
        check(out.returncode == 0, out.stdout + out.stderr)
        try:
            path = dict(os.environ, PATH="/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin")
            out = run(["kelvane", "--version"], env=path)
            check(out.returncode == 0 and out.stdout == "Kelvane %s\n" % VERSION, repr(out.stdout))
            check(run(["kvsetup", "--version"], env=path).stdout == "kvsetup (Kelvane) %s\n" % VERSION,
                  "kvsetup --version")
            unit = open("/usr/lib/systemd/system/kelvane-maint@.service").read()
            check("ExecStart=/usr/libexec/kelvane/kelvane-maint %f" in unit, unit)
            if not manual_pages_excluded():
                page = run(["man", "-w", "kelvane"], env=path).stdout.strip()
                check(page == "/usr/share/man/man1/kelvane.1", "man finds " + repr(page))
        finally:
            out = run(["dpkg", "--purge", "kelvane"])
        check(out.returncode == 0, out.stdout + out.stderr)
        check(not known() and not os.path.exists("/usr/bin/kelvane")
              and not os.path.exists("/usr/share/kelvane"), "dpkg --purge left the package behind")
        print("ok debian package")
        return 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
