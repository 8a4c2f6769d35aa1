/*
 * Writes a document's pagination as plain text, one row for each page and under it a row for each
 * line of that page. DumpLayout walks the pages and takes a line's content either from Runs, which
 * reads the tagged content and shows format changes, or from LineText, which reads the plain
 * characters. Both pass document characters through AppendChar, so control codes cannot break a
 * row.
 */
#include "view/LayoutDump.h"

#include <cstdio>

#include "document/Document.h"
#include "document/Fields.h"
#include "document/Paragraph.h"
#include "document/Section.h"
#include "foundation/Content.h"
#include "view/Page.h"
#include "view/Pagination.h"
#include "view/PaginationRun.h"

namespace view {

namespace {

// The quote and the backslash are escaped as well, so a quoted text ends at its first bare quote.
// Byte 10 is written as \x0A.
void AppendChar(std::string& out, std::uint8_t c) {
  if (c >= 32 && c < 127 && c != '\\' && c != '"') {
    out += static_cast<char>(c);
  } else {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02X", c);
    out += buf;
  }
}

// Only size, bold and italic count: size 24 in bold gives "s24b". Runs compares these names, so a
// change of any other attribute starts no new run.
std::string FormatName(const TCharFormat& f) {
  std::string s = "s" + std::to_string(f.FontSize);
  if (IsOn(f.Bold)) s += "b";
  if (IsOn(f.Italic)) s += "i";
  return s;
}


// A container by the section and slot that hold it ("S1.3"), so that dumps do not depend on
// handle numbers.
std::string Container(const TDoc& doc, const TField* f) {
  // "-" stands for no container, and "?" for one that no section's slots hold.
  if (f == nullptr) return "-";
  for (const auto& s : doc.Sections)
    for (std::size_t slot = 0; slot < s->HeaderFooters.size(); ++slot)
      if (s->HeaderFooters[slot] == f) return "S" + std::to_string(s->SectionIndex) + "." + std::to_string(slot);
  return "?";
}

std::string Runs(const TLine& line) {
  const TPar& par = *line.Par;
  TCharFormat format;
  // The cursor starts at this line and does not see attribute tags of earlier lines, so the
  // paragraph supplies the format in force here.
  par.GetCharFormatAt(line.FirstChar, format);
  std::string out;
  std::string text;
  std::string current = FormatName(format);
  // With no text collected nothing is written, so several attribute tags in a row leave no empty
  // runs.
  auto flush = [&] {
    if (text.empty()) return;
    out += " [" + current + "]\"" + text + "\"";
    text.clear();
  };
  // Measured in content offsets, which count tags as well as characters, unlike the character
  // indexes LineText uses.
  const std::int32_t end = line.ContentOffset + line.ContentLength;
  for (TContentCursor c(par.Content, line.ContentOffset); !c.AtEnd() && c.Offset() < end; c.Next()) {
    if (c.IsAttributeTag()) {
      c.ApplyTo(format);
      const std::string name = FormatName(format);
      if (name != current) {
        flush();
        current = name;
      }
    } else if (c.IsTag() && c.Code() == tcExtentStart) {
      // A note reference shows as its kind and number, such as {e2} for an endnote or {f3} for a
      // footnote. Other fields, and handles that resolve to nothing, add no text.
      if (const TField* f = par.Doc->FieldHandles.Resolve(c.Value()); f != nullptr && f->Kind == fkNoteReference)
        text += "{" + std::string(f->NoteText != nullptr && f->NoteText->IsEndnote ? "e" : "f") + std::to_string(f->Number) + "}";
    } else if (c.IsCharacterTag()) {
      AppendChar(text, c.PlainCode());
    } else if (c.IsText()) {
      // A text run can continue past this line, so it is cut at the line's end.
      const std::int32_t n = std::min(c.RunLength(), end - c.Offset());
      for (std::int32_t i = 0; i < n; ++i) AppendChar(text, c.Data()[c.Offset() + i]);
    }
  }
  flush();
  return out;
}

}  // namespace

// A paragraph or line that does not exist gives an empty string, and character indexes outside the
// paragraph are skipped.
std::string LineText(const TDoc& doc, std::int32_t par, std::int32_t line) {
  const TPar* p = doc.Par(par);
  const ::TLine* l = p != nullptr ? p->Line(line) : nullptr;
  std::string out;
  if (l == nullptr) return out;
  for (std::int32_t i = 0; i < l->CharCount; ++i) {
    const std::int32_t c = l->FirstChar + i;
    if (c >= 0 && c < p->CharCount()) AppendChar(out, p->PlainText[c]);
  }
  return out;
}

std::string DumpLayout(TDoc& doc, const TLayoutDumpOptions& options) {
  std::string out;
  const std::int32_t pages = PageCount(doc);
  out += "pages " + std::to_string(pages) + (doc.Flag(dsPagesComplete) ? " complete" : "") + "\n";
  for (std::int32_t i = 0; i < pages; ++i) {
    TPage& page = *PageAt(doc, i);
    const TSection* setup = page.Lines.empty() ? nullptr : doc.PageSetupSectionOf(page.Lines.front()->Par->Index());
    char head[256];
    // The temporary strings behind the c_str() calls live until this whole call has ended, so they
    // must stay inside it.
    std::snprintf(head, sizeof head, "page %d setup=%s header=%s footer=%s size=%dx%d body=%d foot=%d end=%d hx=%d fx=%d off=%d\n",
                  i, setup != nullptr ? ("S" + std::to_string(setup->SectionIndex)).c_str() : "-",
                  Container(doc, page.HeaderContainer).c_str(), Container(doc, page.FooterContainer).c_str(), page.Width,
                  page.Height, page.BodyHeight, page.FootnoteHeight, page.EndnoteHeight, page.HeaderExtra, page.FooterExtra,
                  page.TopOffset);
    out += head;
    for (const TLine* line : page.Lines) {
      if (line == nullptr) continue;
      const std::int32_t par = line->Par->Index();
      const int story = doc.StoryOf(par);
      char buf[200];
      // The story number indexes the four letters and so must be 0 to 3: 0 prints B, 3 prints H.
      std::snprintf(buf, sizeof buf, "  %c p%d l%d col=%d top=%d h=%d ov=%d gap=%d/%d", "BFEH"[story], par, line->Index,
                    line->Column, line->Top, line->Height, line->SpacingOverlap, line->TopGap, line->NoteGap);
      out += buf;
      if (options.Runs)
        out += Runs(*line);
      else
        out += " \"" + LineText(doc, par, line->Index) + "\"";
      out += "\n";
      // Leaves this page's lines only; the outer loop goes on to the next page.
      if (options.FirstLineOnly) break;
    }
  }
  return out;
}

}  // namespace view
