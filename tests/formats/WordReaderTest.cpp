// The Word document reader: the samples open through the loader and, written as RTF, give the
// text LibreOffice gives of the .doc; encrypted and damaged files end with their messages;
// small built files show the edge cases (nested fields, bookmarks, sections, notes).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "docfiles/DocLoad.h"
#include "docfiles/DocSave.h"
#include "docfiles/ForeignFormats.h"
#include "document/Document.h"
#include "document/Fields.h"
#include "document/Lists.h"
#include "document/Section.h"
#include "formats/WordFile.h"
#include "formats/WordTables.h"
#include "formats/WordReader.h"
#include "formats/WordWriter.h"
#include "foundation/Content.h"
#include "foundation/Unicode.h"
#include "platform/LittleEndian.h"
#include "tests/support/LibreOfficeSupport.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WordCorpus.h"
#include "tests/formats/WordTestFiles.h"

namespace fs = std::filesystem;
using namespace WinWord;

namespace {

const std::string SampleDir = QV_TEST_DATA_DIR "/word/";
// Made by tests/data/make_word6_samples.py.
const std::string Word6Dir = QV_TEST_DATA_DIR "/word6/";

class WordReaderTest : public ::testing::Test {
 protected:
  WordReaderTest() : root_(&presenter_) {
    RegisterWordReader();
    RegisterWordWriter();
  }
  ~WordReaderTest() override {
    SetDocWriter(dwWordDoc, nullptr);
    RegisterDocReader(dfWordDoc, nullptr);
  }

  testsupport::TRecordingPresenter presenter_;
  testsupport::ScopedProcessRoot root_;
  testsupport::TempDir dir_;
};

// The main story's characters as text: tabs, paragraph ends and section breaks as "\t", "\n".
std::string MainText(TDoc& doc) {
  std::string out;
  for (std::int32_t i = 0; i < doc.StoryCounts[stMain]; ++i) {
    const TMemory& plain = doc.Par(i)->PlainText;
    for (std::int32_t k = 0; k < plain.Size(); ++k) {
      const auto b = static_cast<std::uint8_t>(plain.Data()[k]);
      if (b == pcParEnd || b == pcSectionBreak)
        out += '\n';
      else if (b == pcTab)
        out += '\t';
      else if (b >= 32)
        out += static_cast<char>(b);
    }
  }
  return out;
}

int CountFields(const TDoc& doc, std::uint8_t kind) {
  int n = 0;
  for (const auto& f : doc.Fields)
    if (f != nullptr && f->Kind == kind) ++n;
  return n;
}

// A Word 97 file of 8-bit text in one piece, with the characters marked where asked (1 special,
// 2 deleted; one CHPX run per stretch, as many property pages as the runs need) and further
// tables.
std::vector<std::uint8_t> BuildWordFile(const std::string& text, const std::vector<std::uint8_t>& special,
                                        std::vector<std::pair<TFibField, std::vector<std::uint8_t>>> tables = {},
                                        std::uint16_t extraFlags = 0, std::vector<std::int32_t> counts = {}) {
  std::vector<std::uint8_t> main = wordtest::FibRoomAndText(text), table;
  platform::SetLE32(main, 0, Word97Ident | 193u << 16);
  platform::SetLE16(main, Fib::Flags.Word97, static_cast<std::uint16_t>(FibWhichTblStm | FibComplex | extraFlags));
  platform::SetLE32(main, Fib::FcMin.Word97, FibSize);
  if (counts.empty()) counts = {static_cast<std::int32_t>(text.size())};
  const TFibField fields[] = {Fib::CcpText, Fib::CcpFtn, Fib::CcpHdd, Fib::CcpAtn, Fib::CcpEdn};
  for (std::size_t i = 0; i < counts.size() && i < 5; ++i)
    platform::SetLE32(main, static_cast<std::size_t>(fields[i].Word97), static_cast<std::uint32_t>(counts[i]));
  const std::uint32_t textFc = FibSize;
  while (main.size() % FkpSize != 0) main.push_back(0);

  // Runs of equal marking, 80 to a page.
  std::vector<std::pair<std::uint32_t, std::uint8_t>> runs;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::uint8_t s = i < special.size() ? special[i] : 0;
    if (runs.empty() || runs.back().second != s) runs.push_back({static_cast<std::uint32_t>(textFc + i), s});
  }
  std::vector<std::uint8_t> bins;
  std::vector<std::uint32_t> binFcs, binPages;
  for (std::size_t first = 0; first < runs.size(); first += 80) {
    const std::size_t n = std::min<std::size_t>(80, runs.size() - first);
    std::vector<std::uint8_t> page(FkpSize, 0);
    for (std::size_t r = 0; r <= n; ++r) {
      const std::uint32_t fc = first + r < runs.size() ? runs[first + r].first : textFc + static_cast<std::uint32_t>(text.size());
      platform::SetLE32(page, 4 * r, fc);
    }
    page[504] = 3;  // the CHPX of special runs: sprmCFSpec 1
    page[505] = 0x55;
    page[506] = 0x08;
    page[507] = 1;
    page[496] = 3;  // deleted runs: sprmCFRMarkDel 1
    page[497] = 0x00;
    page[498] = 0x08;
    page[499] = 1;
    static constexpr std::uint8_t offsets[3] = {0, 252, 248};
    for (std::size_t r = 0; r < n; ++r) page[4 * (n + 1) + r] = offsets[runs[first + r].second % 3];
    page[FkpSize - 1] = static_cast<std::uint8_t>(n);
    binFcs.push_back(runs[first].first);
    binPages.push_back(static_cast<std::uint32_t>(main.size() / FkpSize));
    main.insert(main.end(), page.begin(), page.end());
  }
  binFcs.push_back(textFc + static_cast<std::uint32_t>(text.size()));
  for (std::uint32_t fc : binFcs) platform::PutLE32(bins, fc);
  for (std::uint32_t pn : binPages) platform::PutLE32(bins, pn);

