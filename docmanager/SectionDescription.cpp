/*
 * Builds the text for one document section as sentences mixed with markup bytes, so links, check
 * boxes and group glyphs travel inside the string itself. BuildSectionDescription refreshes the
 * section index and field positions, checks the index, and then lets a TDescriber append the parts
 * in order to the caller's string. A part writes its title through Header, and its body only when
 * its bit in the expanded set is on. All link codes share one number range that starts with the
 * part numbers 0 to 5, so a new link needs a code outside the ranges in use.
 */
#include "docmanager/SectionDescription.h"

#include <array>
#include <cctype>
#include <string>

#include "document/Document.h"
#include "document/Fields.h"
#include "document/Lists.h"
#include "document/Paragraph.h"
#include "document/Section.h"
#include "foundation/Options.h"
#include "foundation/PaperSizes.h"
#include "foundation/StrUtils.h"
#include "foundation/Units.h"

namespace {

// Indexed by part number, which is also the part's bit in ExpandedParts and its link code;
// reordering the titles alone would put them over the wrong bodies.
constexpr std::array<const char*, DescriptionParts> PartTitles = {
    "Breaks", "Page Settings", "Column Settings", "Page Numbering", "Headers/Footers", "Footnotes/Endnotes"};
// Indexed by the stored BreakKind value, so the order has to follow the sb constants.
constexpr std::array<const char*, 4> BreakKinds = {"continuous section break", "next page section break",
                                                   "even page section break", "odd page section break"};
// The order in which the slots are listed. The sentence tables below are indexed by the slot value
// itself, not by the position in this list.
constexpr std::array<int, 6> SlotOrder = {hfHeader, hfFooter, hfEvenHeader, hfEvenFooter, hfFirstHeader, hfFirstFooter};

constexpr std::array<const char*, 6> PresentSentences = {
    "Even Page header. %s or %s",  "Odd Page header. %s or %s",   "Even Page footer. %s or %s",
    "Odd Page footer. %s or %s",   "First Page header. %s or %s", "First Page footer. %s or %s"};
constexpr std::array<const char*, 6> BlankSentences = {
    "Blank Even Page header. %s or %s", "Blank Odd Page header. %s or %s",   "Blank Even Page footer. %s or %s",
    "Blank Odd Page footer. %s or %s",  "Blank First Page header. %s or %s", "Blank First Page footer. %s or %s"};
constexpr std::array<const char*, 6> MissingSentences = {
    "No own Even Page header. %s", "No own Odd Page header. %s",   "No own Even Page footer. %s",
    "No own Odd Page footer. %s",  "No own First Page header. %s", "No own First Page footer. %s"};
// Takes the section number twice, then the link to the section it inherits from, then the link
// that creates an own container.
constexpr std::array<const char*, 6> InheritedSentences = {
    "Section %d has no defined individual Even Page header. The Even pages of Section %d are currently using the "
    "Even Page header of %s. %s.",
    "Section %d has no defined individual Odd Page header. The Odd pages of Section %d are currently using the "
    "Odd Page header of %s. %s.",
    "Section %d has no defined individual Even Page footer. The Even pages of Section %d are currently using the "
    "Even Page footer of %s. %s.",
    "Section %d has no defined individual Odd Page footer. The Odd pages of Section %d are currently using the "
    "Odd Page footer of %s. %s.",
    "Section %d has no defined individual First Page header. The First page of Section %d is currently using the "
    "First Page header of %s. %s.",
    "Section %d has no defined individual First Page footer. The First page of Section %d is currently using the "
    "First Page footer of %s. %s."};
constexpr std::array<const char*, 6> CreateOwnLabels = {
    "Create own Even Page header for Section %d",  "Create own Odd Page header for Section %d",
    "Create own Even Page footer for Section %d",  "Create own Odd Page footer for Section %d",
    "Create own First Page header for Section %d", "Create own First Page footer for Section %d"};

constexpr const char* BreakNoteBefore =
    "\tNote:\t %s includes bottom-aligned footnotes on its last page. To avoid mixing footnotes from different "
    "sections on the same page, Section %d will start on a new page despite the fact that a continuous section "
    "break precedes it.";
constexpr const char* BreakNoteAfter =
    "\tNote:\t Section %d includes bottom-aligned footnotes on its last page. To avoid mixing footnotes from "
    "different sections on the same page, %s will start on a new page despite the fact that a continuous section "
    "break precedes it.";
// This text and the series text below are filled from one argument list of nine values, so their
// placeholders must stay the same in number and order.
constexpr const char* PageFormatNoteOne =
    "\tNote:\t The above settings are those of Section %d. Even so, the pages of Section %d currently display with "
    "the margins and page format of %s. This is because Section %d is separated from %s by a \tContinuous\t "
    "Section Break. If you want the Section %d pages to display with their own individual settings, you need to "
    "change the \ttype\t of section break separating Section %d from %s.\r%s";
constexpr const char* PageFormatNoteSeries =
    "\tNote:\t The above settings are those of Section %d. Even so, the pages of Section %d currently display with "
    "the margins and page format of %s. This is because Section %d is separated from %s by a series of "
    "\tContinuous\t Section Breaks. If you want the Section %d pages to display with their own individual "
    "settings, you need to change the \ttype\t of section break separating Section %d from %s.\r%s";

AnsiString Num(long long value) { return std::to_string(value); }

// Returns the link as a string of its own, so that it can fill a placeholder of a sentence.
AnsiString Link(int code, const AnsiString& label) {
  AnsiString text;
  MakeSectionLink(text, code, label);
  return text;
}

// "Section %d" naming the section of that index.
AnsiString SectionLink(std::int32_t index) { return Link(slSection + index, "Section " + Num(index + 1)); }

// Only the glyph is the link's label; the caption that callers append after it is plain text.
AnsiString CheckBox(int code, bool ticked) { return Link(code, AnsiString(1, ticked ? spCheckTicked : spCheckClear)); }

// Gives the number without its unit, which lets a sentence print the unit once for two lengths, as
// in the custom paper size.
AnsiString Length(std::int32_t twips) { return FormatGeneralNumber(TwipsToUserUnits(twips)); }

// A kind beyond the table is described as a next page break instead of reading past the array.
// With capital set, "continuous section break" becomes "Continuous section break".
AnsiString BreakLabel(std::uint8_t kind, bool capital) {
  AnsiString label = BreakKinds[kind < BreakKinds.size() ? kind : sbNewPage];
  if (capital) label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
  return label;
}

// The container holds nothing but its paragraph mark.
bool IsBlank(const TDoc& doc, const TField& container) {
  // Two or more paragraphs count as content even when each of them is empty.
  if (container.Start.Par != container.End.Par) return false;
  const TPar* par = doc.Par(container.Start.Par);
  // The count includes the paragraph mark, so 1 means no text. A paragraph that can't be found is
  // treated as blank too.
  return par == nullptr || par->CharCount() <= 1;
}

// Writes one description and is then discarded. It keeps references to the document, the output
// string and the options, so all three must outlive it.
class TDescriber {
 public:
  // Dereferences the section at once, so the caller must have checked the index and brought the
  // section list up to date.
  TDescriber(TDoc& doc, std::int32_t index, AnsiString& text, const TSectionDescriptionOptions& options)
      : doc_(doc), s_(index), n_(index + 1), section_(*doc.Sections[static_cast<std::size_t>(index)]), text_(text),
        options_(options) {}

