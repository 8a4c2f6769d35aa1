// Painting a laid-out line: the band's background, the text in runs of one format at the
// line's zoomed widths, objects, the list label, the neighbours' overhangs, the selection and
// the guides, on the screen through the shared off-screen bitmap or straight onto a target.
#include <algorithm>
#include <array>
#include <climits>
#include <deque>

#include "document/Document.h"
#include "document/FieldInstr.h"
#include "document/Fields.h"
#include "document/LanguageServices.h"
#include "document/Paragraph.h"
#include "document/Pictures.h"
#include "document/Section.h"
#include "foundation/CharClasses.h"
#include "foundation/ColorReduction.h"
#include "foundation/Colors.h"
#include "foundation/Content.h"
#include "foundation/Drawing.h"
#include "foundation/Fonts.h"
#include "foundation/Options.h"
#include "foundation/SharedManagers.h"
#include "foundation/Styles.h"
#include "platform/CodePage.h"
#include "view/Line.h"
#include "view/Measuring.h"
#include "view/Page.h"
#include "view/PaintPage.h"
#include "view/PaintState.h"

namespace view {

namespace {

// A format value counts as on only when it is neither zero nor the NotSet marker, so an attribute
// that was left open behaves as off.
bool IsSet(std::int32_t v) { return v != 0 && v != NotSet; }

// A zero or negative zoom reads as 100, which keeps the products below from collapsing every
// position to zero.
std::int32_t ZoomOf(const TDoc& doc) { return doc.Zoom > 0 ? doc.Zoom : 100; }

// The common part of two rectangles (empty when they do not meet).
TRect Intersect(const TRect& a, const TRect& b) {
  // ClipRect narrows the rectangle it is given, so it works on a copy and the caller's rectangle
  // stays as it was.
  TRect r = a;
  return ClipRect(r, b) ? r : TRect{};
}

// The paragraph whose place in the document a line takes (a list label's owner).
const TPar& PlacePar(const TLine& line) { return line.Par->LabelOwner != nullptr ? *line.Par->LabelOwner : *line.Par; }

// Null for a null paragraph and for one without lines, so callers can pass on whatever they found
// without testing first.
TLine* LastLineOf(TPar* par) {
  return par != nullptr && par->LineCount() > 0 ? LayoutLine(par->Line(par->LineCount() - 1)) : nullptr;
}
TLine* FirstLineOf(TPar* par) { return par != nullptr && par->LineCount() > 0 ? LayoutLine(par->Line(0)) : nullptr; }

// The font of the document's first style, for a paragraph mark the current font cannot show.
std::int32_t FirstStyleFont(const TDoc& doc, std::int32_t fallback) {
  // The fallback is returned both when the document has no styles and when the first style leaves
  // the font open.
  if (doc.Styles == nullptr || doc.Styles->Count() == 0) return fallback;
  TCharFormat f = DefaultCharFormat;
  (*doc.Styles)[0].GetEffectiveFormats(&f, nullptr, 0);
  return f.Font == NotSet ? fallback : f.Font;
}

// The UTF-16 unit of every byte of a code page, made once for each code page painted in.
const std::array<char16_t, 256>& ByteUnits(int codePage) {
  // A deque is used because adding at its end leaves references to earlier elements valid; callers
  // hold the returned table by reference while others may be added.
  static std::deque<std::pair<int, std::array<char16_t, 256>>> tables;
  for (const auto& t : tables)
    if (t.first == codePage) return t.second;
  std::array<char16_t, 256> units{};
  for (int b = 0; b < 256; ++b) {
    WideString one;
    const char c = static_cast<char>(b);
    // Each byte is converted on its own, and one that cannot be converted alone is painted as a
    // question mark.
    units[static_cast<std::size_t>(b)] =
        platform::MultiByteToWide(codePage, std::string_view(&c, 1), one) && !one.empty() ? one[0] : u'?';
  }
  tables.emplace_back(codePage, units);
  return tables.back().second;
}

// A glyph counts as present if the font has the byte's code page 1252 character or the character
// the font itself maps the byte to. Byte 0x95 is thus tried as U+2022 first, then through
// CharOfByte.
bool FontHasChar(const TSharedFont* font, std::uint8_t byte) {
  if (font == nullptr || font->Handle == nullptr) return false;
  int advance = 0;
  WideString wide;
  const char c = static_cast<char>(byte);
  char32_t ch = byte;
  if (platform::MultiByteToWide(1252, std::string_view(&c, 1), wide) && !wide.empty()) ch = wide[0];
  return font->Handle->DesignAdvance(ch, advance) || font->Handle->DesignAdvance(font->Handle->CharOfByte(byte), advance);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Services

TLinePage ILinePaintServices::PageOf(const TLine& line) {
  TDoc& doc = line.Doc();
  TLinePage page;
  const TPage* placed = line.Page;
  // A placed line takes the setup of the section that rules its page; another takes that of its
  // paragraph, or of the owner if it is a list label.
  const TSection* section = placed != nullptr ? doc.PageSetupSectionOfPage(placed->Index)
                                              : doc.PageSetupSectionOf(PlacePar(line).Index());
  const TPageSetup ps = section != nullptr ? section->PageSetup : TPageSetup{};
  // Vertical page values as line tops are: screen pixels scaled by the zoom.
  auto zoomedY = [&](std::int32_t twips) { return doc.ScaleByZoom(doc.TwipsToScreenPixels(twips)); };
  const TPageMargins margins = GetPageMargins(doc, ps, placed != nullptr ? placed->Index : 0);
  // The page's own size wins over the section's setup when it is positive.
  page.Width = doc.TwipsToPixelsX(placed != nullptr && placed->Width > 0 ? placed->Width : ps.PageWidth);
  page.Height = zoomedY(placed != nullptr && placed->Height > 0 ? placed->Height : ps.PageHeight);
  page.MarginLeft = margins.ZoomedLeft;
  page.MarginRight = margins.ZoomedRight;
  page.MarginTop = zoomedY(ps.MarginTop);
  page.MarginBottom = zoomedY(ps.MarginBottom);
  page.HeaderTop = zoomedY(ps.HeaderDistance);
  page.FooterBottom = page.Height - zoomedY(ps.FooterDistance);
  if (placed != nullptr) {
    page.Index = placed->Index;
    page.HasHeader = placed->HeaderContainer != nullptr;
    page.HasFooter = placed->FooterContainer != nullptr;
    page.HeaderExtra = doc.ScaleByZoom(placed->HeaderExtra);
    page.FooterExtra = doc.ScaleByZoom(placed->FooterExtra);
    // Where the page is being painted, else its place in the view less the scroll position.
    TPoint origin;
    // PaintingPage also fills in the origin. If the page is neither being painted nor has a place
    // in the view, WindowRect stays empty and Blit then leaves out the clipping to the page.
    if (PaintingPage(origin) == placed)
      page.WindowRect = {origin.x, origin.y, Clamp32(static_cast<std::int64_t>(origin.x) + page.Width),
                         Clamp32(static_cast<std::int64_t>(origin.y) + page.Height)};
    else if (!placed->Rect.IsEmpty())
      page.WindowRect = {placed->Rect.left - doc.ScrollOrigin.X, placed->Rect.top - doc.ScrollOrigin.Y,
                         placed->Rect.right - doc.ScrollOrigin.X, placed->Rect.bottom - doc.ScrollOrigin.Y};
  }
  return page;
}

TRect ILinePaintServices::ClientRect(TDoc& /*doc*/, const platform::TCanvas& target) {
  // The rectangle is given in the canvas's shifted coordinates: with the origin at (10, 20), a
  // canvas of 800 by 600 covers -10, -20 to 790, 580.
  const TPoint o = target.Origin();
  return TRect{-o.x, -o.y, target.Width() - o.x, target.Height() - o.y};
}

TPoint ILinePaintServices::ScrollPosition(TDoc& doc) { return TPoint{doc.ScrollOrigin.X, doc.ScrollOrigin.Y}; }

// Returns the line the given number of places away and its top relative to this line's top, in
// zoomed pixels. The result is null for list labels, for offset zero, and where the page or story
// ends first.
TLine* ILinePaintServices::Neighbour(TLine& line, int offset, std::int32_t& relativeTop) {
  relativeTop = 0;
  if (line.Par->LabelOwner != nullptr || offset == 0) return nullptr;
  TDoc& doc = line.Doc();
  // A line on a page: its neighbours in the page's painting order, at their own tops.
  if (line.Page != nullptr) {
    const auto& lines = line.Page->Lines;
    std::int64_t slot = line.PageSlot;
    // The slot is believed only if the page's list still holds this very line there; otherwise the
    // line has no known neighbours.
    if (slot < 0 || slot >= static_cast<std::int64_t>(lines.size()) || lines[static_cast<std::size_t>(slot)] != &line) return nullptr;
    TLine* n = nullptr;
    // Empty slots are stepped over without being counted, so offset 2 means the second line that
    // exists, not the second slot.
    for (int k = 0; k < std::abs(offset); ++k) {
      n = nullptr;
      for (slot += offset < 0 ? -1 : 1; slot >= 0 && slot < static_cast<std::int64_t>(lines.size()); slot += offset < 0 ? -1 : 1)
        if ((n = lines[static_cast<std::size_t>(slot)]) != nullptr) break;
      if (n == nullptr) return nullptr;
    }
    // Both tops are scaled before they are subtracted, so the result is the distance between the
    // two painted positions rather than a separately rounded one.
    relativeTop = Clamp32(static_cast<std::int64_t>(doc.ScaleByZoom(n->Top)) - doc.ScaleByZoom(line.Top));
    return n;
  }
  const std::int32_t parIndex = line.Par->Index();
  const int story = doc.StoryOf(parIndex);
  // The step back may enter the paragraph before but does not leave the story. If that paragraph
  // has no lines the answer is null; the search does not go further up.
  auto previous = [&](TLine& l) -> TLine* {
    if (l.Index > 0) return LayoutLine(l.Par->Line(l.Index - 1));
    const std::int32_t p = l.Par->Index() - 1;
    return p >= 0 && doc.StoryOf(p) == story ? LastLineOf(doc.Par(p)) : nullptr;
  };
  auto next = [&](TLine& l) -> TLine* {
    if (l.Index + 1 < l.Par->LineCount()) return LayoutLine(l.Par->Line(l.Index + 1));
    const std::int32_t p = l.Par->Index() + 1;
    return p < doc.ParCount() && doc.StoryOf(p) == story ? FirstLineOf(doc.Par(p)) : nullptr;
  };
  TLine* n = &line;
  std::int64_t top = 0;
  // A negative offset moves one line back here, whatever its size. The line above starts its own
  // height higher, so a box 20 pixels high gets top -20.
  if (offset < 0) {
    n = previous(line);
    if (n != nullptr) top = -static_cast<std::int64_t>(n->GetBoxHeight());
  } else {
    for (int k = 0; k < offset && n != nullptr; ++k) {
      top += n->GetBoxHeight();
      n = next(*n);
    }
  }
  // A line pagination placed is nobody's neighbour off its page.
  if (n != nullptr && n->Page != nullptr) return nullptr;
  relativeTop = Clamp32(top);
  return n;
}

bool ILinePaintServices::ShowsMisspellings(TDoc& doc) {
  const TOptions* o = Options();
  // Marks also show while as-you-type checking is suspended, even if its option flag is off; the
  // underlining option and the document's own state must agree in either case.
  return o != nullptr && ((o->Flags2 & scCheckAsYouType) != 0 || LanguageServices().AsYouTypeSuspended()) &&
         (o->Flags2 & scUnderlineMisspellings) != 0 && LanguageServices().SpellMarksShown(doc);
}

TColorRef PaletteColor(int slot) {
  // Without a colour manager, or for a slot outside the palette, the system colours below stand
  // in, so callers get a usable colour in both cases.
  if (TColorManager* colors = ColorManager()) {
    if (slot >= 0 && slot < ColorSlotCount) return colors->ActivePalette().Colors[static_cast<std::size_t>(slot)].Color();
  }
  switch (slot) {
    case csPageBackground: return platform::GetSysColor(platform::COLOR_WINDOW);
    case csInterpageSpace: return platform::GetSysColor(platform::COLOR_BTNSHADOW);
    case csPageMarginBorder: return platform::RGB(0, 0, 255);
    default: return platform::GetSysColor(platform::COLOR_WINDOWTEXT);
  }
}

TColorRef ApplySmartColor(TColorRef color) {
  const TOptions* o = Options();
  // Without options, or with SmrtClrs off, the colour passes through unchanged; otherwise it is
  // adjusted against the page background.
  if (o == nullptr || !o->SmrtClrs) return color;
  return AdjustColorToBackground(color, PaletteColor(csPageBackground));
}

// ---------------------------------------------------------------------------------------------
// The paint state

std::int32_t TPaintState::CharX(std::int32_t i) const {
  // X holds one boundary more than there are characters, so index CharCount gives the right edge
  // of the text. Indexes outside that range are pulled to the nearest end, and before X is filled
  // the text's left edge is returned.
  if (X.empty()) return TextLeft;
  const std::size_t k = static_cast<std::size_t>(std::clamp<std::int32_t>(i, 0, static_cast<std::int32_t>(X.size()) - 1));
  return Clamp32(static_cast<std::int64_t>(TextLeft) + X[k]);
}

std::int32_t TPaintState::ZoomedSpaceAbove() const { return Doc->ScaleByZoom(Line->GetSpaceAbove()); }

// The distance from the band's top to the baseline in zoomed pixels. Run tops, object-free
// selection shapes and underline positions depend on one common value, so rounding is decided here
// and not by the callers.
std::int32_t TPaintState::LineBaseline() const {
  const TDoc& doc = *Doc;
  const TParFormat& pf = Par->Format;
  const std::int64_t z = ZoomOf(doc);
  if (HasExactSpacing(pf)) {
    // Exact spacing is stored as a negative number. INT32_MIN has no positive counterpart, so it
    // is replaced before negating. The baseline then lies at 80 percent of the exact height: 20
    // pixels put it 16 below the space above.
    const std::int64_t exact = doc.TwipsToPixelsY(pf.LineSpacing == INT32_MIN ? INT32_MAX : -pf.LineSpacing);
    return Clamp32(ZoomedSpaceAbove() + RoundDiv(exact * 80, 100));
  }
  // The product is kept in hundredths of a pixel so that the fraction is still there for the
  // rounding below.
  const std::int64_t product = (static_cast<std::int64_t>(Line->GetSpaceAbove()) + Line->Ascent) * z;
  std::int64_t base = product / 100;
  const std::int64_t fraction = product % 100;
  const std::int64_t descentFraction = (static_cast<std::int64_t>(Line->Descent) * z) % 100;
  // Half a pixel rounds up only if the descent's fraction is not larger. At zoom 125 with no space
  // above, ascent 14 gives 17.50; descent 3 gives 3.75, so the baseline stays at 17. At zoom 150,
  // ascent 11 gives 16.50 and descent 3 gives 4.50, so it becomes 17.
  if (fraction >= 50 && fraction >= descentFraction) ++base;
  // Proportional spacing below 240 lifts the baseline by the missing share of BaseAscent: spacing
  // 180 with BaseAscent 16 takes off 16 * 60 / 240 = 4.
  if (pf.LineRule == 1 && pf.LineSpacing > 0 && pf.LineSpacing < 240)
    base -= static_cast<std::int64_t>(Line->BaseAscent) * (240 - pf.LineSpacing) / 240;
  return Clamp32(base);
}

std::int32_t TPaintState::RunBaseline(const TCharFormat& f) const {
  std::int64_t base = LineBaseline();
  // The offset is in points, 20 twips each. Subtracting it raises the run for a positive offset,
  // as y grows downwards; an offset of 3 is 60 twips.
  if (IsSet(f.VertOffset)) base -= Doc->TwipsToPixelsY(Clamp32(static_cast<std::int64_t>(f.VertOffset) * 20));
  return Clamp32(base);
}

std::int32_t TPaintState::FontAscent() const { return Font != nullptr ? Font->Ascent : 0; }
std::int32_t TPaintState::FontDescent() const { return Font != nullptr ? Font->Descent : 0; }

// Text is output by its top edge, so the baseline has to be turned into the top of the font's
// cell, using the ascent and descent of the font now selected for the run.
std::int32_t TPaintState::RunTextTop() const {
  const std::int64_t base = RunBaseline(Format);
  const std::int64_t a = FontAscent();
  const std::int64_t d = FontDescent();
  // The superscript font has 65 percent of the full size, so dividing by 65 gives back the full
  // ascent. An ascent of 13 becomes 20, and the small text starts level with the top of full-size
  // text.
  if (Format.SuperSub == 1) {
    std::int64_t full = a * 100 / 65;
    if (IsSet(Format.SmallCaps)) {
      const std::int64_t caps = full * 100 / 80;
      full = caps - (caps - full);
    }
    return Clamp32(base - full);
  }
  // The subscript's cell ends where the full-size descent would end. With ascent 13 and descent 4
  // the full descent is 6, so the top is 11 above the baseline and the bottom 6 below it.
  if (Format.SuperSub == 2) return Clamp32(base + d * 100 / 65 - a - d);
  return Clamp32(base - a);
}

TColorRef TPaintState::RunColor() const {
  // Inactive text is silver, except on a silver highlight, where it would vanish and is painted
  // grey instead.
  if (Inactive) return static_cast<TColorRef>(Format.Highlight) == kSilver ? kGrey : kSilver;
  if (IsAutomaticColor(Format.TextColor)) return PaletteColor(csAutoText);
  // Only the low three bytes are colour, so the top byte is dropped before the colour is adjusted.
  return ApplySmartColor(static_cast<TColorRef>(Format.TextColor) & 0xFFFFFF);
}

// Picks a shared font for a size in half points, or null without a font manager. The work is done
// on a copy of the format, so the underline and strike settings stay in place for the code that
// paints them.
TSharedFont* TPaintState::SelectFontAt(const TCharFormat& format, std::int32_t halfPoints) {
  TFontManager* fonts = FontManager();
  if (fonts == nullptr) return nullptr;
  TCharFormat f = format;
  // Underlines and strike-through are painted here, not by the font.
  f.Underline = 0;
  f.Strike = 0;
  f.DoubleStrike = 0;
  // An open font number, or one outside the manager's list, falls back to the default font.
  if (f.Font == NotSet || f.Font < 0 || f.Font >= fonts->FontCount()) f.Font = fonts->DefaultFont;
  const std::int32_t size = std::clamp<std::int32_t>(halfPoints, 1, 0x7FFF);
  return fonts->SelectFont(f, Doc->FontSizeToZoomedHeight(size), Dc, true, false);
}

// The font is chosen only when text is about to need it. Whoever changes the format's font
// settings, or lets other code draw on the canvas, sets FontDue; several changes in a row then
// cost one selection.
void TPaintState::SelectRunFont() {
  if (!FontDue) return;
  FontDue = false;
  const std::int32_t size = Format.FontSize == NotSet || Format.FontSize <= 0 ? DefaultCharFormat.FontSize : Format.FontSize;
  const bool caps = IsSet(Format.SmallCaps);
  const bool script = Format.SuperSub == 1 || Format.SuperSub == 2;
  // Small capitals within super- or subscript take both reductions, 80 percent of 65 being 52.
  // From 24 half points the rounded sizes are 19 for small capitals, 16 for script and 12 for
  // both.
  const int percent = caps && script ? 52 : caps ? 80 : script ? 65 : 100;
  FullFont = SelectFontAt(Format, size);
  Font = percent == 100 ? FullFont : SelectFontAt(Format, std::max(1, RoundDiv(static_cast<std::int64_t>(size) * percent, 100)));
}

// Paints characters from index first with that character at x and the top of the run's font at y.
// For a wide run, first has to be the run's start, because RunWideText is indexed from there.
void TPaintState::OutputText(std::int32_t x, std::int32_t y, std::int32_t first, std::int32_t count) {
  if (Font == nullptr || count <= 0) return;
  const std::int32_t total = static_cast<std::int32_t>(Text.size());
  // The start is clamped before the count, so the count can be cut against what is left of the
  // text and does not go beyond the buffers.
  first = std::clamp(first, 0, total);
  count = std::min(count, total - first);
  if (RunWide) count = std::min<std::int32_t>(count, static_cast<std::int32_t>(RunWideText.size()));
  if (count <= 0) return;
  // Only the characters near the part of the band that can be painted are output.
  const TRect box = Dc->ClipBox();
  // Glyphs may reach beyond their advance, so the trimming leaves a margin of one font height plus
  // 8 pixels on either side.
  const std::int64_t pad = static_cast<std::int64_t>(FontAscent()) + FontDescent() + 8;
  // The shift between stored and painted positions. If x lies 2 pixels right of the first
  // character's boundary, base is 2 and each later character moves by the same 2.
  const std::int64_t base = static_cast<std::int64_t>(x) - CharX(first);
  // From and to are counted from first. Trimming moves these ends only; the painted position still
  // comes from CharX, so the characters that remain keep their places.
  std::int32_t from = 0;
  std::int32_t to = count;
  while (from < to && base + CharX(first + from + 1) < box.left - pad) ++from;
  while (to > from && base + CharX(first + to - 1) > box.right + pad) --to;
  if (from >= to) return;

  const bool allCaps = IsSet(Format.AllCaps);
  const bool smallCaps = IsSet(Format.SmallCaps) && !allCaps;
  int charset = 0;
  if (TFontManager* fonts = FontManager()) {
    const std::int32_t index = Format.Font;
    if (index >= 0 && index < fonts->FontCount()) charset = fonts->Font(index).Charset;
  }
  int codePage = platform::CodePageOfCharset(charset);
  // The byte table holds one unit for a single byte, and a code page numbered below 1250, such as
  // 932, is painted as 1252.
  if (codePage < 1250) codePage = 1252;
  const bool symbol = charset == platform::SYMBOL_CHARSET;
  const std::array<char16_t, 256>& units = ByteUnits(codePage);
  std::vector<int> advances;
  WideString wide;
  // Outputs the characters from a up to but not including b in one font. The line's zoomed widths
  // are passed as advances, so the text fills the places layout gave it even if the font's own
  // widths differ at this zoom.
  auto emit = [&](std::int32_t a, std::int32_t b, TSharedFont* font) {
    if (font == nullptr || b <= a) return;
    advances.clear();
    wide.clear();
    for (std::int32_t k = a; k < b; ++k) {
      const std::size_t i = static_cast<std::size_t>(first + k);
      // A character without a stored width gets advance 0, which keeps the advances as long as the
      // text.
      advances.push_back(i < Line->ZoomedWidths.size() ? Line->ZoomedWidths[i] : 0);
      if (RunWide) {
        // Wide units go out as they are; the capitals and code page mapping below apply to byte
        // text.
        wide.push_back(RunWideText[static_cast<std::size_t>(k)]);
        continue;
      }
      std::uint8_t byte = Text[i];
      if (allCaps || IsSet(Format.SmallCaps)) byte = UpperByte(byte);
      // A symbol font has its own mapping from bytes to characters, so the code page table is not
      // used for it.
      wide.push_back(symbol ? static_cast<char16_t>(font->Handle->CharOfByte(byte)) : units[byte]);
    }
    Dc->SelectFont(*font->Handle);
    // The pieces share the baseline of the run's font.
    const std::int32_t dy = FontAscent() - font->Ascent;
    Dc->ExtTextOut(Clamp32(base + CharX(first + a)), y + dy, 0, nullptr, wide, advances.data());
  };
  if (!smallCaps || RunWide) {
    emit(from, to, Font);
  } else {
    // Lower-case letters in the reduced font, everything else at full size.
    const std::int32_t size = Format.FontSize == NotSet || Format.FontSize <= 0 ? DefaultCharFormat.FontSize : Format.FontSize;
    const bool script = Format.SuperSub == 1 || Format.SuperSub == 2;
    // In super- or subscript the capitals take the script size, not FullFont, which holds the size
    // before any reduction. From 24 half points, capitals are painted at 16 and the reduced
    // letters at 12.
    TSharedFont* fullFont = script ? SelectFontAt(Format, std::max(1, RoundDiv(static_cast<std::int64_t>(size) * 65, 100))) : FullFont;
    TSharedFont* lowFont = Font;
    std::int32_t k = from;
    while (k < to) {
      // Neighbouring characters of the same kind go out together: "abC1" becomes "ab" in the
      // reduced font and "C1" in the full one.
      const bool lower = IsLowerByte(Text[static_cast<std::size_t>(first + k)]);
      std::int32_t e = k + 1;
      while (e < to && IsLowerByte(Text[static_cast<std::size_t>(first + e)]) == lower) ++e;
      emit(k, e, lower ? lowFont : fullFont);
      k = e;
    }
    // The last piece may have left the full-size font on the canvas, so the run's own font is
    // selected again.
    if (Font != nullptr) Dc->SelectFont(*Font->Handle);
  }
}

// One painting of the current run, moved by dx and dy and optionally in another colour. The
// canvas's text colour is put back at the end, so several passes can follow one another.
void TPaintState::TextPass(std::int32_t dx, std::int32_t dy, const TColorRef* color) {
  SelectRunFont();
  const TColorRef saved = Dc->TextColor();
  if (color != nullptr) Dc->SetTextColor(*color);
  const std::int32_t x = Clamp32(static_cast<std::int64_t>(CharX(RunStart)) + dx + ExtraX);
  const std::int32_t y = Clamp32(static_cast<std::int64_t>(RunTextTop()) + dy);
  OutputText(x, y, RunStart, RunLength);
  // The hyphen of a hyphenated line belongs to the run that reaches the line's end. It is set so
  // that it ends at the last boundary: boundary 300 and hyphen width 7 put it at 293.
  if (Line->Hyphenated && RunStart + RunLength >= Line->CharCount && Font != nullptr) {
    const std::int32_t hyphen = Font->Widths['-'];
    Dc->SelectFont(*Font->Handle);
    Dc->TextOut(CharX(Line->CharCount) - hyphen + dx, y, WideString(u"-"));
  }
  Dc->SetTextColor(saved);
}

// Paints the collected characters with the current format, so it has to run before that format
// changes. With nothing collected it leaves the format and a symbol font waiting for its
// characters alone.
void TPaintState::Flush(bool /*force*/) {
  if (RunLength <= 0) {
    RunLength = 0;
    return;
  }
  SelectRunFont();
  Dc->SetTextColor(TextColor);
  const std::int32_t top = RunTextTop();
  const std::int32_t end = RunStart + RunLength;
  // The underline is only noted here; AfterText has the line's underlines painted once all runs
  // are done.
  if (IsSet(Format.Underline)) RecordUnderline(*this, RunStart, end, top);
  if (!SuppressText) PaintRunWithEffects(*this);
  PaintStrikeThrough(*this, RunStart, end, top);
  // The next run starts behind this one, and the wide text is emptied so that its units again
  // match the run from index 0.
  RunStart = end;
  RunLength = 0;
  RunWide = false;
  RunWideText.clear();
  // The font of a symbol field lasts for one painted run; afterwards the font from before, or one
  // set in the meantime, returns.
  if (SymbolActive) {
    Format.Font = SymbolRestoreFont;
    SymbolActive = false;
    FontDue = true;
  }
}

// ---------------------------------------------------------------------------------------------
// The painter

namespace {

// Paints one line once. SetUp fills the state s, which the members and the helper functions taking
// it share while PaintBand runs. Coordinates in s are relative to the band's top left corner;
// Paint moves the canvas origin to match.
class TLinePainter {
 public:
  TLinePainter(TLine& line, platform::TCanvas& target) : L(line), doc(line.Doc()), target_(target) {}
  void Paint(std::int32_t x, std::int32_t y);

 private:
  TLine& L;
  TDoc& doc;
  platform::TCanvas& target_;
  TPaintState s;
  // The selected part of the band in band coordinates. It is filled on the screen only, keeps the
  // neighbours out while they are painted, and is inverted after the text.
  platform::TRegion selection_;
  std::int32_t lineTop_ = 0;  // the band's top on its page (zoomed pixels)

  void SetUp();
  void PaintBand();
  void BuildSelection();
  void Background();
  void Neighbours();
  void ListLabel();
  void Text();
  void Walk();
  void Character(std::uint8_t code, std::int32_t tagOffset, std::uint8_t tabInfo, std::int32_t value, int tagCode);
  void Attribute(int code, std::int32_t value);
  void Extent(bool start, std::int32_t handle);
  void Object(int tagCode, std::int32_t handle);
  void AddToRun();
  void FlushAlone(const TColorRef* color);
  void AfterText();
  void ColumnLine();
  void NoteSeparator();
  void Guides();
  void HeaderFooterFrame();
  void Blit(platform::TCanvas& bitmap, const TRect& visible);
  bool SpacesShown() const { return s.MarksShown && (s.MarkTypes & smSpaces) != 0; }
  // A mark can have its own colour only as a run of its own. That splitting is done when the
  // scheme sets a mark colour and the paragraph is active; otherwise marks join the text around
  // them.
  bool AloneInMarkColor() const { return s.SchemeMarkColor && !s.Inactive; }
};

// Drawing is set for the call and cleared on every way out.
struct TDrawingFlag {
  TLine& line;
  explicit TDrawingFlag(TLine& l) : line(l) { line.Drawing = true; }
  ~TDrawingFlag() { line.Drawing = false; }
};

void TLinePainter::SetUp() {
  s.Doc = &doc;
  s.Line = &L;
  s.Par = L.Par;
  s.Rendering = doc.Flag(dsRendering);
  s.Sample = doc.Flag(dsSampleLine);
  // Neighbours and ListLabel set this flag around their inner Draw calls. A nested line paints
  // straight onto the band's canvas and fetches no neighbours of its own, which ends the
  // recursion.
  s.Nested = doc.Flag(dsNestedLine) && !s.Rendering && !s.Sample;
  s.Screen = !s.Rendering && !s.Sample && !s.Nested;
  s.Preview = doc.PreviewMode != 0;
  s.LabelPar = L.Par->LabelOwner != nullptr;
  const TPar& place = PlacePar(L);
  const std::int32_t parIndex = place.Index();
  const int story = doc.StoryOf(parIndex);
  s.Inactive = doc.IsParInactive(parIndex);
  const TOptions* o = Options();
  s.MarksShown = o != nullptr && o->View.SpecSymbols && !s.Preview && !s.Rendering && !s.Sample;
  s.MarkTypes = o != nullptr ? o->View.SpecSymbTypesEx : 0;
  s.Page = LinePaintServices().PageOf(L);
  // While a header or footer is edited the document text may be hidden (a View command).
  s.TextHidden = doc.Flag(dsHideDocumentText) && doc.EditedHeaderFooter != nullptr && !s.Rendering &&
                 story != stHeadersFooters;
  // The boundaries further down are summed from these widths, so they have to be computed first.
  if (!s.TextHidden) L.ComputeZoomedWidths();
  // The box height is taken from the line with its height raised for a moment: 20 becomes 23. The
  // stored height is put back at once, so layout does not see the change.
  if (doc.Flag(dsTallerBand)) {
    const std::int32_t saved = L.Height;
    L.Height = Clamp32(static_cast<std::int64_t>(L.Height) * 115 / 100);
    s.BandHeight = L.GetBoxHeight();
    L.Height = saved;
  } else {
    s.BandHeight = L.GetBoxHeight();
  }
  // Band width and the text's left edge.
  s.BandWidth = s.Page.Width;
  s.TextLeft = s.Page.MarginLeft;
  const TSection* section = doc.SectionOf(parIndex);
  // In a section with several columns the band covers only this line's column. The first column's
  // band reaches to the page's left edge and the last one's to the right edge, so the margins are
  // painted as well.
  if (section != nullptr && L.Column >= 0 && section->Format.ColumnCount > 1 && story == stMain) {
    TColumnExtent e;
    section->GetColumnExtent(L.Column, e);
    const bool firstColumn = L.Column == 0;
    const bool lastColumn = L.Column >= section->Format.ColumnCount - 1;
    const std::int32_t left = firstColumn ? 0 : s.Page.MarginLeft + doc.TwipsToPixelsX(e.Left);
    const std::int32_t right = lastColumn ? s.Page.Width : s.Page.MarginLeft + doc.TwipsToPixelsX(e.Right);
    s.BandWidth = std::max(0, right - left);
    // TextLeft is relative to the band from here on. With a left margin of 96, a column extent
    // starting at 300 and its text at 310, the band starts at 396 and the text 10 pixels into it.
    s.TextLeft = s.Page.MarginLeft + doc.TwipsToPixelsX(e.X) - left;
  }
  s.BandWidth = std::max(0, s.BandWidth);
  // The zoomed boundaries, as the zoomed widths add up.
  s.X.assign(static_cast<std::size_t>(std::max(0, L.CharCount)) + 1, 0);
  if (!s.TextHidden) {
    // The stored position has 8 units to a pixel at zoom 100, so one division by 800 removes both
    // the units and the percent: 80 at zoom 150 is 80 * 150 / 800 = 15.
    const std::int64_t x0 = L.XPositions().empty() ? 0 : static_cast<std::int64_t>(L.XPositions()[0]) * ZoomOf(doc) / 800;
    std::int64_t x = x0;
    s.X[0] = Clamp32(x);
    // Each boundary is the one before plus a width: from 15, widths 7, 8 and 6 give 22, 30 and 36.
    // Rounding therefore does not open gaps between characters.
    for (std::int32_t i = 0; i < L.CharCount; ++i) {
      if (static_cast<std::size_t>(i) < L.ZoomedWidths.size()) x += L.ZoomedWidths[static_cast<std::size_t>(i)];
      s.X[static_cast<std::size_t>(i) + 1] = Clamp32(x);
    }
  }
  // The characters as painted.
  s.Text.assign(static_cast<std::size_t>(std::max(0, L.CharCount)), 0);
  for (std::int32_t i = 0; i < L.CharCount; ++i) s.Text[static_cast<std::size_t>(i)] = L.CharAt(i);
  s.MarkColor = PaletteColor(csSpecialSymbol);
  s.SchemeMarkColor = false;
  if (TColorManager* colors = ColorManager()) {
    // The address comparison asks whether the scheme's palette is the active one. Only then does
    // the scheme text matter, where -1 means the slot has no colour of its own.
    if (&colors->ActivePalette() == &colors->SchemePalette() && o != nullptr && !o->Colors.empty()) {
      TColorScheme scheme;
      scheme.LoadFromText(o->Colors);
      s.SchemeMarkColor = scheme.Colors[csSpecialSymbol] != -1;
    }
  }
  // Lines the page has placed know their top on it.
  lineTop_ = L.Page != nullptr ? doc.ScaleByZoom(L.Top) : 0;
}

// Only the screen goes through the off-screen bitmap; rendering, samples and nested lines are
// painted directly onto the target.
void TLinePainter::Paint(std::int32_t x, std::int32_t y) {
  TDrawingFlag drawing(L);
  SetUp();
  if (!s.Screen) {
    s.Dc = &target_;
    const int depth = target_.Save();
    const TPoint o = target_.Origin();
    // After this shift the band's top left corner is (0, 0) for the painting code. The saved depth
    // undoes the shift along with whatever else was set on the target.
    target_.SetOrigin({Clamp32(static_cast<std::int64_t>(o.x) + x), Clamp32(static_cast<std::int64_t>(o.y) + y)});
    PaintBand();
    target_.Restore(depth);
    return;
  }
  // The screen: the visible part of the band is painted off screen, then copied.
  const TRect client = LinePaintServices().ClientRect(doc, target_);
  const TRect band{x, y, Clamp32(static_cast<std::int64_t>(x) + s.BandWidth), Clamp32(static_cast<std::int64_t>(y) + s.BandHeight)};
  const TRect visible = Intersect(band, client);
  if (visible.IsEmpty()) return;
  TServiceBitmap* shared = SharedServiceBitmap(0);
  std::unique_ptr<platform::TCanvas> own;
  platform::TCanvas* bitmap = nullptr;
  if (shared != nullptr) {
    // The limits are raised before the size is asked for and are not lowered again. They follow
    // the client area, capped at the largest side a canvas may have.
    shared->MaxWidth = std::max(shared->MaxWidth, std::min(client.Width(), platform::kMaxCanvasSide));
    shared->MaxHeight = std::max(shared->MaxHeight, std::min(client.Height(), platform::kMaxCanvasSide));
    shared->EnsureSize(visible.Width(), visible.Height());
    bitmap = shared->Canvas();
  }
  // If there is no shared bitmap, or it is still smaller than the visible part, a canvas of its
  // own serves for this one call.
  if (bitmap == nullptr || bitmap->Width() < visible.Width() || bitmap->Height() < visible.Height()) {
    own = target_.CreateCompatible(visible.Width(), visible.Height());
    bitmap = own.get();
  }
  if (bitmap == nullptr) return;
  s.Dc = bitmap;
  s.BandOrigin = {x, y};
  // The bitmap holds just the visible part. For a band at x -30 in a window starting at 0,
  // BitmapLeft is 30, and the origin of -30 brings band column 30 to bitmap column 0.
  s.BitmapLeft = visible.left - x;
  s.BitmapTop = visible.top - y;
  const int depth = bitmap->Save();
  // The order matters: the clip is cleared before the new one is intersected with it, and the
  // origin is set in between because the rectangle is given in band coordinates.
  bitmap->SelectClipRgn(nullptr);
  bitmap->SetOrigin({-s.BitmapLeft, -s.BitmapTop});
  bitmap->IntersectClipRect({s.BitmapLeft, s.BitmapTop, s.BitmapLeft + visible.Width(), s.BitmapTop + visible.Height()});
  PaintBand();
  bitmap->Restore(depth);
  Blit(*bitmap, visible);
}

void TLinePainter::PaintBand() {
  platform::TCanvas& dc = *s.Dc;
  dc.SetBkMode(platform::TBkMode::Transparent);
  // RunTextTop supplies top edges, so text has to be aligned by its top left corner.
  dc.SetTextAlign(platform::TA_LEFT | platform::TA_TOP);
  // The selection has to be known before the background, because the neighbours painted there are
  // clipped by it.
  if (s.Screen) BuildSelection();
  Background();
  Text();
  AfterText();
}

// Collects the selected parts of this line in one region. Nothing is collected for list labels,
// for hidden text, or while dsKeepTypingFormat is on, when ListLabel marks the labels instead.
void TLinePainter::BuildSelection() {
  if (s.LabelPar || doc.Flag(dsKeepTypingFormat) || !doc.HasSelection() || s.TextHidden) return;
  const std::int32_t parIndex = L.Par->Index();
  const int story = doc.StoryOf(parIndex);
  // Header and footer text shows a selection only while it is being edited and its paragraph is
  // active.
  if (story == stHeadersFooters && (doc.EditedHeaderFooter == nullptr || doc.IsParInactive(parIndex))) return;
  const std::int32_t first = L.FirstChar;
  const std::int32_t last = L.FirstChar + L.CharCount;
  if (doc.IsSingleObjectSelected()) {
    const TDocRange& r = doc.Selection.First();
    // A single selected object on this line is not inverted; Object passes a flag with which it
    // draws itself as selected.
    if (r.Start.Par == parIndex && r.Start.Offset >= first && r.Start.Offset < last) return;
  }
  // The gaps above the line stay unselected. The overlap is added only when both gaps are present.
  const std::int32_t gaps = L.TopGap + L.NoteGap + (L.TopGap > 0 && L.NoteGap > 0 ? L.SpacingOverlap : 0);
  const std::int32_t top = doc.ScaleByZoom(gaps);
  const std::int32_t bottom = s.BandHeight;
  const std::int32_t baseline = s.LineBaseline();
  auto before = [](const TDocPosition& a, std::int32_t par, std::int32_t offset) {
    return a.Par < par || (a.Par == par && a.Offset < offset);
  };
  // The ranges are in document order: find the first that may reach this line.
  const std::int32_t count = doc.Selection.Count();
  // The search ends at the first range whose end lies beyond the line's first character. A range
  // that ends exactly there covers nothing of this line and is passed over.
  std::int32_t lo = 0, hi = count;
  while (lo < hi) {
    const std::int32_t mid = lo + (hi - lo) / 2;
    const TDocPosition& end = doc.Selection.GetRange(mid)->End;
    if (before(end, parIndex, first) || (end.Par == parIndex && end.Offset == first)) lo = mid + 1;
    else hi = mid;
  }
  for (std::int32_t k = lo; k < count; ++k) {
    const TDocRange& r = *doc.Selection.GetRange(k);
    // As the ranges are sorted, the first one starting at or behind the line's end finishes the
    // loop.
    if (!before(r.Start, parIndex, last)) break;
    if (!before(r.Start, r.End.Par, r.End.Offset)) continue;
    // An end outside the line is replaced by the line's own edge. For a line starting at 40 with
    // 30 characters, a range from 45 to 60 gives a = 5 and b = 20; one reaching beyond 70 gives b
    // = 30.
    const bool startsHere = r.Start.Par == parIndex && r.Start.Offset > first;
    const bool endsHere = r.End.Par == parIndex && r.End.Offset < last;
    const std::int32_t a = startsHere ? r.Start.Offset - first : 0;
    const std::int32_t b = endsHere ? r.End.Offset - first : L.CharCount;
    if (b <= a) continue;
    std::int32_t sx = s.CharX(a), ex = s.CharX(b);
    std::int32_t st = 0, sb = 0, et = 0, eb = 0;
    // Pictures and embedded objects are upright even within italic text, so the selection edge
    // beside them stays vertical.
    auto slanted = [&](std::int32_t i) {
      const std::uint8_t c = L.CharAt(i);
      return c != pcPicture && c != pcObject && IsSet(doc.IsItalicAt(parIndex, first + i + 1));
    };
    if (startsHere && slanted(a)) {
      // The edge leans by a quarter of the height. With the baseline 16 pixels below the top and 8
      // above the bottom, the upper corner moves 4 to the right and the lower one 2 to the left.
      st = (baseline - top) / 4;
      sb = (bottom - baseline) / 4;
    }
    if (endsHere && b > 0 && slanted(b - 1)) {
      et = (baseline - top) / 4;
      eb = (bottom - baseline) / 4;
    }
    const std::vector<TPoint> polygon{{sx + st, top}, {ex + et, top}, {ex - eb, bottom}, {sx - sb, bottom}};
    // The pieces are joined into one region, so a spot covered by two slanted pieces is still
    // inverted once and not turned back.
    selection_ = platform::TRegion::Combine(selection_, platform::TRegion::FromPolygon(polygon, platform::TFillMode::Winding),
                                            platform::TRegionOp::Or);
  }
}

void TLinePainter::Background() {
  platform::TCanvas& dc = *s.Dc;
  const TCharFormat start = L.StartFormat();
  s.Format = start;
  if (s.Screen) {
    // The fill covers whatever the shared bitmap held before, so it comes first; shading and
    // highlight follow, then neighbours and label on top of them.
    dc.FillSolidRect({0, 0, s.BandWidth, s.BandHeight}, PaletteColor(csPageBackground));
    if (!s.TextHidden) {
      PaintFieldShading(s);
      PaintHighlight(s);
    }
    if (!s.TextHidden) Neighbours();
    if (!s.TextHidden) ListLabel();
  } else if (s.Nested) {
    // A nested line fills no background, since that would wipe out the band it is being painted
    // into.
    if (!s.TextHidden) ListLabel();
  } else {
    ListLabel();
    s.Format = start;
    if (!s.TextHidden) {
      PaintHighlight(s);
      if (doc.Flag(dsShadeInRendering)) PaintFieldShading(s);
    }
  }
}

// Lets the adjoining lines paint into this band, as their glyphs may reach over their own edges.
// The canvas clip cuts off the rest.
void TLinePainter::Neighbours() {
  if (s.LabelPar) return;
  const int story = doc.StoryOf(L.Par->Index());
  const bool spelling = LinePaintServices().ShowsMisspellings(doc) && !s.Preview;
  platform::TCanvas& dc = *s.Dc;
  auto paint = [&](TLine* n, std::int32_t top) {
    if (n == nullptr || n->Column != L.Column || n->Par->LabelOwner != nullptr) return;
    // Header or footer text and body text do not paint into each other, even if they are next to
    // each other in the page's order.
    if ((doc.StoryOf(n->Par->Index()) == stHeadersFooters) != (story == stHeadersFooters)) return;
    const int depth = dc.Save();
    // The selected area will be inverted at the end, so the neighbours' overhangs are cut out of
    // it beforehand.
    if (!selection_.IsEmpty()) {
      platform::TRegion clip;
      if (!dc.GetClipRgn(clip)) clip = platform::TRegion(TRect{0, 0, dc.Width(), dc.Height()});
      platform::TRegion excluded = selection_;
      // Clip regions use the canvas's own pixels while the selection uses band coordinates, so it
      // is moved by the origin before the two are combined.
      excluded.Offset(dc.Origin().x, dc.Origin().y);
      clip = platform::TRegion::Combine(clip, excluded, platform::TRegionOp::Diff);
      dc.SelectClipRgn(&clip);
    }
    {
      // Without this flag the inner Draw would take the screen path and overwrite the shared
      // bitmap that this band is still being painted in.
      TFlagScope nested(doc, dsNestedLine, true);
      n->Draw(dc, 0, top);
    }
    dc.Restore(depth);
  };
  std::int32_t top = 0;
  ILinePaintServices& services = LinePaintServices();
  // The line above is painted only if it overhangs or misspellings are shown, the next one
  // regardless, and the second one below only with exact spacing, where text can be taller than
  // its line.
  if (TLine* p = services.Neighbour(L, -1, top); p != nullptr && (p->Overhangs || spelling)) paint(p, top);
  if (TLine* n = services.Neighbour(L, 1, top)) paint(n, top);
  if (TLine* n = services.Neighbour(L, 2, top); n != nullptr && HasExactSpacing(n->Par->Format)) paint(n, top);
  // The inner draws selected fonts of their own on the same canvas, so this line has to select its
  // font afresh.
  s.FontDue = true;
}

void TLinePainter::ListLabel() {
  // The label belongs to the first line of its paragraph; a label's own line has none, which stops
  // a second round.
  if (s.LabelPar || L.Index != 0) return;
  TPar* label = L.Par->ListLabel.get();
  if (label == nullptr || label->LineCount() == 0 || label->Content.Size() == 0) return;
  TLine* ll = LayoutLine(label->Line(0));
  if (ll == nullptr) return;
  // A line that consists solely of a page or column break shows no label.
  if (L.CharCount == 1 && (L.CharAt(0) == pcColumnBreak || L.CharAt(0) == pcPageBreak)) return;
  // The label takes its owner's format, left aligned, and the owner line's place and metrics.
  const TParFormat savedFormat = label->Format;
  label->Format = L.Par->Format;
  label->Format.Alignment = 0;
  // What the label line borrows below is put back after Draw. A return added in between would
  // leave it with the owner's page, slot and metrics.
  TPage* page = ll->Page;
  const std::int32_t slot = ll->PageSlot, column = ll->Column, ascent = ll->Ascent, descent = ll->Descent,
                     baseAscent = ll->BaseAscent, height = ll->Height;
  ll->Page = L.Page;
  ll->PageSlot = L.PageSlot;
  ll->Column = L.Column;
  ll->Ascent = L.Ascent;
  ll->Descent = L.Descent;
  ll->BaseAscent = L.BaseAscent;
  ll->Height = L.Height;
  // The widths are needed here already to find the label's end, before the inner Draw computes
  // them itself.
  ll->ComputeZoomedWidths();
  std::int64_t labelEnd = ll->XPositions().empty() ? 0 : static_cast<std::int64_t>(ll->XPositions()[0]) * ZoomOf(doc) / 800;
  for (std::int32_t w : ll->ZoomedWidths) labelEnd += w;
  // The label is shifted so that it ends where the owner's text starts: with the text at 48 and
  // the label's end at 30 it moves 18 to the right.
  const std::int32_t dx = Clamp32(static_cast<std::int64_t>(s.X.empty() ? 0 : s.X[0]) - labelEnd);
  {
    TFlagScope nested(doc, dsNestedLine, !s.Rendering && !s.Sample);
    ll->Draw(*s.Dc, dx, 0);
  }
  ll->Page = page;
  ll->PageSlot = slot;
  ll->Column = column;
  ll->Ascent = ascent;
  ll->Descent = descent;
  ll->BaseAscent = baseAscent;
  ll->Height = height;
  label->Format = savedFormat;
  s.FontDue = true;
  // Bullet selection shows the selected paragraphs' labels inverted.
  if (s.Screen && doc.Flag(dsKeepTypingFormat) && doc.HasSelection()) {
    TDocRange bounds;
    doc.Selection.GetBounds(bounds);
    const std::int32_t p = L.Par->Index();
    // Every label between the first and last selected paragraph is inverted, wherever in those
    // paragraphs the selection starts or ends.
    if (p >= bounds.Start.Par && p <= bounds.End.Par) {
      const std::int32_t gaps = L.TopGap + L.NoteGap + (L.TopGap > 0 && L.NoteGap > 0 ? L.SpacingOverlap : 0);
      std::int64_t width = 0;
      for (std::int32_t w : ll->ZoomedWidths) width += w;
      const std::int32_t right = s.CharX(0);
      s.Dc->InvertRect({Clamp32(right - width), doc.ScaleByZoom(gaps), right, s.BandHeight});
    }
  }
}

void TLinePainter::Text() {
  if (s.TextHidden) return;
  // The walk applies each attribute tag on top of this format, so it has to start from the line's
  // first format and not from what the background pass left.
  s.Format = L.StartFormat();
  s.FontDue = true;
  s.TextColor = s.RunColor();
  s.Dc->SetTextColor(s.TextColor);
  if (s.MarksShown && !s.Rendering && !s.Sample) {
    if (L.Index == 0 && !s.LabelPar) PaintParagraphIcons(s);
    const bool spaces = SpacesShown();
    // Only the painted copy changes. The widths were computed from the real characters, so showing
    // marks does not move the text.
    for (std::uint8_t& c : s.Text) {
      if (c == ' ' && spaces) c = 0xB7;
      else if (c >= pcEnSpace && c <= pcQuarterEmSpace) c = spaces ? 0x95 : 0x20;
      else if (const std::uint8_t d = SpecialCodeDisplayChar(c); d != 0 && c < 32) c = d;
    }
  }
  s.CharIndex = 0;
  s.RunStart = 0;
  s.RunLength = 0;
  Walk();
  // The walk flushes only when something changes, so the last run is still waiting here.
  s.Flush();
}

// The run's start is fixed by its first character. CharIndex is not advanced here; Walk does that
// after each character.
void TLinePainter::AddToRun() {
  if (s.RunLength == 0) s.RunStart = s.CharIndex;
  ++s.RunLength;
}

// Paints the current character as a run of its own, with what was collected before it going out
// first in the old colour. A null colour keeps the text's colour.
void TLinePainter::FlushAlone(const TColorRef* color) {
  s.Flush();
  AddToRun();
  const TColorRef saved = s.TextColor;
  if (color != nullptr) s.TextColor = *color;
  s.Flush();
  s.TextColor = saved;
  s.Dc->SetTextColor(saved);
}

// Reads the line's content in order. A byte other than zero is a character; a zero byte begins a
// tag with its code, an info byte and a value. Character tags take up one index as well, while
// attribute and extent tags take none.
void TLinePainter::Walk() {
  const std::uint8_t* data = L.Par->Content.Data();
  const std::int32_t size = std::min(L.Par->Content.Size(), Clamp32(static_cast<std::int64_t>(L.ContentOffset) + L.ContentLength));
  std::int32_t pos = std::max(0, L.ContentOffset);
  // The index may equal the count so that tags behind the last character, such as the end of a
  // bookmark, still take effect. The first further character ends the loop.
  while (pos < size && s.CharIndex <= L.CharCount) {
    if (data[pos] != 0) {
      if (s.CharIndex >= L.CharCount) break;
      const std::uint8_t b = data[pos];
      if (b == ' ' && AloneInMarkColor() && SpacesShown()) {
        FlushAlone(&s.MarkColor);
      } else {
        // Byte characters and wide units cannot share a run, so a wide run is finished first.
        if (s.RunWide) s.Flush();
        AddToRun();
      }
      ++s.CharIndex;
      ++pos;
      continue;
    }
    // A zero byte that does not begin a whole tag ends the walk, as the position of the next item
    // could not be known.
    if (!IsTagAt(data + pos, size - pos)) break;
    const int code = data[pos + 1];
    const std::uint8_t info = data[pos + 2];
    const std::int32_t value = ReadTagValue(data + pos + 3);
    if (IsAttributeCode(code)) {
      Attribute(code, value);
    } else if (IsExtentCode(code)) {
      Extent(code == tcExtentStart, value);
    } else if (IsCharacterCode(code)) {
      if (s.CharIndex >= L.CharCount) break;
      Character(L.CharAt(s.CharIndex), pos, info, value, code);
      ++s.CharIndex;
    }
    pos += ContentTagSize;
  }
}

void TLinePainter::Attribute(int code, std::int32_t value) {
  switch (code) {
    // These return before the flush, so the run is not split for a change that cannot be seen.
    case 8: case 19: case 21: case 22:
      return;  // character style, spacing, kerning and language change nothing painted
    default:
      break;
  }
  // The characters collected so far belong to the old format and have to be painted before it
  // changes.
  s.Flush();
  switch (code) {
    case 0:
      // While a symbol field's font is in use, a font change is kept aside and takes effect when
      // that font is given back.
      if (s.SymbolActive) s.SymbolRestoreFont = value;
      else s.Format.Font = value;
      s.FontDue = true;
      return;
    case 15:
      s.Format.TextColor = value;
      s.TextColor = s.RunColor();
      return;
    case 16:
      s.Format.Highlight = value;
      // For inactive text RunColor depends on the highlight, so the colour has to be worked out
      // again; for active text it does not.
      if (s.Inactive) s.TextColor = s.RunColor();
      return;
    case 1: case 2: case 3: case 9: case 10: case 17: case 18:
      s.Format[code] = value;
      s.FontDue = true;
      return;
    default:
      s.Format[code] = value;
      return;
  }
}

void TLinePainter::Extent(bool start, std::int32_t handle) {
  const TField* field = doc.FieldHandles.Resolve(handle);
  // A handle that no longer resolves to a field is passed over and the text goes on as before.
  if (field == nullptr) return;
  if (field->Kind == fkBookmark && s.MarksShown && (s.MarkTypes & smBookmarks) != 0) {
    s.Flush();
    PaintBookmarkBracket(s, start);
    ++s.MarksDrawn;
    return;
  }
  if (start && field->Kind == fkField && field->FieldType == ftSymbol && !s.SymbolActive) {
    AnsiString name;
    ParseSymbolInstruction(field->Instruction, name);
    if (name.empty() || FontManager() == nullptr) return;
    // A face name has room for LF_FACESIZE characters including the closing zero, so longer names
    // are cut.
    if (name.size() > static_cast<std::size_t>(platform::LF_FACESIZE - 1)) name.resize(platform::LF_FACESIZE - 1);
    // The flush comes before the font is replaced and before SymbolActive is set; otherwise the
    // earlier text would take the symbol font or use up its one run.
    s.Flush();
    s.SymbolRestoreFont = s.Format.Font;
    s.Format.Font = FontManager()->FindOrAddFont(name, 1, false);
    s.SymbolActive = true;
    s.FontDue = true;
  }
}

// Deals with one tag that stands for one character. A branch either adds the character to the run
// or flushes and paints it itself; in both cases Walk moves on to the next index.
void TLinePainter::Character(std::uint8_t code, std::int32_t tagOffset, std::uint8_t tabInfo, std::int32_t value,
                             int tagCode) {
  const std::size_t i = static_cast<std::size_t>(s.CharIndex);
  if (tagCode == tcPicture || tagCode == tcObject) {
    Object(tagCode, value);
    return;
  }
  if (tagCode == tcWideChar) {
    // Byte text already collected is painted first, since RunWide applies to the whole run.
    if (!s.RunWide && s.RunLength > 0) s.Flush();
    s.RunWide = true;
    char16_t unit = static_cast<char16_t>(value & 0xFFFF);
    if (unit == u' ' && SpacesShown()) unit = 0xB7;
    // RunWideText needs one unit for each character of the run, so it is emptied when a new run
    // begins.
    if (s.RunLength == 0) s.RunWideText.clear();
    AddToRun();
    s.RunWideText.push_back(unit);
    return;
  }
  if (s.RunWide) s.Flush();
  switch (code) {
    case pcParEnd:
    case 4:
    case 5:
      if (!s.MarksShown || (s.MarkTypes & smParagraphMarks) == 0) {
        s.Flush();
        return;
      }
      s.SelectRunFont();
      // If the font has no glyph for the mark, the document's first style supplies one. The flag
      // lets this happen once per line, so a style font without the glyph is not tried over and
      // over.
      if (!FontHasChar(s.Font, s.Text[i]) && !s.FirstStyleFont) {
        s.Flush();
        s.FirstStyleFont = true;
        s.Format.Font = FirstStyleFont(doc, s.Format.Font);
        s.FontDue = true;
      }
      if (AloneInMarkColor()) FlushAlone(&s.MarkColor);
      else AddToRun();
      return;
    case pcSectionBreak:
    case pcColumnBreak:
    case pcPageBreak:
      s.Flush();
      if (s.MarksShown) {
        // The label numbers are 0 for a page break, 1 for a column break and 2 to 5 for a section
        // break by its kind, limited to 0 to 3. A section that cannot be found gives 2.
        int index = code == pcPageBreak ? 0 : code == pcColumnBreak ? 1 : 2;
        if (code == pcSectionBreak) {
          const TSection* section = doc.ResolveSection(value);
          if (section == nullptr) section = L.Par->GetSectionBreak();
          index = 2 + (section != nullptr ? std::clamp<int>(section->Format.BreakKind, 0, 3) : 0);
        }
        PaintBreakLabel(s, index);
        ++s.MarksDrawn;
      }
      return;
    case pcLineBreak:
      s.Flush();
      if (s.MarksShown) {
        PaintLineBreakSymbol(s);
        ++s.MarksDrawn;
      }
      return;
    case pcTab:
      s.Flush();
      s.TabInfo = tabInfo;
      PaintTab(s);
      ++s.MarksDrawn;
      // The tab was painted on its own, so the next run must start behind it.
      s.RunStart = s.CharIndex + 1;
      return;
    case pcNoBreakSpace:
    case pcNoBreakHyphen:
    case pcEmDash:
    case pcEnDash:
    case pcEnSpace:
    case pcEmSpace:
    case pcQuarterEmSpace:
      if (s.MarksShown) {
        const bool alone = code == pcNoBreakSpace || code == pcNoBreakHyphen || code >= pcEnSpace;
        if (alone && AloneInMarkColor()) FlushAlone(&s.MarkColor);
        else AddToRun();
      } else {
        // With marks hidden the codes are replaced by what they look like; 151 and 150 are the em
        // and en dash in code page 1252.
        s.Text[i] = code == pcNoBreakHyphen ? '-' : code == pcEmDash ? 151 : code == pcEnDash ? 150 : ' ';
        FlushAlone(nullptr);
      }
      return;
    case pcOptionalHyphen: {
      // An optional hyphen that takes up width is painted as a real hyphen, and one without width
      // leaves no trace. With its mark shown, the symbol is painted in either case.
      const bool width = i < L.ZoomedWidths.size() && L.ZoomedWidths[i] > 0;
      const bool shown = s.MarksShown && (s.MarkTypes & smOptionalHyphens) != 0;
      s.Flush();
      if (shown) {
        PaintOptionalHyphenSymbol(s);
        ++s.MarksDrawn;
      } else if (width) {
        s.Text[i] = '-';
        FlushAlone(nullptr);
      }
      return;
    }
    case pcNoteNumber:
      s.Flush();
      s.TagOffset = tagOffset;
      PaintNoteNumber(s);
      ++s.MarksDrawn;
      s.RunStart = s.CharIndex + 1;
      return;
    default:
      s.Flush();  // reserved codes are counted, not painted
      return;
  }
}

// Places a picture or object with its bottom on the baseline and lets it draw itself. The
// collected text goes out first so that the painting order follows the text.
void TLinePainter::Object(int tagCode, std::int32_t handle) {
  s.Flush();
  ++s.ObjectsDrawn;
  TDocObject* object = doc.ObjectHandles.Resolve(handle);
  const TObjectMetrics m = ObjectMetricsSlot.Get().Metrics(doc, static_cast<std::uint8_t>(tagCode), handle);
  const std::int64_t sx = s.LabelPar ? 100 : m.ScaleX;
  const std::int64_t sy = s.LabelPar ? 100 : m.ScaleY;
  // Scaling is in percent: 1440 twips at 50 become 720. Negative sizes count as zero.
  const std::int32_t wTwips = Clamp32(std::max<std::int64_t>(0, m.Width) * sx / 100);
  const std::int32_t hTwips = Clamp32(std::max<std::int64_t>(0, m.Height) * sy / 100);
  const std::int32_t w = doc.TwipsToPixelsX(wTwips);
  const std::int32_t h = doc.TwipsToPixelsY(hTwips);
  const std::int32_t hScreen = doc.TwipsToScreenPixels(hTwips);
  // The top is found in unzoomed pixels, the unit of the line's ascent, and zoomed once: space 4,
  // ascent 30 and height 24 give 10, or 15 at zoom 150.
  std::int64_t top = doc.ScaleByZoom(Clamp32(static_cast<std::int64_t>(L.GetSpaceAbove()) + L.Ascent - hScreen));
  if (IsSet(s.Format.VertOffset)) {
    std::int64_t v = doc.TwipsToPixelsY(Clamp32(static_cast<std::int64_t>(s.Format.VertOffset) * 20));
    // A raise is adjusted by the ratio of the line's ascent to its layout ascent, the latter
    // counted in eighths. With 20 and 160 the ratio is 1 and a raise of 10 stays 10.
    if (v > 0 && L.LayoutAscent > 0) v = v * 8 * L.Ascent / L.LayoutAscent;
    top -= v;
  }
  const std::int32_t left = s.CharX(s.CharIndex);
  const TRect rect{left, Clamp32(top), Clamp32(static_cast<std::int64_t>(left) + w), Clamp32(top + h)};
  // The object has been counted already, but without an image or an area there is nothing to draw.
  if (object == nullptr || object->Image == nullptr || rect.IsEmpty()) return;
  TObjectDrawRecord record;
  record.Canvas = s.Dc;
  record.Object = object;
  record.Rect = rect;
  record.ParIndex = PlacePar(L).Index();
  if (s.Rendering || s.Sample) {
    record.Flags = odfPrinter;
  } else {
    if (s.Screen && doc.IsSingleObjectSelected()) {
      const TDocRange& r = doc.Selection.First();
      // The object is marked only if the selection starts exactly at its place in this line;
      // another object in the same line stays unmarked.
      const bool here = r.Start.Par == L.Par->Index() && r.Start.Offset == L.FirstChar + s.CharIndex;
      const int story = doc.StoryOf(L.Par->Index());
      if (here && (story != stHeadersFooters || !doc.IsParInactive(L.Par->Index()))) record.Flags = odfSelected;
    }
    // Off the page targets, an object lying wholly outside the band is not drawn at all.
    if (Intersect(rect, TRect{0, 0, s.BandWidth, s.BandHeight}).IsEmpty()) return;
  }
  object->Draw(record);
  // The object may have selected a font of its own on the canvas.
  s.FontDue = true;
}

// The order decides what the selection inverts: underlines, the column line and misspelling marks
// come before it, while the note separator, the guides and the frame follow and keep their
// colours.
void TLinePainter::AfterText() {
  if (!s.TextHidden) {
    PaintBarTabs(s);
    PaintUnderlines(s);
  }
  ColumnLine();
  if (!s.TextHidden) PaintMisspellings(s);
  if (s.Screen && !s.LabelPar && !selection_.IsEmpty()) s.Dc->InvertRgn(selection_);
  NoteSeparator();
  Guides();
  HeaderFooterFrame();
}

void TLinePainter::ColumnLine() {
  // The line stands at the left edge of each column after the first, as high as the band, so that
  // the bands below one another join into one line.
  if (s.LabelPar || L.Column <= 0) return;
  const TSection* section = doc.SectionOf(L.Par->Index());
  if (section == nullptr || section->Format.ColumnCount < 2 || !IsSet(section->Format.LineBetweenColumns)) return;
  const TColorRef color = s.Inactive ? kSilver : PaletteColor(csAutoText);
  // In rendering the line is 20 twips wide, which is one point, but at least one pixel.
  const std::int32_t width = s.Rendering ? std::max(1, doc.TwipsToPixelsX(20)) : 1;
  s.Dc->FillSolidRect({0, 0, width, s.BandHeight}, color);
}

void TLinePainter::NoteSeparator() {
  if (L.TopGap <= 0) return;
  // The separator lies 9 unzoomed pixels above the end of the gaps. A TopGap of 12 alone gives 3,
  // which at zoom 200 is 6.
  const std::int32_t gaps = L.TopGap + L.NoteGap - 9 + (L.TopGap > 0 && L.NoteGap > 0 ? L.SpacingOverlap : 0);
  const std::int32_t top = doc.ScaleByZoom(gaps);
  const std::int32_t height = std::max(1, doc.ScaleByZoom(1));
  std::int32_t width = s.BandWidth - s.TextLeft - (L.Column >= 0 ? 0 : s.Page.MarginRight);
  const int story = doc.StoryOf(L.Par->Index());
  // The first line of a footnote or endnote gets a separator of at most 2880 twips, two inches;
  // other lines keep the full width.
  if (L.Index == 0 && (story == stFootnotes || story == stEndnotes)) width = std::min(width, doc.TwipsToPixelsX(2880));
  const TColorRef color = s.Rendering || s.Preview ? PaletteColor(csAutoText) : kSilver;
  s.Dc->FillSolidRect({s.TextLeft, top, s.TextLeft + std::max(0, width), top + height}, color);
}

void TLinePainter::Guides() {
  const TOptions* o = Options();
  if (!s.Screen || o == nullptr || !o->View.MarginBorders || s.Preview || doc.ViewMode != vmPrintLayout) return;
  platform::TCanvas& dc = *s.Dc;
  const TColorRef guide = PaletteColor(csPageMarginBorder);
  const TColorRef background = PaletteColor(csPageBackground);
  const TPoint scroll = LinePaintServices().ScrollPosition(doc);
  // The patterns keep their phase in document coordinates, across lines and scrolling.
  auto aligned = [](std::int64_t v, std::int64_t absolute) { return v - (((absolute % 5) + 5) % 5); };
  const std::int32_t left = s.Page.MarginLeft - 1;
  const std::int32_t right = s.Page.Width - s.Page.MarginRight;
  const std::int32_t firstX = Clamp32(aligned(left, static_cast<std::int64_t>(left) + scroll.x + s.BandOrigin.x));
  if (L.Page != nullptr && !o->View.HideWhiteSpace) {
    // The page's margins are brought into band coordinates, and only the band containing the row
    // draws it. With the margin at 96 and a band starting at 80, the row is 15.
    const std::int32_t topY = s.Page.MarginTop - 1 - lineTop_;
    const std::int32_t bottomY = s.Page.Height - s.Page.MarginBottom - lineTop_;
    if (topY >= 0 && topY < s.BandHeight) DrawTwoColorPatternLineH(dc, firstX, right, topY, background, guide);
    if (bottomY >= 0 && bottomY < s.BandHeight) DrawTwoColorPatternLineH(dc, firstX, right, bottomY, background, guide);
  }
  // The vertical phase counts the line's place on the page as well, so the dots go on evenly from
  // one band to the next.
  const std::int32_t firstY = Clamp32(aligned(0, static_cast<std::int64_t>(lineTop_) + scroll.y + s.BandOrigin.y));
  if (L.Column <= 0) DrawDotPatternLineV(dc, left, firstY, s.BandHeight - 1, guide);
  if (L.Column < 0 || s.TextLeft + (s.BandWidth - s.TextLeft) >= right) DrawDotPatternLineV(dc, right, firstY, s.BandHeight - 1, guide);
}

void TLinePainter::HeaderFooterFrame() {
  if (doc.EditedHeaderFooter == nullptr || doc.StoryOf(L.Par->Index()) != stHeadersFooters || s.Rendering) return;
  const std::int32_t right = s.Page.Width - s.Page.MarginRight;
  const platform::TBrush brush = platform::TBrush::SolidColor(PaletteColor(csAutoText));
  // A line above the top margin belongs to the header, the others to the footer. Each band draws
  // the whole frame shifted by its own top, and the clip leaves the part that falls within it.
  if (lineTop_ < s.Page.MarginTop)
    DrawDashedFrame(*s.Dc, s.TextLeft, s.Page.HeaderTop - lineTop_, right, s.Page.MarginTop - lineTop_, brush);
  else
    DrawDashedFrame(*s.Dc, s.TextLeft, s.Page.Height - s.Page.MarginBottom - lineTop_, right,
                    s.Page.FooterBottom - lineTop_, brush);
}

// Copies the finished band to the window, cut to the page and, in a preview, to the printable
// area.
void TLinePainter::Blit(platform::TCanvas& bitmap, const TRect& visible) {
  TRect area = visible;
  const TRect& page = s.Page.WindowRect;
  if (!page.IsEmpty()) {
    TRect p = page;
    const TOptions* o = Options();
    const bool hidden = o != nullptr && o->View.HideWhiteSpace && !s.Preview;
    // Body text is kept out of the room taken by header and footer. Header and footer lines are
    // exempt, as they are painted there, and with white space hidden the cut does not apply.
    if (doc.StoryOf(PlacePar(L).Index()) != stHeadersFooters && !hidden) {
      if (s.Page.HasHeader) p.top = std::max(p.top, page.top + s.Page.MarginTop + s.Page.HeaderExtra);
      if (s.Page.HasFooter) p.bottom = std::min(p.bottom, page.top + s.Page.Height - s.Page.MarginBottom - s.Page.FooterExtra);
    }
    area = Intersect(area, p);
    // A preview shows the edges the printer cannot print as background.
    const TRect edges = s.Preview ? LinePaintServices().PrinterMinMargins(doc) : TRect{};
    if (edges.left > 0 || edges.top > 0 || edges.right > 0 || edges.bottom > 0) {
      const TRect printable{page.left + std::max(0, edges.left), page.top + std::max(0, edges.top),
                            page.right - std::max(0, edges.right), page.bottom - std::max(0, edges.bottom)};
      const TRect inside = Intersect(area, printable);
      platform::TRegion outside = platform::TRegion::Combine(platform::TRegion(area), platform::TRegion(inside),
                                                             platform::TRegionOp::Diff);
      // The edges are filled directly on the target and then left out of the copied area, so the
      // band does not paint over them.
      if (!outside.IsEmpty()) target_.FillRgn(outside, platform::TBrush::SolidColor(PaletteColor(csPageBackground)));
      area = inside;
    }
  }
  if (area.IsEmpty()) return;
  // The bitmap's first pixel stands for the corner of the visible part, so the source is offset
  // from there: if the cut area starts 20 pixels further right, copying starts at bitmap column
  // 20.
  target_.BitBlt(area.left, area.top, area.Width(), area.Height(), bitmap, area.left - visible.left,
                 area.top - visible.top, platform::TRop::SrcCopy);
}

}  // namespace

void TLine::Draw(platform::TCanvas& dc, std::int32_t x, std::int32_t y) {
  // The painter uses the paragraph and its document without testing them, so a line lacking either
  // has to stop here.
  if (Par == nullptr || Par->Doc == nullptr) return;
  // Each call gets a painter with its own state, so a label or neighbour drawn in the middle of a
  // band does not disturb the outer line's runs.
  TLinePainter painter(*this, dc);
  painter.Paint(x, y);
}

}  // namespace view
