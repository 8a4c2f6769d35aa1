// The Word file structure: streams and FIB of both layouts, tables through fc/lcb, PLCs and the
// piece table, on small files built here and on the corpus's Word file against LibreOffice's
// text; damaged FIBs and tables raise the read error.
#include "formats/WordFile.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "platform/CodePage.h"
#include "platform/LittleEndian.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WordCorpus.h"

namespace fs = std::filesystem;
using platform::SetLE16;
using platform::SetLE32;

namespace {

// A small Word file: FIB, then the text from 1536 on; the table stream "1Table" holds the
// Clx (Word 6: the Clx follows the text in the main stream).
struct TWordSample {
  bool Word97 = true;
  // With bit 0x0200 set the reader looks for the stream 1Table, the one Build writes. With it
  // clear the reader asks for 0Table, which a damage case below uses.
  std::uint16_t Flags = 0x0200;
  std::vector<std::uint8_t> Text;     // bytes behind the FIB
  std::vector<std::uint8_t> Clx;      // the piece table
  std::int32_t CcpText = 0;
  bool WithTableStream = true;
  // Runs on the finished main stream, text included, after Build has set its own fields, so a test
  // can overwrite or shorten them.
  std::function<void(std::vector<std::uint8_t>& fib)> Patch;

  // Lays out the main stream and, for Word 97, a separate table stream, packs them into a compound
  // file in memory and opens that.
  std::unique_ptr<platform::TCompoundFile> Build() const {
    std::vector<std::uint8_t> main(WinWord::FibSize, 0);
    SetLE16(main, 0, Word97 ? WinWord::Word97Ident : WinWord::Word6Ident);
    SetLE16(main, 2, Word97 ? 193 : 101);
    SetLE16(main, 0x0A, Flags);
    SetLE32(main, 0x18, WinWord::FibSize);
    SetLE32(main, Word97 ? 0x4C : 0x34, static_cast<std::uint32_t>(CcpText));
    const int clx = Word97 ? WinWord::Fib::Clx.Word97 : WinWord::Fib::Clx.Word6;
    std::vector<std::uint8_t> table = Clx;
    if (!Word97) {
      // In Word 6 the Clx sits right behind the text, so its fc is the FIB size plus the text
      // size. In Word 97 it opens the table stream and the fc stays at the 0 the FIB was filled
      // with.
      SetLE32(main, clx, static_cast<std::uint32_t>(WinWord::FibSize + Text.size()));
    }
    SetLE32(main, clx + 4, static_cast<std::uint32_t>(Clx.size()));
    main.insert(main.end(), Text.begin(), Text.end());
    if (!Word97) main.insert(main.end(), Clx.begin(), Clx.end());
    if (Patch) Patch(main);
    platform::TCompoundFileWriter writer;
    writer.CreateStream(WinWord::MainStreamName)->Write(main.data(), main.size());
    if (Word97 && WithTableStream) writer.CreateStream(u"1Table")->Write(table.data(), table.size());
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(writer.Finish(bytes));
    return platform::TCompoundFile::OpenMemory(bytes);
  }
};

std::vector<std::uint8_t> Ascii(const std::string& s) { return {s.begin(), s.end()}; }
std::vector<std::uint8_t> Utf16(const std::u16string& s) {
  std::vector<std::uint8_t> out;
  for (char16_t c : s) platform::PutLE16(out, c);
  return out;
}

// A Clx with one grpprl and the pieces (cp, fc, prm), the last CP given apart.
std::vector<std::uint8_t> Clx(const std::vector<std::array<std::uint32_t, 3>>& pieces, std::int32_t lastCp) {
  // One grpprl entry: type byte 1, a 16-bit length of 2, two bytes of codes. These five bytes put
  // the piece table's type byte at index 5 and its size at index 6, which the damage cases rely
  // on.
  std::vector<std::uint8_t> out = {1, 2, 0, 0x35, 0x08};
  std::vector<std::uint8_t> plc;
  // The PLC holds one CP more than it has entries: n + 1 CPs of 4 bytes, then n entries of 8
  // bytes. Two pieces give 12 + 16 = 28 bytes.
  for (const auto& p : pieces) platform::PutLE32(plc, p[0]);
  platform::PutLE32(plc, static_cast<std::uint32_t>(lastCp));
  for (const auto& p : pieces) {
    platform::PutLE16(plc, 0);
    platform::PutLE32(plc, p[1]);
    platform::PutLE16(plc, static_cast<std::uint16_t>(p[2]));
  }
  out.push_back(2);
  platform::PutLE32(out, static_cast<std::uint32_t>(plc.size()));
  out.insert(out.end(), plc.begin(), plc.end());
  return out;
}

}  // namespace

