"""Runs a list of end-to-end cases, each in a fresh temporary folder.

Every case is run and reported ("ok" or "FAILED" with the reason) even
after one fails; the exit status is 1 when any failed.
"""
import os
import shutil
import traceback
import tempfile


def run_cases(cases, prefix):
    """cases: (function taking the folder, label) pairs; returns the exit status."""
    passed = failed = 0
    for test, label in cases:
        folder = tempfile.mkdtemp(prefix=prefix)
        try:
            test(folder)
            passed += 1
            print("ok", label)
        except Exception as e:  # report every case, then fail
            if os.environ.get("KV_TRACE"):
                traceback.print_exc()
            failed += 1
            print("FAILED", label, e)
        finally:
            shutil.rmtree(folder, ignore_errors=True)
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0
