#include "platform/CanvasRecorder.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace platform {

namespace {

std::atomic<int> g_nextId{1};

const char* KindName(TCanvasCallKind k) {
  switch (k) {
    case TCanvasCallKind::FillRect: return "fillrect";
    case TCanvasCallKind::FrameRect: return "framerect";
    case TCanvasCallKind::FillRgn: return "fillrgn";
    case TCanvasCallKind::InvertRect: return "invertrect";
    case TCanvasCallKind::InvertRgn: return "invertrgn";
    case TCanvasCallKind::FocusRect: return "focusrect";
    case TCanvasCallKind::Rectangle: return "rectangle";
    case TCanvasCallKind::Polygon: return "polygon";
    case TCanvasCallKind::Polyline: return "polyline";
    case TCanvasCallKind::PolyPolyline: return "polypolyline";
    case TCanvasCallKind::SetPixel: return "pixel";
    case TCanvasCallKind::Text: return "text";
    case TCanvasCallKind::BitBlt: return "bitblt";
    case TCanvasCallKind::StretchBlt: return "stretchblt";
  }
  return "?";
}

std::string RectText(const TRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

std::string ColorText(TColorRef c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%06X", static_cast<unsigned>(c));
  return buf;
}

std::string BrushText(const TBrush& b) {
  switch (b.Style) {
    case TBrushStyle::Solid: return "brush=" + ColorText(b.Color);
    case TBrushStyle::Null: return "brush=null";
    case TBrushStyle::Pattern: {
      std::string s = "brush=pattern:" + ColorText(b.Color) + "/" + ColorText(b.Background) + ":";
      char buf[4];
      for (std::uint8_t row : b.Pattern) {
        std::snprintf(buf, sizeof buf, "%02X", row);
        s += buf;
      }
      return s;
    }
  }
  return "brush=?";
}

std::string PenText(const TPen& p) {
  static const char* const kStyles[] = {"solid", "dash", "dot", "dashdot", "dashdotdot", "null", "alternate"};
  return "pen=" + std::string(kStyles[static_cast<int>(p.Style)]) + "/" + std::to_string(p.Width) + "/" +
         ColorText(p.Color);
}

std::string MixText(TMixMode m) {
  switch (m) {
    case TMixMode::CopyPen: return "";
    case TMixMode::XorPen: return " mix=xor";
    case TMixMode::Not: return " mix=not";
    case TMixMode::Nop: return " mix=nop";
  }
  return "";
}

std::string PointsText(const std::vector<TPoint>& pts) {
  std::string s;
  for (const TPoint& p : pts) {
    if (!s.empty()) s += " ";
    s += std::to_string(p.x) + "," + std::to_string(p.y);
  }
  return s;
}

std::string TextOf(const WideString& text) {
  std::string s;
  for (char16_t c : text) {
    if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
      s += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
      s += buf;
    }
  }
  return s;
}

const char* RopName(TRop r) {
  switch (r) {
    case TRop::SrcCopy: return "srccopy";
    case TRop::SrcInvert: return "srcinvert";
    case TRop::SrcAnd: return "srcand";
    case TRop::SrcPaint: return "srcpaint";
    case TRop::DstInvert: return "dstinvert";
    case TRop::PatCopy: return "patcopy";
    case TRop::Blackness: return "blackness";
    case TRop::Whiteness: return "whiteness";
  }
  return "?";
}

}  // namespace

TRecordingCanvas::TRecordingCanvas(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)), id_(g_nextId++) {}

std::unique_ptr<TCanvas> TRecordingCanvas::CreateCompatible(int width, int height) const {
  TSize s = ClampCanvasSize(width, height);
  return std::make_unique<TRecordingCanvas>(s.cx, s.cy);
}

TCanvasCall& TRecordingCanvas::Record(TCanvasCallKind kind, const TRect& deviceRect) {
  TCanvasCall& c = Calls.emplace_back();
  c.Kind = kind;
  c.Rect = deviceRect;
  c.Pen = Pen();
  c.Brush = Brush();
  c.Mix = MixMode();
  c.Clipped = GetClipRgn(c.Clip);
  return c;
}

