// Pictures and embedded objects of a document. Each stands in paragraph text as one character
// (content tags 28 and 29) whose value is the object's handle in TDoc::ObjectHandles; the
// document's Pictures list owns it. An object knows its natural size and scale; its image, a
// metafile or a bitmap, lives in a TDocObjectImage that keeps it either packed (compact bytes:
// PNG for bitmaps, the metafile's bits deflated) or live, converts between the two on demand,
// keeps a resampled bitmap for display, and draws the object.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/PNG.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Jpeg.h"
#include "platform/Metafile.h"

class TDoc;
class TDocObject;
class TDocObjectImage;
class TImageInfo;
class IListPictureServices;

// Image kinds.
inline constexpr std::uint8_t ikMetafile = 0;
inline constexpr std::uint8_t ikBitmap = 1;

// The most pixels of a display cache; bigger displays use it only for inactive paragraphs, at
// this size, stretched.
inline constexpr std::int64_t MaxDisplayCachePixels = 3145728;
// The most bytes a packed metafile inflates to.
inline constexpr std::size_t MaxUnpackedMetafileSize = 256u * 1024 * 1024;

// Drawing flags.
inline constexpr std::uint32_t odfSelected = 1;
inline constexpr std::uint32_t odfPrinter = 2;

// What layout passes to draw an object.
struct TObjectDrawRecord {
  platform::TCanvas* Canvas = nullptr;
  TDocObject* Object = nullptr;
  TRect Rect;  // device pixels
  std::int32_t ParIndex = 0;
  std::uint32_t Flags = 0;
};

class TDocObjectImage {
 public:
  explicit TDocObjectImage(TDocObject* owner) : Owner(owner) {}
  virtual ~TDocObjectImage();
  TDocObjectImage(const TDocObjectImage&) = delete;
  TDocObjectImage& operator=(const TDocObjectImage&) = delete;

  std::int32_t ColorCount = 0;  // 0: not counted yet
  std::uint8_t ImageKind = ikMetafile;
  TDocObject* Owner;
  std::vector<std::uint8_t> PackedData;
  bool Packed = true;
  std::unique_ptr<platform::TMetafile> Metafile;
  std::vector<std::uint8_t> PngData;  // PNG rendering of a metafile for writers that need one
  platform::TMetafilePict MetafilePict;
  bool IsWmf = false;
  bool Compressed = false;
  std::int32_t UnpackedSize = 0;
  std::unique_ptr<TPNGImage> Bitmap;
  std::unique_ptr<TJPEGImage> Jpeg;
  std::unique_ptr<TBitmap> DisplayCache;
  std::vector<std::uint8_t> PackedCache;
  bool PackedCacheInactive = false;
  bool CacheInactive = false;

  std::int32_t PackedSize() const { return static_cast<std::int32_t>(PackedData.size()); }
  std::int64_t GetMemorySize() const;
  // Packs or unpacks; any failure leaves Packed as it was. True when Packed equals packed after.
  bool SetPacked(bool packed);
  // The PNG rendering of a metafile at the object's pixel size (white background).
  bool MakePngData();
  // Distinct colours of the image drawn at 24 bits (at most 257 are counted), cached.
  std::int32_t CountColors();
  // True when the display cache is to be drawn; made or reused for the record's display size.
  bool UpdateDisplayCache(const TObjectDrawRecord& record);
  void Draw(const TObjectDrawRecord& record);

  // The image as a 24-bit bitmap at its own size (a metafile at the object's pixel size).
  bool Render24(TBitmap& out);

 private:
  bool Pack();
  bool Unpack();
  // Displayed width and height in device pixels.
  void DisplaySize(std::int64_t& w, std::int64_t& h) const;
};

class TDocObject {
 public:
  explicit TDocObject(TDoc* doc);
  virtual ~TDocObject();
  TDocObject(const TDocObject&) = delete;
  TDocObject& operator=(const TDocObject&) = delete;

  TDoc* Doc;
  std::int32_t ObjWidth = 0;   // twips
  std::int32_t ObjHeight = 0;
  std::int32_t ScaleX = 100;   // percent
  std::int32_t ScaleY = 100;
  std::uint8_t ObjectFlag = 1;
  std::uint8_t FitToPage = 0;
  std::int32_t FitScale = 100;
  std::unique_ptr<TDocObjectImage> Image;
  TImageInfo* WebImageInfo = nullptr;

  virtual bool IsOLEObject() const { return false; }
  virtual std::int64_t GetMemorySize() const;
  // Width and height in screen pixels.
  TPoint GetPixelSize() const;
  void GetScale(std::int32_t& x, std::int32_t& y) const;
  void Draw(const TObjectDrawRecord& record) { Image->Draw(record); }
};

