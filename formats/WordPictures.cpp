/*
 * Reads pictures out of a Word file, makes document pictures of them and writes document pictures
 * back as picture records. Inline pictures are found by a location in a stream; floating ones go
 * from an anchor's shape id through the index of TWordDrawings to a Bse record. Both ways fill a
 * TWordPictureData, which MakeDocPicture then decodes. ReadOfficeRecord checks that a record fits
 * its range, and the walks build on it. MakePictureRecord writes the layout that ReadInlinePicture
 * reads for Word 97 files, so the two must change together.
 */
#include "formats/WordPictures.h"

#include <algorithm>

#include "document/Document.h"
#include "document/Pictures.h"
#include "foundation/PNG.h"
#include "foundation/ZStream.h"
#include "platform/Bitmap.h"
#include "platform/Jpeg.h"
#include "platform/LittleEndian.h"
#include "platform/Metafile.h"

using platform::GetLE16;
using platform::GetLE32;

namespace WinWord {

namespace {

// Property 127 of a shape container's property table: whether its bit 7 keeps the aspect
// ratio; true when the shape has no such property.
bool ShapeKeepsAspect(const std::vector<std::uint8_t>& bytes, const TOfficeRecord& shape) {
  bool keep = true;
  TOfficeRecord child;
  for (std::size_t at = shape.Body; ReadOfficeRecord(bytes, at, shape.End(), child); at = child.End()) {
    if (child.Type != OfficeOpt) continue;
    // The complex properties' extra data follow the table and shorten it.
    std::size_t limit = child.Length;
    // The value of a complex property is the size of its extra data. With a Length of 40 and one
    // such value of 22, limit falls to 18, which is room for three entries of 6 bytes.
    for (std::size_t i = 0; i < child.Instance && 6 * (i + 1) <= limit; ++i) {
      const std::uint8_t* p = bytes.data() + child.Body + 6 * i;
      const std::uint16_t id = GetLE16(p);
      const std::uint32_t value = GetLE32(p + 2);
      if (id & 0x8000) limit = value >= limit ? 0 : limit - value;
      // The mask drops the two flag bits of the id. The loop runs on, so a later property 127 wins
      // over an earlier one.
      if ((id & 0x3FFF) == 127) keep = (value & 0x80) != 0;
    }
  }
  return keep;
}

// Goals of 0 become 1. Mx and My hold ten times the scale used here, so 1000 gives 100, and the
// result is held between 1 and 1000.
void SizesFromPicf(const TWordPicf& picf, TWordPictureData& data) {
  data.Width = std::max<std::int32_t>(1, picf.DxaGoal);
  data.Height = std::max<std::int32_t>(1, picf.DyaGoal);
  data.ScaleX = std::clamp<std::int32_t>(picf.Mx / 10, 1, 1000);
  data.ScaleY = std::clamp<std::int32_t>(picf.My / 10, 1, 1000);
  data.Uniform = (picf.ScaleMark & 0xF) == 1;
}

}  // namespace

TWordPicf ParsePicf(const std::uint8_t* r, std::size_t size) {
  if (size < PicfSize) throw EWordReadError("picture header too short");
  TWordPicf p;
  p.Lcb = WinWord::GetI32(r);
  p.CbHeader = GetLE16(r + 4);
  p.Mm = WinWord::GetI16(r + 6);
  p.XExt = WinWord::GetI16(r + 8);
  p.YExt = WinWord::GetI16(r + 10);
  p.DxaGoal = GetLE16(r + 28);
  p.DyaGoal = GetLE16(r + 30);
  p.Mx = GetLE16(r + 32);
  p.My = GetLE16(r + 34);
  p.ScaleMark = GetLE16(r + 44);
  return p;
}

// Reads the 8-byte header at the given offset and checks the body against end. The record may
// already be overwritten when the result is false, so callers use it only after true. The first
// word splits into a 4-bit version and a 12-bit instance: 0x46A0 gives 0 and 0x46A.
bool ReadOfficeRecord(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t end, TOfficeRecord& record) {
  end = std::min(end, bytes.size());
  if (at > end || end - at < 8) return false;
  const std::uint8_t* p = bytes.data() + at;
  const std::uint16_t head = GetLE16(p);
  record.Version = head & 0xF;
  record.Instance = head >> 4;
  record.Type = GetLE16(p + 2);
  record.Length = GetLE32(p + 4);
  record.Body = at + 8;
  return record.Length <= end - record.Body;
}

// Strips what precedes the image bytes. An Instance equal to single means one 16-byte id, other
// values mean 32 bytes of ids; then come 34 fixed bytes for a metafile or 1 for a bitmap. A PNG
// with Instance 0x6E0 starts its data at 16 + 1 = 17. An unknown type or a record too short
// returns before Kind is set.
TWordBlip ParseBlip(const std::vector<std::uint8_t>& bytes, const TOfficeRecord& r) {
  TWordBlip blip;
  std::size_t fixed = 0;
  TBlipKind kind = TBlipKind::None;
  std::uint16_t single = 0;
  switch (r.Type) {
    case OfficeBlipEmf: kind = TBlipKind::Emf, single = 0x3D4, fixed = 34; break;
    case OfficeBlipWmf: kind = TBlipKind::Wmf, single = 0x216, fixed = 34; break;
    case OfficeBlipJpeg: kind = TBlipKind::Jpeg, single = 0x46A, fixed = 1; break;
    case OfficeBlipPng: kind = TBlipKind::Png, single = 0x6E0, fixed = 1; break;
    case OfficeBlipDib: kind = TBlipKind::Dib, single = 0x7A8, fixed = 1; break;
    default: return blip;
  }
  const std::size_t ids = r.Instance == single ? 16 : 32;
  if (r.End() > bytes.size() || r.Length < ids + fixed) return blip;
  const std::uint8_t* head = bytes.data() + r.Body + ids;
  if (kind == TBlipKind::Emf || kind == TBlipKind::Wmf) {
    blip.UnpackedSize = WinWord::GetI32(head);
    blip.Compressed = head[32] == 0;
  }
  blip.Kind = kind;
  blip.Bytes.assign(head + fixed, bytes.data() + r.End());
  return blip;
}

// The fixed part has 36 bytes, with the BLIP's size at 20, its offset at 28 and the name's length
// at 33. Given a file in delayed and a positive offset, the BLIP is read from the main stream;
// otherwise it is taken from behind the name.
TWordBlip ParseBse(const std::vector<std::uint8_t>& bytes, const TOfficeRecord& bse, const TWordFile* delayed) {
  if (bse.End() > bytes.size() || bse.Length < 36) return {};
  const std::uint8_t* fbse = bytes.data() + bse.Body;
  const std::uint32_t size = GetLE32(fbse + 20);
  const std::int32_t foDelay = WinWord::GetI32(fbse + 28);
  const std::size_t name = 2u * fbse[33];
  if (delayed && foDelay > 0) {
    // Checked before the buffer is made.
    if (size < 8 || static_cast<std::uint64_t>(foDelay) + size > delayed->MainSize()) return {};
    std::vector<std::uint8_t> record(size);
    delayed->ReadMain(foDelay, record.data(), size);
    TOfficeRecord r;
    if (!ReadOfficeRecord(record, 0, record.size(), r)) return {};
    return ParseBlip(record, r);
  }
  TOfficeRecord r;
  // The name counts 16-bit characters: a length byte of 3 puts the BLIP at Body + 36 + 6.
  if (name > bse.Length - 36 || !ReadOfficeRecord(bytes, bse.Body + 36 + name, bse.End(), r)) return {};
  return ParseBlip(bytes, r);
}

std::optional<TWordPictureData> ReadInlinePicture(const TWordFile& file, std::int32_t location, bool ole2,
                                                  const TWordPictureProps& state) {
  if (ole2) return std::nullopt;
  const bool word97 = file.IsWord97();
  const std::uint64_t streamSize = word97 ? file.DataSize() : file.MainSize();
  auto read = [&](std::int64_t offset, void* buffer, std::int64_t count) {
    if (word97) file.ReadData(offset, buffer, count);
    else file.ReadMain(offset, buffer, count);
  };
  std::uint8_t lcbBytes[4];
  // Read first for the length alone. It also raises for a negative location, which the unsigned
  // casts in the next test rely on.
  read(location, lcbBytes, 4);
  const std::int32_t lcb = WinWord::GetI32(lcbBytes);
  if (lcb < static_cast<std::int32_t>(PicfSize) || static_cast<std::uint64_t>(location) + static_cast<std::uint64_t>(lcb) > streamSize)
    throw EWordReadError("picture record past its stream");
  std::vector<std::uint8_t> record(static_cast<std::size_t>(lcb));
  read(location, record.data(), lcb);
  TWordPicf picf = ParsePicf(record.data(), record.size());
  // A scale in state other than 0 replaces the header's, and must do so before SizesFromPicf turns
  // Mx and My into the sizes of data.
  if (state.ScaleX != 0) picf.Mx = static_cast<std::uint16_t>(state.ScaleX);
  if (state.ScaleY != 0) picf.My = static_cast<std::uint16_t>(state.ScaleY);
  TWordPictureData data;
  SizesFromPicf(picf, data);
  const std::size_t start = picf.CbHeader;
  if (picf.Mm >= 1 && picf.Mm <= 8) {
    if (start > record.size()) return std::nullopt;
    data.Blip.Kind = TBlipKind::Wmf;
    data.Blip.Bytes.assign(record.begin() + static_cast<std::ptrdiff_t>(start), record.end());
    data.MapMode = picf.Mm, data.XExt = picf.XExt, data.YExt = picf.YExt;
    return data;
  }
  if (picf.Mm == 98 || picf.Mm == 99 || !word97) return std::nullopt;
  TOfficeRecord r;
  // A shape container only contributes KeepAspect and has to come before the Bse, because the Bse
  // returns at once. A record of another type ends the walk without a picture.
  for (std::size_t at = start; ReadOfficeRecord(record, at, record.size(), r); at = r.End()) {
    if (r.Type == OfficeSpContainer) {
      data.KeepAspect = ShapeKeepsAspect(record, r);
    } else if (r.Type == OfficeBse) {
      data.Blip = ParseBse(record, r, nullptr);
      if (data.Blip.Kind == TBlipKind::None) return std::nullopt;
      data.MapMode = 8, data.XExt = picf.DxaGoal, data.YExt = picf.DyaGoal;
      return data;
    } else {
      break;
    }
  }
  return std::nullopt;
}

std::vector<TWordShapeAnchor> ReadShapeAnchors(const TWordFile& file, bool headers) {
  std::vector<TWordShapeAnchor> anchors;
  if (!file.IsWord97()) return anchors;
  const TWordPlc plc = TWordPlc::Parse(file.ReadTable(headers ? Fib::PlcspaHdr : Fib::PlcspaMom), 26);
  for (std::size_t i = 0; i < plc.Count(); ++i) {
    const std::uint8_t* e = plc.Entry(i);
    anchors.push_back({plc.Positions[i], GetLE32(e), WinWord::GetI32(e + 4), WinWord::GetI32(e + 8), WinWord::GetI32(e + 12), WinWord::GetI32(e + 16)});
  }
  return anchors;
}

// The address of file is kept for reading delayed BLIPs, so file must outlive this object. A Word
// 6 file gives an empty index.
TWordDrawings::TWordDrawings(const TWordFile& file) : dgg_(file.IsWord97() ? file.ReadTable(Fib::DggInfo) : std::vector<std::uint8_t>{}), file_(&file) {
  Index();
}

// With a null file FloatingPicture can still find the BLIPs stored inside the table itself.
TWordDrawings::TWordDrawings(const std::vector<std::uint8_t>& dgg, const TWordFile* file) : dgg_(dgg), file_(file) { Index(); }

// Builds three things in one pass: bses_ in the order met, shapes_ from a shape id to an index in
// bses_, and byResidue_ with the ids grouped by spid % 1024. Containers are entered by moving at
// to their body; other records are stepped over whole.
void TWordDrawings::Index() {
  // The containers being walked, innermost last; the walk needs no recursion, however deep
  // shape groups nest.
  struct TShape {
    bool Open = false;
    std::uint32_t Spid = 0;
    int Picture = -1;
  } shape;
  std::vector<std::size_t> ends;
  // A shape without a picture leaves nothing in the index. If an id comes twice the later picture
  // wins, and the id list still holds it once.
  auto closeShape = [&] {
    if (shape.Open && shape.Picture >= 0) {
      shapes_[shape.Spid] = shape.Picture;
      auto& ids = byResidue_[shape.Spid % 1024];
      if (std::find(ids.begin(), ids.end(), shape.Spid) == ids.end()) ids.push_back(shape.Spid);
    }
    shape = {};
  };
  std::size_t at = 0;
  std::size_t shapeEnd = 0;
  while (at < dgg_.size()) {
    while (!ends.empty() && at >= ends.back()) ends.pop_back();
    if (shape.Open && at >= shapeEnd) closeShape();
    const std::size_t end = ends.empty() ? dgg_.size() : ends.back();
    TOfficeRecord r;
    if (!ReadOfficeRecord(dgg_, at, end, r) || (ends.empty() && r.Type < OfficeDggContainer)) {
      if (!ends.empty()) {
        // A record longer than its container: the rest of that container is skipped.
        at = end;
        continue;
      }
      ++at;  // at top level, bytes that start no record are skipped one at a time
      continue;
    }
    switch (r.Type) {
      case OfficeDggContainer:
      case OfficeBStoreContainer:
      case OfficeDgContainer:
      case OfficeSpgrContainer:
        ends.push_back(r.End());
        at = r.Body;
        continue;
      case OfficeSpContainer:
        closeShape();
        shape.Open = true;
        shapeEnd = r.End();
        ends.push_back(r.End());
        at = r.Body;
        continue;
      case OfficeBse:
        bses_.push_back(r);
        break;
      case OfficeFsp:
        if (shape.Open && r.Length >= 4) shape.Spid = GetLE32(dgg_.data() + r.Body);
        break;
      case OfficeOpt:
        if (shape.Open) {
          for (std::size_t i = 0; i < r.Instance && 6 * (i + 1) <= r.Length; ++i) {
            const std::uint8_t* p = dgg_.data() + r.Body + 6 * i;
            const std::uint16_t id = GetLE16(p);
            const std::uint32_t value = GetLE32(p + 2);
            // The bit 0x4000 marks a value that is a 1-based picture number: 1 gives index 0. The
            // test against bses_.size() accepts only pictures already met, so the Bse records must
            // precede the shapes.
            if ((id & 0x4000) && value >= 1 && value <= bses_.size()) shape.Picture = static_cast<int>(value) - 1;
          }
        }
        break;
      default: break;
    }
    at = r.End();
  }
  // The loop does not close a shape that reaches the end of the data.
  closeShape();
  // PictureOfShape searches these lists with lower_bound, which needs them sorted.
  for (auto& [residue, ids] : byResidue_) std::sort(ids.begin(), ids.end());
}

// An id without an entry falls back to the nearest lower one a multiple of 1024 away. For 3077 the
// residue is 5: with 1029 and 4101 indexed, lower_bound stops at 4101 and the step back gives
// 1029.
int TWordDrawings::PictureOfShape(std::uint32_t spid) const {
  if (const auto it = shapes_.find(spid); it != shapes_.end()) return it->second;
  if (spid < 1025) return -1;
  // The ids tried are spid - 1024, spid - 2048, ... down to the first below 1025: the largest
  // indexed one of the same residue under spid, when it is not below that last id.
  const auto ids = byResidue_.find(spid % 1024);
  if (ids == byResidue_.end()) return -1;
  // For residue 0 the last id tried is 1024, which keeps an entry for id 0 out.
  const std::uint32_t lowest = spid % 1024 == 0 ? 1024 : spid % 1024;
  auto below = std::lower_bound(ids->second.begin(), ids->second.end(), spid);
  if (below == ids->second.begin()) return -1;
  --below;
  return *below >= lowest ? shapes_.at(*below) : -1;
}

// The size comes from the anchor's rectangle and not from the picture; the scale of 1000 becomes
// 100 in SizesFromPicf.
std::optional<TWordPictureData> TWordDrawings::FloatingPicture(const TWordShapeAnchor& anchor) const {
  const int picture = PictureOfShape(anchor.Spid);
  if (picture < 0) return std::nullopt;
  TWordPictureData data;
  data.Blip = ParseBse(dgg_, bses_[static_cast<std::size_t>(picture)], file_);
  if (data.Blip.Kind == TBlipKind::None) return std::nullopt;
  TWordPicf picf;
  picf.DxaGoal = static_cast<std::uint16_t>(anchor.Right - anchor.Left);
  picf.DyaGoal = static_cast<std::uint16_t>(anchor.Bottom - anchor.Top);
  picf.Mx = picf.My = 1000;
  SizesFromPicf(picf, data);
  data.MapMode = 8, data.XExt = picf.DxaGoal, data.YExt = picf.DyaGoal;
  return data;
}

namespace {

// A BMP file for DIB bytes: the 14-byte file header in front, its bits offset worked out from
// the info header and the palette.
std::vector<std::uint8_t> BmpOfDib(const std::vector<std::uint8_t>& dib) {
  if (dib.size() < 40) return {};
  const std::uint32_t header = GetLE32(dib.data());
  const std::uint16_t bits = GetLE16(dib.data() + 14);
  const std::uint32_t compression = GetLE32(dib.data() + 16);
  std::uint64_t colors = GetLE32(dib.data() + 32);
  // A count of 0 stands for the full palette: 4 bits give 16 colours, so with a 40-byte header the
  // bits start at 14 + 40 + 64 = 118. Compression 3 adds 12 bytes of colour masks behind such a
  // header.
  if (colors == 0 && bits <= 8) colors = 1u << bits;
  std::uint64_t offset = 14 + std::uint64_t(header) + 4 * colors + (compression == 3 && header == 40 ? 12 : 0);
  if (offset > 14 + dib.size()) return {};
  std::vector<std::uint8_t> bmp = {'B', 'M'};
  platform::PutLE32(bmp, static_cast<std::uint32_t>(14 + dib.size()));
  platform::PutLE32(bmp, 0);
  platform::PutLE32(bmp, static_cast<std::uint32_t>(offset));
  bmp.insert(bmp.end(), dib.begin(), dib.end());
  return bmp;
}

}  // namespace

// Parses the image bytes before accepting them; a failure returns nullptr and drops the
// half-filled picture. Size, scale and aspect flag are set only after the switch has succeeded.
std::unique_ptr<TDocPicture> MakeDocPicture(TDoc& doc, const TWordPictureData& data) {
  auto picture = std::make_unique<TDocPicture>(&doc);
  TDocObjectImage& image = *picture->Image;
  const TWordBlip& blip = data.Blip;
  switch (blip.Kind) {
    case TBlipKind::Emf:
    case TBlipKind::Wmf: {
      image.ImageKind = ikMetafile;
      image.IsWmf = blip.Kind == TBlipKind::Wmf;
      image.MetafilePict = platform::TMetafilePict{data.MapMode, data.XExt, data.YExt};
      image.Compressed = blip.Compressed;
      // Checked now: bytes that are no metafile give no picture.
      std::vector<std::uint8_t> bits;
      const std::vector<std::uint8_t>* plain = &blip.Bytes;
      if (blip.Compressed) {
        try {
          // UnpackedSize comes from the file, so it is held between 0 and 16777216 before it is
          // passed on.
          DecompressBuffer(blip.Bytes.data(), blip.Bytes.size(), bits,
                           static_cast<std::size_t>(std::clamp<std::int64_t>(blip.UnpackedSize, 0, 1 << 24)),
                           MaxUnpackedMetafileSize, 15);
        } catch (const std::exception&) {
          return nullptr;
        }
        plain = &bits;
      }
      const auto metafile = image.IsWmf ? platform::TMetafile::FromWmf(plain->data(), plain->size(), image.MetafilePict)
                                        : platform::TMetafile::FromEmf(plain->data(), plain->size());
      if (!metafile) return nullptr;
      // The size really unpacked replaces the one the file claims, while PackedData keeps the
      // bytes as they came, still compressed if blip.Compressed is set.
      image.UnpackedSize = static_cast<std::int32_t>(plain->size());
      image.PackedData = blip.Bytes;
      break;
    }
    case TBlipKind::Jpeg: {
      auto jpeg = std::make_unique<TJPEGImage>();
      if (!jpeg->LoadFromMemory(blip.Bytes.data(), blip.Bytes.size()) || jpeg->Width() == 0) return nullptr;
      const TBitmap* decoded = jpeg->GetBitmap();
      if (decoded == nullptr) return nullptr;
      image.ImageKind = ikBitmap;
      // The pixels are copied before DropBitmap, since decoded was obtained from jpeg and is not
      // used afterwards.
      image.Bitmap = std::make_unique<TPNGImage>(*decoded);
      jpeg->DropBitmap();
      image.Jpeg = std::move(jpeg);
      break;
    }
    case TBlipKind::Png: {
      TPNGImage probe;
      if (!probe.LoadFromMemory(blip.Bytes.data(), blip.Bytes.size())) return nullptr;
      image.ImageKind = ikBitmap;
      image.PackedData = blip.Bytes;
      break;
    }
    case TBlipKind::Dib: {
      const std::vector<std::uint8_t> bmp = BmpOfDib(blip.Bytes);
      TBitmap bitmap;
      if (bmp.empty() || !bitmap.LoadFromBmp(bmp.data(), bmp.size())) return nullptr;
      image.ImageKind = ikBitmap;
      image.PackedData = TPNGImage(bitmap).SaveToMemory();
      break;
    }
    case TBlipKind::None: return nullptr;
  }
  image.Packed = !image.PackedData.empty();
  picture->ObjWidth = data.Width;
  picture->ObjHeight = data.Height;
  picture->ScaleX = data.ScaleX;
  picture->ScaleY = data.ScaleY;
  picture->ObjectFlag = data.KeepAspect ? 1 : 0;
  return picture;
}

// Writes a header of PicfSize bytes, a shape container and a Bse with the BLIP inside. JPEG data
// are taken as they are, another bitmap in its packed form, anything else as PngData. An empty
// result means there were no image bytes to write.
std::vector<std::uint8_t> MakePictureRecord(TDocObject& object) {
  TDocObjectImage& image = *object.Image;
  std::vector<std::uint8_t> bytes;
  bool jpeg = false;
  if (image.Jpeg && !image.Jpeg->Data().empty()) {
    bytes = image.Jpeg->Data();
    jpeg = true;
  } else if (image.ImageKind == ikBitmap) {
    if (!image.SetPacked(true)) return {};
    bytes = image.PackedData;
  } else {
    if (image.PngData.empty() && !image.MakePngData()) return {};
    bytes = image.PngData;
  }
  if (bytes.empty()) return {};
  const bool keepAspect = object.ObjectFlag != 0;
  const std::uint32_t optSize = keepAspect ? 12 : 18;
  std::vector<std::uint8_t> out;
  auto put16 = [&](std::uint32_t v) { platform::PutLE16(out, v); };
  auto put32 = [&](std::uint32_t v) { platform::PutLE32(out, v); };
  auto header = [&](std::uint16_t versionInstance, std::uint16_t type, std::uint32_t length) {
    put16(versionInstance), put16(type), put32(length);
  };
  out.resize(PicfSize, 0);
  platform::SetLE16(out, 4, PicfSize);
  // 100 lies outside 1 to 8 and is neither 98 nor 99, so ReadInlinePicture goes on to walk the
  // records behind the header.
  platform::SetLE16(out, 6, 100);
  platform::SetLE16(out, 28, static_cast<std::uint16_t>(object.ObjWidth));
  platform::SetLE16(out, 30, static_cast<std::uint16_t>(object.ObjHeight));
  platform::SetLE16(out, 32, static_cast<std::uint16_t>(object.ScaleX * 10));
  platform::SetLE16(out, 34, static_cast<std::uint16_t>(object.ScaleY * 10));
  if (object.ScaleX == object.ScaleY) platform::SetLE16(out, 44, 1);
  // The 36 bytes are 8 + 8 for the Fsp, 8 for the header of the Opt and 8 + 4 for the anchor;
  // optSize counts 6 bytes for each property.
  header(0x000F, OfficeSpContainer, 36 + optSize);
  // Shape id 1025, the first of a drawing: readers take a shape of id 0 for one without its own
  // size and show the picture at its natural size.
  header(0x04B2, OfficeFsp, 8);
  put32(1025), put32(0x0A00);
  header(keepAspect ? 0x0023 : 0x0033, OfficeOpt, optSize);
  // Property 127 with bit 7 clear makes ShapeKeepsAspect answer false. Without the property it
  // answers true, so nothing is written when the aspect is kept.
  if (!keepAspect) put16(127), put32(0x00800000);
  put16(0x4104), put32(1);
  put16(0x01FF), put32(0x00080000);
  header(0x0000, OfficeClientAnchor, 4);
  put32(0);
  const std::uint32_t size = static_cast<std::uint32_t>(bytes.size());
  // 61 is 36 fixed bytes, 8 for the BLIP's header and 17 before its data. The size stored at
  // offset 20 counts from the BLIP's header on, hence 8 + 17 = 25.
  header(jpeg ? 0x0052 : 0x0062, OfficeBse, size + 61);
  const std::size_t fbse = out.size();
  out.resize(fbse + 36, 0);
  out[fbse] = out[fbse + 1] = jpeg ? 5 : 6;
  platform::SetLE32(out, fbse + 20, size + 25);
  // 0x46A0 and 0x6E00 carry the instances 0x46A and 0x6E0, which ParseBlip takes for a single
  // 16-byte id; one more fixed byte makes the 17.
  header(jpeg ? 0x46A0 : 0x6E00, jpeg ? OfficeBlipJpeg : OfficeBlipPng, size + 17);
  out.resize(out.size() + 17, 0);
  out.insert(out.end(), bytes.begin(), bytes.end());
  // Known only now that everything is appended; ReadInlinePicture reads this total as lcb.
  platform::SetLE32(out, 0, static_cast<std::uint32_t>(out.size()));
  return out;
}

}  // namespace WinWord
