#!/usr/bin/env python3
"""Checks every #include of the tree against the layers of docs/architecture.md.

A file's folder is its layer. An include is allowed into the same folder, into a folder of a
lower layer, of a header that the page lets anything include, and from a test of a fixture
(test_*.h). The backends under platform/ are included from platform/ alone. The harnesses
(bench/, fuzz/, tests/) may include any layer. Prints each include that breaks the page as
FILE:LINE: and exits 1; exits 0 when there is none.

Usage: include_check.py [ROOT]   (ROOT: the tree's top folder, by default this file's parent's)
"""
import os
import re
import sys

HARNESSES = ("bench", "fuzz", "tests")
BACKENDS = ("platform/posix", "platform/windows")


def read_page(root):
    """The layer of each folder and the headers anything may include, from the page."""
    layers, anywhere = {}, set()
    with open(os.path.join(root, "docs", "architecture.md"), encoding="utf-8") as page:
        for line in page:
            row = re.match(r"\|\s*(\d+)\s*\|\s*([a-z_]+)\s*\|\s*menurun_\w+\s*\|", line)
            if row:
                layers[row.group(2)] = int(row.group(1))
                continue
            header = re.match(r"\|\s*([a-z_]+/[a-z_0-9]+\.h)\s*\|", line)
            if header:
                anywhere.add(header.group(1))
    return layers, anywhere


def folder_of(path):
    """The folder that a path of the tree lies in: platform/posix for its files, else the
    first component."""
    for backend in BACKENDS:
        if path.startswith(backend + "/"):
            return backend
    return path.split("/", 1)[0]


def layer_folder(folder):
    return "platform" if folder in BACKENDS else folder


def problems(root):
    layers, anywhere = read_page(root)
    if not layers:
        return ["docs/architecture.md: no layer table"]
    found = []
    for top in sorted(set(layers) | set(HARNESSES)):
        for directory, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.relpath(os.path.join(directory, name), root).replace(os.sep, "/")
                found += file_problems(root, path, layers, anywhere)
    return found


def file_problems(root, path, layers, anywhere):
    here = folder_of(path)
    is_test = path.endswith("_test.cpp") or os.path.basename(path).startswith("test_")
    out = []
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            include = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
            if not include:
                continue
            target = include.group(1)
            there = folder_of(target)
            why = judge(here, there, target, is_test, layers, anywhere)
            if why:
                out.append(f"{path}:{number}: {why}: #include \"{target}\"")
    return out


def judge(here, there, target, is_test, layers, anywhere):
    """None when the include is allowed, else why not."""
    if there == here:
        return None
    if there in BACKENDS and layer_folder(here) != "platform":
        return "a backend of the system layer included from outside it"
    if here in HARNESSES:
        return None
    if target in anywhere:
        return None
    if is_test and os.path.basename(target).startswith("test_"):
        return None
    mine, theirs = layers.get(layer_folder(here)), layers.get(layer_folder(there))
    if theirs is None:
        return f"{there}/ is no layer of docs/architecture.md"
    if mine is None:
        return f"{here}/ is no layer of docs/architecture.md"
    if theirs == mine and layer_folder(here) != layer_folder(there):
        return f"sideways: {layer_folder(here)}/ and {there}/ are both on layer {mine}"
    if theirs > mine:
        return f"upward: {layer_folder(here)}/ (layer {mine}) includes {layer_folder(there)}/ (layer {theirs})"
    return None


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    found = problems(root)
    for problem in found:
        print(problem)
    if found:
        print(f"{len(found)} include(s) against docs/architecture.md")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