// An object's size and scale as one 24-byte record, in the order of the object's fields.
struct TObjectGeometry {
  std::int32_t ObjWidth = 0;
  std::int32_t ObjHeight = 0;
  std::int32_t ScaleX = 100;
  std::int32_t ScaleY = 100;
  std::uint8_t ObjectFlag = 1;
  std::uint8_t FitToPage = 0;
  std::int32_t FitScale = 100;
  friend bool operator==(const TObjectGeometry&, const TObjectGeometry&) = default;
};
static_assert(sizeof(TObjectGeometry) == 24);

TObjectGeometry GeometryOf(const TDocObject& object);
void SetGeometry(TDocObject& object, const TObjectGeometry& geometry);

class TDocPicture : public TDocObject {
 public:
  using TDocObject::TDocObject;
};

class TDocOLEObject : public TDocObject {
 public:
  using TDocObject::TDocObject;
  bool IsOLEObject() const override { return true; }
  std::int64_t GetMemorySize() const override;
  std::vector<std::uint8_t> NativeData;
  std::uint8_t LinkKind = 1;  // 1 embedded, 2 link, 3 automatic link, 4 HTML, 5 control
  AnsiString ClassName;
  AnsiString Name;
  std::int32_t NativeSize() const { return static_cast<std::int32_t>(NativeData.size()); }
};

// A picture of JPEG bytes (kept as they are; decoded when unpacked); nullptr when the bytes are
// no JPEG.
std::unique_ptr<TDocPicture> NewJpegPicture(TDoc* doc, const std::vector<std::uint8_t>& jpeg);
// Adds the object to the document's Pictures and registers it; returns its handle.
std::int32_t AddDocObject(TDoc& doc, std::unique_ptr<TDocObject> object);
// A packed picture from PNG bytes (its natural size from the PNG at 96 dpi); nullptr when the
// bytes are no PNG.
std::unique_ptr<TDocPicture> NewPngPicture(TDoc* doc, const std::vector<std::uint8_t>& png);

// Whether two objects hold the same packed image (both are packed first).
bool SamePackedPicture(TDocObject* a, TDocObject* b);
// A packed copy of the object (size, scale, flags, image, native data) added to target.
TDocObject* ClonePicture(TDoc& target, TDocObject* source);
// The two above as the services of list-level picture bullets (document/Lists.h), for
// ListPictureServicesSlot.
IListPictureServices& PictureListServices();

// The selected pictures of more than 2^(bits + 1) colours (bits 0..7) reduced to that many, each
// image replaced undoably (the body of ocProcessPictures, registered with the section bodies).
void ReducePictureColors(TDoc& doc, int bits);
void RegisterPictureColorsBody(bool on);

// ---------------------------------------------------------------------------------------------
// ---------------------------------------------------------------------------------------------
// Picture files

// Picture file types.
inline constexpr std::uint8_t pftBmp = 0;
inline constexpr std::uint8_t pftEmf = 1;
inline constexpr std::uint8_t pftWmf = 2;
inline constexpr std::uint8_t pftJpg = 3;
inline constexpr std::uint8_t pftGif = 4;
inline constexpr std::uint8_t pftPng = 5;
inline constexpr std::uint8_t pftTif = 6;
inline constexpr std::uint8_t pftPcd = 7;
inline constexpr std::uint8_t pftPcx = 8;
inline constexpr std::uint8_t pftTga = 9;
inline constexpr std::uint8_t pftDetect = 10;  // 10 and 11 ask for detection
inline constexpr std::uint8_t pftNone = 255;
// The most bytes of a picture file that is loaded.
inline constexpr std::size_t MaxPictureFileSize = 256u * 1024 * 1024;

// The type by the file's first bytes (PNG signature, "GIF", "JFIF" at offset 6), else by its
// extension (pftNone for an unknown one).
std::uint8_t DetectPictureType(const std::uint8_t* head, std::size_t size, const AnsiString& fileName);
// The type of an extension (bmp, emf, wmf, jpg/jpeg, gif, png, tif/tiff, pcd, pcx, tga).
std::uint8_t PictureTypeOfExtension(const AnsiString& fileName);
// Reads the bytes as a picture of one type into the object's image (unpacked) and sets its
// size from the image at the screen resolution. False for a type that cannot be read here.
bool LoadPictureAsType(TDocObject& picture, std::uint8_t type, const std::vector<std::uint8_t>& bytes);
// That type first, then every other type 0 to 9.
bool LoadPicture(TDocObject& picture, std::uint8_t type, const std::vector<std::uint8_t>& bytes);
