// Word pictures: records the writer makes read back with their size, scale, aspect flag and
// bytes; floating shapes found through the drawing group (also less 1024); damaged drawing
// records and picture records past the Data stream.
#include "formats/WordPictures.h"

#include <gtest/gtest.h>

#include "document/Document.h"
#include "document/Pictures.h"
#include "platform/Jpeg.h"
#include "platform/LittleEndian.h"
#include "tests/formats/WordTestFiles.h"
#include "tests/support/PictureSamples.h"
#include "tests/support/ProcessTestSupport.h"

using namespace WinWord;

namespace {

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// A Word 97 file whose Data stream holds data and whose table stream holds the tables given.
std::unique_ptr<platform::TCompoundFile> FileWith(const std::vector<std::uint8_t>& data, const wordtest::TTables& tables = {}) {
  return wordtest::Word97File(tables, {}, &data);
}

void Header(std::vector<std::uint8_t>& out, std::uint16_t versionInstance, std::uint16_t type, std::uint32_t length) {
  platform::PutLE16(out, versionInstance);
  platform::PutLE16(out, type);
  platform::PutLE32(out, length);
}

// A BSE holding a PNG record.
std::vector<std::uint8_t> PngBse(const std::vector<std::uint8_t>& png) {
  std::vector<std::uint8_t> out;
  Header(out, 0x0062, OfficeBse, static_cast<std::uint32_t>(png.size() + 61));
  out.resize(out.size() + 36, 0);
  Header(out, 0x6E00, OfficeBlipPng, static_cast<std::uint32_t>(png.size() + 17));
  out.resize(out.size() + 17, 0);
  out.insert(out.end(), png.begin(), png.end());
  return out;
}

// A shape container with an FSP of that id whose OPT names store entry `picture` (1-based).
std::vector<std::uint8_t> Shape(std::uint32_t spid, std::uint32_t picture) {
  std::vector<std::uint8_t> out;
  Header(out, 0x000F, OfficeSpContainer, 16 + 14);
  Header(out, 0x04B2, OfficeFsp, 8);
  platform::PutLE32(out, spid);
  platform::PutLE32(out, 0);
  Header(out, 0x0013, OfficeOpt, 6);
  platform::PutLE16(out, 0x4104);
  platform::PutLE32(out, picture);
  return out;
}

std::vector<std::uint8_t> Container(std::uint16_t type, const std::vector<std::uint8_t>& body) {
  std::vector<std::uint8_t> out;
  Header(out, 0x000F, type, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::vector<std::uint8_t> Join(std::initializer_list<std::vector<std::uint8_t>> parts) {
  std::vector<std::uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace

TEST(WordPictures, WrittenRecordsReadBack) {
  testsupport::ScopedProcessRoot root;
  TDoc doc(true);
  std::vector<std::uint8_t> jpegBytes;
  ASSERT_TRUE(EncodeJpeg(testsupport::Sample(), 90, jpegBytes));
  struct TCase {
    std::unique_ptr<TDocPicture> Picture;
    std::int32_t ScaleX, ScaleY;
    std::uint8_t KeepAspect;
  };
  std::vector<TCase> cases;
  cases.push_back({NewPngPicture(&doc, Bytes(testsupport::PngBytes())), 50, 50, 1});
  cases.push_back({NewJpegPicture(&doc, jpegBytes), 120, 80, 0});
  for (TCase& c : cases) {
    ASSERT_TRUE(c.Picture);
    c.Picture->ObjWidth = 2000, c.Picture->ObjHeight = 1500;
    c.Picture->ScaleX = c.ScaleX, c.Picture->ScaleY = c.ScaleY, c.Picture->ObjectFlag = c.KeepAspect;
    const std::vector<std::uint8_t> record = MakePictureRecord(*c.Picture);
    ASSERT_FALSE(record.empty());
    // Behind 100 bytes of something else in the Data stream.
    std::vector<std::uint8_t> data(100, 0xEE);
    data.insert(data.end(), record.begin(), record.end());
    const auto file = FileWith(data);
    const TWordFile word(*file);
    const auto read = ReadInlinePicture(word, 100, false, {});
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Width, 2000);
    EXPECT_EQ(read->Height, 1500);
    EXPECT_EQ(read->ScaleX, c.ScaleX);
    EXPECT_EQ(read->ScaleY, c.ScaleY);
    EXPECT_EQ(read->Uniform, c.ScaleX == c.ScaleY);
    EXPECT_EQ(read->KeepAspect, c.KeepAspect != 0);
    const auto back = MakeDocPicture(doc, *read);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ObjectFlag, c.KeepAspect);
    if (c.Picture->Image->Jpeg) {
      EXPECT_EQ(read->Blip.Kind, TBlipKind::Jpeg);
      EXPECT_EQ(read->Blip.Bytes, jpegBytes);  // the JPEG keeps its bytes
      ASSERT_TRUE(back->Image->Jpeg);
    } else {
      EXPECT_EQ(read->Blip.Kind, TBlipKind::Png);
      EXPECT_EQ(testsupport::Pixels(*back), testsupport::SamplePixels());
    }
    // The picture state's scale replaces the PICF's.
    EXPECT_EQ(ReadInlinePicture(word, 100, false, {300, 5})->ScaleY, 1);
    // An object's display is not read.
    EXPECT_FALSE(ReadInlinePicture(word, 100, true, {}));
  }
  // A metafile is written as its PNG rendering (made here beforehand: this test program has no
  // canvas to draw metafiles on).
  auto metafile = std::make_unique<TDocPicture>(&doc);
  metafile->Image->ImageKind = ikMetafile;
  metafile->Image->IsWmf = false;
  metafile->Image->PackedData = Bytes(testsupport::EmfBytes());
  metafile->Image->PngData = Bytes(testsupport::PngBytes());
  metafile->ObjWidth = 60, metafile->ObjHeight = 45;
  const std::vector<std::uint8_t> record = MakePictureRecord(*metafile);
  ASSERT_FALSE(record.empty());
  const auto file = FileWith(record);
  const auto read = ReadInlinePicture(TWordFile(*file), 0, false, {});
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Blip.Kind, TBlipKind::Png);
  EXPECT_EQ(read->Blip.Bytes, metafile->Image->PngData);
}

TEST(WordPictures, PicfScalesAndOldMetafiles) {
  std::vector<std::uint8_t> record(PicfSize, 0);
  const std::vector<std::uint8_t> wmf = Bytes(testsupport::WmfBytes());
  record.insert(record.end(), wmf.begin(), wmf.end());
  platform::SetLE32(record, 0, static_cast<std::uint32_t>(record.size()));
  record[4] = PicfSize;
  record[6] = 8;  // mm: an old-style metafile
  record[8] = 100, record[10] = 50;
  record[32] = 0;                       // mx 0: 1 %
  record[34] = 0x20, record[35] = 0x4E;  // my 20000: 1000 %
  const auto file = FileWith(record);
  const TWordFile word(*file);
  const auto read = ReadInlinePicture(word, 0, false, {});
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Blip.Kind, TBlipKind::Wmf);
  EXPECT_EQ(read->Blip.Bytes, wmf);
  EXPECT_EQ(read->MapMode, 8);
  EXPECT_EQ(read->XExt, 100);
  EXPECT_EQ(read->ScaleX, 1);
  EXPECT_EQ(read->ScaleY, 1000);
  EXPECT_EQ(read->Width, 1);  // dxaGoal 0

