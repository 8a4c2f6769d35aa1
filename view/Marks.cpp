// The small pictures line painting draws in place of or beside characters: paragraph-format
// icons, break labels, the line-break, optional-hyphen and tab symbols, bookmark brackets, the
// frame of a note mark; and tabs with their leaders and the numbers of note marks.
#include <algorithm>
#include <array>

#include "document/Document.h"
#include "document/Fields.h"
#include "document/Paragraph.h"
#include "document/Section.h"
#include "foundation/Content.h"
#include "foundation/Colors.h"
#include "foundation/Drawing.h"
#include "foundation/Fonts.h"
#include "foundation/TabTables.h"
#include "foundation/Units.h"
#include "view/Line.h"
#include "view/Measuring.h"
#include "view/PaintState.h"

namespace view {

namespace {

// An attribute holding the NotSet sentinel counts as off here, just like zero, so an unspecified
// format value never switches on a mark.
bool IsSet(std::int32_t v) { return v != 0 && v != NotSet; }

// Takes a size, not a right and bottom edge. Empty or negative sizes draw nothing, so callers may
// subtract from a height without checking it first.
void Fill(platform::TCanvas& dc, int x, int y, int w, int h, TColorRef color) {
  if (w > 0 && h > 0) dc.FillSolidRect({x, y, x + w, y + h}, color);
}

// The mark colour of a run: its text colour unless the user's scheme has a colour of its own.
TColorRef MarkColor(const TPaintState& s) { return s.Inactive || !s.SchemeMarkColor ? s.TextColor : s.MarkColor; }

// The cast through an unsigned byte matters where char is signed: byte 0xE9 becomes 0x00E9,
// whereas a direct cast would sign-extend it to 0xFFE9.
WideString Widen(std::string_view text) {
  WideString w;
  for (char c : text) w.push_back(static_cast<char16_t>(static_cast<std::uint8_t>(c)));
  return w;
}

// The three 12 x 10 icons of the paragraph formats (keep with next, keep lines together, page
// break before), '#' set.
constexpr std::array<const char*, 30> kIconRows = {
    "............", ".....##.....", ".....##.....", ".....##.....", ".....##.....",
    "..########..", "...######...", "....####....", ".....##.....", "............",
    "............", ".#########..", ".#..........", ".#.######...", ".#..........",
    ".#.######...", ".#..........", ".#.######...", ".#########..", "............",
    "..######....", "..#....##...", "..#....#.#..", "..#....####.", "..#.......#.",
    "..#.......#.", "..#.......#.", "..#.......#.", "..#########.", "............"};

}  // namespace

// An index outside 0 to 5 is clamped to the nearest label. The order is relied on by
// PaintBreakLabel, which picks its line style from the same index: 0, 1, or 2 and above.
const char* BreakLabelText(int index) {
  static const char* const texts[] = {"Page Break",
                                      "Column Break",
                                      "Section Break (Continuous)",
                                      "Section Break (Next Page)",
                                      "Section Break (Even Page)",
                                      "Section Break (Odd Page)"};
  return texts[std::clamp(index, 0, 5)];
}

// Works out how many leader characters fill a tab cell and where the first one starts. With a cell
// 74 wide and a character 7 wide, 10 fit and 4 pixels remain: a centre tab starts 2 pixels in,
// other tabs 4 pixels in, so that the run ends at the cell's right edge. Leader 3 starts at the
// left edge and gets about a fifth more characters, here 12, and so overruns the cell; the caller
// has to clip it. On false the count is 0.
bool LeaderLayout(int leader, int tabKind, int cellLeft, int cellWidth, int charWidth, int& firstX, int& count) {
  count = 0;
  firstX = cellLeft;
  // A font without a width for the leader character draws no leader.
  if (leader < 1 || leader > 3 || charWidth <= 0 || cellWidth <= 0) return false;
  int n = cellWidth / charWidth;
  if (leader == 3) n += std::max(1, ScaleByPercent(n, 20));
  // The second test is for leader 3: its extra character makes n at least 1 even when not a single
  // one fits the cell.
  if (n <= 0 || cellWidth / charWidth == 0) return false;
  const int rest = cellWidth % charWidth;
  if (leader == 3) firstX = cellLeft;
  else if (tabKind == tkCenter) firstX = cellLeft + rest / 2;
  else firstX = cellLeft + rest;
  count = n;
  return true;
}

// Keep-with-next and page-break icons appear in the main story only, the keep-together icon in
// every story. The icons lie left of the text and are laid out from right to left.
void PaintParagraphIcons(TPaintState& s) {
  const TParFormat& pf = s.Par->Format;
  const bool main = s.Doc->StoryOf(s.Par->Index()) == stMain;
  const bool icons[3] = {main && IsSet(pf.KeepNext), IsSet(pf.KeepIntact), main && IsSet(pf.PageBreakBefore)};
  if (!icons[0] && !icons[1] && !icons[2]) return;
  const int zoom = s.Doc->Zoom > 0 ? s.Doc->Zoom : 100;
  // Icons keep their 12 x 10 size from 75 percent up and shrink below that: 50 percent gives 6 x
  // 5. The lower bound of 1 keeps a tiny zoom from yielding an empty rectangle.
  const bool stretched = zoom < 75;
  const int w = stretched ? std::max(1, 12 * zoom / 100) : 12;
  const int h = stretched ? std::max(1, 10 * zoom / 100) : 10;
  // The icon strip: set pixels white on black, so that combined by XOR they invert what is there.
  std::unique_ptr<platform::TCanvas> strip = s.Dc->CreateCompatible(12, 30);
  if (strip == nullptr) return;
  strip->FillSolidRect({0, 0, 12, 30}, 0);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 12; ++x)
      if (kIconRows[static_cast<std::size_t>(y)][x] == '#') strip->SetPixel(x, y, 0xFFFFFF);
  const TLine& L = *s.Line;
  const int y = s.ZoomedSpaceAbove() + (s.Doc->ScaleByZoom(L.Ascent + L.Descent) - h) / 2;
  int firstX = s.X.empty() ? 0 : s.X[0];
  // A list label stands before the text, so its first position replaces that of the line. Label
  // positions are not zoomed yet; the product is taken in 64 bits because position times zoom
  // could overflow before the division.
  if (const TPar* label = s.Par->ListLabel.get(); label != nullptr && label->LineCount() > 0) {
    if (const TLine* ll = LayoutLine(label->Line(0)); ll != nullptr && !ll->XPositions().empty())
      firstX = Clamp32(static_cast<std::int64_t>(ll->XPositions()[0]) * zoom / 800);
  }
  // Only a start left of the text edge moves the icons. With w = 12 and firstX = -20 the first
  // icon lands 44 pixels left of TextLeft; a positive indent leaves it at 24.
  int x = s.TextLeft - 2 * w + std::min(0, firstX);
  for (int k = 0; k < 3; ++k) {
    if (!icons[k]) continue;
    if (stretched)
      s.Dc->StretchBlt({x, y, x + w, y + h}, *strip, {0, 10 * k, 12, 10 * k + 10}, platform::TRop::SrcInvert);
    else
      s.Dc->BitBlt(x, y, w, h, *strip, 0, 10 * k, platform::TRop::SrcInvert);
    // Reached only for icons drawn, so an absent one leaves no gap. At full size all three stand
    // at x, x - 14 and x - 27.
    x -= k == 0 ? w + 2 : w + 1;
  }
}