  std::vector<std::uint8_t> clx = {2};
  platform::PutLE32(clx, 16);
  platform::PutLE32(clx, 0);
  platform::PutLE32(clx, static_cast<std::uint32_t>(text.size()));
  platform::PutLE16(clx, 0);
  platform::PutLE32(clx, (textFc * 2) | 0x40000000u);
  platform::PutLE16(clx, 0);
  tables.push_back({Fib::Clx, clx});
  tables.push_back({Fib::PlcfBteChpx, bins});
  wordtest::AddTables(main, table, tables);
  return wordtest::Word97Bytes(main, table);
}

std::vector<std::uint8_t> Plc(const std::vector<std::int32_t>& cps, const std::vector<std::uint8_t>& entries = {}) {
  std::vector<std::uint8_t> out;
  for (std::int32_t cp : cps) platform::PutLE32(out, static_cast<std::uint32_t>(cp));
  out.insert(out.end(), entries.begin(), entries.end());
  return out;
}

std::vector<std::uint8_t> Sttb(const std::vector<std::u16string>& names) {
  std::vector<std::uint8_t> out;
  platform::PutLE16(out, 0xFFFF);
  platform::PutLE16(out, static_cast<std::uint16_t>(names.size()));
  platform::PutLE16(out, 0);
  for (const std::u16string& n : names) {
    platform::PutLE16(out, static_cast<std::uint16_t>(n.size()));
    for (char16_t c : n) platform::PutLE16(out, c);
  }
  return out;
}

}  // namespace

// Our RTF and our Word file of each sample (each in a folder of its own, the names being the
// same) give LibreOffice's text of the sample.
TEST_F(WordReaderTest, SamplesGiveLibreOfficesTextThroughRtfAndDoc) {
  if (!testsupport::HaveLibreOffice()) GTEST_SKIP() << "soffice is not installed";
  std::vector<std::string> files;
  for (const std::string& folder : {SampleDir, Word6Dir})
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().extension() == ".doc") files.push_back(entry.path().string());
  if (fs::exists(testsupport::CorpusWordPath())) files.push_back(testsupport::CorpusWordPath());
  std::vector<std::string> stems;
  for (const std::string& path : files) stems.push_back(fs::path(path).stem().string());
  for (const TDocFormat format : {dfRtf, dfWordDoc}) {
    SCOPED_TRACE(format == dfRtf ? "RTF" : "DOC");
    const testsupport::TempDir dir;
    std::vector<std::string> names;
    for (const std::string& path : files) {
      const std::string stem = fs::path(path).stem().string();
      const std::string ours = stem + (format == dfRtf ? "-ours.rtf" : "-ours.doc");
      TDoc doc(true);
      ASSERT_TRUE(LoadFile(doc, testsupport::PrivateCopy(path))) << path;
      EXPECT_EQ(doc.Format, dfWordDoc);
      ASSERT_EQ(SaveDocumentToFile(doc, dir.File(ours), format), srSaved) << path;
      fs::copy_file(path, dir.File(stem + ".doc"));
      names.push_back(ours);
      names.push_back(stem + ".doc");
    }
    EXPECT_TRUE(presenter_.Texts.empty());
    ASSERT_TRUE(testsupport::LibreOfficeConvert(dir, names, "txt:Text (encoded):UTF8"));
    testsupport::ExpectOurTextAsTheirs(dir, stems);
  }
}

