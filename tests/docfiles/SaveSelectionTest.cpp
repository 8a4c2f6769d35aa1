/*
 * Exercises saving a selection, its pictures and clips to files, and reads the results back from
 * disk. A fake dialog service edits the prepared state or cancels, while a second fake collects
 * the message texts, so each test can check the suggested name, the file written and the error
 * shown. The fixture builds a three-paragraph document in a temporary folder and points the clip
 * library there. Picture numbering lives in the global options and carries over from one save to
 * the next, so the order of saves inside a test matters.
 */
#include "docfiles/SaveSelection.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

#include "docfiles/DocLoad.h"
#include "docfiles/DocSave.h"
#include "docfiles/Encrypt.h"
#include "docfiles/SaveCommands.h"
#include "document/Document.h"
#include "document/Fragment.h"
#include "document/Pictures.h"
#include "foundation/ColorReduction.h"
#include "foundation/Folders.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/PNG.h"
#include "platform/MetafileWriter.h"
#include "platform/Dialogs.h"
#include "tests/support/DocTestSupport.h"
#include "tests/support/LibreOfficeSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::ContentBuilder;

// Collects message texts in the order shown and answers mrOk at once, so a failing save can be
// checked by the number of boxes and their wording. Tests that provoke several errors clear Texts
// in between.
class Boxes : public platform::IMessageDialogPresenter {
 public:
  std::vector<AnsiString> Texts;
  platform::TMessageDialogAnswer ShowMessageDialog(const platform::TMessageDialogDescription& d) override {
    Texts.push_back(d.Text);
    return {mrOk, 0, false, false};
  }
  void ShowPlainMessage(const AnsiString& text, const AnsiString&) override { Texts.push_back(text); }
};

// Dialogs that answer as the test says: Choose gets the state the command prepared.
class FakeUi : public ISaveSelectionServices {
 public:
  // When left empty, Run returns false, which the command sees as a cancelled dialog. A test that
  // sets it may change the file name and filter in place before accepting.
  std::function<bool(TSaveDialogState&)> Choose;
  std::vector<AnsiString> Suggested;
  int Sounds = 0;
  bool RunDocumentDialog() override { return Run(DocumentDialog()); }
  bool RunPictureDialog() override { return Run(PictureDialog()); }
  void PlaySoundEvent(std::int32_t) override { ++Sounds; }

 private:
  bool Run(TSaveDialogState& d) {
    // The name is recorded before Choose can overwrite it, so Suggested holds what the command
    // proposed and not what the test picked. Cancelled dialogs are recorded too.
    Suggested.push_back(d.FileName);
    return Choose ? Choose(d) : false;
  }
};

// The bytes are a PNG signature followed by plain text, so no decoder could read them. Saving this
// picture as PNG can only succeed when the stored bytes are copied unchanged, which the tests
// confirm by comparing whole files.
const TSavedPicture& Png() {
  static const TSavedPicture p = [] {
    TSavedPicture s;
    s.Png = "\x89PNG\r\n\x1A\n-not-decoded-here-";
    return s;
  }();
  return p;
}

class SaveSelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* line : {"Is this the first sentence? More text.", "Second paragraph.", "Third."}) {
      ContentBuilder c;
      c.Text(line).ParEnd();
      // The first line goes into the empty paragraph a new document already has, which holds one
      // character at most. After that its count is larger, so the other two lines are appended and
      // the document ends up with three paragraphs.
      TPar* p = Doc.ParCount() == 1 && Doc.Par(0)->CharCount() <= 1 ? Doc.Par(0) : Doc.AppendNewPar(stMain);
      p->SetContent(c.bytes);
    }
    Doc.FileName = dir.File("own.rtf");
    Options()->ClipLib.ClipLibraryFolder = dir.File("Clips");
    Options()->LoadSave.SuperCmpctSave = false;
  }
  // Loads a written file into a separate document, with the format detected from the file, and
  // returns one string per paragraph without its end mark. It also leaves the file's title in
  // loadedTitle, so a title check has to follow the call it belongs to.
  std::vector<AnsiString> LoadText(const AnsiString& file) {
    TDoc back(true);
    TDocOpeningOptions o;
    o.Source = dsFile;
    o.FileName = file;
    o.Format = dfDetect;
    o.WholeDocument = true;
    EXPECT_TRUE(Load(back, o));
    std::vector<AnsiString> lines;
    for (std::int32_t i = 0; i < back.ParCount(); ++i) {
      TPar& p = *back.Par(i);
      AnsiString text(reinterpret_cast<const char*>(p.PlainText.Data()), static_cast<std::size_t>(p.CharCount()));
      if (!text.empty() && text.back() == static_cast<char>(pcParEnd)) text.pop_back();
      lines.push_back(text);
    }
    loadedTitle = back.Props.Title;
    return lines;
  }

  testsupport::TempDir dir;
  TDoc Doc{true};
  Boxes boxes;
  // Each scoped registration is declared after the fake it refers to. Members are destroyed in
  // reverse order, so the registration ends while the fake still exists; swapping the two would
  // leave it with a dead object.
  platform::TScopedService<platform::IMessageDialogPresenter> presenter{platform::MessageDialogPresenterSlot, boxes};
  FakeUi ui;
  platform::TScopedService<ISaveSelectionServices> uiScope{SaveSelectionServicesSlot, ui};
  WideString loadedTitle;
};

TEST_F(SaveSelectionTest, NamesAreFilledInAsText) {
  // The values go into the last two "%s" of the template, the number before the extension. A
  // template without them, such as "%d%x", is replaced by the default "Picture%s.%s".
  EXPECT_EQ(FormatPictureName("Picture%s.%s", "007", "bmp"), "Picture007.bmp");
  EXPECT_EQ(FormatPictureName("a%sb%s.%s", "12", "png"), "a%sb12.png");  // the user's own "%s" stays
  EXPECT_EQ(FormatPictureName("%d%x", "1", "png"), "Picture1.png");
  // The folder name itself contains "%d" and "%s". These have to survive, since the number belongs
  // in the "%d" of the file name alone.
  const AnsiString odd = dir.File("100%d %s");
  ASSERT_TRUE(CreateFolderPath(odd));
  EXPECT_EQ(MakeNumberedFileName(odd + "/Clip %d.png"), odd + "/Clip 1.png");
  // With "Clip 1.png" on disk the first free number is 2. A pattern without "%d" has no place for
  // a number and gives an empty name.
  testsupport::WriteFile(odd + "/Clip 1.png", "");
  EXPECT_EQ(MakeNumberedFileName(odd + "/Clip %d.png"), odd + "/Clip 2.png");
  EXPECT_EQ(MakeNumberedFileName(dir.File("Clip.png")), "");
}