void TRecordingCanvas::FillRect(const TRect& r, const TBrush& brush) {
  Record(TCanvasCallKind::FillRect, ToDevice(r)).Brush = brush;
}

void TRecordingCanvas::FrameRect(const TRect& r, const TBrush& brush) {
  Record(TCanvasCallKind::FrameRect, ToDevice(r)).Brush = brush;
}

void TRecordingCanvas::FillRgn(const TRegion& region, const TBrush& brush) {
  TRegion device = region;
  device.Offset(Origin().x, Origin().y);
  TCanvasCall& c = Record(TCanvasCallKind::FillRgn, device.Bounds());
  c.Brush = brush;
  c.Region = std::move(device);
}

void TRecordingCanvas::InvertRect(const TRect& r) { Record(TCanvasCallKind::InvertRect, ToDevice(r)); }

void TRecordingCanvas::InvertRgn(const TRegion& region) {
  TRegion device = region;
  device.Offset(Origin().x, Origin().y);
  Record(TCanvasCallKind::InvertRgn, device.Bounds()).Region = std::move(device);
}

void TRecordingCanvas::DrawFocusRect(const TRect& r) { Record(TCanvasCallKind::FocusRect, ToDevice(r)); }

void TRecordingCanvas::Rectangle(const TRect& r) { Record(TCanvasCallKind::Rectangle, ToDevice(r)); }

void TRecordingCanvas::Polygon(const std::vector<TPoint>& points, TFillMode mode) {
  std::vector<TPoint> device;
  for (const TPoint& p : points) device.push_back(ToDevice(p));
  TRegion region = TRegion::FromPolygon(device, mode);
  TCanvasCall& c = Record(TCanvasCallKind::Polygon, region.Bounds());
  c.Points = std::move(device);
  c.Region = std::move(region);
}

void TRecordingCanvas::Polyline(const std::vector<TPoint>& points) {
  TCanvasCall& c = Record(TCanvasCallKind::Polyline, {});
  for (const TPoint& p : points) c.Points.push_back(ToDevice(p));
}

void TRecordingCanvas::PolyPolyline(const std::vector<TPoint>& points, const std::vector<int>& counts) {
  TCanvasCall& c = Record(TCanvasCallKind::PolyPolyline, {});
  for (const TPoint& p : points) c.Points.push_back(ToDevice(p));
  c.Counts = counts;
}

void TRecordingCanvas::SetPixel(int x, int y, TColorRef color) {
  TPoint p = ToDevice(TPoint{x, y});
  TCanvasCall& c = Record(TCanvasCallKind::SetPixel, {p.x, p.y, p.x + 1, p.y + 1});
  c.Points = {p};
  c.Color = color;
}

void TRecordingCanvas::ExtTextOut(int x, int y, unsigned options, const TRect* rect, const WideString& text,
                                  const int* dx) {
  std::vector<int> adv = Advances(text, dx);
  int total = 0;
  for (int a : adv) total += a;
  TTextMetrics tm = TextMetrics();
  TPoint p = ToDevice(TPoint{x, y});
  int left = p.x;
  if ((TextAlign() & TA_CENTER) == TA_CENTER)
    left -= total / 2;
  else if (TextAlign() & TA_RIGHT)
    left -= total;
  int top = p.y;
  if ((TextAlign() & TA_BASELINE) == TA_BASELINE)
    top -= tm.Ascent;
  else if (TextAlign() & TA_BOTTOM)
    top -= tm.Height;
  TCanvasCall& c = Record(TCanvasCallKind::Text, {left, top, left + total, top + tm.Height});
  c.Points = {p};
  c.Text = text;
  c.Advances = std::move(adv);
  c.Color = TextColor();
  c.BkColor = BkColor();
  c.BkMode = BkMode();
  c.Options = options;
  c.Align = TextAlign();
  if (rect) c.SourceRect = ToDevice(*rect);
  if (const TFont* f = Font()) {
    c.FontFace = f->FaceName();
    c.FontHeight = f->LogFont().Height;
  }
}

