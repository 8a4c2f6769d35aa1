/*
 * Reads Windows metafiles (EMF and WMF) from memory and replays their records as polygons, lines,
 * text and bitmaps. FromEmf and FromWmf check the header, copy the bytes and work out bounds and
 * frame; Play then runs a TPlayer over that copy and sends the output to a canvas. The player
 * holds a device context state, a table of objects and an open path, which the records change one
 * after another, so they have to be played in file order. Coordinates become device pixels before
 * they reach the target. Record fields are read through TBytes, and a record whose size does not
 * fit its data ends the playing.
 */
#include "platform/Metafile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

#include "platform/BitmapCanvas.h"
#include "platform/CodePage.h"
#include "platform/MetafilePlayer.h"

namespace platform {

namespace {

constexpr double Pi = 3.14159265358979323846;

// Bounds-checked little-endian reads of a block; a read outside gives 0 and marks the reader.
class TBytes {
 public:
  // The block is only viewed, not copied, so the bytes must outlive the reader. Both play loops
  // make a second reader for each record, which keeps a bad offset from reaching the records after
  // it.
  TBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  // Subtracting instead of adding keeps huge offsets from wrapping: at + count could overflow and
  // look valid, while size_ - at cannot once at <= size_ holds.
  bool Has(std::size_t at, std::size_t count) const { return at <= size_ && size_ - at >= count; }
  std::uint8_t U8(std::size_t at) const { return Has(at, 1) ? data_[at] : Miss(); }
  std::uint16_t U16(std::size_t at) const {
    return Has(at, 2) ? static_cast<std::uint16_t>(data_[at] | (data_[at + 1] << 8)) : Miss();
  }
  std::int16_t S16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
  std::uint32_t U32(std::size_t at) const {
    return Has(at, 4) ? static_cast<std::uint32_t>(data_[at]) | (static_cast<std::uint32_t>(data_[at + 1]) << 8) |
                            (static_cast<std::uint32_t>(data_[at + 2]) << 16) | (static_cast<std::uint32_t>(data_[at + 3]) << 24)
                      : Miss();
  }
  std::int32_t S32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }
  // Copies the bits into a float. Infinity and NaN become 0, so they cannot spread through the
  // world transform into every coordinate.
  float F32(std::size_t at) const {
    const std::uint32_t v = U32(at);
    float f;
    std::memcpy(&f, &v, 4);
    return std::isfinite(f) ? f : 0.0f;
  }
  const std::uint8_t* Data() const { return data_; }
  std::size_t Size() const { return size_; }
  bool Failed() const { return failed_; }

 private:
  std::uint8_t Miss() const {
    failed_ = true;
    return 0;
  }
  const std::uint8_t* data_;
  std::size_t size_;
  // Mutable because the reading methods are const and still have to record a miss.
  mutable bool failed_ = false;
};

// Rounds to the nearest integer within lo..hi (NaN gives lo).
long RoundClamp(double v, long lo, long hi) {
  // The negated comparison is true for NaN as well; a plain v < lo would let NaN through to
  // lround, whose result is then unspecified. The limits are tested before rounding so that lround
  // gets only values that fit.
  if (!(v >= static_cast<double>(lo))) return lo;
  if (v >= static_cast<double>(hi)) return hi;
  return std::lround(v);
}

// Coordinates of headers are kept where their differences fit in 32 bits.
int Coord(std::int32_t v) { return std::clamp(v, -(1 << 28), 1 << 28); }

constexpr std::uint32_t EmfSignature = 0x464D4520;  // " EMF"
// Opens the 22-byte header that may stand before a WMF and gives its bounds and units per inch.
constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7;

// ---------------------------------------------------------------------------------------------
// The player

struct TXForm {
  // Points are rows multiplied from the left: x' = x * M11 + y * M21 + Dx and y' = x * M12 + y *
  // M22 + Dy. The defaults leave points as they are.
  double M11 = 1, M12 = 0, M21 = 0, M22 = 1, Dx = 0, Dy = 0;
  // This transform, then b.
  TXForm Then(const TXForm& b) const {
    // The order matters: scaling by 2 and then moving by 5 gives Dx = 5, while moving first and
    // scaling afterwards gives Dx = 10.
    return TXForm{M11 * b.M11 + M12 * b.M21, M11 * b.M12 + M12 * b.M22, M21 * b.M11 + M22 * b.M21,
                  M21 * b.M12 + M22 * b.M22, Dx * b.M11 + Dy * b.M21 + b.Dx, Dx * b.M12 + Dy * b.M22 + b.Dy};
  }
};

// Logical points stay in floating point through all the transforms, so rounding happens once, in
// ToDevice.
struct TPointD {
  double x = 0, y = 0;
};

// None marks a free slot of the object table. Other stands for an object that is not drawn with
// but still occupies its slot.
enum class TObjectKind : std::uint8_t { None, Pen, Brush, Font, Other };
struct TObject {
  TObjectKind Kind = TObjectKind::None;
  TPenStyle PenStyle = TPenStyle::Solid;
  // Kept in logical units and scaled when a line is drawn, so the width follows the mapping in
  // force at that moment.
  double PenWidth = 0;  // logical
  TColorRef Color = 0;
  bool NullBrush = false;
  TLogFont Font;
};

// Everything that SaveDc keeps and RestoreDc brings back. The selected objects are held by value,
// so deleting or replacing a table slot does not change what is selected.
struct TDcState {
  int MapMode = 1;
  TPointD WinOrg, WinExt{1, 1}, VpOrg, VpExt{1, 1};
  TXForm World;
  TObject Pen, Brush, Font;
  TColorRef TextColor = 0, BkColor = 0xFFFFFF;
  bool Opaque = true;
  unsigned TextAlign = 0;
  TFillMode FillMode = TFillMode::Alternate;
  TPointD Pos;
  // In device pixels, already limited to the target rectangle; later changes of the mapping do not
  // move it.
  std::optional<TRect> Clip;
};

class TPlayer {
 public:
  // Sets up the state a metafile may rely on before its first record: a solid black pen, a white
  // brush, a 12-unit font and a clip at the target rectangle.
  TPlayer(bool wmf, const TRect& bounds, const TRect& rect, IMetafileTarget& target)
      : wmf_(wmf), rect_(rect), target_(target) {
    dc_.Pen.Kind = TObjectKind::Pen;
    dc_.Brush.Kind = TObjectKind::Brush;
    dc_.Brush.Color = 0xFFFFFF;
    dc_.Font.Kind = TObjectKind::Font;
    dc_.Font.Font.Height = -12;
    dc_.Font.Font.FaceName = "Arial";
    if (wmf_) {
      // A WMF starts with its bounds as the window, so a file that sets no window still fills the
      // rectangle. The extents are at least 1 because they are divided by later.
      dc_.WinOrg = {static_cast<double>(bounds.left), static_cast<double>(bounds.top)};
      dc_.WinExt = {static_cast<double>(std::max(1, bounds.Width())), static_cast<double>(std::max(1, bounds.Height()))};
    }
    // Points may lie outside the rectangle by four times its longer side plus 4096 pixels and are
    // clamped beyond that. For 200 by 100 pixels the margin is 4896. The sum is made in 64 bits,
    // then held within 2^28 so that differences of coordinates fit an int.
    const std::int64_t margin = 4 * std::max<std::int64_t>(rect.Width(), rect.Height()) + 4096;
    limit_ = TRect{static_cast<int>(std::max<std::int64_t>(rect.left - margin, -(1 << 28))),
                   static_cast<int>(std::max<std::int64_t>(rect.top - margin, -(1 << 28))),
                   static_cast<int>(std::min<std::int64_t>(rect.right + margin, 1 << 28)),
                   static_cast<int>(std::min<std::int64_t>(rect.bottom + margin, 1 << 28))};
    dc_.Clip = rect_;
    target_.Clip(dc_.Clip);
  }

  void PlayEmf(const TBytes& b);
  void PlayWmf(const TBytes& b, std::size_t start);

