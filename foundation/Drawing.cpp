/*
 * Draws the lines, frames and underline samples of the painting code pixel by pixel or with pens
 * and brushes. The patterned lines describe one period as an array of colours and pass it through
 * PatternRow or PatternColumn to PatternRun, which skips what the canvas cannot show. DrawWavyLine
 * collects its points in the shared buffer and draws them as one polyline under a temporary clip.
 * DrawUnderlineSample chooses between texts, filled bars, waves and a table of dash patterns.
 * AdjustColorToBackground stands apart and only computes a colour.
 */
#include "foundation/Drawing.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "foundation/UiServices.h"
#include "foundation/Units.h"
#include "platform/Fonts.h"

using platform::TBrush;
using platform::TCanvas;
using platform::TRegion;

int ScaleToScreenDpi(int value) { return platform::MulDiv(value, platform::ScreenPixelsPerInch(), 96); }

void ExcludeRectFromRegion(const TRect& r, TRegion& region) {
  region = TRegion::Combine(region, TRegion(r), platform::TRegionOp::Diff);
}

bool ClipRect(TRect& r, const TRect& bounds) {
  r.left = std::max(r.left, bounds.left);
  r.right = std::min(r.right, bounds.right);
  if (r.left >= r.right) return false;
  r.top = std::max(r.top, bounds.top);
  r.bottom = std::min(r.bottom, bounds.bottom);
  return r.top < r.bottom;
}

void WorkspaceRectToScreen(const TRect& source, TRect& dest) {
  TPoint d = UiServices().FindReplaceWindowOffset();
  dest = {source.left + d.x, source.top + d.y, source.right + d.x, source.bottom + d.y};
}

namespace {

// Pixels of a period pattern along a row or column: period pixels a period, each pixel with
// its colour or left alone (a value with the high byte set), from start while the period's
// start is at most end. Only the periods that reach into [lo, hi) are walked, in the same
// phase, so that a line far longer than the canvas costs no more than the canvas is wide.
template <typename Put>
void PatternRun(int start, int end, int period, int lo, int hi, const TColorRef* colors, Put put) {
  std::int64_t p = start;
  // The jump is a whole number of periods, so the phase is kept and p does not pass lo. With start
  // 3, lo 100 and period 5 it adds 95 and begins at 98. The 64-bit type keeps the sums from
  // overflowing when the bounds are the limits of int.
  if (p < lo) p += (std::int64_t(lo) - p) / period * period;
  // The end is inclusive: a period that starts exactly there is still drawn whole. Pixels just
  // outside [lo, hi) can therefore still reach put.
  const std::int64_t last = std::min<std::int64_t>(end, hi);
  for (; p <= last; p += period)
    for (int k = 0; k < period; ++k)
      if (colors[k] <= 0xFFFFFF) put(static_cast<int>(p + k), colors[k]);
}

// Any value above 0xFFFFFF leaves the pixel alone, so a colour passed in with its high byte set
// draws nothing either.
constexpr TColorRef kSkip = 0xFFFFFFFF;

// What of a canvas can be painted; a canvas that knows no size gets the whole plane. A canvas
// of a size whose clip leaves nothing paints nothing (it got the whole plane: a line far off the
// canvas cost a pixel call for each of its pixels).
TRect PaintableBox(const TCanvas& dc) {
  if (dc.Width() > 0 || dc.Height() > 0) return dc.ClipBox();
  return {std::numeric_limits<int>::min(), std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
          std::numeric_limits<int>::max()};
}

// A row of a pattern, drawn where the canvas can paint it.
void PatternRow(TCanvas& dc, int x1, int x2, int y, int period, const TColorRef* colors) {
  const TRect visible = PaintableBox(dc);
  if (y < visible.top || y >= visible.bottom) return;
  PatternRun(x1, x2, period, visible.left, visible.right, colors, [&](int x, TColorRef k) { dc.SetPixel(x, y, k); });
}

// A column of a pattern, drawn where the canvas can paint it.
void PatternColumn(TCanvas& dc, int x, int y1, int y2, int period, const TColorRef* colors) {
  const TRect visible = PaintableBox(dc);
  if (x < visible.left || x >= visible.right) return;
  PatternRun(y1, y2, period, visible.top, visible.bottom, colors, [&](int y, TColorRef k) { dc.SetPixel(x, y, k); });
}

}  // namespace

void DrawDottedLineH(TCanvas& dc, int x1, int x2, int y, TColorRef color) {
  // The pattern starts at x1, not on a fixed grid. From 10 to 13 it sets pixels 10 and 12; to 14
  // it sets 14 as well.
  TColorRef c[] = {color, kSkip};
  PatternRow(dc, x1, x2, y, 2, c);
}

