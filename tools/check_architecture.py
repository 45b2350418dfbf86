#!/usr/bin/env python3
"""Fails when the arrows of docs/architecture.md are not the build's link lines.

    tools/check_architecture.py CMAKE GENERATOR SOURCE_DIR

The list "Libraries and their arrows" names every library of the program (korimba_*) and
the program itself, each with what it links directly:

    korimba_x           -> a, b, c (private): what it holds
    korimba_y                (interface) what it holds
    korimba (program)   -> app: main()

Names on the right go without the prefix; a library's links are PUBLIC but where marked
"(private)"; "(interface)" marks a header-only library, "(program)" the executable; an entry
may go on over lines indented further. The build's side is the graph of `cmake --graphviz`
of SOURCE_DIR configured afresh in a temporary folder without the tests and benchmarks;
libraries from outside the program are left out of both. Each of the build's own targets
also has a folder of its own, named after it without the prefix ("program" for the program),
whose CMakeLists.txt defines that target and no other.
"""

import os
import re
import subprocess
import sys
import tempfile

SECTION = "## Libraries and their arrows"
ENTRY = re.compile(r"^    (korimba\w*)(?:\s+\((program|interface)\))?\s*(.*)$")
ARROW = re.compile(r"^(\w+)(?: \((\w+)\))?$")
NODE = re.compile(r'^\s*"(node\d+)" \[ label = "([^"]+)", shape = (\w+) \];')
EDGE = re.compile(r'^\s*"(node\d+)" -> "(node\d+)"(?: \[ style = (\w+) \])?')
# What `cmake --graphviz` draws each kind of target as, and each kind of link with.
SHAPES = {"egg": "program", "pentagon": "interface"}
STYLES = {"dotted": "private", "dashed": "interface"}
KINDS = {"program": "the program", "interface": "an interface library", "library": "a library"}
GRAPHVIZ_OPTIONS = """set(GRAPHVIZ_EXTERNAL_LIBS FALSE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
"""


def is_own(name):
    return name == "korimba" or name.startswith("korimba_")


def entries_of(text):
    """The entries of the list, each one line with its continuations joined."""
    lines = text.split("\n")
    if SECTION not in lines:
        raise ValueError(f'no section "{SECTION}"')
    entries = []
    for line in lines[lines.index(SECTION) + 1:]:
        if line.startswith("## "):
            break
        if line.startswith("    korimba"):
            entries.append(line)
        elif line.startswith("     ") and entries:
            entries[-1] += " " + line.strip()
        elif line.strip() and entries:
            break
    return entries


def documented(text):
    """Each documented target's kind and its arrows, and the entries that cannot be read."""
    targets, faults = {}, []
    for entry in entries_of(text):
        match = ENTRY.match(entry)
        if not match:
            faults.append(f"docs/architecture.md: cannot read the entry: {entry.strip()}")
            continue
        name, kind, rest = match.groups()
        arrows = {}  # {name: "public" or "private"}
        if rest.startswith("->"):
            listed, colon, _ = rest[2:].partition(":")
            if not colon:
                faults.append(f"docs/architecture.md: {name}: no ':' after its arrows")
            for item in listed.split(","):
                arrow = ARROW.match(item.strip())
                if not arrow or arrow.group(2) not in (None, "private"):
                    faults.append(f"docs/architecture.md: {name}: cannot read the arrow "
                                  f"'{item.strip()}' (a name, or a name and '(private)')")
                    continue
                arrows["korimba_" + arrow.group(1)] = arrow.group(2) or "public"
        if name in targets:
            faults.append(f"docs/architecture.md: {name} is listed twice")
        targets[name] = (kind or "library", arrows)
    return targets, faults


