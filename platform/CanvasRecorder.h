// A canvas that keeps no pixels but records every drawing call with what was in force for it
// (device coordinates, colours, pen, brush, mix mode, clip region, text with its advances and
// font), so that tests can check the geometry of what painting code draws. Its memory canvases
// are recording canvases too.
#pragma once

#include <string>
#include <vector>

#include "platform/Canvas.h"

namespace platform {

enum class TCanvasCallKind : std::uint8_t {
  FillRect,
  FrameRect,
  FillRgn,
  InvertRect,
  InvertRgn,
  FocusRect,
  Rectangle,
  Polygon,
  Polyline,
  PolyPolyline,
  SetPixel,
  Text,
  BitBlt,
  StretchBlt,
};

struct TCanvasCall {
  TCanvasCallKind Kind = TCanvasCallKind::FillRect;
  // Device coordinates: the rectangle filled, framed or inverted, the bounds of a region or
  // polygon, the cell of a text run, the destination of a blit.
  TRect Rect;
  std::vector<TPoint> Points;  // polylines, polygons, a pixel, a text run's origin; device
  std::vector<int> Counts;     // PolyPolyline
  TRegion Region;              // regions and polygons, device
  TBrush Brush;
  TPen Pen;
  TMixMode Mix = TMixMode::CopyPen;
  TColorRef Color = 0;         // a pixel's colour, the text colour
  bool Clipped = false;        // a clip region was selected
  TRegion Clip;                // that region, device
  // Text.
  WideString Text;
  std::vector<int> Advances;
  AnsiString FontFace;
  int FontHeight = 0;          // the font's LOGFONT height
  unsigned Options = 0;        // ETO_* bits
  unsigned Align = 0;
  TBkMode BkMode = TBkMode::Opaque;
  TColorRef BkColor = 0;
  // Blits.
  TRect SourceRect;            // source device coordinates
  TRop Rop = TRop::SrcCopy;
  int SourceId = 0;            // Id() of a recording source, 0 for another kind
};

class TRecordingCanvas : public TCanvas {
 public:
  TRecordingCanvas(int width, int height);

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  std::unique_ptr<TCanvas> CreateCompatible(int width, int height) const override;

  void FillRect(const TRect& r, const TBrush& brush) override;
  void FrameRect(const TRect& r, const TBrush& brush) override;
  void FillRgn(const TRegion& region, const TBrush& brush) override;
  void InvertRect(const TRect& r) override;
  void InvertRgn(const TRegion& region) override;
  void DrawFocusRect(const TRect& r) override;
  void Rectangle(const TRect& r) override;
  void Polygon(const std::vector<TPoint>& points, TFillMode mode) override;
  void Polyline(const std::vector<TPoint>& points) override;
  void PolyPolyline(const std::vector<TPoint>& points, const std::vector<int>& counts) override;
  void SetPixel(int x, int y, TColorRef color) override;
  TColorRef GetPixel(int, int) const override { return CLR_INVALID; }
  void ExtTextOut(int x, int y, unsigned options, const TRect* rect, const WideString& text,
                  const int* dx) override;
  void BitBlt(int x, int y, int w, int h, const TCanvas& src, int sx, int sy, TRop rop) override;
  void StretchBlt(const TRect& dst, const TCanvas& src, const TRect& srcRect, TRop rop) override;

  // A number unique among the recording canvases of the run.
  int Id() const { return id_; }
  std::vector<TCanvasCall> Calls;
  // One line per call, for golden files: kind, geometry, colours, clip bounds, text (characters
  // outside printable ASCII as \uXXXX) with its advances and font.
  std::string Dump() const;
  static std::string Describe(const TCanvasCall& call);

 private:
  TCanvasCall& Record(TCanvasCallKind kind, const TRect& deviceRect);
  int width_;
  int height_;
  int id_;
};

}  // namespace platform
