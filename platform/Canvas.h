// A device context in the manner of GDI, without Qt: rectangles exclude their right and bottom
// edges, a line leaves out its last point, colours are COLORREF values, regions are sets of
// pixels, text is drawn at advances the caller gives. The program's painting code draws through
// it; platform/qt/QtCanvas.h paints on an image, platform/CanvasRecorder.h records the calls for
// tests.
//
// Coordinates are logical: a device point is the logical point plus the origin (SetOrigin).
// Clip regions are kept in device coordinates, as GDI keeps them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Core.h"
#include "platform/ServiceSlot.h"
#include "platform/Fonts.h"

namespace platform {

struct TSize {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const TSize&, const TSize&) = default;
};

inline constexpr TColorRef RGB(int r, int g, int b) {
  return TColorRef(r & 0xFF) | (TColorRef(g & 0xFF) << 8) | (TColorRef(b & 0xFF) << 16);
}
inline constexpr int GetRValue(TColorRef c) { return int(c & 0xFF); }
inline constexpr int GetGValue(TColorRef c) { return int((c >> 8) & 0xFF); }
inline constexpr int GetBValue(TColorRef c) { return int((c >> 16) & 0xFF); }
// What GetPixel answers for a point outside the canvas or its clip region.
inline constexpr TColorRef CLR_INVALID = 0xFFFFFFFF;

// ---------------------------------------------------------------------------------------------
// Regions

enum class TRegionOp : std::uint8_t { And, Or, Xor, Diff, Copy };
enum class TFillMode : std::uint8_t { Alternate, Winding };

// A set of pixels, held as disjoint rectangles in bands: rectangles of one band share their top
// and bottom, are sorted by x and neither overlap nor touch; bands are sorted by y and no two
// touching bands hold the same spans. Two regions with the same pixels are equal.
class TRegion {
 public:
  TRegion() = default;
  explicit TRegion(const TRect& r);
  // The pixels whose centres lie inside the polygon (GDI's polygon regions: the square with
  // corners (0,0) and (10,10) holds the pixels 0..9 in both directions).
  static TRegion FromPolygon(const std::vector<TPoint>& points, TFillMode mode);
  // Several polygons at once; counts gives the number of points of each.
  static TRegion FromPolyPolygon(const std::vector<TPoint>& points, const std::vector<int>& counts,
                                 TFillMode mode);
  static TRegion Combine(const TRegion& a, const TRegion& b, TRegionOp op);

  bool IsEmpty() const { return rects_.empty(); }
  TRect Bounds() const;
  bool Contains(TPoint p) const;
  void Offset(int dx, int dy);
  const std::vector<TRect>& Rects() const { return rects_; }
  friend bool operator==(const TRegion&, const TRegion&) = default;

 private:
  std::vector<TRect> rects_;
};

// ---------------------------------------------------------------------------------------------
// Pens, brushes and modes

// Width 0 and 1 give a one-pixel pen; the styles other than Solid and Null apply to one-pixel
// pens only (dash 18 on 6 off, dot 3 on 3 off, dash-dot 9-6-3-6, dash-dot-dot 9-3-3-3-3-3,
// alternate 1 on 1 off), a wider pen is solid.
enum class TPenStyle : std::uint8_t { Solid, Dash, Dot, DashDot, DashDotDot, Null, Alternate };
struct TPen {
  TPenStyle Style = TPenStyle::Solid;
  int Width = 1;
  TColorRef Color = 0;
  friend bool operator==(const TPen&, const TPen&) = default;
};

// A pattern brush repeats 8 x 8 pixels from the device origin; bit 7 of a row is its leftmost
// pixel, set bits take Color and clear ones Background.
enum class TBrushStyle : std::uint8_t { Solid, Null, Pattern };
struct TBrush {
  TBrushStyle Style = TBrushStyle::Solid;
  TColorRef Color = 0xFFFFFF;
  std::array<std::uint8_t, 8> Pattern{};
  TColorRef Background = 0xFFFFFF;
  static TBrush SolidColor(TColorRef c) { return TBrush{TBrushStyle::Solid, c, {}, 0xFFFFFF}; }
  static TBrush None() { return TBrush{TBrushStyle::Null, 0, {}, 0}; }
  // Every other pixel, the one at the device origin set.
  static TBrush Halftone(TColorRef fore, TColorRef back);
  friend bool operator==(const TBrush&, const TBrush&) = default;
};