  void Build() {
    // The section count is tested first because Header writes the title as a side effect; with a
    // single section not even the collapsed title may appear.
    if (doc_.SectionCount() > 1 && Header(0)) Breaks();
    if (Header(1)) PageSettings();
    if (Header(2)) Columns();
    if (Header(3)) PageNumbering();
    if (Header(4)) HeadersFooters();
    if (Header(5)) Notes();
  }

 private:
  // The part's expander and title; true when the part is expanded (its body follows).
  bool Header(int part) {
    // The shift binds tighter than the mask. With ExpandedParts 5 (binary 101), part 2 gives 5 >>
    // 2 & 1 = 1 and is expanded, while part 1 gives 2 & 1 = 0 and is collapsed.
    const bool expanded = (options_.ExpandedParts >> part & 1) != 0;
    // Whichever part comes first starts without blank space, so the text has no leading empty line
    // when Breaks is left out.
    if (!text_.empty()) text_ += "\r\r";
    MakeSectionLink(text_, part, AnsiString(1, expanded ? spExpanded : spCollapsed));
    // The title is a second, invisible link with the same code as the glyph, so both lead to the
    // same action. Bold and hot area are toggles: each byte written here needs its partner after
    // the title, or the rest of the text would stay bold or clickable.
    text_ += spBold;
    text_ += spHotArea;
    text_ += spCodeStart;
    text_ += Num(part);
    text_ += spCodeEnd;
    text_ += PartTitles[static_cast<std::size_t>(part)];
    if (expanded) text_ += ':';
    text_ += spBold;
    text_ += spHotArea;
    return expanded;
  }

