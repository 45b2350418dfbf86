#!/usr/bin/env python3
"""Fails when a file includes a project header of a target that its own target does not link.

    tools/check_includes.py SOURCE_DIR BUILD_DIR

Every target puts links to its own headers under BUILD_DIR/headers/<target>/ and only
those folders of the targets it links go on its include path (cmake/KorimbaHeaders.cmake).
That path is not enough: it also holds the folders of the PUBLIC links of what the target
links, and a header can be reached around it, from the including file's own folder or by a
relative path. So for every entry of the compile database this asks the compiler which
headers the file reaches (-MM, which leaves out system headers) and checks

- each header of the source tree against the header links on that file's include path;
- each include line of the file and of those headers against the direct links in
  BUILD_DIR/target_links.txt: the target's own files may include headers of itself and of
  what it links, a header of another target only headers of that target and of its PUBLIC
  (or INTERFACE) links, which its users get with it.
"""

import concurrent.futures
import functools
import json
import os
import re
import shlex
import subprocess
import sys

# Compiler options that name the object or its dependency file; -MM replaces them.
OPTIONS_WITH_VALUE = {"-o", "-MF", "-MT", "-MQ"}
OPTIONS_ALONE = {"-c", "-MD", "-MMD"}
INCLUDE_LINE = re.compile(r'^\s*#\s*include\s*["<]([^">]+)[">]', re.MULTILINE)


def is_under(path, folder):
    return path == folder or path.startswith(folder + os.sep)


def target_of(arguments):
    """The target of a compile: CMake puts its objects under CMakeFiles/<target>.dir/."""
    objects = [arguments[i + 1] for i, a in enumerate(arguments[:-1]) if a == "-o"]
    match = re.search(r"CMakeFiles/([^/]+)\.dir/", objects[0] if objects else "")
    return match.group(1) if match else "its target"


def arguments_of(entry):
    return entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])


def header_links(links_root):
    """Each target's header folder, and the owner of each header (by its real path)."""
    folders, owners = {}, {}
    if not os.path.isdir(links_root):
        return folders, owners
    for target in os.listdir(links_root):
        folder = os.path.join(links_root, target)
        folders[folder] = set()
        for parent, _, names in os.walk(folder):
            for name in names:
                header = os.path.realpath(os.path.join(parent, name))
                folders[folder].add(header)
                owners[header] = target
    return folders, owners


def include_folders(arguments, directory):
    folders = []
    for i, argument in enumerate(arguments):
        if argument == "-I" and i + 1 < len(arguments):
            folders.append(arguments[i + 1])
        elif argument.startswith("-I") and len(argument) > 2:
            folders.append(argument[2:])
    return [os.path.normpath(os.path.join(directory, folder)) for folder in folders]


def dependency_command(arguments):
    command, skip = [], False
    for argument in arguments:
        if skip:
            skip = False
        elif argument in OPTIONS_WITH_VALUE:
            skip = True
        elif argument not in OPTIONS_ALONE:
            command.append(argument)
    return command + ["-MM"]


def reached_headers(entry):
    """The files the compile reads, by real path, or the compiler's complaint."""
    directory = entry["directory"]
    run = subprocess.run(dependency_command(arguments_of(entry)), cwd=directory,
                         capture_output=True, text=True)
    if run.returncode != 0:
        return None, run.stderr
    rule = run.stdout.replace("\\\n", " ")
    names = rule.split(":", 1)[1].split()
    return {os.path.realpath(os.path.join(directory, name)) for name in names}, ""


def link_table(path):
    """Each target's direct links and its PUBLIC and INTERFACE ones (cmake/KorimbaHeaders.cmake)."""
    links, usage = {}, {}
    with open(path, encoding="utf-8") as text:
        for line in text:
            target, kind, *names = line.split()
            (links if kind == "links" else usage)[target] = set(names)
    return links, usage


@functools.lru_cache(maxsize=None)
def include_lines(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as text:
            return INCLUDE_LINE.findall(text.read())
    except OSError:
        return []


def resolve(name, includer, folders):
    """The file an include line names: beside the includer first, then on the include path."""
    for folder in [os.path.dirname(includer)] + folders:
        candidate = os.path.join(folder, name)
        if os.path.isfile(candidate):
            return os.path.realpath(candidate)
    return None


def link_faults(target, files, folders, owners, links, usage, source_dir):
    """The include lines of files that name a header of a target their owner does not link."""
    faults = []
    for path in files:
        owner = owners.get(path, target)
        allowed = links.get(target, set()) if owner == target else usage.get(owner, set())
        for name in include_lines(path):
            header = resolve(name, path, folders)
            included = owners.get(header)
            if included is None or included == owner or included in allowed:
                continue
            how = "does not link" if owner == target else "does not link PUBLIC"
            faults.append(f"{os.path.relpath(path, source_dir)}: includes {name}, a header of "
                          f"{included}, which {owner} {how}")
    return faults


def includer_of(header, files, source_dir):
    """The file among files whose include line names header, to say where to look."""
    relative = os.path.relpath(header, source_dir)
    name = os.path.basename(header)
    for path in files:
        try:
            with open(path, encoding="utf-8", errors="replace") as text:
                for included in INCLUDE_LINE.findall(text.read()):
                    if included == relative or os.path.basename(included) == name:
                        return os.path.relpath(path, source_dir)
        except OSError:
            pass
    return None


def main():
    if len(sys.argv) != 3:
        print("usage: tools/check_includes.py SOURCE_DIR BUILD_DIR", file=sys.stderr)
        return 2
    source_dir, build_dir = (os.path.realpath(path) for path in sys.argv[1:])
    database = os.path.join(build_dir, "compile_commands.json")
    try:
        with open(database, encoding="utf-8") as text:
            entries = json.load(text)
    except OSError as error:
        print(f"cannot read {database}: {error}", file=sys.stderr)
        return 2
    folders, owners = header_links(os.path.join(build_dir, "headers"))
    table = os.path.join(build_dir, "target_links.txt")
    try:
        links, usage = link_table(table)
    except OSError as error:
        print(f"cannot read {table}: {error}", file=sys.stderr)
        return 2

    faults, failures = [], []
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count()) as pool:
        results = pool.map(reached_headers, entries)
        for entry, (reached, complaint) in zip(entries, results):
            source = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
            shown = os.path.relpath(source, source_dir)
            if reached is None:
                failures.append(f"{shown}: the compiler could not list its headers\n{complaint}")
                continue
            target = target_of(arguments_of(entry))
            on_path = include_folders(arguments_of(entry), entry["directory"])
            allowed = set()
            for folder in on_path:
                allowed |= folders.get(folder, set())
            project = sorted(path for path in reached
                             if is_under(path, source_dir) and not is_under(path, build_dir))
            faults += link_faults(target, [source] + project, on_path, owners, links, usage,
                                  source_dir)
            for header in project:
                if header == source or header in allowed:
                    continue
                owner = owners.get(header)
                reason = (f"a header of {owner}, which {target} does not link"
                          if owner else "a header that no target exports")
                includer = includer_of(header, [source] + project, source_dir) or shown
                faults.append(f"{includer}: includes {os.path.relpath(header, source_dir)}, "
                              f"{reason}")

    for line in failures + sorted(set(faults)):
        print(line)
    if failures or faults:
        return 1
    print(f"{len(entries)} files checked: every project header they include belongs to their "
          "own target or to one it links directly")
    return 0


if __name__ == "__main__":
    sys.exit(main())
