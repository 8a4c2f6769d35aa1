/*
 * Holds the pictures of a document in two states, packed bytes or a decoded bitmap or metafile,
 * and draws, measures, compares and copies them. Drawing unpacks an image on demand and, where
 * scaling, zoom or an inactive paragraph calls for it, goes through a resampled display cache;
 * comparing and copying pack it first and work on the bytes. Pack and Unpack build their results
 * in locals and change the image last, so a failure leaves it usable. Metafiles become pixels
 * through a PNG kept in PngData, which also serves colour counting. New objects belong to the
 * document's list once AddDocObject has registered them.
 */
#include "document/Pictures.h"

#include <algorithm>
#include <cmath>

#include "document/Document.h"
#include "document/Lists.h"
#include "foundation/ColorReduction.h"
#include "foundation/Fonts.h"
#include "foundation/FormatRecords.h"
#include "foundation/Options.h"
#include "foundation/ZStream.h"
#include "pictures/Resample.h"
#include "platform/BitmapCanvas.h"

using platform::TCanvas;
using platform::TRegion;

namespace {

// Counts pixels, which GetMemorySize takes as bytes. The cast comes before the product, so large
// bitmaps do not overflow 32 bits.
std::int64_t Pixels(const TBitmap* b) { return b == nullptr ? 0 : static_cast<std::int64_t>(b->Width()) * b->Height(); }

std::vector<std::uint8_t> PngOf(const TBitmap& bitmap) {
  TPNGImage png(bitmap);
  return png.SaveToMemory();
}

// A size within the cache limit with the proportions of w x h.
void FitCache(std::int64_t& w, std::int64_t& h) {
  if (w * h <= MaxDisplayCachePixels) return;
  // The root spreads the reduction over both sides: at four times the limit f is 0.5 and each side
  // is halved.
  const double f = std::sqrt(static_cast<double>(MaxDisplayCachePixels) / (static_cast<double>(w) * static_cast<double>(h)));
  w = std::max<std::int64_t>(1, static_cast<std::int64_t>(static_cast<double>(w) * f));
  // Raising a very thin picture's width to 1 can push the product over the limit again, so the
  // height is also bounded by what that width leaves.
  h = std::max<std::int64_t>(1, std::min<std::int64_t>(static_cast<std::int64_t>(static_cast<double>(h) * f), MaxDisplayCachePixels / w));
}

bool PlaceholdersOn() {
  const TOptions* options = Options();
  return options != nullptr && options->View.PicPlchld;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TDocObject

TDocObject::TDocObject(TDoc* doc) : Doc(doc), Image(std::make_unique<TDocObjectImage>(this)) {}

TDocObject::~TDocObject() = default;

std::int64_t TDocObject::GetMemorySize() const { return static_cast<std::int64_t>(sizeof(*this)) + Image->GetMemorySize(); }

std::int64_t TDocOLEObject::GetMemorySize() const { return TDocObject::GetMemorySize() + NativeSize(); }

// The size before scaling; GetScale and the zoom are applied in DisplaySize.
TPoint TDocObject::GetPixelSize() const {
  if (Doc == nullptr) return TPoint{ObjWidth / 15, ObjHeight / 15};
  return TPoint{Doc->TwipsToScreenPixels(ObjWidth), Doc->TwipsToScreenPixels(ObjHeight)};
}

// A picture fitted to the page has one scale for both directions, and its own ScaleX and ScaleY
// are ignored meanwhile.
void TDocObject::GetScale(std::int32_t& x, std::int32_t& y) const {
  if (FitToPage != 0) {
    x = y = FitScale;
  } else {
    x = ScaleX;
    y = ScaleY;
  }
}

// Copies size, scale and fitting as one value, without the image. SetGeometry must cover the same
// fields, or a copied picture would lose some of them.
TObjectGeometry GeometryOf(const TDocObject& object) {
  TObjectGeometry g;
  g.ObjWidth = object.ObjWidth;
  g.ObjHeight = object.ObjHeight;
  g.ScaleX = object.ScaleX;
  g.ScaleY = object.ScaleY;
  g.ObjectFlag = object.ObjectFlag;
  g.FitToPage = object.FitToPage;
  g.FitScale = object.FitScale;
  return g;
}

void SetGeometry(TDocObject& object, const TObjectGeometry& g) {
  object.ObjWidth = g.ObjWidth;
  object.ObjHeight = g.ObjHeight;
  object.ScaleX = g.ScaleX;
  object.ScaleY = g.ScaleY;
  object.ObjectFlag = g.ObjectFlag;
  object.FitToPage = g.FitToPage;
  object.FitScale = g.FitScale;
}

// The list takes ownership before the handle is registered. The returned handle stands for the
// object in ObjectHandles.
std::int32_t AddDocObject(TDoc& doc, std::unique_ptr<TDocObject> object) {
  TDocObject* raw = object.release();
  doc.Pictures.push_back(MakeOwned(raw));
  return doc.ObjectHandles.Register(raw);
}

std::unique_ptr<TDocPicture> NewPngPicture(TDoc* doc, const std::vector<std::uint8_t>& png) {
  // The probe only proves that the data decodes and gives the size; the picture keeps the PNG
  // bytes themselves.
  TPNGImage probe;
  if (!probe.LoadFromMemory(png.data(), png.size())) return nullptr;
  auto picture = std::make_unique<TDocPicture>(doc);
  picture->ObjWidth = probe.Width() * 15;  // 96 dpi
  picture->ObjHeight = probe.Height() * 15;
  picture->Image->ImageKind = ikBitmap;
  picture->Image->PackedData = png;
  return picture;
}

// PackedData stays empty here, so Unpack gets the bitmap from the JPEG. As with NewPngPicture, the
// result is not yet in the document's list.
std::unique_ptr<TDocPicture> NewJpegPicture(TDoc* doc, const std::vector<std::uint8_t>& jpeg) {
  auto image = std::make_unique<TJPEGImage>();
  if (!image->LoadFromMemory(jpeg.data(), jpeg.size())) return nullptr;
  auto picture = std::make_unique<TDocPicture>(doc);
  picture->ObjWidth = image->Width() * 15;
  picture->ObjHeight = image->Height() * 15;
  picture->Image->ImageKind = ikBitmap;
  picture->Image->Jpeg = std::move(image);
  return picture;
}

// ---------------------------------------------------------------------------------------------
// TDocObjectImage

TDocObjectImage::~TDocObjectImage() = default;

// An estimate in bytes: packed data and caches count in both states, the decoded metafile or
// bitmap only while the image is unpacked.
std::int64_t TDocObjectImage::GetMemorySize() const {
  std::int64_t size = static_cast<std::int64_t>(sizeof(*this)) + PackedSize() + static_cast<std::int64_t>(PngData.size());
  if (!Packed) {
    if (Metafile) size += static_cast<std::int64_t>(Metafile->Bits().size());
    size += Pixels(Bitmap.get());
  }
  if (Jpeg) size += static_cast<std::int64_t>(Jpeg->Width()) * Jpeg->Height();
  size += Pixels(DisplayCache.get()) + static_cast<std::int64_t>(PackedCache.size());
  return size;
}

// Switches between the two states; asking for the current one succeeds at once. Callers need to
// look at the result or at Packed, since decoding and encoding can fail.
bool TDocObjectImage::SetPacked(bool packed) {
  if (Packed == packed) return true;
  try {
    return packed ? Pack() : Unpack();
  } catch (const std::exception&) {
    return false;  // the image stays as it was
  }
}

bool TDocObjectImage::Pack() {
  // Bytes left from an earlier packing or loading are used again without encoding. Code that
  // changes Bitmap or Metafile must therefore clear PackedData, or the change is lost here.
  std::vector<std::uint8_t> data = PackedData;
  std::int32_t unpackedSize = UnpackedSize;
  bool isWmf = IsWmf, compressed = Compressed;
  if (ImageKind == ikMetafile) {
    if (data.empty()) {
      if (!Metafile) return false;
      const std::vector<std::uint8_t>& bits = Metafile->Bits();
      unpackedSize = static_cast<std::int32_t>(bits.size());
      CompressBuffer(bits.data(), bits.size(), data);
      isWmf = Metafile->IsWmf();
      compressed = true;
    }
  } else if (data.empty()) {
    if (!Bitmap) return false;
    data = Bitmap->SaveToMemory();
  }
  std::vector<std::uint8_t> cache = PackedCache;
  bool cacheInactive = PackedCacheInactive;
  // A live display cache replaces the packed one, together with its inactive flag, so that Unpack
  // can restore both.
  if (DisplayCache) {
    cache = PngOf(*DisplayCache);
    cacheInactive = CacheInactive;
  }
  // Everything made: now the image changes.
  PackedData = std::move(data);
  UnpackedSize = unpackedSize;
  IsWmf = isWmf;
  Compressed = compressed;
  Metafile.reset();
  Bitmap.reset();
  DisplayCache.reset();
  PackedCache = std::move(cache);
  PackedCacheInactive = cacheInactive;
  // The decoded pixels are released, but the JPEG stays as a source for Unpack.
  if (Jpeg) Jpeg->DropBitmap();
  Packed = true;
  return true;
}

bool TDocObjectImage::Unpack() {
  std::unique_ptr<platform::TMetafile> metafile;
  std::unique_ptr<TPNGImage> bitmap;
  if (ImageKind == ikMetafile) {
    std::vector<std::uint8_t> bits;
    const std::vector<std::uint8_t>* source = &PackedData;
    if (Compressed) {
      // The recorded size is only a hint for the buffer. Clamping before the cast turns -1 into 0
      // and not into a huge unsigned number.
      const std::size_t estimate = static_cast<std::size_t>(std::clamp<std::int64_t>(UnpackedSize, 0, MaxUnpackedMetafileSize));
      DecompressBuffer(PackedData.data(), PackedData.size(), bits, estimate, MaxUnpackedMetafileSize, 15);
      source = &bits;
    }
    metafile = IsWmf ? platform::TMetafile::FromWmf(source->data(), source->size(), MetafilePict)
                     : platform::TMetafile::FromEmf(source->data(), source->size());
    if (!metafile) return false;
  } else {
    bitmap = std::make_unique<TPNGImage>();
    bool ok = !PackedData.empty() && bitmap->LoadFromMemory(PackedData.data(), PackedData.size());
    // The JPEG is the second source, used when there are no packed bytes or they do not decode.
    if (!ok && Jpeg) {
      const TBitmap* decoded = Jpeg->GetBitmap();
      if (decoded != nullptr) {
        *bitmap = TPNGImage(*decoded);
        ok = true;
      }
    }
    if (!ok) return false;
  }
  std::unique_ptr<TBitmap> cache;
  if (!PackedCache.empty()) {
    auto png = std::make_unique<TPNGImage>();
    // A cache that does not decode is dropped without failing, since UpdateDisplayCache can make a
    // new one.
    if (png->LoadFromMemory(PackedCache.data(), PackedCache.size())) cache = std::make_unique<TBitmap>(*png);
  }
  // From here on the image changes; the returns above have left it untouched.
  Metafile = std::move(metafile);
  Bitmap = std::move(bitmap);
  // Pack takes the bits from Metafile again in this case, while compressed bytes are kept to spare
  // a second compression.
  if (ImageKind == ikMetafile && !Compressed) PackedData.clear();  // used; compressed bytes stay
  if (cache) {
    DisplayCache = std::move(cache);
    CacheInactive = PackedCacheInactive;
  }
  PackedCache.clear();
  Packed = false;
  return true;
}

// Draws the metafile at its unscaled pixel size and keeps the PNG. Later calls return at once
// until PngData is cleared.
bool TDocObjectImage::MakePngData() {
  if (!PngData.empty()) return true;
  if (ImageKind != ikMetafile || !SetPacked(false) || !Metafile) return false;
  const TPoint size = Owner->GetPixelSize();
  TBitmap bitmap;
  // Small objects can round down to zero pixels, so each side is at least 1.
  if (!DrawMetafileOnBitmap(*Metafile, bitmap, platform::TSize{std::max(1, size.x), std::max(1, size.y)})) return false;
  PngData = PngOf(bitmap);
  return true;
}

// Gives a 24-bit copy of the picture in either state. A packed bitmap is decoded into a temporary
// and stays packed, while a metafile without PngData gets unpacked.
bool TDocObjectImage::Render24(TBitmap& out) {
  if (ImageKind == ikMetafile) {
    if (!MakePngData()) return false;
    TPNGImage png;
    if (!png.LoadFromMemory(PngData.data(), PngData.size())) return false;
    out = png;
  } else if (Bitmap) {
    out = *Bitmap;
  } else {
    TPNGImage png;
    if (!png.LoadFromMemory(PackedData.data(), PackedData.size())) return false;
    out = png;
  }
  out.SetPixelFormat(24);
  return true;
}

std::int32_t TDocObjectImage::CountColors() {
  // Zero means not counted yet. A failed rendering also returns 0 and stores nothing, so the next
  // call tries again.
  if (ColorCount != 0) return ColorCount;
  TBitmap bitmap;
  if (!Render24(bitmap)) return 0;
  std::vector<std::uint32_t> colors;
  CollectBitmapColors(bitmap, colors);
  ColorCount = static_cast<std::int32_t>(colors.size());
  return ColorCount;
}

void TDocObjectImage::DisplaySize(std::int64_t& w, std::int64_t& h) const {
  std::int32_t sx = 100, sy = 100;
  Owner->GetScale(sx, sy);
  const TDoc* doc = Owner->Doc;
  if (doc == nullptr) {
    // Without a document zoom plays no part: 3000 twips at 50 percent give 200 * 50 / 100 = 100
    // pixels.
    w = Owner->ObjWidth / 15 * sx / 100;
    h = Owner->ObjHeight / 15 * sy / 100;
    return;
  }
  w = doc->ScaleByZoom(doc->ScaledTwipsToScreenPixels(Owner->ObjWidth, sx));
  h = doc->ScaleByZoom(doc->ScaledTwipsToScreenPixels(Owner->ObjHeight, sy));
}

// Returns true when DisplayCache holds what Draw should show, and false when the picture is to be
// drawn directly. An older cache may survive a false result, so the result must be tested first.
bool TDocObjectImage::UpdateDisplayCache(const TObjectDrawRecord& record) {
  std::int64_t w = 0, h = 0;
  DisplaySize(w, h);
  std::int32_t sx = 100, sy = 100;
  Owner->GetScale(sx, sy);
  const TDoc* doc = Owner->Doc;
  const bool inactive = doc != nullptr && doc->IsParInactive(record.ParIndex);
  const std::int32_t zoom = doc != nullptr ? doc->Zoom : 100;
  // A bitmap of 300 pixels shown at 200 needs resampling even at a scale and zoom of 100.
  const bool otherSize = ImageKind == ikBitmap && Bitmap && (Bitmap->Width() != w || Bitmap->Height() != h);
  const bool scaled = sx != 100 || sy != 100 || zoom != 100 || otherSize || inactive;
  const bool withinLimits = w > 1 && h > 1 && w * h <= MaxDisplayCachePixels;
  // An inactive paragraph needs the cache at any positive size, because the lightening is done on
  // its pixels.
  if (!(withinLimits && scaled) && !(inactive && w > 0 && h > 0)) return false;
  // Beyond the limits (inactive paragraphs only) the cache is made at the limit and stretched.
  FitCache(w, h);
  // Size and inactive state are the whole test, so whoever replaces the picture must reset
  // DisplayCache.
  if (DisplayCache && DisplayCache->Width() == w && DisplayCache->Height() == h && CacheInactive == inactive) return true;
  TBitmap source;
  if (!Render24(source)) return false;
  auto cache = std::make_unique<TBitmap>(static_cast<std::int32_t>(w), static_cast<std::int32_t>(h), 24);
  ResampleBitmap(source, *cache);
  if (inactive) LightenBitmap(*cache);
  DisplayCache = std::move(cache);
  CacheInactive = inactive;
  return true;
}

// Draws the picture or its placeholder, then the selection frame on top. Print preview shows real
// pictures even with placeholders turned on.
void TDocObjectImage::Draw(const TObjectDrawRecord& record) {
  TCanvas* canvas = record.Canvas;
  if (canvas == nullptr) return;
  const TDoc* doc = Owner->Doc;
  const bool preview = doc != nullptr && doc->PreviewMode != 0;
  const bool placeholders = PlaceholdersOn() && !preview;
  const TRect& r = record.Rect;
  // Placeholders need no pixels, so a packed image stays packed. If unpacking fails, nothing is
  // drawn, not even the selection frame.
  if (!placeholders) SetPacked(false);
  if (!placeholders && Packed) return;

  if (!placeholders) {
    if ((record.Flags & odfPrinter) != 0) {
      // Printers get the picture at its screen size, stretched onto the rectangle.
      if (ImageKind == ikMetafile && Metafile) {
        const TPoint px = Owner->GetPixelSize();
        TBitmap drawn;
        if (DrawMetafileOnBitmap(*Metafile, drawn, platform::TSize{std::max(1, px.x), std::max(1, px.y)}))
          platform::DrawBitmap(*canvas, r, drawn);
      } else if (Bitmap) {
        platform::DrawBitmap(*canvas, r, *Bitmap);
      }
    } else if (UpdateDisplayCache(record) && DisplayCache) {
      platform::DrawBitmap(*canvas, r, *DisplayCache);
    } else if (ImageKind == ikMetafile && Metafile) {
      // Reached when no cache is called for: the metafile plays straight into the rectangle.
      Metafile->Play(*canvas, r);
    } else if (Bitmap) {
      platform::DrawBitmap(*canvas, r, *Bitmap);
    }
  } else {
    // Font, colours, alignment and clipping change below, and Restore brings them all back.
    const int depth = canvas->Save();
    // A selected object gets its outline from the inverted frame further down.
    if ((record.Flags & odfSelected) == 0) canvas->FrameRect(r, platform::TBrush::SolidColor(platform::GetSysColor(6)));
    if (TFontManager* fonts = FontManager()) {
      const std::int32_t height = doc != nullptr ? doc->FontSizeToZoomedHeight(16) : 11;
      TSharedFont* font = fonts->SelectFont(BoldCharFormat, height, nullptr, false, false);
      if (font != nullptr && font->Handle) {
        canvas->SelectFont(*font->Handle);
        const WideString text = Owner->IsOLEObject() ? u"OLE Object" : u"Picture";
        const platform::TSize extent = canvas->TextExtent(text);
        canvas->SetBkMode(platform::TBkMode::Transparent);
        canvas->SetTextColor(0);
        canvas->SetTextAlign(platform::TA_LEFT | platform::TA_TOP);
        // In a small rectangle the centred text would otherwise run over its neighbours.
        canvas->IntersectClipRect(r);
        canvas->TextOut((r.left + r.right - extent.cx) / 2, (r.top + r.bottom - extent.cy) / 2, text);
      }
    }
    canvas->Restore(depth);  // the layout's font again
  }

  if ((record.Flags & odfSelected) != 0) {
    TRegion frame;
    // A fitted picture gets a plain frame two pixels wide; others get one pixel and the eight
    // squares.
    if (Owner->FitToPage != 0) {
      frame = TRegion::Combine(TRegion(r), TRegion(TRect{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2}), platform::TRegionOp::Diff);
    } else {
      frame = TRegion::Combine(TRegion(r), TRegion(TRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}), platform::TRegionOp::Diff);
      // Squares are 6 pixels wide, hence the 3 taken off the middle. For a rectangle from 0 to 100
      // they start at 0, 47 and 94.
      const int cx = (r.left + r.right) / 2 - 3, cy = (r.top + r.bottom) / 2 - 3;
      for (int x : {r.left, cx, r.right - 6})
        for (int y : {r.top, cy, r.bottom - 6}) {
          if (x == cx && y == cy) continue;
          frame = TRegion::Combine(frame, TRegion(TRect{x, y, x + 6, y + 6}), platform::TRegionOp::Or);
        }
    }
    // The parts are united first and inverted once, since pixels where frame and squares overlap
    // would turn back if inverted twice.
    canvas->InvertRgn(frame);
  }
}

// ---------------------------------------------------------------------------------------------
// Copies and comparisons

bool SamePackedPicture(TDocObject* a, TDocObject* b) {
  // Also covers two null pointers, which count as the same picture.
  if (a == b) return true;
  if (a == nullptr || b == nullptr || a->IsOLEObject() != b->IsOLEObject()) return false;
  // Both images stay packed afterwards and are unpacked again when next drawn. The comparison is
  // of bytes, so equal pixels encoded differently count as different.
  if (!a->Image->SetPacked(true) || !b->Image->SetPacked(true)) return false;
  const TDocObjectImage& x = *a->Image;
  const TDocObjectImage& y = *b->Image;
  return x.ImageKind == y.ImageKind && x.IsWmf == y.IsWmf && x.Compressed == y.Compressed && x.PackedData == y.PackedData;
}

// Copies the packed form into a new object owned by target and returns a plain pointer to it, or
// null if there is no source or it cannot be packed. The display cache is left out, as it can be
// made again.
TDocObject* ClonePicture(TDoc& target, TDocObject* source) {
  if (source == nullptr || !source->Image->SetPacked(true)) return nullptr;
  std::unique_ptr<TDocObject> copy;
  if (const auto* ole = dynamic_cast<const TDocOLEObject*>(source)) {
    auto object = std::make_unique<TDocOLEObject>(&target);
    object->NativeData = ole->NativeData;
    object->LinkKind = ole->LinkKind;
    object->ClassName = ole->ClassName;
    object->Name = ole->Name;
    copy = std::move(object);
  } else {
    copy = std::make_unique<TDocPicture>(&target);
  }
  SetGeometry(*copy, GeometryOf(*source));
  const TDocObjectImage& from = *source->Image;
  TDocObjectImage& to = *copy->Image;
  to.ImageKind = from.ImageKind;
  to.ColorCount = from.ColorCount;
  to.PackedData = from.PackedData;
  to.MetafilePict = from.MetafilePict;
  to.IsWmf = from.IsWmf;
  to.Compressed = from.Compressed;
  to.UnpackedSize = from.UnpackedSize;
  to.PngData = from.PngData;
  if (from.Jpeg && !from.Jpeg->Empty()) {
    to.Jpeg = std::make_unique<TJPEGImage>();
    // The JPEG is loaded anew from its own data, so the two images share nothing.
    to.Jpeg->LoadFromMemory(from.Jpeg->Data().data(), from.Jpeg->Data().size());
  }
  TDocObject* raw = copy.get();
  AddDocObject(target, std::move(copy));
  return raw;
}

namespace {

// Picture bullets of lists compare and copy their pictures through these.
class TPictureListServices final : public IListPictureServices {
 public:
  bool PicturesEqual(TDocObject* a, TDocObject* b) override { return SamePackedPicture(a, b); }
  // The leading :: is needed: without it the name would find this method and call itself without
  // end.
  TDocObject* ClonePicture(TDoc& target, TDocObject* source) override { return ::ClonePicture(target, source); }
};

}  // namespace

IListPictureServices& PictureListServices() {
  // Made on the first call and shared by all callers, which is possible because it holds no state.
  static TPictureListServices services;
  return services;
}
