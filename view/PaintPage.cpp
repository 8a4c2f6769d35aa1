/*
 * One page is drawn at a device origin by a painter that lives for a single call. Run converts the
 * page setup to zoomed pixels, then works downwards: header, body and notes, footer, with the
 * blank areas in between filled so that they end where lines begin. Headers and footers have one
 * set of paragraphs for many pages, so their lines are laid out for this page, put into its line
 * list, drawn and taken out again. During drawing the page and its origin are kept in a static
 * record, which PaintingPage hands to code called from the lines.
 */
#include "view/PaintPage.h"

#include <algorithm>
#include <memory>
#include <string>

#include "document/Document.h"
#include "document/Fields.h"
#include "document/Paragraph.h"
#include "foundation/Colors.h"
#include "foundation/Drawing.h"
#include "foundation/Fonts.h"
#include "foundation/Options.h"
#include "foundation/StrUtils.h"
#include "view/Line.h"
#include "view/Measuring.h"
#include "view/Page.h"
#include "view/PageSetup.h"
#include "view/Paint.h"

namespace view {

namespace {

// A null Page means that no page is being painted.
struct TPaintingPage {
  const TPage* Page = nullptr;
  TPoint Origin;
};
TPaintingPage& Current() {
  static TPaintingPage page;
  return page;
}

// The page being painted for the scope (nested pages restore the outer one).
struct TPaintingPageScope {
  // This initializer runs before the constructor's body, so it holds the outer page, not the new
  // one.
  TPaintingPage saved = Current();
  TPaintingPageScope(const TPage& page, TPoint origin) { Current() = {&page, origin}; }
  ~TPaintingPageScope() { Current() = saved; }
};

// A line whose paragraph has a LabelOwner counts as standing at the owner's place; story, section
// and order tests all go through here.
std::int32_t PlaceParIndex(const TLine& line) {
  return line.Par->LabelOwner != nullptr ? line.Par->LabelOwner->Index() : line.Par->Index();
}

bool IsHeaderFooter(const TDoc& doc, const TLine& line) { return doc.StoryOf(PlaceParIndex(line)) == stHeadersFooters; }

// Sums are formed in 64 bits and clamped, so far-off pages cannot wrap around into view.
TRect Offset(const TRect& r, std::int32_t dx, std::int32_t dy) {
  return TRect{Clamp32(static_cast<std::int64_t>(r.left) + dx), Clamp32(static_cast<std::int64_t>(r.top) + dy),
               Clamp32(static_cast<std::int64_t>(r.right) + dx), Clamp32(static_cast<std::int64_t>(r.bottom) + dy)};
}

// ClipRect changes its first argument, hence the copy.
bool Meet(const TRect& a, const TRect& b) {
  TRect r = a;
  return ClipRect(r, b);
}

// Rectangles inside the painter are in zoomed page coordinates; x_ and y_ are added only when
// something is drawn or tested. The sizes and flags hold zeros until Run fills them, so the other
// methods depend on being called from there.
class TPagePainter {
 public:
  TPagePainter(TPage& page, platform::TCanvas& dc, std::int32_t x, std::int32_t firstPar, std::int32_t y,
               const TRect* region)
      : P(page), doc(*page.Doc), dc_(dc), x_(x), y_(y), firstPar_(firstPar), region_(region) {}
  void Run();

 private:
  // Both stay -1 when no line was painted, and Run then falls back on the header or footer
  // distance.
  struct TStrip {
    std::int32_t Top = -1;  // of the first line's box, page coordinates
    std::int32_t Bottom = -1;
  };
  TPage& P;
  TDoc& doc;
  platform::TCanvas& dc_;
  std::int32_t x_, y_;
  std::int32_t firstPar_;
  // Null means that everything counts as visible.
  const TRect* region_;
  TPageSetup ps_;
  TPageMargins margins_;
  std::int32_t width_ = 0, height_ = 0, top_ = 0, bottom_ = 0, headerExtra_ = 0, footerExtra_ = 0;
  bool rendering_ = false, printLayout_ = false, hideWhite_ = false, editing_ = false, guides_ = false;
  TRect client_;