TEST(WordFile, PiecesOfBothWidths) {
  // "Hello " as 8-bit text at byte 1536 (stored as fc 3072 with bit 30), "wörld" as UTF-16
  // at byte 1542.
  TWordSample s;
  s.Text = Ascii("Hello ");
  const auto wide = Utf16(u"w\u00f6rld\r");
  s.Text.insert(s.Text.end(), wide.begin(), wide.end());
  // The first piece covers CPs 0 to 6 in six bytes, so the second starts at 1536 + 6 = 1542. Its
  // six UTF-16 units take the text to CP 12.
  s.Clx = Clx({{0, 0x40000000u | (1536 * 2), 0}, {6, 1542, 3}}, 12);
  s.CcpText = 12;
  auto cf = s.Build();
  ASSERT_NE(cf, nullptr);
  const TWordFile file(*cf);
  EXPECT_TRUE(file.IsWord97());
  const TWordPieceTable pieces = file.ReadPieceTable();
  ASSERT_EQ(pieces.Pieces.size(), 2u);
  EXPECT_TRUE(pieces.Pieces[0].Compressed);
  // The reader drops bit 30 and halves the rest: 3072 / 2 = 1536.
  EXPECT_EQ(pieces.Pieces[0].Fc, 1536u);
  EXPECT_FALSE(pieces.Pieces[1].Compressed);
  EXPECT_EQ(pieces.Pieces[1].Prm, 3);
  ASSERT_EQ(pieces.Grpprls.size(), 1u);
  EXPECT_EQ(pieces.Grpprls[0], (std::vector<std::uint8_t>{0x35, 0x08}));
  EXPECT_EQ(file.ReadText(pieces, 0, file.FibLong(WinWord::Fib::CcpText)), u"Hello w\u00f6rld\r");
  // CPs 4 and 5 come from the 8-bit piece, 6 and 7 from the UTF-16 one, so this read switches
  // width at the piece border.
  EXPECT_EQ(file.ReadText(pieces, 4, 8), u"o w\u00f6");
}

TEST(WordFile, Word6WithoutComplexIsOnePieceFromFcMin) {
  TWordSample s;
  s.Word97 = false;
  s.Flags = 0;
  s.Text = Ascii("caf\xe9 text\rnote\r");
  // Ten characters up to and including the first \r. The five behind them are counted by the field
  // patched in below, which makes the 15 expected as CpEnd.
  s.CcpText = 10;
  s.Patch = [](auto& fib) { SetLE32(fib, 0x38, 5); };  // ccpFtn: the piece covers every story
  auto cf = s.Build();
  ASSERT_NE(cf, nullptr);
  const TWordFile file(*cf);
  EXPECT_FALSE(file.IsWord97());
  EXPECT_EQ(file.FibLong(WinWord::Fib::CcpText), 10);  // the Word 6 offset
  EXPECT_EQ(file.FibLong(WinWord::Fib::CbMac), 0);     // not in the Word 6 layout
  const TWordPieceTable pieces = file.ReadPieceTable();
  ASSERT_EQ(pieces.Pieces.size(), 1u);
  EXPECT_EQ(pieces.Pieces[0].CpEnd, 15);
  EXPECT_EQ(file.ReadText(pieces, 0, 15), u"caf\u00e9 text\rnote\r");
  // Its tables lie in the main stream.
  EXPECT_EQ(file.ReadTable(WinWord::Fib::Clx).size(), 0u);
}

