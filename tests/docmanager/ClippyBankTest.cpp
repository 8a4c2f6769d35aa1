// The Zivire Reza (appending, emptying, pasting it) and the clipboard history (captures,
// captions, its length and files).
#include "docmanager/ClippyBank.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "docmanager/ClipHistory.h"
#include "docmanager/ClipboardManager.h"
#include "docmanager/PasteOperations.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Operation.h"
#include "document/Section.h"
#include "foundation/Files.h"
#include "foundation/Options.h"
#include "foundation/PNG.h"
#include "foundation/Unicode.h"
#include "resources/ProgramResources.h"
#include "tests/support/DocTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// The undo history is cleared after the paragraphs are set, so a document starts with no undo
// steps. Tests that compare UndoHistory.size() with 0 or 1 depend on this.
std::unique_ptr<TDoc> Doc(const std::vector<std::string>& pars) {
  auto doc = std::make_unique<TDoc>(false);
  doc->InitAsNewDocument();
  testsupport::SetMainParagraphs(*doc, pars);
  doc->ClearUndoHistory();
  return doc;
}

// Returns the main text as one string per paragraph. StoryEnd gives the index of the last
// paragraph, not a count, hence the <= in the loop. One 0x02 byte at the end of a paragraph is cut
// off, so expected lists hold the bare text.
std::vector<std::string> Texts(TDoc& doc) {
  std::vector<std::string> out;
  for (std::int32_t p = 0; p <= doc.StoryEnd(stMain); ++p) {
    std::string s = testsupport::Bytes(doc.Par(p)->PlainText);
    if (!s.empty() && s.back() == '\x02') s.pop_back();
    out.push_back(s);
  }
  return out;
}

// The paste body is registered as a lambda without captures, so it reaches the bank of the running
// test through this pointer. The fixture sets it in its constructor and resets it in its
// destructor.
TClippyBank* TheBank = nullptr;

// Members are destroyed in reverse order, so each scope lets go of its slot before the object
// behind it is gone. The clipboard must therefore stand before its scope, and the manager before
// managerScope.
struct ClippyBankTest : testing::Test {
  platform::TFakeClipboard clipboard;
  platform::TScopedService<platform::IClipboard> scope{platform::ClipboardSlot, clipboard};
  TClipboardManager manager;
  platform::TScopedService<TClipboardManager> managerScope{ClipboardManagerSlot, manager};
  TClippyBank bank;
  ClippyBankTest() {
    Options()->Edit.WiseCutPaste = false;
    Options()->Edit.ReplaceSel = true;
    TheBank = &bank;
    RegisterClippyBankPasteBody([] { return TheBank; }, true);
  }
  ~ClippyBankTest() override {
    RegisterClippyBankPasteBody(nullptr, false);
    TheBank = nullptr;
  }
};

TEST_F(ClippyBankTest, TheNewBankIsEmptyAndMarked) {
  EXPECT_TRUE(bank.IsEmpty());
  EXPECT_FALSE(bank.HasContent());
  EXPECT_TRUE(bank.Doc().Flag(dsClippyBank));
  EXPECT_EQ(bank.Doc().FileName, "Zivire Reza");
}

TEST_F(ClippyBankTest, EveryRangeIsAParagraphAtTheEndAndOneUndoStep) {
  auto source = Doc({"alpha beta gamma"});
  source->SetSelection(0, 0, 0, 5, 2);
  source->SetSelection(0, 11, 0, 16, 4);
  // The empty last paragraph of the bank takes the first range: no blank paragraph in front.
  ASSERT_TRUE(bank.AppendSelection(*source));
  EXPECT_EQ(Texts(bank.Doc()), (std::vector<std::string>{"alpha", "gamma"}));
  EXPECT_EQ(bank.Doc().UndoHistory.size(), 2u);
  // The bank's caret somewhere else does not matter: the next range goes to the end too.
  bank.Doc().PlaceCaret(TDocPosition{0, 2}, 4);
  source->SetSelection(0, 6, 0, 10, 2);
  ASSERT_TRUE(bank.AppendSelection(*source));
  EXPECT_EQ(Texts(bank.Doc()), (std::vector<std::string>{"alpha", "gamma", "beta"}));
  bank.Doc().Undo(true);
  EXPECT_EQ(Texts(bank.Doc()), (std::vector<std::string>{"alpha", "gamma"}));
  EXPECT_TRUE(bank.HasContent());
}