 private:
  // ---- coordinates
  TPointD PageToReference(TPointD p) const {
    const TDcState& s = dc_;
    if (wmf_) {
      // With origin 0 and extent 1000, x = 250 gives 0.25. A zero extent counts as 1 to avoid a
      // division by zero.
      return {(p.x - s.WinOrg.x) / (s.WinExt.x == 0 ? 1 : s.WinExt.x), (p.y - s.WinOrg.y) / (s.WinExt.y == 0 ? 1 : s.WinExt.y)};
    }
    double sx = 1, sy = 1;
    // Each factor is the size of one logical unit in millimetres.
    switch (s.MapMode) {
      case 2: sx = sy = 0.1; break;                // 0.1 mm
      case 3: sx = sy = 0.01; break;               // 0.01 mm
      case 4: sx = sy = 0.254; break;              // 0.01 inch
      case 5: sx = sy = 0.0254; break;             // 0.001 inch
      case 6: sx = sy = 25.4 / 1440; break;        // twips
      default: break;
    }
    if (s.MapMode >= 2 && s.MapMode <= 6) {
      // Millimetres to pixels of the reference device; y goes up.
      return {(p.x - s.WinOrg.x) * sx * pxPerMmX_ + s.VpOrg.x, -(p.y - s.WinOrg.y) * sy * pxPerMmY_ + s.VpOrg.y};
    }
    if (s.MapMode == 7 || s.MapMode == 8) {
      double fx = s.WinExt.x == 0 ? 1 : s.VpExt.x / s.WinExt.x;
      double fy = s.WinExt.y == 0 ? 1 : s.VpExt.y / s.WinExt.y;
      if (s.MapMode == 7) {
        // Mode 7 keeps the proportions: both axes take the smaller scale, and each keeps its own
        // sign so that a flipped axis stays flipped.
        const double m = std::min(std::fabs(fx), std::fabs(fy));
        fx = std::copysign(m, fx);
        fy = std::copysign(m, fy);
      }
      return {(p.x - s.WinOrg.x) * fx + s.VpOrg.x, (p.y - s.WinOrg.y) * fy + s.VpOrg.y};
    }
    // The remaining modes take one unit as one pixel and only move the origins.
    return {p.x - s.WinOrg.x + s.VpOrg.x, p.y - s.WinOrg.y + s.VpOrg.y};
  }

  // The whole way for an EMF is world transform, page mapping, then the move and scale that fit
  // the frame into the target rectangle. A WMF has no world transform and spreads its window over
  // the rectangle.
  TPointD ToDeviceD(TPointD p) const {
    if (wmf_) {
      const TPointD u = PageToReference(p);  // 0..1 over the window
      return {rect_.left + u.x * rect_.Width(), rect_.top + u.y * rect_.Height()};
    }
    const TXForm& w = dc_.World;
    const TPointD page{p.x * w.M11 + p.y * w.M21 + w.Dx, p.x * w.M12 + p.y * w.M22 + w.Dy};
    const TPointD ref = PageToReference(page);
    return {rect_.left + (ref.x - frameLeft_) * scaleX_, rect_.top + (ref.y - frameTop_) * scaleY_};
  }
  TPoint ToDevice(TPointD p) const {
    const TPointD d = ToDeviceD(p);
    // Clamping before the conversion to int keeps extreme coordinates from overflowing.
    return TPoint{static_cast<int>(RoundClamp(d.x, limit_.left, limit_.right)), static_cast<int>(RoundClamp(d.y, limit_.top, limit_.bottom))};
  }
  // Device length of a logical length along x and y.
  double ScaleXOf() const {
    // The difference of two mapped points removes the origins, and the distance stays right when
    // the world transform rotates. The span of 1000 units is divided out again.
    const TPointD a = ToDeviceD({0, 0}), b = ToDeviceD({1000, 0});
    return std::hypot(b.x - a.x, b.y - a.y) / 1000;
  }
  double ScaleYOf() const {
    const TPointD a = ToDeviceD({0, 0}), b = ToDeviceD({0, 1000});
    return std::hypot(b.x - a.x, b.y - a.y) / 1000;
  }

  TMetaPen Pen() const {
    TMetaPen pen;
    pen.Style = dc_.Pen.PenStyle;
    pen.Color = dc_.Pen.Color;
    // At least one pixel, so that pens of width 0 and thin pens at a small scale remain visible.
    pen.Width = static_cast<int>(RoundClamp(dc_.Pen.PenWidth * ScaleXOf(), 1, 1000));
    return pen;
  }
  TMetaBrush Brush() const { return TMetaBrush{dc_.Brush.NullBrush, dc_.Brush.Color}; }

  // ---- drawing in logical coordinates
  std::vector<TPoint> Device(const std::vector<TPointD>& points) const {
    std::vector<TPoint> out;
    out.reserve(points.size());
    for (const TPointD& p : points) out.push_back(ToDevice(p));
    return out;
  }
  void Stroke(std::vector<TPoint> points, bool closed) {
    // One point makes no line, but a closed figure of one point is let through and becomes a line
    // from the point to itself.
    if (points.size() < 2 && !(closed && !points.empty())) return;
    // The outline is closed by repeating the first point, since the target draws open polylines.
    if (closed) points.push_back(points.front());
    if (dc_.Pen.PenStyle == TPenStyle::Null) return;
    target_.StrokePolyline(points, Pen());
  }
  // A closed figure: filled with the brush, outlined with the pen.
  void Shape(const std::vector<TPointD>& logical) {
    if (logical.empty()) return;
    std::vector<TPoint> points = Device(logical);
    // While a path is open, figures are collected in device pixels, not drawn; the mapping in
    // force now counts, not the one at the end of the path.
    if (inPath_) {
      path_.push_back({points, true});
      return;
    }
    // The fill goes first, so that the outline lies on top of it.
    if (!dc_.Brush.NullBrush) target_.FillPolygons({points}, dc_.FillMode, Brush());
    Stroke(points, true);
  }
  void Lines(const std::vector<TPointD>& logical) {
    if (logical.empty()) return;
    std::vector<TPoint> points = Device(logical);
    if (inPath_) {
      // A closed figure cannot be continued, so a new one is begun after it.
      if (path_.empty() || path_.back().Closed || pathFigureEnded_) path_.push_back({{}, false});
      std::vector<TPoint>& figure = path_.back().Points;
      // A line starts at the current position, which the figure usually ends with already; the
      // double point is dropped. After a move to A, a line to B therefore stores A, B and not A,
      // A, B.
      if (!figure.empty() && figure.back() == points.front()) points.erase(points.begin());
      figure.insert(figure.end(), points.begin(), points.end());
      pathFigureEnded_ = false;
      return;
    }
    Stroke(points, false);
  }
  static void Bezier(std::vector<TPointD>& out, TPointD p0, TPointD p1, TPointD p2, TPointD p3) {
    // Adds 16 points per curve and starts at i = 1: the start point is left out, as the caller or
    // the curve before has already added it.
    for (int i = 1; i <= 16; ++i) {
      const double t = i / 16.0, u = 1 - t;
      out.push_back({u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
                     u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y});
    }
  }
  // Points of the ellipse in the box from angle a0 counter-clockwise to a1 (radians).
  static void EllipseArc(std::vector<TPointD>& out, double l, double t, double r, double b, double a0, double a1) {
    // The y axis points down, hence the minus before the sine, which makes growing angles run
    // counter-clockwise on the page.
    const double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
    while (a1 <= a0) a1 += 2 * Pi;
    // A full turn takes 64 steps and a quarter 16; short arcs get at least 4. Both ends are
    // included, so a quarter adds 17 points.
    const int steps = std::max(4, static_cast<int>(64 * (a1 - a0) / (2 * Pi)));
    for (int i = 0; i <= steps; ++i) {
      const double a = a0 + (a1 - a0) * i / steps;
      out.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
    }
  }
  // Gives the angle at which the ray from the centre through p meets the ellipse. Dividing by the
  // radii first turns the ellipse into a circle, which matches the angles EllipseArc uses; the
  // tiny lower limit avoids dividing by zero in a flat box.
  static double AngleOf(double l, double t, double r, double b, TPointD p) {
    const double cx = (l + r) / 2, cy = (t + b) / 2;
    const double rx = std::max(1e-9, std::fabs(r - l) / 2), ry = std::max(1e-9, std::fabs(b - t) / 2);
    return std::atan2(-(p.y - cy) / ry, (p.x - cx) / rx);
  }
  void Rectangle(double l, double t, double r, double b) { Shape({{l, t}, {r, t}, {r, b}, {l, b}}); }
  void Ellipse(double l, double t, double r, double b) {
    std::vector<TPointD> points;
    EllipseArc(points, l, t, r, b, 0, 2 * Pi);
    // The last point of a full turn repeats the first, and Shape closes the figure itself.
    points.pop_back();
    Shape(points);
  }
  void RoundRect(double l, double t, double r, double b, double w, double h) {
    // A corner ellipse cannot be larger than the rectangle. With the full width and height the
    // result is an ellipse.
    w = std::min(std::fabs(w), std::fabs(r - l)), h = std::min(std::fabs(h), std::fabs(b - t));
    std::vector<TPointD> points;
    // The four corners go counter-clockwise from the top right; the straight sides arise from
    // joining the end of one arc to the start of the next.
    EllipseArc(points, r - w, t, r, t + h, 0, Pi / 2);
    EllipseArc(points, l, t, l + w, t + h, Pi / 2, Pi);
    EllipseArc(points, l, b - h, l + w, b, Pi, 3 * Pi / 2);
    EllipseArc(points, r - w, b - h, r, b, 3 * Pi / 2, 2 * Pi);
    Shape(points);
  }
  // kind 0 arc, 1 chord, 2 pie.
  void ArcShape(int kind, double l, double t, double r, double b, TPointD start, TPointD end) {
    std::vector<TPointD> points;
    EllipseArc(points, l, t, r, b, AngleOf(l, t, r, b, start), AngleOf(l, t, r, b, end));
    if (kind == 0) {
      // An arc is open and is not filled; chord and pie are closed figures.
      Lines(points);
      return;
    }
    // The centre as an extra point turns the chord into a slice.
    if (kind == 2) points.push_back({(l + r) / 2, (t + b) / 2});
    Shape(points);
  }

