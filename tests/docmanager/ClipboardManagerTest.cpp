/*
 * Runs the clipboard manager on a fake clipboard and checks copying, pasting, drops and the
 * question at shut-down; html5lib and LibreOffice then read what was offered. A copy goes from a
 * document's selection through CopySelection into an ordered list of MIME types and bytes. A paste
 * goes from such a list through ReadClipboard into a memory stream, which the fixture inserts into
 * a target document. The manager lists the offers when it opens, so content has to be set before
 * Open, and a change shows only after Close and a new Open. Drop data takes the clipboard's place
 * until it is set to null.
 */
#include "docmanager/ClipboardManager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "docfiles/DocLoad.h"
#include "document/Document.h"
#include "document/Fields.h"
#include "document/Pictures.h"
#include "foundation/Content.h"
#include "foundation/Files.h"
#include "foundation/MessageBox.h"
#include "platform/Bitmap.h"
#include "tests/support/LibreOfficeSupport.h"
#include "tests/support/PictureSamples.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestSupport.h"

namespace {

using platform::TClipFormat;
using Offers = std::vector<std::pair<std::string, std::string>>;

// The tests select by position in this text. In paragraph 0 "plain " takes characters 0 to 5 and
// "bold" 6 to 9; paragraph 1 begins with "second". Changing the words shifts these numbers.
constexpr const char* SmallRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}\\f0\\fs24 plain \\b bold\\b0  and "
    "\\i italic\\i0  words\\par \\f1 second line\\par}";

// A new empty document: one paragraph with its mark.
struct TNewDoc : TDoc {
  TNewDoc() : TDoc(true) { InitAsNewDocument(); }
};

// A failed load is recorded but does not stop the test, and the document is handed back all the
// same.
std::unique_ptr<TDoc> LoadRtf(const std::string& rtf, bool hidden = true) {
  auto doc = std::make_unique<TDoc>(hidden);
  EXPECT_TRUE(LoadMemory(*doc, rtf.data(), rtf.size(), dfRtf, true));
  return doc;
}

// The text of the main story, paragraphs joined by "|".
std::string MainText(TDoc& doc) {
  std::string out;
  // StoryEnd is the index of the last paragraph, not a count, hence the <=. The range runs up to
  // the full character count, mark included, yet the mark does not show in the text that comes
  // back.
  for (std::int32_t i = 0; i <= doc.StoryEnd(stMain); ++i) {
    AnsiString text;
    TDocRange r{{i, 0}, {i, doc.Par(i)->CharCount()}};
    doc.GetParagraphRangeText(r, text);
    if (i > 0) out += "|";
    out += text;
  }
  return out;
}

std::vector<std::string> MimeTypes(const Offers& offers) {
  std::vector<std::string> types;
  for (const auto& o : offers) types.push_back(o.first);
  return types;
}

// The order of the members matters: the fake is put into the service slot before the manager is
// built, and is taken out only after the manager is gone. The number of the RTF format is asked
// from the manager, as it is no fixed constant.
struct ClipboardTest : testing::Test {
  platform::TFakeClipboard clipboard;
  platform::TScopedService<platform::IClipboard> scope{platform::ClipboardSlot, clipboard};
  TClipboardManager manager;
  TClipFormat rtf = manager.RtfFormat();

  // Reads what the clipboard holds into a fresh document and gives its text.
  bool ReadInto(TDoc& target, bool plain = false, TClipFormat format = 0, TClipReadResult* out = nullptr) {
    // False means either that the clipboard did not open or that the read failed; tests that care
    // about the difference open the manager themselves.
    TClipboardOpen open(manager, 0);
    if (!open) return false;
    TMemory stream;
    TClipReadResult result;
    if (!manager.ReadClipboard(target, stream, plain, format, result)) return false;
    if (out != nullptr) *out = result;
    const TDocPosition at{0, 0};
    // The format that was really read decides how the stream goes in, not the one asked for. Both
    // text formats go through InsertText and differ in the last argument; rich text and pictures
    // arrive as document content with a paragraph count.
    if (result.Format == platform::CF_UNICODETEXT)
      target.InsertText(stream, at, 0x400);
    else if (result.Format == platform::CF_TEXT)
      target.InsertText(stream, at, 0);
    else
      target.InsertStream(stream, at, result.ParagraphCount, stMain, 0);
    return true;
  }
};