  std::int32_t ZoomedY(std::int32_t twips) const { return doc.ScaleByZoom(doc.TwipsToScreenPixels(twips)); }
  bool Visible(const TRect& r) const { return !r.IsEmpty() && (region_ == nullptr || Meet(r, *region_)); }
  void Area(const TRect& pageRect);
  TStrip Container(TField* container, bool header);
  void PaintLine(TLine& line, std::int32_t x, bool taller);
  void Label(bool header, std::int32_t y);
  std::int32_t ColumnBandLeft(const TLine& line) const;
};

// Fills one blank part of the page and draws the margin guides across it. The guides are thus
// drawn in pieces, one per area, and the pattern must join up from piece to piece.
void TPagePainter::Area(const TRect& pageRect) {
  const TRect r = Offset(pageRect, x_, y_);
  if (!Visible(r)) return;
  dc_.FillSolidRect(r, PaletteColor(csPageBackground));
  if (!guides_) return;
  // The guides crossing the area, in the two-colour patterns aligned to the scroll position.
  const int depth = dc_.Save();
  dc_.IntersectClipRect(r);
  const TColorRef guide = PaletteColor(csPageMarginBorder);
  const TColorRef background = PaletteColor(csPageBackground);
  const TPoint scroll = LinePaintServices().ScrollPosition(doc);
  // Moves a start back to a multiple of 5 in document coordinates: 13 with a scroll of 4 is 17, so
  // it starts 2 earlier at 11. The second remainder keeps the step within 0 to 4 for negative
  // values. Starts before the area's edge are cut off by the clip set above.
  auto aligned = [](std::int64_t v, std::int64_t absolute) { return Clamp32(v - (((absolute % 5) + 5) % 5)); };
  // The left guide is the last pixel before the text and the right guide the first one after it.
  const std::int32_t left = x_ + margins_.ZoomedLeft - 1;
  const std::int32_t right = x_ + width_ - margins_.ZoomedRight;
  const std::int32_t y1 = aligned(r.top, static_cast<std::int64_t>(r.top) + scroll.y);
  DrawDotPatternLineV(dc_, left, y1, r.bottom - 1, guide);
  DrawDotPatternLineV(dc_, right, y1, r.bottom - 1, guide);
  const TOptions* o = Options();
  // With white space hidden the margins above and below the body are not shown, so the horizontal
  // guides are left out.
  if (o == nullptr || !o->View.HideWhiteSpace) {
    const std::int32_t x1 = aligned(left, static_cast<std::int64_t>(left) + scroll.x);
    DrawTwoColorPatternLineH(dc_, x1, right, y_ + top_ + headerExtra_ - 1, background, guide);
    DrawTwoColorPatternLineH(dc_, x1, right, y_ + height_ - bottom_ - footerExtra_, background, guide);
  }
  dc_.Restore(depth);
}

// Lines outside columns and those of column 0 need no shift. A later column is moved by the left
// margin plus its own offset, for instance 96 + 300 = 396, but not past the page's width.
std::int32_t TPagePainter::ColumnBandLeft(const TLine& line) const {
  if (line.Column <= 0) return 0;
  const TSection* section = doc.SectionOf(PlaceParIndex(line));
  if (section == nullptr) return 0;
  TColumnExtent e;
  section->GetColumnExtent(line.Column, e);
  return std::min(width_, Clamp32(static_cast<std::int64_t>(margins_.ZoomedLeft) + doc.TwipsToPixelsX(e.Left)));
}

void TPagePainter::PaintLine(TLine& line, std::int32_t x, bool taller) {
  const std::int32_t top = Clamp32(static_cast<std::int64_t>(y_) + doc.ScaleByZoom(line.Top));
  // While rendering, each line is drawn without a visibility test.
  if (rendering_) {
    line.Draw(dc_, x, top);
    return;
  }
  std::int64_t h = line.GetBoxHeight();
  // A box of 20 pixels becomes 23. The test below uses the full page width, since what a line
  // draws may reach outside its column.
  if (taller) h = h * 115 / 100;
  const TRect box{x_, top, x_ + width_, Clamp32(top + h)};
  if (!Visible(box)) return;
  TFlagScope band(doc, dsTallerBand, taller);
  line.Draw(dc_, x, top);
}

// Paints a header or footer and returns the strip its lines took. The container being edited on
// this page already has its lines in the page and is painted from them; others get temporary
// lines, which must be gone from the page again on return.
TPagePainter::TStrip TPagePainter::Container(TField* container, bool header) {
  TStrip strip;
  const bool edited = container == doc.EditedHeaderFooter && doc.EditedPage == P.Index;
  std::vector<std::pair<std::int32_t, std::unique_ptr<TParSnapshot>>> saved;
  std::vector<TLine*> lines;
  if (edited) {
    for (TLine* line : P.Lines)
      if (line != nullptr && IsHeaderFooter(doc, *line)) lines.push_back(line);
  } else {
    // While a header or footer is edited its paragraphs keep their lines: the container is laid
    // out for this page on saved paragraphs, which get their state back afterwards.
    if (doc.EditedHeaderFooter != nullptr) {
      TDocRange range;
      doc.GetFieldRange(*container, range);
      for (std::int32_t p = std::max(0, range.Start.Par); p <= range.End.Par && p < doc.ParCount(); ++p) {
        saved.emplace_back(p, std::make_unique<TParSnapshot>());
        doc.Par(p)->SaveState(*saved.back().second);
      }
    }
    // The header shows this page's number (and the other page fields) although its
    // paragraphs exist once.
    TDocRange range;
    // Fields are updated before the layout, so the lines are measured with the text they will show
    // on this page.
    doc.GetFieldRange(*container, range);
    if (range.Start.Par >= 0) UpdateHeaderFooterFieldsForPage(doc, range, P.Index, P.GetSection());
    lines = LayOutHeaderFooterLines(doc, ps_, container, header);
    // The temporary lines go to the front and their positions count from 0, matching the index
    // passed to PlaceOn; the removal below relies on their still being there.
    P.Lines.insert(P.Lines.begin(), lines.begin(), lines.end());
    for (std::size_t i = 0; i < lines.size(); ++i) lines[i]->PlaceOn(&P, static_cast<std::int32_t>(i));
    P.CompactLines();
  }
  for (TLine* line : lines) {
    const std::int32_t top = doc.ScaleByZoom(line->Top);
    const std::int32_t bottom = Clamp32(static_cast<std::int64_t>(top) + line->GetBoxHeight());
    // A line ending above the client area leaves the strip untouched, so a header scrolled out
    // completely reports -1.
    if (!rendering_ && y_ + bottom <= client_.top) continue;
    PaintLine(*line, x_, false);
    if (strip.Top < 0) strip.Top = top;
    strip.Bottom = bottom;
  }
  if (!edited) {
    // Takes off as many entries as were put in front. The saved paragraphs are restored only after
    // the temporary lines have left the page.
    P.Lines.erase(P.Lines.begin(), P.Lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines.size(), P.Lines.size())));
    for (TLine* line : lines) line->ClearPage();
    P.CompactLines();
    for (auto& [p, snapshot] : saved)
      if (TPar* par = doc.Par(p)) par->RestoreState(*snapshot);
  }
  return strip;
}

