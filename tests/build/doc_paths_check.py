#!/usr/bin/env python3
"""Every file path a design note names exists, so a moved or deleted file cannot stay documented.

A path is text with at least one folder and a file extension (src/plugins/talkpane/src/richtext/text_item.cpp,
`cipherdb/cipherdb.h`, callpad/callpad.xml). Notes name files as the reader meets them: from the
tree's root, as an include (`interface/...`), as a skin or data file of the install tree, or as a file
the build generates; so a path is found when some file of the source tree or the build tree ends with
it. Files that only exist while the programs run are listed below, each with who writes it.

Usage: doc_paths_check.py SOURCE_DIR BINARY_DIR
"""
import os
import re
import subprocess
import sys

# Written at run time, never part of either tree.
RUN_TIME_FILES = {
    "data/web_srv.ini": "scripts/run-client.sh points the client at the local service with it",
    "bin/tolv.ini": "the host writes its per-install settings there",
    "build/devservice/demo-accounts.txt": "the local service writes its demo accounts at start",
    "language/2052/statebank_string.xml": "a file name the statebank forms and never finds",
}
# Addresses the local service serves (pages and queries), not files.
SERVED_PREFIXES = ("emergency/",)

PATH = re.compile(
    r"(?<![\w./<>-])((?:[\w.-]+/)+[\w.-]+\.(?:cpp|h|hpp|c|cmake|py|sh|txt|xml|json|ini|proto|thrift|in|html|"
    r"js|css|png|gif|svg|supp|md))(?![\w/])")


def tree_files(source_dir, binary_dir):
    listed = subprocess.run(["git", "-C", source_dir, "ls-files"], capture_output=True, text=True)
    if listed.returncode == 0:
        files = listed.stdout.split("\n")
    else:
        files = [os.path.relpath(os.path.join(root, name), source_dir)
                 for root, _, names in os.walk(source_dir) for name in names]
    for root, _, names in os.walk(binary_dir):
        files.extend(os.path.relpath(os.path.join(root, name), binary_dir) for name in names)
    return files


def suffixes_of(files):
    found = set()
    for file in files:
        parts = file.split("/")
        for start in range(len(parts)):
            found.add("/".join(parts[start:]))
    return found


def known_path(path, known):
    in_build = path[len("build/"):] if path.startswith("build/") else path
    if path in known or in_build in known or path.startswith(SERVED_PREFIXES):
        return True
    return any(path == name or path.endswith("/" + name) for name in RUN_TIME_FILES)


def named_paths(note):
    with open(note, encoding="utf-8") as text:
        for number, line in enumerate(text, 1):
            for match in PATH.finditer(line):
                path = match.group(1)
                if path.startswith("..."):
                    continue  # an elided head: only the tail is given
                path = re.sub(r"^(\.\.?/)+", "", path)
                yield number, path


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    source_dir, binary_dir = sys.argv[1], sys.argv[2]
    known = suffixes_of(tree_files(source_dir, binary_dir))
    notes = sorted(os.path.join(source_dir, "docs", name) for name in os.listdir(os.path.join(source_dir, "docs"))
                   if name.endswith(".md"))
    notes.append(os.path.join(source_dir, "README.md"))
    missing = []
    checked = 0
    for note in notes:
        for number, path in named_paths(note):
            checked += 1
            if known_path(path, known):
                continue
            missing.append(f"{os.path.relpath(note, source_dir)}:{number}: {path}")
    for line in missing:
        print(f"names a file the tree does not have: {line}")
    print(f"doc_paths_check: {checked} paths named, {len(missing)} missing")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