// Kind, first text format and preferred format over ordered offers.
TEST_F(ClipboardTest, KindAndFormatChoiceFollowTheOfferOrder) {
  const std::string png = testsupport::PngBytes();
  // The kinds have a rank that beats the order: a picture wins over plain text offered before it,
  // rich text over a picture offered before it, and files over a picture. Among texts UTF-8 wins
  // over text/plain. With nothing usable the first text format is -1 and the preferred one is
  // still CF_ENHMETAFILE, so the latter alone does not prove that there is a metafile.
  struct Case {
    Offers offers;
    TClipContentKind kind;
    std::int32_t firstText;
    TClipFormat preferred;  // 1000: RTF
  } cases[] = {
      {{{"text/plain", "a"}, {"image/png", png}}, cckPicture, platform::CF_TEXT, platform::CF_BITMAP},
      {{{"text/uri-list", "file:///tmp/a\r\n"}, {"image/png", png}}, cckFiles, -1, platform::CF_HDROP},
      {{{"image/png", png}, {"text/rtf", "{\\rtf1 a}"}, {"text/plain", "a"}}, cckRichText, platform::CF_TEXT, 1000},
      {{{"text/plain", "a"}, {"text/plain;charset=utf-8", "a"}}, cckText, platform::CF_UNICODETEXT,
       platform::CF_UNICODETEXT},
      {{{"text/html", "<b>a</b>"}}, cckNone, -1, platform::CF_ENHMETAFILE},
      {{{"image/x-emf", "x"}}, cckPicture, -1, platform::CF_ENHMETAFILE},
      {{{"image/bmp", "BM"}}, cckPicture, -1, platform::CF_DIB},
      // A list that is not all files is no file list on the clipboard.
      {{{"text/uri-list", "http://example.com/\r\n"}, {"text/plain", "x"}}, cckText, platform::CF_TEXT,
       platform::CF_TEXT},
      {{}, cckNone, -1, platform::CF_ENHMETAFILE},
  };
  for (const Case& c : cases) {
    // Has to come before Open, which takes the list of formats once.
    clipboard.SetForeignContent(c.offers);
    ASSERT_TRUE(manager.Open(0));
    EXPECT_EQ(manager.GetContentKind(), c.kind) << testing::PrintToString(c.offers);
    EXPECT_EQ(manager.GetFirstTextFormat(), c.firstText) << testing::PrintToString(c.offers);
    EXPECT_EQ(manager.GetPreferredFormat(), c.preferred == 1000 ? rtf : c.preferred)
        << testing::PrintToString(c.offers);
    manager.Close();
  }
}

TEST_F(ClipboardTest, DropsOfferAddressesAndOwnClipLibraryDrags) {
  // This type holds UTF-16: the address, a line feed and the title. The bytes are therefore copied
  // at two for each unit.
  std::u16string moz = u"https://example.com/page\ntitle";
  std::string mozBytes(reinterpret_cast<const char*>(moz.data()), moz.size() * 2);
  platform::TMemoryClipData drop({{"text/x-moz-url", mozBytes}});
  manager.SetDropData(&drop);
  ASSERT_TRUE(manager.Open(0));
  EXPECT_EQ(manager.GetContentKind(), cckText);
  EXPECT_EQ(manager.GetFirstTextFormat(), static_cast<std::int32_t>(manager.FileGroupFormat()));
  ASSERT_NE(manager.GetData(manager.FileGroupFormat()), nullptr);
  // The address comes back in single bytes and without the title.
  EXPECT_EQ(*manager.GetData(manager.FileGroupFormat()), "https://example.com/page");
  manager.Close();

  // Two addresses are not one shortcut; the clip library's type counts only in our own drag.
  const std::string lib = "application/x-quorvell-cliplib-" + std::to_string(::getpid());
  // The type's name ends in the id of this process. Having the name is still not enough: the drop
  // must also be marked as our own drag.
  platform::TMemoryClipData two({{"text/uri-list", "http://a/\r\nhttp://b/\r\n"}, {lib, "1"}});
  manager.SetDropData(&two);
  ASSERT_TRUE(manager.Open(0));
  EXPECT_EQ(manager.GetContentKind(), cckNone);
  EXPECT_FALSE(manager.HasFormat(manager.ClipLibraryFormat()));
  manager.Close();
  // The mark is set on the same object while the manager is closed; the next Open lists the
  // formats anew and lets the type in.
  two.OwnDrag = true;
  ASSERT_TRUE(manager.Open(0));
  EXPECT_TRUE(manager.HasFormat(manager.ClipLibraryFormat()));
  manager.Close();
  // The drop objects are locals and end before the fixture's manager does, so the manager must let
  // go of the pointer here.
  manager.SetDropData(nullptr);
}

