/*
 * Does the part of a canvas that needs no pixels: region arithmetic, saved state and clipping,
 * text measuring and placement, line stepping, and the choice of backend and system colours.
 * Regions are taken apart into bands of spans, worked on strip by strip and put back together as
 * rectangles in one canonical form, so that equality can compare the lists directly. The clip is
 * kept in device coordinates while most callers speak in logical ones, so rectangles pass through
 * ToDevice on the way in and have the origin taken off on the way out. Painting is left to the
 * derived canvases, which read this state.
 */
#include "platform/Canvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/CanvasRecorder.h"

namespace platform {

namespace {

using TSpan = std::pair<int, int>;  // [first, second)

// Rows Top to Bottom - 1, all covered by the same spans; the working form of a region's
// rectangles.
struct TBand {
  int Top;
  int Bottom;
  std::vector<TSpan> Spans;
};

// Relies on the rectangle order TRegion keeps: those of one band follow each other and share top
// and bottom, so a new top alone starts a new band.
std::vector<TBand> BandsOf(const std::vector<TRect>& rects) {
  std::vector<TBand> bands;
  for (const TRect& r : rects) {
    if (bands.empty() || bands.back().Top != r.top) bands.push_back({r.top, r.bottom, {}});
    bands.back().Spans.push_back({r.left, r.right});
  }
  return bands;
}

// Appends a band, merging it into the last one when they touch and hold the same spans.
void AppendBand(std::vector<TBand>& bands, int top, int bottom, std::vector<TSpan> spans) {
  if (spans.empty() || top >= bottom) return;
  // Without this merge the same pixels could be held as different rectangle lists, and the
  // comparison of two regions would call them unequal.
  if (!bands.empty() && bands.back().Bottom == top && bands.back().Spans == spans) {
    bands.back().Bottom = bottom;
    return;
  }
  bands.push_back({top, bottom, std::move(spans)});
}

std::vector<TRect> RectsOf(const std::vector<TBand>& bands) {
  std::vector<TRect> rects;
  for (const TBand& b : bands)
    for (const TSpan& s : b.Spans) rects.push_back({s.first, b.Top, s.second, b.Bottom});
  return rects;
}

bool Keeps(TRegionOp op, bool inA, bool inB) {
  switch (op) {
    case TRegionOp::And: return inA && inB;
    case TRegionOp::Or: return inA || inB;
    case TRegionOp::Xor: return inA != inB;
    case TRegionOp::Diff: return inA && !inB;
    case TRegionOp::Copy: return inA;
  }
  return false;
}

// Spans of one band: sorted, disjoint, not touching.
std::vector<TSpan> CombineSpans(const std::vector<TSpan>& a, const std::vector<TSpan>& b, TRegionOp op) {
  // Every span edge of both sides is a cut. Between two neighbouring cuts membership cannot
  // change, so testing x0 decides the whole piece. With a = [0,10), b = [5,15) and Xor the cuts
  // are 0, 5, 10, 15; the middle piece is dropped and [0,5) and [10,15) remain.
  std::vector<int> xs;
  for (const TSpan& s : a) xs.insert(xs.end(), {s.first, s.second});
  for (const TSpan& s : b) xs.insert(xs.end(), {s.first, s.second});
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::vector<TSpan> out;
  std::size_t ia = 0, ib = 0;
  for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
    int x0 = xs[i], x1 = xs[i + 1];
    while (ia < a.size() && a[ia].second <= x0) ++ia;
    while (ib < b.size() && b[ib].second <= x0) ++ib;
    bool inA = ia < a.size() && a[ia].first <= x0;
    bool inB = ib < b.size() && b[ib].first <= x0;
    if (!Keeps(op, inA, inB)) continue;
    // Neighbouring pieces that are both kept become one span; Or on the same input gives [0,15),
    // not three touching spans.
    if (!out.empty() && out.back().second == x0)
      out.back().second = x1;
    else
      out.push_back({x0, x1});
  }
  return out;
}

// Sorted spans that may overlap or touch, merged.
std::vector<TSpan> NormaliseSpans(std::vector<TSpan> spans) {
  std::sort(spans.begin(), spans.end());
  std::vector<TSpan> out;
  for (const TSpan& s : spans) {
    // A polygon slice too thin to hold a pixel centre arrives with equal ends and is dropped here.
    if (s.first >= s.second) continue;
    if (!out.empty() && s.first <= out.back().second)
      out.back().second = std::max(out.back().second, s.second);
    else
      out.push_back(s);
  }
  return out;
}

// Polygon rows farther from 0 than this are left out, so that wild coordinates cannot make the
// rasteriser walk billions of rows.
constexpr int kPolygonRowLimit = 1 << 20;

}  // namespace