void TRecordingCanvas::BitBlt(int x, int y, int w, int h, const TCanvas& src, int sx, int sy, TRop rop) {
  TCanvasCall& c = Record(TCanvasCallKind::BitBlt, ToDevice(TRect{x, y, x + w, y + h}));
  TPoint s{sx + src.Origin().x, sy + src.Origin().y};
  c.SourceRect = {s.x, s.y, s.x + w, s.y + h};
  c.Rop = rop;
  if (auto* rec = dynamic_cast<const TRecordingCanvas*>(&src)) c.SourceId = rec->Id();
}

void TRecordingCanvas::StretchBlt(const TRect& dst, const TCanvas& src, const TRect& srcRect, TRop rop) {
  TCanvasCall& c = Record(TCanvasCallKind::StretchBlt, ToDevice(dst));
  c.SourceRect = {srcRect.left + src.Origin().x, srcRect.top + src.Origin().y, srcRect.right + src.Origin().x,
                  srcRect.bottom + src.Origin().y};
  c.Rop = rop;
  if (auto* rec = dynamic_cast<const TRecordingCanvas*>(&src)) c.SourceId = rec->Id();
}

std::string TRecordingCanvas::Describe(const TCanvasCall& c) {
  std::string s = KindName(c.Kind);
  switch (c.Kind) {
    case TCanvasCallKind::FillRect:
    case TCanvasCallKind::FrameRect:
      s += " " + RectText(c.Rect) + " " + BrushText(c.Brush);
      break;
    case TCanvasCallKind::FillRgn:
      s += " " + RectText(c.Rect) + " rects=" + std::to_string(c.Region.Rects().size()) + " " + BrushText(c.Brush);
      break;
    case TCanvasCallKind::InvertRgn:
      s += " " + RectText(c.Rect) + " rects=" + std::to_string(c.Region.Rects().size());
      break;
    case TCanvasCallKind::InvertRect:
    case TCanvasCallKind::FocusRect:
      s += " " + RectText(c.Rect);
      break;
    case TCanvasCallKind::Rectangle:
      s += " " + RectText(c.Rect) + " " + PenText(c.Pen) + " " + BrushText(c.Brush) + MixText(c.Mix);
      break;
    case TCanvasCallKind::Polygon:
      s += " " + PointsText(c.Points) + " " + PenText(c.Pen) + " " + BrushText(c.Brush) + MixText(c.Mix);
      break;
    case TCanvasCallKind::Polyline:
      s += " " + PointsText(c.Points) + " " + PenText(c.Pen) + MixText(c.Mix);
      break;
    case TCanvasCallKind::PolyPolyline: {
      s += " " + PointsText(c.Points) + " counts=";
      for (std::size_t i = 0; i < c.Counts.size(); ++i) s += (i ? "," : "") + std::to_string(c.Counts[i]);
      s += " " + PenText(c.Pen) + MixText(c.Mix);
      break;
    }
    case TCanvasCallKind::SetPixel:
      s += " " + PointsText(c.Points) + " " + ColorText(c.Color);
      break;
    case TCanvasCallKind::Text: {
      s += " " + PointsText(c.Points) + " \"" + TextOf(c.Text) + "\" adv=";
      for (std::size_t i = 0; i < c.Advances.size(); ++i) s += (i ? "," : "") + std::to_string(c.Advances[i]);
      s += " font=" + c.FontFace + "/" + std::to_string(c.FontHeight) + " color=" + ColorText(c.Color);
      if (c.BkMode == TBkMode::Opaque || (c.Options & ETO_OPAQUE)) s += " bk=" + ColorText(c.BkColor);
      if (c.Options & (ETO_OPAQUE | ETO_CLIPPED)) s += " rect=" + RectText(c.SourceRect);
      break;
    }
    case TCanvasCallKind::BitBlt:
    case TCanvasCallKind::StretchBlt:
      s += " " + RectText(c.Rect) + " from " + RectText(c.SourceRect) + " " + RopName(c.Rop);
      break;
  }
  if (c.Clipped) s += " clip=" + RectText(c.Clip.Bounds());
  return s;
}

std::string TRecordingCanvas::Dump() const {
  std::string out;
  for (const TCanvasCall& c : Calls) out += Describe(c) + "\n";
  return out;
}

}  // namespace platform