TEST_F(ClipboardTest, OpenWaitsOnTheFakeClockAndFetchesOncePerOpen) {
  clipboard.SetForeignContent({{"text/plain", "abc"}});
  clipboard.HeldByOther = true;
  // Even with no time to wait there is one attempt, and it costs 10 ticks of the fake clock. A
  // wait of 10000 thus makes 10000 / 10 = 1000 attempts, without any real sleeping.
  EXPECT_FALSE(manager.Open(0));
  EXPECT_EQ(clipboard.Attempts, 1);
  EXPECT_EQ(clipboard.FakeTicks, 10u);
  clipboard.Attempts = 0;
  EXPECT_FALSE(manager.Open(10000));
  EXPECT_EQ(clipboard.Attempts, 1000);  // ten fake seconds

  clipboard.HeldByOther = false;
  ASSERT_TRUE(manager.Open(10000));
  ASSERT_NE(manager.GetData(platform::CF_TEXT), nullptr);
  // The content is swapped while the manager is open. It must go on with the list and the bytes it
  // already has: two calls of GetData, one fetch.
  clipboard.SetForeignContent({{"text/rtf", "{\\rtf1 x}"}});
  EXPECT_TRUE(manager.Open(0));  // open already: nothing listed again
  EXPECT_TRUE(manager.HasFormat(platform::CF_TEXT));
  ASSERT_NE(manager.GetData(platform::CF_TEXT), nullptr);
  EXPECT_EQ(clipboard.Fetches, 1);
  manager.Close();
  // Open was called twice and Close once: opens are not counted, and the first Close releases the
  // clipboard.
  EXPECT_FALSE(clipboard.Opened);
}

TEST_F(ClipboardTest, CopyOffersTheFormatsInOrderAndReadsBackWithFormatting) {
  auto doc = LoadRtf(SmallRtf);
  doc->SetSelection(0, 6, 0, 10, 2);  // "bold": whole words
  ASSERT_TRUE(manager.CopySelection(*doc, 0, nullptr));
  // The order is part of the contract, since readers may take the first type they know. RTF goes
  // out under two names with its own place for each, which is why later tests find the UTF-8 text
  // at index 2.
  EXPECT_EQ(MimeTypes(clipboard.Offers()), (std::vector<std::string>{"text/rtf", "Rich Text Format",
                                                                     "text/plain;charset=utf-8", "text/plain"}));
  EXPECT_EQ(clipboard.Offers()[2].second, "bold");
  // The RTF is offered without a closing zero byte, which programs on this platform would take as
  // part of the data.
  EXPECT_EQ(clipboard.Offers()[0].second.find('\0'), std::string::npos);
  EXPECT_TRUE(clipboard.OwnsContent());

  TNewDoc target;
  ASSERT_TRUE(ReadInto(target));
  EXPECT_EQ(MainText(target), "bold");
  TCharFormat f;
  // Position 2 lies inside "bold", away from both ends, where the format could be that of a
  // neighbour.
  target.GetCharFormatAt(TDocPosition{0, 2}, f);
  EXPECT_NE(f.Bold, 0);

  // Part of a word, and two ranges: "Non-whole Words"; two ranges go through a clip document.
  doc->SetSelection(0, 7, 0, 9, 2);
  // Characters 7 and 8 are the "ol" of "bold". A cut word adds one more type at the very end,
  // behind the text formats.
  ASSERT_TRUE(manager.CopySelection(*doc, 0, nullptr));
  EXPECT_EQ(clipboard.Offers().back().first, "application/x-quorvell-non-whole-words");
  doc->SetSelection(0, 0, 0, 5, 2);
  // The last argument 4 adds a range to the selection, where 2 replaces it; the count of 2 below
  // relies on this.
  doc->SetSelection(1, 0, 1, 6, 4);
  ASSERT_EQ(doc->Selection.Count(), 2);
  ASSERT_TRUE(manager.CopySelection(*doc, 0, nullptr));
  EXPECT_EQ(clipboard.Offers().back().first, "application/x-quorvell-non-whole-words");
  // The text of the two ranges is joined by a lone line feed. Read back as RTF, the same break is
  // a paragraph.
  EXPECT_EQ(clipboard.Offers()[2].second, "plain\nsecond");
  TNewDoc two;
  ASSERT_TRUE(ReadInto(two, false, rtf));
  EXPECT_EQ(MainText(two), "plain|second");

  // Text read as UTF-16; lone LF becomes a paragraph break, so an empty line stays.
  clipboard.SetForeignContent({{"text/plain;charset=utf-8", "a\n\nb\xC3\xA9"}});
  TNewDoc text;
  TClipReadResult result;
  ASSERT_TRUE(ReadInto(text, false, 0, &result));
  EXPECT_EQ(result.Format, platform::CF_UNICODETEXT);
  // MainText gives one byte for each character, so the two UTF-8 bytes C3 A9 come back as the
  // single E9.
  EXPECT_EQ(MainText(text), "a||b\xE9");
  // Plain text of other programs is UTF-8 too: Greek stays Greek.
  clipboard.SetForeignContent({{"text/plain", "\xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82"}});
  TNewDoc greek;
  ASSERT_TRUE(ReadInto(greek, false, 0, &result));
  EXPECT_EQ(result.Format, platform::CF_UNICODETEXT);
  WideString wide;
  // The Greek letters are read as wide text because the single-byte text could not show them. The
  // last character counted is the paragraph mark, so the range stops one short of it.
  greek.GetParagraphRangeWideText(TDocRange{{0, 0}, {0, greek.Par(0)->CharCount() - 1}}, false, wide);
  EXPECT_EQ(wide, u"\u03bb\u03cc\u03b3\u03bf\u03c2");
}