// An empty rectangle is not stored, so IsEmpty can simply look at the list.
TRegion::TRegion(const TRect& r) {
  if (!r.IsEmpty()) rects_.push_back(r);
}

TRegion TRegion::FromPolygon(const std::vector<TPoint>& points, TFillMode mode) {
  return FromPolyPolygon(points, {static_cast<int>(points.size())}, mode);
}

TRegion TRegion::FromPolyPolygon(const std::vector<TPoint>& points, const std::vector<int>& counts,
                                 TFillMode mode) {
  struct TEdge {
    double X1, Y1, X2, Y2;
    int Dir;
  };
  std::vector<TEdge> edges;
  // The limits start crossed over, so input without a usable polygon runs no rows and gives an
  // empty region.
  int minY = kPolygonRowLimit, maxY = -kPolygonRowLimit;
  std::size_t start = 0;
  for (int count : counts) {
    if (count <= 0) continue;
    // A count beyond the points left is cut to what remains, which also keeps start from passing
    // the end.
    std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), points.size() - start);
    // Fewer than three points enclose nothing, but start still moves past them so that the next
    // polygon begins at its own points.
    if (n >= 3) {
      for (std::size_t i = 0; i < n; ++i) {
        TPoint p = points[start + i], q = points[start + (i + 1) % n];
        minY = std::min({minY, p.y});
        maxY = std::max({maxY, p.y});
        // A horizontal edge crosses no row centre. Other edges keep their direction, 1 downwards
        // and -1 upwards, for the winding count.
        if (p.y == q.y) continue;
        edges.push_back({double(p.x), double(p.y), double(q.x), double(q.y), q.y > p.y ? 1 : -1});
      }
    }
    start += n;
    if (start >= points.size()) break;
  }
  TRegion result;
  minY = std::max(minY, -kPolygonRowLimit);
  maxY = std::min(maxY, kPolygonRowLimit);
  std::vector<TBand> bands;
  std::vector<std::pair<double, int>> crossings;
  for (int y = minY; y < maxY; ++y) {
    // Vertices have whole y values, so a row centre never hits one and each crossing edge is
    // counted exactly once.
    double yc = y + 0.5;
    crossings.clear();
    for (const TEdge& e : edges) {
      double lo = std::min(e.Y1, e.Y2), hi = std::max(e.Y1, e.Y2);
      if (yc < lo || yc >= hi) continue;
      crossings.push_back({e.X1 + (yc - e.Y1) * (e.X2 - e.X1) / (e.Y2 - e.Y1), e.Dir});
    }
    std::sort(crossings.begin(), crossings.end());
    std::vector<TSpan> spans;
    // The first pixel whose centre is at or right of x. Edges at 0 and 10 give 0 and 10, which as
    // a half-open span is pixels 0..9.
    auto pixel = [](double x) { return static_cast<int>(std::ceil(x - 0.5)); };
    if (mode == TFillMode::Alternate) {
      for (std::size_t i = 0; i + 1 < crossings.size(); i += 2)
        spans.push_back({pixel(crossings[i].first), pixel(crossings[i + 1].first)});
    } else {
      // A span runs from where the winding leaves 0 to where it returns. Two nested squares drawn
      // the same way count 1, 2, 1, 0 and fill solid; drawn opposite ways they count 1, 0, 1, 0
      // and leave a hole.
      int winding = 0;
      double from = 0;
      for (const auto& [x, dir] : crossings) {
        int before = winding;
        winding += dir;
        if (before == 0 && winding != 0) from = x;
        if (before != 0 && winding == 0) spans.push_back({pixel(from), pixel(x)});
      }
    }
    // Each row is added as a band of its own and AppendBand joins equal neighbours, so a square
    // ends up as one rectangle.
    AppendBand(bands, y, y + 1, NormaliseSpans(std::move(spans)));
  }
  result.rects_ = RectsOf(bands);
  return result;
}

