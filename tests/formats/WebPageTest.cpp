/*
 * Exercises saving a document as a web page: how picture files are numbered, renamed and written,
 * which image format is picked, and how notes are numbered in the page. The fixture holds a
 * document with pictures, a temporary folder and a running counter, and its Plan() collects the
 * pictures, picks PNG for them and hands the counter on to the next plan. Tests then rename
 * images, save the plan and compare the names and files. The format test works on single images
 * with generated bitmaps, and the notes test loads its own RTF document instead of the fixture's.
 */
#include "formats/WebPage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "docfiles/DocSave.h"
#include "docfiles/DocLoad.h"
#include "document/Document.h"
#include "document/Fields.h"
#include "document/Section.h"
#include "foundation/Options.h"
#include "foundation/PNG.h"
#include "tests/support/DocTestSupport.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// The length is given because the data holds NUL bytes: without it the string would end after the
// 8 signature bytes. The literal is split after \x9C so that the following "c" is not read as
// another hex digit.
const std::string TinyPng(
    "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1F\x15\xC4\x89\0\0\0\rIDATx\x9C"
    "c\xF8\xCF\xC0\xF0\x1F\0\x05\0\x01\xFF\x89\x99=\x1D\0\0\0\0IEND\xAE\x42\x60\x82",
    70);

// Handles 1 and 2 are the tiny PNG picture.
class PictureServices : public ISaveServices {
 public:
  // For other handles the result is false and out stays untouched.
  bool DescribePicture(const TDoc&, std::int32_t handle, TSavedPicture& out, unsigned) override {
    if (handle != 1 && handle != 2) return false;
    out.Png = TinyPng;
    // 1440 twips are one inch, whatever the pixel size.
    out.WidthTwips = out.HeightTwips = 1440;
    return true;
  }
};

TEST(WebImageNamesTest, CounterWrapsPassesExistingFilesAndLeadsClipboardNamesWithTheTick) {
  testsupport::TempDir dir;
  const std::string folder = dir.File("");
  // The clash is by number, not by full name: the names asked for end in a dot, before an
  // extension is known, so a GIF also blocks 00002 for other formats.
  testsupport::WriteFile(folder + "Img00002.gif", "x");
  struct Case {
    std::int32_t counter;
    bool restart, clipboard;
    std::vector<std::string> names;
    // Counter after the last name was taken, so the number the next call starts from.
    std::int32_t next;
  };
  const Case cases[] = {
      {1, false, false, {"Img00001.", "Img00003."}, 4},    // 00002 exists as GIF
      {1, true, false, {"Img00001.", "Img00002."}, 3},     // restarted pages do not look
      {99999, true, false, {"Img99999.", "Img00001."}, 2},  // wraps to 1
      {7, true, true, {"Img4200007.", "Img4200008."}, 9},    // the tick count in front
  };
  for (const Case& c : cases) {
    TWebImageNaming naming;
    naming.Folder = folder;
    naming.Counter = c.counter;
    naming.Restart = c.restart;
    naming.Clipboard = c.clipboard;
    // Set in every case, but expected only in the clipboard names: 42 followed by 00007 gives
    // Img4200007.
    naming.Tick = 42;
    for (const std::string& expected : c.names) EXPECT_EQ(NextImageFileName(naming), folder + expected);
    EXPECT_EQ(naming.Counter, c.next);
  }
}

class WebPageTest : public ::testing::Test {
 protected:
  WebPageTest() : root_(&presenter_), services_(SaveServicesSlot, pictures_) {
    root_.Options().SaveAsWeb.SepFldr = false;
    testsupport::ContentBuilder p0;
    // Three tags but two handles: picture 1 comes twice and must share one image, so a plan holds
    // 2 images, not 3.
    p0.Text("One ").Tag(tcPicture, 1).Text(" two ").Tag(tcPicture, 2).Text(" again ").Tag(tcPicture, 1).ParEnd();
    doc_.Par(0)->SetContent(p0.bytes);
  }
  // Reads counter_ and writes it back. The folder and counter must be set before the images get
  // their names. A first plan uses 1 and 2 and leaves 3, where the next one begins.
  TWebPagePlan Plan() {
    TWebPagePlan plan;
    plan.Naming.Folder = dir_.File("");
    plan.Naming.Counter = counter_;
    plan.Collect(doc_);
    plan.ChooseAll(TImageInfo::fmtPng);
    counter_ = plan.Naming.Counter;
    return plan;
  }
  // The order of these members matters: root_ takes the address of presenter_ and services_ is
  // given pictures_, so each must be built after, and destroyed before, what it refers to.
  testsupport::TRecordingPresenter presenter_;
  testsupport::ScopedProcessRoot root_;
  PictureServices pictures_;
  platform::TScopedService<ISaveServices> services_;
  testsupport::TempDir dir_;
  TDoc doc_{true};
  std::int32_t counter_ = 1;
};

