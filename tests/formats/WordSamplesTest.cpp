// The Word samples LibreOffice made of tests/data/sources (tests/data/make_word_samples.sh): the
// main text through the piece table equals the text LibreOffice exports from them; the property
// codes of the formatting sample's fragments give the source's formats; the picture sample's
// pictures have the pixels ImageMagick decodes from the source images, the JPEG its bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "document/Document.h"
#include "document/Pictures.h"
#include "formats/WordCodes.h"
#include "formats/WordDocTables.h"
#include "formats/WordFile.h"
#include "formats/WordPictures.h"
#include "formats/WordStories.h"
#include "formats/WordProps.h"
#include "formats/WordTables.h"
#include "formats/WordWriteTables.h"
#include "platform/CodePage.h"
#include "platform/LittleEndian.h"
#include "tests/formats/WordTestFiles.h"
#include "tests/support/LibreOfficeSupport.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/PictureSamples.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using namespace WinWord;

namespace {

// Each test opens a sample .doc through TSample, which loads the compound file, the piece table
// and the main text once, and then checks what the readers make of it. Fragments of visible text
// serve as addresses: a fragment gives a character position, the piece table turns that into a
// file offset, and the property pages are searched by that offset. The expected values come from
// outside the readers: LibreOffice's text export, ImageMagick's pixels or figures known from the
// sources. Two tests go the other way, writing files with the project's own writers and having
// LibreOffice convert them.
const std::string SampleDir = QV_TEST_DATA_DIR "/word/";

// An opened sample. Word is built on *Storage, so Storage is declared first and destroyed last.
// When the compound file can't be opened, Word stays null and Text empty, which is why the tests
// assert Word before they use anything else.
struct TSample {
  std::unique_ptr<platform::TCompoundFile> Storage;
  std::unique_ptr<TWordFile> Word;
  TWordPieceTable Pieces;
  std::u16string Text;  // the main text

