// What line painting draws besides the glyphs: highlight and field shading, the shadow,
// outline, emboss and engrave passes, strike-through, the underline kinds, bar tabs and the
// zigzags under misspelt words. Sizes follow the metrics of the font selected for the run.
#include <algorithm>
#include <vector>

#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Fields.h"
#include "document/LanguageServices.h"
#include "document/Paragraph.h"
#include "document/ShellServices.h"
#include "foundation/Content.h"
#include "foundation/Colors.h"
#include "foundation/Drawing.h"
#include "foundation/Options.h"
#include "foundation/Fonts.h"
#include "foundation/TabTables.h"
#include "foundation/Units.h"
#include "view/Line.h"
#include "view/Measuring.h"
#include "view/PaintState.h"

namespace view {

namespace {

inline constexpr std::uint8_t ftHyperlinkField = 88;

// Treats 0 and NotSet alike as off, which suits toggles and offsets. Colours are compared with
// NotSet directly.
bool IsSet(std::int32_t v) { return v != 0 && v != NotSet; }
int Pct(int value, int percent) { return ScaleByPercent(value, percent); }
int PerMille(int value, int perMille) { return platform::MulDiv(value, perMille, 1000); }
// The result is never negative, unlike that of the % operator: Mod(-3, 4) is 1. This keeps
// patterns in step left of their origin, and a period of 0 or less gives 0 instead of a division
// by zero.
std::int64_t Mod(std::int64_t a, std::int64_t m) { return m <= 0 ? 0 : ((a % m) + m) % m; }

// Highlight and shading share one rectangle over characters a..b.
TRect ShadeRect(const TPaintState& s, std::int32_t a, std::int32_t b) {
  const TDoc& doc = *s.Doc;
  const TLine& L = *s.Line;
  const TParFormat& pf = s.Par->Format;
  std::int64_t top = 0;
  // Exact spacing is stored negated. What it has beyond the natural height lies above the text and
  // stays unshaded: 30 pixels exact over 20 natural move the top down by 10.
  if (HasExactSpacing(pf)) {
    const std::int64_t exact = doc.TwipsToPixelsY(-pf.LineSpacing);
    const std::int64_t natural = doc.ScaleByZoom(Clamp32(static_cast<std::int64_t>(L.BaseAscent) + L.Descent));
    if (exact > natural) top += exact - natural;
  }
  const bool single = (pf.LineRule == 1 && pf.LineSpacing == 240) || (pf.LineRule == 0 && pf.LineSpacing == 0);
  const bool spaceBefore = L.Index == 0 && s.Par->SpaceBeforeInEffect != 0;
  const bool spaceAfter = L.IsLastLine() && s.Par->SpaceAfterInEffect != 0;
  std::int64_t height = 0;
  // Single spacing without paragraph space uses the height of the band, so the shading of
  // neighbouring lines meets. In the other cases the line's own height counts, cut to the band.
  if (single && !spaceBefore && !spaceAfter) {
    height = s.BandHeight - top;
  } else {
    height = doc.ScaleByZoom(Clamp32(static_cast<std::int64_t>(L.GetSpaceAbove()) + L.Ascent + L.Descent));
    height = std::min<std::int64_t>(height, s.BandHeight);
  }
  top += s.ZoomedSpaceAbove();
  return TRect{s.CharX(a), Clamp32(top), s.CharX(b), Clamp32(top + std::max<std::int64_t>(0, height))};
}

TColorRef Silver(const TPaintState& s) { return ApplySmartColor(s.Inactive ? kGrey : kSilver); }

// Empty or reversed stretches draw nothing, so callers need not test their edges first.
void Bar(platform::TCanvas& dc, int x1, int x2, int top, int height, TColorRef color) {
  if (x2 > x1 && height > 0) dc.FillSolidRect({x1, top, x2, top + height}, color);
}

}  // namespace

// Walks the line's raw content, because highlight changes sit there as tags. pos counts bytes and
// index counts characters. The walk begins with the highlight in s.Format, so that must hold the
// format at the start of the line.
void PaintHighlight(TPaintState& s) {
  if (s.LabelPar) return;
  const TLine& L = *s.Line;
  std::int32_t color = s.Format.Highlight;
  std::int32_t start = 0;
  std::int32_t index = 0;
  auto fill = [&](std::int32_t end) {
    // An empty stretch is skipped, so two colour tags in a row paint nothing between them.
    if (end > start && !IsAutomaticColor(color) && color != NotSet)
      s.Dc->FillSolidRect(ShadeRect(s, start, end), ApplySmartColor(static_cast<TColorRef>(color) & 0xFFFFFF));
  };
  const std::uint8_t* data = s.Par->Content.Data();
  // The end is the smaller of the paragraph's content size and the end of the line's own content,
  // so the walk cannot read past the buffer.
  const std::int32_t size = std::min(s.Par->Content.Size(), Clamp32(static_cast<std::int64_t>(L.ContentOffset) + L.ContentLength));
  std::int32_t pos = std::max(0, L.ContentOffset);
  while (pos < size && index < L.CharCount) {
    // A byte other than 0 is one character. A 0 byte must start a valid tag, otherwise the walk
    // stops and what was gathered so far is still painted.
    if (data[pos] != 0) {
      ++index;
      ++pos;
      continue;
    }
    if (!IsTagAt(data + pos, size - pos)) break;
    const int code = data[pos + 1];
    if (code == 16) {
      // The finished stretch is painted before start and color are overwritten. Five characters, a
      // tag and three more characters paint 0 to 5 in the old colour and 5 to 8 in the new one.
      fill(index);
      start = index;
      color = ReadTagValue(data + pos + 3);
    } else if (code == tcSectionBreak || code == tcReserved26 || code == tcReserved27) {
      break;
    } else if (IsCharacterCode(code)) {
      const std::uint8_t c = L.CharAt(index);
      // The test comes before the index moves on, so the character that ends the walk is left out
      // of the last stretch.
      if (code == tcSpecialChar && c >= 2 && c <= 8) break;
      ++index;
    }
    // Every tag that gets here is stepped over whole, but just those that stand for a character
    // have advanced index.
    pos += ContentTagSize;
  }
  fill(index);
}

void PaintFieldShading(TPaintState& s) {
  const TOptions* o = Options();
  if (o == nullptr) return;
  const int mode = o->View.FldShading;
  // Mode 2 shades except in the preview, mode 1 just while marks are shown. Rendering needs a flag
  // of the document as well.
  const bool on = (mode == 2 && !s.Preview) || (mode == 1 && s.MarksShown);
  if (!on || s.Doc->Fields.empty()) return;
  if (s.Rendering && !s.Doc->Flag(dsShadeInRendering)) return;
  const TLine& L = *s.Line;
  const std::int32_t p = s.Par->Index();
  TDocRange lineRange;
  MakeRange(p, L.FirstChar, p, L.FirstChar + L.CharCount, lineRange);
  std::vector<TField*> fields;
  s.Doc->GetFieldsOverlapping(lineRange, fields);
  for (const TField* field : fields) {
    if (field->Kind != fkField || field->FieldType == ftSymbol || field->FieldType == ftHyperlinkField) continue;
    if (field->Start.Par > p || field->End.Par < p) continue;
    // A field that began in an earlier paragraph is shaded from the line's start, one that ends in
    // a later paragraph to its end. For a line at 40 with 30 characters, a field from 50 to 90
    // shades 10 to 30.
    const std::int32_t a = field->Start.Par < p ? 0 : std::max(0, field->Start.Offset - L.FirstChar);
    const std::int32_t b = field->End.Par > p ? L.CharCount : std::min(L.CharCount, field->End.Offset - L.FirstChar);
    if (b > a) s.Dc->FillSolidRect(ShadeRect(s, a, b), Silver(s));
  }
}

void PaintRunWithEffects(TPaintState& s) {
  const TCharFormat& f = s.Format;
  const int h = s.FontAscent() + s.FontDescent();
  const TColorRef text = s.TextColor;
  if (IsSet(f.Shadow)) {
    // The shadow is painted first, so that later passes cover it. At a height of 50 it is moved by
    // 2 pixels, or by 3 with an outline, whose ring reaches one pixel further out.
    const int d = std::max(1, Pct(h, 4)) + (IsSet(f.Outline) ? 1 : 0);
    const TColorRef silver = kSilver;
    s.TextPass(d, d, &silver);
  }
  if (IsSet(f.Outline)) {
    // Eight copies, each one pixel off, form the ring, and the last pass in the background colour
    // hollows out the middle. Painted in the other order, the copies would cover the hollow.
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (dx != 0 || dy != 0) s.TextPass(dx, dy, &text);
    const TColorRef background = PaletteColor(csPageBackground);
    s.TextPass(0, 0, &background);
  } else if (IsSet(f.Emboss) || IsSet(f.Engrave)) {
    const TColorRef grey = kGrey;
    s.TextPass(0, 0, &grey);
    // The grey copy stays in place and the text colour goes over it, up and to the left for
    // emboss, down and to the right for engrave. With both set, emboss wins.
    const int e = std::max(1, Pct(h, 2)) * (IsSet(f.Emboss) ? -1 : 1);
    s.TextPass(e, e, &text);
  } else {
    s.TextPass(0, 0, &text);
  }
}

namespace {

// The run without the paragraph mark of the paragraph's last line.
std::int32_t RunEnd(const TPaintState& s, std::int32_t first, std::int32_t end) {
  // A run that holds nothing but the mark becomes empty, which is why callers compare end with
  // first after this call.
  if (end > first && end == s.Line->CharCount && s.Line->IsLastLine() && s.Line->CharAt(end - 1) == pcParEnd) --end;
  return end;
}

}  // namespace

void PaintStrikeThrough(TPaintState& s, std::int32_t first, std::int32_t end, std::int32_t textTop) {
  const TCharFormat& f = s.Format;
  if (!IsSet(f.Strike) && !IsSet(f.DoubleStrike)) return;
  end = RunEnd(s, first, end);
  if (end <= first) return;
  TColorRef color = s.TextColor;
  // White embossed or engraved text gets its strike line in the automatic text colour instead of
  // white.
  if ((IsSet(f.Emboss) || IsSet(f.Engrave)) && color == 0xFFFFFF) color = PaletteColor(csAutoText);
  const int a = s.FontAscent();
  const int x1 = s.CharX(first) + s.ExtraX;
  const int x2 = s.CharX(end) + s.ExtraX;
  const int thickness = std::max(1, Pct(a, 7));
  // Lines are placed by the ascent: at 100 the single line lies 70 below the text top and is 7
  // thick, the double lines start at 60 and 74. Both kinds are drawn when both are set.
  if (IsSet(f.Strike)) Bar(*s.Dc, x1, x2, textTop + Pct(a, 70), thickness, color);
  if (IsSet(f.DoubleStrike)) {
    const int top = textTop + Pct(a, 60);
    Bar(*s.Dc, x1, x2, top, thickness, color);
    Bar(*s.Dc, x1, x2, top + thickness + std::max(1, Pct(a, 7)), thickness, color);
  }
}

// Nothing is drawn here. The run is kept with its metrics, format and colour until
// PaintUnderlines, which can join neighbours once the line's runs are recorded. In a label the end
// is not shortened.
void RecordUnderline(TPaintState& s, std::int32_t first, std::int32_t end, std::int32_t textTop) {
  if (!s.LabelPar) end = RunEnd(s, first, end);
  if (end <= first) return;
  TUnderlineRun run;
  run.First = first;
  run.End = end;
  run.Top = textTop;
  run.Ascent = s.FontAscent();
  run.Descent = s.FontDescent();
  run.Format = s.Format;
  run.TextColor = s.TextColor;
  s.Underlines.push_back(run);
}

// Distances are shares of the ascent a, measured down from base, with minimums that keep small
// sizes visible. phaseOrigin is the x from which repeating patterns count, so separate calls with
// the same origin line up.
void PaintUnderlineKind(platform::TCanvas& dc, int kind, int x1, int x2, int base, int a, bool bold, int phaseOrigin,
                        TColorRef color) {
  if (x2 <= x1) return;
  auto bar = [&](int top, int height) { Bar(dc, x1, x2, top, height, color); };
  switch (kind) {
    case 1: bar(base + std::max(1, Pct(a, 12)), std::max(1, Pct(a, bold ? 11 : 7))); return;
    case 6: bar(base + std::max(1, Pct(a, 7)), std::max(2, Pct(a, 12))); return;
    case 3: {
      const int top = base + std::max(1, PerMille(a, 68));
      const int height = std::max(1, PerMille(a, bold ? 53 : 33));
      bar(top, height);
      // The tops stay at least 2 pixels apart, so one-pixel lines at small sizes keep a pixel
      // between them. At an ascent of 1000 the lines are 33 thick and their tops 155 apart.
      bar(top + std::max(2, PerMille(a, bold ? 163 : 155)), height);
      return;
    }
    case 11: case 27: case 43: {
      const bool twice = kind == 43;
      int period = std::max(4, Pct(a, twice ? 20 : 18));
      // An odd period is raised to the next even number, 9 to 10 for example, so that it has two
      // equal halves.
      period += period & 1;
      const int amplitude = std::max(1, Pct(a, twice ? 4 : 6));
      const int width = kind == 27 ? std::max(2, Pct(a, 5 + (bold ? 1 : 0))) : std::max(1, Pct(a, 3 + (bold ? 1 : 0)));
      // The phase makes x + phase a multiple of the period at the origin: an origin of 23 with a
      // period of 10 gives 7.
      const int phase = static_cast<int>(Mod(-static_cast<std::int64_t>(phaseOrigin), period));
      if (!twice) {
        DrawWavyLine(dc, x1, x2, base + Pct(a, 12), phase, period, amplitude, width, color);
      } else {
        const int y = base + Pct(a, 10);
        DrawWavyLine(dc, x1, x2, y, phase, period, amplitude, width, color);
        DrawWavyLine(dc, x1, x2, y + std::max(2, Pct(a, 10)), phase, period, amplitude, width, color);
      }
      return;
    }
    default: break;
  }
  const bool light = kind == 4 || kind == 7 || kind == 9 || kind == 10 || kind == 39;
  const bool heavy = kind == 20 || kind == 23 || kind == 25 || kind == 26 || kind == 55;
  if (!light && !heavy) return;  // not an underline kind
  const int top = base + (light ? std::max(1, Pct(a, 12)) : std::max(1, Pct(a, 8)));
  const int height = light ? std::max(1, Pct(a, bold ? 9 : 7)) : std::max(2, Pct(a, bold ? 13 : 11));
  const bool dotDash = kind == 9 || kind == 10 || kind == 25 || kind == 26;
  // u is the unit of the pattern: the length of a dot and, in dotted and dot-dash kinds, also of
  // the gaps. Plain dashes use gap instead.
  const int u = dotDash ? std::max(2, Pct(a, 12)) : std::max(2, Pct(a, 4));
  const bool longDash = kind == 39 || kind == 55;
  const int dash = longDash ? std::max(18, Pct(a, 130)) : std::max(7, Pct(a, 60));
  const int gap = longDash ? std::max(5, Pct(a, 35)) : std::max(2, Pct(a, 15));
  struct TSeg {
    int Offset, Length;
  };
  TSeg segs[3];
  int count = 0;
  int period = 0;
  const bool dotted = kind == 4 || kind == 20;
  if (dotted) {
    period = 2 * u;
    segs[count++] = {0, u};
  } else if (kind == 9 || kind == 25) {
    // The period is dash, gap, dot, gap. At an ascent of 100, u is 12 and the dash 60, so the dot
    // covers 72 to 84 of a period of 96.
    period = dash + 3 * u;
    segs[count++] = {0, dash};
    segs[count++] = {dash + u, u};
  } else if (kind == 10 || kind == 26) {
    period = dash + 5 * u;
    segs[count++] = {0, dash};
    segs[count++] = {dash + u, u};
    segs[count++] = {dash + 3 * u, u};
  } else {
    period = dash + gap;
    segs[count++] = {0, dash};
  }
  // Every pattern, the dotted ones too, keeps its period's phase from the text's left edge,
  // so that it continues across runs and partial repaints (a phase of the dot length alone
  // would put the dots of a run that starts an odd number of dots in into the gaps).
  const std::int64_t p = static_cast<std::int64_t>(x1) - phaseOrigin;
  // Start of the period that contains x1. With origin 10, period 96 and x1 130, the remainder is
  // 24 and the walk starts at 106, one period from the origin.
  std::int64_t start = x1 - Mod(p, period);
  // Only the periods that can be painted are walked.
  const TRect box = dc.ClipBox();
  std::int64_t from = std::max<std::int64_t>(x1, box.left) - period;
  // The jump is a whole number of periods, so the phase stays the same. It ends at or before from,
  // so the first visible segment is not lost.
  if (start < from) start += (from - start) / period * period;
  const std::int64_t stop = std::min<std::int64_t>(x2, static_cast<std::int64_t>(box.right) + period);
  for (std::int64_t x = start; x < stop; x += period) {
    for (int k = 0; k < count; ++k) {
      // Segments are cut to the run's own edges, so a dash that crosses into the next run is
      // finished by that run's call.
      const std::int64_t a1 = std::max<std::int64_t>(x + segs[k].Offset, x1);
      const std::int64_t a2 = std::min<std::int64_t>(x + segs[k].Offset + segs[k].Length, x2);
      if (a2 > a1) dc.FillSolidRect({static_cast<int>(a1), top, static_cast<int>(a2), top + height}, color);
    }
  }
}

// Works in two passes: recorded runs are first joined where one line can serve them, then each
// joined run is drawn with its effects. It reads and empties the list that RecordUnderline fills.
void PaintUnderlines(TPaintState& s) {
  std::vector<TUnderlineRun>& runs = s.Underlines;
  if (runs.empty()) return;
  // Continuous underlines are drawn once across format changes.
  auto compatible = [](const TUnderlineRun& a, const TUnderlineRun& b) {
    const TCharFormat& f = a.Format;
    const TCharFormat& g = b.Format;
    // Joined runs must touch, without a gap or overlap, and agree in kind and colours.
    if (b.First != a.End || f.Underline != g.Underline || f.TextColor != g.TextColor ||
        f.UnderlineColor != g.UnderlineColor || (f.SuperSub == 2) != (g.SuperSub == 2))
      return false;
    const std::int32_t u = IsSet(f.VertOffset) ? f.VertOffset : 0;
    const std::int32_t v = IsSet(g.VertOffset) ? g.VertOffset : 0;
    if ((u > 0) != (v > 0) || (u < 0) != (v < 0)) return false;
    // Raised runs join just at the same offset, lowered ones also at different offsets: -6 and -12
    // share one line, 6 and 12 do not.
    return u <= 0 || u == v;
  };
  std::vector<TUnderlineRun> merged;
  for (const TUnderlineRun& r : runs) {
    if (!merged.empty() && compatible(merged.back(), r)) {
      TUnderlineRun& m = merged.back();
      m.End = r.End;
      // The run with the largest ascent sets the position and metrics for the whole stretch, so
      // the line does not step at a change of font size. Bold survives just when each joined run
      // is bold.
      if (r.Ascent > m.Ascent) {
        m.Top = r.Top;
        m.Ascent = r.Ascent;
        m.Descent = r.Descent;
      }
      if (!IsSet(r.Format.Bold)) m.Format.Bold = 0;
    } else {
      merged.push_back(r);
    }
  }
  // merged holds copies, so the recorded list can be emptied here and is ready for the next
  // recording.
  runs.clear();
  for (const TUnderlineRun& r : merged) {
    const TCharFormat& f = r.Format;
    int kind = f.Underline;
    const int a = r.Ascent;
    const int h = r.Ascent + r.Descent;
    const bool bold = IsSet(f.Bold);
    TColorRef color = r.TextColor;
    // An explicit underline colour replaces the text colour, except in the inactive state.
    if (!s.Inactive && !IsAutomaticColor(f.UnderlineColor) && f.UnderlineColor != NotSet)
      color = ApplySmartColor(static_cast<TColorRef>(f.UnderlineColor) & 0xFFFFFF);
    // Effects move the underline down to leave room for their offset copies. The largest shift
    // counts, not the sum: at an ascent of 100, shadow asks for 4 and emboss for 2, which gives 4.
    int v = 0;
    if (IsSet(f.Outline)) v = std::max(v, 1);
    if (IsSet(f.Shadow)) v = std::max(v, Pct(a, 4));
    if (IsSet(f.Emboss) || IsSet(f.Engrave)) v = std::max(v, Pct(a, 2));
    // The stretches to underline: words only underlines the word characters.
    std::vector<std::pair<std::int32_t, std::int32_t>> stretches;
    if (kind == 2) {
      // Words only is drawn as kind 1 over separate stretches. Spaces and codes below 13 end a
      // word, so "ab cd" gives 0 to 2 and 3 to 5.
      kind = 1;
      std::int32_t i = r.First;
      while (i < r.End) {
        auto word = [&](std::int32_t k) {
          const std::uint8_t c = s.Line->CharAt(k);
          return c != ' ' && c >= 13;
        };
        while (i < r.End && !word(i)) ++i;
        std::int32_t e = i;
        while (e < r.End && word(e)) ++e;
        if (e > i) stretches.emplace_back(i, e);
        i = e;
      }
    } else {
      stretches.emplace_back(r.First, r.End);
    }
    auto draw = [&](int dx, int dy, TColorRef c) {
      for (const auto& [x1, x2] : stretches)
        PaintUnderlineKind(*s.Dc, kind, s.CharX(x1) + dx, s.CharX(x2) + dx, r.Top + a + dy + v, a, bold, s.TextLeft, c);
    };
    // The copy behind is drawn first. With shadow and emboss together just the shadow copy is
    // drawn, so the underline has at most two passes.
    if (IsSet(f.Shadow)) {
      const int d = std::max(1, Pct(h, 4)) + (IsSet(f.Outline) ? 1 : 0);
      draw(d, d, kSilver);
      draw(0, 0, color);
    } else if (IsSet(f.Emboss) || IsSet(f.Engrave)) {
      draw(0, 0, kGrey);
      const int e = std::max(1, Pct(h, 2)) * (IsSet(f.Emboss) ? -1 : 1);
      draw(e, e, color);
    } else {
      draw(0, 0, color);
    }
  }
}

void PaintBarTabs(TPaintState& s) {
  if (s.LabelPar) return;
  TTabManager* tabs = TabManager();
  const TTabTable* table = tabs != nullptr ? tabs->Table(s.Par->Format.TabTable) : nullptr;
  if (table == nullptr) return;
  // 20 twips are one point, and the bar stays at least one pixel wide at small zooms.
  const int width = std::max(1, s.Doc->TwipsToPixelsX(20));
  for (int k = 0; k < table->Count(); ++k) {
    const TTabStop stop = (*table)[k];
    if (TabKind(stop) != tkBar) continue;
    const int x = Clamp32(static_cast<std::int64_t>(s.TextLeft) + s.Doc->TwipsToPixelsX(TabPosition(stop)));
    // Inverting the same pixels twice restores them, so the bars must be painted once for each
    // fresh drawing of the band.
    s.Dc->InvertRect({x, 0, x + width, s.BandHeight});
  }
}

namespace {

// A line whose text is not checked yet is checked now, unless the spellcheck manager checks in
// the background (it comes to the line itself). Header and footer paragraphs show other text
// on every page: they are checked on every paint.
void CheckLineSpelling(TPaintState& s) {
  ILanguageServices& language = LanguageServices();
  if (language.BackgroundSpellcheckRunning()) return;
  TDoc& doc = *s.Doc;
  TPar& par = *s.Par;
  const TLine& L = *s.Line;
  const std::int32_t from = std::max(L.FirstChar, 0);
  const std::int32_t to = std::min(L.FirstChar + L.CharCount, par.CharCount() - 1);  // the mark is no word
  if (to <= from) return;
  // A stamp other than the current generation marks the results as out of date, as the comparison
  // in PaintMisspellings also does.
  if (doc.StoryOf(par.Index()) == stHeadersFooters) par.SpellStamp = language.SpellcheckGeneration() - 1;
  if (par.IsSpellChecked(from, to)) return;
  // Both flags are in force while the checker runs in the middle of painting. The pop must match
  // the two pushes, so a return added between them would leave the flags set.
  doc.PushFlagOn(dsPaintingHeld);
  doc.PushFlagOn(dsCheckingSpellingInPaint);
  const bool changed = language.CheckSpellingSpan(doc, par.Index(), from, to);
  doc.PopFlags(2);
  if (changed) ShellServices().RequestUIUpdate();  // the spelling state in the status bar
}

}  // namespace

void PaintMisspellings(TPaintState& s) {
  if (s.LabelPar || s.Rendering || s.Sample || s.Preview || !LinePaintServices().ShowsMisspellings(*s.Doc)) return;
  // This comes before the stamp and the marks are read, since the check may change them.
  CheckLineSpelling(s);
  TPar& par = *s.Par;
  if (par.SpellStamp != LanguageServices().SpellcheckGeneration() || par.SpellMarkCount() == 0) return;
  const TLine& L = *s.Line;
  const TRect box = s.Dc->ClipBox();
  std::vector<TPoint> points;
  std::vector<int> counts;
  TColorRef current = 0;
  // Zigzags of one colour are gathered and drawn in a single call. counts holds the number of
  // points of each zigzag in points, so the two lists are filled and cleared together.
  auto drawCollected = [&]() {
    if (counts.empty()) return;
    s.Dc->SetPen({platform::TPenStyle::Solid, 1, current});
    s.Dc->PolyPolyline(points, counts);
    points.clear();
    counts.clear();
  };
  for (std::int32_t k = 0; k < par.SpellMarkCount(); ++k) {
    const TSpellMark& mark = par.SpellMark(k);
    // A mark is cut to the line: one from 38 to 46 on a line that starts at 40 covers characters 0
    // to 6 here.
    const std::int32_t a = std::max(0, mark.Start - L.FirstChar);
    const std::int32_t b = std::min(L.CharCount, mark.End - L.FirstChar);
    if (b <= a) continue;
    const TColorRef color = ApplySmartColor(static_cast<TColorRef>(mark.Color) & 0xFFFFFF);
    // The gathered zigzags must be drawn before current changes, because the pen takes its colour
    // from it.
    if (!counts.empty() && color != current) drawCollected();
    current = color;
    TCharFormat f;
    par.GetCharFormatAt(L.FirstChar + a, f);
    const std::int32_t base = s.RunBaseline(f) + 2;
    auto y = [&](std::int64_t x) {
      // The height depends on x alone, -1 at 8, 0 at 9 and +1 at 10, so a partial repaint meets
      // the zigzag already on screen.
      const std::int64_t m = Mod(x, 4);
      return base + (m == 0 ? -1 : m == 2 ? 1 : 0);
    };
    const std::int32_t xs = s.CharX(a);
    const std::int32_t xe = s.CharX(b);
    const std::size_t before = points.size();
    points.push_back({xs, y(xs)});
    // The zigzag between the painted edges only (a very long mark costs the band's width).
    std::int64_t x = xs + 1;
    const std::int64_t lo = static_cast<std::int64_t>(box.left) - 4;
    if (x < lo) {
      // Skips the part left of the clip box but lands on an even x, where the turning points are.
      // With lo at 97 the point is set at 96 and the walk goes on at 98.
      points.push_back({static_cast<int>(lo - Mod(lo, 2)), y(lo - Mod(lo, 2))});
      x = lo - Mod(lo, 2) + 1;
    }
    const std::int64_t hi = std::min<std::int64_t>(xe, static_cast<std::int64_t>(box.right) + 4);
    // x is raised to an even number first, then steps from one turning point to the next.
    for (x += Mod(x, 2); x < hi; x += 2) points.push_back({static_cast<int>(x), y(x)});
    // Closes the zigzag at the mark's end without repeating a point. If the walk stopped at the
    // clip box, the long last segment lies outside it.
    if (points.back().x != xe) points.push_back({xe, y(xe)});
    counts.push_back(static_cast<int>(points.size() - before));
  }
  // The last colour has no change after it to trigger the drawing, so it is drawn here.
  drawCollected();
}

}  // namespace view