// The cases fix the comparison rules: letter case and a closing slash on the folder make no
// difference, the folder counts as inside itself, "Clips2" does not match "Clips", and an empty
// folder contains nothing.
TEST_F(SaveSelectionTest, ClipFolderIsComparedByWholeComponents) {
  struct Case {
    const char* path;
    const char* folder;
    bool in;
  } cases[] = {
      {"/c/Clips/a.rtf", "/c/Clips", true},   {"/c/clips/sub/a.rtf", "/c/Clips/", true},
      {"/c/Clips", "/c/Clips", true},         {"/c/Clips2/a.rtf", "/c/Clips", false},
      {"/c/Clip", "/c/Clips", false},         {"/c/a.rtf", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPathInFolder(c.path, c.folder), c.in) << c.path << " in " << c.folder;
}

TEST_F(SaveSelectionTest, PictureNumbering) {
  TInternalOptions& state = Options()->Internal;
  state.SavePict_Index = 7;
  state.SavePict_Digits = 3;
  state.SavePict_Template = "Picture%s.%s";
  // Only the folder of this earlier name is kept. The proposed name is built from the numbering
  // state: index 7 padded to 3 digits, with the extension of the chosen filter, gives
  // "Picture007.bmp".
  ui.PictureDialog().FileName = dir.File("x");
  ui.PictureDialog().FilterIndex = 1;  // BMP
  EXPECT_FALSE(SavePictureAs(Doc, Png(), true));  // cancelled
  EXPECT_EQ(ui.Suggested.back(), dir.File("Picture007.bmp"));

  ui.PictureDialog().FilterIndex = 6;  // PNG
  ui.Choose = [&](TSaveDialogState& d) {
    d.FileName = dir.File("Holiday12.png");
    return true;
  };
  ASSERT_TRUE(SavePictureAs(Doc, Png(), true));
  // The name typed by the user becomes the new pattern. "Holiday12.png" is split into the template
  // "Holiday%s.%s", the number 12 and a width of 2, and the index then moves on to 13.
  EXPECT_EQ(state.SavePict_Template, "Holiday%s.%s");
  EXPECT_EQ(state.SavePict_Index, 13);
  EXPECT_EQ(state.SavePict_Digits, 2);
  EXPECT_EQ(testsupport::ReadFile(dir.File("Holiday12.png")), Png().Png);
  testsupport::WriteFile(dir.File("Holiday13.png"), "taken");
  // With false as the last argument the name comes from the numbering without a dialog.
  // "Holiday13.png" is taken, so it is skipped and left untouched, and the picture lands in
  // "Holiday14.png".
  ASSERT_TRUE(SavePictureAs(Doc, Png(), false));
  EXPECT_EQ(testsupport::ReadFile(dir.File("Holiday13.png")), "taken");
  EXPECT_EQ(testsupport::ReadFile(dir.File("Holiday14.png")), Png().Png);

  // The width is a minimum, so 999 is written in full even with Digits at 1. After 999 the index
  // starts again at 1.
  state.SavePict_Index = 999;
  state.SavePict_Template = "Wrap%s.%s";
  state.SavePict_Digits = 1;
  ASSERT_TRUE(SavePictureAs(Doc, Png(), false));
  EXPECT_TRUE(FolderExists(dir.Path()));
  EXPECT_EQ(testsupport::ReadFile(dir.File("Wrap999.png")), Png().Png);
  EXPECT_EQ(state.SavePict_Index, 1);

  // Every name of the cycle taken: one round, then the error.
  for (int n = 1; n <= 999; ++n) {
    char name[32];
    // The names are padded to three digits to match SavePict_Digits below. A different width would
    // leave free names, and the save would succeed.
    std::snprintf(name, sizeof name, "Full%03d.png", n);
    testsupport::WriteFile(dir.File(name), "");
  }
  state.SavePict_Template = "Full%s.%s";
  state.SavePict_Digits = 3;
  boxes.Texts.clear();
  EXPECT_FALSE(SavePictureAs(Doc, Png(), false));
  ASSERT_EQ(boxes.Texts.size(), 1u);
  // Calling rfind with position 0 looks for the text at the very start, so this is a prefix test
  // that leaves the rest of the message open.
  EXPECT_EQ(boxes.Texts[0].rfind("Cannot create file \"", 0), 0u);
}

// Every picture of the selection: the first named in the dialog, the rest numbered after it.
TEST_F(SaveSelectionTest, SavePicturesNumbersTheRestAfterTheFirst) {
  TBitmap bitmap(3, 2, 24);
  const std::vector<std::uint8_t> bmp = bitmap.SaveToBmp();
  testsupport::WriteFile(dir.File("in.bmp"), std::string(bmp.begin(), bmp.end()));
  ContentBuilder c;
  c.Text("a");
  // Each picture takes one character position in the paragraph, written as a tag holding the
  // object's handle. The content is "a" at 0, pictures at 1 to 3 and "b" at 4, so the selection
  // from 0 to 5 covers them all.
  for (int i = 0; i < 3; ++i) c.Tag(tcPicture, Doc.ObjectHandles.HandleOf(Doc.InsertPictureFile(dir.File("in.bmp"), pftDetect, 1)));
  c.Text("b").ParEnd();
  Doc.Par(0)->SetContent(c.bytes);
  Doc.SetSelection(0, 0, 0, 5, 0);
  ui.PictureDialog().FilterIndex = 6;  // PNG
  ui.Choose = [&](TSaveDialogState& d) {
    d.FileName = dir.File("Holiday12.png");
    return true;
  };
  testsupport::WriteFile(dir.File("Holiday13.png"), "taken");
  SavePictures(Doc);
  // One dialog serves three pictures. The first becomes 12, the second passes over the taken 13 to
  // 14 and the third gets 15, which leaves the index at 16.
  EXPECT_EQ(ui.Suggested.size(), 1u);
  for (const char* name : {"Holiday12.png", "Holiday14.png", "Holiday15.png"})
    EXPECT_EQ(testsupport::ReadFile(dir.File(name)).substr(0, 4), "\x89PNG") << name;
  EXPECT_EQ(testsupport::ReadFile(dir.File("Holiday13.png")), "taken");
  EXPECT_EQ(Options()->Internal.SavePict_Index, 16);

  // One picture selected goes to the clip library as a picture clip.
  Doc.SetSelection(0, 1, 0, 2, 0);
  ui.PictureDialog().FilterIndex = 1;  // BMP
  // Accepts the proposed name unchanged, as long as there is one.
  ui.Choose = [&](TSaveDialogState& d) { return !d.FileName.empty(); };
  AddToClipLibrary(Doc);
  EXPECT_EQ(testsupport::ReadFile(dir.File("Clips/Images/Clip 1.bmp")).substr(0, 2), "BM");

  // Cancelling the first saves none.
  Doc.SetSelection(0, 0, 0, 5, 0);
  // An empty function makes the fake report a cancelled dialog.
  ui.Choose = nullptr;
  SavePictures(Doc);
  EXPECT_NE(::access(dir.File("Holiday16.png").c_str(), F_OK), 0);
}

TEST_F(SaveSelectionTest, PictureTypesTheModelCanGive) {
  // A JPEG kept by the picture is written as it is, even one that cannot be decoded; what needs
  // its pixels then fails with the message, and so do GIF and TIFF.
  TSavedPicture jpeg;
  jpeg.Jpeg = "\xFF\xD8\xFF jpeg";
  EXPECT_TRUE(SavePictureToFile(Doc, jpeg, dir.File("a.jpg"), ptJpeg));
  EXPECT_EQ(testsupport::ReadFile(dir.File("a.jpg")), jpeg.Jpeg);
  for (int type : {ptBmp, ptEmf, ptWmf, ptGif, ptTiff, ptPng}) {
    // Cleared for each type, so the count below shows that every failed save gives exactly one
    // message.
    boxes.Texts.clear();
    EXPECT_FALSE(SavePictureToFile(Doc, jpeg, dir.File("b." + std::string(PictureTypeExtension(type))), type)) << type;
    ASSERT_EQ(boxes.Texts.size(), 1u) << type;
    EXPECT_EQ(boxes.Texts[0].rfind("Cannot create file \"", 0), 0u);
  }
  // A link at the target is replaced, not written through.
  testsupport::WriteFile(dir.File("outside"), "keep");
  ASSERT_EQ(::symlink(dir.File("outside").c_str(), dir.File("c.png").c_str()), 0);
  EXPECT_TRUE(SavePictureToFile(Doc, Png(), dir.File("c.png"), ptPng));
  EXPECT_EQ(testsupport::ReadFile(dir.File("outside")), "keep");
  // The target ".." is an existing folder, which a file cannot replace, so the save has to report
  // failure.
  EXPECT_FALSE(SavePictureToFile(Doc, Png(), dir.File(".."), ptPng));
}

// A real 5 x 3 picture in every form the program writes, read back by ImageMagick (and the
// metafiles by LibreOffice) at its size.
TEST_F(SaveSelectionTest, PictureFilesReadBackAtTheirSize) {
  TBitmap bitmap(5, 3, 24);
  for (std::int32_t y = 0; y < 3; ++y)
    for (std::int32_t x = 0; x < 5; ++x) bitmap.SetPixelValue(x, y, x == y ? 0x0000FF : 0xFFFFFF);
  TSavedPicture picture;
  // Emf and Jpeg stay empty here, so the EMF and JPEG files below have to be converted from the
  // PNG or the metafile bits and cannot be copied from stored bytes.
  picture.Png = [&] {
    TPNGImage png(bitmap);
    const std::vector<std::uint8_t> bytes = png.SaveToMemory();
    return std::string(bytes.begin(), bytes.end());
  }();
  platform::TMetafilePict pict;
  auto wmf = platform::ConvertEmfToWmf(*BitmapToMetafile(bitmap), pict);
  ASSERT_TRUE(wmf);
  picture.Metafile.assign(wmf->Bits().begin(), wmf->Bits().end());
  struct Case {
    int type;
    const char* file;
  } cases[] = {{ptBmp, "p.bmp"}, {ptEmf, "p.emf"}, {ptWmf, "p.wmf"}, {ptJpeg, "p.jpg"}, {ptPng, "p.png"}};
  for (const Case& c : cases) ASSERT_TRUE(SavePictureToFile(Doc, picture, dir.File(c.file), c.type)) << c.file;
  EXPECT_EQ(testsupport::ReadFile(dir.File("p.bmp")).substr(0, 2), "BM");
  const std::string emf = testsupport::ReadFile(dir.File("p.emf"));
  // An EMF header carries the signature " EMF" at byte 40. The size is checked first because
  // substr throws when its start lies beyond the end of the string.
  ASSERT_GT(emf.size(), 44u);
  EXPECT_EQ(emf.substr(40, 4), " EMF");
  // An enhanced metafile the picture keeps goes out unchanged.
  picture.Emf = emf;
  ASSERT_TRUE(SavePictureToFile(Doc, picture, dir.File("q.emf"), ptEmf));
  EXPECT_EQ(testsupport::ReadFile(dir.File("q.emf")), emf);

  // The check is skipped where ImageMagick's identify is not installed, so a pass on such a
  // machine says nothing about these sizes.
  if (std::system("command -v identify >/dev/null 2>&1") == 0) {
    for (const char* file : {"p.bmp", "p.jpg", "p.png"}) {
      const std::string out = dir.File("identify.txt");
      ASSERT_EQ(std::system(("identify -format '%wx%h' '" + dir.File(file) + "' > '" + out + "'").c_str()), 0) << file;
      EXPECT_EQ(testsupport::ReadFile(out), "5x3") << file;
    }
  }
  if (testsupport::HaveLibreOffice()) {
    // LibreOffice places each metafile as a picture of 5 x 3 pixels at 96 per inch.
    ASSERT_EQ(::rename(dir.File("p.wmf").c_str(), dir.File("w.wmf").c_str()), 0);
    // Both metafiles started out with the base name "p" and would convert to the same "p.fodg".
    // With the WMF renamed to "w.wmf", each keeps an output of its own.
    ASSERT_TRUE(testsupport::LibreOfficeConvert(dir, {"p.emf", "w.wmf"}, "fodg"));
    for (const char* file : {"p.fodg", "w.fodg"}) {
      const std::string drawing = testsupport::ReadFile(dir.File(file));
      std::smatch m;
      ASSERT_TRUE(std::regex_search(drawing, m, std::regex("<draw:frame[^>]*svg:width=\"([0-9.]+)cm\" svg:height=\"([0-9.]+)cm\"")))
          << file;
      // At 96 pixels per inch, 5 pixels are 5 * 2.54 / 96 = 0.132 cm and 3 pixels are 0.079 cm.
      // One pixel is about 0.026 cm, so the tolerance of 0.002 still catches an error of a single
      // pixel.
      EXPECT_NEAR(std::stod(m[1].str()), 5 * 2.54 / 96, 0.002) << file;
      EXPECT_NEAR(std::stod(m[2].str()), 3 * 2.54 / 96, 0.002) << file;
    }
  }
}

TEST_F(SaveSelectionTest, WriteRangeLeavesTheDocumentAsItWas) {
  Doc.SetModified(true);
  // The end offset is exclusive: offsets 0 to 6 of the second paragraph give "Second". Writing the
  // extract must not touch the document's file name or modified state, nor leave dsWritingExtract
  // set.
  TDocRange r{{1, 0, 0, 0}, {1, 6, 0, 0}};
  ASSERT_TRUE(WriteRangeToFile(Doc, r, dir.File("extract.rtf"), dfRtf));
  EXPECT_EQ(Doc.FileName, dir.File("own.rtf"));
  EXPECT_TRUE(Doc.Modified);
  EXPECT_FALSE(Doc.Flag(dsWritingExtract));
  EXPECT_EQ(LoadText(dir.File("extract.rtf")), std::vector<AnsiString>{"Second"});
  // A failed write leaves the old file.
  testsupport::WriteFile(dir.File("old.rtf"), "old");
  // Without write permission on the folder, no file can be created or renamed in it.
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0500), 0);
  // The result is kept and checked later, so that the folder is writable again before an assertion
  // can end the test. Root ignores permission bits, hence the check of the user id.
  const bool written = WriteRangeToFile(Doc, r, dir.File("old.rtf"), dfRtf);
  ::chmod(dir.Path().c_str(), 0700);
  if (::geteuid() != 0) {
    EXPECT_FALSE(written);
    EXPECT_EQ(testsupport::ReadFile(dir.File("old.rtf")), "old");
  }
}