TEST_F(WordReaderTest, SamplesKeepStylesListsNotesAndHeaders) {
  TDoc stories(true);
  ASSERT_TRUE(LoadFile(stories, testsupport::PrivateCopy(SampleDir + "lo-stories.doc")));
  // The document keeps the handle the storage was read through.
  EXPECT_GE(stories.FileHandle, 0);
  EXPECT_EQ(CountFields(stories, fkNoteReference), CountFields(stories, fkNoteText));
  EXPECT_GE(CountFields(stories, fkNoteText), 3);
  for (const auto& f : stories.Fields)
    if (f != nullptr && f->Kind == fkNoteText) {
      EXPECT_EQ(f->NoteReference->NoteText, f.get());
    }
  bool header = false;
  for (TField* slot : stories.Sections[0]->HeaderFooters) header = header || slot != nullptr;
  EXPECT_TRUE(header);
  EXPECT_GE(CountFields(stories, fkBookmark), 1);
  // Built-in styles take the program's names by index.
  ASSERT_NE(stories.Styles, nullptr);
  bool normal = false;
  for (int i = 0; i < stories.Styles->Count(); ++i)
    if ((*stories.Styles)[i].BuiltInIndex == 0) normal = (*stories.Styles)[i].Name == "Normal";
  EXPECT_TRUE(normal);

  TDoc lists(true);
  ASSERT_TRUE(LoadFile(lists, testsupport::PrivateCopy(SampleDir + "lo-lists.doc")));
  ASSERT_FALSE(lists.Lists.empty());
  for (const auto& list : lists.Lists) EXPECT_FALSE(list->WordLfoNumbers.empty());
}

TEST_F(WordReaderTest, EncryptedFileIsRefusedWithItsMessage) {
  const std::string bytes = testsupport::ReadFile(SampleDir + "encrypted/lo-plain.doc");
  ASSERT_FALSE(bytes.empty()) << "made by tests/data/make_word_encrypted.py";
  const std::string path = dir_.File("locked.doc");
  testsupport::WriteFile(path, bytes);
  TDoc doc(true);
  EXPECT_FALSE(LoadFile(doc, path));
  ASSERT_EQ(presenter_.Texts.size(), 1u);
  EXPECT_EQ(presenter_.Texts[0], "Document \"" + path +
                                     "\" cannot be opened because Quorvell does not support MS Word encrypted "
                                     "documents.");
  EXPECT_TRUE(doc.Fields.empty());
}

