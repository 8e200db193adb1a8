#!/usr/bin/env python3
"""Writes the start-up order of the deliverables: cmake/start_up_order/<target>.ld.

Runs the installed program once to its login window and out (offscreen, MIRVO_AUTOCLOSE=1) under
callgrind and, for every library of the install tree that ran code, writes a linker script that
puts the functions it ran in one output section before the rest of the code (qel_link_lean,
cmake/QelTargets.cmake). A fault on a file's code maps the 64 KB around it: with the start-up's
functions spread over the code, every 64 KB of it was resident at the login window.

    bench/cold_start/start_up_order.py build/dist cmake/start_up_order

Run it again after a change that moves much of the start-up's work; a function that is not listed
any more only lands among the rest of the code, and a listed name nothing defines is ignored.
"""
import collections
import os
import re
import shutil
import subprocess
import sys
import tempfile

HEADER = """\
/* Written by bench/cold_start/start_up_order.py from one start to the login window and out: the
   functions of {file} that ran, in one run of code ahead of the rest. */
SECTIONS
{{
  .text.start_up :
  {{
"""
FOOTER = """\
  }
}
INSERT BEFORE .text;
"""


def target_of(file_name):
    """The CMake target whose output `file_name` is: Mirvo, NAME.dll, libNAME.so."""
    if file_name.endswith(".dll"):
        return file_name[: -len(".dll")]
    match = re.fullmatch(r"lib(.+)\.so", file_name)
    return match.group(1) if match else file_name


def section_names(function):
    """The sections GCC may have put `function` in. A constructor's or destructor's complete
    object variant is an alias of the base object one, whose name the section takes."""
    names = [function]
    for complete, base in (("C1", "C2"), ("D1", "D2")):
        variant = re.sub(r"(?<=[0-9A-Za-z_])" + complete + r"(?=[EI])", base, function)
        if variant != function:
            names.append(variant)
    return names


def ran_functions(callgrind_out, bin_folder):
    """Per file of `bin_folder`, the functions that ran, in the order callgrind first names them."""
    ran = collections.defaultdict(dict)
    current = None
    with open(callgrind_out, encoding="utf-8", errors="replace") as out:
        for line in out:
            if line.startswith("ob="):
                path = line[3:].strip()
                current = os.path.basename(path) if os.path.dirname(path) == bin_folder else None
            elif line.startswith("fn=") and current:
                name = re.sub(r"'\d+$", "", line[3:].strip())
                # Unnamed stubs, callgrind's own entries and split-off cold parts stay where they are.
                if re.match(r"^(0x|\()", name) or name.endswith(".cold"):
                    continue
                ran[current][name] = None
    return ran


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    dist, out_folder = (os.path.abspath(path) for path in sys.argv[1:])
    with tempfile.TemporaryDirectory(prefix="start_up_order_") as work:
        tree = os.path.join(work, "dist")
        shutil.copytree(dist, tree, symlinks=True)
        bin_folder = os.path.join(tree, "bin")
        # callgrind cannot read zstd-compressed debug sections; the symbol tables are enough.
        for name in os.listdir(bin_folder):
            path = os.path.join(bin_folder, name)
            if name == "Mirvo" or name.endswith((".dll", ".so")):
                subprocess.run(["objcopy", "--strip-debug", path], check=True)
        home = os.path.join(work, "home")
        os.makedirs(os.path.join(home, "runtime"), mode=0o700)
        env = {key: value for key, value in os.environ.items()
               if key not in ("DISPLAY", "WAYLAND_DISPLAY") and not key.startswith("XDG_")}
        env.update(QT_QPA_PLATFORM="offscreen", HOME=home, XDG_RUNTIME_DIR=os.path.join(home, "runtime"),
                   MIRVO_AUTOCLOSE="1", QTWEBENGINE_DISABLE_SANDBOX="1")
        callgrind_out = os.path.join(work, "callgrind.out")
        run = subprocess.run(["valgrind", "--tool=callgrind", "--demangle=no", "--compress-strings=no",
                              "--compress-pos=no", "--callgrind-out-file=" + callgrind_out,
                              os.path.join(bin_folder, "Mirvo")],
                             env=env, capture_output=True, text=True)
        if run.returncode != 0 or "ferlo_main: login window open" not in run.stdout + run.stderr:
            sys.exit("the program did not reach its login window and end well:\n" + run.stdout + run.stderr)
        ran = ran_functions(callgrind_out, bin_folder)
    os.makedirs(out_folder, exist_ok=True)
    for file_name, functions in sorted(ran.items()):
        with open(os.path.join(out_folder, target_of(file_name) + ".ld"), "w", encoding="utf-8") as script:
            script.write(HEADER.format(file=file_name))
            for function in functions:
                patterns = " ".join(f".text.{prefix}{name}" for name in section_names(function)
                                    for prefix in ("", "startup.", "hot."))
                script.write(f"    *({patterns})\n")
            script.write(FOOTER)
        print(f"{file_name}: {len(functions)} functions")


if __name__ == "__main__":
    main()