  explicit TSample(const std::string& name) {
    const std::string bytes = testsupport::ReadFile(SampleDir + name);
    Storage = platform::TCompoundFile::OpenMemory({bytes.begin(), bytes.end()});
    if (!Storage) return;
    Word = std::make_unique<TWordFile>(*Storage);
    Pieces = Word->ReadPieceTable();
    Text = Word->ReadText(Pieces, 0, Word->FibLong(Fib::CcpText));
  }
  // Gives the first occurrence only, so a fragment has to be unique, or first, in the sample. A
  // missing fragment gives -1, npos cut down to 32 bits.
  std::int32_t CpOf(std::u16string_view fragment) const { return static_cast<std::int32_t>(Text.find(fragment)); }
  // Property pages are keyed by file offset, so a position has to go through the piece that holds
  // it. A compressed piece stores one byte a character, others two: position 10 in a piece with Cp
  // 4 and Fc 1536 is at 1542 when compressed and at 1548 when not. A position in no piece gives
  // -1.
  std::int32_t FcOf(std::int32_t cp) const {
    for (const TWordPiece& p : Pieces.Pieces)
      if (cp >= p.Cp && cp < p.CpEnd) return static_cast<std::int32_t>(p.Fc) + (cp - p.Cp) * (p.Compressed ? 1 : 2);
    return -1;
  }
  // Applies just the codes of the run holding the character. The paragraph's style isn't
  // consulted, so a format that comes from a style alone remains unset here. Without a run the
  // properties keep their initial values.
  TWordCharProps CharPropsAt(std::int32_t cp) const {
    TWordPropertyPages pages(*Word, false);
    TFkpRun run;
    TWordCharProps props;
    TWordCodeContext context;
    // Font numbers pass through unchanged, as no document font table is filled here.
    context.ModelFont = [](int n) { return n; };
    if (pages.Find(FcOf(cp), run)) ApplyCharCodes(run.Grpprl.data(), run.Grpprl.size(), context, props);
    return props;
  }
  // The paragraph's istd and format.
  std::pair<int, TParFormat> ParPropsAt(std::int32_t cp) const {
    TWordPropertyPages pages(*Word, true);
    TFkpRun run;
    TParFormat state;
    ClearParFormat(state);
    // Remains -1 when no run is found or the run is too short to hold a style index; callers must
    // check it before indexing the style sheet.
    int istd = -1;
    if (pages.Find(FcOf(cp), run) && run.Grpprl.size() >= 2) {
      // A paragraph run begins with its style index in two bytes and the codes follow, hence the
      // offset of 2 and the check on the size above.
      istd = platform::GetLE16(run.Grpprl.data());
      TWordCodeContext context;
      context.InStyleSheet = true;
      ApplyParCodes(run.Grpprl.data() + 2, run.Grpprl.size() - 2, context, state);
    }
    return {istd, state};
  }
};

// Covers 1 to 9, enough for the few endnotes of the samples; larger numbers give an empty string.
// n must not be negative, since it indexes the table.
std::string Roman(int n) {
  static const char* ones[] = {"", "i", "ii", "iii", "iv", "v", "vi", "vii", "viii", "ix"};
  return n < 10 ? ones[n] : "";
}

// The main text as LibreOffice exports it: a line per paragraph and table cell, no field
// instructions, pictures or row marks; note references numbered (footnotes 1, 2 ...;
// endnotes i, ii ...).
std::string AsExported(const TSample& s) {
  // The positions of the references in reading order; a note's number is its place in the list
  // plus one.
  std::vector<std::int32_t> footnotes, endnotes;
  for (const TWordNote& n : ReadNotes(*s.Word, false)) footnotes.push_back(n.RefCp);
  for (const TWordNote& n : ReadNotes(*s.Word, true)) endnotes.push_back(n.RefCp);
  std::u16string out;
  // One entry for each open field, the innermost last: false while in its instruction, true once
  // its separator has passed. Character 19 opens a field, 20 separates instruction from result and
  // 21 closes it, so 19 "PAGE" 20 "1" 21 comes out as "1". A field without a separator leaves
  // nothing.
  std::vector<bool> inResult;
  for (std::size_t i = 0; i < s.Text.size(); ++i) {
    const char16_t c = s.Text[i];
    if (c == 19) {
      inResult.push_back(false);
      continue;
    }
    if (c == 20 && !inResult.empty()) {
      inResult.back() = true;
      continue;
    }
    if (c == 21 && !inResult.empty()) {
      inResult.pop_back();
      continue;
    }
    if (!inResult.empty() && !inResult.back()) continue;
    // The main text starts at position 0, so the index in Text is also the character position the
    // notes refer to.
    const auto cp = static_cast<std::int32_t>(i);
    if (c == 13 || c == 12) out += u'\n';  // a paragraph mark; a section break ends one too
    else if (c == 7) {
      // A row ends with a mark of its own straight after the last cell's mark. For a row of two
      // cells, "a" 7 "b" 7 7, the output is "a\nb\n", with no extra line for the row.
      if (i > 0 && s.Text[i - 1] == 7) continue;  // the row's end
      out += u'\n';
    } else if (c == 1 || c == 8) continue;
    else if (c == 2) {
      // Character 2 stands for an automatic number and carries no digits, so the number is worked
      // out from the position. The second footnote has index 1 and gives '1' + 1 = '2'; this form
      // holds for up to nine footnotes. A character 2 found in neither list adds nothing.
      if (const auto f = std::find(footnotes.begin(), footnotes.end(), cp); f != footnotes.end())
        out += std::u16string(1, static_cast<char16_t>(u'1' + (f - footnotes.begin())));
      else if (const auto e = std::find(endnotes.begin(), endnotes.end(), cp); e != endnotes.end())
        for (char ch : Roman(static_cast<int>(e - endnotes.begin()) + 1)) out += static_cast<char16_t>(ch);
    } else out += c;
  }
  std::string utf8;
  // 65001 is the UTF-8 code page, the encoding of the exported text files it is compared with.
  platform::WideToMultiByte(65001, out, utf8);
  return utf8;
}

// LibreOffice's text with the labels it puts before list items ("    • ", "    2. ") taken out:
// they are no characters of the document.
std::string WithoutListLabels(const std::string& text) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    // The line keeps its newline, so joining the lines gives the text back exactly; a last line
    // without one is taken to the end of the text.
    end = end == std::string::npos ? text.size() : end + 1;
    std::string line = text.substr(at, end - at);
    if (line.rfind("    ", 0) == 0) {
      // Nested items are indented four more spaces a level.
      const std::size_t label = line.find_first_not_of(' ');
      const std::size_t space = label == std::string::npos ? std::string::npos : line.find(' ', label);
      // A line with no space after its first visible character, such as one of blanks alone, is
      // left as it is.
      if (space != std::string::npos) line.erase(0, space + 1);
    }
    out += line;
    at = end;
  }
  return out;
}