void PaintBreakLabel(TPaintState& s, int labelIndex) {
  const std::string_view text = BreakLabelText(labelIndex);
  TCharFormat f = DefaultCharFormat;
  f.Font = 0;
  TSharedFont* font = s.SelectFontAt(f, 16);
  // The label font displaces the run's font, so the latter is marked for reselection, before the
  // early return so that a failed selection is covered too.
  s.FontDue = true;
  if (font == nullptr) return;
  platform::TCanvas& dc = *s.Dc;
  const TColorRef color = MarkColor(s);
  const int i = s.CharIndex;
  const int boxLeft = s.CharX(i);
  const int charWidth = s.CharX(i + 1) - boxLeft;
  const int labelWidth = font->TextWidth(text);
  // The box may be wider than the character itself, leaving at least 15 pixels of dots on either
  // side. For a character 40 wide and a label 80 wide the box is 110 and the label starts 15 in.
  const int box = std::max(charWidth, labelWidth + 30);
  const int baseline = s.RunBaseline(s.Format);
  const int labelLeft = boxLeft + (box - labelWidth) / 2;
  if (std::min(labelWidth, box) < box - 2) {
    const int labelHeight = font->Ascent + font->Descent;
    // The label's text top is baseline minus ascent; half its height below that is the middle,
    // where the dots run.
    const int y = baseline + labelHeight / 2 - font->Ascent - std::max(1, s.Doc->ScaleByZoom(1)) / 2;
    auto dots = [&](int x1, int x2) {
      if (x2 < x1) return;
      if (labelIndex == 0) {
        DrawDottedLineH(dc, x1, x2, y, color);
      } else {
        DrawSparseDottedLineH(dc, x1, x2, y, color);
        if (labelIndex >= 2) DrawSparseDottedLineH(dc, x1, x2, y + 2, color);
      }
    };
    dots(boxLeft, labelLeft - 2);
    dots(labelLeft + labelWidth + 1, boxLeft + box - 1);
  }
  dc.SetTextColor(color);
  dc.SelectFont(*font->Handle);
  dc.TextOut(labelLeft, baseline - font->Ascent, Widen(text));
  // Puts the run's colour back, or text drawn afterwards could come out in the mark colour.
  dc.SetTextColor(s.TextColor);
}