TEST_F(ClippyBankTest, ARectangleKeepsItsEmptyRowsInPlace) {
  auto source = Doc({"abcd", "x", "efgh", "ijkl"});
  // Columns 1..3 of four lines: the short second line has no character there.
  TCompoundFragment block;
  // InsertRange below counts from 0, so the fragment is emptied first. The three ranges then have
  // the indexes 0, 1 and 2 that the lists of empty rows refer to.
  block.SetCount(0);
  block.InsertRange(0, TDocRange{TDocPosition{0, 1}, TDocPosition{0, 3}});
  block.InsertRange(1, TDocRange{TDocPosition{2, 1}, TDocPosition{2, 3}});
  block.InsertRange(2, TDocRange{TDocPosition{3, 1}, TDocPosition{3, 3}});
  block.BlockSelection = 1;
  source->Selection.Assign(block);
  // An entry names the range after which an empty row stood. With 0 the row of "x" follows range
  // 0, "bc", so the bank gets "bc", "", "fg", "jk".
  const std::vector<std::int32_t> emptyRows{0};
  ASSERT_TRUE(bank.AppendSelection(*source, &emptyRows));
  EXPECT_EQ(Texts(bank.Doc()), (std::vector<std::string>{"bc", "", "fg", "jk"}));
  EXPECT_EQ(bank.Doc().UndoHistory.size(), 3u) << "one undo step a row with characters";
  // Rows before the first range and after the last one are kept too, each one paragraph.
  bank.Clear();
  // -1 stands for a row before the first range, and a repeated index gives one empty paragraph per
  // mention: -1, 2, 2 puts one in front of "bc" and two behind "jk", the range with index 2.
  const std::vector<std::int32_t> outer{-1, 2, 2};
  ASSERT_TRUE(bank.AppendSelection(*source, &outer));
  EXPECT_EQ(Texts(bank.Doc()), (std::vector<std::string>{"", "bc", "fg", "jk", "", ""}));
  // A list left from another rectangle (an index this one lacks) adds nothing.
  bank.Clear();
  // Index 0 would fit, but 7 is beyond the three ranges. The whole list is then ignored, so not
  // even the empty row after "bc" appears.
  const std::vector<std::int32_t> stale{0, 7};
  ASSERT_TRUE(bank.AppendSelection(*source, &stale));
  EXPECT_EQ(Texts(bank.Doc()), (std::vector<std::string>{"bc", "fg", "jk"}));
}

TEST_F(ClippyBankTest, ClearEmptiesInOneUndoStep) {
  auto source = Doc({"one", "two"});
  source->SetSelection(0, 0, 1, 3, 2);
  ASSERT_TRUE(bank.AppendSelection(*source));
  const std::size_t steps = bank.Doc().UndoHistory.size();
  bank.Clear();
  EXPECT_TRUE(bank.IsEmpty());
  EXPECT_EQ(bank.Doc().UndoHistory.size(), steps + 1);
  bank.Doc().Undo(true);
  EXPECT_EQ(Texts(bank.Doc()), (std::vector<std::string>{"one", "two"}));
}

