// Real files written by other programs: every file of the shared corpus and of tests/data/rtf
// loads without a crash, files that only pretend to be documents are refused cleanly, and the
// text of the files whose content is known comes through.
//
// The text checks need the RTF reader; while it is not part of the build they are skipped with
// a message, and the load-everything test checks detection and clean refusal only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "docfiles/DocLoad.h"
#include "docfiles/ForeignFormats.h"
#include "foundation/Fonts.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/Styles.h"
#include "foundation/Unicode.h"
#include "platform/Dialogs.h"
#include "platform/FakeFonts.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Text is compared without regard to ASCII case (small capitals come out as capitals).
char16_t Fold(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// Answers No (or Cancel) to everything and remembers the texts.
class TNoPresenter : public platform::IMessageDialogPresenter {
 public:
  platform::TMessageDialogAnswer ShowMessageDialog(const platform::TMessageDialogDescription& d) override {
    Texts.push_back(d.Text);
    platform::TMessageDialogAnswer answer;
    answer.ModalResult = mrCancel;
    for (std::size_t i = 0; i < d.Buttons.size(); ++i)
      if (d.Buttons[i].ModalResult == mrNo || d.Buttons[i].ModalResult == mrOk) {
        answer.ModalResult = d.Buttons[i].ModalResult;
        answer.Button = static_cast<int>(i);
      }
    return answer;
  }
  void ShowPlainMessage(const AnsiString& text, const AnsiString&) override { Texts.push_back(text); }
  std::vector<AnsiString> Texts;
};

class CorpusTest : public ::testing::Test {
 protected:
  static bool HaveRtfReader() { return FindDocReader(dfRtf) != nullptr; }

  // Every file of a folder (sorted), descriptions and notes left out.
  static std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> out;
    if (!fs::is_directory(folder)) return out;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      const std::string ext = entry.path().extension().string();
      if (ext == ".native" || ext == ".md") continue;
      out.push_back(entry.path().string());
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  // The document's text over all stories, without any white space or control characters.
  static std::u16string SqueezedText(TDoc& doc) {
    std::u16string out;
    for (std::int32_t i = 0; i < doc.ParCount(); ++i) {
      for (char16_t c : doc.Par(i)->WideText()) {
        if (c <= 0x20 || c == 0xA0 || (c >= 0x2000 && c <= 0x200B) || c == 0x3000 || c == 0xFEFF) continue;
        out += Fold(c);
      }
    }
    return out;
  }

  TNoPresenter presenter_;
  platform::TScopedService<platform::IMessageDialogPresenter> presenterScope_{platform::MessageDialogPresenterSlot,
                                                                             presenter_};
};

// QV_SHARED_DIR in the environment names another checkout's shared folder.
const std::string CorpusDir = std::string(std::getenv("QV_SHARED_DIR") ? std::getenv("QV_SHARED_DIR") : QV_SHARED_DIR) + "/corpus";
const std::string DataDir = QV_SOURCE_DIR "/tests/data/rtf";

// The formats detection must give (without the foreign readers' container tests). Files that
// pretend to be Word documents must never be taken for Word.
const std::map<std::string, TDocFormat> ExpectedFormats = {
    // Its word at offset 96 (the page count) is 0: a Write file all the same, recognised by its
    // size, identification and tool words.
    {"MSWrite_testWindowsWrite.wri", dfWrite},
    {"calibre_0.9.0_lorem-ipsum.rtf", dfRtf},
    // Recognised by their containers; refused while their readers are not part of the build.
    {"lorem-ipsum.doc", dfWordDoc},
    {"lorem-ipsum.docx", dfWordDocx},
    {"lorem-ipsum.oo3.2.odt", dfOdt},
    {"LibreOffice7-ODF-1.3_LibreOfficeWriter_odt_1.3.odt", dfOdt},
    {"lorem-ipsum.rtf", dfRtf},
    {"rtf_testRTF.rtf", dfRtf},
};
const std::set<std::string> NotWord = {"IBM_DisplayWrite_testIBMDisplayWrite40.doc",
                                       "WordPerfect51_testWordPerfect_51_52.doc"};

TEST_F(CorpusTest, EveryFileLoadsOrIsRefusedCleanly) {
  std::vector<std::string> files = FilesIn(CorpusDir);
  const std::vector<std::string> data = FilesIn(DataDir);
  files.insert(files.end(), data.begin(), data.end());
  if (files.empty()) GTEST_SKIP() << "no corpus at " << CorpusDir;
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    const std::string name = fs::path(path).filename().string();
    const std::string ext = fs::path(path).extension().string();
    presenter_.Texts.clear();
    TDoc doc(true);
    TDocOpeningOptions options;
    options.FileName = testsupport::PrivateCopy(path);
    options.WholeDocument = true;
    options.NoCopyQuestion = true;
    const bool loaded = Load(doc, options);
    EXPECT_EQ(doc.FileHandle >= 0, loaded);  // a refused file is not kept open

    bool isRtf = ext == ".rtf";
    auto expected = ExpectedFormats.find(name);
    if (expected != ExpectedFormats.end()) {
      EXPECT_EQ(options.Format, expected->second);
      isRtf = expected->second == dfRtf;
    }
    if (NotWord.count(name) != 0) {
      EXPECT_NE(options.Format, dfWordDoc);
    }
    if (isRtf) {
      EXPECT_EQ(options.Format, dfRtf);
      if (HaveRtfReader()) {
        // Written by other programs, these must load.
        EXPECT_TRUE(loaded);
        EXPECT_GE(options.ParagraphCount, 1);
      } else {
        EXPECT_FALSE(loaded);
      }
    }
    if (!loaded && options.Format != dfNotOpened) {
      // Refused with the one message, not with several.
      EXPECT_LE(presenter_.Texts.size(), 1u);
    }
    if (!loaded && (options.Format == dfWordDoc || options.Format == dfWordDocx || options.Format == dfOdt) &&
        FindDocReader(options.Format) == nullptr) {
      ASSERT_EQ(presenter_.Texts.size(), 1u);
      EXPECT_EQ(presenter_.Texts[0], "Error opening document \"" + options.FileName + "\".");
    }
  }
}