void DrawSparseDottedLineH(TCanvas& dc, int x1, int x2, int y, TColorRef color) {
  TColorRef c[] = {color, kSkip, kSkip};
  PatternRow(dc, x1, x2, y, 3, c);
}

void DrawTwoColorPatternLineH(TCanvas& dc, int x1, int x2, int y, TColorRef a, TColorRef b) {
  // With x1 = 0 and x2 = 5 a second period starts at 5, so the line reaches pixel 9.
  TColorRef c[] = {a, b, a, b, b};
  PatternRow(dc, x1, x2, y, 5, c);
}

void DrawTwoColorPatternLineV(TCanvas& dc, int x, int y1, int y2, TColorRef a, TColorRef b) {
  TColorRef c[] = {a, b, a, b, b};
  PatternColumn(dc, x, y1, y2, 5, c);
}

void DrawDotPatternLineV(TCanvas& dc, int x, int y1, int y2, TColorRef color) {
  TColorRef c[] = {color, kSkip, color, kSkip, kSkip};
  PatternColumn(dc, x, y1, y2, 5, c);
}

TMemory& SharedPointBuffer() {
  static TMemory buffer = [] {
    TMemory m;
    // Room for 31,680 points of 8 bytes, set once on the first call.
    m.SetSize(253440);
    return m;
  }();
  return buffer;
}

// Draws a zigzag whose turning points lie half a period apart, alternating below and above baseY.
// The points depend on x + phase and not on x1, so pieces drawn with the same phase join up. The
// pen and the clip region of the canvas are put back at the end.
void DrawWavyLine(TCanvas& dc, int x1, int x2, int baseY, int phase, int period, int amplitude, int width,
                  TColorRef color) {
  // A period below 2 would never advance (1) or divide by zero (0).
  period = std::max(period, 2);
  TRegion saved;
  bool hadClip = dc.GetClipRgn(saved);
  // The band cuts the wave exactly at x1 and x2, since its points run past both ends, and leaves
  // room above and below for the pen's width. It is moved by the canvas origin and then
  // intersected with the caller's clip, so that drawing never escapes that clip.
  TRegion clip(TRect{x1, baseY - 2 * amplitude - width - 1, x2, baseY + 2 * amplitude + width + 2});
  clip.Offset(dc.Origin().x, dc.Origin().y);
  if (hadClip) clip = TRegion::Combine(clip, saved, platform::TRegionOp::And);
  dc.SelectClipRgn(&clip);

  // Both ends are widened to whole periods. With x1 = 10, x2 = 25, phase 0 and period 6, x starts
  // at 6 and end is 30, giving points at 6, 9, 12 and so on to 30.
  std::int64_t end = std::int64_t(period) + x2 - ((std::int64_t(phase) + x2) % period);
  std::int64_t x = std::int64_t(x1) - ((std::int64_t(x1) + phase) % period);
  int step = period / 2;
  // A thick wave gets two points at each turn, which flattens its peaks.
  bool thick = width >= 3 && period >= 3 && amplitude >= 3;
  TMemory& buffer = SharedPointBuffer();
  std::int32_t used = 0;
  auto store = [&](std::int64_t px, std::int64_t py) {
    if (used + 8 > buffer.Size()) buffer.SetSize(used + 8);
    std::int32_t v[2] = {static_cast<std::int32_t>(px), static_cast<std::int32_t>(py)};
    std::memcpy(buffer.Data() + used, v, 8);
    used += 8;
  };
  // Only the part that can be painted is walked, so that a very long wave costs no more than
  // the canvas is wide; the points there are the same.
  TRect visible = dc.ClipBox();
  if (!visible.IsEmpty()) {
    std::int64_t first = std::int64_t(visible.left) - 2 * period, last = std::int64_t(visible.right) + 2 * period;
    // Skips whole steps only, so the remaining points are those of the full wave. The margin of
    // two periods on each side keeps the segments that cross the visible edge.
    if (x < first) x += (first - x) / step * step;
    end = std::min(end, last);
  }
  for (; x <= end; x += step) {
    std::int64_t rel = x + phase;
    int h = (rel < 0 ? -rel : rel) % period == 0 ? baseY + amplitude : baseY - amplitude;
    if (!thick) {
      store(x, h);
    } else {
      // Pulls the turn towards baseY by half the pen width to make up for the thicker line. With
      // baseY 20, amplitude 3 and width 3 the turns move from 23 and 17 to 22 and 18.
      int moved = h < baseY ? h + width / 2 : h - width / 2;
      store(x + 1 - width / 2, moved);
      store(x + width - 1, moved);
    }
  }
  // The buffer holds plain bytes, so the coordinates are copied out with memcpy, as they were
  // copied in, and not read through a cast pointer.
  std::vector<TPoint> points(static_cast<std::size_t>(used / 8));
  for (std::size_t i = 0; i < points.size(); ++i) {
    std::int32_t v[2];
    std::memcpy(v, buffer.Data() + i * 8, 8);
    points[i] = {v[0], v[1]};
  }
  platform::TPen oldPen = dc.Pen();
  dc.SetPen({platform::TPenStyle::Solid, width, color});
  dc.Polyline(points);
  dc.SetPen(oldPen);
  // Without an earlier clip the null pointer removes the temporary one.
  dc.SelectClipRgn(hadClip ? &saved : nullptr);
}

