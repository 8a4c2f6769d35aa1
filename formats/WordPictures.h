// Pictures of Word files: the picture record (PICF) in the Data stream with the Office drawing
// records that follow it, the picture store of the drawing group and the anchors (FSPA) of
// floating shapes, turned into picture objects of the model; and the picture record the writer
// stores for every picture (a PICF, a shape container and a picture store entry holding PNG or
// JPEG bytes).
//
// Damaged drawing records end the walk of their container (the picture is then dropped); reads
// past a stream raise EWordReadError like every other read of the file.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "formats/WordCodes.h"
#include "formats/WordFile.h"

class TDoc;
class TDocObject;
class TDocPicture;

namespace WinWord {

inline constexpr std::size_t PicfSize = 68;

struct TWordPicf {
  std::int32_t Lcb = 0;
  std::uint16_t CbHeader = 0;
  std::int16_t Mm = 0, XExt = 0, YExt = 0;
  std::uint16_t DxaGoal = 0, DyaGoal = 0, Mx = 0, My = 0;
  std::uint16_t ScaleMark = 0;  // the word at 44: low four bits 1 = one scale for both directions
};
// The PICF at the start of a picture record (its lcb first); raises when fewer than 68 bytes.
TWordPicf ParsePicf(const std::uint8_t* record, std::size_t size);

// Office drawing record types.
inline constexpr std::uint16_t OfficeDggContainer = 0xF000, OfficeBStoreContainer = 0xF001,
                               OfficeDgContainer = 0xF002, OfficeSpgrContainer = 0xF003,
                               OfficeSpContainer = 0xF004, OfficeBse = 0xF007, OfficeFsp = 0xF00A,
                               OfficeOpt = 0xF00B, OfficeClientAnchor = 0xF010, OfficeBlipEmf = 0xF01A,
                               OfficeBlipWmf = 0xF01B, OfficeBlipJpeg = 0xF01D, OfficeBlipPng = 0xF01E,
                               OfficeBlipDib = 0xF01F;

struct TOfficeRecord {
  std::uint8_t Version = 0;
  std::uint16_t Instance = 0, Type = 0;
  std::size_t Body = 0, Length = 0;  // the body's offset and size in the bytes walked
  std::size_t End() const { return Body + Length; }
};
// The record at `at` of bytes whose container ends at end; false when its header or body
// passes the end.
bool ReadOfficeRecord(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t end, TOfficeRecord& record);

enum class TBlipKind { None, Emf, Wmf, Jpeg, Png, Dib };
struct TWordBlip {
  TBlipKind Kind = TBlipKind::None;
  std::vector<std::uint8_t> Bytes;
  bool Compressed = false;        // metafiles: deflate data
  std::int32_t UnpackedSize = 0;  // metafiles: the size they inflate to
};
// The picture of a picture record (0xF01A-0xF01F) lying at bytes[record.Body, record.End()).
TWordBlip ParseBlip(const std::vector<std::uint8_t>& bytes, const TOfficeRecord& record);
// The picture of a BSE record: after its FBSE and name, or (delayed, from the drawing group)
// read from the main stream at foDelay.
TWordBlip ParseBse(const std::vector<std::uint8_t>& bytes, const TOfficeRecord& bse, const TWordFile* delayed);

struct TWordPictureData {
  TWordBlip Blip;
  // Windows metafiles: the METAFILEPICT values.
  std::int32_t MapMode = 8, XExt = 0, YExt = 0;
  std::int32_t Width = 1, Height = 1;      // twips
  std::int32_t ScaleX = 100, ScaleY = 100;  // percent
  bool Uniform = false, KeepAspect = true;
};

// The inline picture of a character 1 whose record lies at location of the Data stream (the
// main stream of Word 6 files); nothing for an object's display (ole2), mapping modes 98 and 99
// and records without a picture.
std::optional<TWordPictureData> ReadInlinePicture(const TWordFile& file, std::int32_t location, bool ole2,
                                                  const TWordPictureProps& state);

struct TWordShapeAnchor {
  std::int32_t Cp = 0;
  std::uint32_t Spid = 0;
  std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};
// The FSPAs of PlcspaMom (or PlcspaHdr for the header story); empty for Word 6 files.
std::vector<TWordShapeAnchor> ReadShapeAnchors(const TWordFile& file, bool headers);

// The drawing group of a file, indexed once: the picture store's entries and, for each shape
// with a picture, its store entry.
class TWordDrawings {
 public:
  explicit TWordDrawings(const TWordFile& file);
  TWordDrawings(const std::vector<std::uint8_t>& dgg, const TWordFile* file);
  // The 0-based store entry of the shape; a shape id of 1025 or more that has none is tried
  // again less 1024, down to the first id below 1025. -1 when none has a picture.
  int PictureOfShape(std::uint32_t spid) const;
  // The picture of a floating shape, placed inline: its size from the anchor, at 100 %.
  std::optional<TWordPictureData> FloatingPicture(const TWordShapeAnchor& anchor) const;
  std::size_t StoreSize() const { return bses_.size(); }

 private:
  void Index();
  std::vector<std::uint8_t> dgg_;
  const TWordFile* file_;
  std::vector<TOfficeRecord> bses_;
  // Shapes with pictures by id, and their ids sorted by id modulo 1024.
  std::unordered_map<std::uint32_t, int> shapes_;
  std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> byResidue_;
};

// The model's picture object for the data; nullptr when the picture cannot be decoded.
std::unique_ptr<TDocPicture> MakeDocPicture(TDoc& doc, const TWordPictureData& data);

// The picture record the writer appends to the Data stream for a picture; empty when the
// object has no image that can be stored.
std::vector<std::uint8_t> MakePictureRecord(TDocObject& object);

}  // namespace WinWord