// Past the bracketed group (opener '[' or '(') that starts at or after at, strings inside it
// passed whole.
std::size_t SkipBalanced(const std::string& text, std::size_t at, char opener) {
  const char closer = opener == '[' ? ']' : ')';
  at = text.find(opener, at);
  if (at == std::string::npos) return text.size();
  int depth = 0;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '"') {
      for (++at; at < text.size() && text[at] != '"'; ++at)
        if (text[at] == '\\') ++at;
    } else if (c == opener) {
      ++depth;
    } else if (c == closer && --depth == 0) {
      return at + 1;
    }
  }
  return text.size();
}

// The body strings of a pandoc "native" description: every Str "..." of the block list with its
// escapes decoded (\NNN decimal code points, \" \\ \n \t, and \& as an empty separator). The
// metadata (the information group), note texts and picture descriptions are left out: the
// readers of notes and pictures come later, and the information group is no body text.
std::vector<std::u16string> NativeStrings(const std::string& text) {
  std::vector<std::u16string> out;
  std::size_t at = 0;
  const std::size_t meta = text.find("Meta");
  if (meta != std::string::npos) at = text.find("\n  [", meta);
  if (at == std::string::npos) at = 0;
  for (;;) {
    const std::size_t str = text.find("Str \"", at);
    const std::size_t note = text.find("Note", at);
    const std::size_t image = text.find("Image", at);
    if (str == std::string::npos) break;
    if (note < str && note < image) {
      at = SkipBalanced(text, note, '[');
      continue;
    }
    if (image < str) {
      at = SkipBalanced(text, SkipBalanced(text, image, '('), '[');
      continue;
    }
    at = str + 5;
    std::u16string s;
    while (at < text.size() && text[at] != '"') {
      char32_t c = static_cast<unsigned char>(text[at++]);
      if (c == '\\' && at < text.size()) {
        const char e = text[at];
        if (e >= '0' && e <= '9') {
          c = 0;
          while (at < text.size() && text[at] >= '0' && text[at] <= '9') c = c * 10 + static_cast<char32_t>(text[at++] - '0');
        } else {
          ++at;
          if (e == '&') continue;
          c = e == 'n' ? U'\n' : e == 't' ? U'\t' : static_cast<char32_t>(static_cast<unsigned char>(e));
        }
      } else if (c >= 0x80) {
        // UTF-8 in the description: decode the sequence.
        int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
        c &= (0x3F >> more);
        while (more-- > 0 && at < text.size()) c = (c << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
      }
      if (c >= 0x10000) {
        c -= 0x10000;
        s += static_cast<char16_t>(0xD800 + (c >> 10));
        s += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
      } else {
        s += static_cast<char16_t>(c);
      }
    }
    ++at;
    std::u16string squeezed;
    for (char16_t c : s)
      if (!(c <= 0x20 || c == 0xA0)) squeezed += Fold(c);
    if (!squeezed.empty()) out.push_back(squeezed);
  }
  return out;
}

TEST(CorpusNativeTest, StringsAreDecoded) {
  const auto strings = NativeStrings(
      "Pandoc\n  Meta { unMeta = fromList [ ( \"title\" , MetaInlines [ Str \"Meta\" ] ) ] }\n"
      R"(  [ Para [ Str "Caf\233" , Space , Str "\"q\"" , Note [ Para [ Str "n]" ] ] , Str "a\&1" ,)"
      R"( Image ( "" , [] , [] ) [ Str "alt" ] ( "x.png" , "" ) , Str "\128512" ] ])");
  ASSERT_EQ(strings.size(), 4u);
  EXPECT_EQ(strings[0], u"caf\u00e9");
  EXPECT_EQ(strings[1], u"\"q\"");
  EXPECT_EQ(strings[2], u"a1");
  EXPECT_EQ(strings[3], u"\U0001F600");
}