TEST(WordFile, TablesAndPlcs) {
  TWordSample s;
  s.Text = Ascii("text\r");
  s.Clx = Clx({{0, 0x40000000u | 3072, 0}}, 5);
  s.CcpText = 5;
  // A PLC of two 2-byte entries behind the Clx, and tables with lcb 0 and -1.
  const std::size_t plcAt = s.Clx.size();
  // CPs 0, 2 and 5, then the entries 13 58 and 15 80: 3 * 4 + 2 * 2 = 16 bytes, the lcb patched in
  // below.
  const std::vector<std::uint8_t> plc = {0, 0, 0, 0, 2, 0, 0, 0, 5, 0, 0, 0, 0x13, 0x58, 0x15, 0x80};
  s.Clx.insert(s.Clx.end(), plc.begin(), plc.end());
  s.Patch = [&](auto& fib) {
    // The Clx starts the table stream, so an index into s.Clx is also an fc, here 5 + 1 + 4 + 16 =
    // 26. The Clx's own lcb then covers the PLC too, which doesn't matter here because this test
    // doesn't read the piece table.
    SetLE32(fib, WinWord::Fib::PlcfFldMom.Word97, static_cast<std::uint32_t>(plcAt));
    SetLE32(fib, WinWord::Fib::PlcfFldMom.Word97 + 4, 16);
    SetLE32(fib, WinWord::Fib::Stsh.Word97, 0), SetLE32(fib, WinWord::Fib::Stsh.Word97 + 4, 0);
    // As a signed number 0xFFFFFFFF is -1, for which the reader gives an empty table, as it does
    // for 0.
    SetLE32(fib, WinWord::Fib::Dop.Word97, 0), SetLE32(fib, WinWord::Fib::Dop.Word97 + 4, 0xFFFFFFFF);
  };
  auto cf = s.Build();
  const TWordFile file(*cf);
  const TWordPlc fields = TWordPlc::Parse(file.ReadTable(WinWord::Fib::PlcfFldMom), 2);
  ASSERT_EQ(fields.Count(), 2u);
  EXPECT_EQ(fields.Positions, (std::vector<std::int32_t>{0, 2, 5}));
  EXPECT_EQ(fields.Entry(1)[0], 0x15);
  EXPECT_TRUE(file.ReadTable(WinWord::Fib::Stsh).empty());
  EXPECT_TRUE(file.ReadTable(WinWord::Fib::Dop).empty());
  // A bookmark table of one CP holds nothing.
  EXPECT_EQ(TWordPlc::Parse({9, 0, 0, 0}, 4).Count(), 0u);
  EXPECT_EQ(file.DataSize(), 0u);
  std::uint8_t b;
  EXPECT_THROW(file.ReadData(0, &b, 1), EWordReadError);  // no Data stream
  EXPECT_NO_THROW(file.ReadData(0, &b, 0));              // a read of nothing does nothing
}