// Walks the outline clockwise: top, right, bottom, left. Each loop leaves its counter at the start
// of the next dash beyond the corner, and the next side computes its start from that overshoot.
void DrawDashedFrame(TCanvas& dc, int left, int top, int right, int bottom, const TBrush& brush) {
  auto fill = [&](int l, int t, int r, int b) {
    // Parts at negative coordinates are cut off and empty pieces are skipped.
    l = std::max(l, 0);
    t = std::max(t, 0);
    r = std::max(r, 0);
    b = std::max(b, 0);
    if (l < r && t < b) dc.FillRect({l, t, r, b}, brush);
  };
  int x = left;
  for (; x < right; x += 8) fill(x, top, std::min(x + 4, right), top + 1);
  // For a frame from 0 to 20 the top loop ends with x at 24, so y starts at -3. That dash is cut
  // to row 0, the corner pixel already painted as the end of the top dash 16 to 20.
  int y = top + (x - right) - 7;
  for (; y < bottom; y += 8) fill(right - 1, std::max(y, top), right, std::min(y + 4, bottom));
  // In the same frame y ends at 21 and x starts at 26. That dash lies wholly beyond the right
  // edge, so the first one seen on the bottom covers 14 to 18.
  x = right + 7 - (y - bottom);
  for (; x > left; x -= 8) fill(std::max(left, x - 4), bottom - 1, std::min(x, right), bottom);
  y = bottom + 7 - (left - x);
  // The lower limit bottom - 1 leaves out the corner pixel, which belongs to the bottom side.
  for (; y > top; y -= 8) fill(left, std::max(top, y - 4), left + 1, std::min(y, bottom - 1));
}

void DrawEtchedLine(TCanvas& canvas, int x1, int x2, int y) {
  platform::TPen old = canvas.Pen();
  canvas.SetPen({platform::TPenStyle::Solid, 1, platform::GetSysColor(platform::COLOR_BTNSHADOW)});
  canvas.MoveTo(x1, y);
  canvas.LineTo(x2, y);
  canvas.SetPen({platform::TPenStyle::Solid, 1, platform::GetSysColor(platform::COLOR_BTNHIGHLIGHT)});
  canvas.MoveTo(x1, y + 1);
  canvas.LineTo(x2, y + 1);
  canvas.SetPen(old);
}

void DrawFrame3D(TCanvas& canvas, const TRect& r, TColorRef topLeft, TColorRef bottomRight) {
  platform::TPen old = canvas.Pen();
  canvas.SetPen({platform::TPenStyle::Solid, 1, topLeft});
  // Right and bottom are exclusive, so the outline runs through right - 1 and bottom - 1. The
  // second polyline starts at the corner where this one ends.
  canvas.Polyline({{r.left, r.bottom - 1}, {r.left, r.top}, {r.right - 1, r.top}});
  canvas.SetPen({platform::TPenStyle::Solid, 1, bottomRight});
  canvas.Polyline({{r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}});
  canvas.SetPen(old);
}

namespace {

// One period of a dashed underline. Each of the first RunCount runs is a filled stretch from its
// first offset up to, but not including, its second; Thickness is the height in rows.
struct TSamplePattern {
  int Kind;
  int Period;
  int Runs[3][2];
  int RunCount;
  int Thickness;
};

// The entries come in pairs with the same runs, the second two rows high and its Kind larger by
// 16.
constexpr TSamplePattern kSamplePatterns[] = {
    {4, 4, {{0, 2}}, 1, 1},   {20, 4, {{0, 2}}, 1, 2},
    {7, 12, {{0, 8}}, 1, 1},  {23, 12, {{0, 8}}, 1, 2},
    {9, 14, {{0, 8}, {10, 12}}, 2, 1},  {25, 14, {{0, 8}, {10, 12}}, 2, 2},
    {10, 18, {{0, 8}, {10, 12}, {14, 16}}, 3, 1},  {26, 18, {{0, 8}, {10, 12}, {14, 16}}, 3, 2},
    {39, 20, {{0, 12}}, 1, 1}, {55, 20, {{0, 12}}, 1, 2},
};

}  // namespace

