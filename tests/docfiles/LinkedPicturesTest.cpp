// Pictures linked by INCLUDEPICTURE fields after loading: a picture beside the document loads
// and the field goes; files elsewhere and downloads wait for one question per load; only
// regular files; the blank-picture test.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "docfiles/DocLoad.h"
#include "docfiles/DocSave.h"
#include "docfiles/PostLoad.h"
#include "document/Document.h"
#include "document/Fields.h"
#include "document/Lists.h"
#include "document/Pictures.h"
#include "foundation/Content.h"
#include "platform/ServiceSlot.h"
#include "tests/support/DocTestSupport.h"
#include "tests/support/PictureSamples.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace testsupport;

// Records each question and each address asked for, so the tests check how often and with what the
// loader calls out. Answer decides the reply to every question; it starts as false, so a test that
// wants downloads must set it first.
struct TFakeLinkServices : ILinkedPictureServices {
  bool Answer = false;
  std::vector<std::vector<AnsiString>> Questions;
  std::vector<AnsiString> Downloads;
  bool ConfirmFetch(const std::vector<AnsiString>& targets) override {
    Questions.push_back(targets);
    return Answer;
  }
  // An address containing "missing" fails before anything is written. Every other address yields
  // the sample PNG under fileName, so a fetched picture compares equal to SamplePixels. The limits
  // are only required to be above zero.
  bool DownloadHttpFile(const AnsiString& url, const AnsiString& fileName, std::size_t maxBytes, int seconds) override {
    Downloads.push_back(url);
    EXPECT_GT(maxBytes, 0u);
    EXPECT_GT(seconds, 0);
    if (url.find("missing") != AnsiString::npos) return false;
    WriteFile(fileName, PngBytes());
    return true;
  }
};

// The result part is left empty, so the field shows no picture of its own. The target goes into
// the RTF unescaped, so a backslash or brace in it would be read as RTF.
std::string Link(const std::string& target) {
  return "{\\field{\\*\\fldinst INCLUDEPICTURE \"" + target + "\"}{\\fldrslt }}";
}

// The pictures of the first paragraph: 'P' for a 4 x 3 sample, 'w' for the white stand-in.
std::string Pictures(TDoc& doc) {
  std::string out;
  for (TContentCursor c(doc.Par(0)->Content); !c.AtEnd(); c.Next()) {
    if (c.IsTag() && c.Code() == tcPicture) {
      // A handle that resolves to no object gives '?'. 'w' stands for any picture whose pixels
      // differ from the sample; its colour is not examined.
      TDocObject* o = doc.ObjectHandles.Resolve(c.Value());
      out += o == nullptr ? '?' : Pixels(*o) == SamplePixels() ? 'P' : 'w';
    }
  }
  return out;
}

int LinkFields(const TDoc& doc) {
  int n = 0;
  // Each comparison adds 0 or 1. The kind is tested too, so a bookmark is not counted.
  for (const auto& f : doc.Fields) n += f->Kind == fkField && f->FieldType == 67;
  return n;
}

class LinkedPicturesTest : public ::testing::Test {
 protected:
  TempDir docDir_, otherDir_;
  TFakeLinkServices services_;
  // Has to stay below services_: members are built in declaration order and destroyed in reverse,
  // so the fake exists for as long as this object refers to it.
  platform::TScopedService<ILinkedPictureServices> scoped_{LinkedPictureServicesSlot, services_};

  void SetUp() override {
    WriteFile(docDir_.File("pic.png"), PngBytes());
    ::mkdir(docDir_.File("sub").c_str(), 0700);
    WriteFile(docDir_.File("sub/deep.png"), PngBytes());
    WriteFile(otherDir_.File("private.png"), PngBytes());
  }
  int opened_ = 0;
  // Goes through a real file in docDir_, which is what makes pic.png a neighbour of the document.
  // The counter gives doc1.rtf, doc2.rtf and so on, so a test can open several. A failed load is
  // reported with EXPECT because ASSERT cannot be used in a function that returns a value.
  std::unique_ptr<TDoc> Open(const std::string& body) {
    const std::string name = docDir_.File("doc" + std::to_string(++opened_) + ".rtf");
    WriteFile(name, "{\\rtf1 " + body + "}");
    auto doc = std::make_unique<TDoc>(true);
    EXPECT_TRUE(LoadFile(*doc, name, dfRtf));
    return doc;
  }
};

TEST_F(LinkedPicturesTest, PicturesBesideTheDocumentLoadWithoutAsking) {
  // Three ways to name a file beside the document: a bare name, a path into a subdirectory and an
  // absolute path.
  auto doc = Open("a" + Link("pic.png") + Link("sub/deep.png") + Link(docDir_.File("pic.png")) + "b");
  EXPECT_EQ(Pictures(*doc), "PPP");
  EXPECT_EQ(LinkFields(*doc), 0);
  EXPECT_TRUE(services_.Questions.empty());
  // the stand-ins went with the fields
  EXPECT_EQ(doc->Pictures.size(), 3u);
}

