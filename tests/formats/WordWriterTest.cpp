// The Word document writer: documents loaded from RTF and Word files, saved as .doc and read
// back by our reader, give an equal model (what the writer does not write, tables, borders and
// text boxes, left out of the comparison); the layout of the file (piece, FIB, tables) for the
// edge cases; a failed save keeps the old file; LibreOffice reads our files.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "docfiles/DocLoad.h"
#include "docfiles/DocSave.h"
#include "docfiles/ForeignFormats.h"
#include "document/Document.h"
#include "document/Fields.h"
#include "document/Lists.h"
#include "document/Pictures.h"
#include "document/Section.h"
#include "formats/WordDocTables.h"
#include "formats/WordFile.h"
#include "formats/WordReader.h"
#include "formats/WordTables.h"
#include "formats/WordWriteTables.h"
#include "formats/WordCodes.h"
#include "formats/WordWriter.h"
#include "foundation/Content.h"
#include "foundation/Fonts.h"
#include "foundation/Styles.h"
#include "platform/CodePage.h"
#include "platform/CompoundFile.h"
#include "platform/FileWrite.h"
#include "platform/LittleEndian.h"
#include "foundation/Options.h"
#include "tests/formats/WordTestFiles.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/LibreOfficeSupport.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/PictureSamples.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using namespace WinWord;

namespace {

const std::string RtfDir = QV_TEST_DATA_DIR "/rtf/";
const std::string WordDir = QV_TEST_DATA_DIR "/word/";
std::string PandocDir() {
  const char* env = std::getenv("QV_SHARED_DIR");
  return std::string(env != nullptr ? env : QV_SHARED_DIR) + "/corpus/pandoc-rtf/";
}

class WordWriterTest : public ::testing::Test {
 protected:
  WordWriterTest() : root_(&presenter_) {
    RegisterWordReader();
    RegisterWordWriter();
  }
  ~WordWriterTest() override {
    SetDocWriter(dwWordDoc, nullptr);
    RegisterDocReader(dfWordDoc, nullptr);
    platform::SetFileWriteHook({});
  }