// Draws a left-pointing arrow with a stem rising at its right end. The pixels are not scaled; only
// the cell they are centred in is, so at 200 percent the arrow sits 5 pixels into a 22-pixel cell,
// and at low zoom it overhangs the cell on the left.
void PaintLineBreakSymbol(TPaintState& s) {
  s.SelectRunFont();
  const int cellLeft = s.CharX(s.CharIndex);
  const int cellWidth = std::max(1, s.Doc->ScaleByZoom(11));
  const int a = s.FontAscent();
  const int left = cellLeft + (cellWidth - 11) / 2;
  const int top = s.RunTextTop() + (a - 7) / 2;
  const TColorRef c = MarkColor(s);
  platform::TCanvas& dc = *s.Dc;
  Fill(dc, left + 0, top + 4, 9, 1, c);
  Fill(dc, left + 1, top + 3, 2, 3, c);
  Fill(dc, left + 2, top + 2, 2, 5, c);
  Fill(dc, left + 9, top + 0, 1, 4, c);
}

// Draws a bar at the middle of the character's cell, with a tick to the right at the top and one
// to the left at the bottom. The bar stays 2 pixels inside the font height at both ends; a font 4
// pixels high or less gets no symbol.
void PaintOptionalHyphenSymbol(TPaintState& s) {
  s.SelectRunFont();
  const int i = s.CharIndex;
  const int x = (s.CharX(i) + s.CharX(i + 1)) / 2;
  const int top = s.RunTextTop() + 2;
  const int height = s.FontAscent() + s.FontDescent() - 4;
  if (height <= 0) return;
  const TColorRef c = MarkColor(s);
  platform::TCanvas& dc = *s.Dc;
  Fill(dc, x, top, 1, height, c);
  Fill(dc, x + 1, top - 1, 3, 1, c);
  Fill(dc, x - 3, top + height, 3, 1, c);
}

void PaintBookmarkBracket(TPaintState& s, bool opening) {
  const TLine& L = *s.Line;
  const TDoc& doc = *s.Doc;
  const TParFormat& pf = s.Par->Format;
  const int height = doc.ScaleByZoom(L.Ascent + L.Descent);
  int top = s.ZoomedSpaceAbove();
  // Exact spacing is stored negated. The baseline is taken to lie at 80 percent of it: 20 pixels
  // of spacing with a zoomed ascent of 19 give 16 - 19, moving the bracket up by 3.
  if (HasExactSpacing(pf)) {
    top += RoundDiv(static_cast<std::int64_t>(doc.TwipsToPixelsY(-pf.LineSpacing)) * 80, 100) - doc.ScaleByZoom(L.Ascent);
  } else if (pf.LineRule == 1 && pf.LineSpacing > 0 && pf.LineSpacing < 240) {
    top -= L.BaseAscent * (240 - pf.LineSpacing) / 240;
  }
  const int boundary = s.CharX(s.CharIndex);
  // Both stems cover the same two pixels, boundary - 1 and boundary; only the arms differ,
  // reaching right for an opening bracket and left for a closing one.
  const int left = opening ? boundary - 1 : boundary - 4;
  const TColorRef c = s.Inactive ? ApplySmartColor(kSilver) : MarkColor(s);
  platform::TCanvas& dc = *s.Dc;
  Fill(dc, left, top, 5, 2, c);
  Fill(dc, left, top + height - 2, 5, 2, c);
  Fill(dc, opening ? left : left + 3, top + 2, 2, height - 4, c);
}