  void IntersectClip(double l, double t, double r, double b) {
    // The corners are sorted afterwards, because a flipped axis can swap left with right or top
    // with bottom.
    const TPoint a = ToDevice({l, t}), c = ToDevice({r, b});
    TRect clip{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
    const TRect current = dc_.Clip.value_or(rect_);
    clip = TRect{std::max(clip.left, current.left), std::max(clip.top, current.top), std::min(clip.right, current.right),
                 std::min(clip.bottom, current.bottom)};
    // Areas that do not meet would give negative sizes; they become an empty clip, which hides all
    // drawing until the clip is restored or reset.
    if (clip.right < clip.left) clip.right = clip.left;
    if (clip.bottom < clip.top) clip.bottom = clip.top;
    dc_.Clip = clip;
    target_.Clip(dc_.Clip);
  }
  void ResetClip() {
    // Even without a clip of its own the metafile stays within the target rectangle.
    dc_.Clip = rect_;
    target_.Clip(dc_.Clip);
  }
  void SaveDc() {
    // The limit keeps a file full of save records from using up memory.
    if (saved_.size() < 1024) saved_.push_back(dc_);
  }
  void RestoreDc(int relative) {
    if (relative >= 0 || saved_.empty()) return;
    // The argument counts back from the newest state: -1 is the last one saved, -2 the one before.
    // A count beyond the stack goes to the oldest state. The 64-bit negation is needed because the
    // smallest 32-bit number has no positive counterpart.
    const std::size_t back = std::min<std::size_t>(saved_.size(), static_cast<std::size_t>(-static_cast<std::int64_t>(relative)));
    dc_ = saved_[saved_.size() - back];
    // The restored state and those saved after it are removed, so it cannot be restored twice.
    saved_.resize(saved_.size() - back);
    // The target holds its own clip and has to be told about the restored one.
    target_.Clip(dc_.Clip);
  }

  // Converts the font to device size and passes the text on; the table's font stays in logical
  // units.
  void Text(TPointD at, const WideString& text) {
    if (text.empty()) return;
    TLogFont lf = dc_.Font.Font;
    const double scale = ScaleYOf();
    // The sign is kept because it has a meaning in a logical font: negative is the character
    // height, positive the cell height. A height of -12 at scale 2 becomes -24.
    lf.Height = static_cast<std::int32_t>(RoundClamp(lf.Height * scale, -2000, 2000));
    // A height that is 0, or was rounded to 0, is replaced by 12 logical units with at least one
    // pixel, since 0 would leave the size to the font system.
    if (lf.Height == 0) lf.Height = -static_cast<std::int32_t>(RoundClamp(12 * scale, 1, 2000));
    lf.Width = static_cast<std::int32_t>(RoundClamp(lf.Width * ScaleXOf(), 0, 2000));
    // Bit 0 of the alignment asks for the current position instead of the record's point. It is
    // removed below because the position is already worked out here.
    const TPoint p = (dc_.TextAlign & 1) != 0 ? ToDevice(dc_.Pos) : ToDevice(at);
    target_.Text(p, text, lf, dc_.TextColor, dc_.Opaque, dc_.BkColor, dc_.TextAlign & ~1u);
  }

  // Wraps header, colours and pixels of a record into a BMP file in memory, so that TBitmap's
  // loader can decode them. Data outside the record, or a header under 12 bytes, draws nothing.
  void DrawDib(const TBytes& b, std::size_t bmiOffset, std::size_t bmiSize, std::size_t bitsOffset, std::size_t bitsSize,
               double x, double y, double w, double h, int sx, int sy, int sw, int sh, std::uint32_t rop) {
    if (!b.Has(bmiOffset, bmiSize) || !b.Has(bitsOffset, bitsSize) || bmiSize < 12) return;
    std::vector<std::uint8_t> file(14, 0);
    file[0] = 'B', file[1] = 'M';
    file.insert(file.end(), b.Data() + bmiOffset, b.Data() + bmiOffset + bmiSize);
    // The pixels follow the 14-byte file header and the bitmap header with its colours: with 40
    // bytes of header the offset is 54. Signature and offset are the only fields filled in; the
    // others stay 0.
    const std::uint32_t offset = static_cast<std::uint32_t>(14 + bmiSize);
    for (int i = 0; i < 4; ++i) file[10 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(offset >> (8 * i));
    file.insert(file.end(), b.Data() + bitsOffset, b.Data() + bitsOffset + bitsSize);
    TBitmap bmp;
    if (!bmp.LoadFromBmp(file.data(), file.size())) return;
    DrawBitmapPart(bmp, x, y, w, h, sx, sy, sw, sh, rop);
  }
  void DrawBitmapPart(const TBitmap& bmp, double x, double y, double w, double h, int sx, int sy, int sw, int sh,
                      std::uint32_t rop) {
    // The source part, rows counted from the top (DIB rows from the bottom).
    if (sw <= 0 || sh <= 0) sx = 0, sy = 0, sw = bmp.Width(), sh = bmp.Height();
    // The position is clamped first, as the size limits depend on it; together they keep each read
    // below inside the bitmap.
    sx = std::clamp(sx, 0, bmp.Width() - 1);
    sy = std::clamp(sy, 0, bmp.Height() - 1);
    sw = std::clamp(sw, 1, bmp.Width() - sx);
    sh = std::clamp(sh, 1, bmp.Height() - sy);
    // Turns the distance from the bottom into a row from the top: in a bitmap of 100 rows, sy = 0
    // with sh = 40 starts at row 60.
    const int top = bmp.Height() - sy - sh;
    TBitmap part;
    const TBitmap* src = &bmp;
    // The copy is made only for a real part; a whole bitmap is used directly.
    if (sx != 0 || top != 0 || sw != bmp.Width() || sh != bmp.Height()) {
      part = TBitmap(sw, sh, 24);
      for (int yy = 0; yy < sh; ++yy)
        for (int xx = 0; xx < sw; ++xx) part.SetPixelValue(xx, yy, bmp.PixelColor(sx + xx, top + yy));
      src = &part;
    }
    const TPoint a = ToDevice({x, y}), c = ToDevice({x + w, y + h});
    TBitmap flipped;
    // The mapped corners are compared, so a negative extent and a flipped axis both mirror, and
    // the two together cancel out.
    if (a.x > c.x || a.y > c.y) {
      // Negative extents mirror the picture.
      flipped = TBitmap(src->Width(), src->Height(), 24);
      for (int yy = 0; yy < src->Height(); ++yy)
        for (int xx = 0; xx < src->Width(); ++xx)
          flipped.SetPixelValue(a.x > c.x ? src->Width() - 1 - xx : xx, a.y > c.y ? src->Height() - 1 - yy : yy, src->PixelColor(xx, yy));
      src = &flipped;
    }
    // The target gets sorted edges; the mirroring is already in the pixels.
    const TRect dst{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
    if (dst.right > dst.left && dst.bottom > dst.top) target_.Bitmap(dst, *src, rop);
  }

  void FillRectWithBrush(double x, double y, double w, double h, TColorRef color) {
    const TPoint a = ToDevice({x, y}), c = ToDevice({x + w, y + h});
    // Uses the given colour directly and draws no outline, so a selected null brush or pen has no
    // influence.
    target_.FillPolygons({{a, TPoint{c.x, a.y}, c, TPoint{a.x, c.y}}}, TFillMode::Alternate, TMetaBrush{false, color});
  }

  // Ends the path: the figures are filled in one call, so that the fill mode can cut holes, then
  // outlined, and the path is emptied.
  void EndPathDrawing(bool fill, bool stroke) {
    std::vector<std::vector<TPoint>> polygons;
    for (const auto& f : path_)
      if (!f.Points.empty()) polygons.push_back(f.Points);
    if (fill && !dc_.Brush.NullBrush && !polygons.empty()) target_.FillPolygons(polygons, dc_.FillMode, Brush());
    if (stroke)
      for (const auto& f : path_) Stroke(f.Points, f.Closed || fill);
    path_.clear();
    inPath_ = false;
  }

  TObject StockObject(std::uint32_t index) const {
    TObject o;
    // The top bit marks a stock object in the record and is not part of its number.
    switch (index & 0x7FFFFFFF) {
      case 0: o.Kind = TObjectKind::Brush, o.Color = 0xFFFFFF; break;
      case 1: o.Kind = TObjectKind::Brush, o.Color = 0xC0C0C0; break;
      case 2: o.Kind = TObjectKind::Brush, o.Color = 0x808080; break;
      case 3: o.Kind = TObjectKind::Brush, o.Color = 0x404040; break;
      case 4: o.Kind = TObjectKind::Brush, o.Color = 0; break;
      case 5: o.Kind = TObjectKind::Brush, o.NullBrush = true; break;
      case 6: o.Kind = TObjectKind::Pen, o.Color = 0xFFFFFF; break;
      case 7: o.Kind = TObjectKind::Pen, o.Color = 0; break;
      case 8: o.Kind = TObjectKind::Pen, o.PenStyle = TPenStyle::Null; break;
      default:
        o.Kind = TObjectKind::Font;
        o.Font.Height = -12;
        o.Font.FaceName = "Arial";
        break;
    }
    return o;
  }
  // Copies the object into its place in the state according to its kind. Empty slots and objects
  // of kind Other leave the state unchanged.
  void Select(const TObject& o) {
    switch (o.Kind) {
      case TObjectKind::Pen: dc_.Pen = o; break;
      case TObjectKind::Brush: dc_.Brush = o; break;
      case TObjectKind::Font: dc_.Font = o; break;
      default: break;
    }
  }
  static TPenStyle PenStyleOf(std::uint32_t style) {
    // Only the low four bits hold the line style; the bits for caps, joins and pen type are
    // ignored. Unknown styles draw solid.
    switch (style & 0xF) {
      case 1: return TPenStyle::Dash;
      case 2: return TPenStyle::Dot;
      case 3: return TPenStyle::DashDot;
      case 4: return TPenStyle::DashDotDot;
      case 5: return TPenStyle::Null;
      default: return TPenStyle::Solid;
    }
  }
  // A font of the metafile; italic, underline, strike-out and character set are the four bytes
  // at flags.
  static TObject FontOf(std::int32_t height, std::int32_t width, std::int32_t escapement, std::int32_t weight,
                        const TBytes& b, std::size_t flags) {
    TObject o;
    o.Kind = TObjectKind::Font;
    o.Font.Height = height;
    o.Font.Width = width;
    o.Font.Escapement = escapement;
    o.Font.Weight = weight;
    o.Font.Italic = b.U8(flags);
    o.Font.Underline = b.U8(flags + 1);
    o.Font.StrikeOut = b.U8(flags + 2);
    o.Font.CharSet = b.U8(flags + 3);
    return o;
  }
  static TObject BrushOf(std::uint32_t style, TColorRef color) {
    TObject o;
    o.Kind = TObjectKind::Brush;
    o.Color = color & 0xFFFFFF;
    o.NullBrush = style == 1;
    // Patterns are not drawn; their brushes fill with one grey instead. The other styles keep
    // their colour.
    if (style == 3 || style == 5 || style == 6) o.Color = 0x808080;  // pattern brushes: a middle grey
    return o;
  }

  bool wmf_;
  TRect rect_;
  TRect limit_;
  IMetafileTarget& target_;
  TDcState dc_;
  // Copies of dc_, the newest at the back.
  std::vector<TDcState> saved_;
  // Indexed by the handles in the records. An EMF record names the slot to fill and the table
  // grows as needed; for a WMF the size is fixed by the header and a new object takes the first
  // free slot.
  std::vector<TObject> objects_;
  struct TFigure {
    std::vector<TPoint> Points;
    bool Closed;
  };
  // Figures between the begin and the end of a path, in device pixels.
  std::vector<TFigure> path_;
  bool inPath_ = false;
  bool pathFigureEnded_ = false;
  // Used for EMF only: the frame's corner in reference pixels, and target pixels per reference
  // pixel.
  double frameLeft_ = 0, frameTop_ = 0, scaleX_ = 1, scaleY_ = 1;
  double pxPerMmX_ = 1, pxPerMmY_ = 1;

  // PlayMetafile sets the private frame and resolution fields and starts the playing.
  friend void platform::PlayMetafile(const TMetafile&, const std::vector<std::uint8_t>&, bool, std::size_t, const TRect&,
                                     const TRect&, IMetafileTarget&);
};

WideString Utf16At(const TBytes& b, std::size_t at, std::size_t count) {
  WideString s;
  // The whole string must lie in the block; one that reaches beyond it gives an empty text and not
  // a shortened one.
  if (!b.Has(at, count * 2)) return s;
  s.reserve(count);
  for (std::size_t i = 0; i < count; ++i) s.push_back(static_cast<char16_t>(b.U16(at + 2 * i)));
  return s;
}

WideString AnsiAt(const TBytes& b, std::size_t at, std::size_t count, int charset) {
  if (!b.Has(at, count)) return {};
  int codePage = CodePageOfCharset(charset);
  // A character set without a known code page is read as Western text, and so is text that its own
  // code page cannot convert.
  if (codePage == 0) codePage = 1252;
  WideString s;
  if (!MultiByteToWide(codePage, std::string_view(reinterpret_cast<const char*>(b.Data() + at), count), s))
    MultiByteToWide(1252, std::string_view(reinterpret_cast<const char*>(b.Data() + at), count), s);
  return s;
}

void TPlayer::PlayEmf(const TBytes& all) {
  std::size_t at = 0;
  std::vector<TPointD> points;
  // Each record begins with its type and its size in bytes, eight bytes together; playing stops
  // when less than that is left.
  while (all.Has(at, 8)) {
    const std::uint32_t type = all.U32(at);
    const std::uint32_t size = all.U32(at + 4);
    if (size < 8 || size % 4 != 0 || !all.Has(at, size)) return;  // a damaged record ends the playing
    const TBytes b(all.Data() + at, size);
    // Moved on before the record is handled, so that a break in any case below leads to the next
    // record.
    at += size;
    auto p32 = [&](std::size_t o) { return TPointD{static_cast<double>(b.S32(o)), static_cast<double>(b.S32(o + 4))}; };
    auto p16 = [&](std::size_t o) { return TPointD{static_cast<double>(b.S16(o)), static_cast<double>(b.S16(o + 2))}; };
    auto readPoints = [&](std::size_t o, std::uint32_t count, bool small) {
      points.clear();
      const std::size_t each = small ? 4 : 8;
      // Compares the count with the room left instead of multiplying, which could overflow. A
      // record of 44 bytes with 16-bit points from offset 28 has room for (44 - 28) / 4 = 4
      // points.
      if (count > (size - std::min<std::size_t>(size, o)) / each) return false;
      for (std::uint32_t i = 0; i < count; ++i) points.push_back(small ? p16(o + i * each) : p32(o + i * each));
      return true;
    };
    switch (type) {
      case 14:  // EOF
        return;
      case 2: case 3: case 4: case 5: case 6: case 85: case 86: case 87: case 88: case 89: {
        const bool small = type >= 85;
        // The types with 16-bit points come in the same order as those with 32-bit points, so
        // subtracting 83 maps them: 86 becomes 3, the polygon.
        const std::uint32_t kind = small ? type - 83 : type;  // 2 Bézier 3 polygon 4 polyline 5 Bézier-to 6 polyline-to
        if (!readPoints(28, b.U32(24), small)) return;
        // The "to" records start at the current position, which is not among their points.
        if (kind == 5 || kind == 6) points.insert(points.begin(), dc_.Pos);
        if (kind == 2 || kind == 5) {
          std::vector<TPointD> flat;
          if (!points.empty()) flat.push_back(points[0]);
          // Curves share their end points, so n curves need 3n + 1 points: 7 points make two
          // curves and 33 flattened points. Points left over at the end are ignored.
          for (std::size_t i = 0; i + 3 < points.size(); i += 3) Bezier(flat, points[i], points[i + 1], points[i + 2], points[i + 3]);
          points = flat;
        }
        if (kind == 3) {
          Shape(points);
        } else {
          Lines(points);
        }
        // Only the "to" records move the current position.
        if ((kind == 5 || kind == 6) && !points.empty()) dc_.Pos = points.back();
        break;
      }
      case 7: case 8: case 90: case 91: {
        const bool small = type >= 90;
        const bool polygon = type == 8 || type == 91;
        const std::uint32_t polys = b.U32(24), total = b.U32(28);
        // The count list takes four bytes per polygon, so a larger number cannot fit the record.
        if (polys > size / 4) return;
        const std::size_t first = 32 + 4 * static_cast<std::size_t>(polys);
        if (!readPoints(first, total, small)) return;
        std::vector<std::vector<TPoint>> shapes;
        std::size_t used = 0;
        for (std::uint32_t i = 0; i < polys; ++i) {
          const std::uint32_t n = b.U32(32 + 4 * i);
          // The counts of the parts need not agree with the total; this keeps each part within the
          // points that were read.
          if (n > points.size() - used) return;
          std::vector<TPointD> part(points.begin() + static_cast<std::ptrdiff_t>(used), points.begin() + static_cast<std::ptrdiff_t>(used + n));
          used += n;
          if (polygon) {
            shapes.push_back(Device(part));
          } else {
            Lines(part);
          }
        }
        if (polygon) {
          if (inPath_) {
            for (auto& s : shapes) path_.push_back({s, true});
          } else {
            // All polygons are filled in one call, so that overlapping ones can form holes; the
            // outlines follow one by one.
            if (!dc_.Brush.NullBrush) target_.FillPolygons(shapes, dc_.FillMode, Brush());
            for (auto& s : shapes) Stroke(s, true);
          }
        }
        break;
      }
      case 9: dc_.WinExt = {static_cast<double>(b.S32(8)), static_cast<double>(b.S32(12))}; break;
      case 10: dc_.WinOrg = p32(8); break;
      case 11: dc_.VpExt = {static_cast<double>(b.S32(8)), static_cast<double>(b.S32(12))}; break;
      case 12: dc_.VpOrg = p32(8); break;
      case 17: dc_.MapMode = static_cast<int>(b.U32(8)); break;
      // Every value other than 2 means transparent.
      case 18: dc_.Opaque = b.U32(8) == 2; break;
      case 19: dc_.FillMode = b.U32(8) == 2 ? TFillMode::Winding : TFillMode::Alternate; break;
      case 22: dc_.TextAlign = b.U32(8); break;
      case 24: dc_.TextColor = b.U32(8) & 0xFFFFFF; break;
      case 25: dc_.BkColor = b.U32(8) & 0xFFFFFF; break;
      case 27:  // MOVETOEX
        dc_.Pos = p32(8);
        if (inPath_) pathFigureEnded_ = true, path_.push_back({{ToDevice(dc_.Pos)}, false}), pathFigureEnded_ = false;
        break;
      case 54:  // LINETO
        // The line must be drawn before the position moves, since it starts at the old one.
        Lines({dc_.Pos, p32(8)});
        dc_.Pos = p32(8);
        break;
      case 30: IntersectClip(b.S32(8), b.S32(12), b.S32(16), b.S32(20)); break;
      case 75:  // EXTSELECTCLIPRGN: a copy of no region removes the clip
        if (b.U32(12) == 5 || b.U32(8) == 0) ResetClip();
        break;
      case 33: SaveDc(); break;
      case 34: RestoreDc(b.S32(8)); break;
      case 35:
        // Replaces the transform; the record below combines with it, depending on its mode.
        dc_.World = TXForm{b.F32(8), b.F32(12), b.F32(16), b.F32(20), b.F32(24), b.F32(28)};
        break;
      case 36: {
        const TXForm x{b.F32(8), b.F32(12), b.F32(16), b.F32(20), b.F32(24), b.F32(28)};
        switch (b.U32(32)) {
          case 1: dc_.World = TXForm{}; break;
          // Mode 2 applies the new transform before the present one, mode 3 after it; the results
          // differ as soon as a move meets a scale or a rotation.
          case 2: dc_.World = x.Then(dc_.World); break;
          case 3: dc_.World = dc_.World.Then(x); break;
          case 4: dc_.World = x; break;
          default: break;
        }
        break;
      }
      case 37: {
        const std::uint32_t index = b.U32(8);
        // The top bit tells stock objects from those of the table. An index outside the table is
        // ignored and the old object stays selected.
        if ((index & 0x80000000u) != 0) {
          Select(StockObject(index));
        } else if (index < objects_.size()) {
          Select(objects_[index]);
        }
        break;
      }
      case 38: case 39: case 82: case 95: {
        const std::uint32_t index = b.U32(8);
        // Limits the table, as a single damaged index could otherwise ask for gigabytes.
        if (index >= 65536) break;
        if (objects_.size() <= index) objects_.resize(index + 1);
        TObject o;
        if (type == 38) {
          o.Kind = TObjectKind::Pen;
          o.PenStyle = PenStyleOf(b.U32(12));
          o.PenWidth = b.S32(16);
          o.Color = b.U32(24) & 0xFFFFFF;
        } else if (type == 95) {
          o.Kind = TObjectKind::Pen;
          o.PenStyle = PenStyleOf(b.U32(28));
          o.PenWidth = b.U32(32);
          o.Color = b.U32(40) & 0xFFFFFF;
          if (b.U32(36) == 1) o.PenStyle = TPenStyle::Null;  // a null brush draws nothing
        } else if (type == 39) {
          o = BrushOf(b.U32(12), b.U32(16));
        } else {
          o = FontOf(b.S32(12), b.S32(16), b.S32(20), b.S32(28), b, 32);
          WideString face = Utf16At(b, 40, 32);
          // The face name is a fixed field of 32 units; what follows its first zero is not part of
          // the name.
          face = face.substr(0, face.find(u'\0'));
          AnsiString name;
          WideToMultiByte(1252, face, name);
          o.Font.FaceName = name;
        }
        objects_[index] = o;
        break;
      }
      case 40: {
        const std::uint32_t index = b.U32(8);
        // Empties the slot without shrinking the table, so the other indexes stay valid. A copy
        // already selected goes on being used.
        if (index < objects_.size()) objects_[index] = TObject{};
        break;
      }
      case 42: Ellipse(b.S32(8), b.S32(12), b.S32(16), b.S32(20)); break;
      case 43: Rectangle(b.S32(8), b.S32(12), b.S32(16), b.S32(20)); break;
      case 44: RoundRect(b.S32(8), b.S32(12), b.S32(16), b.S32(20), b.S32(24), b.S32(28)); break;
      case 45: case 46: case 47: case 55:
        ArcShape(type == 46 ? 1 : type == 47 ? 2 : 0, b.S32(8), b.S32(12), b.S32(16), b.S32(20), p32(24), p32(32));
        break;
      // Points of a path left unfinished are discarded.
      case 59: inPath_ = true, path_.clear(); break;
      case 60: break;
      case 61:
        if (inPath_ && !path_.empty()) path_.back().Closed = true;
        break;
      case 62: EndPathDrawing(true, false); break;
      case 63: EndPathDrawing(true, true); break;
      case 64: EndPathDrawing(false, true); break;
      // Drops the path without drawing it.
      case 68: path_.clear(), inPath_ = false; break;
      case 83: case 84: {
        const std::uint32_t count = b.U32(44);
        const std::uint32_t offset = b.U32(48);
        // A count above the record size cannot be real, as each character takes at least one byte.
        if (count > size) break;
        // Offsets count from the start of the record. Type 84 holds UTF-16; type 83 holds bytes in
        // the code page of the selected font's character set.
        const WideString text = type == 84 ? Utf16At(b, offset, count) : AnsiAt(b, offset, count, dc_.Font.Font.CharSet);
        Text(p32(36), text);
        break;
      }
      case 76: case 77: {  // BITBLT, STRETCHBLT
        const double x = b.S32(24), y = b.S32(28), w = b.S32(32), h = b.S32(36);
        const std::uint32_t rop = b.U32(40);
        const std::size_t bmi = b.U32(84), bmiSize = b.U32(88), bits = b.U32(92), bitsSize = b.U32(96);
        // Without a bitmap the record only fills its rectangle; operations other than the three
        // below draw nothing.
        if (bmiSize == 0) {
          if (rop == 0x00F00021) FillRectWithBrush(x, y, w, h, dc_.Brush.Color);  // PATCOPY
          if (rop == 0x00000042) FillRectWithBrush(x, y, w, h, 0);                // BLACKNESS
          if (rop == 0x00FF0062) FillRectWithBrush(x, y, w, h, 0xFFFFFF);         // WHITENESS
          break;
        }
        // Type 76 has no source size of its own, so the destination's size is used for the source
        // too.
        const int sw = type == 77 ? b.S32(100) : static_cast<int>(w), sh = type == 77 ? b.S32(104) : static_cast<int>(h);
        DrawDib(b, bmi, bmiSize, bits, bitsSize, x, y, w, h, b.S32(44), b.S32(48), sw, sh, rop);
        break;
      }
      case 81: {  // STRETCHDIBITS
        DrawDib(b, b.U32(48), b.U32(52), b.U32(56), b.U32(60), b.S32(24), b.S32(28), b.S32(72), b.S32(76), b.S32(32),
                b.S32(36), b.S32(40), b.S32(44), b.U32(68));
        break;
      }
      case 80: {  // SETDIBITSTODEVICE
        const int w = b.S32(40), h = b.S32(44);
        // The record has one size for source and destination and no raster operation; the fixed
        // value is not one of those that TCanvasTarget combines with the background, so the
        // picture is simply drawn.
        DrawDib(b, b.U32(48), b.U32(52), b.U32(56), b.U32(60), b.S32(24), b.S32(28), w, h, b.S32(32), b.S32(36), w, h, 0x00CC0020);
        break;
      }
      default:
        break;  // records the player does not draw
    }
  }
}

void TPlayer::PlayWmf(const TBytes& all, std::size_t start) {
  // The header gives the size of the object table, which does not grow while playing.
  const std::size_t objectCount = std::min<std::size_t>(all.U16(start + 10), 65535);
  objects_.assign(objectCount, TObject{});
  // The header's length is stored in 16-bit words: 9 words are 18 bytes. The first record follows
  // directly.
  std::size_t at = start + static_cast<std::size_t>(all.U16(start + 2)) * 2;
  std::vector<TPointD> points;
  auto newObject = [&](const TObject& o) {
    // Handles are not stored in the file; an object gets the lowest free slot. Every creating
    // record must therefore take one, even for an object that is not drawn, or the later indexes
    // would point to the wrong objects. With a full table the object is dropped.
    for (TObject& slot : objects_)
      if (slot.Kind == TObjectKind::None) {
        slot = o;
        if (slot.Kind == TObjectKind::None) slot.Kind = TObjectKind::Other;
        return;
      }
  };
  while (all.Has(at, 6)) {
    const std::uint64_t words = all.U32(at);
    const std::uint16_t function = all.U16(at + 4);
    // The length counts words and includes the six bytes of length and function, so it is at least
    // 3. A shorter one would keep the loop in place or misread the next record.
    if (words < 3 || !all.Has(at, words * 2)) return;
    const TBytes b(all.Data() + at, static_cast<std::size_t>(words * 2));
    const std::size_t size = b.Size();
    at += static_cast<std::size_t>(words * 2);
    // Parameters start behind the six-byte record head and are stored last argument first, so y
    // comes before x and a rectangle reads bottom, right, top, left.
    auto w = [&](std::size_t i) { return static_cast<double>(b.S16(6 + 2 * i)); };  // the i-th parameter word
    auto readPoints = [&](std::size_t o, std::size_t count) {
      points.clear();
      if (count > (size - std::min(size, o)) / 4) return false;
      for (std::size_t i = 0; i < count; ++i) points.push_back({static_cast<double>(b.S16(o + 4 * i)), static_cast<double>(b.S16(o + 4 * i + 2))});
      return true;
    };
    switch (function) {
      case 0x0000: return;
      case 0x0102: dc_.Opaque = b.U16(6) == 2; break;
      case 0x0103: dc_.MapMode = b.U16(6); break;
      case 0x0106: dc_.FillMode = b.U16(6) == 2 ? TFillMode::Winding : TFillMode::Alternate; break;
      case 0x012E: dc_.TextAlign = b.U16(6); break;
      case 0x0201: dc_.BkColor = b.U32(6) & 0xFFFFFF; break;
      case 0x0209: dc_.TextColor = b.U32(6) & 0xFFFFFF; break;
      case 0x020B: dc_.WinOrg = {w(1), w(0)}; break;
      case 0x020C: dc_.WinExt = {w(1), w(0)}; break;
      case 0x0214: dc_.Pos = {w(1), w(0)}; break;
      case 0x0213:
        Lines({dc_.Pos, {w(1), w(0)}});
        dc_.Pos = {w(1), w(0)};
        break;
      case 0x0324: case 0x0325:
        // Point lists are the exception to the reversed order: count first, then x and y of each
        // point.
        if (!readPoints(8, b.U16(6))) return;
        if (function == 0x0324) {
          Shape(points);
        } else {
          Lines(points);
        }
        break;
      case 0x0538: {
        const std::size_t polys = b.U16(6);
        // The count list is checked before it is summed; the total then decides how many points
        // must follow it.
        if (!b.Has(8, polys * 2)) return;
        std::size_t total = 0;
        for (std::size_t i = 0; i < polys; ++i) total += b.U16(8 + 2 * i);
        if (!readPoints(8 + polys * 2, total)) return;
        std::vector<std::vector<TPoint>> shapes;
        std::size_t used = 0;
        for (std::size_t i = 0; i < polys; ++i) {
          const std::size_t n = b.U16(8 + 2 * i);
          // The parts add up to the total that readPoints accepted, so these ranges stay inside
          // the points.
          shapes.push_back(Device(std::vector<TPointD>(points.begin() + static_cast<std::ptrdiff_t>(used), points.begin() + static_cast<std::ptrdiff_t>(used + n))));
          used += n;
        }
        if (!dc_.Brush.NullBrush) target_.FillPolygons(shapes, dc_.FillMode, Brush());
        // Outlines are drawn after the common fill, so that no fill covers a neighbour's outline.
        for (auto& s : shapes) Stroke(s, true);
        break;
      }
      case 0x041B: Rectangle(w(3), w(2), w(1), w(0)); break;
      case 0x0418: Ellipse(w(3), w(2), w(1), w(0)); break;
      case 0x061C: RoundRect(w(5), w(4), w(3), w(2), w(1), w(0)); break;
      case 0x0817: case 0x0830: case 0x081A:
        // The words give, from the last to the first, the box, the start point and the end point.
        ArcShape(function == 0x0830 ? 1 : function == 0x081A ? 2 : 0, w(7), w(6), w(5), w(4), {w(3), w(2)}, {w(1), w(0)});
        break;
      case 0x001E: SaveDc(); break;
      case 0x0127: RestoreDc(b.S16(6)); break;
      case 0x0416: IntersectClip(w(3), w(2), w(1), w(0)); break;
      case 0x012D: {
        const std::size_t index = b.U16(6);
        if (index < objects_.size()) Select(objects_[index]);
        break;
      }
      case 0x01F0: {
        const std::size_t index = b.U16(6);
        if (index < objects_.size()) objects_[index] = TObject{};
        break;
      }
      case 0x02FA: {
        TObject o;
        o.Kind = TObjectKind::Pen;
        o.PenStyle = PenStyleOf(b.U16(6));
        o.PenWidth = b.S16(8);
        // The word at offset 10 is skipped: it is the y part of the width, which pens do not use.
        o.Color = b.U32(12) & 0xFFFFFF;
        newObject(o);
        break;
      }
      case 0x02FC: newObject(BrushOf(b.U16(6), b.U32(8))); break;
      case 0x02FB: {
        TObject o = FontOf(b.S16(6), b.S16(8), b.S16(10), b.S16(14), b, 16);
        // The name takes at most 32 bytes from offset 24 and ends at a zero or with the record,
        // whichever comes first.
        std::size_t end = 24;
        while (end < std::min<std::size_t>(size, 56) && b.U8(end) != 0) ++end;
        o.Font.FaceName.assign(reinterpret_cast<const char*>(b.Data() + std::min<std::size_t>(24, size)), end > 24 ? end - 24 : 0);
        newObject(o);
        break;
      }
      case 0x00F7: case 0x01F9: case 0x0142: case 0x06FF: {
        TObject o;
        // Pattern brushes become a plain grey one; palettes and regions only hold their slot.
        o.Kind = function == 0x0142 || function == 0x01F9 ? TObjectKind::Brush : TObjectKind::Other;
        o.Color = 0x808080;
        newObject(o);
        break;
      }
      case 0x0521: {  // TEXTOUT: count, string, y, x
        const std::size_t count = b.U16(6);
        // The string is padded to an even length, and the position stands behind it: 5 characters
        // take 6 bytes, so y is at 14 and x at 16.
        const std::size_t padded = (count + 1) & ~std::size_t{1};
        if (!b.Has(8, padded + 4)) break;
        const WideString text = AnsiAt(b, 8, count, dc_.Font.Font.CharSet);
        Text({static_cast<double>(b.S16(8 + padded + 2)), static_cast<double>(b.S16(8 + padded))}, text);
        break;
      }
      case 0x0A32: {  // EXTTEXTOUT: y, x, count, options, [rect], string
        const std::size_t count = b.U16(10);
        const std::uint16_t options = b.U16(12);
        // A rectangle of 8 bytes stands before the string only if one of these two option bits is
        // set, which moves the text from 14 to 22.
        const std::size_t text = (options & 6) != 0 ? 22 : 14;
        const WideString s = AnsiAt(b, text, count, dc_.Font.Font.CharSet);
        Text({w(1), w(0)}, s);
        break;
      }
      case 0x0F43: {  // STRETCHDIB
        // Record head, raster operation, colour usage and eight parameter words make 28 bytes
        // before the bitmap.
        const std::size_t dib = 6 + 4 + 2 + 16;
        if (!b.Has(dib, 4)) break;
        const std::size_t header = b.U32(dib);
        const int bits = b.U16(dib + 14);
        // Only bitmaps of up to 8 bits have a colour table, and a stored count of 0 means all of
        // them: 8 bits give 256 colours, or 40 + 1024 = 1064 bytes with a 40-byte header.
        std::size_t colours = bits <= 8 ? (b.U32(dib + 32) != 0 ? b.U32(dib + 32) : (std::size_t{1} << bits)) : 0;
        if (header == 12) colours = bits <= 8 ? (std::size_t{1} << bits) * 3 / 4 : 0;
        // Here three 4-byte colour masks follow the header, which take the same room as three
        // colours.
        if (header >= 40 && b.U32(dib + 16) == 3 && header == 40) colours = 3;
        // The limits on colours and size keep a damaged header from giving a huge length; DrawDib
        // then checks the ranges against the record.
        const std::size_t bmiSize = std::min<std::size_t>(header + 4 * std::min<std::size_t>(colours, 256), size);
        DrawDib(b, dib, bmiSize, dib + bmiSize, size - std::min(size, dib + bmiSize), w(10), w(9), w(8), w(7), static_cast<int>(w(6)),
                static_cast<int>(w(5)), static_cast<int>(w(4)), static_cast<int>(w(3)), b.U32(6));
        break;
      }
      case 0x0B41: case 0x0940: {  // DIBSTRETCHBLT, DIBBITBLT
        const bool stretch = function == 0x0B41;
        // The stretching record has two more words, the height and width of the source, in front.
        // Counting the others from the end lets both forms share the code below.
        const std::size_t params = stretch ? 8 : 6;
        const std::size_t dib = 6 + 4 + 2 * params;
        auto q = [&](std::size_t i) { return w(2 + i); };  // after the raster operation
        const double xd = q(params - 1), yd = q(params - 2), wd = q(params - 3), hd = q(params - 4);
        const int xs = static_cast<int>(q(params - 5)), ys = static_cast<int>(q(params - 6));
        const int ws = stretch ? static_cast<int>(q(1)) : static_cast<int>(wd), hs = stretch ? static_cast<int>(q(0)) : static_cast<int>(hd);
        if (!b.Has(dib, 40)) {
          if (b.U32(6) == 0x00F00021) FillRectWithBrush(xd, yd, wd, hd, dc_.Brush.Color);
          break;
        }
        const std::size_t header = b.U32(dib);
        const int bits = b.U16(dib + 14);
        const std::size_t colours = bits <= 8 ? (b.U32(dib + 32) != 0 ? b.U32(dib + 32) : (std::size_t{1} << bits)) : 0;
        const std::size_t bmiSize = std::min<std::size_t>(header + 4 * std::min<std::size_t>(colours, 256), size);
        // The pixels are taken to run from the end of the colours to the end of the record, as the
        // record does not store their length.
        DrawDib(b, dib, bmiSize, dib + bmiSize, size - std::min(size, dib + bmiSize), xd, yd, wd, hd, xs, ys, ws, hs, b.U32(6));
        break;
      }
      default:
        break;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The canvas as target

class TCanvasTarget : public IMetafileTarget {
 public:
  // Takes the canvas's clip and state before anything is drawn. The canvas must outlive the
  // target.
  explicit TCanvasTarget(TCanvas& canvas) : canvas_(canvas) {
    hadClip_ = canvas_.GetClipRgn(originalClip_);
    depth_ = canvas_.Save();
  }
  // Gives the canvas back as it was, with its own clip, pen and text settings, however the playing
  // ended.
  ~TCanvasTarget() override { canvas_.Restore(depth_); }

  void FillPolygons(const std::vector<std::vector<TPoint>>& polygons, TFillMode mode, const TMetaBrush& brush) override {
    if (brush.Null) return;
    std::vector<TPoint> all;
    std::vector<int> counts;
    for (const auto& p : polygons) {
      // Fewer than three points enclose no area.
      if (p.size() < 3) continue;
      all.insert(all.end(), p.begin(), p.end());
      counts.push_back(static_cast<int>(p.size()));
    }
    if (counts.empty()) return;
    // One region for all polygons lets the fill mode decide about overlaps and holes.
    TRegion region = TRegion::FromPolyPolygon(all, counts, mode);
    canvas_.FillRgn(region, TBrush::SolidColor(brush.Color));
  }
  void StrokePolyline(const std::vector<TPoint>& points, const TMetaPen& pen) override {
    canvas_.SetPen(TPen{pen.Style, pen.Width, pen.Color});
    canvas_.SetMixMode(TMixMode::CopyPen);
    canvas_.Polyline(points);
    // Lines leave out their last point; a metafile's outline is closed or ends there.
    if (pen.Width <= 1 && !points.empty()) canvas_.SetPixel(points.back().x, points.back().y, pen.Color);
  }
  void Text(TPoint at, const WideString& text, const TLogFont& lf, TColorRef color, bool opaque, TColorRef background,
            unsigned align) override {
    const auto key = std::make_tuple(lf.Height, lf.Width, lf.Weight, lf.Italic, lf.Underline, lf.StrikeOut, lf.FaceName);
    auto it = fonts_.find(key);
    // Fonts are kept for the life of the target, so text records with the same font create it
    // once. A failed creation is kept as null and its text is skipped.
    if (it == fonts_.end()) it = fonts_.emplace(key, FontBackend().CreateFont(lf)).first;
    if (!it->second) return;
    // Saved and restored around each text so that font, colours and alignment do not affect later
    // drawing.
    const int depth = canvas_.Save();
    canvas_.SelectFont(*it->second);
    canvas_.SetTextColor(color);
    canvas_.SetBkColor(background);
    canvas_.SetBkMode(opaque ? TBkMode::Opaque : TBkMode::Transparent);
    canvas_.SetTextAlign(align);
    canvas_.TextOut(at.x, at.y, text);
    canvas_.Restore(depth);
  }
  void Bitmap(const TRect& dst, const TBitmap& bitmap, std::uint32_t rop) override {
    // Only these three operations depend on the pixels already there; all others are treated as a
    // plain copy.
    if (rop != 0x008800C6 && rop != 0x00EE0086 && rop != 0x00660046) {
      DrawBitmap(canvas_, dst, bitmap);
      return;
    }
    // Combined with what is there, pixel by pixel.
    const TRect clip = canvas_.ClipBox();
    const int w = dst.right - dst.left, h = dst.bottom - dst.top;
    // The loops cover only the part inside the clip, so a huge destination costs no more than the
    // visible area.
    for (int y = std::max(dst.top, clip.top); y < std::min(dst.bottom, clip.bottom); ++y)
      for (int x = std::max(dst.left, clip.left); x < std::min(dst.right, clip.right); ++x) {
        // Picks the nearest source pixel: in a bitmap 10 pixels wide drawn 40 wide, x = 25 reads
        // 25 * 10 / 40 = column 6. The product needs 64 bits for large rectangles.
        const std::uint32_t rgb = bitmap.PixelColor(static_cast<std::int32_t>(static_cast<std::int64_t>(x - dst.left) * bitmap.Width() / w),
                                                    static_cast<std::int32_t>(static_cast<std::int64_t>(y - dst.top) * bitmap.Height() / h));
        // The bitmap's value has red in its high byte, TColorRef in its low one, so the channels
        // are put in the canvas's order before they are combined.
        const TColorRef source = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
        const TColorRef there = canvas_.GetPixel(x, y);
        // Pixels the canvas cannot read, such as those outside its surface, are left alone.
        if (there == CLR_INVALID) continue;
        const TColorRef out = rop == 0x008800C6 ? (there & source) : rop == 0x00EE0086 ? (there | source) : (there ^ source);
        canvas_.SetPixel(x, y, out & 0xFFFFFF);
      }
  }
  void Clip(const std::optional<TRect>& clip) override {
    // Starts again from the canvas's own clip each time. Intersecting with the present clip could
    // only shrink it, and a restored state could not widen it again.
    canvas_.SelectClipRgn(hadClip_ ? &originalClip_ : nullptr);
    if (clip) canvas_.IntersectClipRect(*clip);
  }

 private:
  TCanvas& canvas_;
  TRegion originalClip_;
  bool hadClip_ = false;
  int depth_ = 0;
  std::map<std::tuple<int, int, int, int, int, int, AnsiString>, std::unique_ptr<TFont>> fonts_;
};

}  // namespace

void PlayMetafile(const TMetafile& metafile, const std::vector<std::uint8_t>& bits, bool wmf, std::size_t wmfStart,
                  const TRect& bounds, const TRect& rect, IMetafileTarget& target) {
  // An empty rectangle shows nothing, and its size would give scales of zero.
  if (rect.right <= rect.left || rect.bottom <= rect.top || bits.empty()) return;
  TPlayer player(wmf, bounds, rect, target);
  const TBytes b(bits.data(), bits.size());
  if (wmf) {
    player.PlayWmf(b, wmfStart);
    return;
  }
  // The frame (0.01 mm) in pixels of the reference device is what the rectangle shows.
  const TSize devPx{b.S32(72), b.S32(76)}, devMm{b.S32(80), b.S32(84)};
  // Without a usable device size in the header, 96 dots per inch are assumed, which is 96 / 25.4
  // pixels per millimetre.
  player.pxPerMmX_ = devMm.cx > 0 && devPx.cx > 0 ? static_cast<double>(devPx.cx) / devMm.cx : 96 / 25.4;
  player.pxPerMmY_ = devMm.cy > 0 && devPx.cy > 0 ? static_cast<double>(devPx.cy) / devMm.cy : 96 / 25.4;
  const TRect frame = metafile.Frame();
  player.frameLeft_ = frame.left / 100.0 * player.pxPerMmX_;
  player.frameTop_ = frame.top / 100.0 * player.pxPerMmY_;
  // A frame of 5000 units is 50 mm, at 4 pixels per millimetre 200 reference pixels; a rectangle
  // 400 wide then gives a scale of 2. The small lower limit avoids dividing by zero.
  const double fw = std::max(1e-6, (frame.right - frame.left) / 100.0 * player.pxPerMmX_);
  const double fh = std::max(1e-6, (frame.bottom - frame.top) / 100.0 * player.pxPerMmY_);
  player.scaleX_ = rect.Width() / fw;
  player.scaleY_ = rect.Height() / fh;
  // The frame and scale fields must be set before this call, as the first drawing record already
  // uses them.
  player.PlayEmf(b);
}

// ---------------------------------------------------------------------------------------------
// TMetafile

std::unique_ptr<TMetafile> TMetafile::FromEmf(const void* data, std::size_t size) {
  const TBytes b(static_cast<const std::uint8_t*>(data), size);
  // The header needs at least 88 bytes, must be a record of type 1 and must carry the signature;
  // the null and size tests come first, before any byte is read.
  if (data == nullptr || size < 88 || b.U32(0) != 1 || b.U32(40) != EmfSignature) return nullptr;
  const std::uint32_t headerSize = b.U32(4);
  if (headerSize < 88 || headerSize > size) return nullptr;
  auto m = std::make_unique<TMetafile>();
  // The metafile keeps its own copy, so the caller may free the data after the call.
  m->bits_.assign(b.Data(), b.Data() + size);
  m->bounds_ = TRect{Coord(b.S32(8)), Coord(b.S32(12)), Coord(b.S32(16)), Coord(b.S32(20))};
  m->frame_ = TRect{Coord(b.S32(24)), Coord(b.S32(28)), Coord(b.S32(32)), Coord(b.S32(36))};
  m->records_ = static_cast<std::int32_t>(std::min<std::uint32_t>(b.U32(52), 0x7FFFFFFF));
  // Sizes that are not positive are ignored and the members keep their initial values, as they are
  // used as divisors later.
  if (b.S32(72) > 0 && b.S32(76) > 0) m->devicePixels_ = TSize{b.S32(72), b.S32(76)};
  if (b.S32(80) > 0 && b.S32(84) > 0) m->deviceMillimeters_ = TSize{b.S32(80), b.S32(84)};
  if (m->frame_.right <= m->frame_.left || m->frame_.bottom <= m->frame_.top) {
    // No usable frame: the bounds at the reference device's resolution.
    const auto side = [](std::int64_t pixels, std::int64_t mm, std::int64_t px) {
      // The bounds include their last pixel, hence the 1 added: a width of 99 means 100 pixels. On
      // a device of 1280 pixels and 320 mm that makes 100 * 320 * 100 / 1280 = 2500, which is 25
      // mm.
      return static_cast<int>(RoundClamp(static_cast<double>(std::max<std::int64_t>(1, pixels + 1)) * static_cast<double>(mm) * 100.0 /
                                             static_cast<double>(px), 1, 1 << 28));
    };
    m->frame_ = TRect{0, 0, side(m->bounds_.Width(), m->deviceMillimeters_.cx, m->devicePixels_.cx),
                      side(m->bounds_.Height(), m->deviceMillimeters_.cy, m->devicePixels_.cy)};
  }
  return m;
}

std::unique_ptr<TMetafile> TMetafile::FromWmf(const void* data, std::size_t size, const TMetafilePict& pict) {
  const TBytes b(static_cast<const std::uint8_t*>(data), size);
  if (data == nullptr || size < 18) return nullptr;
  auto m = std::make_unique<TMetafile>();
  m->wmf_ = true;
  m->pict_ = pict;
  std::size_t start = 0;
  int inch = 1440;
  if (b.U32(0) == PlaceableKey) {
    // The special header's 22 bytes must be followed by at least the 18 bytes of the normal
    // header.
    if (size < 22 + 18) return nullptr;
    m->bounds_ = TRect{b.S16(6), b.S16(8), b.S16(10), b.S16(12)};
    // The units per inch are a divisor below, so a stored 0 is replaced by 1440.
    inch = b.U16(14) != 0 ? b.U16(14) : 1440;
    start = 22;
  }
  const std::uint16_t type = b.U16(start), header = b.U16(start + 2);
  // The header length is given in words; anything but 9 is refused, which also rejects data that
  // is no metafile at all.
  if ((type != 1 && type != 2) || header != 9) return nullptr;
  m->wmfStart_ = start;
  m->bits_.assign(b.Data(), b.Data() + size);
  if (start == 0) {
    // The window of the first SetWindowOrg and SetWindowExt records gives the bounds.
    TRect window{0, 0, 0, 0};
    bool haveExt = false;
    std::size_t at = 18;
    // Looks at no more than 64 records, since the window is normally set near the start. A later
    // window record replaces an earlier one.
    for (int n = 0; n < 64 && b.Has(at, 6); ++n) {
      const std::uint64_t words = b.U32(at);
      const std::uint16_t function = b.U16(at + 4);
      if (words < 3 || function == 0) break;
      // Here right and bottom hold the extents; they become edges below. Origin (10, 20) and
      // extent (300, 200) give the bounds 10, 20, 310, 220.
      if (function == 0x020B) window.left = b.S16(at + 8), window.top = b.S16(at + 6);
      if (function == 0x020C) window.right = b.S16(at + 8), window.bottom = b.S16(at + 6), haveExt = true;
      at += static_cast<std::size_t>(words * 2);
    }
    if (!haveExt) window.right = window.bottom = 1000;
    m->bounds_ = TRect{window.left, window.top, window.left + window.right, window.top + window.bottom};
  }
  // Extents may be negative in a flipped window; the size is taken without the sign and is at
  // least 1.
  const int w = std::max(1, std::abs(m->bounds_.Width())), h = std::max(1, std::abs(m->bounds_.Height()));
  // In these two modes the caller's extents give the size in 0.01 mm and take precedence over the
  // size worked out from the bounds.
  if (pict.XExt > 0 && pict.YExt > 0 && (pict.MappingMode == 7 || pict.MappingMode == 8)) {
    m->frame_ = TRect{0, 0, pict.XExt, pict.YExt};
  } else {
    // One inch is 2540 units of 0.01 mm: 720 units at 1440 per inch give 1270, which is 12.7 mm.
    m->frame_ = TRect{0, 0, static_cast<int>(static_cast<std::int64_t>(w) * 2540 / inch), static_cast<int>(static_cast<std::int64_t>(h) * 2540 / inch)};
  }
  m->devicePixels_ = TSize{9600, 9600};  // 96 dpi
  m->deviceMillimeters_ = TSize{2540, 2540};
  return m;
}

// EMF is tried first because its signature is the stricter test. The result is null if neither
// reader accepts the data.
std::unique_ptr<TMetafile> TMetafile::FromBytes(const void* data, std::size_t size) {
  if (auto emf = FromEmf(data, size)) return emf;
  return FromWmf(data, size);
}

TSize TMetafile::PixelSize() const {
  // The frame is in 0.01 mm: 2540 units are 25.4 mm, which at 9600 pixels over 2540 mm makes 96
  // pixels.
  const double w = (frame_.right - frame_.left) / 100.0 * devicePixels_.cx / std::max(1, deviceMillimeters_.cx);
  const double h = (frame_.bottom - frame_.top) / 100.0 * devicePixels_.cy / std::max(1, deviceMillimeters_.cy);
  return TSize{static_cast<int>(RoundClamp(w, 1, 1L << 20)), static_cast<int>(RoundClamp(h, 1, 1L << 20))};
}

void TMetafile::Play(TCanvas& canvas, const TRect& rect) const {
  // The target lives for this call only; its destructor restores the canvas when the playing is
  // over.
  TCanvasTarget target(canvas);
  PlayMetafile(*this, bits_, wmf_, wmfStart_, bounds_, rect, target);
}

}  // namespace platform
