// The Windows Write reader over samples that tests/data/make_write_samples.py builds at test
// time from the file layout: text and its runs in the font table's fonts, paragraph formats and
// tab stops, header paragraphs left out, metafile pictures kept and bitmaps dropped, and
// damaged files (a font table running past the file, text beyond the end) ending with the
// message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "docfiles/DocLoad.h"
#include "docfiles/ForeignFormats.h"
#include "document/Document.h"
#include "document/Pictures.h"
#include "formats/WriteReader.h"
#include "foundation/Content.h"
#include "foundation/Fonts.h"
#include "foundation/TabTables.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestSupport.h"

namespace {

class WriteReaderTest : public ::testing::Test {
 protected:
  WriteReaderTest() : root_(&presenter_) {
    RegisterWriteReader();
    const std::string command = "/usr/bin/python3 '" QV_SOURCE_DIR "/tests/data/make_write_samples.py' '" + dir_.Path() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
  ~WriteReaderTest() override { RegisterDocReader(dfWrite, nullptr); }

  bool Load(TDoc& doc, const std::string& name) { return LoadFile(doc, dir_.File(name)); }

  testsupport::TRecordingPresenter presenter_;
  testsupport::ScopedProcessRoot root_;
  testsupport::TempDir dir_;
};

std::string PlainOf(const TDoc& doc) {
  std::string out;
  for (std::int32_t i = doc.StoryStart(stMain); i <= doc.StoryEnd(stMain); ++i) {
    const TPar& par = *doc.Par(i);
    for (std::int32_t k = 0; k < par.PlainText.Size(); ++k) {
      const auto b = static_cast<std::uint8_t>(par.PlainText.Data()[k]);
      if (b == pcParEnd) out += '\n';
      else if (b >= 32) out += static_cast<char>(b);
      else out += "<" + std::to_string(b) + ">";
    }
  }
  return out;
}

std::int32_t LastAttribute(const TPar& par, int code) {
  std::int32_t value = NotSet;
  for (TContentCursor c(par.Content); !c.AtEnd(); c.Next())
    if (c.IsTag() && c.Code() == code) value = c.Value();
  return value;
}

bool HasAttribute(const TPar& par, int code, std::int32_t value) {
  for (TContentCursor c(par.Content); !c.AtEnd(); c.Next())
    if (c.IsTag() && c.Code() == code && c.Value() == value) return true;
  return false;
}

}  // namespace

TEST_F(WriteReaderTest, TextRunsAndParagraphs) {
  TDoc doc(true);
  ASSERT_TRUE(Load(doc, "basic.wri"));
  EXPECT_TRUE(presenter_.Texts.empty());
  EXPECT_EQ(doc.Format, dfWrite);
  // CR LF ends a paragraph; the form feed is a page break; a lone LF and byte 1 go; bytes
  // above 127 stay as they are.
  EXPECT_EQ(PlainOf(doc).substr(0, 44), "Plain and bold\nSecond<9>line<8>pagex \xe9t\xe9\n");
  const TPar& first = *doc.Par(0);
  EXPECT_EQ(first.Format.Alignment, 1);
  EXPECT_EQ(first.Format.LeftIndent, 720);
  EXPECT_EQ(first.Format.FirstIndent, -360);
  const TParFormat& second = doc.Par(1)->Format;
  EXPECT_EQ(second.Alignment, 3);
  EXPECT_EQ(second.RightIndent, 360);
  EXPECT_EQ(second.LineSpacing, 480);
  // The bold run in the table's second font, larger.
  EXPECT_TRUE(HasAttribute(first, cfBold, 1));
  EXPECT_TRUE(HasAttribute(first, cfFontSize, 28));
  ASSERT_NE(FontManager(), nullptr);
  const std::int32_t arial = FontManager()->IndexOfFont("Arial");
  ASSERT_GE(arial, 0);
  EXPECT_TRUE(HasAttribute(first, cfFont, arial));
  // The last run: italic, underlined, superscript.
  const TPar& last = *doc.Par(1);
  EXPECT_EQ(LastAttribute(last, cfItalic), 1);
  EXPECT_EQ(LastAttribute(last, cfUnderline), 1);
  EXPECT_EQ(LastAttribute(last, cfSuperSub), 1);
}

TEST_F(WriteReaderTest, HeadersAreLeftOutAndTabsAreKept) {
  TDoc doc(true);
  ASSERT_TRUE(Load(doc, "header.wri"));
  EXPECT_EQ(PlainOf(doc).substr(0, 10), "Body text\n");
  // Without a font table the text keeps the default font.
  EXPECT_EQ(LastAttribute(*doc.Par(0), cfFont), NotSet);
  TDoc tabs(true);
  ASSERT_TRUE(Load(tabs, "tabs.wri"));
  const TTabTable* table = TabManager()->Table(tabs.Par(0)->Format.TabTable);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->Tabs.size(), 14u);
  EXPECT_EQ(TabPosition(table->Tabs[13]), 14 * 360);
  EXPECT_EQ(TabKind(table->Tabs[3]), tkDecimal);
  EXPECT_EQ(TabKind(table->Tabs[0]), tkLeft);
}

