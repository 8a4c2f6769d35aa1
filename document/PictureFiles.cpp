// Pictures in the document's picture list and picture files loaded into them.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "document/Document.h"
#include "document/Pictures.h"
#include "foundation/ColorReduction.h"
#include "foundation/Constant.h"
#include "foundation/MessageBox.h"
#include "pictures/Gif.h"
#include "pictures/Pcx.h"
#include "pictures/PhotoCd.h"
#include "pictures/Targa.h"
#include "pictures/Tiff.h"
#include "platform/AtomicFile.h"

namespace {

// Takes the part after the last dot in lower case. A dot before the last slash belongs to a
// folder, so "dir.v2/photo" gives an empty string while "dir/Photo.JPG" gives "jpg".
AnsiString LowerExtension(const AnsiString& fileName) {
  const std::size_t slash = fileName.find_last_of('/');
  const std::size_t dot = fileName.find_last_of('.');
  if (dot == AnsiString::npos || (slash != AnsiString::npos && dot < slash)) return AnsiString();
  AnsiString ext = fileName.substr(dot + 1);
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return ext;
}

AnsiString Quoted(const char* before, const AnsiString& name, const char* after) {
  return AnsiString(before) + name + after;
}

// Whether the frame's graphic control extension names a transparent colour.
bool FrameHasTransparency(const TGIFFrame& frame) {
  for (const TGifExtension& ext : frame.Extensions) {
    // The low bit of the packed flags byte says that a transparent index is given. The size test
    // comes first, so a short extension is skipped and not read past its end.
    if (ext.Kind == 0 && ext.Fixed.size() >= 5 && (ext.Fixed[1] & 1) != 0) return true;
  }
  return false;
}

// A bitmap image: a PNG copy, reduced to a palette when it has few colours.
void SetBitmapImage(TDocObject& picture, const TBitmap& bitmap) {
  // The reduction changes the bitmap in place, so it works on a copy and the decoder's pixels stay
  // as they are.
  TBitmap copy(bitmap);
  ReduceBitmapToPalette(copy);
  picture.Image->ImageKind = ikBitmap;
  picture.Image->Bitmap = std::make_unique<TPNGImage>(copy);
}

}  // namespace

std::uint8_t PictureTypeOfExtension(const AnsiString& fileName) {
  const AnsiString ext = LowerExtension(fileName);
  if (ext.empty()) return pftNone;
  if (ext == "jpeg") return pftJpg;
  if (ext == "tiff") return pftTif;
  // The index of the matching entry is returned as the type itself, so PictureExtensions must keep
  // the order of the pft constants.
  for (std::uint8_t i = 0; i < PictureExtensions.size(); ++i) {
    if (ext == PictureExtensions[i]) return i;
  }
  return pftNone;
}