TEST_F(LinkedPicturesTest, EverythingElseWaitsForOneQuestion) {
  // The second link climbs out of docDir_ and into otherDir_: if that were /tmp/x, it would read
  // ../x/private.png. It reaches the same file as the first link, so the question must name that
  // file once.
  const std::string body = Link(otherDir_.File("private.png")) + Link("../" + otherDir_.Path().substr(otherDir_.Path().rfind('/') + 1) + "/private.png") +
                           Link("http://example.org/a.png") + Link("http://example.org/a.png") + Link("pic.png");
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    // Clears the records of the previous round, and Answer with them, so Answer is set afterwards.
    // The object is assigned in place, which leaves the registered service the same one.
    services_ = {};
    services_.Answer = yes;
    auto doc = Open(body);
    ASSERT_EQ(services_.Questions.size(), 1u);
    // each file and address named once
    const std::vector<AnsiString> named = {otherDir_.File("private.png"), "http://example.org/a.png"};
    // The comparison covers order as well: the file comes before the address, as in the body.
    EXPECT_EQ(services_.Questions[0], named);
    // No: the stand-ins stay and nothing is fetched; Yes: one download for the one address
    EXPECT_EQ(Pictures(*doc), yes ? "PPPPP" : "wwwwP");
    // The fifth link, pic.png, needs no permission, so a No leaves four fields and not five.
    EXPECT_EQ(LinkFields(*doc), yes ? 0 : 4);
    EXPECT_EQ(services_.Downloads.size(), yes ? 1u : 0u);
  }
}

TEST_F(LinkedPicturesTest, WhatCannotBeLoadedKeepsItsStandIn) {
  services_.Answer = true;
  // not a regular file, no such file, a failed download, a file that is no picture, no name
  WriteFile(docDir_.File("text.png"), "no picture");
  auto doc = Open(Link("/dev/zero") + Link("sub") + Link("none.png") + Link("http://example.org/missing.png") +
                  Link("text.png") + "{\\field{\\*\\fldinst INCLUDEPICTURE \\\\d}{\\fldrslt }}");
  EXPECT_EQ(Pictures(*doc), "wwwwww");
  EXPECT_EQ(LinkFields(*doc), 6);
  // a picture the field already shows stays, and the field goes
  auto shown = Open("{\\field{\\*\\fldinst INCLUDEPICTURE \"none.png\"}{\\fldrslt {\\pict\\pngblip\\picwgoal60\\pichgoal45 " +
                    Hex(PngBytes()) + "}}}");
  // The link to none.png fails here too, but the field result already holds the sample, so the
  // picture is kept.
  EXPECT_EQ(Pictures(*shown), "P");
  EXPECT_EQ(LinkFields(*shown), 0);
}

TEST(LinkedPictureBlankTest, RowsOutsideTheMiddleThirdDecide) {
  TDoc doc(true);
  // Builds a white picture of 9 rows with one black row; -1 matches no row and leaves it all
  // white. A row is 3 pixels of 3 bytes, hence the 9 bytes set.
  auto picture = [&](int blackRow) {
    TBitmap b(3, 9, 24);
    for (int y = 0; y < 9; ++y) std::memset(b.ScanLine(y), y == blackRow ? 0 : 0xFF, 9);
    TPNGImage png(b);
    return NewPngPicture(&doc, png.SaveToMemory());
  };
  EXPECT_TRUE(IsPictureBlank(*picture(-1)));
  EXPECT_TRUE(IsPictureBlank(*picture(4)));   // the middle third does not count
  // Rows 0 to 2 and 6 to 8 form the outer thirds, so a single black row at either edge is enough.
  EXPECT_FALSE(IsPictureBlank(*picture(0)));
  EXPECT_FALSE(IsPictureBlank(*picture(8)));
}

}  // namespace

namespace {

// The list level refers to picture 0, which stands in the text inside the _PictureBullets
// bookmark. Loading has to hand that picture to the level and take both the bookmark and the
// picture out of the text.
TEST(PictureBulletsTest, BookmarkedPicturesBecomeTheBullets) {
  const std::string pict = "{\\pict\\pngblip\\picwgoal60\\pichgoal45 " + testsupport::Hex(testsupport::PngBytes()) + "}";
  const std::string rtf =
      "{\\rtf1{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23\\levelpicture0{\\leveltext\\'01\\u8226 ?;}"
      "{\\levelnumbers;}}\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}"
      "{\\*\\bkmkstart _PictureBullets}" + pict + "{\\*\\bkmkend _PictureBullets}\\pard\\ls1 item\\par}";
  TDoc doc(true);
  ASSERT_TRUE(LoadMemory(doc, rtf.data(), rtf.size(), dfRtf, false));
  ASSERT_FALSE(doc.Lists.empty());
  TDocObject* bullet = doc.Lists[0]->Levels[0].Picture;
  ASSERT_NE(bullet, nullptr);
  EXPECT_EQ(testsupport::Pixels(*bullet), testsupport::SamplePixels());
  for (const auto& f : doc.Fields) EXPECT_NE(f->Instruction, "_PictureBullets");
  for (std::int32_t p = 0; p < doc.ParCount(); ++p) {
    for (TContentCursor c(doc.Par(p)->Content); !c.AtEnd(); c.Next()) EXPECT_FALSE(c.IsTag() && c.Code() == tcPicture);
  }
  // saved, the bullet comes back from the list pictures
  TMemory saved;
  ASSERT_EQ(SaveDocumentToMemory(doc, saved), srSaved);
  const std::string text = testsupport::Bytes(saved);
  // Finding the keyword shows only that a list picture was written; loading the text again shows
  // that the level still finds it with the same pixels.
  EXPECT_NE(text.find("\\listpicture"), std::string::npos);
  TDoc back(true);
  ASSERT_TRUE(LoadMemory(back, text.data(), text.size(), dfRtf, false));
  ASSERT_FALSE(back.Lists.empty());
  TDocObject* again = back.Lists[0]->Levels[0].Picture;
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(testsupport::Pixels(*again), testsupport::SamplePixels());
}

}  // namespace