// Draws the caption of a header or footer during in-place editing: above y for a header, below it
// for a footer.
void TPagePainter::Label(bool header, std::int32_t y) {
  bool same = false;
  const AnsiString text = HeaderFooterLabel(P, header, same);
  TFontManager* fonts = FontManager();
  if (fonts == nullptr) return;
  TCharFormat f = DefaultCharFormat;
  f.Font = fonts->FindOrAddFont("Arial", 0, false);
  const int points = doc.Zoom <= 50 ? 7 : 8;
  // Eight points at 96 dpi are about 10.7 pixels, passed as a negative height. An unknown screen
  // resolution counts as 96.
  TSharedFont* font = fonts->SelectFont(f, -platform::MulDiv(points, doc.ScreenDpi > 0 ? doc.ScreenDpi : 96, 72), &dc_, true, false);
  if (font == nullptr) return;
  const AnsiString sameText = "Same as Previous";
  const std::int32_t width = font->TextWidth(text) + (same ? 10 + font->TextWidth(sameText) : 0);
  const std::int32_t height = font->Ascent + font->Descent;
  const std::int32_t top = header ? y - height : y;
  // A caption wider than the text area or reaching over the page's edge is dropped, not cut.
  if (width > width_ - margins_.ZoomedLeft - margins_.ZoomedRight || top < 0 || top + height > height_) return;
  auto widen = [](const AnsiString& s) {
    WideString w;
    // The step through an unsigned byte prevents sign extension: 0xE9 becomes 0x00E9, not 0xFFE9.
    for (char c : s) w.push_back(static_cast<char16_t>(static_cast<std::uint8_t>(c)));
    return w;
  };
  dc_.SelectFont(*font->Handle);
  dc_.SetBkMode(platform::TBkMode::Transparent);
  dc_.SetTextColor(PaletteColor(csAutoText));
  dc_.TextOut(x_ + margins_.ZoomedLeft, y_ + top, widen(text));
  if (same) dc_.TextOut(x_ + width_ - margins_.ZoomedRight - font->TextWidth(sameText), y_ + top, widen(sameText));
}