  void Breaks() {
    // A break is stored in the section that it ends. The break before this section is therefore
    // read from the previous section, and the one after it from this section.
    if (s_ > 0) {
      const TSection& previous = *doc_.Sections[static_cast<std::size_t>(s_ - 1)];
      text_ += '\r';
      text_ += FormatPatternText("%s before.", {Link(slBreakBefore, BreakLabel(previous.Format.BreakKind, true))});
      // In both notes it is the earlier section of the pair whose bottom footnotes matter, hence
      // the previous section here and this one below.
      if (previous.BottomFootnotesOnLastPage != 0)
        text_ += "\r\r" + FormatPatternText(BreakNoteBefore, {SectionLink(s_ - 1), Num(n_)});
    }
    if (s_ + 1 < doc_.SectionCount()) {
      text_ += '\r';
      text_ += FormatPatternText("%s after.", {Link(slBreakAfter, BreakLabel(section_.Format.BreakKind, true))});
      if (section_.BottomFootnotesOnLastPage != 0)
        text_ += "\r\r" + FormatPatternText(BreakNoteAfter, {Num(n_), SectionLink(s_ + 1)});
    }
  }

  void PageSettings() {
    const TPageSetup& setup = section_.PageSetup;
    const AnsiString unit = GetUnitSuffix();
    // The name comes from matching width and height against known paper sizes; without a match the
    // measurements themselves are printed.
    const int size = FindPaperSize(setup.PageWidth, setup.PageHeight);
    const AnsiString paper =
        size == CustomPaperSize
            ? FormatPatternText("custom, %s x %s%s", {Length(setup.PageWidth), Length(setup.PageHeight), unit})
            : GetPaperSizeName(size, setup.Landscape != 0);
    text_ += '\r';
    text_ += FormatPatternText("Paper format: %s, %s. %s",
                               {paper, setup.Landscape != 0 ? "landscape orientation" : "portrait orientation",
                                Link(slPaper, "Change...")});
    text_ += "\r\r";
    text_ += FormatPatternText(
        "Margins: left %s%s, top %s%s, right %s%s, bottom %s%s, header %s%s, footer %s%s. %s",
        {Length(setup.MarginLeft), unit, Length(setup.MarginTop), unit, Length(setup.MarginRight), unit,
         Length(setup.MarginBottom), unit, Length(setup.HeaderDistance), unit, Length(setup.FooterDistance), unit,
         Link(slMargins, "Change...")});
    // Only a continuous break can make the pages show another section's setup, so the note is not
    // considered after other breaks.
    if (s_ > 0 && doc_.Sections[static_cast<std::size_t>(s_ - 1)]->Format.BreakKind == sbContinuous) {
      const TSection* shown = doc_.PageSetupSectionOf(section_.FirstPar);
      // Without an answer the section counts as showing its own setup, and m == s_ then suppresses
      // the note.
      const std::int32_t m = shown != nullptr ? shown->SectionIndex : s_;
      if (m >= 0 && m < s_) {
        const AnsiString linkM = SectionLink(m);
        // Tells a single break from a run of them. For index 3 shown with the setup of index 1,
        // the series text says that Section 4 is displayed with the format of Section 2, and its
        // last link names Section 3, the direct neighbour whose break can be changed.
        const bool one = m == s_ - 1;
        text_ += "\r\r";
        text_ += FormatPatternText(one ? PageFormatNoteOne : PageFormatNoteSeries,
                                   {Num(n_), Num(n_), linkM, Num(n_), linkM, Num(n_), Num(n_),
                                    one ? linkM : SectionLink(s_ - 1),
                                    Link(slBreakBefore, "Click here to change break type")});
      }
    }
    text_ += "\r\r" + CheckBox(slMirrorMargins, setup.MirrorMargins != 0) + "Mirror margins in all the document sections.";
  }

