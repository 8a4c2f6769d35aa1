/*
 * Builds metafile bytes in memory, record by record, and hands them to TMetafile, which parses
 * them into an object. The EMF writer starts with a header whose totals are still blank, appends
 * records for each drawing call and fills the totals in at Finish, which has to come last. The WMF
 * side is a drawing target: ConvertEmfToWmf has the player replay an EMF onto it, and its
 * callbacks emit WMF records with 16-bit coordinates. Both sides share Dib24 for bitmaps.
 */
#include "platform/MetafileWriter.h"

#include <algorithm>
#include <cstring>

#include "platform/CodePage.h"
#include "platform/LittleEndian.h"
#include "platform/MetafilePlayer.h"

namespace platform {

namespace {


// The 40-byte header and the rows of a 24-bit DIB of the bitmap.
void Dib24(const TBitmap& bitmap, std::vector<std::uint8_t>& header, std::vector<std::uint8_t>& bits) {
  // Other depths are converted in a copy, since the caller's bitmap is const and keeps its format.
  // The copy is declared outside the if because b still points at it when the rows are read below.
  TBitmap copy;
  const TBitmap* b = &bitmap;
  if (bitmap.BitCount() != 24) {
    copy = bitmap;
    copy.SetPixelFormat(24);
    b = &copy;
  }
  header.clear();
  PutLE32(header, 40);
  PutLE32(header, static_cast<std::uint32_t>(b->Width()));
  // A positive height declares the rows bottom-up. Bits() is passed on unchanged, so its row order
  // has to match.
  PutLE32(header, static_cast<std::uint32_t>(b->Height()));
  PutLE16(header, 1);
  PutLE16(header, 24);
  PutLE32(header, 0);
  PutLE32(header, static_cast<std::uint32_t>(b->Bits().size()));
  // 96 dpi in pixels per metre: 96 / 0.0254 = 3779.5, rounded up.
  PutLE32(header, 3780);
  PutLE32(header, 3780);
  PutLE32(header, 0);
  PutLE32(header, 0);
  bits = b->Bits();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// EMF

TEmfWriter::TEmfWriter(std::int32_t width, std::int32_t height) : width_(std::max(1, width)), height_(std::max(1, height)) {
  // Bounds are inclusive, so the minimum size of 1 gives 0 to 0. The frame of a 96 pixel width is
  // 96 * 2540 / 96 = 2540, one inch; the 64-bit product matters above 845465 pixels. Field order
  // and widths must stay as they are, because Finish patches the totals at fixed offsets.
  std::vector<std::uint8_t> h;
  for (std::int32_t v : {0, 0, width_ - 1, height_ - 1}) PutLE32(h, static_cast<std::uint32_t>(v));  // bounds
  // The frame in 0.01 mm at 96 dpi.
  for (std::int64_t v : {std::int64_t{0}, std::int64_t{0}, std::int64_t{width_} * 2540 / 96, std::int64_t{height_} * 2540 / 96})
    PutLE32(h, static_cast<std::uint32_t>(v));
  PutLE32(h, 0x464D4520);
  PutLE32(h, 0x10000);
  PutLE32(h, 0);  // bytes, patched
  PutLE32(h, 0);  // records, patched
  PutLE16(h, 1);  // handles, patched
  PutLE16(h, 0);
  PutLE32(h, 0);  // no description
  PutLE32(h, 0);
  PutLE32(h, 0);  // no palette
  // 9600 pixels across 2540 mm, which is 100 inches, gives the same 96 dpi as the frame. The last
  // two fields repeat the millimetres in micrometres.
  PutLE32(h, 9600);  // the reference device: 96 dpi
  PutLE32(h, 9600);
  PutLE32(h, 2540);
  PutLE32(h, 2540);
  PutLE32(h, 0);
  PutLE32(h, 0);
  PutLE32(h, 0);
  PutLE32(h, 2540000);
  PutLE32(h, 2540000);
  Record(1, h);
}

// The stored size includes the 8 bytes of type and size, and a reader adds it to reach the next
// record. Nothing is padded here, so the body's length has to be a multiple of 4 already.
void TEmfWriter::Record(std::uint32_t type, const std::vector<std::uint8_t>& body) {
  PutLE32(bits_, type);
  PutLE32(bits_, static_cast<std::uint32_t>(8 + body.size()));
  bits_.insert(bits_.end(), body.begin(), body.end());
  ++records_;
}

void TEmfWriter::StretchDib(const TRect& dst, const TBitmap& bitmap) {
  std::vector<std::uint8_t> header, pixels;
  Dib24(bitmap, header, pixels);
  std::vector<std::uint8_t> b;
  PutLE32(b, static_cast<std::uint32_t>(dst.left));
  PutLE32(b, static_cast<std::uint32_t>(dst.top));
  // The inclusive bounds end one pixel early: 10 to 20 is stored as 10 to 19, while the
  // destination width written further down is 20 - 10 = 10.
  PutLE32(b, static_cast<std::uint32_t>(dst.right - 1));
  PutLE32(b, static_cast<std::uint32_t>(dst.bottom - 1));
  PutLE32(b, static_cast<std::uint32_t>(dst.left));
  PutLE32(b, static_cast<std::uint32_t>(dst.top));
  PutLE32(b, 0);
  PutLE32(b, 0);
  PutLE32(b, static_cast<std::uint32_t>(bitmap.Width()));
  PutLE32(b, static_cast<std::uint32_t>(bitmap.Height()));
  // Offsets count from the start of the record: 8 bytes of type and size, 16 of bounds and 14
  // fields of 4 make 80. The 40-byte DIB header sits there and the pixels follow at 120.
  PutLE32(b, 80);
  PutLE32(b, 40);
  PutLE32(b, 120);
  PutLE32(b, static_cast<std::uint32_t>(pixels.size()));
  PutLE32(b, 0);
  PutLE32(b, 0x00CC0020);  // SRCCOPY
  PutLE32(b, static_cast<std::uint32_t>(dst.right - dst.left));
  PutLE32(b, static_cast<std::uint32_t>(dst.bottom - dst.top));
  b.insert(b.end(), header.begin(), header.end());
  b.insert(b.end(), pixels.begin(), pixels.end());
  Record(81, b);
}

// Creates a brush and a pen for this call alone, selects both and then draws. No delete record is
// written, so the handle table grows by two with each rectangle and both objects stay selected.
void TEmfWriter::Rectangle(const TRect& r, TColorRef fill, TColorRef pen) {
  std::vector<std::uint8_t> b;
  // On a new writer the brush gets 1 and the pen 2, leaving handles_ at 3.
  const std::uint32_t brushIndex = handles_++, penIndex = handles_++;
  PutLE32(b, brushIndex);
  PutLE32(b, 0);
  PutLE32(b, fill);
  PutLE32(b, 0);
  Record(39, b);
  b.clear();
  PutLE32(b, penIndex);
  PutLE32(b, 0);
  PutLE32(b, 1);
  PutLE32(b, 0);
  PutLE32(b, pen);
  Record(38, b);
  for (std::uint32_t index : {brushIndex, penIndex}) {
    b.clear();
    PutLE32(b, index);
    Record(37, b);
  }
  b.clear();
  for (int v : {r.left, r.top, r.right, r.bottom}) PutLE32(b, static_cast<std::uint32_t>(v));
  Record(43, b);
}

void TEmfWriter::Polyline(const std::vector<TPoint>& points, TColorRef pen, int width) {
  std::vector<std::uint8_t> b;
  const std::uint32_t penIndex = handles_++;
  PutLE32(b, penIndex);
  PutLE32(b, 0);
  // An EMF pen stores its width as a point, of which only x counts; the zero after it is y.
  PutLE32(b, static_cast<std::uint32_t>(width));
  PutLE32(b, 0);
  PutLE32(b, pen);
  Record(38, b);
  b.clear();
  PutLE32(b, penIndex);
  Record(37, b);
  b.clear();
  for (int i = 0; i < 4; ++i) PutLE32(b, 0);
  PutLE32(b, static_cast<std::uint32_t>(points.size()));
  for (const TPoint& p : points) {
    PutLE32(b, static_cast<std::uint32_t>(p.x));
    PutLE32(b, static_cast<std::uint32_t>(p.y));
  }
  Record(4, b);
}

// The end record goes in first so that both totals include it. It is 8 + 12 = 20 bytes long, and
// its last field repeats that size. handles_ is the next free index, which equals the table size
// because index 0 is reserved: after one Rectangle it is 3. The result is nullptr if FromEmf
// rejects the bytes.
std::unique_ptr<TMetafile> TEmfWriter::Finish() {
  std::vector<std::uint8_t> b;
  PutLE32(b, 0);
  PutLE32(b, 16);
  PutLE32(b, 20);
  Record(14, b);
  SetLE32(bits_, 48, static_cast<std::uint32_t>(bits_.size()));
  SetLE32(bits_, 52, records_);
  bits_[56] = static_cast<std::uint8_t>(handles_);
  bits_[57] = static_cast<std::uint8_t>(handles_ >> 8);
  return TMetafile::FromEmf(bits_.data(), bits_.size());
}

// ---------------------------------------------------------------------------------------------
// EMF to WMF

namespace {

// Records what the player draws as Windows metafile records in its own coordinates.
class TWmfRecorder : public IMetafileTarget {
 public:
  // WMF parameters run backwards, so y comes before x. The state is saved while nothing is
  // selected and no clip is set; Clip returns to this baseline, and exactly one level stays saved
  // until Finish.
  TWmfRecorder(int width, int height) {
    Header();
    Rec(0x020B, {0, 0});                                    // SETWINDOWORG y, x
    Rec(0x020C, {static_cast<std::int16_t>(height), static_cast<std::int16_t>(width)});  // SETWINDOWEXT
    Rec(0x001E, {});                                        // SAVEDC
  }

  void FillPolygons(const std::vector<std::vector<TPoint>>& polygons, TFillMode mode, const TMetaBrush& brush) override {
    if (brush.Null || polygons.empty()) return;
    UseBrush(brush.Color);
    // Polygon records also outline with the current pen, so a null pen is selected to leave only
    // the fill.
    UsePen(TMetaPen{TPenStyle::Null, 1, 0});
    Rec(0x0106, {static_cast<std::int16_t>(mode == TFillMode::Winding ? 2 : 1)});
    // The polygon count comes first, then the point count of each polygon, then all points. A
    // triangle and a square give 2, 3, 4 and 14 coordinates. The counts and the point loop use the
    // same cap, or a reader would split the points wrongly.
    std::vector<std::int16_t> p{static_cast<std::int16_t>(polygons.size())};
    for (const auto& poly : polygons) p.push_back(static_cast<std::int16_t>(std::min<std::size_t>(poly.size(), 32767)));
    for (const auto& poly : polygons)
      for (std::size_t i = 0; i < std::min<std::size_t>(poly.size(), 32767); ++i) p.push_back(C(poly[i].x)), p.push_back(C(poly[i].y));
    Rec(0x0538, p);
  }
  void StrokePolyline(const std::vector<TPoint>& points, const TMetaPen& pen) override {
    if (points.size() < 2) return;
    UsePen(pen);
    std::vector<std::int16_t> p{static_cast<std::int16_t>(std::min<std::size_t>(points.size(), 32767))};
    for (std::size_t i = 0; i < std::min<std::size_t>(points.size(), 32767); ++i) p.push_back(C(points[i].x)), p.push_back(C(points[i].y));
    Rec(0x0325, p);
  }
  // Colours, background mode and alignment are written for each text because the RESTOREDC in Clip
  // discards them. Only the font is tracked and reused through Replace. Text that converts to no
  // bytes records nothing.
  void Text(TPoint at, const WideString& text, const TLogFont& lf, TColorRef color, bool opaque, TColorRef background,
            unsigned align) override {
    AnsiString bytes;
    WideToMultiByte(1252, text, bytes);
    if (bytes.empty()) return;
    // The layout of a 16-bit LOGFONT, with single-byte fields packed in pairs, the first in the
    // low byte. The zero angles make the text horizontal, and character set 0 is ANSI, in line
    // with code page 1252.
    std::vector<std::int16_t> f{static_cast<std::int16_t>(lf.Height), static_cast<std::int16_t>(lf.Width), 0, 0,
                                static_cast<std::int16_t>(lf.Weight),
                                static_cast<std::int16_t>(lf.Italic | (lf.Underline << 8)),
                                static_cast<std::int16_t>(lf.StrikeOut | (0 << 8)), 0, 0};
    // Cutting at 31 leaves room for at least one terminating zero in the 32-byte field.
    AnsiString face = lf.FaceName.substr(0, 31);
    face.resize(32, '\0');
    for (std::size_t i = 0; i < 32; i += 2) f.push_back(static_cast<std::int16_t>(static_cast<std::uint8_t>(face[i]) | (static_cast<std::uint8_t>(face[i + 1]) << 8)));
    Replace(font_, 0x02FB, f);
    Rec(0x0209, {static_cast<std::int16_t>(color & 0xFFFF), static_cast<std::int16_t>(color >> 16)});
    Rec(0x0201, {static_cast<std::int16_t>(background & 0xFFFF), static_cast<std::int16_t>(background >> 16)});
    Rec(0x0102, {static_cast<std::int16_t>(opaque ? 2 : 1)});
    Rec(0x012E, {static_cast<std::int16_t>(align)});
    // The length is taken before the padding below: "abc" is stored with count 3 but fills 4
    // bytes.
    std::vector<std::int16_t> t{C(at.y), C(at.x), static_cast<std::int16_t>(bytes.size()), 0};
    bytes.resize((bytes.size() + 1) & ~std::size_t{1}, '\0');
    for (std::size_t i = 0; i < bytes.size(); i += 2)
      t.push_back(static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) | (static_cast<std::uint8_t>(bytes[i + 1]) << 8)));
    Rec(0x0A32, t);
  }
  void Bitmap(const TRect& dst, const TBitmap& bitmap, std::uint32_t rop) override {
    std::vector<std::uint8_t> header, pixels;
    Dib24(bitmap, header, pixels);
    std::vector<std::uint8_t> body;
    PutLE32(body, rop);
    PutLE16(body, 0);  // DIB_RGB_COLORS
    // Source size and origin, then destination size and origin, each with the vertical value
    // first.
    for (int v : {bitmap.Height(), bitmap.Width(), 0, 0, dst.bottom - dst.top, dst.right - dst.left, dst.top, dst.left})
      PutLE16(body, static_cast<std::uint16_t>(C(v)));
    body.insert(body.end(), header.begin(), header.end());
    body.insert(body.end(), pixels.begin(), pixels.end());
    RecBytes(0x0F43, body);
  }
  // A WMF clip can only be narrowed by intersection, so a new one has to start from the saved
  // state. RESTOREDC also drops the selected objects, though they still exist in their slots, so
  // they are selected again. Saving before that keeps created objects out of the saved state,
  // which lets Replace delete them later.
  void Clip(const std::optional<TRect>& clip) override {
    Rec(0x0127, {-1});  // RESTOREDC, SAVEDC: back to no clip, then the new one
    Rec(0x001E, {});
    for (const TSlot* s : {&pen_, &brush_, &font_})
      if (s->Index >= 0) Rec(0x012D, {static_cast<std::int16_t>(s->Index)});
    if (clip) Rec(0x0416, {C(clip->bottom), C(clip->right), C(clip->top), C(clip->left)});
  }

  std::vector<std::uint8_t> Finish() {
    Rec(0x0127, {-1});
    Rec(0x0000, {});
    // WMF sizes count 16-bit words. The total is taken after the end record so that it is
    // included.
    const std::uint32_t words = static_cast<std::uint32_t>(out_.size() / 2);
    SetLE32(out_, 6, words);
    out_[10] = static_cast<std::uint8_t>(Slots), out_[11] = 0;
    SetLE32(out_, 12, maxRecord_);
    return std::move(out_);
  }

 private:
  // Pen, brush and font take three slots; the fourth holds a replacement while the old object
  // still exists.
  static constexpr int Slots = 4;
  struct TSlot {
    int Index = -1;
    std::vector<std::int16_t> Params;
  };
  // Clamps instead of wrapping, so 40000 becomes 32767 and not a negative coordinate.
  static std::int16_t C(int v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); }
  void Header() {
    PutLE16(out_, 1);
    PutLE16(out_, 9);
    PutLE16(out_, 0x0300);
    PutLE32(out_, 0);
    PutLE16(out_, 0);
    PutLE32(out_, 0);
    PutLE16(out_, 0);
  }
  void RecBytes(std::uint16_t function, const std::vector<std::uint8_t>& body) {
    std::vector<std::uint8_t> b = body;
    // Records must fill whole words. The 3 added to the size stands for the size field and the
    // function number.
    if (b.size() % 2 != 0) b.push_back(0);
    const std::uint32_t words = static_cast<std::uint32_t>(3 + b.size() / 2);
    maxRecord_ = std::max(maxRecord_, words);
    PutLE32(out_, words);
    PutLE16(out_, function);
    out_.insert(out_.end(), b.begin(), b.end());
  }
  void Rec(std::uint16_t function, const std::vector<std::int16_t>& params) {
    std::vector<std::uint8_t> b;
    for (std::int16_t p : params) PutLE16(b, static_cast<std::uint16_t>(p));
    RecBytes(function, b);
  }
  // Creates the object in the lowest free slot, selects it and deletes the one it replaces.
  void Replace(TSlot& slot, std::uint16_t create, const std::vector<std::int16_t>& params) {
    // The parameters serve as the object's identity, so repeated drawing with the same pen, brush
    // or font adds no records.
    if (slot.Index >= 0 && slot.Params == params) return;
    int index = 0;
    while (index == pen_.Index || index == brush_.Index || index == font_.Index) ++index;
    // A player puts a new object into its lowest free slot, and index has to predict that slot.
    // With brush 0 and pen 1, a new pen lands in 2 and then slot 1 is freed. Deletion comes last
    // because the old object is selected until the new one takes its place.
    Rec(create, params);
    Rec(0x012D, {static_cast<std::int16_t>(index)});
    if (slot.Index >= 0) Rec(0x01F0, {static_cast<std::int16_t>(slot.Index)});
    slot.Index = index;
    slot.Params = params;
  }
  void UsePen(const TMetaPen& pen) {
    const int style = pen.Style == TPenStyle::Null ? 5 : pen.Style == TPenStyle::Dash ? 1 : pen.Style == TPenStyle::Dot ? 2
                      : pen.Style == TPenStyle::DashDot ? 3 : pen.Style == TPenStyle::DashDotDot ? 4 : 0;
    Replace(pen_, 0x02FA, {static_cast<std::int16_t>(style), C(pen.Width), 0, static_cast<std::int16_t>(pen.Color & 0xFFFF),
                           static_cast<std::int16_t>(pen.Color >> 16)});
  }
  void UseBrush(TColorRef color) {
    Replace(brush_, 0x02FC, {0, static_cast<std::int16_t>(color & 0xFFFF), static_cast<std::int16_t>(color >> 16), 0});
  }

