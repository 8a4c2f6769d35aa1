// What the writers learn of the document's pictures and objects: size, scale and flags, and the
// image in each form a writer may need (its JPEG, PNG bytes, a Windows metafile); and the
// picture files of each type that saving pictures writes.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "docfiles/DocSave.h"
#include "docfiles/SaveSelection.h"
#include "document/Document.h"
#include "document/Pictures.h"
#include "foundation/ColorReduction.h"
#include "foundation/PNG.h"
#include "foundation/ZStream.h"
#include "pictures/Gif.h"
#include "pictures/Tiff.h"
#include "platform/Fonts.h"
#include "platform/Jpeg.h"
#include "platform/MetafileWriter.h"

namespace {

// The byte count goes along, so zero bytes inside binary picture data do not end the text.
AnsiString AsText(const std::vector<std::uint8_t>& bytes) { return AnsiString(bytes.begin(), bytes.end()); }

// A Windows metafile's records without the placeable header that files may start with.
AnsiString WithoutPlaceableHeader(const std::vector<std::uint8_t>& bits) {
  // 22 bytes are the eleven 16-bit words that PlaceableWindowsMetafile puts in front of the
  // records.
  constexpr std::size_t PlaceableSize = 22;
  // D7 CD C6 9A is the key 0x9AC6CDD7 stored low byte first. Data without it, or no longer than
  // the header itself, is returned whole.
  if (bits.size() > PlaceableSize && bits[0] == 0xD7 && bits[1] == 0xCD && bits[2] == 0xC6 && bits[3] == 0x9A) {
    return AnsiString(bits.begin() + PlaceableSize, bits.end());
  }
  return AsText(bits);
}

// The Windows metafile of the image: its own when it was read as one, else its enhanced
// metafile (a bitmap drawn into one) converted.
AnsiString WindowsMetafileOf(TDocObjectImage& image) {
  // A picture read as a Windows metafile keeps its own records, from the packed bytes if there are
  // any, else from the loaded metafile. With neither at hand it goes on to the conversion below.
  if (image.ImageKind == ikMetafile && image.IsWmf) {
    if (!image.PackedData.empty()) {
      if (!image.Compressed) return WithoutPlaceableHeader(image.PackedData);
      std::vector<std::uint8_t> bits;
      // UnpackedSize is only a hint: a negative value counts as 0, and MaxUnpackedMetafileSize
      // bounds both the estimate and the unpacked data, so a wrong size in a document cannot ask
      // for unlimited memory.
      const std::size_t estimate = static_cast<std::size_t>(std::max<std::int32_t>(image.UnpackedSize, 0));
      DecompressBuffer(image.PackedData.data(), image.PackedData.size(), bits,
                       std::min(estimate, MaxUnpackedMetafileSize), MaxUnpackedMetafileSize, 15);
      return WithoutPlaceableHeader(bits);
    }
    if (image.Metafile) return WithoutPlaceableHeader(image.Metafile->Bits());
  }
  // The pointer emf only borrows: it refers to the image's own metafile or to the one held by
  // made, which therefore has to live until the conversion is finished.
  std::unique_ptr<platform::TMetafile> made;
  const platform::TMetafile* emf = nullptr;
  if (image.ImageKind == ikMetafile) {
    // The metafile has to be unpacked before its pointer is tested and used.
    if (!image.SetPacked(false) || !image.Metafile) return AnsiString();
    emf = image.Metafile.get();
  } else {
    TBitmap bitmap;
    // An image that cannot be rendered may still have a JPEG. Its decoded bitmap belongs to the
    // JPEG, so a copy is taken for drawing.
    if (!image.Render24(bitmap)) {
      const TBitmap* decoded = image.Jpeg ? image.Jpeg->GetBitmap() : nullptr;
      if (decoded == nullptr) return AnsiString();
      bitmap = *decoded;
    }
    made = BitmapToMetafile(bitmap);
    if (!made) return AnsiString();
    emf = made.get();
  }
  platform::TMetafilePict pict;
  auto wmf = platform::ConvertEmfToWmf(*emf, pict);
  return wmf ? AsText(wmf->Bits()) : AnsiString();
}

}  // namespace