TEST_F(WordReaderTest, DamagedFilesLoadWhatIsSoundOrFailOnce) {
  const std::string text = "Hello\r";
  const std::vector<std::uint8_t> none;
  struct TCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  const auto big = [] {
    std::vector<std::uint8_t> v;
    for (int i = 0; i < 1000000; ++i) platform::PutLE32(v, 0);
    return v;
  }();
  const std::vector<TCase> cases = {
      // More bookmark names than places, and an end index beyond PlcfBkl.
      {"bookmark counts", BuildWordFile(text, none, {{Fib::SttbfBkmk, Sttb({u"a", u"b", u"c"})},
                                                     {Fib::PlcfBkf, Plc({0, 6}, {5, 0, 0, 0})},
                                                     {Fib::PlcfBkl, Plc({2, 6})}})},
      // Note tables of unequal lengths.
      {"notes", BuildWordFile("ab\rn\r", none,
                              {{Fib::PlcffndRef, Plc({0, 3}, {1, 0})}, {Fib::PlcffndTxt, Plc({0, 1, 2, 3})}}, 0,
                              {3, 2})},
      // A header table naming sections that do not exist.
      {"headers", BuildWordFile("ab\rhh\r", none, {{Fib::PlcfHdd, Plc({0, 0, 0, 0, 0, 0, 0, 1, 2, 2, 2, 2, 2, 2, 2,
                                                                          2, 2, 2, 2, 2, 2, 2})}},
                                0, {3, 0, 3})},
      // Story counts beyond the text.
      {"counts", BuildWordFile(text, none, {}, 0, {1000000, 5000})},
      // A million bookmark places with no names.
      {"many bookmarks", BuildWordFile(text, none, {{Fib::PlcfBkf, big}, {Fib::PlcfBkl, big}})},
      // A million list overrides of no list.
      {"many overrides", BuildWordFile(text, none, {{Fib::PlfLfo, big}, {Fib::PlcfLst, {1, 0}}})},
      // cbStd past the style sheet.
      {"styles", BuildWordFile(text, none, {{Fib::Stsh, {18, 0, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                         0xFF, 0x7F, 1, 2}}})},
      // Section limits that fall.
      {"falling sections", BuildWordFile(text, none, {{Fib::PlcfSed, Plc({0, 6, 3}, std::vector<std::uint8_t>(24, 0))}})},
  };
  int failed = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    presenter_.Texts.clear();
    const std::string path = dir_.File(std::string(c.name) + ".doc");
    testsupport::WriteFile(path, std::string(c.bytes.begin(), c.bytes.end()));
    TDoc doc(true);
    const bool loaded = LoadFile(doc, path);
    if (loaded) {
      EXPECT_TRUE(presenter_.Texts.empty());
      EXPECT_GE(doc.ParCount(), 1);
    } else {
      ++failed;
      ASSERT_EQ(presenter_.Texts.size(), 1u);
      EXPECT_EQ(presenter_.Texts[0], "Error opening document \"" + path + "\".");
      EXPECT_EQ(doc.FileHandle, -1);
    }
  }
  EXPECT_GT(failed, 0);
}

TEST_F(WordReaderTest, FieldsDeeperThanSixteenLevelsStayBalanced) {
  // 10,000 nested PAGE fields, then one more at the top level.
  std::string text = "A";
  std::vector<std::uint8_t> special(1, 0);
  const auto add = [&](const std::string& s, bool isSpecial) {
    text += s;
    special.insert(special.end(), s.size(), isSpecial ? 1 : 0);
  };
  const int depth = 10000;
  for (int i = 0; i < depth; ++i) {
    add("\x13", true);
    add(" PAGE ", false);
    add("\x14", true);
    add("r", false);
  }
  for (int i = 0; i < depth; ++i) add("\x15", true);
  add("\x13", true);
  add(" PAGE ", false);
  add("\x14", true);
  add("1", false);
  add("\x15", true);
  add("\r", false);
  const auto bytes = BuildWordFile(text, special);
  const std::string path = dir_.File("nested.doc");
  testsupport::WriteFile(path, std::string(bytes.begin(), bytes.end()));
  TDoc doc(true);
  ASSERT_TRUE(LoadFile(doc, path));
  EXPECT_TRUE(presenter_.Texts.empty());
  // Sixteen nested fields and the one after them; the deeper begin marks made none, and the
  // text of their instructions and results stays.
  EXPECT_EQ(CountFields(doc, fkField), 17);
  const std::string main = MainText(doc);
  EXPECT_EQ(main.substr(0, 24), "A" + std::string(16, 'r') + " PAGE r");
  EXPECT_EQ(main.substr(main.size() - 2), "1\n");
  // Every start tag has its end tag.
  int open = 0;
  for (std::int32_t i = 0; i < doc.ParCount(); ++i)
    for (TContentCursor cursor(doc.Par(i)->Content); !cursor.AtEnd(); cursor.Next())
      if (cursor.IsTag()) open += cursor.Code() == tcExtentStart ? 1 : cursor.Code() == tcExtentEnd ? -1 : 0;
  EXPECT_EQ(open, 0);
}

TEST_F(WordReaderTest, DeletedRevisionsDoNotAppear) {
  //                                  "keep " deleted "this"
  std::vector<std::uint8_t> marks(5, 0);
  marks.insert(marks.end(), 8, 2);
  const auto bytes = BuildWordFile("keep deleted this\r", marks);
  const std::string path = dir_.File("deleted.doc");
  testsupport::WriteFile(path, std::string(bytes.begin(), bytes.end()));
  TDoc doc(true);
  ASSERT_TRUE(LoadFile(doc, path));
  EXPECT_EQ(MainText(doc), "keep this\n");
}