  testsupport::TRecordingPresenter presenter_;
  testsupport::ScopedProcessRoot root_;
  testsupport::TempDir dir_;
};

std::vector<std::uint8_t> SaveDoc(TDoc& doc) {
  TMemory memory;
  EXPECT_EQ(SaveDocumentToMemory(doc, memory, dfWordDoc), srSaved);
  return {memory.Data(), memory.Data() + memory.Size()};
}

bool LoadDoc(TDoc& doc, const std::vector<std::uint8_t>& bytes) {
  return LoadMemory(doc, bytes.data(), bytes.size(), dfWordDoc, true);
}

bool LoadRtfText(TDoc& doc, const std::string& rtf) { return LoadMemory(doc, rtf.data(), rtf.size(), dfRtf, true); }

AnsiString FontName(std::int32_t font) {
  const TFontManager* fm = FontManager();
  return fm != nullptr && font >= 0 && font < fm->FontCount() ? fm->FaceName(font) : AnsiString("?");
}

AnsiString StyleName(const TDoc& doc, std::int32_t style) {
  return doc.Styles && doc.Styles->ValidIndex(style) ? (*doc.Styles)[style].Name : AnsiString("-");
}

AnsiString PictureOf(const TDoc& doc, std::int32_t handle) {
  TDocObject* o = doc.ObjectHandles.Resolve(handle);
  if (o == nullptr) return "[picture ?]";
  std::ostringstream s;
  s << "[picture " << o->ObjWidth << "x" << o->ObjHeight << " " << o->ScaleX << "/" << o->ScaleY;
  // JPEG pictures by their bytes, the others by their pixels.
  if (o->Image && o->Image->Jpeg) {
    s << " jpeg " << std::hash<std::string>{}(std::string(o->Image->Jpeg->Data().begin(), o->Image->Jpeg->Data().end()));
  } else if (o->Image && o->Image->ImageKind == ikBitmap) {
    const std::vector<std::uint8_t> pixels = testsupport::Pixels(*o);
    s << " pixels " << pixels.size() << " " << std::hash<std::string>{}(std::string(pixels.begin(), pixels.end()));
  }
  s << "]";
  return s.str();
}

// A neutral description of what the writer keeps: per paragraph its story, style, format and
// list, the text with the character formats that change, the extents, and per section its page
// setup and headers and footers.
std::string Describe(TDoc& doc) {
  std::ostringstream out;
  doc.UpdateSectionIndex();
  for (std::int32_t p = 0; p < doc.ParCount(); ++p) {
    const TPar* par = doc.Par(p);
    if (par->LabelOwner != nullptr) continue;
    const TParFormat& f = par->Format;
    out << "P" << doc.StoryOf(p) << " " << StyleName(doc, f.ParStyle) << " al" << f.Alignment << " li" << f.LeftIndent
        << " fi" << f.FirstIndent << " ri" << f.RightIndent << " sb" << f.SpaceBefore << " sa" << f.SpaceAfter << " ls"
        << f.LineSpacing << "/" << f.LineRule;
    if (f.List != 0 && f.List != NotSet) out << " list" << f.ListLevel;
    out << ": ";
    TCharFormat shown = DefaultCharFormat, current = DefaultCharFormat;
    auto showFormat = [&] {
      // Fonts by their names: a face may stand in the font table more than once.
      TCharFormat a = current, b = shown;
      a.Font = b.Font = 0;
      a.CharStyle = b.CharStyle = 0;
      if (a == b && FontName(current.Font) == FontName(shown.Font)) return;
      out << "{" << FontName(current.Font);
      for (int k = 1; k < CharFormatFieldCount; ++k)
        if (k != cfCharStyle && current[k] != DefaultCharFormat[k]) out << " " << k << "=" << current[k];
      out << "}";
      shown = current;
    };
    for (TContentCursor c(par->Content); !c.AtEnd(); c.Next()) {
      if (c.IsAttributeTag()) {
        if (c.Code() != cfCharStyle) c.ApplyTo(current);
        continue;
      }
      if (c.IsText()) {
        showFormat();
        // Characters by their code points: the same text may come back in another font's code page.
        WideString wide;
        const std::string bytes(reinterpret_cast<const char*>(c.RunData()), static_cast<std::size_t>(c.RunLength()));
        if (!platform::MultiByteToWide(GetFontCodePage(current.Font), bytes, wide)) platform::MultiByteToWide(1252, bytes, wide);
        for (WideChar w : wide)
          if (w < 128) out << static_cast<char>(w);
          else out << "<u" << static_cast<int>(w) << ">";
        continue;
      }
      if (c.IsCharacterTag()) {
        showFormat();
        if (c.Code() == tcPicture || c.Code() == tcObject) out << PictureOf(doc, c.Value());
        else if (c.Code() == tcWideChar) out << "<u" << (c.Value() & 0xFFFF) << ">";
        else if (c.Code() == tcSectionBreak) out << "<sect>";
        else if (c.Code() == tcReserved26 || c.Code() == tcReserved27) out << "<cell>";
        else out << "<" << (c.Value() & 0xFF) << ">";
        continue;
      }
      if (c.IsExtentTag()) {
        const TField* field = doc.FieldHandles.Resolve(c.Value());
        if (field == nullptr) continue;
        if (c.Code() == tcExtentEnd) {
          out << "</" << int(field->Kind) << ">";
          continue;
        }
        out << "<" << int(field->Kind);
        if (field->Kind == fkField) out << " " << int(field->FieldType) << " '" << field->Instruction << "'";
        if (field->Kind == fkBookmark) out << " '" << field->Instruction << "'";
        out << ">";
      }
    }
    out << "\n";
  }
  for (const auto& s : doc.Sections) {
    const TPageSetup& ps = s->PageSetup;
    out << "S " << ps.PageWidth << "x" << ps.PageHeight << " " << int(ps.Landscape) << " m" << ps.MarginLeft << ","
        << ps.MarginRight << "," << ps.MarginTop << "," << ps.MarginBottom << " cols" << s->Format.ColumnCount
        << " break" << int(s->Format.BreakKind) << " pn" << int(s->PageNumberFormat) << "/" << s->PageNumberStart
        << " title" << int(ps.TitlePage) << " hf";
    for (const TField* slot : s->HeaderFooters) out << (slot != nullptr ? "1" : "0");
    out << "\n";
  }
  for (const TCharFormat* mark : {&doc.FootnoteMarkFormat, &doc.EndnoteMarkFormat}) {
    out << "M";
    for (int k = 1; k < CharFormatFieldCount; ++k)
      if (k != cfCharStyle && (*mark)[k] != NotSet) out << " " << k << "=" << (*mark)[k];
    out << "\n";
  }
  // The lists paragraphs use, in the order of their first use.
  std::vector<const TAutoList*> used;
  for (std::int32_t p = 0; p < doc.ParCount(); ++p) {
    const TAutoList* list = doc.ListHandles.Resolve(doc.Par(p)->Format.List);
    if (list != nullptr && std::find(used.begin(), used.end(), list) == used.end()) used.push_back(list);
  }
  for (const TAutoList* list : used) {
    out << "L" << (list->Simple ? " simple" : "");
    for (int l = 0; l < list->UsedLevelCount(); ++l) {
      const TListLevel& level = list->Levels[static_cast<std::size_t>(l)];
      out << " " << level.NumberFormat << "/" << level.Start << "/" << level.Text.size();
    }
    out << "\n";
  }
  return out.str();
}

std::vector<std::string> RoundTripSources() {
  std::vector<std::string> files;
  for (const std::string& folder : {RtfDir, PandocDir(), WordDir}) {
    if (!fs::exists(folder)) continue;
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext == ".rtf" || ext == ".doc") files.push_back(entry.path().string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Cell marks, which the writer leaves as plain marks, are not compared.
bool HasTable(const std::string& path) { return path.find("table") != std::string::npos; }

}  // namespace

TEST_F(WordWriterTest, RoundTripGivesAnEqualModelAndTheSameBytesTwice) {
  int compared = 0;
  for (const std::string& path : RoundTripSources()) {
    TDoc source(true);
    ASSERT_TRUE(LoadFile(source, testsupport::PrivateCopy(path))) << path;
    const std::string before = Describe(source);
    const std::vector<std::uint8_t> bytes = SaveDoc(source);
    ASSERT_FALSE(bytes.empty()) << path;
    EXPECT_EQ(Describe(source), before) << "saving changed the document: " << path;
    EXPECT_EQ(SaveDoc(source), bytes) << path;
    TDoc back(true);
    ASSERT_TRUE(LoadDoc(back, bytes)) << path;
    if (!HasTable(path)) {
      EXPECT_EQ(Describe(back), before) << path;
    }
    ++compared;
  }
  EXPECT_GT(compared, 10);
  EXPECT_TRUE(presenter_.Texts.empty());
}


namespace {

struct TWritten {
  std::unique_ptr<platform::TCompoundFile> Storage;
  std::unique_ptr<TWordFile> Word;
  std::u16string Text;  // every story
  explicit TWritten(const std::vector<std::uint8_t>& bytes) {
    Storage = platform::TCompoundFile::OpenMemory(bytes);
    if (!Storage) return;
    Word = std::make_unique<TWordFile>(*Storage);
    const TWordPieceTable pieces = Word->ReadPieceTable();
    if (!pieces.Pieces.empty()) Text = Word->ReadText(pieces, 0, pieces.Pieces.back().CpEnd);
  }
  bool EightBit() const { return Word->ReadPieceTable().Pieces.at(0).Compressed; }
};

std::vector<std::uint8_t> SaveRange(TDoc& doc, std::int32_t startPar, std::int32_t startOffset, std::int32_t endPar,
                                    std::int32_t endOffset) {
  TMemory memory;
  TDocSavingOptions o;
  o.ToMemory = 1;
  o.Target = &memory;
  o.Format = dfWordDoc;
  MakeRange(startPar, startOffset, endPar, endOffset, o.Range);
  EXPECT_EQ(doc.SaveToFile(o), srSaved);
  return {memory.Data(), memory.Data() + memory.Size()};
}

const char* const TwoSections =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}{\\header\\pard Head\\par}"
    "\\pard First paragraph\\par Second\\sect\\sectd\\lndscpsxn\\pgwsxn15840\\pghsxn12240 Third\\par}";

}  // namespace

TEST_F(WordWriterTest, FileLayout) {
  TDoc doc(true);
  ASSERT_TRUE(LoadRtfText(doc, TwoSections));
  const std::vector<std::uint8_t> bytes = SaveDoc(doc);
  const TWritten w(bytes);
  ASSERT_TRUE(w.Word);
  const std::vector<std::uint8_t>& fib = w.Word->FibImage();
  EXPECT_EQ(platform::GetLE16(fib.data()), 0xA5EC);
  EXPECT_EQ(platform::GetLE16(fib.data() + 2), 193);
  EXPECT_EQ(w.Word->FibLong(Fib::FcMin), 1536);
  EXPECT_EQ(platform::GetLE16(fib.data() + 0x0A) & FibWhichTblStm, FibWhichTblStm);
  // One 8-bit piece at 1536: "First paragraph\rSecond\fThird\r", then the header story.
  EXPECT_TRUE(w.EightBit());
  EXPECT_EQ(w.Word->ReadPieceTable().Pieces.size(), 1u);
  EXPECT_EQ(w.Text.substr(0, 29), u"First paragraph\rSecond\fThird\r");
  EXPECT_EQ(w.Word->FibLong(Fib::CcpText), 29);
  EXPECT_GT(w.Word->FibLong(Fib::CcpHdd), 0);
  const std::vector<TWordSection> sections = ReadSections(*w.Word);
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(sections[0].CpLimit, 23);
  // A header slot holding only its paragraph mark is not written: the header story holds the
  // one header, its guard mark and nothing else.
  TDoc empty(true);
  ASSERT_TRUE(LoadRtfText(empty, "{\\rtf1\\ansi{\\header\\pard Head\\par}{\\footer\\pard\\par}\\pard Text\\par}"));
  const TWritten headers(SaveDoc(empty));
  EXPECT_EQ(headers.Word->FibLong(Fib::CcpHdd), 6);
  // No pictures: no "Data" stream; the summary information names the program, in UTF-8.
  EXPECT_EQ(w.Storage->OpenStream(DataStreamName), nullptr);
  platform::TSummaryInformation summary;
  ASSERT_TRUE(w.Storage->ReadSummaryInformation(summary));
  EXPECT_EQ(summary.CodePage, 65001);
  EXPECT_EQ(summary.Strings[18], WordWriterApplication);
  // The font table starts with Times New Roman and Symbol.
  const std::vector<TWordFont> fonts = ParseFontTable(w.Word->ReadTable(Fib::SttbfFfn), true);
  ASSERT_GE(fonts.size(), 2u);
  EXPECT_EQ(fonts[0].Name, u"Times New Roman");
  EXPECT_EQ(fonts[1].Name, u"Symbol");
}

TEST_F(WordWriterTest, UnicodeDecisionAndRanges) {
  struct TCase {
    const char* Rtf;
    bool EightBit;
  } cases[] = {
      {"{\\rtf1\\ansi caf\\'e9 \\'93quoted\\'94\\par}", true},
      {"{\\rtf1\\ansi an\\u8195? em space\\par}", false},
      {"{\\rtf1\\ansi Greek \\u937?\\par}", false},
      {"{\\rtf1\\ansi the euro \\'80\\par}", false},
  };
  for (const TCase& c : cases) {
    TDoc doc(true);
    ASSERT_TRUE(LoadRtfText(doc, c.Rtf)) << c.Rtf;
    const std::string before = Describe(doc);
    const std::vector<std::uint8_t> bytes = SaveDoc(doc);
    EXPECT_EQ(TWritten(bytes).EightBit(), c.EightBit) << c.Rtf;
    TDoc back(true);
    ASSERT_TRUE(LoadDoc(back, bytes));
    EXPECT_EQ(Describe(back), before) << c.Rtf;
    if (std::string(c.Rtf).find("Greek") == std::string::npos) continue;
    // The UTF-16 text comes back in runs of one code page: the Greek letter as a byte of a
    // Greek font.
    bool wide = false, greekFont = false;
    for (TContentCursor cur(back.Par(0)->Content); !cur.AtEnd(); cur.Next()) {
      wide = wide || (cur.IsTag() && cur.Code() == tcWideChar);
      if (cur.IsAttributeTag() && cur.Code() == cfFont) greekFont = greekFont || FontManager()->Font(cur.Value()).Charset == 161;
    }
    EXPECT_FALSE(wide);
    EXPECT_TRUE(greekFont);
  }

  TDoc doc(true);
  ASSERT_TRUE(LoadRtfText(doc, TwoSections));
  // A range ending inside a paragraph ends with a paragraph mark; one paragraph gives one
  // section and no header story when its section's header is not in the range's sections.
  const TWritten part(SaveRange(doc, 0, 6, 0, 10));
  EXPECT_EQ(part.Text.substr(0, static_cast<std::size_t>(part.Word->FibLong(Fib::CcpText))), u"para\r");
  EXPECT_EQ(ReadSections(*part.Word).size(), 1u);
  const TWritten across(SaveRange(doc, 1, 0, 2, 3));
  EXPECT_EQ(across.Text.substr(0, static_cast<std::size_t>(across.Word->FibLong(Fib::CcpText))), u"Second\fThi\r");
  EXPECT_EQ(ReadSections(*across.Word).size(), 2u);
}

TEST_F(WordWriterTest, SavingLeavesTheDocumentAsItWas) {
  TDoc doc(true);
  ASSERT_TRUE(LoadFile(doc, testsupport::PrivateCopy(RtfDir + "lo-stories.rtf")));
  std::vector<AnsiString> styles;
  for (int i = 0; i < doc.Styles->Count(); ++i) styles.push_back((*doc.Styles)[i].Name);
  const std::size_t fields = doc.Fields.size();
  doc.Caret = {1, 2};
  SaveDoc(doc);
  std::vector<AnsiString> after;
  for (int i = 0; i < doc.Styles->Count(); ++i) after.push_back((*doc.Styles)[i].Name);
  EXPECT_EQ(after, styles);
  EXPECT_EQ(doc.Fields.size(), fields);
  // The note-reference styles are in the file only.
  TWritten w(SaveDoc(doc));
  const std::vector<TWordStyle> sheet = ParseStyleSheet(w.Word->ReadTable(Fib::Stsh), true);
  ASSERT_GT(sheet.size(), 12u);
  EXPECT_EQ(sheet[10].Name, u"Default Paragraph Font");
  EXPECT_EQ(sheet[11].Name, u"Footnote Reference");
  EXPECT_EQ(sheet[12].Sgc, 2);
}

// The file is written through the save's replacement file: a failed write or a full disk keeps
// the old file byte for byte, and the document stays modified.
TEST_F(WordWriterTest, FailedSaveKeepsTheOldFile) {
  const std::string path = dir_.File("doc.doc");
  TDoc doc(true);
  ASSERT_TRUE(LoadRtfText(doc, TwoSections));
  ASSERT_EQ(SaveDocumentToFile(doc, path, dfWordDoc), srSaved);
  const std::string original = testsupport::ReadFile(path);
  ASSERT_EQ(original.rfind(std::string(reinterpret_cast<const char*>(platform::CompoundFileSignature), 8), 0), 0u);
  doc.SetModified(true);
  platform::SetFileWriteHook([](int, const void*, std::size_t, std::int64_t) -> long {
    errno = EIO;
    return -1;
  });
  TDocSavingOptions o;
  o.Range = WholeDocumentRange(doc);
  o.Format = dfWordDoc;
  EXPECT_EQ(doc.SaveToFile(o), srNotSaved);
  platform::SetFileWriteHook({});
  EXPECT_EQ(testsupport::ReadFile(path), original);
  EXPECT_TRUE(doc.NeedsSaving());

  doc.Par(0)->SetContent(testsupport::FarLargerThanTheFileSizeLimit());
  EXPECT_TRUE(testsupport::InChildWithFileSizeLimit([&] { return doc.SaveToFile(o) == srNotSaved && doc.NeedsSaving(); }));
  EXPECT_EQ(testsupport::ReadFile(path), original);
}

TEST_F(WordWriterTest, LibreOfficeReadsOurTextAsItReadsTheRtf) {
  if (!testsupport::HaveLibreOffice()) GTEST_SKIP() << "soffice is not installed";
  std::vector<std::string> names;
  std::vector<std::string> stems;
  std::set<std::string> withPictures;
  for (const auto& entry : fs::directory_iterator(RtfDir)) {
    if (entry.path().extension() != ".rtf" || HasTable(entry.path().string())) continue;
    const std::string stem = entry.path().stem().string();
    TDoc doc(true);
    ASSERT_TRUE(LoadFile(doc, testsupport::PrivateCopy(entry.path().string())));
    ASSERT_EQ(SaveDocumentToFile(doc, dir_.File(stem + "-ours.doc"), dfWordDoc), srSaved) << stem;
    if (!doc.Pictures.empty()) withPictures.insert(stem);
    fs::copy_file(entry.path(), dir_.File(stem + ".rtf"));
    names.push_back(stem + "-ours.doc");
    names.push_back(stem + ".rtf");
    stems.push_back(stem);
  }
  // gsf lists our streams: "Data" only where there are pictures.
  if (fs::exists("/usr/bin/gsf")) {
    for (const std::string& stem : stems) {
      std::string listing;
      ASSERT_TRUE(testsupport::RunPeer({"/usr/bin/gsf", "list", dir_.File(stem + "-ours.doc")}, listing)) << stem;
      for (const char* stream : {" WordDocument\n", " 1Table\n", "SummaryInformation\n"})
        EXPECT_NE(listing.find(stream), std::string::npos) << stem << ": " << stream;
      EXPECT_EQ(listing.find(" Data\n") != std::string::npos, withPictures.count(stem) != 0) << stem;
    }
  }
  ASSERT_TRUE(testsupport::LibreOfficeConvert(dir_, names, "txt:Text (encoded):UTF8"));
  testsupport::ExpectOurTextAsTheirs(dir_, stems);
}

// The picture bullets and the caret travel in hidden bookmarks of the file only.
TEST_F(WordWriterTest, PictureBulletsAndCaretComeBack) {
  const std::string pict = "{\\pict\\pngblip\\picwgoal60\\pichgoal45 " + testsupport::Hex(testsupport::PngBytes()) + "}";
  const std::string rtf =
      "{\\rtf1{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23\\levelpicture0{\\leveltext\\'01\\u8226 ?;}"
      "{\\levelnumbers;}}\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}"
      "{\\*\\bkmkstart _PictureBullets}" + pict + "{\\*\\bkmkend _PictureBullets}\\pard\\ls1 item\\par\\pard after\\par}";
  TDoc doc(true);
  ASSERT_TRUE(LoadRtfText(doc, rtf));
  ASSERT_NE(doc.Lists[0]->Levels[0].Picture, nullptr);
  ASSERT_NE(Options(), nullptr);
  Options()->LoadSave.SaveCaretPos = true;
  doc.Caret = {1, 3};
  const std::string before = Describe(doc);
  const std::size_t fields = doc.Fields.size();
  const std::vector<std::uint8_t> bytes = SaveDoc(doc);
  EXPECT_EQ(Describe(doc), before);
  EXPECT_EQ(doc.Fields.size(), fields);
  const TWritten w(bytes);
  EXPECT_NE(w.Storage->OpenStream(DataStreamName), nullptr);
  TDoc back(true);
  ASSERT_TRUE(LoadDoc(back, bytes));
  EXPECT_EQ(Describe(back), before);
  ASSERT_FALSE(back.Lists.empty());
  TDocObject* bullet = back.Lists[0]->Levels[0].Picture;
  ASSERT_NE(bullet, nullptr);
  EXPECT_EQ(testsupport::Pixels(*bullet), testsupport::SamplePixels());
  for (const auto& f : back.Fields) EXPECT_TRUE(f->Kind != fkBookmark) << f->Instruction;
  EXPECT_EQ(back.Caret.Par, 1);
  EXPECT_EQ(back.Caret.Offset, 3);
}

// A field's type comes from the field table: an instruction in another language reads as the
// type the table names, under its English name; a field of a type the table does not give is
// typed by its first word.
TEST_F(WordWriterTest, FieldTypesComeFromTheFieldTable) {
  TDoc doc(true);
  ASSERT_TRUE(LoadRtfText(doc, "{\\rtf1\\ansi Page {\\field{\\*\\fldinst PAGE }{\\fldrslt 1}} and "
                               "{\\field{\\*\\fldinst DATE }{\\fldrslt today}}.\\par}"));
  std::vector<std::uint8_t> bytes = SaveDoc(doc);
  // The instruction " PAGE " becomes the German "SEITE " (same length, 8-bit text).
  const std::string from = " PAGE ", to = "SEITE ";
  auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
  ASSERT_NE(at, bytes.end());
  std::copy(to.begin(), to.end(), at);
  TDoc back(true);
  ASSERT_TRUE(LoadDoc(back, bytes));
  std::vector<std::pair<int, AnsiString>> fields;
  for (const auto& f : back.Fields)
    if (f->Kind == fkField) fields.emplace_back(f->FieldType, f->Instruction);
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[0], (std::pair<int, AnsiString>(33, "PAGE")));
  EXPECT_EQ(fields[1].first, 31);
}