TEST_F(WebPageTest, EachPictureOnceAndASecondPageNeverOverwritesTheFirstPagesImages) {
  TWebPagePlan first = Plan();
  ASSERT_EQ(first.Images.size(), 2u);
  EXPECT_EQ(first.Images[0].Info->OutputFileName, dir_.File("Img00001.png"));
  ASSERT_EQ(first.Save(doc_, dir_.File("one.htm"), u"Title", u"", u"Me"), srSaved);
  // With PNG chosen, the picture's bytes reach the output file unchanged.
  EXPECT_EQ(testsupport::ReadFile(dir_.File("Img00002.png")), TinyPng);
  const std::string html = testsupport::ReadFile(dir_.File("one.htm"));
  EXPECT_NE(html.find("Img00001.png"), std::string::npos) << html;
  EXPECT_NE(html.find("<title>Title</title>"), std::string::npos) << html;

  TWebPagePlan second = Plan();
  EXPECT_EQ(second.Images[0].Info->OutputFileName, dir_.File("Img00003.png"));
  EXPECT_EQ(second.Images[1].Info->OutputFileName, dir_.File("Img00004.png"));
  // The images stay with the plan after the save (their temporary files with them).
  ASSERT_EQ(second.Save(doc_, dir_.File("two.htm"), u"", u"", u""), srSaved);
  ASSERT_TRUE(second.Images[0].Info);
  EXPECT_TRUE(fs::exists(second.Images[0].Info->TempFiles[TImageInfo::fmtPng]));
}

TEST_F(WebPageTest, RenamingAndNumberingFromOne) {
  TWebPagePlan plan = Plan();
  // A bare name gets the plan's folder and the extension of the image's format.
  EXPECT_TRUE(plan.Rename(0, "photo"));
  EXPECT_EQ(plan.Images[0].Info->OutputFileName, dir_.File("photo.png"));
  // A name another image has moves that image to a new number.
  EXPECT_TRUE(plan.Rename(1, "photo.png"));
  EXPECT_EQ(plan.Images[1].Info->OutputFileName, dir_.File("photo.png"));
  // Numbers 1 and 2 were used up by Plan(), so the displaced image gets 3.
  EXPECT_EQ(plan.Images[0].Info->OutputFileName, dir_.File("Img00003.png"));
  // A name in a folder that does not exist is refused and the old name stays.
  EXPECT_FALSE(plan.Rename(0, dir_.File("no/such/folder/x.png")));
  EXPECT_EQ(plan.Images[0].Info->OutputFileName, dir_.File("Img00003.png"));
  // Starts again at 1 although the counter has moved on, and replaces names given by hand as well.
  plan.NumberFromOne();
  EXPECT_EQ(plan.Images[0].Info->OutputFileName, dir_.File("Img00001.png"));
  EXPECT_EQ(plan.Images[1].Info->OutputFileName, dir_.File("Img00002.png"));
}

}  // namespace