// ImageMagick's decoding of a picture file, in the blue-green-red order of our bitmaps.
std::vector<std::uint8_t> ImageMagickPixels(const std::string& path) {
  std::string out;
  if (!testsupport::RunPeer({"/usr/bin/convert", path, "-depth", "8", "bgr:-"}, out)) return {};
  return {out.begin(), out.end()};
}

}  // namespace

// Every .doc in the folder is tested, so a new sample needs its .txt export of the same base name
// beside it.
TEST(WordSamples, MainTextIsWhatLibreOfficeExports) {
  int samples = 0;
  for (const auto& entry : fs::directory_iterator(SampleDir)) {
    if (entry.path().extension() != ".doc") continue;
    ++samples;
    const TSample sample(entry.path().filename().string());
    ASSERT_TRUE(sample.Word) << entry.path();
    fs::path txt = entry.path();
    txt.replace_extension(".txt");
    EXPECT_EQ(AsExported(sample), WithoutListLabels(testsupport::LibreOfficeText(txt.string()))) << entry.path();
  }
  // Without this, a folder holding no .doc would pass with nothing compared.
  EXPECT_GT(samples, 0);
}

TEST(WordSamples, FormattingSampleCodes) {
  const TSample s("lo-formatting.doc");
  ASSERT_TRUE(s.Word);
  EXPECT_EQ(s.CharPropsAt(s.CpOf(u"bold words")).Format.Bold, 1);
  EXPECT_EQ(s.CharPropsAt(s.CpOf(u"italic words")).Format.Italic, 1);
  EXPECT_NE(s.CharPropsAt(s.CpOf(u"underlined words")).Format.Underline, NotSet);
  // Red is in the low byte of the colour value, so pure red is 0x0000FF and not 0xFF0000.
  EXPECT_EQ(s.CharPropsAt(s.CpOf(u"red text")).Format.TextColor, 0x0000FF);
  // Plain text must have no bold code at all, which NotSet tells apart from bold switched off.
  EXPECT_EQ(s.CharPropsAt(s.CpOf(u"The first")).Format.Bold, NotSet);
  EXPECT_EQ(s.ParPropsAt(s.CpOf(u"A centred")).second.Alignment, 1);
  EXPECT_EQ(s.ParPropsAt(s.CpOf(u"A right-aligned")).second.Alignment, 2);
  // The headings' styles are the built-in Heading 1 and Heading 2.
  const auto styles = ParseStyleSheet(s.Word->ReadTable(Fib::Stsh), true);
  // The paragraph gives an index into this file's style sheet, not a fixed style number; the
  // built-in identity is the Sti of the style found there.
  const int h1 = s.ParPropsAt(s.CpOf(u"Chapter One")).first, h2 = s.ParPropsAt(s.CpOf(u"Section Two")).first;
  // Stops the test before the indexing below when a paragraph had no run (-1) or points past the
  // style sheet.
  ASSERT_TRUE(h1 >= 0 && h1 < static_cast<int>(styles.size()) && h2 >= 0 && h2 < static_cast<int>(styles.size()));
  EXPECT_EQ(styles[static_cast<std::size_t>(h1)].Sti, 1);
  EXPECT_EQ(styles[static_cast<std::size_t>(h2)].Sti, 2);
}