TEST_F(ClipboardTest, HtmlCopyBlockNumbersAndMarkers) {
  auto doc = LoadRtf(SmallRtf);
  // The selection runs from "bold" to the first three letters of "second", so the copied text ends
  // in "sec".
  doc->SetSelection(0, 6, 1, 3, 2);  // ends inside a paragraph
  manager.CopyAsHtml = true;
  ASSERT_TRUE(manager.CopySelection(*doc, 0, nullptr));
  // Switched off at once: the setting stays with the manager and would change the later copies in
  // this test.
  manager.CopyAsHtml = false;
  const Offers& offers = clipboard.Offers();
  ASSERT_GE(offers.size(), 4u);
  EXPECT_EQ(offers[0].first, "text/html");
  EXPECT_EQ(offers[1].first, "HTML Format");
  EXPECT_EQ(offers[2].first, "text/rtf");
  const std::string& block = offers[1].second;
  const std::string& part = offers[0].second;
  // The header has a fixed length because its numbers are padded to ten digits: the five lines
  // take 13 + 22 + 20 + 26 + 24 = 105 bytes. The first two, checked here, make 35.
  ASSERT_EQ(block.substr(0, 35), "Version:0.9\r\nStartHTML:0000000105\r\n");
  // The labels are 8, 14 and 12 characters long with their colons, and ten digits follow. The
  // colon also keeps the search from stopping at the markers in the page, which have the same
  // words without it.
  const std::size_t endHtml = std::stoul(block.substr(block.find("EndHTML:") + 8, 10));
  const std::size_t startFragment = std::stoul(block.substr(block.find("StartFragment:") + 14, 10));
  const std::size_t endFragment = std::stoul(block.substr(block.find("EndFragment:") + 12, 10));
  // All offsets count from the start of the block, so the header's 105 bytes come off before
  // comparing with the page alone.
  EXPECT_EQ(endHtml - 105, part.size());
  EXPECT_EQ(block.size(), 105 + part.size());
  EXPECT_EQ(block.substr(105), part);
  // The start offset points just behind its marker and line break, 20 + 2 = 22 bytes. The end
  // offset points at the line break before its marker: 2 + 18 + 2 = 22 bytes.
  EXPECT_EQ(block.substr(startFragment - 22, 22), "<!--StartFragment-->\r\n");
  EXPECT_EQ(block.substr(endFragment, 22), "\r\n<!--EndFragment-->\r\n");
  EXPECT_NE(part.find("bold"), std::string::npos);
  EXPECT_EQ(part.find("plain "), std::string::npos);  // only the copied part
  // The first and the last find are the same place, so the marker occurs just once in the page.
  EXPECT_EQ(part.find("<!--StartFragment-->"), part.rfind("<!--StartFragment-->"));

  // The page parses with html5lib and holds the copied text.
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.File("part.html"), part);
  // The path of the page is passed as an argument and the text is sent to a file, as std::system
  // gives back only a status. Without html5lib the command fails and so does the test.
  const std::string command = "/usr/bin/python3 -c \"import html5lib,sys; d = html5lib.parse(open(sys.argv[1], 'rb'), "
                              "treebuilder='etree', namespaceHTMLElements=False); "
                              "sys.stdout.write(''.join(d.find('body').itertext()))\" '" +
                              dir.File("part.html") + "' > '" + dir.File("text.txt") + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string text = testsupport::ReadFile(dir.File("text.txt"));
  EXPECT_NE(text.find("bold"), std::string::npos) << text;
  EXPECT_NE(text.find("sec"), std::string::npos) << text;

  // One format into a block: the RTF alone.
  std::string medium;
  // With a block given, the bytes of the one format asked for are put into it.
  ASSERT_TRUE(manager.CopySelection(*doc, rtf, &medium));
  EXPECT_EQ(medium.rfind("{\\rtf", 0), 0u);
}