// Lines are drawn before the blank area that borders them, since only drawing tells where they
// start and end. Columns are the exception: their background has to go down first.
void TPagePainter::Run() {
  const TSection* section = doc.PageSetupSectionOfPage(P.Index);
  ps_ = section != nullptr ? section->PageSetup : TPageSetup{};
  margins_ = GetPageMargins(doc, ps_, P.Index);
  // The size the page was built with wins; the section's setup is used only when the page has
  // none.
  width_ = doc.TwipsToPixelsX(P.Width > 0 ? P.Width : ps_.PageWidth);
  height_ = ZoomedY(P.Height > 0 ? P.Height : ps_.PageHeight);
  top_ = ZoomedY(ps_.MarginTop);
  bottom_ = ZoomedY(ps_.MarginBottom);
  headerExtra_ = doc.ScaleByZoom(P.HeaderExtra);
  footerExtra_ = doc.ScaleByZoom(P.FooterExtra);
  rendering_ = doc.Flag(dsRendering);
  printLayout_ = doc.ViewMode == vmPrintLayout;
  const TOptions* o = Options();
  hideWhite_ = o != nullptr && o->View.HideWhiteSpace && doc.PreviewMode == 0;
  editing_ = doc.EditedHeaderFooter != nullptr && !rendering_;
  guides_ = !rendering_ && printLayout_ && o != nullptr && o->View.MarginBorders && doc.PreviewMode == 0;
  client_ = LinePaintServices().ClientRect(doc, dc_);
  const bool areas = !rendering_ && printLayout_;

  const int depth = dc_.Save();
  // On screen drawing is held to the page and the region; when rendering, neither clip is set.
  if (!rendering_) {
    dc_.IntersectClipRect({x_, y_, x_ + width_, y_ + height_});
    if (region_ != nullptr) dc_.IntersectClipRect(*region_);
  }
  // Must be a named object that lasts to the end of Run, because lines drawn later still ask for
  // the current page.
  TPaintingPageScope painting(P, {x_, y_});

  // The header and the strip above the body.
  const std::int32_t headerDistance = ZoomedY(ps_.HeaderDistance);
  TStrip header;
  if (P.HeaderContainer != nullptr && !hideWhite_) header = Container(P.HeaderContainer, true);
  // The first blank strip ends at the header's first line, at the header distance when no header
  // line was painted, or at the top margin without a header. Hidden white space leaves a thin
  // strip of 5 zoomed pixels.
  std::int32_t stripBottom = top_;
  if (hideWhite_) stripBottom = doc.ScaleByZoom(5);
  else if (P.HeaderContainer != nullptr) stripBottom = header.Top >= 0 ? header.Top : headerDistance;
  // A header reaching below the top margin pushes the body down; a negative extra does not pull it
  // up.
  const std::int32_t bodyTop = std::max(top_, top_ + headerExtra_);
  if (areas) {
    Area({0, 0, width_, stripBottom});
    if (P.HeaderContainer != nullptr && !hideWhite_) {
      const std::int32_t labelY = header.Top >= 0 ? header.Top : headerDistance;
      if (editing_) Label(true, labelY);
      Area({0, header.Bottom >= 0 ? header.Bottom : headerDistance, width_, bodyTop});
      if (editing_)
        DrawDashedFrame(dc_, x_ + margins_.ZoomedLeft, y_ + labelY, x_ + width_ - margins_.ZoomedRight + 1, y_ + bodyTop,
                        platform::TBrush::SolidColor(PaletteColor(csAutoText)));
    }
  }

  // The body and the notes.
  std::vector<TLine*> body;
  for (TLine* line : P.Lines)
    if (line != nullptr && !IsHeaderFooter(doc, *line)) body.push_back(line);
  std::size_t start = 0;
  // Body lines before firstPar are skipped, apart from the last of them.
  if (firstPar_ != NotSet) {
    while (start < body.size() && PlaceParIndex(*body[start]) < firstPar_) ++start;
    if (start > 0) --start;  // the line before: its overhang
  }
  const std::int32_t blockBottom = Clamp32(static_cast<std::int64_t>(top_) + headerExtra_ + doc.ScaleByZoom(P.BodyHeight));
  bool columns = false;
  for (const TLine* line : body) columns = columns || line->Column >= 0;
  // Columns leave areas between and below them: the block's background goes first, with the
  // lines between the columns where the section has them.
  if (areas && columns) Area({0, bodyTop, width_, blockBottom});
  if (columns && (areas || rendering_)) {
    const TLine* any = nullptr;
    for (const TLine* line : body)
      if (line->Column >= 0) {
        any = line;
        break;
      }
    const TSection* section = any != nullptr ? doc.SectionOf(PlaceParIndex(*any)) : nullptr;
    if (section != nullptr && section->Format.ColumnCount > 1 && section->Format.LineBetweenColumns != 0 &&
        section->Format.LineBetweenColumns != NotSet) {
      // The bar stands at the left edge of each column after the first. Rendering makes it 20
      // twips wide but at least a pixel, so it survives small scales.
      const std::int32_t bar = rendering_ ? std::max(1, doc.TwipsToPixelsX(20)) : 1;
      for (std::int32_t c = 1; c < section->Format.ColumnCount && c < MaxColumns; ++c) {
        TColumnExtent e;
        section->GetColumnExtent(c, e);
        const std::int32_t left = std::min(width_, Clamp32(static_cast<std::int64_t>(margins_.ZoomedLeft) + doc.TwipsToPixelsX(e.Left)));
        dc_.FillSolidRect(Offset(TRect{left, bodyTop, left + bar, blockBottom}, x_, y_), PaletteColor(csAutoText));
      }
    }
  }
  // Tracks where the painted body stops. With no body lines the area below continues straight from
  // the first strip.
  std::int32_t end = body.empty() ? stripBottom : bodyTop;
  bool endsInColumn = false;
  for (std::size_t k = start; k < body.size(); ++k) {
    TLine& line = *body[k];
    const std::int32_t top = doc.ScaleByZoom(line.Top);
    const bool column = line.Column >= 0;
    const std::int64_t box = line.GetBoxHeight();
    if (!rendering_) {
      if (y_ + top + box <= client_.top) continue;
      // Lines outside columns run downwards, so the first one below the client area ends the loop.
      // A column line there does not, because the next column starts again at the top.
      if (!column && y_ + top >= client_.bottom) break;
    }
    // Only the page's last body line gets the taller band, and only on screen in print layout.
    const bool taller = !rendering_ && k + 1 == body.size() && line.Overhangs && printLayout_ && !column;
    PaintLine(line, x_ + (column ? ColumnBandLeft(line) : 0), taller);
    endsInColumn = column;
    // An overhanging line counts with its extra height: top 100 and box 40 end at 146, so the area
    // below does not paint over the overhang.
    if (!column) end = Clamp32(top + (taller || line.Overhangs ? box * 115 / 100 : box));
  }
  // The last column may be shorter than the others, so the whole block's bottom counts.
  if (endsInColumn) end = blockBottom;

  // The footer and the areas below the body.
  TStrip footer;
  if (P.FooterContainer != nullptr && !hideWhite_) footer = Container(P.FooterContainer, false);
  if (areas) {
    // Drawn after the footer, whose first line sets the lower edge; without footer lines the area
    // runs to the page's end.
    Area({0, end, width_, footer.Top >= 0 ? footer.Top : height_});
    if (footer.Bottom >= 0) Area({0, footer.Bottom, width_, height_});
    if (editing_ && P.FooterContainer != nullptr && !hideWhite_) {
      // With no footer line painted, label and frame use the footer distance measured up from the
      // page's bottom.
      const std::int32_t footerBottom = footer.Bottom >= 0 ? footer.Bottom : height_ - ZoomedY(ps_.FooterDistance);
      Label(false, footerBottom);
      DrawDashedFrame(dc_, x_ + margins_.ZoomedLeft, y_ + height_ - bottom_ - footerExtra_,
                      x_ + width_ - margins_.ZoomedRight + 1, y_ + footerBottom,
                      platform::TBrush::SolidColor(PaletteColor(csAutoText)));
    }
  }
  dc_.Restore(depth);
}

}  // namespace