// A bank file with a header, a footnote, a field and bookmarks; emptying it leaves one
// paragraph in the look of the built-in template, and one Undo brings everything back.
TEST_F(ClippyBankTest, ClearDropsOtherStoriesAndTakesTheTemplatesLook) {
  resources::RegisterProgramResources();
  testsupport::TempDir dir;
  const std::string file = dir.File("bank.rtf");
  testsupport::WriteFile(file,
                         "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\margl2000"
                         "{\\header \\pard head\\par}"
                         "\\pard\\sa400\\fs40 one{\\*\\bkmkstart mark}two{\\*\\bkmkend mark}"
                         "{\\footnote \\pard note\\par}"
                         "{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par"
                         "{\\*\\bkmkstart start}{\\*\\bkmkend start}last\\par}");
  ASSERT_TRUE(bank.LoadBankFile(file));
  TDoc& doc = bank.Doc();
  const std::int32_t parsBefore = doc.ParCount();
  ASSERT_GT(parsBefore, 3);
  ASSERT_NE(doc.Sections.front()->HeaderFooters[hfHeader], nullptr);
  ASSERT_FALSE(doc.Fields.empty());
  doc.Props.Title = u"kept until emptied";

  bank.Clear();
  EXPECT_TRUE(bank.IsEmpty());
  EXPECT_EQ(doc.ParCount(), 1) << "no header/footer or note paragraphs remain";
  for (TField* container : doc.Sections.front()->HeaderFooters) EXPECT_EQ(container, nullptr);
  doc.UpdateFieldPositions();
  EXPECT_TRUE(doc.Fields.empty()) << "fields, bookmarks and note containers are gone";
  EXPECT_TRUE(doc.Props.Title.empty());
  // The built-in "Zivire Reza.rtf": margins of 0.75 inch, 6 pt after, Arial 10 pt.
  EXPECT_EQ(doc.Sections.front()->PageSetup.MarginLeft, 1080);
  // Spacing and margins are in twips, 20 to a point and 1440 to an inch: 6 pt gives 120 and 0.75
  // inch gives 1080. FontSize counts half points, so 20 below means 10 pt.
  EXPECT_EQ(doc.Par(0)->Format.SpaceAfter, 120);
  TCharFormat format;
  doc.GetCharFormatAtOffset(*doc.Par(0), 0, format);
  EXPECT_EQ(format.FontSize, 20);

  doc.Undo(true);
  EXPECT_EQ(doc.ParCount(), parsBefore);
  EXPECT_NE(doc.Sections.front()->HeaderFooters[hfHeader], nullptr);
  EXPECT_EQ(doc.Sections.front()->PageSetup.MarginLeft, 2000);
  // The final "1" is the stored result of the PAGE field. The bookmark names and the field
  // instruction do not show in the paragraph's text.
  EXPECT_EQ(Texts(doc).front(), "onetwo1");
}

TEST_F(ClippyBankTest, PasteFillsEveryRangeLastFirstInOneStep) {
  auto source = Doc({"X"});
  source->SetSelection(0, 0, 0, 1, 2);
  ASSERT_TRUE(bank.AppendSelection(*source));
  auto target = Doc({"a b c"});
  // The ranges cover "a", "b" and "c" and leave the two spaces alone. Filling three ranges still
  // makes a single entry in the undo history, so one Undo restores the line.
  target->SetSelection(0, 0, 0, 1, 2);
  target->SetSelection(0, 2, 0, 3, 4);
  target->SetSelection(0, 4, 0, 5, 4);
  bank.PasteInto(*target);
  EXPECT_EQ(Texts(*target), (std::vector<std::string>{"X X X"}));
  ASSERT_EQ(target->UndoHistory.size(), 1u);
  target->Undo(true);
  EXPECT_EQ(Texts(*target), (std::vector<std::string>{"a b c"}));
}

TEST_F(ClippyBankTest, AnEmptyBankPastesNothing) {
  auto target = Doc({"abc"});
  bank.PasteInto(*target);
  EXPECT_EQ(target->UndoHistory.size(), 0u);
}

