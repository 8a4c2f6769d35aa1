#!/usr/bin/env python3
"""A small, separate hyphenator: the syllable split refined by the patterns of a pattern file,
written straight from the rules, with a plain search for each pattern. Prints the words of a
word file hyphenated, one a line; with --compare FILE, compares with FILE instead.

    hyphenation_reference.py PATTERNS.dic LANGID WORDS.txt [--compare OUTPUT.txt]
"""
import re
import sys

VOWELS = set("aeiouy") | {chr(c) for c in list(range(224, 231)) + list(range(232, 240)) +
                          list(range(242, 247)) + list(range(248, 254))}
PREFIXES = [("after", "af-ter-"), ("air", "air-"), ("anti", "an-ti-"), ("under", "un-der-"),
            ("over", "over-"), ("trans", "trans-"), ("back", "back-"), ("un", "un-"), ("in", "in-"),
            ("non", "non-"), ("re", "re-"), ("out", "out-"), ("per", "per-"), ("psycho", "psy-cho-"),
            ("sub", "sub-"), ("sup", "sup-"), ("para", "para-"), ("semi", "semi-"), ("pre", "pre-"),
            ("tele", "tele-"), ("en", "en-"), ("des", "des-"), ("dis", "dis-"), ("de", "de-"),
            ("mis", "mis-"), ("micro", "mi-cro-"), ("stereo", "stereo-")]


def read_patterns(path):
    raw = open(path, "rb").read().split(b"\n")
    charset = raw[0].strip().decode("ascii", "replace")
    lines = [l.rstrip(b"\r") for l in raw[1:]]
    if b"NEXTLEVEL" in lines:
        lines = lines[len(lines) - lines[::-1].index(b"NEXTLEVEL"):]
    out = []
    for l in lines:
        try:
            text = l.decode("utf-8" if charset.startswith("UTF-8") else "latin-1").rstrip(" \t")
        except UnicodeDecodeError:
            continue
        if not text or text[0] in "%#" or "A" <= text[0] <= "Z" or "/" in text:
            continue
        if re.fullmatch(r"[a-z0-9.'\u00df-\u00f6\u00f8-\u00ff]+", text):
            out.append(text)
    return out


def consonant(ch):
    return ch not in VOWELS


def rule_split(w, lang):
    r = w
    if len(w) <= 3:
        return r
    english = lang == 9
    if english:
        for prefix, form in PREFIXES:
            if len(w) > len(prefix) and w.startswith(prefix):
                return form + rule_split(w[len(prefix):], lang)
    a = len(w)
    while a > 0:
        n = 0
        while a > 0 and consonant(w[a - 1]):
            a -= 1
            n += 1
        if english:
            if a > 0 and not consonant(w[a - 1]):
                a -= 1
            if a > 0 and consonant(w[a - 1]):
                a -= 1
                n += 1
        else:
            while a > 0 and not consonant(w[a - 1]):
                a -= 1
            m = 0
            while a > 0 and consonant(w[a - 1]) and (m == 0 or a == 1 or consonant(w[a - 2])):
                a -= 1
                m += 1
            n = m
        if a > 1 and a < len(r) - 2 and n > 0:
            r = r[:a] + "-" + r[a:]
    for i, ch in enumerate(r):
        if ch == "-":
            continue
        if not consonant(ch):
            break
        if i + 1 < len(r) and r[i + 1] == "-":
            r = r[:i + 1] + r[i + 2:]
            break
    return r


def wildcard_pos(letters, d):
    if "?" not in letters:
        return d.find(letters) + 1
    for k in range(len(d) - len(letters) + 1):
        if all(p == d[k + j] or (p == "?" and d[k + j] != ".") for j, p in enumerate(letters)):
            return k + 1
    return 0


def pattern_split(w, patterns, lang):
    r = list(rule_split(w, lang))
    if "-" not in r:
        return "".join(r)
    d = "." + w + "."
    v = ["#"] * len(d)
    for pat in patterns:
        letters = re.sub(r"[0-9]", "", pat)
        k = wildcard_pos(letters, d)
        if not k:
            continue
        j = 1
        for ch in pat:
            if ch.isdigit():
                place = k + j - 1
                if place <= len(v) and v[place - 1] < ch:
                    v[place - 1] = ch
            else:
                j += 1
    v = v[1:-1]

    def lv(p):
        return v[p - 1] if 1 <= p <= len(w) else "#"

    def R(i):
        return r[i - 1] if 1 <= i <= len(r) else ""

    odd = "579"
    even = "2468"
    english = lang == 9
    i, p = 1, 1
    while i < len(r):
        if R(i) != "-":
            i += 1
            p += 1
            continue
        if lv(p) not in even:
            i += 1
            continue

        def left(by):
            del r[i - 1]
            r.insert(i - 1 - by, "-")

        def right():
            del r[i - 1]
            if R(i + 1) == "-" or R(i + 2) == "-":
                return
            r.insert(i, "-")

        if i > 3 and lv(p - 1) in odd and R(i - 1) != "-":
            left(1)
            p -= 1
        elif i > 4 and lv(p - 2) in odd and "-" not in (R(i - 1), R(i - 2), R(i - 3)):
            left(2)
            p -= 1
        elif english:
            if i + 3 < len(r) and lv(p + 1) not in even and (consonant(R(i + 1)) or lv(p + 1) in odd):
                right()
            elif i > 3 and lv(p - 1) in "3579" and R(i - 1) != "-":
                left(1)
                p -= 1
            else:
                del r[i - 1]
        else:
            if i + 3 < len(r) and lv(p + 1) in odd:
                right()
            elif i > 3 and lv(p - 1) not in even and R(i - 1) != "-":
                left(1)
                p -= 1
            else:
                del r[i - 1]
    return "".join(r)


def main():
    patterns = read_patterns(sys.argv[1])
    lang = int(sys.argv[2])
    words = [l.strip() for l in open(sys.argv[3], encoding="latin-1") if l.strip()]
    expected = []
    for word in words:
        form = pattern_split(word.lower(), patterns, lang)
        # Case back from the word, the hyphens where the form has them.
        out, k = "", 0
        for ch in form:
            if ch == "-":
                if 0 < k < len(word) and not out.endswith("-"):
                    out += "-"
            else:
                out += word[k]
                k += 1
        expected.append(out.rstrip("-"))
    if len(sys.argv) == 6 and sys.argv[4] == "--compare":
        got = [l.rstrip("\r\n") for l in open(sys.argv[5], encoding="latin-1")]
        bad = [(e, g) for e, g in zip(expected, got) if e != g]
        if len(got) != len(expected) or bad:
            for e, g in bad[:20]:
                print("expected %s, got %s" % (e, g))
            print("%d of %d words differ (%d lines read)" % (len(bad), len(expected), len(got)))
            return 1
        print("%d words agree" % len(expected))
        return 0
    print("\n".join(expected))
    return 0


sys.exit(main())