TEST_F(WordReaderTest, BookmarksAndTrailingSectionBreak) {
  // "one\ftwo\f" ends its main text with a section break: no trailing empty section is left.
  std::vector<std::uint8_t> sed;
  for (std::int32_t fc : {-1, -1}) {
    platform::PutLE16(sed, 0);
    platform::PutLE32(sed, static_cast<std::uint32_t>(fc));
    platform::PutLE16(sed, 0);
    platform::PutLE32(sed, 0);
  }
  const auto bytes = BuildWordFile("one\x0Ctwo\x0C", {},
                                   {{Fib::PlcfSed, Plc({0, 4, 8}, sed)},
                                    {Fib::SttbfBkmk, Sttb({u"mark"})},
                                    {Fib::PlcfBkf, Plc({1, 8}, {0, 0, 0, 0})},
                                    {Fib::PlcfBkl, Plc({6, 8})}});
  const std::string path = dir_.File("sections.doc");
  testsupport::WriteFile(path, std::string(bytes.begin(), bytes.end()));
  TDoc doc(true);
  ASSERT_TRUE(LoadFile(doc, path));
  EXPECT_EQ(doc.SectionCount(), 2);
  EXPECT_EQ(MainText(doc), "one\ntwo\n");
  ASSERT_EQ(CountFields(doc, fkBookmark), 1);
  EXPECT_EQ(doc.Fields[0]->Instruction, "mark");
}

TEST_F(WordReaderTest, OtherDocFilesAreNotTakenForWord) {
  // DisplayWrite and WordPerfect .doc files, and a Word 2 file that is no compound file.
  const std::string folder = std::string(QV_SHARED_DIR) + "/corpus/openpreserve/";
  for (const char* name : {"IBM_DisplayWrite_testIBMDisplayWrite40.doc", "WordPerfect51_testWordPerfect_51_52.doc",
                           "Old_Word_file_NEWSSLID.DOC"}) {
    if (!fs::exists(folder + name)) continue;
    SCOPED_TRACE(name);
    TDoc doc(true);
    TDocOpeningOptions options;
    options.FileName = folder + name;
    options.NoFormatQuestion = true;
    Load(doc, options);
    EXPECT_NE(options.Format, dfWordDoc);
  }
  // The field characters of unmarked text: the instruction goes, the result stays.
  const auto bytes = BuildWordFile(std::string("a\x13PAGE\x14") + "2\x15" "b\r", {});
  const std::string path = dir_.File("plain-field.doc");
  testsupport::WriteFile(path, std::string(bytes.begin(), bytes.end()));
  TDoc doc(true);
  ASSERT_TRUE(LoadFile(doc, path));
  EXPECT_EQ(MainText(doc), "a2b\n");
}

TEST_F(WordReaderTest, Word6FixturesKeepBookmarksAndHeadersInTheirSections) {
  TDoc marks(true);
  ASSERT_TRUE(LoadFile(marks, testsupport::PrivateCopy(Word6Dir + "w6-bookmarks.doc")));
  EXPECT_EQ(MainText(marks), "Some marked words here.\n");
  ASSERT_EQ(CountFields(marks, fkBookmark), 2);
  EXPECT_EQ(marks.Fields[0]->Instruction, "mark");
  EXPECT_EQ(marks.Fields[1]->Instruction, "second");

  // A footnote separator and one header per section: each header in its own section's header
  // slot, as LibreOffice shows them.
  TDoc doc(true);
  ASSERT_TRUE(LoadFile(doc, testsupport::PrivateCopy(Word6Dir + "w6-headers.doc")));
  ASSERT_EQ(doc.SectionCount(), 2);
  const char* expected[] = {"Head one", "Head two"};
  for (int s = 0; s < 2; ++s) {
    SCOPED_TRACE(s);
    for (int slot = 0; slot < HeaderFooterSlots; ++slot)
      EXPECT_EQ(doc.Sections[static_cast<std::size_t>(s)]->HeaderFooters[static_cast<std::size_t>(slot)] != nullptr,
                slot == 1);
    TField* header = doc.Sections[static_cast<std::size_t>(s)]->HeaderFooters[1];
    ASSERT_NE(header, nullptr);
    const std::int32_t handle = doc.FieldHandles.HandleOf(header);
    std::string text;
    for (std::int32_t i = doc.StoryStart(stHeadersFooters); i <= doc.StoryEnd(stHeadersFooters); ++i) {
      bool inside = false;
      for (TContentCursor c(doc.Par(i)->Content); !c.AtEnd(); c.Next())
        if (c.IsTag() && c.Code() == tcExtentStart && c.Value() == handle) inside = true;
      if (inside) text.assign(doc.Par(i)->PlainText.Data(), doc.Par(i)->PlainText.Data() + doc.Par(i)->PlainText.Size());
    }
    EXPECT_EQ(text.substr(0, 8), expected[s]);
  }
}