// How a pen (and the interior of Rectangle and Polygon) meets what is there: R2_COPYPEN,
// R2_XORPEN, R2_NOT (inverts), R2_NOP.
enum class TMixMode : std::uint8_t { CopyPen, XorPen, Not, Nop };
enum class TBkMode : std::uint8_t { Transparent, Opaque };

// Text alignment bits.
inline constexpr unsigned TA_LEFT = 0;
inline constexpr unsigned TA_TOP = 0;
inline constexpr unsigned TA_RIGHT = 2;
inline constexpr unsigned TA_CENTER = 6;
inline constexpr unsigned TA_BOTTOM = 8;
inline constexpr unsigned TA_BASELINE = 24;
// ExtTextOut options.
inline constexpr unsigned ETO_OPAQUE = 2;
inline constexpr unsigned ETO_CLIPPED = 4;

// Raster operations of the blits.
enum class TRop : std::uint8_t {
  SrcCopy,    // source
  SrcInvert,  // source XOR destination
  SrcAnd,     // source AND destination
  SrcPaint,   // source OR destination
  DstInvert,  // NOT destination (the source is not read)
  PatCopy,    // the current brush
  Blackness,
  Whiteness,
};

// ---------------------------------------------------------------------------------------------
// The canvas

class TCanvas : public TFontDC {
 public:
  ~TCanvas() override = default;

  // Size in pixels of a memory canvas or surface.
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // A memory canvas of the same kind (pixels or recording), white.
  virtual std::unique_ptr<TCanvas> CreateCompatible(int width, int height) const = 0;

  // State. Save returns the new depth; Restore(n) returns to what was in force when the depth
  // was n - 1 (Restore of a depth not saved does nothing).
  int Save();
  void Restore(int depth);

  void SetPen(const TPen& pen) { state_.Pen = pen; }
  const TPen& Pen() const { return state_.Pen; }
  void SetBrush(const TBrush& brush) { state_.Brush = brush; }
  const TBrush& Brush() const { return state_.Brush; }
  // The font stays the caller's; it must outlive its selection.
  void SelectFont(const TFont& font) override { state_.Font = &font; }
  const TFont* Font() const { return state_.Font; }
  void SetTextColor(TColorRef c) { state_.TextColor = c; }
  TColorRef TextColor() const { return state_.TextColor; }
  void SetBkColor(TColorRef c) { state_.BkColor = c; }
  TColorRef BkColor() const { return state_.BkColor; }
  void SetBkMode(TBkMode m) { state_.BkMode = m; }
  TBkMode BkMode() const { return state_.BkMode; }
  void SetMixMode(TMixMode m) { state_.Mix = m; }
  TMixMode MixMode() const { return state_.Mix; }
  void SetTextAlign(unsigned align) { state_.TextAlign = align; }
  unsigned TextAlign() const { return state_.TextAlign; }
  void SetOrigin(TPoint origin) { state_.Origin = origin; }
  TPoint Origin() const { return state_.Origin; }

  // Clipping. A region given or returned is in device coordinates; nullptr removes the clip.
  void SelectClipRgn(const TRegion* region);
  bool GetClipRgn(TRegion& region) const;  // false when there is no clip region
  void IntersectClipRect(const TRect& r);  // logical
  void ExcludeClipRect(const TRect& r);    // logical
  // What can be drawn on, in logical coordinates (the canvas bounds within the clip).
  TRect ClipBox() const;