TEST_F(ClippyBankTest, TheBankFileReplacesTheTemplate) {
  testsupport::TempDir dir;
  const AnsiString file = dir.File("Zivire Reza.rtf");
  ASSERT_EQ(SaveStringToFile(file, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 kept text\\par}"), 0);
  ASSERT_TRUE(bank.LoadBankFile(file));
  EXPECT_EQ(Texts(bank.Doc())[0], "kept text");
  EXPECT_TRUE(bank.Doc().Flag(dsClippyBank));
  // Loading is not an edit: the bank keeps its dsClippyBank flag but counts as unmodified. A
  // missing file is reported by false.
  EXPECT_EQ(bank.Doc().Modified, 0);
  EXPECT_FALSE(bank.LoadBankFile(dir.File("missing.rtf")));
}

// ---------------------------------------------------------------------------------------------
// The history

struct ClipHistoryTest : testing::Test {
  platform::TFakeClipboard clipboard;
  platform::TScopedService<platform::IClipboard> scope{platform::ClipboardSlot, clipboard};
  TClipboardManager manager;
  TClipHistory history;

  // Another program copies; the capture as the idle pass makes it.
  bool Copy(std::vector<std::pair<std::string, std::string>> offers, std::int32_t keep = 10) {
    // Offers are pairs of a MIME type and the bytes. Copy returns false both when the capture
    // finds nothing to take and when AddToHistory does not store it, so a test cannot tell the two
    // apart.
    clipboard.SetForeignContent(std::move(offers));
    TClipboardOpen open(manager, 0);
    if (!history.CaptureClipData(manager)) return false;
    return history.AddToHistory(manager, keep);
  }
};

TEST(ClipHistoryCaption, TextCaptions) {
  // A caption is the first line, trimmed and set in quotes. A blank first line gives an empty
  // caption without quotes, and a line may be 75 characters long before it is cut.
  const struct {
    const char* name;
    std::u16string text;
    std::u16string caption;
  } cases[] = {
      {"short", u"Hello", u"\"Hello\""},
      {"first line only, trimmed", u"  \tFirst line  \r\nsecond", u"\"First line\""},
      {"line feed alone ends the line", u"one\ntwo", u"\"one\""},
      {"blank", u" \r\n ", u""},
      {"exactly 75 is whole", std::u16string(75, u'a'), u"\"" + std::u16string(75, u'a') + u"\""},
  };
  for (const auto& c : cases) EXPECT_EQ(HistoryTextCaption(c.text), c.caption) << c.name;
  std::u16string longText;
  for (int i = 0; i < 200; ++i) longText += static_cast<char16_t>(u'a' + i % 26);
  EXPECT_EQ(HistoryTextCaption(longText), u"\"" + longText.substr(0, 75) + u"...\"");
}

TEST_F(ClipHistoryTest, CapturesNewContentOnlyNewestFirst) {
  ASSERT_TRUE(Copy({{"text/plain;charset=utf-8", "first"}}));
  EXPECT_FALSE(Copy({{"text/plain;charset=utf-8", "first"}}));  // the same text again
  ASSERT_TRUE(Copy({{"text/plain;charset=utf-8", "second"}}));
  ASSERT_EQ(history.Count(), 2u);
  EXPECT_EQ(WideToUtf8(history.Item(0).Caption()), "\"second\"");
  std::string bytes;
  ASSERT_TRUE(history.Item(1).ReadData(bytes));
  EXPECT_EQ(bytes, "first");
  history.MoveToFront(1);
  EXPECT_EQ(WideToUtf8(history.Item(0).Caption()), "\"first\"");
  // A file list always counts as new.
  EXPECT_TRUE(Copy({{"text/uri-list", "file:///tmp/a\r\n"}}));
  EXPECT_TRUE(Copy({{"text/uri-list", "file:///tmp/a\r\n"}}));
}

// A white background with one black pixel and one of the given colour makes three colours, as long
// as that colour is neither white nor black. Callers vary colour and width so that the pictures
// differ.
std::string PngOf(std::uint32_t color, std::int32_t width) {
  TPNGImage picture;
  static_cast<TBitmap&>(picture) = TBitmap(width, 4, 24);
  picture.Fill(0xFFFFFF);
  picture.SetPixelColor(0, 0, color);
  picture.SetPixelColor(1, 1, 0x000000);
  const std::vector<std::uint8_t> png = picture.SaveToMemory();
  return std::string(png.begin(), png.end());
}

// Pictures are numbered, kept as BMP files of a palette when they have few colours, and paste
// as such; a picture that cannot be read gives no entry.
TEST_F(ClipHistoryTest, PicturesAreNumberedAndKeptAsPaletteBitmaps) {
  ASSERT_TRUE(Copy({{"image/png", PngOf(0xFF0000, 5)}}));
  ASSERT_TRUE(Copy({{"image/png", PngOf(0x00FF00, 6)}}));
  EXPECT_EQ(WideToUtf8(history.Item(1).Caption()), "Clip 1 (picture)");
  EXPECT_EQ(WideToUtf8(history.Item(0).Caption()), "Clip 2 (picture)");
  EXPECT_EQ(history.Item(0).Format(), platform::CF_DIB);
  std::string bytes;
  ASSERT_TRUE(history.Item(0).ReadData(bytes));
  TBitmap kept;
  ASSERT_TRUE(kept.LoadFromBmp(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  EXPECT_EQ(kept.Width(), 6);
  // Three colours do not fit the two entries of a 1-bit palette, so the next BMP size, 4 bits, is
  // expected although the source had 24.
  EXPECT_EQ(kept.BitCount(), 4) << "three colours";
  EXPECT_EQ(kept.PixelColor(0, 0), 0x00FF00u);
  const platform::TMemoryClipData data = history.Item(0).AsClipData();
  ASSERT_EQ(data.Offers.size(), 1u);
  EXPECT_EQ(data.Offers[0].first, "image/bmp");

  EXPECT_FALSE(Copy({{"image/png", "\x89PNG-damaged"}}));
  EXPECT_EQ(history.Count(), 2u);
}

TEST_F(ClipHistoryTest, TheEleventhCaptureFreesTheOldestAndItsFile) {
  std::vector<AnsiString> files;
  // Names are collected oldest first, so files[0] belongs to the entry that the eleventh capture
  // pushes out and files[1] to one that remains until Clear.
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(Copy({{"text/plain;charset=utf-8", "text " + std::to_string(i)}}));
    files.push_back(history.Item(0).FileName());
  }
  struct stat st{};
  ASSERT_EQ(::stat(files[0].c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);  // the content may be a secret
  ASSERT_TRUE(Copy({{"text/plain;charset=utf-8", "text 10"}}));
  EXPECT_EQ(history.Count(), 10u);
  EXPECT_NE(::stat(files[0].c_str(), &st), 0);
  EXPECT_EQ(::stat(files[1].c_str(), &st), 0);
  history.Clear();
  EXPECT_NE(::stat(files[1].c_str(), &st), 0);
}

TEST_F(ClipHistoryTest, KeepingNoneKeepsNothing) {
  EXPECT_FALSE(Copy({{"text/plain;charset=utf-8", "x"}}, 0));
  EXPECT_EQ(history.Count(), 0u);
}

TEST_F(ClipHistoryTest, AnEntryPastesItsContentAgain) {
  ASSERT_TRUE(Copy({{"text/plain;charset=utf-8", "earlier"}}));
  ASSERT_TRUE(Copy({{"text/plain;charset=utf-8", "later"}}));
  // PasteClipboard is given no manager, so the test's own one is put in the slot. The fixture
  // leaves the slot alone because its other tests pass the manager directly.
  platform::TScopedService<TClipboardManager> managerScope{ClipboardManagerSlot, manager};
  RegisterPasteBodies(true);
  Options()->Edit.WiseCutPaste = false;
  auto doc = Doc({"ab"});
  doc->PlaceCaret(TDocPosition{0, 1}, 4);
  const platform::TMemoryClipData data = history.Item(1).AsClipData();
  // While drop data is set, the paste reads it in place of the clipboard, which still holds
  // "later". The manager gets a pointer, so it is reset to null before data goes out of scope.
  manager.SetDropData(&data);
  PasteClipboard(*doc, false, 0);
  manager.SetDropData(nullptr);
  RegisterPasteBodies(false);
  EXPECT_EQ(Texts(*doc), (std::vector<std::string>{"aearlierb"}));
}

}  // namespace