def graphviz(cmake, generator, source_dir):
    """The build's own targets and their direct links, as documented() gives them."""
    with tempfile.TemporaryDirectory(prefix="korimba-architecture-") as build:
        with open(os.path.join(build, "CMakeGraphVizOptions.cmake"), "w") as options:
            options.write(GRAPHVIZ_OPTIONS)
        graph = os.path.join(build, "links.dot")
        run = subprocess.run([cmake, "-S", source_dir, "-B", build, "-G", generator,
                              "-DKORIMBA_TESTS=OFF", "-DKORIMBA_BENCHMARKS=OFF",
                              f"--graphviz={graph}"],
                             capture_output=True, text=True)
        if run.returncode != 0:
            raise RuntimeError(f"cmake could not configure {source_dir}:\n{run.stderr}")
        with open(graph, encoding="utf-8") as text:
            lines = text.read().split("\n")
    names, targets = {}, {}
    for line in lines:
        node = NODE.match(line)
        if node and is_own(node.group(2)):
            names[node.group(1)] = node.group(2)
            targets[node.group(2)] = (SHAPES.get(node.group(3), "library"), {})
    for line in lines:
        edge = EDGE.match(line)
        if edge and edge.group(1) in names and edge.group(2) in names:
            kind, arrows = targets[names[edge.group(1)]]
            visibility = STYLES.get(edge.group(3), "public")
            arrows[names[edge.group(2)]] = visibility
    return targets


def differences(doc, build):
    faults = []
    for name in sorted(set(doc) | set(build)):
        if name not in doc:
            faults.append(f"{name}: a target of the build that docs/architecture.md does not list")
            continue
        if name not in build:
            faults.append(f"{name}: listed in docs/architecture.md, not a target of the build")
            continue
        (doc_kind, doc_arrows), (build_kind, build_arrows) = doc[name], build[name]
        if doc_kind != build_kind:
            faults.append(f"{name}: the build makes it {KINDS[build_kind]}, "
                          f"the doc {KINDS[doc_kind]}")
        for other in sorted(set(doc_arrows) | set(build_arrows)):
            arrow = f"{name} -> {other.removeprefix('korimba_')}"
            if other not in doc_arrows:
                faults.append(f"{arrow}: a link of the build that the doc lacks")
            elif other not in build_arrows:
                faults.append(f"{arrow}: in the doc, but the build does not link it")
            # An executable's links and an interface library's are all of one kind.
            elif build_kind == "library" and doc_arrows[other] != build_arrows[other]:
                faults.append(f"{arrow}: {build_arrows[other].upper()} in the build, "
                              f"{doc_arrows[other]} in the doc")
    return faults


TARGET_DEFINITION = re.compile(r"^\s*add_(?:library|executable)\(\s*([\w-]+)", re.M)


def folder_faults(build, source_dir):
    """Each own target defined alone in the CMakeLists.txt of the folder named after it."""
    faults = []
    for name in sorted(build):
        folder = "program" if name == "korimba" else name.removeprefix("korimba_")
        lists = os.path.join(source_dir, folder, "CMakeLists.txt")
        try:
            with open(lists, encoding="utf-8") as text:
                defined = TARGET_DEFINITION.findall(text.read())
        except OSError:
            faults.append(f"{name}: no folder {folder}/ with a CMakeLists.txt of its own")
            continue
        if name not in defined:
            faults.append(f"{name}: not defined in {folder}/CMakeLists.txt")
        for other in defined:
            if other != name:
                faults.append(f"{folder}/CMakeLists.txt: defines {other} beside {name}")
    return faults


def main():
    if len(sys.argv) != 4:
        print("usage: tools/check_architecture.py CMAKE GENERATOR SOURCE_DIR", file=sys.stderr)
        return 2
    cmake, generator, source_dir = sys.argv[1:]
    doc_path = os.path.join(source_dir, "docs", "architecture.md")
    try:
        with open(doc_path, encoding="utf-8") as text:
            doc, faults = documented(text.read())
    except (OSError, ValueError) as error:
        print(f"{doc_path}: {error}", file=sys.stderr)
        return 2
    try:
        build = graphviz(cmake, generator, source_dir)
    except (OSError, RuntimeError) as error:
        print(error, file=sys.stderr)
        return 2
    faults += differences(doc, build)
    faults += folder_faults(build, source_dir)
    for fault in faults:
        print(fault)
    if faults:
        return 1
    arrows = sum(len(arrows) for _, arrows in build.values())
    print(f"{len(build)} targets and their {arrows} arrows: docs/architecture.md shows the build")
    return 0


if __name__ == "__main__":
    sys.exit(main())