TEST_F(WriteReaderTest, MetafilesAreKeptAndBitmapsDropped) {
  TDoc doc(true);
  ASSERT_TRUE(Load(doc, "pictures.wri"));
  EXPECT_EQ(PlainOf(doc).substr(0, 15), "<10>After\nEnd\n");
  ASSERT_EQ(doc.Pictures.size(), 1u);
  const TDocObject& picture = *doc.Pictures[0];
  EXPECT_EQ(picture.ObjWidth, 1440);
  EXPECT_EQ(picture.ObjHeight, 720);
  EXPECT_EQ(picture.ScaleX, 100);
  EXPECT_EQ(picture.ScaleY, 50);
}

TEST_F(WriteReaderTest, DamagedFilesEndWithTheMessage) {
  TDoc loop(true);
  EXPECT_FALSE(Load(loop, "fontloop.wri"));
  ASSERT_FALSE(presenter_.Texts.empty());
  EXPECT_NE(presenter_.Texts.back().find("Error opening document"), std::string::npos) << presenter_.Texts.back();
  // The text's end beyond the file.
  std::string bytes = testsupport::ReadFile(dir_.File("basic.wri"));
  bytes[14] = static_cast<char>(0xF0);
  bytes[15] = static_cast<char>(0x7F);
  testsupport::WriteFile(dir_.File("beyond.wri"), bytes);
  presenter_.Texts.clear();
  TDoc beyond(true);
  EXPECT_FALSE(Load(beyond, "beyond.wri"));
  ASSERT_FALSE(presenter_.Texts.empty());
  EXPECT_NE(presenter_.Texts.back().find("Error opening document"), std::string::npos);
}

TEST_F(WriteReaderTest, TheCorpusFileGivesItsText) {
  const std::string shared = std::getenv("QV_SHARED_DIR") ? std::getenv("QV_SHARED_DIR") : QV_SHARED_DIR;
  const std::string path = shared + "/corpus/openpreserve/MSWrite_testWindowsWrite.wri";
  const std::string bytes = testsupport::ReadFile(path);
  if (bytes.empty()) GTEST_SKIP() << "no corpus";
  TDoc doc(true);
  ASSERT_TRUE(LoadMemory(doc, bytes.data(), bytes.size(), dfWrite, true));
  EXPECT_NE(PlainOf(doc).find("Sluwe Sjaantje sloeg de slome slager."), std::string::npos) << PlainOf(doc);
  // Write saved it without a page count at 96: the load still recognises it.
  ASSERT_EQ(bytes[96] | bytes[97], 0);
  testsupport::WriteFile(dir_.File("corpus.wri"), bytes);
  TDoc detected(true);
  ASSERT_TRUE(Load(detected, "corpus.wri"));
  EXPECT_EQ(detected.Format, dfWrite);
  EXPECT_EQ(PlainOf(detected), PlainOf(doc));
}