// Content goes before the name: PNG data in a file called photo.jpg gives pftPng. The extension
// decides when none of the three signatures matches.
std::uint8_t DetectPictureType(const std::uint8_t* head, std::size_t size, const AnsiString& fileName) {
  static const std::uint8_t png[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
  // Ten bytes cover the furthest look, four letters at offset 6. Shorter data goes straight to the
  // extension.
  if (size >= 10) {
    if (std::memcmp(head, png, 8) == 0) return pftPng;
    if (std::memcmp(head, "GIF", 3) == 0) return pftGif;
    if (std::memcmp(head + 6, "JFIF", 4) == 0) return pftJpg;
  }
  return PictureTypeOfExtension(fileName);
}

// Decodes the bytes as one given type and sets the object's size from the result. The old forms
// are dropped before decoding, so after a false return the former picture is gone.
bool LoadPictureAsType(TDocObject& picture, std::uint8_t type, const std::vector<std::uint8_t>& bytes) {
  TDocObjectImage& image = *picture.Image;
  image.Bitmap.reset();
  image.Jpeg.reset();
  image.Metafile.reset();
  image.PackedData.clear();
  std::int32_t w = 0, h = 0;
  switch (type) {
    case pftBmp: {
      TBitmap bitmap;
      if (!bitmap.LoadFromBmp(bytes.data(), bytes.size())) return false;
      SetBitmapImage(picture, bitmap);
      break;
    }
    case pftJpg: {
      auto jpeg = std::make_unique<TJPEGImage>();
      if (!jpeg->LoadFromMemory(bytes.data(), bytes.size()) || jpeg->Width() == 0) return false;
      const TBitmap* decoded = jpeg->GetBitmap();
      if (decoded == nullptr) return false;
      SetBitmapImage(picture, *decoded);
      // The JPEG is kept beside the bitmap made from it; Unpack can decode it again if the packed
      // bytes give no picture.
      image.Jpeg = std::move(jpeg);
      break;
    }
    case pftPng: {
      auto png = std::make_unique<TPNGImage>();
      if (!png->LoadFromMemory(bytes.data(), bytes.size())) return false;
      image.ImageKind = ikBitmap;
      image.PackedData = bytes;  // the file's own bytes are its packed form
      image.Bitmap = std::move(png);
      break;
    }
    case pftEmf:
    case pftWmf: {
      // Both metafile types share this branch: the bytes settle which one it is, and IsWmf comes
      // from the result, not from the type asked for.
      auto metafile = platform::TMetafile::FromBytes(bytes.data(), bytes.size());
      if (!metafile) return false;
      image.ImageKind = ikMetafile;
      image.IsWmf = metafile->IsWmf();
      image.Compressed = false;
      const platform::TSize size = metafile->PixelSize();
      w = size.cx;
      h = size.cy;
      image.Metafile = std::move(metafile);
      break;
    }
    case pftGif: {
      TGIFImage gif;
      if (!gif.LoadFromMemory(bytes.data(), bytes.size()) || gif.Width() == 0) return false;
      const TBitmap* frame = gif.GetBitmap();
      if (frame == nullptr) return false;
      if (FrameHasTransparency(gif.Frame(gif.CurrentIndex))) {
        // A transparent picture is kept as a metafile that draws the frame.
        auto metafile = BitmapToMetafile(*frame);
        if (!metafile) return false;
        image.ImageKind = ikMetafile;
        image.IsWmf = false;
        image.Compressed = false;
        const platform::TSize size = metafile->PixelSize();
        w = size.cx;
        h = size.cy;
        image.Metafile = std::move(metafile);
      } else {
        SetBitmapImage(picture, *frame);
      }
      break;
    }
    case pftTif: {
      TTiffImage tiff;
      if (!tiff.LoadFromMemory(bytes.data(), bytes.size()) || tiff.Empty()) return false;
      SetBitmapImage(picture, tiff);
      break;
    }
    case pftPcd: {
      TPCDImage pcd;
      if (!pcd.LoadFromMemory(bytes.data(), bytes.size())) return false;
      SetBitmapImage(picture, pcd);
      break;
    }
    case pftPcx: {
      TPCXImage pcx;
      if (!pcx.LoadFromMemory(bytes.data(), bytes.size())) return false;
      SetBitmapImage(picture, pcx);
      break;
    }
    case pftTga: {
      TTargaImage tga;
      if (!tga.LoadFromMemory(bytes.data(), bytes.size())) return false;
      SetBitmapImage(picture, tga);
      break;
    }
    default:
      return false;
  }
  // Raster types get their size here. The metafile branches have set w and h already and leave
  // Bitmap null.
  if (image.Bitmap) {
    w = image.Bitmap->Width();
    h = image.Bitmap->Height();
  }
  // What was derived from the former picture goes too: a zero ColorCount makes CountColors count
  // again, and an old DisplayCache of the same size would be drawn in place of the new picture.
  image.Packed = false;
  image.ColorCount = 0;
  image.PngData.clear();
  image.DisplayCache.reset();
  TDoc* doc = picture.Doc;
  // Without a document a pixel is 15 twips (1440 per inch at 96 dpi), so 200 pixels become 3000.
  picture.ObjWidth = doc != nullptr ? doc->ScreenPixelsToTwips(w) : w * 15;
  picture.ObjHeight = doc != nullptr ? doc->ScreenPixelsToTwips(h) : h * 15;
  return true;
}

// Tries the suggested type first and then the others in order, so a wrong extension or a wrong
// guess still loads if some decoder accepts the bytes.
bool LoadPicture(TDocObject& picture, std::uint8_t type, const std::vector<std::uint8_t>& bytes) {
  if (type <= pftTga && LoadPictureAsType(picture, type, bytes)) return true;
  for (std::uint8_t t = 0; t <= pftTga; ++t) {
    if (t != type && LoadPictureAsType(picture, t, bytes)) return true;
  }
  picture.Image->Bitmap.reset();
  return false;
}

// Takes ownership and returns the handle under which the object is registered.
std::int32_t TDoc::AddPicture(std::unique_ptr<TDocObject> object) {
  object->Doc = this;
  return AddDocObject(*this, std::move(object));
}

void TDoc::DeletePicture(TDocObject* object) {
  if (object == nullptr) return;
  // The handle is looked up and removed while the object still exists; dropping the list's entry
  // comes last, and the caller's pointer must not be used afterwards.
  const std::int32_t handle = ObjectHandles.HandleOf(object);
  if (handle != 0) ObjectHandles.Unregister(handle);
  std::erase_if(Pictures, [object](const TOwnedPtr<TDocObject>& p) { return p.get() == object; });
}

// Returns the new picture, owned by the document, or null on failure. Bit 0 of flags suppresses
// the error messages but not the null result.
TDocPicture* TDoc::InsertPictureFile(const AnsiString& fileName, std::uint8_t type, std::uint32_t flags) {
  const bool quiet = (flags & 1) != 0;
  struct stat st{};
  std::string data;
  // Folders and devices are refused before anything is read, and the read itself is bounded by
  // MaxPictureFileSize.
  if (::stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      platform::ReadWholeFile(fileName, MaxPictureFileSize, data) != 0) {
    if (!quiet) ShowError(Quoted("Cannot open file \"", fileName, "\"."));
    return nullptr;
  }
  const std::vector<std::uint8_t> bytes(data.begin(), data.end());
  data.clear();
  if (type >= pftDetect) type = DetectPictureType(bytes.data(), bytes.size(), fileName);
  auto picture = std::make_unique<TDocPicture>(this);
  bool ok = false;
  // An exception from a decoder counts as an unreadable picture and ends in the same message.
  try {
    ok = LoadPicture(*picture, type, bytes);
  } catch (const std::exception&) {
    ok = false;
  }
  if (!ok) {
    if (!quiet) {
      ShowError(Quoted("Error opening picture \"", fileName,
                       "\". This error might be caused by lack of system resources or by invalid picture type."));
    }
    return nullptr;
  }
  picture->Image->Packed = false;
  // The pointer is taken before the move, which leaves the unique_ptr empty.
  TDocPicture* raw = picture.get();
  AddPicture(std::move(picture));
  return raw;
}
