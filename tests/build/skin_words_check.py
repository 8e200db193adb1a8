#!/usr/bin/env python3
"""What the skins and language files show keeps the client's own words and marks.

- The client calls a group "群" everywhere: the older word "部落" never reaches the user, from a
  language file, a skin, a page of the install tree or a text in the sources.
- An option of an option group (`<Option ... group="...">`, an exclusive choice) is drawn with the
  round marks of exclusive choices, never with the check box pictures, which tell the user that
  several may be ticked.

Usage: skin_words_check.py SOURCE_DIR
"""
import os
import re
import sys

OLD_GROUP_WORD = "部落"
SHOWN_TREES = ("resources", "src")
SHOWN_SUFFIXES = (".xml", ".html", ".js", ".ini", ".json", ".cpp", ".h")
OPTION = re.compile(r"<Option\b[^>]*>", re.S)
GROUPED = re.compile(r"\bgroup\s*=\s*\"[^\"]+\"")
CHECK_BOX_PICTURE = re.compile(r"public[\\/]+checkbox[\\/]")


def shown_files(source_dir):
    for tree in SHOWN_TREES:
        for root, _, names in os.walk(os.path.join(source_dir, tree)):
            for name in names:
                if name.endswith(SHOWN_SUFFIXES):
                    yield os.path.join(root, name)


def faults_of(path, text):
    faults = []
    for number, line in enumerate(text.split("\n"), 1):
        if OLD_GROUP_WORD in line:
            faults.append(f"{path}:{number}: says {OLD_GROUP_WORD} where the client says 群")
    if path.endswith(".xml"):
        for match in OPTION.finditer(text):
            tag = match.group(0)
            if GROUPED.search(tag) and CHECK_BOX_PICTURE.search(tag):
                number = text.count("\n", 0, match.start()) + 1
                faults.append(f"{path}:{number}: an option of an exclusive choice drawn as a check box")
    return faults


def main():
    source_dir = sys.argv[1]
    faults = []
    for path in shown_files(source_dir):
        with open(path, encoding="utf-8", errors="replace") as file:
            faults.extend(faults_of(os.path.relpath(path, source_dir), file.read()))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
