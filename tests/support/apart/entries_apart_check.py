#!/usr/bin/env python3
"""Every ctest entry of the build runs through the runner test_apart (tests/support/apart): one
added without it would again see the user's home, runtime folder and switches, and could leave
its processes running. Usage: entries_apart_check.py CTEST BUILD_FOLDER"""
import json
import os
import subprocess
import sys


def main():
    ctest, build = sys.argv[1], sys.argv[2]
    listing = subprocess.run([ctest, "--show-only=json-v1"], cwd=build, capture_output=True, text=True)
    if listing.returncode != 0:
        print("entries_apart_check: ctest could not list the entries:\n" + listing.stderr)
        return 1
    tests = json.loads(listing.stdout).get("tests", [])
    outside = [t["name"] for t in tests if not t.get("command") or os.path.basename(t["command"][0]) != "test_apart"]
    for name in outside:
        print(f"entries_apart_check: {name} does not run through test_apart (QEL_TEST_LAUNCHER)")
    if not tests:
        print("entries_apart_check: ctest listed no entries")
        return 1
    return 1 if outside else 0


if __name__ == "__main__":
    sys.exit(main())