  // Areas. FillRect, FrameRect and FillRgn copy the brush whatever the mix mode.
  virtual void FillRect(const TRect& r, const TBrush& brush) = 0;
  void FillSolidRect(const TRect& r, TColorRef color) { FillRect(r, TBrush::SolidColor(color)); }
  // A frame one pixel wide along the inside of r.
  virtual void FrameRect(const TRect& r, const TBrush& brush) = 0;
  virtual void FillRgn(const TRegion& region, const TBrush& brush) = 0;  // logical region
  virtual void InvertRect(const TRect& r) = 0;
  virtual void InvertRgn(const TRegion& region) = 0;  // logical region
  // A dotted frame along the inside of r that inverts every other pixel; drawn twice it is gone.
  virtual void DrawFocusRect(const TRect& r) = 0;
  // Outline in the pen, interior in the brush, both through the mix mode. With the null pen the
  // filled area is one pixel smaller to the right and bottom.
  virtual void Rectangle(const TRect& r) = 0;
  virtual void Polygon(const std::vector<TPoint>& points, TFillMode mode) = 0;

  // Lines in the pen through the mix mode; every segment leaves out its last point, so a
  // polyline draws its corners once and never its final point.
  void MoveTo(int x, int y) { state_.Pos = {x, y}; }
  TPoint CurrentPos() const { return state_.Pos; }
  void LineTo(int x, int y);
  virtual void Polyline(const std::vector<TPoint>& points) = 0;
  // Several polylines; counts gives the number of points of each (a count below 2 draws nothing
  // of its points, a count beyond the points given is cut).
  virtual void PolyPolyline(const std::vector<TPoint>& points, const std::vector<int>& counts) = 0;

  virtual void SetPixel(int x, int y, TColorRef color) = 0;
  // CLR_INVALID outside the canvas or its clip region, or where the canvas keeps no pixels.
  virtual TColorRef GetPixel(int x, int y) const = 0;

  // Text in the selected font and the text colour. dx: the advance of each UTF-16 unit (the
  // second unit of a surrogate pair usually 0); nullptr uses the font's own advances. ETO_OPAQUE
  // fills rect with the background colour first, ETO_CLIPPED clips the text to rect; otherwise
  // an opaque background mode fills the text's cell. Nothing without a font.
  virtual void ExtTextOut(int x, int y, unsigned options, const TRect* rect, const WideString& text,
                          const int* dx) = 0;
  void TextOut(int x, int y, const WideString& text) { ExtTextOut(x, y, 0, nullptr, text, nullptr); }
  // Width of the text at the font's own advances, height of the font's cell; 0, 0 without a font.
  TSize TextExtent(const WideString& text) const;
  // The metrics of the selected font (zero without one).
  TTextMetrics TextMetrics() const;

  // Blits in logical coordinates of both canvases. A source of another kind gives nothing
  // (except the operations that do not read it). StretchBlt picks the nearest source pixel.
  virtual void BitBlt(int x, int y, int w, int h, const TCanvas& src, int sx, int sy, TRop rop) = 0;
  virtual void StretchBlt(const TRect& dst, const TCanvas& src, const TRect& srcRect, TRop rop) = 0;

 protected:
  struct TState {
    TPen Pen;
    TBrush Brush;
    const TFont* Font = nullptr;
    TColorRef TextColor = 0;
    TColorRef BkColor = 0xFFFFFF;
    TBkMode BkMode = TBkMode::Opaque;
    TMixMode Mix = TMixMode::CopyPen;
    unsigned TextAlign = TA_LEFT | TA_TOP;
    TPoint Origin;
    TPoint Pos;
    std::optional<TRegion> Clip;
  };
  const TState& State() const { return state_; }
  TPoint ToDevice(TPoint p) const { return {p.x + state_.Origin.x, p.y + state_.Origin.y}; }
  TRect ToDevice(const TRect& r) const;
  // The region that may be painted in device coordinates: the canvas bounds within the clip.
  TRegion PaintableRegion() const;
  // Advances of the text: dx when given, else the font's pixel advances (0 for missing glyphs).
  std::vector<int> Advances(const WideString& text, const int* dx) const;