TEST_F(SaveSelectionTest, SaveSelectionAsTakesItsTitleFromTheFirstSentence) {
  // The selection runs from the start of the first paragraph to offset 6 of the second, so the
  // file holds one whole paragraph and part of another. The title is the first sentence without
  // its question mark, and it goes into the file while the document keeps "Own title".
  Doc.SetSelection(0, 0, 1, 6, 0);
  Doc.Props.Title = u"Own title";
  Options()->LoadSave.UseDocFolder = true;
  Options()->LoadSave.DocFolder = dir.File("docs");
  ui.Choose = [&](TSaveDialogState& d) {
    EXPECT_EQ(d.Title, "Save Selection As");
    // The untitled name in the documents folder, with the extension of the last format.
    EXPECT_EQ(d.FileName.rfind(dir.File("docs/"), 0), 0u) << d.FileName;
    EXPECT_TRUE(d.FileName.ends_with(".rtf")) << d.FileName;
    d.FileName = dir.File("sel.rtf");
    return true;
  };
  SaveSelectionAs(Doc);
  EXPECT_EQ(LoadText(dir.File("sel.rtf")), (std::vector<AnsiString>{"Is this the first sentence? More text.", "Second"}));
  EXPECT_EQ(loadedTitle, u"Is this the first sentence");
  EXPECT_EQ(Doc.Props.Title, u"Own title");
  EXPECT_EQ(ui.Sounds, 1);
}

