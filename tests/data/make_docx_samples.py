#!/usr/bin/python3
"""Writes the python-docx samples docx/py-*.docx (Debian package python3-docx): styles based on
other styles, sections with other page setup, headers and footers, and page breaks.
make_word_samples.sh runs it and adds the text LibreOffice exports beside each file."""
import os
import sys

try:
    import docx
    from docx.enum.section import WD_ORIENT, WD_SECTION
    from docx.enum.style import WD_STYLE_TYPE
    from docx.enum.text import WD_ALIGN_PARAGRAPH, WD_BREAK
    from docx.oxml import OxmlElement
    from docx.oxml.ns import qn
    from docx.shared import Cm, Pt, RGBColor
except ImportError:
    sys.exit("make_docx_samples.py needs python-docx: apt-get install python3-docx (or pip install python-docx)")

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "docx")


def simple_field(paragraph, instruction, shown):
    """Appends a w:fldSimple with its shown result to the paragraph."""
    field = OxmlElement("w:fldSimple")
    field.set(qn("w:instr"), instruction)
    run = OxmlElement("w:r")
    text = OxmlElement("w:t")
    text.text = shown
    run.append(text)
    field.append(run)
    paragraph._p.append(field)


def columns(section, count, space_twips):
    cols = section._sectPr.find(qn("w:cols"))
    if cols is None:
        cols = OxmlElement("w:cols")
        section._sectPr.append(cols)
    cols.set(qn("w:num"), str(count))
    cols.set(qn("w:space"), str(space_twips))


def styles():
    doc = docx.Document()
    doc.add_heading("Styles of a python-docx document", 0)
    doc.add_heading("Built-in headings", 1)
    doc.add_paragraph("A body paragraph in the Normal style.")
    doc.add_heading("A second level", 2)
    quote = doc.styles.add_style("Quote Block", WD_STYLE_TYPE.PARAGRAPH)
    quote.base_style = doc.styles["Normal"]
    quote.font.italic = True
    quote.font.size = Pt(13)
    quote.paragraph_format.left_indent = Cm(1.5)
    quote.paragraph_format.space_after = Pt(9)
    strong = doc.styles.add_style("Quote Block Strong", WD_STYLE_TYPE.PARAGRAPH)
    strong.base_style = quote
    strong.font.bold = True
    strong.paragraph_format.alignment = WD_ALIGN_PARAGRAPH.CENTER
    strong.next_paragraph_style = doc.styles["Normal"]
    key = doc.styles.add_style("Key Word", WD_STYLE_TYPE.CHARACTER)
    key.font.color.rgb = RGBColor(0xC0, 0x00, 0x00)
    key.font.underline = True
    doc.add_paragraph("A quoted paragraph in a style of its own.", style="Quote Block")
    doc.add_paragraph("Based on it, bold and centred.", style="Quote Block Strong")
    p = doc.add_paragraph("A paragraph with a ")
    p.add_run("key word", style="Key Word")
    p.add_run(" and ")
    bold = p.add_run("direct bold")
    bold.bold = True
    p.add_run(" in it.")
    doc.add_paragraph("A bulleted item", style="List Bullet")
    doc.add_paragraph("Another bulleted item", style="List Bullet")
    doc.add_paragraph("A numbered item", style="List Number")
    doc.add_paragraph("The second numbered item", style="List Number")
    doc.add_paragraph("The end.")
    doc.save(os.path.join(OUT, "py-styles.docx"))


def sections():
    doc = docx.Document()
    first = doc.sections[0]
    first.page_width, first.page_height = Cm(21), Cm(29.7)
    first.left_margin = first.right_margin = Cm(2)
    first.top_margin, first.bottom_margin = Cm(2.5), Cm(2)
    doc.add_paragraph("The first section is A4 portrait with margins of two centimetres.")
    wide = doc.add_section(WD_SECTION.NEW_PAGE)
    wide.orientation = WD_ORIENT.LANDSCAPE
    wide.page_width, wide.page_height = Cm(29.7), Cm(21)
    wide.left_margin = wide.right_margin = Cm(3)
    doc.add_paragraph("The second section is landscape, on a new page.")
    two = doc.add_section(WD_SECTION.CONTINUOUS)
    columns(two, 2, 567)
    for i in range(1, 5):
        doc.add_paragraph(f"Paragraph {i} of a continuous section in two columns.")
    odd = doc.add_section(WD_SECTION.ODD_PAGE)
    odd.orientation = WD_ORIENT.PORTRAIT
    odd.page_width, odd.page_height = Cm(14.8), Cm(21)
    odd.left_margin, odd.right_margin = Cm(2.5), Cm(1.5)
    odd.gutter = Cm(0.5)
    doc.add_paragraph("The last section is A5, starting on an odd page.")
    doc.save(os.path.join(OUT, "py-sections.docx"))


def headers():
    doc = docx.Document()
    doc.settings.odd_and_even_pages_header_footer = True
    first = doc.sections[0]
    first.different_first_page_header_footer = True
    first.header.paragraphs[0].text = "Odd page header"
    first.even_page_header.paragraphs[0].text = "Even page header"
    first.first_page_header.paragraphs[0].text = "First page header"
    footer = first.footer.paragraphs[0]
    footer.text = "Page "
    simple_field(footer, " PAGE ", "1")
    footer.alignment = WD_ALIGN_PARAGRAPH.RIGHT
    first.first_page_footer.paragraphs[0].text = "First page footer"
    first.header_distance = Cm(1)
    for i in range(1, 4):
        doc.add_paragraph(f"Body paragraph {i} of the first section.")
        doc.add_page_break()
    second = doc.add_section(WD_SECTION.NEW_PAGE)
    second.different_first_page_header_footer = False
    second.header.is_linked_to_previous = False
    second.header.paragraphs[0].text = "The second section's own header"
    second.header.add_paragraph("with a second line")
    doc.add_paragraph("The second section keeps the footers of the first.")
    doc.save(os.path.join(OUT, "py-headers.docx"))


def breaks():
    doc = docx.Document()
    doc.add_paragraph("Before a page break of its own paragraph.")
    doc.add_page_break()
    p = doc.add_paragraph("A page break ")
    p.add_run().add_break(WD_BREAK.PAGE)
    p.add_run("inside a paragraph, then a line break")
    p.add_run().add_break(WD_BREAK.LINE)
    p.add_run("and a tab\tbetween words.")
    q = doc.add_paragraph("A paragraph that starts a page and keeps with the next.")
    q.paragraph_format.page_break_before = True
    q.paragraph_format.keep_with_next = True
    r = doc.add_paragraph("Kept together, with exact line spacing.")
    r.paragraph_format.keep_together = True
    r.paragraph_format.line_spacing = Pt(18)
    doc.add_paragraph("The end.")
    doc.save(os.path.join(OUT, "py-breaks.docx"))


if __name__ == "__main__":
    for make in (styles, sections, headers, breaks):
        make()