TEST_F(ClipboardTest, PlantedLinksAtTheHtmlFolderLeaveTheirTargetsWhole) {
  testsupport::TempDir outside;
  testsupport::WriteFile(outside.File("keep.txt"), "keep");
  AnsiString folder = manager.HtmlTempFolder;
  ASSERT_FALSE(folder.empty());
  // The slash at the end has to go: with it, the calls below would act on the folder behind a link
  // and not on the link itself.
  folder.pop_back();
  ::rmdir(folder.c_str());
  // The name must be free by now. The result of rmdir is not looked at, since a folder still there
  // makes this call fail.
  ASSERT_EQ(::symlink(outside.Path().c_str(), folder.c_str()), 0);
  auto doc = LoadRtf(SmallRtf);
  doc->SetSelection(0, 0, 0, 5, 2);
  manager.CopyAsHtml = true;
  ASSERT_TRUE(manager.CopySelection(*doc, 0, nullptr));
  EXPECT_EQ(testsupport::ReadFile(outside.File("keep.txt")), "keep");
  struct stat st{};
  // lstat looks at the entry itself and does not follow it, so this proves that a real folder has
  // taken the place of the link.
  ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));

  // A link inside the folder: the next copy wipes the folder without following it.
  ASSERT_EQ(::symlink(outside.File("keep.txt").c_str(), (folder + "/planted").c_str()), 0);
  ASSERT_TRUE(manager.CopySelection(*doc, 0, nullptr));
  manager.CopyAsHtml = false;
  EXPECT_EQ(testsupport::ReadFile(outside.File("keep.txt")), "keep");
  // A failing lstat means that the link itself is gone; stat would fail for a link without a
  // target too.
  EXPECT_NE(::lstat((folder + "/planted").c_str(), &st), 0);
}

TEST_F(ClipboardTest, SinglePictureGivesMetafileAndBitmapButNoText) {
  TDoc doc(true);
  auto picture = std::make_unique<TDocPicture>(&doc);
  const std::string png = testsupport::PngBytes();
  ASSERT_TRUE(LoadPictureAsType(*picture, pftPng, std::vector<std::uint8_t>(png.begin(), png.end())));
  // The document takes over the picture, so the pointer is empty from here on; the handle is what
  // refers to it.
  const std::int32_t handle = doc.AddPicture(std::move(picture));
  TMemory stream;
  // The stream holds the tag with the handle and then a plain "x". The picture counts as one
  // character: 0 to 1 selects it alone, 0 to 2 takes the "x" as well.
  AppendTag(stream, tcPicture, handle);
  stream.AppendBlock("x", 1);
  doc.InsertStream(stream, TDocPosition{0, 0}, 0, stMain, 0);
  doc.SetSelection(0, 0, 0, 1, 2);
  ASSERT_TRUE(manager.CopySelection(doc, 0, nullptr));
  std::vector<std::string> types = MimeTypes(clipboard.Offers());
  // Index 1 is skipped: it holds the second name of the RTF.
  EXPECT_EQ(types[0], "text/rtf");
  EXPECT_EQ(types[2], "image/x-emf");
  EXPECT_EQ(types[3], "image/png");
  EXPECT_EQ(std::count(types.begin(), types.end(), "text/plain"), 0);

  // The same through the clip document of an HTML copy.
  manager.CopyAsHtml = true;
  ASSERT_TRUE(manager.CopySelection(doc, 0, nullptr));
  manager.CopyAsHtml = false;
  const std::vector<std::string> html = MimeTypes(clipboard.Offers());
  EXPECT_NE(std::find(html.begin(), html.end(), "image/png"), html.end());
  EXPECT_EQ(std::find(html.begin(), html.end(), "text/plain"), html.end());
  // Copied once more without HTML, because the next step takes the PNG by its index 3, which holds
  // only for the plain order.
  ASSERT_TRUE(manager.CopySelection(doc, 0, nullptr));

  // The bitmap read back is a picture of 96 dpi size.
  clipboard.SetForeignContent({{"image/png", clipboard.Offers()[3].second}});
  TNewDoc target;
  ASSERT_TRUE(ReadInto(target));
  ASSERT_EQ(target.Pictures.size(), 1u);
  // The size in the document is kept in twips and has to follow from the pixels: at 96 dpi one
  // pixel is 1440 / 96 = 15 twips.
  EXPECT_EQ(target.Pictures[0]->ObjWidth, target.ScreenPixelsToTwips(target.Pictures[0]->GetPixelSize().x));

  // A picture and a character: the text formats.
  doc.SetSelection(0, 0, 0, 2, 2);
  ASSERT_TRUE(manager.CopySelection(doc, 0, nullptr));
  types = MimeTypes(clipboard.Offers());
  EXPECT_EQ(types[2], "text/plain;charset=utf-8");
}