void DrawUnderlineSample(TCanvas& canvas, const TRect& rect, int kind, bool centerText) {
  const int L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
  // The row used for one-pixel lines: in a rectangle from 0 to 21 it is 10, with ten rows on each
  // side.
  const int M = (B - T - 1) / 2 + T;
  const TBrush brush = canvas.Brush();
  auto fill = [&](int l, int t, int r, int b) {
    // Only the right edge is cut, because a pattern's last period may reach past it.
    r = std::min(r, R);
    if (l < r && t < b) canvas.FillRect({l, t, r, b}, brush);
  };
  switch (kind) {
    case 0:
    case 2: {
      const WideString text = kind == 0 ? u"(None)" : u"Words only";
      platform::TSize size = canvas.TextExtent(text);
      int x = centerText ? L + (R - L - size.cx) / 2 : L;
      int y = T + (B - T - size.cy) / 2;
      TBrush clear = brush;
      // The text is drawn with a null brush and transparent background, so what lies behind it
      // stays visible. Afterwards the brush is set to solid, whatever style it had on entry.
      clear.Style = platform::TBrushStyle::Null;
      canvas.SetBrush(clear);
      platform::TBkMode oldMode = canvas.BkMode();
      canvas.SetBkMode(platform::TBkMode::Transparent);
      canvas.TextOut(x, y, text);
      canvas.SetBkMode(oldMode);
      TBrush solid = brush;
      solid.Style = platform::TBrushStyle::Solid;
      canvas.SetBrush(solid);
      return;
    }
    case 1: fill(L, M, R, M + 1); return;
    case 6: {
      int y = (B - T - 2) / 2 + T;
      fill(L, y, R, y + 2);
      return;
    }
    case 3: {
      int y = (B - T - 3) / 2 + T;
      fill(L, y, R, y + 1);
      fill(L, y + 2, R, y + 3);
      return;
    }
    case 11:
    // The mask removes the high byte, leaving the plain colour for the pen.
    case 27: DrawWavyLine(canvas, L, R, M, L, 6, 1, kind == 11 ? 1 : 2, brush.Color & 0xFFFFFF); return;
    case 43:
      DrawWavyLine(canvas, L, R, M - 2, L, 6, 1, 1, brush.Color & 0xFFFFFF);
      DrawWavyLine(canvas, L, R, M + 2, L, 6, 1, 1, brush.Color & 0xFFFFFF);
      return;
    default: break;
  }
  for (const TSamplePattern& p : kSamplePatterns) {
    if (p.Kind != kind) continue;
    if (R < L) return;
    // Rounded up so that the rest of the width is filled too. A width of 30 with period 12 gives
    // three periods, and the last run, 24 to 32, is cut to 30. A kind found neither above nor in
    // the table draws nothing.
    int periods = (R - L) / p.Period + 1;
    for (int k = 0; k < periods; ++k) {
      int start = L + k * p.Period;
      for (int i = 0; i < p.RunCount; ++i) fill(start + p.Runs[i][0], M, start + p.Runs[i][1], M + p.Thickness);
    }
    return;
  }
}

// Treats the colour as ink on white paper: each channel's distance from 255 is the ink, which is
// taken away from a light background and added to a dark one. On white the result is the colour
// itself. Channels are handled in the order blue, green, red.
TColorRef AdjustColorToBackground(TColorRef color, TColorRef background) {
  int bg[3] = {platform::GetBValue(background), platform::GetGValue(background), platform::GetRValue(background)};
  int fg[3] = {platform::GetBValue(color), platform::GetGValue(color), platform::GetRValue(color)};
  bool dark = bg[0] + bg[1] + bg[2] < 384;
  // Ink that a channel could not take up in the first pass. It is kept for the second pass, which
  // takes it from the channels that still have something left.
  int carry = 0;
  auto pass = [&](bool second) {
    int out[3];
    for (int ch = 0; ch < 3; ++ch) {
      int b = bg[ch], i = 255 - fg[ch];
      int v;
      if (dark && b + i <= 255) {
        // On a dark background, channel 40 with colour value 200 has ink 55 and gives 95. Below 32
        // the ink is strengthened first, so that the colour stands out.
        v = b >= 32 ? b + i : std::min(255, b + ScaleByPercent(i, 250));
      } else if (b >= i) {
        v = b - i;
        if (second && carry > 0 && v != 0) {
          int c = std::min(v, carry);
          v -= c;
          carry -= c;
        }
      } else if (b > 128) {
        // The channel is too weak for its ink: background 200 with colour value 0 needs 255, so
        // the result is 0 and 55 is carried.
        v = 0;
        carry += i - b;
      } else {
        // For a background of 128 or less the ink is added instead. Background 100 with ink 255
        // makes 355, which gives 255 and carries 100.
        int sum = b + i;
        v = std::min(255, sum);
        carry += sum - v;
      }
      out[ch] = v;
    }
    return platform::RGB(out[2], out[1], out[0]);
  };
  TColorRef first = pass(false);
  if (carry >= 1) return pass(true);
  return first;
}