void PaintTab(TPaintState& s) {
  // TabInfo packs two values: the low four bits hold the tab kind, the rest the leader. 0x21 is
  // kind 1 with leader 2.
  const int kind = s.TabInfo & 15;
  const int leader = s.TabInfo >> 4;
  const bool caps = leader != 0 && IsSet(s.Format.SmallCaps);
  // Small caps are switched off while the leader is measured and drawn, with the font marked due
  // so that SelectRunFont takes the change into account. The end of the method undoes this, so no
  // return may be added in between.
  if (caps) {
    s.Format.SmallCaps = 0;
    s.FontDue = true;
  }
  s.SelectRunFont();
  const int i = s.CharIndex;
  const int cellLeft = s.CharX(i);
  const int cellWidth = s.CharX(i + 1) - cellLeft;
  const int top = s.RunTextTop();
  const int a = s.FontAscent();
  if (IsSet(s.Format.Underline)) RecordUnderline(s, i, i + 1, top);
  platform::TCanvas& dc = *s.Dc;
  if (s.MarksShown && (s.MarkTypes & smTabs) != 0) {
    // The arrow has a fixed pixel size, so in a cell narrower than 10 pixels the offset turns
    // negative and it overhangs.
    const int left = cellLeft + (cellWidth - 10) / 2;
    const int y = top + (a - 5) / 2;
    const TColorRef c = MarkColor(s);
    Fill(dc, left + 0, y + 2, 6, 1, c);
    Fill(dc, left + 6, y + 0, 2, 5, c);
    Fill(dc, left + 8, y + 1, 2, 3, c);
    Fill(dc, left + 9, y + 2, 3, 1, c);
  }
  if (leader >= 1 && leader <= 3 && s.Font != nullptr) {
    const std::uint8_t ch = leader == 1 ? '.' : leader == 2 ? '-' : '_';
    const int c = s.Font->Widths[ch];
    int first = 0, n = 0;
    if (LeaderLayout(leader, kind, cellLeft, cellWidth, c, first, n)) {
      dc.SelectFont(*s.Font->Handle);
      dc.SetTextColor(s.TextColor);
      const WideString text(static_cast<std::size_t>(n), static_cast<char16_t>(ch));
      // Underscores overrun the cell to fill it without a gap, so they are clipped to it; Save and
      // Restore keep the clip from affecting later drawing.
      if (leader == 3) {
        const int depth = dc.Save();
        dc.IntersectClipRect({cellLeft, top, cellLeft + cellWidth, top + a + s.FontDescent()});
        dc.TextOut(first, top, text);
        dc.Restore(depth);
      } else {
        // Explicit advances hold the characters to the width LeaderLayout counted with, so the run
        // takes exactly n * c pixels.
        const std::vector<int> advances(static_cast<std::size_t>(n), c);
        dc.ExtTextOut(first, top, 0, nullptr, text, advances.data());
      }
    }
  }
  if (caps) {
    s.Format.SmallCaps = 1;
    s.FontDue = true;
  }
}