// An encrypted extract is written with the password typed for it; the document keeps its own.
TEST_F(SaveSelectionTest, EncryptedExtractTakesItsOwnPassword) {
  // The save commands' password dialog for the extract, the opening one to read it back.
  class SavingPassword : public ISaveCommandServices {
   public:
    int Asked = 0;
    bool Cancel = false;
    bool AskPasswordForSaving(TDoc&, AnsiString& obscured) override {
      ++Asked;
      // The password is filled in even when the answer is a cancel. This lets the second half of
      // the test show that a cancelled question does not leave it in the document.
      obscured = GetEncryptionManager().ObscureText("extract pw");
      return !Cancel;
    }
  } saving;
  platform::TScopedService<ISaveCommandServices> scopedSaving(SaveCommandServicesSlot, saving);
  class Passwords : public IPasswordServices {
   public:
    bool AskOpeningPassword(AnsiString& p) override {
      p = "extract pw";
      return true;
    }
  } passwords;
  platform::TScopedService<IPasswordServices> scoped(PasswordServicesSlot, passwords);
  Doc.Password = GetEncryptionManager().ObscureText("own pw");
  const AnsiString own = Doc.Password;
  Doc.SetSelection(1, 0, 1, 6, 0);
  ui.Choose = [&](TSaveDialogState& d) {
    d.FileName = dir.File("sel.cod");
    // The format is chosen through the dialog's filter index, as a user would do it.
    // FormatToFilter gives the index, so the test does not depend on the order of the filters.
    d.FilterIndex = ui.FormatToFilter(dfEncrypted);
    return true;
  };
  SaveSelectionAs(Doc);
  EXPECT_EQ(saving.Asked, 1);
  EXPECT_EQ(Doc.Password, own);
  EXPECT_EQ(testsupport::ReadFile(dir.File("sel.cod")).substr(0, 10), "987D Ttcad");
  EXPECT_EQ(LoadText(dir.File("sel.cod")), std::vector<AnsiString>{"Second"});

  // Cancelling the question writes nothing and still gives the document its password back.
  saving.Cancel = true;
  ui.Choose = [&](TSaveDialogState& d) {
    d.FileName = dir.File("none.cod");
    d.FilterIndex = ui.FormatToFilter(dfEncrypted);
    return true;
  };
  SaveSelectionAs(Doc);
  EXPECT_NE(::access(dir.File("none.cod").c_str(), F_OK), 0);
  EXPECT_EQ(Doc.Password, own);
}