  void Columns() {
    const TSectionFormat& format = section_.Format;
    text_ += '\r';
    // A count of 0 is described as one column as well.
    if (format.ColumnCount <= 1) {
      text_ += FormatPatternText("1 column. %s", {Link(slColumns, "Change...")});
      return;
    }
    text_ += FormatPatternText(
        "%d columns; %s%s. %s",
        {Num(format.ColumnCount), format.EqualColumns != 0 ? "equal column width" : "columns can have different widths",
         format.LineBetweenColumns != 0 ? "; line between columns" : "", Link(slColumns, "Change...")});
  }

  void PageNumbering() {
    AnsiString numbers;
    AnsiString number;
    // A sample of the format, always counted from 1 whatever the real start is: decimal numbers
    // give "1, 2, 3, 4, 5, ...".
    for (int i = 1; i <= 5; ++i) {
      FormatNumber(i, section_.PageNumberFormat, number);
      numbers += number + ", ";
    }
    numbers += "...";
    AnsiString start = "numbering continues from previous section";
    // The value -1 stands for no own start number; any other value is printed in the section's
    // number format.
    if (section_.PageNumberStart != -1) {
      FormatNumber(section_.PageNumberStart, section_.PageNumberFormat, number);
      start = FormatPatternText("numbering starts at %s", {number});
    }
    text_ += '\r';
    text_ += FormatPatternText("Default number format: %s; %s. %s", {numbers, start, Link(slPageNumbering, "Change...")});
  }

  // Returns nullptr when that section has no container of its own for the slot.
  const TField* Container(std::int32_t index, int slot) const {
    return doc_.Sections[static_cast<std::size_t>(index)]->HeaderFooters[static_cast<std::size_t>(slot)];
  }

  // Each slot gets one sentence: own container with content, own blank one, none anywhere, or
  // inherited from an earlier section.
  void HeadersFooters() {
    for (const int slot : SlotOrder) {
      const std::size_t k = static_cast<std::size_t>(slot);
      // Four codes are reserved for each slot. Slot 2 starts at 14 + 8 = 22, so Create is 22 and
      // Delete 25; slot 5 ends at 37, just below slDifferentFirstPage. A fifth action or seventh
      // slot would collide with that code.
      const int c = slHeaderFooter + 4 * slot;
      const bool footer = slot == hfEvenFooter || slot == hfFooter || slot == hfFirstFooter;
      // The literal is split because E and d are hex digits and would otherwise be read as part of
      // the \xA0 escape.
      const AnsiString viewEdit = Link(c + hlViewEdit, "View\xA0/\xA0" "Edit");
      const AnsiString create = Link(c + hlCreate, "Create");
      text_ += '\r';
      if (const TField* own = Container(s_, slot)) {
        // In a later section a blank container still matters, since it takes the place of an
        // inherited one. The first section has nothing to inherit, so there a blank container
        // reads the same as a missing one.
        if (IsBlank(doc_, *own)) {
          text_ += s_ > 0 ? FormatPatternText(BlankSentences[k], {viewEdit, Link(c + hlDelete, "Delete")})
                          : FormatPatternText(MissingSentences[k], {create});
          continue;
        }
        text_ += FormatPatternText(PresentSentences[k], {viewEdit, Link(c + hlDelete, "Delete")});
        if (options_.ContainerShown && !options_.ContainerShown(*own))
          text_ += FormatPatternText("\r\v\tNote:\t currently, none of the document pages use this %s.\v",
                                     {footer ? "footer" : "header"});
        continue;
      }
      // Walks back to the nearest earlier section that has a container. If sections 2 and 3 have
      // none and section 1 has one with text, section 3 reports the one of Section 1.
      std::int32_t m = s_ - 1;
      while (m >= 0 && Container(m, slot) == nullptr) --m;
      // A blank container in the first section counts as missing, in line with the wording used
      // for that section itself; a blank one in a later section is still reported as inherited.
      if (m < 0 || (m == 0 && IsBlank(doc_, *Container(0, slot)))) {
        text_ += FormatPatternText(MissingSentences[k], {create});
        continue;
      }
      text_ += FormatPatternText(InheritedSentences[k],
                                 {Num(n_), Num(n_), SectionLink(m),
                                  Link(c + hlCreateOwn, FormatPatternText(CreateOwnLabels[k], {Num(n_)}))});
    }
    const TPageSetup& setup = section_.PageSetup;
    text_ += "\r\r" + CheckBox(slDifferentFirstPage, setup.TitlePage != 0) +
             FormatPatternText("Different header and footer on the first page of Section %d.", {Num(n_)});
    text_ += "\r\r" + CheckBox(slDifferentOddEven, setup.FacingPages != 0) +
             "Different headers/footers on odd and even pages in all the document sections.";
  }

