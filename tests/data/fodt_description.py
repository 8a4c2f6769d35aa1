#!/usr/bin/python3
"""A neutral description of a flat OpenDocument text (LibreOffice's --convert-to fodt), for
comparing what two files say: the page sizes of the page layouts used, the headers and footers
per slot, the notes with their texts, the fields (page number, date, links), the bookmarks, the
list levels of the list paragraphs and the pictures with their sizes.

usage: fodt_description.py FILE.fodt
"""
import sys
import xml.etree.ElementTree as ET

NS = {
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
    "fo": "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0",
    "svg": "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0",
    "draw": "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0",
    "xlink": "http://www.w3.org/1999/xlink",
}


def q(name):
    prefix, local = name.split(":")
    return "{%s}%s" % (NS[prefix], local)


def text_of(element):
    """The element's characters, notes, fields and frames left out."""
    out = []

    def walk(e):
        if e.tag in (q("text:note"), q("draw:frame"), q("text:bookmark-start"), q("text:bookmark-end")):
            if e.tail:
                out.append(e.tail)
            return
        if e.tag == q("text:s"):
            out.append(" " * int(e.get(q("text:c"), "1")))
        elif e.tag == q("text:tab"):
            out.append("\t")
        elif e.tag == q("text:line-break"):
            out.append("\n")
        elif e.text:
            out.append(e.text)
        for child in e:
            walk(child)
        if e is not element and e.tail:
            out.append(e.tail)

    walk(element)
    return "".join(out).strip()


def length(value):
    """A length as millimetres, rounded to whole ones."""
    if value is None:
        return "-"
    for unit, factor in (("mm", 1.0), ("cm", 10.0), ("in", 25.4), ("pt", 25.4 / 72)):
        if value.endswith(unit):
            return "%.0f" % (float(value[: -len(unit)]) * factor)
    return value


def describe(path):
    root = ET.parse(path).getroot()
    lines = []
    styles = root.find(q("office:master-styles"))
    automatic = root.find(q("office:automatic-styles"))
    layouts = {}
    for group in (root.find(q("office:styles")), automatic):
        if group is None:
            continue
        for layout in group.findall(q("style:page-layout")):
            props = layout.find(q("style:page-layout-properties"))
            if props is not None:
                layouts[layout.get(q("style:name"))] = (length(props.get(q("fo:page-width"))),
                                                        length(props.get(q("fo:page-height"))))
    body = root.find(q("office:body")).find(q("office:text"))
    used = set()
    for e in body.iter():
        name = e.get(q("text:style-name"))
        if name:
            used.add(name)
    masters_used = set()
    for group in (automatic, root.find(q("office:styles"))):
        if group is None:
            continue
        for s in group.findall(q("style:style")):
            if s.get(q("style:name")) in used and s.get(q("style:master-page-name")):
                masters_used.add(s.get(q("style:master-page-name")))
    if styles is not None:
        for master in styles.findall(q("style:master-page")):
            name = master.get(q("style:name"))
            if name not in masters_used and name != "Standard":
                continue
            size = layouts.get(master.get(q("style:page-layout-name")), ("-", "-"))
            slots = []
            for slot in ("header", "header-left", "header-first", "footer", "footer-left", "footer-first"):
                e = master.find(q("style:" + slot))
                if e is not None and e.get(q("style:display")) != "false":
                    content = " / ".join(text_of(p) for p in e.iter() if p.tag in (q("text:p"), q("text:h")))
                    if content:
                        slots.append("%s=%s" % (slot, content))
            lines.append("page %sx%s %s" % (size[0], size[1], " ".join(slots)))
    for note in body.iter(q("text:note")):
        kind = note.get(q("text:note-class"))
        note_body = note.find(q("text:note-body"))
        lines.append("%s: %s" % (kind, " / ".join(text_of(p) for p in note_body.iter() if p.tag == q("text:p"))))
    for e in body.iter():
        if e.tag == q("text:page-number"):
            lines.append("field page")
        elif e.tag == q("text:date"):
            lines.append("field date")
        elif e.tag == q("text:a"):
            # LibreOffice's Word import ends a bare host address with "/", its RTF import not.
            href = e.get(q("xlink:href")) or ""
            if href.count("/") == 3 and href.endswith("/"):
                href = href[:-1]
            lines.append("link %s %s" % (href, text_of(e)))
        elif e.tag in (q("text:bookmark-start"), q("text:bookmark")):
            name = e.get(q("text:name"))
            if not name.startswith("_"):
                lines.append("bookmark %s" % name)
        elif e.tag == q("draw:frame"):
            lines.append("picture %sx%s" % (length(e.get(q("svg:width"))), length(e.get(q("svg:height")))))

    def lists(e, level):
        for child in e:
            if child.tag == q("text:list"):
                lists(child, level + 1)
            elif child.tag == q("text:list-item"):
                for p in child:
                    if p.tag in (q("text:p"), q("text:h")):
                        lines.append("list %d %s" % (level, text_of(p)))
                    elif p.tag == q("text:list"):
                        lists(p, level + 1)
            else:
                lists(child, level)

    lists(body, 0)
    return "\n".join(lines) + "\n"


if __name__ == "__main__":
    sys.stdout.write(describe(sys.argv[1]))