// A style that runs past its entry or past the style sheet is dropped (its paragraphs take
// Normal); a header table whose positions fall drops the headers. The text stays.
TEST_F(WordReaderTest, DamagedStylesAndHeaderTablesAreDropped) {
  TDoc sound(true);
  ASSERT_TRUE(LoadFile(sound, testsupport::PrivateCopy(SampleDir + "lo-sections-styles.doc")));
  for (const char* name : {"damaged-style-past.doc", "damaged-style-props.doc"}) {
    SCOPED_TRACE(name);
    TDoc doc(true);
    ASSERT_TRUE(LoadFile(doc, testsupport::PrivateCopy(SampleDir + name)));
    EXPECT_EQ(MainText(doc), MainText(sound));
    EXPECT_EQ(doc.Styles->Count(), sound.Styles->Count() - 1);
    for (std::int32_t p = 0; p < doc.StoryCounts[stMain]; ++p) {
      const std::int32_t style = doc.Par(p)->Format.ParStyle;
      const AnsiString& was = (*sound.Styles)[sound.Par(p)->Format.ParStyle].Name;
      if (doc.Styles->IndexOfName(was) < 0) EXPECT_EQ(style, 0) << p;
      else EXPECT_EQ((*doc.Styles)[style].Name, was) << p;
    }
  }
  TDoc headers(true);
  ASSERT_TRUE(LoadFile(headers, testsupport::PrivateCopy(SampleDir + "damaged-header-fall.doc")));
  EXPECT_GT(headers.StoryCounts[stMain], 3);
  for (const auto& section : headers.Sections)
    for (TField* slot : section->HeaderFooters) EXPECT_EQ(slot, nullptr);
  EXPECT_TRUE(presenter_.Texts.empty());
}

// Styles whose names the program's code page lacks: the names are those of the file's code
// page, so that the heading and the body style stay two styles in the files we write of it.
TEST_F(WordReaderTest, StyleNamesOfAnotherCodePage) {
  auto doc = std::make_unique<TDoc>(true);
  ASSERT_TRUE(LoadFile(*doc, testsupport::PrivateCopy(SampleDir + "lo-japanese-styles.doc")));
  const auto nameOf = [](const TDoc& d, std::int32_t p) {
    WideString wide;
    AnsiToWideInCodePage((*d.Styles)[d.Par(p)->Format.ParStyle].Name, 932, wide);
    return std::u16string(wide.begin(), wide.end());
  };
  EXPECT_EQ(nameOf(*doc, 0), u"見出");
  EXPECT_EQ(nameOf(*doc, 1), u"本文");
  const auto sizes = [](TDoc& d) {
    std::string out;
    for (std::int32_t p = 0; p < d.StoryCounts[stMain]; ++p) {
      TCharFormat format;
      (*d.Styles)[d.Par(p)->Format.ParStyle].GetEffectiveFormats(&format, nullptr, 0);
      out += std::to_string(format.FontSize) + (format.Bold == 1 ? "b " : " ");
    }
    return out;
  };
  EXPECT_EQ(sizes(*doc), "36b 21 21 ");
  doc.reset();
  for (const TDocFormat format : {dfRtf, dfWordDoc}) {
    SCOPED_TRACE(format == dfRtf ? "RTF" : "DOC");
    const std::string path = dir_.File(format == dfRtf ? "japanese.rtf" : "japanese.doc");
    {
      // The saved file is the document's while it is open.
      TDoc saved(true);
      ASSERT_TRUE(LoadFile(saved, testsupport::PrivateCopy(SampleDir + "lo-japanese-styles.doc")));
      ASSERT_EQ(SaveDocumentToFile(saved, path, format), srSaved);
    }
    TDoc back(true);
    ASSERT_TRUE(LoadFile(back, path, format));
    EXPECT_EQ(sizes(back), "36b 21 21 ");
  }
  EXPECT_TRUE(presenter_.Texts.empty());
}