// Damaged files and tables: each raises the read error.
TEST(WordFile, DamageRaisesTheReadError) {
  // Makes a fresh sample for each case, so the damage of one can't carry over into the next.
  const auto base = [] {
    TWordSample s;
    s.Text = Ascii("text\r");
    s.Clx = Clx({{0, 0x40000000u | 3072, 0}}, 5);
    s.CcpText = 5;
    return s;
  };
  struct TCase {
    const char* What;
    std::function<void(TWordSample&)> Damage;
  };
  // Some cases change the sample before Build, others patch the finished stream. 0x01A2 is where
  // Word 97 keeps the Clx's fc, with the lcb four bytes on. The undamaged main stream ends at 1536
  // + 5 = 1541, so five UTF-16 units from 1538, which need ten bytes, run past it.
  const std::vector<TCase> cases = {
      {"nFib 100", [](auto& s) { s.Patch = [](auto& f) { SetLE16(f, 2, 100); }; }},
      {"unknown ident", [](auto& s) { s.Patch = [](auto& f) { SetLE16(f, 0, 0x1234); }; }},
      {"encrypted", [](auto& s) { s.Flags |= 0x0100; }},
      {"missing table stream", [](auto& s) { s.WithTableStream = false; }},
      {"flag names the absent 0Table", [](auto& s) { s.Flags = 0; }},
      {"main stream shorter than a FIB", [](auto& s) { s.Patch = [](auto& f) { f.resize(1000); }; }},
      {"Clx lcb past the stream", [](auto& s) { s.Patch = [](auto& f) { SetLE32(f, 0x01A2 + 4, 1000); }; }},
      {"Clx fc negative", [](auto& s) { s.Patch = [](auto& f) { SetLE32(f, 0x01A2, 0xFFFFFFF0); }; }},
      {"Clx fc past the stream", [](auto& s) { s.Patch = [](auto& f) { SetLE32(f, 0x01A2, 0x7FFFFFF0); }; }},
      {"grpprl past the Clx", [](auto& s) { s.Clx[1] = 0xFF; }},
      {"piece table past the Clx", [](auto& s) { s.Clx[6] = 0xFF; }},
      {"unknown Clx entry", [](auto& s) { s.Clx[0] = 7; }},
      {"Clx without pieces", [](auto& s) { s.Clx.resize(5); }},
      {"falling piece CPs", [](auto& s) { s.Clx = Clx({{0, 0x40000000u | 3072, 0}, {4, 0x40000000u | 3072, 0}}, 2); }},
      {"piece past the main stream", [](auto& s) { s.Clx = Clx({{0, 0x40000000u | 0x7FFFFFF0u, 0}}, 5); }},
      {"UTF-16 piece past the main stream", [](auto& s) { s.Clx = Clx({{0, 1538, 0}}, 5); }},
      {"pieces reading the same bytes", [](auto& s) {
         // A hundred pieces each claim the same 1000 bytes from offset 0. Each fits the 1541-byte
         // stream on its own, so a bounds check per piece isn't enough to raise the error: it
         // takes a look at the 100000 characters together.
         std::vector<std::array<std::uint32_t, 3>> pieces;
         for (std::uint32_t i = 0; i < 100; ++i) pieces.push_back({i * 1000, 0x40000000u, 0});
         s.Clx = Clx(pieces, 100000);
         s.CcpText = 100000;
       }},
  };
  for (const TCase& c : cases) {
    TWordSample s = base();
    c.Damage(s);
    auto cf = s.Build();
    ASSERT_NE(cf, nullptr) << c.What;
    // The error may come from the constructor, ReadPieceTable or ReadText, depending on where the
    // damage is met, so the three run in one block.
    EXPECT_THROW(
        {
          const TWordFile file(*cf);
          const TWordPieceTable pieces = file.ReadPieceTable();
          file.ReadText(pieces, 0, file.FibLong(WinWord::Fib::CcpText));
        },
        EWordReadError)
        << c.What;
  }
}

// The corpus's Word file: its main text is the text LibreOffice exports.
TEST(WordFile, CorpusMainTextIsLibreOfficesText) {
  if (!fs::exists(testsupport::CorpusWordPath())) GTEST_SKIP() << "needs the corpus";
  const auto cf = testsupport::OpenCorpusWordFile();
  ASSERT_NE(cf, nullptr);
  const TWordFile file(*cf);
  ASSERT_TRUE(file.IsWord97());
  const TWordPieceTable pieces = file.ReadPieceTable();
  std::u16string text = file.ReadText(pieces, 0, file.FibLong(WinWord::Fib::CcpText));
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), u'\r');
  AnsiString ours;
  for (char16_t& c : text)
    if (c == u'\r') c = u'\n';
  platform::WideToMultiByte(platform::CP_UTF8, text, ours);
  // Comes before the LibreOffice check, so the opening of the text is tested even where soffice is
  // missing and the rest is skipped.
  EXPECT_EQ(ours.rfind("Variatio Ipsius\n", 0), 0u) << ours.substr(0, 40);

  if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  testsupport::TempDir dir;
  fs::copy_file(testsupport::CorpusWordPath(), dir.File("in.doc"));
  // HOME and the user profile point into the temporary directory, so the conversion doesn't depend
  // on the caller's LibreOffice settings. If it hangs, timeout ends it after 180 seconds and the
  // nonzero status fails the assertion below.
  const std::string command = "cd '" + dir.Path() + "' && HOME='" + dir.Path() +
                              "' timeout 180 soffice --headless -env:UserInstallation=file://" + dir.Path() +
                              "/profile --convert-to 'txt:Text (encoded):UTF8' --outdir '" + dir.Path() +
                              "' in.doc >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string theirs = testsupport::ReadFile(dir.File("in.txt"));
  // A UTF-8 byte order mark and any \r in the export would differ from our text without being a
  // decoding error, so both go before the comparison.
  if (theirs.rfind("\xEF\xBB\xBF", 0) == 0) theirs.erase(0, 3);
  std::erase(theirs, '\r');
  EXPECT_EQ(ours, theirs);
}