namespace {

// The picture as a bitmap: its PNG form (a bitmap's own pixels, a metafile drawn at the
// object's pixel size), else its JPEG decoded.
bool PictureBitmap(const TSavedPicture& picture, TBitmap& out) {
  // A PNG that fails to load leaves the JPEG to be tried. One that loads decides the result, even
  // when it turns out empty.
  if (!picture.Png.empty()) {
    TPNGImage png;
    if (png.LoadFromMemory(picture.Png.data(), picture.Png.size())) {
      out = png;
      return !out.Empty();
    }
  }
  return !picture.Jpeg.empty() && DecodeJpeg(picture.Jpeg.data(), picture.Jpeg.size(), out) && !out.Empty();
}

}  // namespace

// Returns the content of a picture file, or an empty string when the picture cannot be given in
// that type; SavePictureToFile reports that as a failure. An EMF, JPEG or PNG already held is
// returned byte for byte, which avoids encoding it again. Other cases go through PictureBitmap,
// and the conversions work on a local bitmap, so the picture itself stays unchanged.
AnsiString PictureFileBytes(const TSavedPicture& picture, int type) {
  switch (type) {
    case ptBmp: {
      TBitmap bitmap;
      if (!PictureBitmap(picture, bitmap)) return AnsiString();
      ReduceBitmapToPalette(bitmap);
      return AsText(bitmap.SaveToBmp());
    }
    case ptEmf: {
      if (!picture.Emf.empty()) return picture.Emf;
      TBitmap bitmap;
      if (!PictureBitmap(picture, bitmap)) return AnsiString();
      auto emf = BitmapToMetafile(bitmap);
      return emf ? AsText(emf->Bits()) : AnsiString();
    }
    // No conversion is tried here: the records are there only if DescribePicture filled them in,
    // for a picture read as a Windows metafile or when spWindowsMetafile was asked for.
    case ptWmf: return picture.Metafile;
    case ptJpeg: {
      if (!picture.Jpeg.empty()) return picture.Jpeg;
      TBitmap bitmap;
      if (!PictureBitmap(picture, bitmap)) return AnsiString();
      ReduceBitmapToPalette(bitmap);
      std::vector<std::uint8_t> jpeg;
      return EncodeJpeg(bitmap, 70, jpeg) ? AsText(jpeg) : AnsiString();
    }
    case ptPng: {
      if (!picture.Png.empty()) return picture.Png;
      TBitmap bitmap;
      if (!PictureBitmap(picture, bitmap)) return AnsiString();
      ReduceBitmapToPalette(bitmap);
      TPNGImage png(bitmap);
      return AsText(png.SaveToMemory());
    }
    case ptGif: {
      TBitmap bitmap;
      if (!PictureBitmap(picture, bitmap)) return AnsiString();
      TGIFImage gif;
      gif.AddFrame(bitmap);
      return AsText(gif.SaveToMemory());
    }
    case ptTiff: {
      TBitmap bitmap;
      if (!PictureBitmap(picture, bitmap)) return AnsiString();
      TTiffImage tiff(bitmap);
      return AsText(tiff.SaveToMemory(platform::ScreenPixelsPerInch(), platform::ScreenPixelsPerInch()));
    }
    default: return AnsiString();
  }
}

