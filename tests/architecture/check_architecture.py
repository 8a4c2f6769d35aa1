#!/usr/bin/env python3
"""Checks the code against the library table of docs/architecture.md.

The table names each library, its folder and what it may use. From it this script checks:
- every #include "folder/..." of a library's file names a header of the library itself or of one
  it may use, directly or through the libraries those may use;
- Qt headers (<Q...>) appear only in libraries that may use Qt (a row that names Qt, or one that
  may use a library whose row does);
- each qv_library() of the CMake files depends only on libraries its row allows, and asks for Qt
  (the QT flag, a Qt6:: target) only where its row allows Qt;
- a library below the view (one that may not use `view`, nor Qt) declares no class of the view or
  of a window library (`view`, a library that may use it, or one that may use Qt) ahead of its
  definition: such a declaration names a type the library may not know.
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
        "| `model` | `model/` | x | `base` |\n| `view` | `view/` | x | `model` |\n| `top` | `top/` | x | `model` |\n",
        "base/A.h": "#include <vector>\nstruct TBase {};\n",
        "ui/W.cpp": '#include <QWidget>\n#include "base/A.h"\n',
        "model/M.h": '#include "base/A.h"\n#include <QString>\nstruct TBase;\nclass TPage;\nclass TForm;\n'
        "class TModel {\n  friend class TPage;\n};\n",
        "view/P.h": "class TPage : public TModelPage {};\n",
        "ui/W.h": "class TForm final : public QWidget {};\n",
        "top/T.cpp": '#include "base/A.h"\n#include "ui/W.h"\n#include "model/sub/X.h"\n',
        "top/CMakeLists.txt": "qv_library(top QT DEPS model ui)\n",
    }
    expected = [
        "model/M.h:2: model includes the Qt header <QString>",
        "model/M.h:4: model declares TPage of view, a view or window type",
        "model/M.h:5: model declares TForm of ui, a view or window type",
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


def sources(folder):
    """The library's own files (its folder, not its sub-folders) with their text, by name."""
    path = os.path.join(root, folder)
    if not os.path.isdir(path):
        return []
    return [(entry, read(os.path.join(path, entry))) for entry in sorted(os.listdir(path))
            if entry.endswith((".h", ".cpp"))]


# The view and the window libraries: `view`, what may use it, and what may use Qt. A library
# below them may not name their classes, not even in a declaration ahead of the definition.
VIEW = "view"
upper = {name for name in rows if VIEW in allowed[name] or name in may_use_qt}
definition_re = re.compile(r"^\s*(?:template\s*<[^;{]*>\s*)?(?:class|struct)\s+([A-Za-z_]\w*)(?:\s+final)?\s*[:{]", re.M)
declaration_re = re.compile(r"^\s*(?:class|struct)\s+([A-Za-z_]\w*)\s*;", re.M)
defined_in = {}
for folder, name in folders.items():
    for entry, text in sources(folder):
        for m in definition_re.finditer(text):
            defined_in.setdefault(m.group(1), set()).add(name)

include_re = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
for folder, name in sorted(folders.items()):
    if not os.path.isdir(os.path.join(root, folder)):
        problems.append(f"docs/architecture.md: the folder {folder}/ of {name} does not exist")
        continue
    for entry, text in sources(folder):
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
        if name in upper:
            continue
        for m in declaration_re.finditer(text):
            owners = defined_in.get(m.group(1), set())
            if owners and not owners & allowed[name] and owners & upper:
                line = text.count("\n", 0, m.start()) + 1
                problems.append(f"{folder}/{entry}:{line}: {name} declares {m.group(1)} of "
                                f"{', '.join(sorted(owners & upper))}, a view or window type")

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