  std::vector<std::uint8_t> out_;
  // A record without parameters is already 3 words long.
  std::uint32_t maxRecord_ = 3;
  TSlot pen_, brush_, font_;
};

}  // namespace

// An EMF is replayed at its pixel size into a recorder whose window is that size. A metafile that
// is already WMF is only parsed again from its own bytes with fresh extents.
std::unique_ptr<TMetafile> ConvertEmfToWmf(const TMetafile& emf, TMetafilePict& pict) {
  if (emf.IsWmf()) {
    pict = TMetafilePict{8, emf.Frame().Width(), emf.Frame().Height()};
    return TMetafile::FromWmf(emf.Bits().data(), emf.Bits().size(), pict);
  }
  TSize size = emf.PixelSize();
  // Coordinates of a Windows metafile are 16-bit.
  const int longest = std::max(size.cx, size.cy);
  // Scales both sides by the same factor: 20000 x 10000 becomes 16000 x 8000. The minimum of 1
  // keeps a very thin picture from losing a side. The extents in pict still come from the frame,
  // so the physical size does not change.
  if (longest > 16000) {
    size.cx = std::max(1, static_cast<int>(static_cast<std::int64_t>(size.cx) * 16000 / longest));
    size.cy = std::max(1, static_cast<int>(static_cast<std::int64_t>(size.cy) * 16000 / longest));
  }
  TWmfRecorder recorder(size.cx, size.cy);
  PlayMetafile(emf, emf.Bits(), false, 0, emf.Bounds(), TRect{0, 0, size.cx, size.cy}, recorder);
  const std::vector<std::uint8_t> bits = recorder.Finish();
  pict = TMetafilePict{8, emf.Frame().Width(), emf.Frame().Height()};
  return TMetafile::FromWmf(bits.data(), bits.size(), pict);
}

}  // namespace platform