TEST(WordSamples, PictureSample) {
  // Declared before doc, so it is destroyed after it.
  testsupport::ScopedProcessRoot root;
  TDoc doc(true);
  const TSample s("lo-pictures.doc");
  ASSERT_TRUE(s.Word);
  const bool haveConvert = fs::exists("/usr/bin/convert");
  // Reads the picture whose character comes directly after the given words. The character itself
  // is just a 1 flagged as special; its run's properties hold the location from which the picture
  // is read.
  auto inlineAt = [&](std::u16string_view before) {
    const std::int32_t cp = s.CpOf(before) + static_cast<std::int32_t>(before.size());
    EXPECT_EQ(s.Text[static_cast<std::size_t>(cp)], 1);
    const TWordCharProps props = s.CharPropsAt(cp);
    EXPECT_EQ(props.Special, 1);
    return ReadInlinePicture(*s.Word, props.PictureLocation, props.Ole2 != 0, {});
  };
  const auto png = inlineAt(u"An inline PNG ");
  ASSERT_TRUE(png);
  // 24 x 16 pixels shown at 1.2 x 0.8 cm (680 x 454 twips).
  EXPECT_EQ(png->Width, 360);
  EXPECT_EQ(png->Height, 240);
  EXPECT_NEAR(png->Width * png->ScaleX / 100, 680, 4);
  EXPECT_NEAR(png->Height * png->ScaleY / 100, 454, 4);
  const auto pngPicture = MakeDocPicture(doc, *png);
  ASSERT_TRUE(pngPicture);
  // Only the pixel comparison depends on ImageMagick; the sizes and the conversion are checked
  // without it.
  if (haveConvert) {
    EXPECT_EQ(testsupport::Pixels(*pngPicture), ImageMagickPixels(SampleDir + "pic-inline.png"));
  }

  const auto jpeg = inlineAt(u"An inline JPEG ");
  ASSERT_TRUE(jpeg);
  ASSERT_EQ(jpeg->Blip.Kind, TBlipKind::Jpeg);
  const std::string jpegBytes = testsupport::ReadFile(SampleDir + "pic-inline.jpg");
  // The JPEG is stored in its own encoding, so the bytes can be compared without decoding either
  // side.
  EXPECT_EQ(jpeg->Blip.Bytes, std::vector<std::uint8_t>(jpegBytes.begin(), jpegBytes.end()));
  ASSERT_TRUE(MakeDocPicture(doc, *jpeg));

  // The anchored picture: a character 8 whose FSPA names a shape of the drawing group.
  const std::int32_t cp8 = static_cast<std::int32_t>(s.Text.find(u'\u0008'));
  ASSERT_GE(cp8, 0);
  const auto anchors = ReadShapeAnchors(*s.Word, false);
  // The anchor is tied to its character by position alone.
  const auto anchor = std::find_if(anchors.begin(), anchors.end(), [&](const TWordShapeAnchor& a) { return a.Cp == cp8; });
  ASSERT_NE(anchor, anchors.end());
  const TWordDrawings drawings(*s.Word);
  const auto floating = drawings.FloatingPicture(*anchor);
  ASSERT_TRUE(floating);
  EXPECT_NEAR(floating->Width, 1134, 2);  // 2 cm
  EXPECT_NEAR(floating->Height, 1134, 2);
  const auto floatingPicture = MakeDocPicture(doc, *floating);
  ASSERT_TRUE(floatingPicture);
  if (haveConvert) {
    EXPECT_EQ(testsupport::Pixels(*floatingPicture), ImageMagickPixels(SampleDir + "pic-anchored.png"));
  }
}