// A run hinted as far-east text takes the file's far-east font when its own font is none.
TEST_F(WordWriterTest, FarEastHintPicksAFarEastFont) {
  const std::string text = "ab\r";
  std::vector<std::uint8_t> main = wordtest::FibRoomAndText(text), table;
  TFkpWriter chpx(false);
  std::vector<std::uint8_t> hint;
  PutCode(hint, 0x286F, 1, 1);
  chpx.AddRun(FibSize, FibSize + 3, hint);
  std::int32_t pages = 0;
  const std::vector<std::uint8_t> bins = chpx.Finish(main, pages);
  TWordFibWriter fib;
  auto put = [&](const TFibField& field, const std::vector<std::uint8_t>& bytes) {
    fib.SetTable(field, static_cast<std::uint32_t>(table.size()), static_cast<std::uint32_t>(bytes.size()));
    table.insert(table.end(), bytes.begin(), bytes.end());
  };
  put(Fib::SttbfFfn, MakeFontTable({{u"Times New Roman", {}, 0, 0}, {u"Symbol", {}, 0, 2}, {u"MS Mincho", {}, 0, 128}}));
  put(Fib::PlcfBteChpx, bins);
  put(Fib::Clx, MakeClx(3, FibSize, true));
  fib.SetLong(Fib::CcpText, 3);
  fib.SetLong(Fib::CpnBteChp, pages);
  std::copy(fib.Image().begin(), fib.Image().end(), main.begin());
  const std::vector<std::uint8_t> bytes = wordtest::Word97Bytes(main, table);
  ASSERT_FALSE(bytes.empty());
  TDoc doc(true);
  ASSERT_TRUE(LoadDoc(doc, bytes));
  TCharFormat format;
  doc.Par(0)->GetCharFormatAt(0, format);
  EXPECT_EQ(FontName(format.Font), "MS Mincho");
}

