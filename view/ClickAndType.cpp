// The Click&Type planner: preconditions, the paragraphs to add within the bottom margin and
// the decision list over the first-line, right, centre and left zones, or, for a paragraph
// with text, the tab stops that reach the point.
#include "view/ClickAndType.h"

#include <algorithm>
#include <cstdlib>

#include "document/Paragraph.h"
#include "foundation/Content.h"
#include "foundation/Options.h"
#include "foundation/TabTables.h"
#include "platform/Core.h"
#include "view/Line.h"
#include "view/Measuring.h"
#include "view/Page.h"

namespace view {

std::int32_t HundredthsToPixels(const TDoc& doc, std::int32_t hundredths) {
  // The product is formed in 64 bits before the division. For 19 hundredths it is 27360 / 100 =
  // 273.6, so 274 twips go to the zoom conversion.
  const std::int32_t twips = DivRoundUpHalf(static_cast<std::int64_t>(hundredths) * 1440, 100);
  return doc.TwipsToPixelsX(twips);
}

namespace {

bool IsSetValue(std::int32_t v) { return v != NotSet; }
// Reads an unset value as 0, so that the NotSet marker cannot enter the sums and comparisons
// below.
std::int32_t Val(std::int32_t v) { return IsSetValue(v) ? v : 0; }

// Zoomed pixels back to twips.
std::int32_t PixelsToTwipsX(const TDoc& doc, std::int64_t pixels) {
  // The divisor is held at 1 or more, so a zoomed resolution of 0 cannot divide by zero. At 96
  // dots per inch, 144 pixels give 2160 twips.
  return platform::MulDiv(Clamp32(pixels), 1440, std::max(1, doc.ZoomedDpiX));
}

bool HasTabChar(const TPar& par) {
  const std::uint8_t* p = par.PlainText.Data();
  return p != nullptr && std::find(p, p + par.CharCount(), pcTab) != p + par.CharCount();
}

// Returns null for an empty table as well as for a missing one. A caller that gets a table may
// therefore index its last stop with Count() - 1 without a further test.
const TTabTable* OwnTabs(const TPar& par) {
  if (par.Format.TabTable < 0 || !IsSetValue(par.Format.TabTable)) return nullptr;
  const TTabManager* tabs = TabManager();
  const TTabTable* t = tabs != nullptr ? tabs->Table(par.Format.TabTable) : nullptr;
  return t != nullptr && !t->IsEmpty() ? t : nullptr;
}

// The hit line is the last one of its page's body.
bool IsLastOnPage(const TPage& page, const TLine& line) {
  // Null entries at the end of the list are passed over. The comparison is by address, so the hit
  // must point at the very line object that the page holds.
  for (auto it = page.BodyLines.rbegin(); it != page.BodyLines.rend(); ++it)
    if (*it != nullptr) return *it == &line;
  return false;
}

}  // namespace

void PlanClickAndType(TDoc& doc, TDocHitInfo& hit, const TPage& page, const TPageSetup& setup,
                      const TPageMargins& margins, std::int32_t x, std::int32_t y, std::int32_t pointY) {
  TClickAndTypePlan& plan = hit.ClickAndType;
  // The reset comes before the first return, so a hit record that is used again cannot keep the
  // plan of an earlier point.
  plan = TClickAndTypePlan{};
  const TOptions* options = Options();
  if (options == nullptr || !options->Edit.ClickType || doc.ViewMode != vmPrintLayout) return;
  if (!IsTextHitArea(hit.Area) || hit.OverSelection || hit.Line == nullptr) return;
  const TLine& line = *hit.Line;
  const TPar& par = *line.Par;
  const std::int64_t pageWidth = setup.ZoomedPageWidth;
  const std::int64_t pageHeight = setup.ZoomedPageHeight;
  if (x < margins.ZoomedLeft || x > pageWidth - margins.ZoomedRight) return;
  if (Val(par.Format.List) != 0) return;
  const std::int32_t parIndex = par.Index();
  const bool headerFooter = doc.StoryOf(parIndex) == stHeadersFooters;
  if (headerFooter) {
    // A header or footer point must lie within the height of its line. Body text is tested against
    // the top and bottom margins instead, and that test is dropped while white space is hidden.
    if (!hit.WithinLineY) return;
  } else if (!options->View.HideWhiteSpace) {
    if (pointY < setup.ZoomedMarginTop || pointY >= pageHeight - setup.ZoomedMarginBottom + 1) return;
  }

  const TParFormat& f = par.Format;
  // From here on, horizontal positions count from the left margin in zoomed pixels: xp is the
  // point, L and R are the paragraph's edges and C is the middle between them.
  const std::int64_t xp = static_cast<std::int64_t>(x) - margins.ZoomedLeft;
  // A hanging first line moves the left edge out, a positive first-line indent does not move it. A
  // left indent of 720 with a first indent of -360 gives 360 twips, with +360 it stays 720.
  const std::int64_t L = doc.TwipsToPixelsX(Clamp32(static_cast<std::int64_t>(Val(f.LeftIndent)) + std::min(Val(f.FirstIndent), 0)));
  const std::int64_t R = doc.TwipsToPixelsX(Clamp32(static_cast<std::int64_t>(setup.TextWidth) - Val(f.RightIndent)));
  const std::int64_t C = (R - L) / 2 + L;
  const std::int64_t d19 = HundredthsToPixels(doc, ctD19);
  const std::int64_t d12 = HundredthsToPixels(doc, ctD12);
  const std::int64_t d25 = HundredthsToPixels(doc, ctD25);
  const std::int64_t d50 = HundredthsToPixels(doc, ctD50);
  const std::int32_t align = Val(f.Alignment);
  // Alignments 0 and 3 survive a plan that needs tabs or a first-line indent, the others fall back
  // to 0.
  const std::int32_t keep = (align == 0 || align == 3) ? align : 0;
  const std::int32_t count = std::max(0, line.CharCount);
  const std::int64_t lineStart = ZoomedCharEdge(doc, line, 0);
  const std::int64_t lineEnd = ZoomedCharEdge(doc, line, count);
  auto far = [&](std::int64_t a) { return std::llabs(xp - a) >= d19; };

  // Paragraphs to add below the hit line.
  std::int32_t added = 0;
  const std::int64_t lineBottom = static_cast<std::int64_t>(doc.ScaleByZoom(line.Top)) + doc.ScaleByZoom(line.Height);
  const bool lastOfMain = doc.StoryOf(parIndex) == stMain && parIndex == doc.StoryEnd(stMain) && line.IsLastLine();
  const bool lastOnPage = IsLastOnPage(page, line) && (line.IsLastLine() || line.EndsWithBreak());
  if (!headerFooter && (lastOfMain || lastOnPage) && y >= lineBottom) {
    const std::int32_t natural = std::max(1, Clamp32(static_cast<std::int64_t>(line.Ascent) + line.Descent));
    const std::int64_t before = doc.TwipsToPixelsY(std::max(0, Val(f.SpaceBefore)));
    const std::int64_t after = doc.TwipsToPixelsY(std::max(0, Val(f.SpaceAfter)));
    const std::int64_t spaced = doc.ScaleByZoom(doc.ApplyLineSpacing(natural, natural, f));
    const std::int64_t H = std::max<std::int64_t>(1, spaced + before + after);
    // H is the full advance of one added paragraph. H0 is the least room it needs, without line
    // spacing and the space after, so a last paragraph may still fit where a full H would not.
    // Both are at least 1, which keeps the loop moving.
    const std::int64_t H0 = std::max<std::int64_t>(1, doc.ScaleByZoom(natural) + before);
    const std::int64_t limit = pageHeight - doc.ScaleByZoom(page.FooterExtra) - setup.ZoomedMarginBottom;
    std::int64_t b = lineBottom;
    // With lineBottom 100, H 20, H0 16, limit 160 and y 130, the first pass ends at 120 and the
    // second at 140, which is past y, so two are added. With y 190 the third ends at 160, a fourth
    // would need 176, and the count stays 3.
    while (limit >= b + H0 && added < 0x7FFF) {
      ++added;
      b += H;
      if (y < b) break;
    }
  }
  plan.TargetPar = parIndex + added;
  bool taken = false;
  // CharCount includes the paragraph mark, so a paragraph without text has a count of 1.
  const bool empty = par.CharCount() <= 1;
  const std::int32_t tx = PixelsToTwipsX(doc, xp);
  const std::int32_t tR = PixelsToTwipsX(doc, R);

  if (added > 0 || empty) {
    const bool more = added > 0;
    if (more) plan.AddStep(ctsAddParagraphs, added);
    const std::int64_t zoneLeft = L + HundredthsToPixels(doc, 38);
    const std::int64_t zoneRight = L + HundredthsToPixels(doc, 63);
    // The order of the zones matters: this one lies inside the left zone and must be tried first.
    // It surrounds the half inch (720 twips) that it sets. With added paragraphs the distances to
    // the present edges are not tested.
    if (xp >= zoneLeft && xp <= zoneRight && (align == 1 || align == 2 || Val(f.FirstIndent) == 0) &&
        (more || (far(L) && far(R) && (align == 2 || align == 1 || far(lineStart))))) {
      plan.Cursor = crClickTypeFirstLine;
      plan.AddStep(ctsSetAlignment, keep);
      plan.AddStep(ctsSetFirstIndent, 720);
      taken = true;
    } else if (xp >= R - d50 && xp <= R && align != 2 && (more || (far(L) && (align == 1 || far(lineStart))))) {
      plan.Cursor = crClickTypeRight;
      plan.AddStep(ctsSetAlignment, 2);
      taken = true;
    } else if (xp >= C - d25 && xp <= C + d25 && (more || (align != 1 && far(L) && far(R)))) {
      plan.Cursor = crClickTypeCentre;
      plan.AddStep(ctsSetAlignment, 1);
      taken = true;
    } else if (xp >= L && xp <= R - d50 && (more || far(lineStart))) {
      plan.Cursor = crClickTypeLeft;
      plan.AddStep(ctsSetAlignment, keep);
      // Closer than d19 to the left edge the alignment alone is enough. Further right, old stops
      // are cleared before the new one is added, so that the single tab character runs to tx.
      if (xp - L >= d19) {
        plan.AddStep(ctsClearTabsFrom, 0);
        plan.AddStep(ctsAddTabStop, tx, tkLeft);
        plan.AddStep(ctsInsertTab, 0);
        if (Val(f.FirstIndent) < 0) plan.AddStep(ctsInsertTab, 1);
      }
      taken = true;
    }
  } else if (xp >= L && xp <= R && (!HasTabChar(par) || doc.Flag(dsClickAndTypePending))) {
    const TTabTable* tabs = OwnTabs(par);
    const bool oneLine = par.LineCount() == 1;
    // Ending for a point left of the text, used after a stop and a tab for the text itself are
    // planned. Within d12 of L no second tab is needed. Otherwise another tab goes in at 0 and
    // pushes the first one to offset 1.
    auto tail = [&] {
      if (xp - L < d12) {
        plan.AddStep(ctsSetCaretTab, 0);
      } else {
        plan.AddStep(ctsAddTabStop, tx, tkLeft);
        plan.AddStep(ctsInsertTab, 0);
        plan.AddStep(ctsSetCaretTab, 1);
      }
    };
    // The middle of the text, from the edges at 100 %.
    const std::int32_t start100 = line.GetCharX(0);
    const std::int32_t lastLeft100 = line.GetCharX(std::max(0, count - 1));
    // The middle lies between the left edges of the line's first and last characters: edges at 200
    // and 300 give 250 pixels, then converted to twips.
    const std::int32_t middle = doc.ScreenPixelsToTwips(start100 + (lastLeft100 - start100) / 2);
    if (align == 0 || align == 3) {
      if ((line.IsLastLine() || line.EndsWithBreak()) && xp - lineEnd >= d19) {
        const std::int32_t lastCharStart = doc.ScreenPixelsToTwips(lastLeft100);
        // When the last stop of the paragraph's own table lies at or beyond the start of the last
        // character, nothing is taken and the plan ends up empty.
        const bool blocked = tabs != nullptr && TabPosition((*tabs)[tabs->Count() - 1]) >= lastCharStart;
        if (!blocked) {
          std::int32_t position = tx;
          int kind = tkLeft;
          // Left of the right zone the stop lies exactly at the point, and near C just its kind
          // changes to centred. In the right zone it snaps to the right edge.
          if (xp < R - d50) {
            plan.Cursor = crClickTypeLeft;
            if (std::llabs(xp - C) <= d25) {
              plan.Cursor = crClickTypeCentre;
              kind = tkCenter;
            }
          } else {
            plan.Cursor = crClickTypeRight;
            position = tR;
            kind = tkRight;
          }
          plan.AddStep(ctsAddTabStop, position, kind);
          // The tab goes in front of the paragraph mark: "abc" with its mark counts 4, so the
          // offset is 3.
          plan.AddStep(ctsInsertTab, std::max(0, par.CharCount() - 1));
          taken = true;
        }
      }
    } else if (align == 1) {
      // Changing the alignment would move the text, so a centred stop at its present middle and a
      // tab at 0 hold it in place. That works for a single line, and without own stops that could
      // catch the tab.
      if (oneLine && tabs == nullptr) {
        if (lineStart - xp >= d19) {
          plan.Cursor = crClickTypeLeft;
          plan.AddStep(ctsSetAlignment, keep);
          plan.AddStep(ctsAddTabStop, middle, tkCenter);
          plan.AddStep(ctsInsertTab, 0);
          tail();
          taken = true;
        } else if (xp - lineEnd >= d19) {
          plan.AddStep(ctsSetAlignment, keep);
          plan.AddStep(ctsAddTabStop, middle, tkCenter);
          plan.AddStep(ctsInsertTab, 0);
          if (xp < R - d50) {
            plan.Cursor = crClickTypeLeft;
            plan.AddStep(ctsAddTabStop, tx, tkLeft);
          } else {
            plan.Cursor = crClickTypeRight;
            plan.AddStep(ctsAddTabStop, tR, tkRight);
          }
          // The offset allows for the tab already put in at 0: "abc" with its mark has count 4,
          // and after that first tab the mark stands at offset 4.
          plan.AddStep(ctsInsertTab, line.FirstChar + count);
          taken = true;
        }
      }
    } else if (align == 2) {
      if (oneLine && tabs == nullptr && lineStart - xp >= d19) {
        plan.AddStep(ctsSetAlignment, keep);
        if (std::llabs(xp - C) > d25) {
          plan.Cursor = crClickTypeLeft;
          plan.AddStep(ctsAddTabStop, tR, tkRight);
          plan.AddStep(ctsInsertTab, 0);
          tail();
        } else {
          // Two tabs end up before the text, the first running to the centred stop at tx and the
          // second to the right edge, where the text stays. The caret belongs between them.
          plan.Cursor = crClickTypeCentre;
          plan.AddStep(ctsAddTabStop, tx, tkCenter);
          plan.AddStep(ctsInsertTab, 0);
          plan.AddStep(ctsAddTabStop, tR, tkRight);
          plan.AddStep(ctsInsertTab, 0);
          plan.AddStep(ctsSetCaretTab, 1);
        }
        taken = true;
      }
    }
  }
  // StepCount alone does not suffice: a point outside the zones may already have recorded the step
  // that adds paragraphs. The reset below drops such leftovers and the pointer shape but keeps
  // TargetPar.
  plan.Available = taken && plan.StepCount > 0;
  if (!plan.Available) {
    const std::int32_t target = plan.TargetPar;
    plan = TClickAndTypePlan{};
    plan.TargetPar = target;
  }
}

}  // namespace view
