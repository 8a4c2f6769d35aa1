#!/usr/bin/env python3
"""Checks the code against the library table of docs/architecture.md.

The table names each library, its folder and what it may use. From it this script checks:
- every #include "folder/..." of a library's file names a header of the library itself or of one
  it may use, directly or through the libraries those may use;
- Qt headers (<Q...>) appear only in libraries that may use Qt (a row that names Qt, or one that
  may use a library whose row does);
- each qv_library() of the CMake files depends only on libraries its row allows, and asks for Qt
  (the QT flag, a Qt6:: target) only where its row allows Qt.
Prints one line per violation and exits 1 when there is any.
"""
import os
import re
import sys



def self_test():
    """Runs the check over a small tree with one fault of each kind; true when each is found."""
    import subprocess
    import tempfile

    files = {
        "docs/architecture.md": "| `base` | `base/` | x | zlib |\n| `ui` | `ui/` | x | `base`, Qt 6 |\n"
        "| `model` | `model/` | x | `base` |\n| `top` | `top/` | x | `model` |\n",
        "base/A.h": "#include <vector>\n",
        "ui/W.cpp": '#include <QWidget>\n#include "base/A.h"\n',
        "model/M.h": '#include "base/A.h"\n#include <QString>\n',
        "top/T.cpp": '#include "base/A.h"\n#include "ui/W.h"\n#include "model/sub/X.h"\n',
        "top/CMakeLists.txt": "qv_library(top QT DEPS model ui)\n",
    }
    expected = [
        "model/M.h:2: model includes the Qt header <QString>",
        "top/T.cpp:2: top includes ui/W.h of ui, which it may not use",
        "top/CMakeLists.txt: top is built with Qt, which it may not use",
        "top/CMakeLists.txt: top links ui, which it may not use",
    ]
    with tempfile.TemporaryDirectory() as tree:
        for name, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(tree, name)), exist_ok=True)
            with open(os.path.join(tree, name), "w", encoding="utf-8") as f:
                f.write(text)
        run = subprocess.run([sys.executable, __file__, tree], capture_output=True, text=True)
    found = run.stdout.splitlines()[:-1]
    if run.returncode != 1 or found != expected:
        print("the check over the sample tree gave:\n" + run.stdout)
        return False
    print("the sample tree's faults were all found")
    return True


if len(sys.argv) > 1 and sys.argv[1] == "--self-test":
    sys.exit(0 if self_test() else 1)
root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


# | `name` | `folder/` | what it holds | may use |
rows = {}
folders = {}
qt_direct = set()
for line in read(os.path.join(root, "docs", "architecture.md")).splitlines():
    m = re.match(r"\|\s*`([a-z_A-Z0-9]+)`\s*\|\s*`([^`]+)/`\s*\|.*\|([^|]*)\|\s*$", line)
    if not m:
        continue
    name, folder, uses = m.group(1), m.group(2).rstrip("/"), m.group(3)
    rows[name] = set(re.findall(r"`([a-z_A-Z0-9]+)`", uses))
    folders[folder] = name
    if re.search(r"\bQt\b", uses):
        qt_direct.add(name)

problems = []
for name, uses in rows.items():
    for used in uses - set(rows):
        problems.append(f"docs/architecture.md: {name} may use `{used}`, which is no library of the table")


def closure(name):
    seen, todo = set(), [name]
    while todo:
        for used in rows.get(todo.pop(), ()):
            if used not in seen:
                seen.add(used)
                todo.append(used)
    return seen


allowed = {name: closure(name) | {name} for name in rows}
may_use_qt = {name for name in rows if (allowed[name] & qt_direct)}


def library_of_folder(folder):
    """The library whose folder is exactly this one (sub-folders are not part of a library)."""
    return folders.get(folder)


def library_of_header(include):
    folder = os.path.dirname(include)
    while folder:
        if folder in folders:
            return folders[folder]
        folder = os.path.dirname(folder)
    return None


include_re = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
for folder, name in sorted(folders.items()):
    path = os.path.join(root, folder)
    if not os.path.isdir(path):
        problems.append(f"docs/architecture.md: the folder {folder}/ of {name} does not exist")
        continue
    for entry in sorted(os.listdir(path)):
        if not entry.endswith((".h", ".cpp")):
            continue
        text = read(os.path.join(path, entry))
        for m in include_re.finditer(text):
            line = text.count("\n", 0, m.start()) + 1
            where = f"{folder}/{entry}:{line}"
            kind, include = m.group(1), m.group(2)
            if kind == "<":
                if re.match(r"Q[A-Za-z0-9]*(/|$)", include) and name not in may_use_qt:
                    problems.append(f"{where}: {name} includes the Qt header <{include}>")
                continue
            used = library_of_header(include)
            if used is not None and used not in allowed[name]:
                problems.append(f"{where}: {name} includes {include} of {used}, which it may not use")

# The CMake side: qv_library(NAME [QT] [DEPS ...]).
lib_re = re.compile(r"qv_library\(\s*([A-Za-z0-9_]+)((?:\s+[^)\s]+)*)\s*\)")
for folder, name in sorted(folders.items()):
    cmake = os.path.join(root, folder, "CMakeLists.txt")
    if not os.path.exists(cmake):
        continue
    for m in lib_re.finditer(read(cmake)):
        if m.group(1) != name:
            problems.append(f"{folder}/CMakeLists.txt: builds the library {m.group(1)}, the table says {name}")
            continue
        words = m.group(2).split()
        wants_qt = "QT" in words or any(w.startswith("Qt6::") for w in words)
        if wants_qt and name not in may_use_qt:
            problems.append(f"{folder}/CMakeLists.txt: {name} is built with Qt, which it may not use")
        for dep in words:
            if dep in rows and dep not in allowed[name]:
                problems.append(f"{folder}/CMakeLists.txt: {name} links {dep}, which it may not use")

for p in problems:
    print(p)
print(f"{len(folders)} libraries checked, {len(problems)} problems")
sys.exit(1 if problems else 0)