// LibreOffice's flat ODT of our .doc says what its flat ODT of the RTF source says
// (tests/data/fodt_description.py): page sizes, headers and footers per slot, notes, page and
// date fields, links, bookmarks, list levels, pictures and their sizes.
TEST_F(WordWriterTest, LibreOfficeDescribesOurFileAsTheSource) {
  if (!testsupport::HaveLibreOffice()) GTEST_SKIP() << "soffice is not installed";
  std::vector<std::string> names, stems;
  auto add = [&](const std::string& stem, const std::string& rtf) {
    TDoc doc(true);
    ASSERT_TRUE(LoadRtfText(doc, rtf)) << stem;
    ASSERT_EQ(SaveDocumentToFile(doc, dir_.File(stem + "-ours.doc"), dfWordDoc), srSaved) << stem;
    std::FILE* f = std::fopen(dir_.File(stem + ".rtf").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(rtf.data(), 1, rtf.size(), f);
    std::fclose(f);
    names.push_back(stem + "-ours.doc");
    names.push_back(stem + ".rtf");
    stems.push_back(stem);
  };
  for (const std::string& folder : {RtfDir, PandocDir()}) {
    if (!fs::exists(folder)) continue;
    for (const auto& entry : fs::directory_iterator(folder))
      // LibreOffice does not take the legacy paragraph numbering of list_legacy for lists; we do.
      if (entry.path().extension() == ".rtf" && !HasTable(entry.path().string()) && entry.path().stem() != "list_legacy")
        add(entry.path().stem().string(), testsupport::ReadFile(entry.path().string()));
  }
  add("two-sections", TwoSections);
  ASSERT_TRUE(testsupport::LibreOfficeConvert(dir_, names, "fodt"));
  int compared = 0;
  for (const std::string& stem : stems) {
    // A source LibreOffice does not convert has nothing to compare with.
    if (!fs::exists(dir_.File(stem + ".fodt"))) continue;
    EXPECT_EQ(testsupport::FodtDescription(dir_.File(stem + "-ours.fodt")),
              testsupport::FodtDescription(dir_.File(stem + ".fodt")))
        << stem;
    ++compared;
  }
  EXPECT_GT(compared, 10);
}

// Every model a reader can build saves, and the file reads back: extents that never open or
// never close, handles that name nothing, a section break and a wide character at the end,
// thousands of format changes in one paragraph.
TEST_F(WordWriterTest, OddModelsSaveAndReadBack) {
  TDoc doc(true);
  ASSERT_TRUE(LoadRtfText(doc, "{\\rtf1\\ansi {\\field{\\*\\fldinst PAGE }{\\fldrslt 1}} text\\par last\\par}"));
  TMemory odd;
  AppendTag(odd, tcExtentEnd, 9999);    // ends what never began
  AppendTag(odd, tcExtentStart, 9998);  // names nothing
  AppendTag(odd, tcObject, 12345);      // no such object
  AppendTag(odd, tcPicture, 0);
  for (int i = 0; i < 3000; ++i) {
    AppendTag(odd, cfBold, i & 1);
    odd.AppendBlock("ab", 2);
  }
  AppendTag(odd, tcWideChar, 0xFFFF);
  AppendTag(odd, tcSectionBreak, doc.SectionHandleOf(doc.Sections[0].get()));
  doc.Par(1)->SetContent(odd);
  // The field's end tag goes: the field stays open to the end.
  TMemory first;
  for (TContentCursor c(doc.Par(0)->Content); !c.AtEnd(); c.Next())
    if (!(c.IsTag() && c.Code() == tcExtentEnd)) first.AppendBlock(c.Data() + c.Offset(), c.ItemLength());
  doc.Par(0)->SetContent(first);
  const std::vector<std::uint8_t> bytes = SaveDoc(doc);
  ASSERT_FALSE(bytes.empty());
  TDoc back(true);
  ASSERT_TRUE(LoadDoc(back, bytes));
  EXPECT_TRUE(presenter_.Texts.empty());
  std::string text;
  for (std::int32_t p = 0; p < back.StoryCounts[stMain]; ++p) text += std::string(reinterpret_cast<const char*>(back.Par(p)->PlainText.Data()), static_cast<std::size_t>(back.Par(p)->PlainText.Size()));
  EXPECT_EQ(std::count(text.begin(), text.end(), 'a'), 3000);
  // Fields stay balanced: every start has its end.
  int open = 0;
  for (std::int32_t p = 0; p < back.ParCount(); ++p)
    for (TContentCursor c(back.Par(p)->Content); !c.AtEnd(); c.Next())
      if (c.IsExtentTag()) open += c.Code() == tcExtentStart ? 1 : -1;
  EXPECT_EQ(open, 0);
}

// The first paragraph of a later section keeps its own style and format; an empty header that
// takes the place of the previous section's stays empty (a range of its paragraph mark), in our
// reader and in LibreOffice's.
TEST_F(WordWriterTest, SectionsKeepTheirFirstParagraphsAndEmptyHeaders) {
  const std::string rtf =
      "{\\rtf1\\ansi{\\stylesheet{\\s0 Normal;}{\\s1\\qc\\li720\\sb240\\b\\fs36 heading 1;}}"
      "{\\header \\pard\\plain Head one\\par}"
      "\\pard\\plain First\\par\\pard\\plain\\s1\\qc\\li720\\sb240\\b\\fs36 Closing heading\\sect"
      "\\sectd{\\header \\pard\\plain\\par}\\pard\\plain Plain start\\par last\\par}";
  TDoc doc(true);
  ASSERT_TRUE(LoadRtfText(doc, rtf));
  ASSERT_EQ(doc.SectionCount(), 2);
  ASSERT_NE(doc.Sections[1]->HeaderFooters[1], nullptr);
  const std::vector<std::uint8_t> bytes = SaveDoc(doc);
  TDoc back(true);
  ASSERT_TRUE(LoadDoc(back, bytes));
  ASSERT_EQ(back.SectionCount(), 2);
  const auto parOf = [](TDoc& d, const char* start) -> TPar* {
    for (std::int32_t p = 0; p < d.StoryCounts[stMain]; ++p) {
      const TMemory& plain = d.Par(p)->PlainText;
      if (std::string(plain.Data(), plain.Data() + plain.Size()).rfind(start, 0) == 0) return d.Par(p);
    }
    return nullptr;
  };
  for (const char* start : {"Closing heading", "Plain start"}) {
    SCOPED_TRACE(start);
    TPar* before = parOf(doc, start);
    TPar* after = parOf(back, start);
    ASSERT_TRUE(before && after);
    EXPECT_EQ(StyleName(back, after->Format.ParStyle), StyleName(doc, before->Format.ParStyle));
    for (int f : {pfAlignment, pfLeftIndent, pfSpaceBefore}) EXPECT_EQ(after->Format[f], before->Format[f]) << f;
  }
  ASSERT_NE(back.Sections[0]->HeaderFooters[1], nullptr);
  ASSERT_NE(back.Sections[1]->HeaderFooters[1], nullptr);
  EXPECT_TRUE(IsTextObjectEmpty(back, back.FieldHandles.HandleOf(back.Sections[1]->HeaderFooters[1])));

  if (!testsupport::HaveLibreOffice()) return;
  const std::string path = dir_.File("sections.doc");
  testsupport::WriteFile(path, std::string(bytes.begin(), bytes.end()));
  ASSERT_TRUE(testsupport::LibreOfficeConvert(dir_, {"sections.doc"}, "fodt"));
  const std::string description = testsupport::FodtDescription(dir_.File("sections.fodt"));
  EXPECT_NE(description.find("Head one"), std::string::npos) << description;
  EXPECT_EQ(description.find("Head one"), description.rfind("Head one")) << description;
}

// The file with the paragraphs' own list codes made codes of no effect (the right indent 0 and
// a code of no meaning), so that only the styles name the lists, as Word's numbered headings do.
std::vector<std::uint8_t> WithListsOfStylesOnly(const std::vector<std::uint8_t>& bytes) {
  const auto storage = platform::TCompoundFile::OpenMemory(bytes);
  const TWordFile file(*storage);
  std::vector<std::uint8_t> main;
  EXPECT_TRUE(storage->ReadStream(MainStreamName, main));
  const TWordBinTable bins = TWordBinTable::Parse(file.ReadTable(Fib::PlcfBtePapx), true);
  for (std::size_t i = 0; i < bins.Plc.Count(); ++i) {
    std::uint8_t* page = main.data() + platform::GetLE32(bins.Plc.Entry(i)) * FkpSize;
    const std::size_t crun = page[FkpSize - 1];
    for (std::size_t r = 0; r < crun; ++r) {
      const std::size_t at = 2u * page[4 * (crun + 1) + 13 * r];
      if (at == 0) continue;
      const std::size_t cw = page[at] != 0 ? page[at] : page[at + 1], data = page[at] != 0 ? at + 1 : at + 2;
      WalkCodes(page + data + 2, 2 * cw - 2, true, [&](const TWordCode& code) {
        std::uint8_t* op = const_cast<std::uint8_t*>(code.Operand) - 2;
        if (code.Opcode == 0x460B) op[0] = 0x0E, op[1] = 0x84, op[2] = 0, op[3] = 0;
        if (code.Opcode == 0x260A) op[0] = 0x00, op[1] = 0x24, op[2] = 0;
      });
    }
  }
  platform::TCompoundFileWriter writer;
  for (const platform::TCompoundFile::TEntry& entry : storage->Entries()) {
    if (entry.IsStorage) continue;
    std::vector<std::uint8_t> stream;
    EXPECT_TRUE(storage->ReadStream(entry.Path, stream));
    if (entry.Path == MainStreamName) stream = main;
    writer.CreateStream(entry.Path)->Write(stream.data(), stream.size());
  }
  std::vector<std::uint8_t> out;
  EXPECT_TRUE(writer.Finish(out));
  return out;
}

// Lists that paragraphs take from their styles: the styles keep their lists in our file, and
// the numbered headings come back numbered, also from a file where only the styles name them,
// in our reader and in LibreOffice's.
TEST_F(WordWriterTest, ListsOfParagraphStylesComeBack) {
  const std::string rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}{\\*\\listtable{\\list\\listtemplateid1"
      "{\\listlevel\\levelnfc0\\levelstartat1\\levelfollow1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li360}"
      "{\\listlevel\\levelnfc0\\levelstartat1\\levelfollow1{\\leveltext\\'04\\'00.\\'01.;}{\\levelnumbers\\'01\\'03;}"
      "\\fi-360\\li720}\\listid100}}{\\*\\listoverridetable{\\listoverride\\listid100\\listoverridecount0\\ls1}}"
      "{\\stylesheet{\\s0 Normal;}{\\s1\\ls1\\ilvl0\\b\\fs32 heading 1;}{\\s2\\ls1\\ilvl1\\b\\fs26 heading 2;}}"
      "\\pard\\plain\\s1\\b\\fs32 Introduction\\par\\pard\\plain The first chapter's text.\\par"
      "\\pard\\plain\\s2\\b\\fs26 Context\\par\\pard\\plain The section's text.\\par"
      "\\pard\\plain\\s1\\b\\fs32 Ref\\par\\pard\\plain The last text.\\par}";
  TDoc doc(true);
  ASSERT_TRUE(LoadRtfText(doc, rtf));
  const auto levels = [](TDoc& d) {
    std::string out;
    for (std::int32_t p = 0; p < d.StoryCounts[stMain]; ++p) {
      const TParFormat& f = d.Par(p)->Format;
      out += f.List != 0 && f.List != NotSet ? std::to_string(f.ListLevel) : "-";
    }
    return out;
  };
  EXPECT_EQ(levels(doc), "0-1-0-");
  const std::vector<std::uint8_t> bytes = SaveDoc(doc);
  TDoc back(true);
  ASSERT_TRUE(LoadDoc(back, bytes));
  EXPECT_EQ(levels(back), "0-1-0-");
  for (const char* name : {"heading 1", "heading 2"}) {
    const std::int32_t style = back.Styles->IndexOfName(name);
    ASSERT_GE(style, 0) << name;
    EXPECT_NE((*back.Styles)[style].ParFormat.List, 0) << name;
  }
  TDoc styled(true);
  const std::vector<std::uint8_t> stylesOnly = WithListsOfStylesOnly(bytes);
  ASSERT_TRUE(LoadDoc(styled, stylesOnly));
  EXPECT_EQ(levels(styled), "0-1-0-");

  if (!testsupport::HaveLibreOffice()) return;
  testsupport::WriteFile(dir_.File("style-lists.rtf"), rtf);
  testsupport::WriteFile(dir_.File("style-lists-ours.doc"), std::string(bytes.begin(), bytes.end()));
  ASSERT_TRUE(testsupport::LibreOfficeConvert(dir_, {"style-lists.rtf", "style-lists-ours.doc"}, "txt:Text (encoded):UTF8"));
  testsupport::ExpectOurTextAsTheirs(dir_, {"style-lists"});
  // LibreOffice numbers the headings of the file where only the styles name the lists.
  const testsupport::TempDir other;
  testsupport::WriteFile(other.File("style-lists-ours.doc"), std::string(stylesOnly.begin(), stylesOnly.end()));
  fs::copy_file(dir_.File("style-lists.rtf"), other.File("style-lists.rtf"));
  ASSERT_TRUE(testsupport::LibreOfficeConvert(other, {"style-lists.rtf", "style-lists-ours.doc"}, "txt:Text (encoded):UTF8"));
  testsupport::ExpectOurTextAsTheirs(other, {"style-lists"});
}

namespace {

// count small lists, alternately bulleted and numbered, of one or two paragraphs.
std::string ManyListsRtf(int count) {
  std::string lists, overrides, text;
  for (int k = 1; k <= count; ++k) {
    const std::string id = std::to_string(k);
    const bool bullet = k % 2 == 1;
    lists += "{\\list\\listsimple1\\listtemplateid" + id + "{\\listlevel\\levelstartat1\\levelfollow0" +
             (bullet ? "\\levelnfc23{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}"
                     : "\\levelnfc0{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}") +
             "\\fi-360\\li360}\\listid" + id + "}";
    overrides += "{\\listoverride\\listid" + id + "\\listoverridecount0\\ls" + id + "}";
    for (int p = 0; p < 1 + k % 3 % 2; ++p) text += "\\pard\\ls" + id + "\\ilvl0\\fi-360\\li360 Item " + id + "\\par";
  }
  return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}{\\*\\listtable" + lists + "}{\\*\\listoverridetable" +
         overrides + "}" + text + "\\pard Done.\\par}";
}

// Per main-text paragraph its list label (empty outside lists); different lists in a row show
// as "|" between the paragraphs.
std::string ListLabels(TDoc& doc) {
  UpdateListNumbers(doc);
  std::string out;
  std::int32_t last = 0;
  for (std::int32_t p = 0; p < doc.StoryCounts[stMain]; ++p) {
    const TPar* par = doc.Par(p);
    if (par->Format.List != last && p > 0) out += "|";
    last = par->Format.List;
    if (par->ListLabel != nullptr)
      for (WideChar w : par->ListLabel->WideText()) out += w < 128 ? std::string(1, static_cast<char>(w)) : "<u" + std::to_string(w) + ">";
    out += "\n";
  }
  return out;
}

// The first line where two long texts differ, with its number; empty when they are the same.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream x(a), y(b);
  std::string l, r;
  for (int line = 1;; ++line) {
    const bool more = static_cast<bool>(std::getline(x, l)), other = static_cast<bool>(std::getline(y, r));
    if (!more && !other) return {};
    if (more != other || l != r) return "line " + std::to_string(line) + ": '" + l + "' against '" + r + "'";
  }
}

}  // namespace

// Thousands of lists keep every label through our file, in our reader and LibreOffice's, and
// our reader keeps the lists of LibreOffice's file past its 2,047th.
TEST_F(WordWriterTest, ThousandsOfListsKeepTheirLabels) {
  const std::string rtf = ManyListsRtf(3000);
  TDoc doc(true);
  ASSERT_TRUE(LoadRtfText(doc, rtf));
  const std::string labels = ListLabels(doc);
  ASSERT_EQ(std::count(labels.begin(), labels.end(), '|'), 3000);
  ASSERT_NE(labels.find("|1.\t\n2.\t\n|<u8226>\t\n"), std::string::npos) << labels.substr(0, 300);  // the labels and restarts
  const std::vector<std::uint8_t> bytes = SaveDoc(doc);
  TDoc back(true);
  ASSERT_TRUE(LoadDoc(back, bytes));
  EXPECT_EQ(FirstDifference(ListLabels(back), labels), "");

  if (!testsupport::HaveLibreOffice()) return;
  testsupport::WriteFile(dir_.File("lists.rtf"), rtf);
  testsupport::WriteFile(dir_.File("lists-ours.doc"), std::string(bytes.begin(), bytes.end()));
  ASSERT_TRUE(testsupport::LibreOfficeConvert(dir_, {"lists.rtf", "lists-ours.doc"}, "txt:Text (encoded):UTF8"));
  testsupport::ExpectOurTextAsTheirs(dir_, {"lists"});
  ASSERT_TRUE(testsupport::LibreOfficeConvert(dir_, {"lists.rtf"}, "doc:MS Word 97"));
  const std::string theirs = testsupport::ReadFile(dir_.File("lists.doc"));
  TDoc fromTheirs(true);
  ASSERT_TRUE(LoadDoc(fromTheirs, std::vector<std::uint8_t>(theirs.begin(), theirs.end())));
  // LibreOffice writes the bullet as the Symbol font's.
  std::string bullets = ListLabels(fromTheirs);
  for (std::size_t at = 0; (at = bullets.find("<u183>", at)) != std::string::npos;) bullets.replace(at, 6, "<u8226>");
  EXPECT_EQ(FirstDifference(bullets, labels), "");
}

// A document with more lists than paragraphs can name is refused with a message.
TEST_F(WordWriterTest, MoreListsThanTheFormatNumbersAreRefused) {
  TDoc doc(true);
  ASSERT_TRUE(LoadRtfText(doc, ManyListsRtf(1)));
  doc.SetFlag(dsWriteAllLists, true);
  for (std::int32_t k = 0; k < MaxWordLists; ++k) AddList(doc, NewAutoList());
  TMemory memory;
  EXPECT_EQ(SaveDocumentToMemory(doc, memory, dfWordDoc), srNotSaved);
  ASSERT_FALSE(presenter_.Texts.empty());
  EXPECT_NE(presenter_.Texts.back().find("more lists than a Word 97-2003 document can hold"), std::string::npos);
}

// A main stream of megabytes leaves memory while it is written: its start, with the file
// information block written last, comes back from the temporary file at its place, and the
// property pages after it keep their numbers.
TEST_F(WordWriterTest, LargeMainStreamComesBackWhole) {
  std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}{\\header\\pard Head\\par}";
  const std::string words(997, 'w');
  for (int p = 0; p < 3000; ++p) {
    rtf += p % 2 == 0 ? "\\pard\\qc " : "\\pard ";
    rtf += p % 3 == 0 ? "{\\b " + std::to_string(p) + "}" : std::to_string(p);
    rtf += words + "\\par ";
    if (p == 2990) rtf += "\\sect\\sectd\\lndscpsxn\\pgwsxn15840\\pghsxn12240 ";
  }
  rtf += "\\pard End\\par}";
  TDoc doc(true);
  ASSERT_TRUE(LoadRtfText(doc, rtf));
  const std::string before = Describe(doc);
  const std::vector<std::uint8_t> bytes = SaveDoc(doc);
  ASSERT_GT(bytes.size(), std::size_t{2} << 20);
  EXPECT_EQ(SaveDoc(doc), bytes);
  TDoc back(true);
  ASSERT_TRUE(LoadDoc(back, bytes));
  EXPECT_EQ(Describe(back), before);
  EXPECT_TRUE(presenter_.Texts.empty());
}