// A text read whose fallback ends on a picture reads the picture, never its bytes as text.
TEST_F(ClipboardTest, FallbackToAPictureSkipsTheTextStep) {
  // The type is listed like any other and fails only when its bytes are fetched, so the choice of
  // the format falls on the text first and the fallback has to run.
  struct TBrokenText : platform::TMemoryClipData {
    using TMemoryClipData::TMemoryClipData;
    bool Fetch(const std::string& mime, std::string& bytes) const override {
      return mime != "text/plain" && TMemoryClipData::Fetch(mime, bytes);
    }
  } drop({{"text/plain", "x"}, {"image/png", testsupport::PngBytes()}});
  manager.SetDropData(&drop);
  TNewDoc target;
  TClipReadResult result;
  // Plain text is asked for, yet the result names the bitmap: the caller has to go by the format
  // in the result, as ReadInto does.
  ASSERT_TRUE(ReadInto(target, true, 0, &result));
  EXPECT_EQ(result.Format, platform::CF_BITMAP);
  EXPECT_EQ(target.Pictures.size(), 1u);
  EXPECT_EQ(MainText(target).find("PNG"), std::string::npos);
  // With a requested format the picture step does not run.
  TNewDoc other;
  EXPECT_FALSE(ReadInto(other, false, platform::CF_TEXT));
  // The drop object ends with this test body, before the manager.
  manager.SetDropData(nullptr);
}

TEST_F(ClipboardTest, DamagedOffersInsertNothing) {
  std::string lyingPng = testsupport::PngBytes();
  // The signature, the length and the type of the first chunk take 16 bytes, and the width follows
  // with its highest byte first. 7F there makes it more than two thousand million.
  lyingPng[16] = '\x7F';  // width far beyond the pixel limit
  std::string bmp = "BM";
  bmp.resize(54, '\0');
  // A BMP has its width at byte 18 with the lowest byte first, so FF FF FF 7F reads as 2147483647,
  // the largest signed value.
  bmp[18] = '\xFF';
  bmp[19] = '\xFF';
  bmp[20] = '\xFF';
  bmp[21] = '\x7F';
  // Just enough to be taken for a metafile: the type of the first record and the signature at byte
  // 40. The sizes stay zero.
  std::string emf(108, '\0');
  emf[0] = 1;
  emf[40] = ' ';
  emf[41] = 'E';
  emf[42] = 'M';
  emf[43] = 'F';
  // The strings that start with a zero byte are built with their length, since a plain literal
  // would end at that byte and test an empty offer instead.
  const Offers cases[] = {
      {{"image/png", "\x89PNG\r\n\x1A\n"}},
      {{"image/png", lyingPng}},
      {{"image/bmp", bmp}},
      {{"image/x-emf", emf}},
      {{"image/x-emf", ""}},
      {{"text/plain", std::string("\0abc", 4)}},
      {{"text/plain;charset=utf-8", std::string("\0", 1)}},
      {{"text/rtf", std::string("\0{\\rtf1 x}", 10)}},
      {{"text/uri-list", std::string(200000, '\n')}},
  };
  for (const Offers& offers : cases) {
    clipboard.SetForeignContent(offers);
    TNewDoc target;
    EXPECT_FALSE(ReadInto(target)) << testing::PrintToString(offers);
    // A refused read must also leave the target as it was: one empty paragraph.
    EXPECT_EQ(MainText(target), "");
  }
  // Bytes that are no RTF, broken UTF-8 and lone surrogates still read as text or not at all,
  // without a crash.
  const Offers survivable[] = {
      {{"text/rtf", "not rtf at all"}},
      {{"text/plain", "\xFF\xFE\xC3"}},
      {{"text/plain;charset=utf-8", "a\xED\xA0\x80z"}},
  };
  for (const Offers& offers : survivable) {
    clipboard.SetForeignContent(offers);
    TNewDoc target;
    // The answer is ignored on purpose, as either one will do; the test is that the call returns.
    ReadInto(target);
  }
}