namespace {

// A small Word 97 file of our writer's tables: one paragraph "A ", a picture, " picture"; the
// picture's record in the Data stream.
std::string WrittenPictureDocument(TDocObject& picture) {
  const std::string text = std::string("A \x01 picture\r");
  const auto count = static_cast<std::int32_t>(text.size());
  std::vector<std::uint8_t> main = wordtest::FibRoomAndText(text), table;
  TWordFibWriter fib;
  auto addTable = [&](const TFibField& field, const std::vector<std::uint8_t>& bytes) {
    // The offset is the table's size before the bytes are added, so SetTable has to come before
    // the insert.
    fib.SetTable(field, static_cast<std::uint32_t>(table.size()), static_cast<std::uint32_t>(bytes.size()));
    table.insert(table.end(), bytes.begin(), bytes.end());
  };
  const std::vector<std::uint8_t> data = MakePictureRecord(picture);
  fib.SetHasPicture();
  // The section's codes in the main stream.
  TWordSectionProps section;
  section.FillDefaults();
  const std::vector<std::uint8_t> sepx = MakeSectionCodes(section, 2);
  // Taken before the length word is written, since the section's descriptor must point at that
  // word and not at the codes after it.
  const auto fcSepx = static_cast<std::uint32_t>(main.size());
  platform::PutLE16(main, static_cast<std::uint32_t>(sepx.size()));
  main.insert(main.end(), sepx.begin(), sepx.end());

  TFkpWriter chpx(false), papx(true);
  std::vector<std::uint8_t> pictureCodes;
  // Location 0, because the picture record is the first and only thing in the Data stream. The
  // second code sets the special flag, without which the 1 would be an ordinary character.
  PutCode(pictureCodes, 0x6A03, 0, 4);
  PutCode(pictureCodes, 0x0855, 1, 1);
  // The runs must cover the text without gaps. It has 12 characters: "A " is 1536 to 1538, the
  // picture character 1538 to 1539, and the rest runs to 1548.
  chpx.AddRun(1536, 1538, {});
  chpx.AddRun(1538, 1539, pictureCodes);
  chpx.AddRun(1539, 1536 + count, {});
  // The two zero bytes are style index 0, the Normal style below, with no codes after it.
  papx.AddRun(1536, 1536 + count, {0, 0});
  std::int32_t chpxPages = 0, papxPages = 0;
  const std::vector<std::uint8_t> chpxBins = chpx.Finish(main, chpxPages), papxBins = papx.Finish(main, papxPages);

  TWordStyle normal;
  normal.Empty = false, normal.Sti = 0, normal.Sgc = 1, normal.Name = u"Normal", normal.ParUpx = {0, 0};
  addTable(Fib::Stsh, MakeStyleSheet({normal}));
  addTable(Fib::PlcfBteChpx, chpxBins);
  addTable(Fib::PlcfBtePapx, papxBins);
  addTable(Fib::SttbfFfn, MakeFontTable({{u"Times New Roman", u"", 0, 0}}));
  // The descriptor is 12 bytes: two unused, the four of the section codes' offset, and six more.
  // The table pairs this one entry with two positions, the start and the end of the section.
  std::vector<std::uint8_t> sed = {0, 0};
  platform::PutLE32(sed, fcSepx);
  sed.insert(sed.end(), {0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
  addTable(Fib::PlcfSed, MakePlc({0, count}, sed));
  addTable(Fib::Dop, MakeDop({}));
  addTable(Fib::Clx, MakeClx(count, FibSize, true));
  fib.SetLong(Fib::CcpText, count);
  fib.SetLong(Fib::FcMac, 1536 + count);
  fib.SetLong(Fib::CpnBteChp, chpxPages);
  fib.SetLong(Fib::CpnBtePap, papxPages);
  // Has to follow both Finish calls, which are handed main, so that the size is the final one.
  fib.SetLong(Fib::CbMac, static_cast<std::int32_t>(main.size()));
  std::copy(fib.Image().begin(), fib.Image().end(), main.begin());
  platform::TCompoundFileWriter writer;
  writer.CreateStream(MainStreamName)->Write(main.data(), main.size());
  writer.CreateStream(Table1StreamName)->Write(table.data(), table.size());
  writer.CreateStream(DataStreamName)->Write(data.data(), data.size());
  std::vector<std::uint8_t> bytes;
  // An EXPECT, because gtest's ASSERT macros return without a value and can't be used in a
  // function that returns a string.
  EXPECT_TRUE(writer.Finish(bytes));
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST(WordSamples, LibreOfficeReadsOurPictureRecords) {
  if (!testsupport::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
  testsupport::ScopedProcessRoot root;
  TDoc doc(true);
  const testsupport::TempDir dir;
  const std::string png = testsupport::ReadFile(SampleDir + "pic-inline.png"), jpeg = testsupport::ReadFile(SampleDir + "pic-inline.jpg");
  auto pngPicture = NewPngPicture(&doc, {png.begin(), png.end()});
  auto jpegPicture = NewJpegPicture(&doc, {jpeg.begin(), jpeg.end()});
  ASSERT_TRUE(pngPicture && jpegPicture);
  pngPicture->ObjWidth = 1440, pngPicture->ObjHeight = 720;  // 2.54 x 1.27 cm
  // Twice the size at half the scale: 2880 x 50 % = 1440 and 1440 x 50 % = 720 twips. Both files
  // must therefore show the same frame, and the JPEG also proves that the scale is written.
  jpegPicture->ObjWidth = 2880, jpegPicture->ObjHeight = 1440, jpegPicture->ScaleX = 50, jpegPicture->ScaleY = 50;
  testsupport::WriteFile(dir.File("png.doc"), WrittenPictureDocument(*pngPicture));
  testsupport::WriteFile(dir.File("jpeg.doc"), WrittenPictureDocument(*jpegPicture));
  ASSERT_TRUE(testsupport::LibreOfficeConvert(dir, {"png.doc", "jpeg.doc"}, "fodt"));
  for (const char* name : {"png", "jpeg"}) {
    const std::string fodt = testsupport::ReadFile(dir.File(std::string(name) + ".fodt"));
    // The frame has to come straight after "A ", which shows that the picture kept its place in
    // the line.
    EXPECT_NE(fodt.find("A <draw:frame"), std::string::npos) << name;
    EXPECT_NE(fodt.find("svg:width=\"1in\""), std::string::npos) << name;  // 1440 twips, or 2880 at 50 %
    EXPECT_NE(fodt.find("svg:height=\"0.5in\""), std::string::npos) << name;
    // The image data itself must have arrived, not just a frame of the right size.
    EXPECT_NE(fodt.find("<office:binary-data>"), std::string::npos) << name;
  }
}

// Takes the streams out of each sample and puts them unchanged into a new compound file, so a
// difference in LibreOffice's text can come only from the container and not from the Word data.
TEST(WordSamples, CopiedThroughOurWriterLibreOfficeReadsTheSameText) {
  if (!testsupport::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
  const testsupport::TempDir dir;
  const std::vector<std::string> names = {"lo-stories", "lo-pictures", "lo-table"};
  std::vector<std::string> copies;
  for (const std::string& name : names) {
    const std::string bytes = testsupport::ReadFile(SampleDir + name + ".doc");
    const auto source = platform::TCompoundFile::OpenMemory({bytes.begin(), bytes.end()});
    ASSERT_TRUE(source);
    platform::TCompoundFileWriter writer;
    for (const platform::TCompoundFile::TEntry& entry : source->Entries()) {
      // A storage has no bytes of its own; the streams inside it are listed as entries with their
      // full paths.
      if (entry.IsStorage) continue;
      std::vector<std::uint8_t> stream;
      ASSERT_TRUE(source->ReadStream(entry.Path, stream));
      writer.CreateStream(entry.Path)->Write(stream.data(), stream.size());
    }
    std::vector<std::uint8_t> copy;
    ASSERT_TRUE(writer.Finish(copy));
    // The copy lists the same streams with the same bytes.
    const auto reread = platform::TCompoundFile::OpenMemory(copy);
    ASSERT_TRUE(reread);
    for (const platform::TCompoundFile::TEntry& entry : source->Entries()) {
      if (entry.IsStorage) continue;
      std::vector<std::uint8_t> a, b;
      source->ReadStream(entry.Path, a);
      EXPECT_TRUE(reread->ReadStream(entry.Path, b));
      EXPECT_EQ(a, b);
    }
    testsupport::WriteFile(dir.File("copy-" + name + ".doc"), std::string(copy.begin(), copy.end()));
    testsupport::WriteFile(dir.File(name + ".doc"), bytes);
    copies.push_back("copy-" + name + ".doc");
    copies.push_back(name + ".doc");
  }
  // Both converted now: the date field of the stories sample shows today's date.
  ASSERT_TRUE(testsupport::LibreOfficeConvert(dir, copies, "txt:Text (encoded):UTF8"));
  // Both sides are LibreOffice exports, so list labels need no removal here.
  for (const std::string& name : names)
    EXPECT_EQ(testsupport::LibreOfficeText(dir.File("copy-" + name + ".txt")), testsupport::LibreOfficeText(dir.File(name + ".txt")))
        << name;
}

TEST(WordSamples, TablesDecodeToWhatTheSourcesHold) {
  const TSample stories("lo-stories.doc");
  ASSERT_TRUE(stories.Word);
  const TWordFile& w = *stories.Word;
  // The page of the source: A4 with margins of 2 cm.
  const auto sections = ReadSections(w);
  ASSERT_EQ(sections.size(), 1u);
  TWordSectionProps page;
  ApplySectionCodes(sections[0].Sepx.data(), sections[0].Sepx.size(), true, page);
  page.FillDefaults();
  // In twips, 1440 to the inch: 210 mm is 11905.5, 297 mm is 16837.8 and 2 cm is 1133.9. The
  // tolerance of 2 takes up the rounding.
  EXPECT_NEAR(page.Values[wsPageWidth], 11906, 2);
  EXPECT_NEAR(page.Values[wsPageHeight], 16838, 2);
  EXPECT_NEAR(page.Values[wsLeft], 1134, 2);
  // The bookmark around "The marked words".
  const auto bookmarks = ReadBookmarks(w);
  const auto target = std::find_if(bookmarks.begin(), bookmarks.end(), [](const TWordBookmark& b) { return b.Name == u"target"; });
  ASSERT_NE(target, bookmarks.end());
  // Bookmark ends are exclusive, so End - Start is the length.
  EXPECT_EQ(stories.Text.substr(static_cast<std::size_t>(target->Start), static_cast<std::size_t>(target->End - target->Start)),
            u"The marked words");
  // Fields: PAGE (33), DATE (31), REF (3) and HYPERLINK (88) begin in the main text.
  std::vector<int> types;
  // The value beside a mark is the field's type only for the opening mark; for the closing one it
  // holds flags, so the others are left out.
  for (const TWordFieldMark& m : ReadFieldMarks(w, Fib::PlcfFldMom))
    if (m.Char == 19) types.push_back(m.TypeOrFlags);
  EXPECT_EQ(types, (std::vector<int>{33, 31, 3, 88}));
  // Two footnotes and an endnote, their texts in the note stories.
  const auto footnotes = ReadNotes(w, false), endnotes = ReadNotes(w, true);
  ASSERT_EQ(footnotes.size(), 2u);
  ASSERT_EQ(endnotes.size(), 1u);
  const TWordPieceTable& pieces = stories.Pieces;
  // Note and header ranges count from the start of their own story, while ReadText takes positions
  // in the whole document, so the story's start is added to each.
  const std::int32_t ftn = StoryStart(w, TWordStory::Footnotes), edn = StoryStart(w, TWordStory::Endnotes);
  // A note's text opens with its own reference character 2, and its range includes the closing
  // paragraph mark.
  EXPECT_EQ(w.ReadText(pieces, ftn + footnotes[1].TextStart, ftn + footnotes[1].TextEnd), u"\u0002\tThe second footnote.\r");
  EXPECT_EQ(w.ReadText(pieces, edn + endnotes[0].TextStart, edn + endnotes[0].TextEnd), u"\u0002\tThe text of the endnote.\r");
  EXPECT_TRUE(footnotes[0].AutoNumbered);
  // The header and footer of the one section.
  const auto headers = ReadSectionHeaderRanges(w);
  // A section has six slots, for even, odd and first pages; index 1 is the odd-page header and 3
  // the odd-page footer, the ones used when pages don't differ.
  ASSERT_GE(headers.size(), 6u);
  const std::int32_t hdd = StoryStart(w, TWordStory::Headers);
  EXPECT_EQ(w.ReadText(pieces, hdd + headers[1].first, hdd + headers[1].second), u"Header text of the stories sample\r\r");
  EXPECT_NE(w.ReadText(pieces, hdd + headers[3].first, hdd + headers[3].second).find(u"of the stories sample"), std::u16string::npos);
  // DOP: the dates are those of the summary information's time of making, so only sane.
  const TWordDop dop = ParseDop(ReadDop(w), true);
  EXPECT_GT(dop.DefaultTab, 0);

  // Lists: a bulleted and a numbered one, their paragraphs pointing at them.
  const TSample lists("lo-lists.doc");
  ASSERT_TRUE(lists.Word);
  const auto definitions = ReadLists(*lists.Word);
  const auto lfos = ParseLfos(lists.Word->ReadTable(Fib::PlfLfo));
  // The list format of a paragraph: its LFO number, the override's list, that list's level 0.
  auto formatOf = [&](std::u16string_view text) {
    TWordPropertyPages pages(*lists.Word, true);
    TFkpRun run;
    int lfo = 0;
    TWordCodeContext context;
    // The paragraph's codes hand the list number to this callback, which just notes it; lfo
    // remains 0 if no code names a list.
    context.ListByLfo = [&](int n, TParFormat&) { lfo = n; };
    TParFormat state;
    ClearParFormat(state);
    if (pages.Find(lists.FcOf(lists.CpOf(text)), run) && run.Grpprl.size() > 2)
      ApplyParCodes(run.Grpprl.data() + 2, run.Grpprl.size() - 2, context, state);
    // List numbers count from 1, so 0 means no list and number n is entry n - 1.
    if (lfo < 1 || static_cast<std::size_t>(lfo) > lfos.size()) return -1;
    // The entry names its list by identifier, so the definition is searched for and not indexed.
    for (const TWordList& l : definitions)
      if (l.Lsid == lfos[static_cast<std::size_t>(lfo - 1)].Lsid) return static_cast<int>(l.Levels.at(0).Nfc);
    return -2;
  };
  EXPECT_EQ(formatOf(u"Apples"), 23);  // a bullet
  EXPECT_EQ(formatOf(u"Walk in"), 0);  // decimal
  EXPECT_EQ(formatOf(u"The end."), -1);
  // Fonts, the style sheet's names and the title in both property stores.
  const TSample formatting("lo-formatting.doc");
  ASSERT_TRUE(formatting.Word);
  const auto fonts = ParseFontTable(formatting.Word->ReadTable(Fib::SttbfFfn), true);
  EXPECT_NE(std::find_if(fonts.begin(), fonts.end(), [](const TWordFont& f) { return f.Name == u"Courier New"; }), fonts.end());
  const auto styles = ParseStyleSheet(formatting.Word->ReadTable(Fib::Stsh), true);
  ASSERT_FALSE(styles.empty());
  EXPECT_EQ(styles[0].Name, u"Normal");
  platform::TSummaryInformation summary;
  // The title is stored in the compound file's summary information, apart from the Word streams,
  // so it is read from Storage.
  ASSERT_TRUE(formatting.Storage->ReadSummaryInformation(summary));
  TDocProps props;
  DocPropsFromSummary(summary, props);
  EXPECT_EQ(props.Title, u"Formatting sample");
}