// Word 6 text in the code page of its font's character set, a Macintosh file's in Mac OS Roman;
// the fonts keep their sets; style names in the code page of the file's language. Property runs that end with the text before a page of other data
// are no reason to refuse two sections.
TEST_F(WordReaderTest, Word6TextInItsFontsCodePage) {
  struct TCase {
    const char* file;
    std::u16string fragment;
    std::int32_t charset;  // of the last font named; -1 when none is
  };
  const TCase cases[] = {{"w6-cyrillic.doc", u"Ђурђевдан, Ќерка, Џеџе, Ѓорѓи.", 204},
                         {"w6-mac.doc", u"Café crème, garçon, où est la fête?", 0},
                         {"w6-sections.doc", u"Second section.", -1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.file);
    TDoc doc(true);
    ASSERT_TRUE(LoadFile(doc, testsupport::PrivateCopy(Word6Dir + c.file)));
    TPar* par = doc.Par(doc.StoryCounts[stMain] - 1);
    if (c.charset >= 0) {
      // The style's name is read in the file's code page too.
      WideString name;
      AnsiToWideInCodePage((*doc.Styles)[par->Format.ParStyle].Name, c.charset == 204 ? 1251 : 1252, name);
      EXPECT_EQ(std::u16string(name.begin(), name.end()), c.charset == 204 ? u"Основной текст" : u"Texte général");
    }
    const WideString& text = par->WideText();
    EXPECT_NE(std::u16string(text.begin(), text.end()).find(c.fragment), std::u16string::npos);
    if (c.charset < 0) continue;
    std::int32_t font = -1;
    for (TContentCursor cursor(par->Content); !cursor.AtEnd(); cursor.Next())
      if (cursor.IsAttributeTag() && cursor.Code() == cfFont) font = cursor.Value();
    ASSERT_NE(FontManager(), nullptr);
    ASSERT_GE(font, 0);
    EXPECT_EQ(FontManager()->Font(font).Charset, c.charset);
  }
  EXPECT_TRUE(presenter_.Texts.empty());
}

TEST_F(WordReaderTest, FieldResultsAndSymbols) {
  // A field with an empty result gets a space; a SYMBOL field without a result shows its
  // character in its font; a field whose instruction is no field keeps its result as text.
  std::string text;
  std::vector<std::uint8_t> special;
  const auto add = [&](const std::string& s, bool isSpecial) {
    text += s;
    special.insert(special.end(), s.size(), isSpecial ? 1 : 0);
  };
  add("x", false);
  add("\x13", true);
  add(" PAGE ", false);
  add("\x14", true);
  add("\x15", true);
  add("y", false);
  add("\x13", true);
  add(" SYMBOL 65 \\f \"Arial\" ", false);
  add("\x15", true);
  add("z", false);
  add("\x13", true);
  add(" NOSUCHFIELD ", false);
  add("\x14", true);
  add("kept", false);
  add("\x15", true);
  add("\r", false);
  const auto bytes = BuildWordFile(text, special);
  const std::string path = dir_.File("results.doc");
  testsupport::WriteFile(path, std::string(bytes.begin(), bytes.end()));
  TDoc doc(true);
  ASSERT_TRUE(LoadFile(doc, path));
  EXPECT_EQ(MainText(doc), "x yAzkept\n");
  ASSERT_EQ(CountFields(doc, fkField), 2);
  EXPECT_EQ(doc.Fields[1]->FieldType, ftSymbol);
}