// Fills out from the object behind the handle and returns true when at least one image form could
// be made. The bits in forms ask for the forms that need extra work: a PNG drawn from a metafile,
// and a Windows metafile of any picture. Although doc is const, this can unpack the image and make
// its PNG data. After a false result out may still hold the size and scale.
bool ISaveServices::DescribePicture(const TDoc& doc, std::int32_t handle, TSavedPicture& out, unsigned forms) {
  TDocObject* object = doc.ObjectHandles.Resolve(handle);
  if (object == nullptr) return false;
  out = TSavedPicture{};
  out.KeepProportions = object->ObjectFlag != 0;
  out.FitToPage = object->FitToPage != 0;
  out.WidthTwips = object->ObjWidth;
  out.HeightTwips = object->ObjHeight;
  out.ScaleX = object->ScaleX;
  out.ScaleY = object->ScaleY;
  TDocObjectImage& image = *object->Image;
  try {
    if (image.Jpeg && !image.Jpeg->Empty()) out.Jpeg = AsText(image.Jpeg->Data());
    // A metafile gets a PNG only on request. Any other image hands over its packed data, which is
    // used as PNG bytes as it stands, or else has its bitmap encoded.
    if (image.ImageKind == ikMetafile) {
      if ((forms & spPngRendering) != 0 && image.MakePngData()) out.Png = AsText(image.PngData);
    } else if (!image.PackedData.empty()) {
      out.Png = AsText(image.PackedData);
    } else if (image.Bitmap) {
      out.Png = AsText(image.Bitmap->SaveToMemory());
    }
    // A picture read as a Windows metafile gets these records even when the caller did not ask for
    // them.
    const bool wmf = image.ImageKind == ikMetafile && image.IsWmf;
    if (wmf || (forms & spWindowsMetafile) != 0) out.Metafile = WindowsMetafileOf(image);
    // Only a true enhanced metafile goes into Emf; the second IsWmf test looks at the unpacked
    // metafile itself, which is why SetPacked has to run first.
    if (image.ImageKind == ikMetafile && !image.IsWmf && image.SetPacked(false) && image.Metafile && !image.Metafile->IsWmf())
      out.Emf = AsText(image.Metafile->Bits());
    // WindowsMetafileOf may have had the JPEG decoded; the pixels are not needed once the forms
    // are made.
    if (image.Jpeg) image.Jpeg->DropBitmap();
  } catch (const std::exception&) {
    // A picture that cannot be converted goes out in the forms that were made.
  }
  return !out.Jpeg.empty() || !out.Png.empty() || !out.Metafile.empty() || !out.Emf.empty();
}

// Puts a placeable header in front of the picture's records, so that a reader can tell the
// intended size. Returns an empty string when the records cannot be read as a metafile.
AnsiString PlaceableWindowsMetafile(const TSavedPicture& picture) {
  const AnsiString& bits = picture.Metafile;
  const auto wmf = platform::TMetafile::FromWmf(bits.data(), bits.size());
  if (!wmf) return AnsiString();
  // The bounds are the records' window; the units an inch makes them the picture's size.
  const TRect bounds = wmf->Bounds();
  // A mirrored window has a negative width and an empty one has 0; both still give a width of at
  // least 1.
  const std::int64_t width = std::max(1, std::abs(bounds.Width()));
  // There are 1440 twips to the inch. A window 2000 units wide for a picture of 2880 twips (2
  // inches) gives 2000 * 1440 / 2880 = 1000 units an inch. The product is formed in 64 bits, and
  // the result is held to 1..65535 because the header has one 16-bit word for it.
  const std::int64_t inch =
      picture.WidthTwips > 0 ? std::clamp<std::int64_t>(width * 1440 / picture.WidthTwips, 1, 0xFFFF) : 1440;
  std::uint16_t header[11] = {0xCDD7, 0x9AC6, 0,
                              static_cast<std::uint16_t>(bounds.left), static_cast<std::uint16_t>(bounds.top),
                              static_cast<std::uint16_t>(bounds.right), static_cast<std::uint16_t>(bounds.bottom),
                              static_cast<std::uint16_t>(inch), 0, 0, 0};
  // The last word is the checksum, the XOR of the ten before it, so it can be computed only when
  // those are final. The two key words alone give 0xCDD7 ^ 0x9AC6 = 0x5711.
  for (int i = 0; i < 10; ++i) header[10] ^= header[i];
  AnsiString out;
  out.reserve(22 + bits.size());
  for (const std::uint16_t word : header) {
    // Words are written low byte first whatever the machine's own order: 0xCDD7 becomes D7 CD, as
    // WithoutPlaceableHeader expects.
    out += static_cast<char>(word & 0xFF);
    out += static_cast<char>(word >> 8);
  }
  return out + bits;
}

bool ISaveServices::DescribeObject(const TDoc& doc, std::int32_t handle, TSavedObject& out) {
  // The cast gives null both for a handle that resolves to nothing and for an object that is not a
  // TDocOLEObject, so one test covers the two.
  const auto* object = dynamic_cast<const TDocOLEObject*>(doc.ObjectHandles.Resolve(handle));
  if (object == nullptr) return false;
  out = TSavedObject{};
  out.Kind = object->LinkKind;
  out.ClassName = object->ClassName;
  out.Name = object->Name;
  out.Data = AsText(object->NativeData);
  // The object's picture is passed on by handle; DescribePicture takes the same handle to deliver
  // the image.
  out.Picture = handle;
  return true;
}