TEST_F(SaveSelectionTest, SeparateRangesAreRefused) {
  Doc.SetSelection(0, 0, 0, 2, 0);
  // A second range in the third paragraph makes the selection discontinuous. Both commands have to
  // refuse it before a dialog opens, which the empty Suggested list confirms.
  Doc.Selection.InsertRange(1, TDocRange{{2, 0, 0, 0}, {2, 3, 0, 0}});
  SaveSelectionAs(Doc);
  AddTextToClipLibrary(Doc);
  ASSERT_EQ(boxes.Texts.size(), 2u);
  EXPECT_NE(boxes.Texts[0].find("\"save selection to file\" operation"), std::string::npos);
  EXPECT_NE(boxes.Texts[1].find("\"Add to Clip Library\" operation"), std::string::npos);
  EXPECT_TRUE(ui.Suggested.empty());
}

TEST_F(SaveSelectionTest, ClipsGoIntoTheClipLibraryOnly) {
  // A picture clip in an empty library: "Clip 1" with the filter's extension.
  ui.PictureDialog().FilterIndex = 6;
  int runs = 0;
  ui.Choose = [&](TSaveDialogState& d) {
    ++runs;
    // The first answer lies outside the library, so the command shows a message and opens the
    // dialog again. The second answer is accepted, which makes two suggestions and one box.
    // "Clips2" shares its first letters with "Clips", so comparing plain prefixes would wrongly
    // let it through.
    if (runs == 1) {
      d.FileName = dir.File("Clips2/Clip 1.png");  // beside the library, not in it
      return true;
    }
    d.FileName = dir.File("Clips/Images/Clip 1.png");
    return true;
  };
  AddPictureToClipLibrary(Doc, Png());
  ASSERT_EQ(ui.Suggested.size(), 2u);
  EXPECT_EQ(ui.Suggested[0], dir.File("Clips/Images/Clip 1.png"));
  ASSERT_EQ(boxes.Texts.size(), 1u);
  EXPECT_EQ(boxes.Texts[0].rfind("Clips must be saved to the \"", 0), 0u);
  EXPECT_EQ(testsupport::ReadFile(dir.File("Clips/Images/Clip 1.png")), Png().Png);
  EXPECT_EQ(Options()->ClipLib.RecentClip, dir.File("Clips/Images/Clip 1.png"));
  EXPECT_EQ(Options()->ClipLib.AddGraphicClip_RecentFolder, "Images");

  // A text clip is named after the selection's first sentence.
  Doc.SetSelection(0, 0, 0, 38, 0);
  // The selection of 38 characters is the first paragraph's text without its end mark. The file
  // name takes the first sentence and drops the question mark, while the clip holds the full text.
  ui.Suggested.clear();
  ui.Choose = [&](TSaveDialogState& d) { return !d.FileName.empty(); };
  AddTextToClipLibrary(Doc);
  ASSERT_EQ(ui.Suggested.size(), 1u);
  EXPECT_EQ(ui.Suggested[0], dir.File("Clips/Is this the first sentence.rtf"));
  EXPECT_EQ(LoadText(dir.File("Clips/Is this the first sentence.rtf")), std::vector<AnsiString>{"Is this the first sentence? More text."});
}

}  // namespace