namespace {

// "Use optimal format": a photo (thousands of colours) is never GIF and becomes the smaller
// of PNG and JPEG (here JPEG); a two-colour drawing becomes PNG or GIF, whichever is smaller.
TEST_F(WebPageTest, TheSmallestFormatNeverMakesGifsOfPhotos) {
  auto pngOf = [](const std::function<std::uint32_t(int, int)>& colour) {
    TBitmap b(96, 96, 24);
    for (int y = 0; y < 96; ++y)
      for (int x = 0; x < 96; ++x) b.SetPixelColor(x, y, colour(x, y));
    const std::vector<std::uint8_t> bytes = TPNGImage(b).SaveToMemory();
    return AnsiString(bytes.begin(), bytes.end());
  };
  // The check for empty names below does not stop the test, so one could get here, and
  // fs::file_size throws for a missing file.
  auto size = [](const AnsiString& file) { return file.empty() ? std::uintmax_t(0) : fs::file_size(file); };
  // The drawing is vertical stripes 8 pixels wide: x 0 to 7 black, 8 to 15 white.
  struct {
    const char* Name;
    std::function<std::uint32_t(int, int)> Colour;
    // Expected ColourCount, which is a class and not an exact count: the two-colour drawing gives
    // 256, and the photo gives 0xFFFFFF though its 96 x 96 pixels can hold at most 9216 colours.
    std::int32_t Colours;
  } cases[] = {
      {"photo", [](int x, int y) { return static_cast<std::uint32_t>(((x * 7 + y * 13) % 256) << 16 | ((x * y) % 256) << 8 | ((x + 3 * y) % 256)); }, 0xFFFFFF},
      {"drawing", [](int x, int) { return (x / 8) % 2 == 0 ? 0u : 0xFFFFFFu; }, 256},
  };
  for (const auto& c : cases) {
    TSavedPicture picture;
    picture.Png = pngOf(c.Colour);
    TImageInfo info(picture, dir_.File("Img00001.png"));
    ASSERT_TRUE(info.ChooseFormat(TImageInfo::fmtSmallest)) << c.Name;
    EXPECT_EQ(info.ColourCount, c.Colours) << c.Name;
    // Each format is tried out in a temporary file, even GIF for the photo, where it cannot be
    // chosen.
    for (const AnsiString& temp : info.TempFiles) EXPECT_FALSE(temp.empty()) << c.Name;
    const std::uintmax_t png = size(info.TempFiles[0]), gif = size(info.TempFiles[1]), jpeg = size(info.TempFiles[2]);
    if (c.Colours > 256) {
      EXPECT_NE(info.Format, TImageInfo::fmtGif) << c.Name;
      // Follows from the measured sizes, with PNG winning a tie; the next check pins JPEG for this
      // picture.
      EXPECT_EQ(info.Format, jpeg < png ? TImageInfo::fmtJpeg : TImageInfo::fmtPng) << c.Name;
      EXPECT_EQ(info.Format, TImageInfo::fmtJpeg) << c.Name << " png " << png << " jpeg " << jpeg;
    } else {
      const int smaller = gif < png ? TImageInfo::fmtGif : TImageInfo::fmtPng;
      EXPECT_EQ(info.Format, jpeg < std::min(png, gif) ? TImageInfo::fmtJpeg : smaller) << c.Name;
      EXPECT_NE(info.Format, TImageInfo::fmtJpeg) << c.Name << " png " << png << " gif " << gif << " jpeg " << jpeg;
    }
    // The name began as .png, so choosing another format must also change the extension.
    EXPECT_EQ(info.OutputFileName.substr(info.OutputFileName.size() - 4), WebImageExtension(info.Format));
  }
}

}  // namespace

namespace {

// The page numbers its notes on through the document even where the sections restart them
// (as the pages would); the document keeps its own numbers and restart settings.
TEST_F(WebPageTest, NotesAreNumberedOnThroughThePage) {
  const std::string rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\pard One{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} "
      "First note.}\\par\\sect\\pard Two{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} Second note.}\\par}";
  const std::string source = dir_.File("notes.rtf");
  testsupport::WriteFile(source, rtf);
  TDoc doc(true);
  ASSERT_TRUE(LoadFile(doc, source));
  ASSERT_GE(doc.SectionCount(), 2);
  std::vector<TField*> refs;
  doc.UpdateFieldPositions();
  for (const auto& f : doc.Fields)
    if (f->Kind == fkNoteReference) refs.push_back(f.get());
  ASSERT_EQ(refs.size(), 2u);
  // As pagination numbers them with a restart in every section.
  for (const auto& section : doc.Sections) section->Footnotes.Restart = nrEachSection;
  // Both references now read "1", so a "[2]" in the page can only come from the page's own
  // numbering.
  for (TField* ref : refs) {
    ref->AutoNumbered = 1;
    ref->Number = 1;
    ref->NumberText = "1";
  }
  // Saved without Collect or ChooseAll, as the document has no pictures.
  TWebPagePlan plan;
  plan.Naming.Folder = dir_.File("");
  const std::string page = dir_.File("notes.htm");
  ASSERT_EQ(plan.Save(doc, page, u"Notes", u"", u""), srSaved);
  const std::string html = testsupport::ReadFile(page);
  EXPECT_NE(html.find("[1]"), std::string::npos) << html;
  EXPECT_NE(html.find("[2]"), std::string::npos) << html;
  // The saved page must leave no trace in the document: the second reference still reads "1", not
  // "2".
  for (TField* ref : refs) EXPECT_EQ(ref->NumberText, "1");
  for (const auto& section : doc.Sections) EXPECT_EQ(section->Footnotes.Restart, nrEachSection);
}

}  // namespace