namespace {

// The note reference a note-number mark stands for.
const TField* NoteReferenceOf(const TPaintState& s) {
  TDoc& doc = *s.Doc;
  const TPar& par = *s.Par;
  const int story = doc.StoryOf(par.Index());
  const std::uint8_t* data = par.Content.Data();
  const std::int32_t size = par.Content.Size();
  // Inside a note the paragraph must begin with the start tag of its note text, which links back
  // to the reference. A note paragraph without it yields null.
  if (story == stFootnotes || story == stEndnotes) {
    if (size >= ContentTagSize && IsTagAt(data, size) && data[1] == tcExtentStart) {
      const TField* text = doc.FieldHandles.Resolve(ReadTagValue(data + 3));
      if (text != nullptr && text->Kind == fkNoteText) return text->NoteReference;
    }
    return nullptr;
  }
  // Elsewhere the search walks back through the tags directly before the mark and stops at the
  // first position that is not a tag. The nearest note reference wins; other tags are stepped
  // over.
  for (std::int32_t p = s.TagOffset - ContentTagSize; p >= 0 && IsTagAt(data + p, size - p); p -= ContentTagSize) {
    if (data[p + 1] != tcExtentStart) continue;
    const TField* f = doc.FieldHandles.Resolve(ReadTagValue(data + p + 3));
    if (f != nullptr && f->Kind == fkNoteReference) return f;
  }
  return nullptr;
}

}  // namespace

// The mark is one character in the content but may show several, so each character of the number
// is put in its place in s.Text in turn and flushed. An unresolved reference shows "?".
void PaintNoteNumber(TPaintState& s) {
  const TField* reference = NoteReferenceOf(s);
  const AnsiString number = reference != nullptr ? reference->NumberText : AnsiString("?");
  s.SelectRunFont();
  const int i = s.CharIndex;
  const int cellLeft = s.CharX(i);
  const int cellWidth = s.CharX(i + 1) - cellLeft;
  const int top = s.RunTextTop();
  if (IsSet(s.Format.Underline)) RecordUnderline(s, i, i + 1, top);
  platform::TCanvas& dc = *s.Dc;
  if (s.MarksShown && (s.MarkTypes & smNoteMarks) != 0) {
    // The frame is drawn with complemented colours, masked to 24 bits, so black text gives
    // 0xFFFFFF. The canvas colours are saved because the number is drawn after it.
    const TColorRef bk = dc.BkColor(), text = dc.TextColor();
    dc.SetBkColor(~PaletteColor(csPageBackground) & 0xFFFFFF);
    dc.SetTextColor(~s.TextColor & 0xFFFFFF);
    const int y = std::max(top, s.ZoomedSpaceAbove());
    dc.DrawFocusRect({cellLeft, y, cellLeft + cellWidth, y + s.FontAscent() + s.FontDescent() - 1});
    dc.SetBkColor(bk);
    dc.SetTextColor(text);
  }
  if (number.empty() || static_cast<std::size_t>(i) >= s.Text.size()) return;
  // Symbol numbering spreads the mark's width over its characters, a pixel at a time.
  std::vector<int> advances;
  bool symbols = false;
  if (reference != nullptr && number.size() > 1) {
    const bool endnote = reference->NoteText != nullptr && reference->NoteText->IsEndnote != 0;
    if (const TSection* section = s.Doc->SectionOf(reference->Start.Par))
      symbols = (endnote ? section->Endnotes : section->Footnotes).NumberFormat == 9;
  }
  const int n = static_cast<int>(number.size());
  // The first characters take the remainder: a width of 20 over 3 symbols gives 7, 7 and 6, which
  // add up to the cell. Other numbering uses the font's own widths.
  for (int k = 0; k < n; ++k)
    advances.push_back(symbols ? cellWidth / n + (k < cellWidth % n ? 1 : 0)
                               : (s.Font != nullptr ? s.Font->Widths[static_cast<std::uint8_t>(number[static_cast<std::size_t>(k)])] : 0));
  const std::uint8_t saved = s.Text[static_cast<std::size_t>(i)];
  const std::int32_t underline = s.Format.Underline;
  s.Format.Underline = 0;  // the mark was recorded once above
  int offset = 0;
  for (int k = 0; k < n; ++k) {
    s.Text[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(number[static_cast<std::size_t>(k)]);
    s.RunStart = i;
    s.RunLength = 1;
    s.RunWide = false;
    // Every character is drawn from the same cell, so the sum of the earlier advances shifts it:
    // with widths of 6 the offsets are 0, 6 and 12.
    s.ExtraX = offset;
    s.Flush();
    offset += advances[static_cast<std::size_t>(k)];
  }
  s.Format.Underline = underline;
  // The paragraph's placeholder character and a zero shift must be back before the following text
  // is painted.
  s.Text[static_cast<std::size_t>(i)] = saved;
  s.ExtraX = 0;
}

}  // namespace view