// The sections and styles sample: a landscape section of two columns, a continuous break, a
// based-on chain and a user style whose name is cut at its comma; the nested and restarted lists.
TEST_F(WordReaderTest, SectionsStylesAndNestedLists) {
  TDoc doc(true);
  ASSERT_TRUE(LoadFile(doc, testsupport::PrivateCopy(SampleDir + "lo-sections-styles.doc")));
  ASSERT_EQ(doc.SectionCount(), 3);
  EXPECT_EQ(doc.Sections[0]->PageSetup.Landscape, 0);
  EXPECT_EQ(doc.Sections[1]->PageSetup.Landscape, 1);
  EXPECT_EQ(doc.Sections[1]->Format.ColumnCount, 2);
  EXPECT_EQ(doc.Sections[1]->Format.BreakKind, sbContinuous);
  int base = -1, derived = -1, comma = -1;
  for (int i = 0; i < doc.Styles->Count(); ++i) {
    const AnsiString& name = (*doc.Styles)[i].Name;
    if (name == "Base Style") base = i;
    if (name == "Derived Style") derived = i;
    if (name == "Note") comma = i;
  }
  ASSERT_GE(base, 0);
  ASSERT_GE(derived, 0);
  ASSERT_GE(comma, 0);
  EXPECT_EQ((*doc.Styles)[derived].BasedOn, base);
  EXPECT_EQ((*doc.Styles)[comma].BasedOn, derived);
  TCharFormat effective;
  (*doc.Styles)[comma].GetEffectiveFormats(&effective, nullptr, 0);
  EXPECT_EQ(effective.Italic, 1);
  EXPECT_EQ(effective.Bold, 1);

  TDoc lists(true);
  ASSERT_TRUE(LoadFile(lists, testsupport::PrivateCopy(SampleDir + "lo-lists-nested.doc")));
  std::vector<std::pair<std::string, int>> levels;
  for (std::int32_t p = 0; p < lists.StoryCounts[stMain]; ++p) {
    const TPar* par = lists.Par(p);
    if (par->Format.List == 0 || par->Format.List == NotSet) continue;
    levels.emplace_back(std::string(reinterpret_cast<const char*>(par->PlainText.Data()),
                                    static_cast<std::size_t>(std::max(par->PlainText.Size() - 1, 0))),
                        par->Format.ListLevel);
  }
  ASSERT_EQ(levels.size(), 9u);
  EXPECT_EQ(levels[1], (std::pair<std::string, int>("Buy paint", 1)));
  EXPECT_EQ(levels[3], (std::pair<std::string, int>("Paint", 0)));
  // The restarted list begins at five.
  const TAutoList* restarted = lists.ListHandles.Resolve(lists.Par(9)->Format.List);
  ASSERT_NE(restarted, nullptr);
  EXPECT_EQ(restarted->Levels[0].Start, 5);
}

// Loading for a properties preview reads the settings and properties alone; loading for
// insertion into a note or header reads the main text without sections, breaks, notes or headers.
TEST_F(WordReaderTest, LoadModes) {
  auto load = [](TDoc& doc, const std::string& name, TWordReadMode mode) {
    const std::string bytes = testsupport::ReadFile(SampleDir + name);
    auto file = platform::TCompoundFile::OpenMemory({bytes.begin(), bytes.end()});
    ASSERT_TRUE(file);
    TDocOpeningOptions options;
    options.Source = dsMemory;
    TDocLoadContext context(doc, options);
    context.CurrentPar = doc.AppendNewPar(stMain);
    ASSERT_TRUE(ReadWordStorage(context, *file, mode));
    CloseOpenExtents(context);
  };
  TDoc whole(true), properties(true);
  load(whole, "lo-stories.doc", TWordReadMode::Whole);
  load(properties, "lo-stories.doc", TWordReadMode::PropertiesOnly);
  EXPECT_EQ(properties.Props.Created, whole.Props.Created);
  EXPECT_EQ(properties.Sections[0]->Endnotes.NumberFormat, whole.Sections[0]->Endnotes.NumberFormat);
  EXPECT_EQ(properties.DefaultTab, whole.DefaultTab);
  EXPECT_EQ(properties.Props.Title, whole.Props.Title);
  EXPECT_TRUE(properties.Fields.empty());
  EXPECT_LE(properties.ParCount(), 2);

  TDoc stories(true), sections(true);
  load(stories, "lo-stories.doc", TWordReadMode::IntoNoteOrHeader);
  for (const auto& f : stories.Fields) EXPECT_TRUE(f->Kind == fkField || f->Kind == fkBookmark) << int(f->Kind);
  EXPECT_EQ(MainText(stories), MainText(whole));
  load(sections, "lo-sections-styles.doc", TWordReadMode::IntoNoteOrHeader);
  EXPECT_EQ(sections.SectionCount(), 1);
  for (std::int32_t p = 0; p < sections.ParCount(); ++p)
    for (TContentCursor c(sections.Par(p)->Content); !c.AtEnd(); c.Next()) EXPECT_FALSE(c.IsTag() && c.Code() == tcSectionBreak);
  EXPECT_EQ(MainText(sections).substr(0, 30), "A paragraph in the base style.");
  EXPECT_NE(MainText(sections).find("comma.\nThe landscape section"), std::string::npos);
}