  // Returns a sample of the first four numbers and overwrites start with the formatted starting
  // number.
  static AnsiString NoteNumbers(const TNoteOptions& notes, AnsiString& start) {
    AnsiString numbers;
    AnsiString number;
    for (int i = 1; i <= 4; ++i) {
      FormatListNumber(i, notes.NumberFormat, number);
      numbers += number + ", ";
    }
    FormatListNumber(notes.StartAt, notes.NumberFormat, start);
    return numbers + "...";
  }

  void Notes() {
    AnsiString start;
    const TNoteOptions& foot = section_.Footnotes;
    const AnsiString footNumbers = NoteNumbers(foot, start);
    // Any value other than the two tested reads as continuing.
    const char* footRestart = foot.Restart == nrEachSection ? "numbering restarts with each new section"
                              : foot.Restart == nrEachPage  ? "numbering restarts on each new page"
                                                            : "numbering continues from previous section";
    text_ += '\r';
    text_ += FormatPatternText(
        "Footnote location: %s; number format: %s; footnote numbering starts at: %s; %s. %s",
        {foot.Position == npBottomOfPage ? "bottom of page" : "below text", footNumbers, start, footRestart,
         Link(slFootnotes, "Change...")});
    const TNoteOptions& end = section_.Endnotes;
    // Reuses start, so the footnote sentence has to be appended before this call.
    const AnsiString endNumbers = NoteNumbers(end, start);
    text_ += "\r\r";
    text_ += FormatPatternText(
        "Endnote location: %s; number format: %s; endnote numbering starts at: %s; %s. %s",
        {end.Position == npEndOfDocument ? "end of document" : "end of section", endNumbers, start,
         end.Restart == nrEachSection ? "numbering restarts with each new section"
                                      : "numbering continues from previous section",
         Link(slEndnotes, "Change...")});
    text_ += "\r\r" + CheckBox(slSuppressEndnotes, section_.PageSetup.NoEndnotesHere != 0) + "Suppress endnotes";
  }

  TDoc& doc_;
  // The section's 0-based index, used for lookups and link codes.
  std::int32_t s_;
  // The number shown to the user, s_ + 1.
  std::int32_t n_;
  const TSection& section_;
  AnsiString& text_;
  const TSectionDescriptionOptions& options_;
};

}  // namespace

// The same byte opens and closes the link, so a label must not contain another link. Code 8 with
// the label "Change..." gives 0x01 0x02 8 0x03 Change... 0x01, with the code in decimal digits.
void MakeSectionLink(AnsiString& text, int code, const AnsiString& label) {
  text += spLink;
  text += spCodeStart;
  text += Num(code);
  text += spCodeEnd;
  text += label;
  text += spLink;
}

void BuildSectionDescription(TDoc& doc, std::int32_t section, AnsiString& text,
                             const TSectionDescriptionOptions& options) {
  text.clear();
  // Must come before the range check and before any section is read by index.
  doc.UpdateSectionIndex();
  if (section < 0 || section >= doc.SectionCount()) return;
  // IsBlank compares the containers' start and end paragraphs, which have to be current by then.
  doc.UpdateFieldPositions();
  TDescriber(doc, section, text, options).Build();
}

// Leaves ContainerShown unset, so this variant never adds the note about a header or footer that
// no page uses.
void BuildSectionDescription(TDoc& doc, std::int32_t section, AnsiString& text) {
  TSectionDescriptionOptions options;
  options.ExpandedParts = Options()->Internal.SectMan_PropCategories;
  BuildSectionDescription(doc, section, text, options);
}