// The address of an "HTML Format" block: URL characters after "SourceURL:", trimmed.
TEST_F(ClipboardTest, HtmlSourceUrl) {
  // A space, a bracket or the byte 93 ends the address, while E9 counts as part of it. Blanks
  // after the label are skipped first. No label, or nothing behind it, gives an empty address.
  const std::pair<std::string, std::string> cases[] = {
      {"Version:0.9\r\nSourceURL:  http://example.com/a?b=1  \r\n<html>", "http://example.com/a?b=1"},
      {"SourceURL:http://x/[y]", "http://x/"},
      {"SourceURL:http://x/\x93quoted", "http://x/"},
      {"SourceURL:http://x/\xE9t\xE9", "http://x/\xE9t\xE9"},
      {"Version:0.9\r\n<html>", ""},
      {"SourceURL:", ""},
  };
  for (const auto& [block, url] : cases) {
    clipboard.SetForeignContent({{"HTML Format", block}});
    ASSERT_TRUE(manager.Open(0));
    EXPECT_EQ(manager.GetHtmlSourceUrl(), url) << block;
    manager.Close();
  }
  // Without an HTML block the answer is empty too, not an error.
  clipboard.SetForeignContent({{"text/plain", "x"}});
  ASSERT_TRUE(manager.Open(0));
  EXPECT_EQ(manager.GetHtmlSourceUrl(), "");
  manager.Close();
}

// Bookmarks whose names the target already has are dropped while reading.
TEST_F(ClipboardTest, ReadDropsBookmarksTheTargetHas) {
  auto target = LoadRtf("{\\rtf1\\ansi {\\*\\bkmkstart Here}mine{\\*\\bkmkend Here}\\par}", false);
  // The first name differs from the target's only in case, and that is enough to count as the
  // same.
  clipboard.SetForeignContent(
      {{"text/rtf", "{\\rtf1\\ansi {\\*\\bkmkstart here}a{\\*\\bkmkend here} {\\*\\bkmkstart There}b{\\*\\bkmkend There}}"}});
  ASSERT_TRUE(ReadInto(*target));
  std::vector<std::string> names;
  for (const auto& field : target->Fields)
    if (field->Kind == fkBookmark) names.push_back(field->Instruction);
  // Sorted because only the set of names matters, not the order of the fields.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Here", "There"}));
  // Only the bookmark is dropped, its text stays: "a b" goes in at the start, before "mine".
  EXPECT_EQ(MainText(*target), "a bmine");
}

// A target with a default language gives it to the rich text read for it.
TEST_F(ClipboardTest, ReadTextTakesTheTargetsDefaultLanguage) {
  clipboard.SetForeignContent({{"text/rtf", "{\\rtf1\\ansi\\lang1033 English words\\par}"}});
  TNewDoc target;
  // Set before the read, since the language is applied while the RTF is read. The text says 1033
  // and must come out as 1031.
  target.DefaultLanguage = 1031;
  ASSERT_TRUE(ReadInto(target));
  EXPECT_EQ(target.GetLanguageAt(0, 3), 1031);
}

TEST_F(ClipboardTest, AnsiTextAndTheEncryptedQuestionAtShutDown) {
  // Also sets the stage for the rest: from here on the clipboard holds content of our own, which
  // the question at shut-down depends on.
  manager.SetAnsiText("12.5");
  ASSERT_EQ(clipboard.Offers().size(), 1u);
  EXPECT_EQ(clipboard.Offers()[0], (std::pair<std::string, std::string>{"text/plain", "12.5"}));

  testsupport::TRecordingPresenter presenter(mrCancel);
  // The presenter answers in place of a message box and records the texts, so their number tells
  // how often the user was asked.
  platform::TScopedService<platform::IMessageDialogPresenter> shown(platform::MessageDialogPresenterSlot, presenter);
  // Stands for a copy made from an encrypted document. Cancel keeps the program open; No lets it
  // close and empties the clipboard.
  manager.LastCopyFormat = dfEncrypted;
  EXPECT_FALSE(manager.CanShutDown());
  ASSERT_EQ(presenter.Texts.size(), 1u);
  presenter.Answer = mrNo;
  EXPECT_TRUE(manager.CanShutDown());
  EXPECT_TRUE(clipboard.Offers().empty());
  // Another program's data: no question.
  clipboard.SetForeignContent({{"text/plain", "x"}});
  EXPECT_TRUE(manager.CanShutDown());
  // Still two, the questions from the Cancel and the No: the last call asked nothing.
  EXPECT_EQ(presenter.Texts.size(), 2u);
}

