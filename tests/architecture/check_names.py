#!/usr/bin/env python3
"""Checks that the numbered names keep one declaration each.

- Command identifiers (cm...) are declared only in the generated resources/CommandIds.h, which
  takes them from the command tables and menus of resources/; no source declares one of its own.
- Sound events (se...) are declared only in platform/SoundEvents.h.
- Document state flags (ds..., as int) are declared only in document/DocumentFlags.h.
Prints one line per stray declaration and exits 1 when there is any.
"""
import os
import re
import sys

HOMES = {"cm": None, "se": "platform/SoundEvents.h", "ds": "document/DocumentFlags.h"}
decl_re = re.compile(r"^\s*(?:inline\s+)?(?:static\s+)?constexpr\s+(?:(?!std::uint8_t)[\w:]+)\s+((cm|se|ds)[A-Z]\w*)\s*=", re.M)


def check(root):
    problems = []
    for folder, dirs, files in os.walk(root):
        rel = os.path.relpath(folder, root)
        if rel == ".":
            dirs[:] = [d for d in dirs if d not in ("build", ".git")]
        dirs.sort()
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.normpath(os.path.join(rel, name))
            with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                text = f.read()
            for m in decl_re.finditer(text):
                if HOMES[m.group(2)] != path.replace(os.sep, "/"):
                    line = text.count("\n", 0, m.start()) + 1
                    problems.append(f"{path}:{line}: {m.group(1)} is declared outside its one header")
    return problems


def self_test():
    import tempfile
    with tempfile.TemporaryDirectory() as tree:
        for name, text in {"platform/SoundEvents.h": "inline constexpr std::int32_t seA = 1;\n",
                           "shell/X.cpp": "constexpr TCommandId cmOpen = 120;\nconstexpr int seB = 2;\n",
                           "view/Y.h": "inline constexpr int kCount = 3;\nconstexpr int dsBusy = 4;\n"}.items():
            os.makedirs(os.path.join(tree, os.path.dirname(name)), exist_ok=True)
            with open(os.path.join(tree, name), "w", encoding="utf-8") as f:
                f.write(text)
        found = check(tree)
    expected = ["shell/X.cpp:1: cmOpen is declared outside its one header",
                "shell/X.cpp:2: seB is declared outside its one header",
                "view/Y.h:2: dsBusy is declared outside its one header"]
    if found != expected:
        print("the check over the sample tree gave:\n" + "\n".join(found))
        return False
    return True


if __name__ == "__main__":
    if not self_test():
        sys.exit(1)
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
    problems = check(root)
    for p in problems:
        print(p)
    print(f"{len(problems)} stray declarations")
    sys.exit(1 if problems else 0)