  // Mapping mode 98: nothing; a record past the stream, or shorter than a PICF, raises.
  record[6] = 98;
  EXPECT_FALSE(ReadInlinePicture(TWordFile(*FileWith(record)), 0, false, {}));
  EXPECT_THROW(ReadInlinePicture(word, 10, false, {}), EWordReadError);
  std::vector<std::uint8_t> tiny = record;
  platform::SetLE32(tiny, 0, 20);
  EXPECT_THROW(ReadInlinePicture(TWordFile(*FileWith(tiny)), 0, false, {}), EWordReadError);
}

TEST(WordPictures, FloatingShapesThroughTheDrawingGroup) {
  testsupport::ScopedProcessRoot root;
  TDoc doc(true);
  const std::vector<std::uint8_t> png = Bytes(testsupport::PngBytes());
  // Junk before the first record; two store entries; shapes 1025 (entry 2) and 3000 (entry 1);
  // 5000 names entry 9, which the store lacks.
  const std::vector<std::uint8_t> dgg = Join(
      {{0x01, 0x02, 0x03},
       Container(OfficeDggContainer, Container(OfficeBStoreContainer, Join({PngBse({1, 2, 3}), PngBse(png)}))),
       Container(OfficeDgContainer,
                 Container(OfficeSpgrContainer, Join({Shape(1025, 2), Shape(3000, 1), Shape(5000, 9)})))});
  TWordDrawings drawings(dgg, nullptr);
  EXPECT_EQ(drawings.StoreSize(), 2u);
  struct TCase {
    std::uint32_t Spid;
    int Picture;
  };
  for (const TCase& c : {TCase{1025, 1}, TCase{3000, 0}, TCase{1025 + 1024 * 5, 1}, TCase{3000 + 1024, 0},
                         TCase{3000 - 1024, -1}, TCase{5000, -1}, TCase{1, -1}, TCase{2049, 1},
                         TCase{0x7FFFFC01u, 1}, TCase{1024, -1}})
    EXPECT_EQ(drawings.PictureOfShape(c.Spid), c.Picture) << c.Spid;

  TWordShapeAnchor anchor{0, 1025 + 1024 * 2000000u, 100, 200, 1540, 920};
  const auto picture = drawings.FloatingPicture(anchor);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Width, 1440);
  EXPECT_EQ(picture->Height, 720);
  EXPECT_EQ(picture->ScaleX, 100);
  const auto object = MakeDocPicture(doc, *picture);
  ASSERT_TRUE(object);
  EXPECT_EQ(testsupport::Pixels(*object), testsupport::SamplePixels());
  // Entry 1 holds no PNG: no picture.
  anchor.Spid = 3000;
  EXPECT_TRUE(drawings.FloatingPicture(anchor));
  EXPECT_FALSE(MakeDocPicture(doc, *drawings.FloatingPicture(anchor)));

  // The anchors come from PlcspaMom; the drawing group from DggInfo.
  std::vector<std::uint8_t> plc;
  for (std::int32_t cp : {7, 20}) platform::PutLE32(plc, static_cast<std::uint32_t>(cp));
  platform::PutLE32(plc, 1025);
  for (std::int32_t v : {0, 0, 1440, 1440}) platform::PutLE32(plc, static_cast<std::uint32_t>(v));
  plc.resize(plc.size() + 6, 0);
  const auto file = FileWith({}, {{Fib::PlcspaMom, plc}, {Fib::DggInfo, dgg}});
  const TWordFile word(*file);
  const auto anchors = ReadShapeAnchors(word, false);
  ASSERT_EQ(anchors.size(), 1u);
  EXPECT_EQ(anchors[0].Cp, 7);
  EXPECT_EQ(TWordDrawings(word).FloatingPicture(anchors[0])->Width, 1440);
}