 public:
  // Where ExtTextOut puts the text by the alignment, in device coordinates: the left end of
  // the run, its baseline, its cell (filled in the opaque background mode) and the advances.
  // Not valid without a font.
  struct TTextPlacement {
    bool Valid = false;
    int Left = 0, Baseline = 0;
    TRect Cell;
    std::vector<int> Advances;
  };

 protected:
  TTextPlacement PlaceText(int x, int y, const WideString& text, const int* dx) const;
  // Bumped whenever the clip region changes, so that an implementation can cache its form.
  unsigned ClipVersion() const { return clipVersion_; }

 private:
  TState state_;
  std::vector<TState> saved_;
  unsigned clipVersion_ = 0;
};

// The pixels of a one-pixel line from a to b without b, in order (Bresenham's rule, x-major
// or y-major by the longer extent, the step rounded half towards a's side).
void LinePixels(TPoint a, TPoint b, std::vector<TPoint>& out);
// Whether the pixel of index i along a one-pixel line of this style is drawn.
bool PenStyleDraws(TPenStyle style, int i);

// ---------------------------------------------------------------------------------------------
// Memory canvases

class TCanvasBackend {
 public:
  virtual ~TCanvasBackend() = default;
  virtual std::unique_ptr<TCanvas> CreateMemoryCanvas(int width, int height) = 0;
};
// A white memory canvas of the current backend (recording canvases until one is set). Sides
// are clamped to 0..kMaxCanvasSide; a canvas of more than kMaxCanvasPixels is made empty.
inline constexpr int kMaxCanvasSide = 16384;
inline constexpr std::int64_t kMaxCanvasPixels = std::int64_t(1) << 26;
std::unique_ptr<TCanvas> CreateMemoryCanvas(int width, int height);
// The backend used until one is registered: recording canvases.
TCanvasBackend& RecordingCanvasBackend();
// The registered backend; the caller keeps it alive while it is registered.
inline TServiceSlot<TCanvasBackend> CanvasBackendSlot{"canvas backend", &RecordingCanvasBackend};
// The side lengths that a memory canvas of this size really gets.
TSize ClampCanvasSize(int width, int height);

// ---------------------------------------------------------------------------------------------
// System colours

inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_BACKGROUND = 1;
inline constexpr int COLOR_ACTIVECAPTION = 2;
inline constexpr int COLOR_INACTIVECAPTION = 3;
inline constexpr int COLOR_MENU = 4;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWFRAME = 6;
inline constexpr int COLOR_MENUTEXT = 7;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_CAPTIONTEXT = 9;
inline constexpr int COLOR_ACTIVEBORDER = 10;
inline constexpr int COLOR_INACTIVEBORDER = 11;
inline constexpr int COLOR_APPWORKSPACE = 12;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
inline constexpr int COLOR_3DDKSHADOW = 21;
inline constexpr int COLOR_3DLIGHT = 22;
inline constexpr int COLOR_INFOTEXT = 23;
inline constexpr int COLOR_INFOBK = 24;
inline constexpr int COLOR_HOTLIGHT = 26;
inline constexpr int COLOR_GRADIENTACTIVECAPTION = 27;
inline constexpr int COLOR_GRADIENTINACTIVECAPTION = 28;
inline constexpr int COLOR_MENUHILIGHT = 29;
inline constexpr int COLOR_MENUBAR = 30;
inline constexpr int kSysColorCount = 31;

class ISystemColors {
 public:
  virtual ~ISystemColors() = default;
  virtual TColorRef Color(int index) const = 0;
};
// The colour of a system element; 0 for an index outside 0..30. Until a provider is registered
// the fixed table of the classic grey scheme answers (tests keep it).
TColorRef GetSysColor(int index);
TColorRef FixedSysColor(int index);
ISystemColors& FixedSystemColors();
inline TServiceSlot<ISystemColors> SystemColorsSlot{"system colours", &FixedSystemColors};

}  // namespace platform