// Page indexes start at 0, so an odd index is an even page, and that is where mirrored margins
// change sides. The zoomed values are taken after the swap.
TPageMargins GetPageMargins(const TDoc& doc, const TPageSetup& setup, std::int32_t pageIndex) {
  TPageMargins m;
  m.MarginLeft = setup.MarginLeft;
  m.MarginRight = setup.MarginRight;
  if (setup.MirrorMargins != 0 && (pageIndex & 1) != 0) std::swap(m.MarginLeft, m.MarginRight);
  m.ZoomedLeft = doc.TwipsToPixelsX(m.MarginLeft);
  m.ZoomedRight = doc.TwipsToPixelsX(m.MarginRight);
  return m;
}

// Builds captions such as "Section 2 First Page Header"; the section part appears only when the
// document has more than one.
AnsiString HeaderFooterLabel(TPage& page, bool header, bool& sameAsPrevious) {
  TDoc& doc = *page.Doc;
  TSection* section = page.GetSection();
  const TSection* setupSection = doc.PageSetupSectionOfPage(page.Index);
  const TPageSetup ps = setupSection != nullptr ? setupSection->PageSetup : TPageSetup{};
  bool first = false;
  if (ps.TitlePage != 0 && section != nullptr && !page.BodyLines.empty() && page.BodyLines.front() != nullptr) {
    const TLine& line = *page.BodyLines.front();
    first = line.Index == 0 && PlaceParIndex(line) == section->FirstPar;
  }
  // First page takes precedence over odd and even. Index 0 is an odd page.
  std::string text = first ? "First Page " : ps.FacingPages != 0 ? ((page.Index & 1) != 0 ? "Even Page " : "Odd Page ") : "";
  text += header ? "Header" : "Footer";
  if (doc.SectionCount() > 1 && section != nullptr)
    text = FormatMessageText("Section %s %s", {std::to_string(section->SectionIndex + 1), text});
  TField* container = header ? page.HeaderContainer : page.FooterContainer;
  sameAsPrevious = false;
  if (container != nullptr && section != nullptr) {
    const auto& own = section->HeaderFooters;
    // A container missing from the section's own list comes from elsewhere, which is what the
    // caption reports as the same as previous.
    sameAsPrevious = std::find(own.begin(), own.end(), container) == own.end();
  }
  return text;
}

// Outside a DrawPage call the result is null. When pages are painted inside one another the
// innermost one is returned.
const TPage* PaintingPage(TPoint& origin) {
  origin = Current().Origin;
  return Current().Page;
}

void DrawPage(TPage& page, platform::TCanvas& dc, std::int32_t x, std::int32_t firstPar, std::int32_t y,
              const TRect* paintRegion) {
  // This check must precede the painter, whose constructor dereferences Doc.
  if (page.Doc == nullptr) return;
  TPagePainter painter(page, dc, x, firstPar, y, paintRegion);
  painter.Run();
}

}  // namespace view