TEST_F(CorpusTest, PandocFilesCarryTheirText) {
  if (!HaveRtfReader()) GTEST_SKIP() << "the RTF reader is not part of this build yet: text checks skipped";
  const std::string folder = CorpusDir + "/pandoc-rtf";
  if (!fs::is_directory(folder)) GTEST_SKIP() << "no corpus at " << folder;
  int checked = 0;
  for (const std::string& path : FilesIn(folder)) {
    if (fs::path(path).extension() != ".rtf") continue;
    const std::string native = fs::path(path).replace_extension(".native").string();
    if (!fs::exists(native)) continue;
    SCOPED_TRACE(path);
    TDoc doc(true);
    TDocOpeningOptions options;
    options.FileName = testsupport::PrivateCopy(path);
    options.WholeDocument = true;
    options.NoCopyQuestion = true;
    ASSERT_TRUE(Load(doc, options));
    const std::u16string text = SqueezedText(doc);
    for (const std::u16string& s : NativeStrings(testsupport::ReadFile(native)))
      EXPECT_NE(text.find(s), std::u16string::npos) << "missing: " << WideToUtf8(s);
    ++checked;
  }
  EXPECT_GT(checked, 10);
}

TEST_F(CorpusTest, PlainSampleCarriesItsLines) {
  if (!HaveRtfReader()) GTEST_SKIP() << "the RTF reader is not part of this build yet: text checks skipped";
  TDoc doc(true);
  ASSERT_TRUE(LoadFile(doc, testsupport::PrivateCopy(DataDir + "/lo-plain.rtf")));
  EXPECT_EQ(doc.Format, dfRtf);
  const std::u16string text = SqueezedText(doc);
  std::size_t from = 0;
  for (const char16_t* line : {u"plaintextlineone.", u"plaintextlinetwowithtabhere.", u"aparagraphafteranemptyline."}) {
    const std::size_t at = text.find(line, from);
    EXPECT_NE(at, std::u16string::npos) << WideToUtf8(line);
    if (at != std::u16string::npos) from = at;
  }
}

}  // namespace