// LibreOffice's own RTF, offered in several orders, pastes as rich text with its formats.
TEST_F(ClipboardTest, PeerRtfFromLibreOfficeKeepsItsFormats) {
  const std::string rtfBytes = testsupport::ReadFile(testsupport::PrivateCopy(std::string(QV_TEST_DATA_DIR) + "/rtf/lo-formatting.rtf"));
  ASSERT_FALSE(rtfBytes.empty());
  const std::string htmlBytes = testsupport::ReadFile(testsupport::PrivateCopy(std::string(QV_TEST_DATA_DIR) + "/clip/lo-formatting.html"));
  ASSERT_FALSE(htmlBytes.empty());
  // The RTF must win wherever it stands, behind plain text or behind HTML, and under the name
  // application/rtf as well.
  const Offers orders[] = {
      {{"text/plain", "The first"}, {"text/rtf", rtfBytes}},
      {{"text/html", htmlBytes}, {"text/rtf", rtfBytes}, {"text/plain;charset=utf-8", "x"}},
      {{"application/rtf", rtfBytes}, {"text/html", htmlBytes}},
  };
  for (const Offers& offers : orders) {
    clipboard.SetForeignContent(offers);
    ASSERT_TRUE(manager.Open(0));
    EXPECT_EQ(manager.GetContentKind(), cckRichText);
    manager.Close();
    TNewDoc target;
    ASSERT_TRUE(ReadInto(target));
    const std::string text = MainText(target);
    const std::size_t at = text.find("bold words");
    ASSERT_NE(at, std::string::npos) << text;
    // Find the paragraph and offset of "bold".
    for (std::int32_t i = 0; i < target.ParCount(); ++i) {
      AnsiString t;
      target.GetParagraphRangeText(TDocRange{{i, 0}, {i, target.Par(i)->CharCount()}}, t);
      // Both phrases are looked up in one paragraph, since the test file has them together. The
      // check before the loop makes sure that some paragraph has the bold phrase, so the loop
      // cannot pass by skipping them all.
      const std::size_t b = t.find("bold words"), it = t.find("italic words");
      if (b == std::string::npos) continue;
      TCharFormat f, g;
      // Two characters in is the middle of "bold" and of "italic", clear of the edges where the
      // format changes.
      target.GetCharFormatAt(TDocPosition{i, static_cast<std::int32_t>(b) + 2}, f);
      target.GetCharFormatAt(TDocPosition{i, static_cast<std::int32_t>(it) + 2}, g);
      EXPECT_NE(f.Bold, 0);
      EXPECT_NE(g.Italic, 0);
    }
  }
  // HTML is read only for its address: with text beside it the text is pasted; alone it
  // offers nothing to paste.
  clipboard.SetForeignContent({{"text/html", htmlBytes}, {"text/plain", "Hello"}});
  TNewDoc target;
  ASSERT_TRUE(ReadInto(target));
  EXPECT_EQ(MainText(target), "Hello");
  clipboard.SetForeignContent({{"text/html", htmlBytes}});
  ASSERT_TRUE(manager.Open(0));
  EXPECT_EQ(manager.GetContentKind(), cckNone);
  manager.Close();
}

// The exact RTF and HTML we offer, converted by LibreOffice, hold the text and its bold span.
TEST_F(ClipboardTest, PeerLibreOfficeReadsOurRtfAndHtml) {
  if (!testsupport::HaveLibreOffice()) GTEST_SKIP() << "soffice is not installed";
  auto doc = LoadRtf(SmallRtf);
  // Takes all of the first paragraph and "second" from the next, so both the bold span and a
  // paragraph break are in the copy.
  doc->SetSelection(0, 0, 1, 6, 2);
  manager.CopyAsHtml = true;
  ASSERT_TRUE(manager.CopySelection(*doc, 0, nullptr));
  manager.CopyAsHtml = false;
  // Two folders, because both conversions write a file named ours.odt.
  testsupport::TempDir rtfDir, htmlDir;
  for (const auto& [mime, bytes] : clipboard.Offers()) {
    if (mime == "text/rtf") testsupport::WriteFile(rtfDir.File("ours.rtf"), bytes);
    if (mime == "text/html") testsupport::WriteFile(htmlDir.File("ours.html"), bytes);
  }
  ASSERT_TRUE(testsupport::LibreOfficeConvert(rtfDir, {"ours.rtf"}, "odt"));
  ASSERT_TRUE(testsupport::LibreOfficeConvert(htmlDir, {"ours.html"}, "odt:writer8"));
  for (const testsupport::TempDir* dir : {&rtfDir, &htmlDir}) {
    // An ODT file is a zip archive; its content.xml holds the text and the automatic styles, where
    // the bold weight is written.
    const std::string command = "cd '" + dir->Path() + "' && /usr/bin/python3 -c \"import zipfile,sys; "
                                "sys.stdout.write(zipfile.ZipFile('ours.odt').read('content.xml').decode())\" > content.xml";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string xml = testsupport::ReadFile(dir->File("content.xml"));
    EXPECT_NE(xml.find("bold"), std::string::npos);
    EXPECT_NE(xml.find("second"), std::string::npos);
    EXPECT_NE(xml.find("fo:font-weight=\"bold\""), std::string::npos) << xml.substr(0, 2000);
  }
}

}  // namespace