TRegion TRegion::Combine(const TRegion& a, const TRegion& b, TRegionOp op) {
  if (op == TRegionOp::Copy) return a;
  std::vector<TBand> ba = BandsOf(a.rects_), bb = BandsOf(b.rects_);
  // The method of CombineSpans applied to rows: the tops and bottoms cut the height into strips in
  // which both regions have constant spans. Rows 0..10 and 5..15 give the strips 0-5, 5-10 and
  // 10-15.
  std::vector<int> ys;
  for (const TBand& t : ba) ys.insert(ys.end(), {t.Top, t.Bottom});
  for (const TBand& t : bb) ys.insert(ys.end(), {t.Top, t.Bottom});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  static const std::vector<TSpan> kNone;
  std::vector<TBand> out;
  std::size_t ia = 0, ib = 0;
  for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
    int y0 = ys[i], y1 = ys[i + 1];
    while (ia < ba.size() && ba[ia].Bottom <= y0) ++ia;
    while (ib < bb.size() && bb[ib].Bottom <= y0) ++ib;
    // A region that does not reach this strip takes part with no spans, so Or and Xor still keep
    // the other's pixels.
    const auto& sa = ia < ba.size() && ba[ia].Top <= y0 ? ba[ia].Spans : kNone;
    const auto& sb = ib < bb.size() && bb[ib].Top <= y0 ? bb[ib].Spans : kNone;
    AppendBand(out, y0, y1, CombineSpans(sa, sb, op));
  }
  TRegion result;
  result.rects_ = RectsOf(out);
  return result;
}