TEST(WordPictures, DamagedDrawingRecords) {
  const std::vector<std::uint8_t> png = Bytes(testsupport::PngBytes());
  // A shape container whose OPT claims more than the container holds: the shape is not indexed.
  std::vector<std::uint8_t> shape = Shape(1025, 1);
  platform::SetLE32(shape, 8 + 16 + 4, 600);
  const std::vector<std::uint8_t> dgg = Join({Container(OfficeDggContainer, Container(OfficeBStoreContainer, PngBse(png))),
                                              Container(OfficeDgContainer, shape)});
  EXPECT_EQ(TWordDrawings(dgg, nullptr).PictureOfShape(1025), -1);
  // A picture store entry longer than its container is not taken.
  std::vector<std::uint8_t> bse = PngBse(png);
  platform::SetLE32(bse, 4, static_cast<std::uint32_t>(png.size() + 500));
  EXPECT_EQ(TWordDrawings(Container(OfficeDggContainer, Container(OfficeBStoreContainer, bse)), nullptr).StoreSize(), 0u);
  // Deeply nested groups are walked without recursion.
  const std::vector<std::uint8_t> inner = Shape(1025, 1);
  const std::uint32_t layers = 20000;
  std::vector<std::uint8_t> deep;
  for (std::uint32_t i = 0; i < layers; ++i)
    Header(deep, 0x000F, OfficeSpgrContainer, static_cast<std::uint32_t>(inner.size()) + 8 * (layers - 1 - i));
  deep.insert(deep.end(), inner.begin(), inner.end());
  const std::vector<std::uint8_t> nested = Join({Container(OfficeDggContainer, Container(OfficeBStoreContainer, PngBse(png))),
                                                 Container(OfficeDgContainer, deep)});
  EXPECT_EQ(TWordDrawings(nested, nullptr).PictureOfShape(1025), 0);
}
