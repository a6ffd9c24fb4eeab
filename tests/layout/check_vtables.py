#!/usr/bin/env python3
"""The exported classes' bases and vtable slots against their twins.

Compiles vtables.cpp (the library's public headers and ReferenceLayout.h) with
GCC's -fdump-lang-class, then compares, for every twin ref::X found in the dump,
the library's class X: whether it has a vtable, its chain of base classes, and its
vtable slots by function name, in order. Destructors count as one name (their
complete and deleting entries are two slots in both), a pure slot as "(pure)".
A host calls the library's virtual operations by slot, and the library calls a
host's by slot: both sides see the same vtables only when these lists agree.

Usage: check_vtables.py --compiler CXX --source vtables.cpp [-- compiler flags...]
Exits 1 and lists every class that differs.
"""

import argparse
import difflib
import glob
import os
import re
import subprocess
import sys
import tempfile

TWIN = re.compile(r"(?<![\w:])ref::")
HIERARCHY = re.compile(r"^(\S.*) \((0x[0-9a-fA-Fx]+)\) (\d+)")


def library_name(name):
    return TWIN.sub("", name)


def last_component(qualified):
    """The unqualified name: what follows the last '::' outside template brackets."""
    depth, start = 0, 0
    for i, ch in enumerate(qualified):
        if ch == "<":
            depth += 1
        elif ch == ">":
            depth -= 1
        elif depth == 0 and qualified.startswith("::", i):
            start = i + 2
    return qualified[start:]


def slot_name(entry):
    entry = entry.strip()
    entry = re.sub(r"^\(int \(\*\)\(\.\.\.\)\)", "", entry)
    if entry in ("__cxa_pure_virtual", "__cxa_deleted_virtual"):
        return "(pure)"
    if entry == "0":
        return "(null)"  # an abstract class's destructor entries, in both
    name = last_component(entry)
    return "~ (destructor)" if name.startswith("~") else name


def parse_dump(text):
    """{class name: {"slots": [...] or None, "bases": [(name, offset)]}}"""
    classes = {}
    lines = text.splitlines()
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("Vtable for "):
            name = line[len("Vtable for "):]
            entries = []
            i += 2  # the "NAME::_ZTV...: N entries" line
            while i < len(lines) and lines[i].strip():
                m = re.match(r"^\d+\s+(.*)$", lines[i])
                if m:
                    entries.append(m.group(1))
                i += 1
            # offset to top, type info, then the primary vtable's slots up to the
            # next group (a secondary vtable), if any.
            slots = []
            for entry in entries[2:]:
                if "_ZTI" in entry:
                    if slots:
                        slots.pop()  # that group's offset to top
                    break
                slots.append(slot_name(entry))
            classes.setdefault(name, {"slots": None, "bases": []})["slots"] = slots
            continue
        if line.startswith("Class "):
            name = line[len("Class "):]
            info = classes.setdefault(name, {"slots": None, "bases": []})
            i += 1
            chain = []
            while i < len(lines) and lines[i].strip():
                m = HIERARCHY.match(lines[i])
                if m:
                    chain.append((m.group(1), int(m.group(3))))
                i += 1
            info["bases"] = chain[1:]  # the first line is the class itself
            info["dumped"] = True
            continue
        i += 1
    return classes


SCOPES = re.compile(r"\bNuboLib::(?:Comm::|Transactions::(?:Messages::)?|ConfigUtil::)?")


def short(name):
    """A name as the messages show it: without the library's namespaces."""
    return SCOPES.sub("", name)


def describe_bases(bases):
    return " > ".join(f"{short(name)}@{offset}" for name, offset in bases) or "(none)"


def slot_differences(real, twin):
    out = []
    matcher = difflib.SequenceMatcher(a=twin, b=real, autojunk=False)
    for op, a0, a1, b0, b1 in matcher.get_opcodes():
        if op in ("delete", "replace"):
            for k in range(a0, a1):
                out.append(f"missing slot {k}: {short(twin[k])}")
        if op in ("insert", "replace"):
            for k in range(b0, b1):
                out.append(f"extra slot {k}: {short(real[k])}")
    return out


def compare(classes):
    twins = sorted(n for n in classes if n.startswith("ref::") and classes[n].get("dumped"))
    problems = {}
    for twin_name in twins:
        real_name = library_name(twin_name)
        twin, real = classes[twin_name], classes.get(real_name)
        found = []
        if real is None or not real.get("dumped"):
            problems[real_name] = ["the library has no such class"]
            continue
        twin_bases = [(library_name(n), o) for n, o in twin["bases"]]
        if real["bases"] != twin_bases:
            names_real = [n for n, _ in real["bases"]]
            names_twin = [n for n, _ in twin_bases]
            found += [f"extra base {short(n)}" for n in names_real if n not in names_twin]
            found += [f"missing base {short(n)}" for n in names_twin if n not in names_real]
            if sorted(names_real) == sorted(names_twin):
                found.append(f"bases {describe_bases(real['bases'])}, hosts expect {describe_bases(twin_bases)}")
        if (real["slots"] is None) != (twin["slots"] is None):
            found.append("has a vtable, hosts expect none" if twin["slots"] is None
                         else "has no vtable, hosts expect one")
        elif real["slots"] is not None and real["slots"] != twin["slots"]:
            found += slot_differences(real["slots"], twin["slots"])
        if found:
            problems[real_name] = found
    return twins, problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--compiler", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--min-classes", type=int, default=0,
                        help="fail when fewer twins than this are found in the dump")
    parser.add_argument("flags", nargs="*")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="dacta-vtables-") as work:
        command = [args.compiler, "-std=c++17", *args.flags, "-fdump-lang-class", "-S", "-o", os.devnull,
                   "-dumpdir", work + os.sep, os.path.abspath(args.source)]
        run = subprocess.run(command, cwd=work, capture_output=True, text=True)
        if run.returncode != 0:
            sys.stderr.write(run.stdout + run.stderr)
            print("check_vtables: the headers do not compile: " + " ".join(command))
            return 1
        dumps = glob.glob(os.path.join(work, "*.class"))
        if len(dumps) != 1:
            print(f"check_vtables: expected one class dump, found {dumps}")
            return 1
        with open(dumps[0], encoding="utf-8", errors="replace") as f:
            classes = parse_dump(f.read())

    twins, problems = compare(classes)
    for name in sorted(problems):
        print(f"{name}:")
        for line in problems[name]:
            print(f"    {line}")
    print(f"check_vtables: {len(twins)} classes compared, {len(problems)} differ")
    if len(twins) < args.min_classes:
        print(f"check_vtables: only {len(twins)} twins in the dump, expected at least {args.min_classes}")
        return 1
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