TRect TRegion::Bounds() const {
  if (rects_.empty()) return {};
  // The bands are sorted by y, so the first rectangle already has the smallest top; the other
  // three sides need the loop.
  TRect b = rects_.front();
  for (const TRect& r : rects_) {
    b.left = std::min(b.left, r.left);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

bool TRegion::Contains(TPoint p) const {
  return std::any_of(rects_.begin(), rects_.end(), [&](const TRect& r) { return r.Contains(p); });
}

void TRegion::Offset(int dx, int dy) {
  // Moving every rectangle by the same amount keeps their order and gaps, so the canonical form
  // holds.
  for (TRect& r : rects_) r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

TBrush TBrush::Halftone(TColorRef fore, TColorRef back) {
  TBrush b;
  b.Style = TBrushStyle::Pattern;
  b.Color = fore;
  b.Background = back;
  // 0xAA is 10101010 and 0x55 is 01010101, so neighbouring rows are shifted by one pixel and make
  // a checkerboard.
  for (int i = 0; i < 8; ++i) b.Pattern[i] = (i % 2 == 0) ? 0xAA : 0x55;
  return b;
}

// ---------------------------------------------------------------------------------------------

int TCanvas::Save() {
  saved_.push_back(state_);
  return static_cast<int>(saved_.size());
}

void TCanvas::Restore(int depth) {
  if (depth < 1 || depth > static_cast<int>(saved_.size())) return;
  // Compared before state_ is overwritten, so that the clip version moves only on a real change
  // and a cached clip survives a plain Save and Restore.
  bool clipChanged = !(saved_[depth - 1].Clip == state_.Clip);
  state_ = saved_[depth - 1];
  // Drops the restored level and all deeper ones: Restore(1) after three saves leaves the stack
  // empty.
  saved_.resize(depth - 1);
  if (clipChanged) ++clipVersion_;
}

void TCanvas::SelectClipRgn(const TRegion* region) {
  if (region)
    state_.Clip = *region;
  else
    state_.Clip.reset();
  ++clipVersion_;
}

bool TCanvas::GetClipRgn(TRegion& region) const {
  if (!state_.Clip) return false;
  region = *state_.Clip;
  return true;
}

void TCanvas::IntersectClipRect(const TRect& r) {
  TRegion rect(ToDevice(r));
  // With no clip yet the rectangle alone is enough, since PaintableRegion cuts it to the canvas
  // later. An empty result is still a clip, and lets nothing be painted, unlike no clip at all.
  state_.Clip = state_.Clip ? TRegion::Combine(*state_.Clip, rect, TRegionOp::And) : rect;
  ++clipVersion_;
}

void TCanvas::ExcludeClipRect(const TRect& r) {
  // Without a clip there is nothing to subtract from, so the canvas bounds stand in.
  TRegion base = state_.Clip ? *state_.Clip : TRegion(TRect{0, 0, Width(), Height()});
  state_.Clip = TRegion::Combine(base, TRegion(ToDevice(r)), TRegionOp::Diff);
  ++clipVersion_;
}

TRect TCanvas::ToDevice(const TRect& r) const {
  return {r.left + state_.Origin.x, r.top + state_.Origin.y, r.right + state_.Origin.x,
          r.bottom + state_.Origin.y};
}

TRegion TCanvas::PaintableRegion() const {
  TRegion bounds(TRect{0, 0, Width(), Height()});
  return state_.Clip ? TRegion::Combine(bounds, *state_.Clip, TRegionOp::And) : bounds;
}

TRect TCanvas::ClipBox() const {
  TRect b = PaintableRegion().Bounds();
  return {b.left - state_.Origin.x, b.top - state_.Origin.y, b.right - state_.Origin.x,
          b.bottom - state_.Origin.y};
}

void TCanvas::LineTo(int x, int y) {
  Polyline({state_.Pos, {x, y}});
  // The end point was left out by Polyline; a following LineTo starts there and draws it, so
  // joints are painted once even with an inverting pen.
  state_.Pos = {x, y};
}

std::vector<int> TCanvas::Advances(const WideString& text, const int* dx) const {
  std::vector<int> adv(text.size(), 0);
  if (dx) {
    // dx must hold one value for each UTF-16 unit of the text.
    std::copy(dx, dx + text.size(), adv.begin());
    return adv;
  }
  if (!state_.Font) return adv;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t ch = text[i];
    // Joins a surrogate pair into one character: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
    // 0x1F600. A lone surrogate is looked up as it is.
    if (ch >= 0xD800 && ch < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
      ch = 0x10000 + ((ch - 0xD800) << 10) + (text[i + 1] - 0xDC00);
    adv[i] = std::max(0, state_.Font->PixelAdvance(ch));
    // The second unit of the pair is skipped and keeps its advance of 0, so the pair is not
    // counted twice.
    if (ch >= 0x10000) ++i;
  }
  return adv;
}

TCanvas::TTextPlacement TCanvas::PlaceText(int x, int y, const WideString& text, const int* dx) const {
  TTextPlacement place;
  if (!state_.Font) return place;
  place.Valid = true;
  place.Advances = Advances(text, dx);
  int total = 0;
  for (const int a : place.Advances) total += a;
  const TTextMetrics tm = state_.Font->Metrics();
  const TPoint p = ToDevice(TPoint{x, y});
  place.Left = p.x;
  // TA_CENTER (6) contains the bit of TA_RIGHT (2), so it is tested first and against its full
  // mask; TA_BASELINE (24) and TA_BOTTOM (8) below need the same order.
  if ((state_.TextAlign & TA_CENTER) == TA_CENTER)
    place.Left -= total / 2;
  else if (state_.TextAlign & TA_RIGHT)
    place.Left -= total;
  // With ascent 12, descent 3 and y at 100, top alignment puts the baseline at 112, baseline
  // alignment at 100 and bottom alignment at 97; the cell then starts at 100, 88 or 85.
  place.Baseline = p.y + tm.Ascent;
  if ((state_.TextAlign & TA_BASELINE) == TA_BASELINE)
    place.Baseline = p.y;
  else if (state_.TextAlign & TA_BOTTOM)
    place.Baseline = p.y - tm.Descent;
  place.Cell = {place.Left, place.Baseline - tm.Ascent, place.Left + total, place.Baseline + tm.Descent};
  return place;
}

TSize TCanvas::TextExtent(const WideString& text) const {
  if (!state_.Font) return {};
  TSize s;
  for (int a : Advances(text, nullptr)) s.cx += a;
  s.cy = state_.Font->Metrics().Height;
  return s;
}

TTextMetrics TCanvas::TextMetrics() const { return state_.Font ? state_.Font->Metrics() : TTextMetrics{}; }

// ---------------------------------------------------------------------------------------------

void LinePixels(TPoint a, TPoint b, std::vector<TPoint>& out) {
  std::int64_t dx = std::int64_t(b.x) - a.x, dy = std::int64_t(b.y) - a.y;
  std::int64_t n = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
  // Rounds d * i / n to the nearest whole number in integers, halves away from 0, with negative
  // steps mirrored. From (0,0) to (4,2) this gives (0,0), (1,1), (2,1), (3,2). When a equals b, n
  // is 0 and the loop never gets to the division.
  auto step = [n](std::int64_t d, std::int64_t i) {
    std::int64_t num = d * i * 2;
    return num >= 0 ? (num + n) / (2 * n) : -((-num + n) / (2 * n));
  };
  for (std::int64_t i = 0; i < n; ++i)
    out.push_back({static_cast<int>(a.x + step(dx, i)), static_cast<int>(a.y + step(dy, i))});
}

// The index is reduced to its place in the pattern's period, so dashes run on over a corner only
// if the caller keeps counting i across segments.
bool PenStyleDraws(TPenStyle style, int i) {
  switch (style) {
    case TPenStyle::Solid: return true;
    case TPenStyle::Null: return false;
    case TPenStyle::Dash: return i % 24 < 18;
    case TPenStyle::Dot: return i % 6 < 3;
    case TPenStyle::DashDot: {
      // 9 on, 6 off, 3 on, 6 off add up to 24: indices 0..8 and 15..17 are drawn.
      int k = i % 24;
      return k < 9 || (k >= 15 && k < 18);
    }
    case TPenStyle::DashDotDot: {
      int k = i % 24;
      return k < 9 || (k >= 12 && k < 15) || (k >= 18 && k < 21);
    }
    case TPenStyle::Alternate: return i % 2 == 0;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------

namespace {

class TRecordingBackend : public TCanvasBackend {
 public:
  std::unique_ptr<TCanvas> CreateMemoryCanvas(int width, int height) override {
    return std::make_unique<TRecordingCanvas>(width, height);
  }
};

}  // namespace

// The static is built on the first call, so the slot can fall back on it whatever the order in
// which global objects are initialised.
TCanvasBackend& RecordingCanvasBackend() {
  static TRecordingBackend recording;
  return recording;
}

namespace {

// The classic grey scheme.
constexpr TColorRef kFixedColors[kSysColorCount] = {
    RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128),
    RGB(212, 208, 200), RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(0, 0, 0),       RGB(255, 255, 255), RGB(212, 208, 200), RGB(212, 208, 200),
    RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255), RGB(212, 208, 200),
    RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),
    RGB(255, 255, 225), RGB(181, 181, 181), RGB(0, 0, 128),     RGB(166, 202, 240),
    RGB(192, 192, 192), RGB(49, 106, 197),  RGB(212, 208, 200),
};

// Indexes the table without a check, so index must be within 0..30; GetSysColor sees to that
// before it asks a provider.
class TFixedSystemColors final : public ISystemColors {
 public:
  TColorRef Color(int index) const override { return kFixedColors[index]; }
};

}  // namespace

TSize ClampCanvasSize(int width, int height) {
  TSize s{std::clamp(width, 0, kMaxCanvasSide), std::clamp(height, 0, kMaxCanvasSide)};
  // Checked after the sides are clamped: 20000 x 5000 becomes 16384 x 5000, still over the limit,
  // and so 0 x 0.
  if (std::int64_t(s.cx) * s.cy > kMaxCanvasPixels) s = {};
  return s;
}

std::unique_ptr<TCanvas> CreateMemoryCanvas(int width, int height) {
  TSize s = ClampCanvasSize(width, height);
  return CanvasBackendSlot.Get().CreateMemoryCanvas(s.cx, s.cy);
}


// Reads the table directly, whatever provider is registered.
TColorRef FixedSysColor(int index) {
  return index >= 0 && index < kSysColorCount ? kFixedColors[index] : 0;
}

ISystemColors& FixedSystemColors() {
  static TFixedSystemColors colors;
  return colors;
}

TColorRef GetSysColor(int index) {
  if (index < 0 || index >= kSysColorCount) return 0;
  return SystemColorsSlot.Get().Color(index);
}

}  // namespace platform
