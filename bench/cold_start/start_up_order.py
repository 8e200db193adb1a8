#!/usr/bin/env python3
"""Writes the start-up order of the deliverables: cmake/start_up_order/<target>.ld.

Runs the installed program under callgrind (offscreen) twice: once to its login window and out
(MIRVO_AUTOCLOSE=1), once with the window left open until the bridge is registered after it. For
every library of the install tree that ran code it writes a linker script that puts the functions
it ran in one output section before the rest of the code (qel_link_lean, cmake/QelTargets.cmake),
those of the first run first. A fault on a file's code maps the 64 KB around it: with the
start-up's functions spread over the code, every 64 KB of it was resident at the login window.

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
/* Written by bench/cold_start/start_up_order.py from a start to the login window and the bridge's
   registration after it: the functions of {file} that ran, in one run of code ahead of the rest. */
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


def defined_functions(bin_folder):
    """Per function name, the files of `bin_folder` whose symbol tables define it."""
    files = collections.defaultdict(list)
    for name in sorted(os.listdir(bin_folder)):
        if name == "Mirvo" or name.endswith((".dll", ".so")):
            symbols = subprocess.run(["nm", "--defined-only", os.path.join(bin_folder, name)],
                                     capture_output=True, text=True, check=True).stdout
            for line in symbols.splitlines():
                fields = line.split()
                if len(fields) == 3 and fields[1] in "tTwWiI":
                    files[fields[2]].append(name)
    return files


def ran_functions(callgrind_out, bin_folder, defined, ran):
    """Adds to `ran`, per file of `bin_folder`, the functions that ran, in the order callgrind first
    names them. Code callgrind names no object for ("???": valgrind gives the functions of a
    section other than .text, the orders' own among them, no object) goes to the files of the
    run that define the name."""
    with open(callgrind_out, encoding="utf-8", errors="replace") as out:
        lines = out.read().splitlines()
    in_run = {os.path.basename(line[3:]) for line in lines
              if line.startswith("ob=") and os.path.dirname(line[3:]) == bin_folder}
    current = None
    for line in lines:
        if line.startswith("ob="):
            path = line[3:].strip()
            if path == "???":
                current = path
            else:
                current = os.path.basename(path) if os.path.dirname(path) == bin_folder else None
        elif line.startswith("fn=") and current:
            name = re.sub(r"'\d+$", "", line[3:].strip())
            # Unnamed stubs, callgrind's own entries and split-off cold parts stay where they are.
            if re.match(r"^(0x|\()", name) or name.endswith(".cold"):
                continue
            owners = [file for file in defined.get(name, []) if file in in_run] if current == "???" else [current]
            for file_name in owners:
                ran[file_name][name] = None


def profile(program, env, callgrind_out, registered_line=None):
    """Runs `program` under callgrind into `callgrind_out`: to its end, or, given
    `registered_line`, until it writes that line, when the profile is dumped and the program ended."""
    command = ["valgrind", "--tool=callgrind", "--demangle=no", "--compress-strings=no", "--compress-pos=no",
               "--callgrind-out-file=" + callgrind_out, program]
    run = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                           errors="replace")
    output = []
    for line in run.stdout:
        output.append(line)
        if registered_line and registered_line in line:
            # The dump request is answered once the dump is written.
            subprocess.run(["callgrind_control", "--dump", str(run.pid)], check=True, capture_output=True)
            run.kill()
            break
    run.wait()
    text = "".join(output)
    if "ferlo_main: login window open" not in text or (registered_line is None and run.returncode != 0):
        sys.exit("the program did not reach its login window and end well:\n" + text)
    if registered_line:
        dumps = [name for name in os.listdir(os.path.dirname(callgrind_out))
                 if name.startswith(os.path.basename(callgrind_out) + ".")]
        if not dumps:
            sys.exit("the program did not register the bridge:\n" + text)
        os.replace(os.path.join(os.path.dirname(callgrind_out), dumps[0]), callgrind_out)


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
               if key not in ("DISPLAY", "WAYLAND_DISPLAY", "MIRVO_AUTOCLOSE") and not key.startswith("XDG_")}
        env.update(QT_QPA_PLATFORM="offscreen", HOME=home, XDG_RUNTIME_DIR=os.path.join(home, "runtime"),
                   QTWEBENGINE_DISABLE_SANDBOX="1")
        program = os.path.join(bin_folder, "Mirvo")
        defined = defined_functions(bin_folder)
        ran = collections.defaultdict(dict)
        closed = os.path.join(work, "closed.out")
        profile(program, dict(env, MIRVO_AUTOCLOSE="1"), closed)
        ran_functions(closed, bin_folder, defined, ran)
        left_open = os.path.join(work, "open.out")
        profile(program, env, left_open, "leave on_regist: " + os.path.join(bin_folder, "svcbridge.dll"))
        ran_functions(left_open, bin_folder, defined, ran)
    # A library that no longer runs code at start-up keeps no order of an earlier run.
    os.makedirs(out_folder, exist_ok=True)
    for name in os.listdir(out_folder):
        if name.endswith(".ld"):
            os.remove(os.path.join(out_folder, name))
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
