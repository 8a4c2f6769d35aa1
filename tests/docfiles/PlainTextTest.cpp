// Plain text: paragraph ends, special bytes, 8-bit and Unicode files (the samples of
// tests/data/text made with iconv), damaged Unicode, and the writer's file and memory forms.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "docfiles/DocLoad.h"
#include "docfiles/DocSave.h"
#include "docfiles/PlainText.h"
#include "document/Document.h"
#include "document/Fields.h"
#include "document/Lists.h"
#include "foundation/Content.h"
#include "tests/support/DocTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::Bytes;

// Reads the main story only and returns the stored bytes, so the expected values contain the
// document's own codes, such as \x02 at the end of a paragraph.
std::vector<std::string> PlainTexts(const TDoc& doc) {
  std::vector<std::string> out;
  for (std::int32_t p = 0; p < doc.StoryCounts[stMain]; ++p) out.push_back(Bytes(doc.Par(p)->PlainText));
  return out;
}

// With whole false the last paragraph stays without its \x02; with true it gets one. A failed load
// is reported and the texts are still returned.
std::vector<std::string> LoadText(TDoc& doc, const std::string& bytes, bool whole = false) {
  EXPECT_TRUE(LoadMemory(doc, bytes.data(), bytes.size(), dfPlainText, whole));
  return PlainTexts(doc);
}

TEST(PlainTextReaderTest, ParagraphEndsAndSpecialBytes) {
  struct Case {
    std::string input;
    std::vector<std::string> pars;
  };
  // Inputs with NUL bytes carry an explicit length, since a string built from a plain literal
  // stops at the first NUL. Literals are split after some escapes because \x takes in every hex
  // digit that follows. In "a\n\rb" the LF and the CR end one paragraph each: only CR directly
  // followed by LF counts as one.
  const std::vector<Case> cases = {
      {"a\r\nb", {"a\x02", "b"}},
      // CR LF is one paragraph end, every other CR or LF one of its own
      {"a\n\nb", {"a\x02", "\x02", "b"}},
      {"a\r\n\r\nb", {"a\x02", "\x02", "b"}},
      {"a\n\rb\r\rc", {"a\x02", "\x02", "b\x02", "\x02", "c"}},
      {"a\r\r\nb", {"a\x02", "\x02", "b"}},
      {"\xef\xbb\xbf" "a\n\nb\rc", {"a\x02", "\x02", "b\x02", "c"}},
      {std::string("\xff\xfe" "a\0\n\0\n\0b\0\r\0\n\0c\0", 16), {"a\x02", "\x02", "b\x02", "c"}},
      {std::string("x\fy\tz\x0bw", 8), {"x\x08y\x09z\x07w"}},
      {std::string("a\0b\x01" "c", 5), {"abc"}},  // other control bytes are dropped
      {"1\x96" "2\x97" "3\xa0" "4", {"1\x0f" "2\x0e" "3\x0c" "4"}},
      {std::string("\x10\x1f\x0f", 3), {"\x0d\x10\x06"}},
      // not UTF-8: a lone lead byte, a cut sequence, an overlong form
      {"\xc3(", {"\xc3("}},
      {"ab\xe2\x82", {"ab\xe2\x82"}},
      {"\xc0\xaf", {"\xc0\xaf"}},
  };
  for (const Case& c : cases) {
    TDoc doc(true);
    EXPECT_EQ(LoadText(doc, c.input), c.pars) << c.input;
  }
}

TEST(PlainTextReaderTest, WholeDocumentGetsItsFinalMark) {
  TDoc doc(true);
  // The same input as the first case above, which gave "b" without a mark; only the whole argument
  // differs.
  EXPECT_EQ(LoadText(doc, "a\r\nb", true), (std::vector<std::string>{"a\x02", "b\x02"}));
}

TEST(PlainTextReaderTest, EncodingsOfOneTextGiveOneDocument) {
  // The letters are expected as cp1252 bytes, such as \xfc for the u umlaut and \x80 for the euro
  // sign, even when the file is UTF-8 or UTF-16.
  const std::vector<std::string> expected = {"Gr\xfc\xdf" "e \x0f caf\xe9 \x80" "5\x02", "zweite\x09Zeile\x02", "\x02",
                                             "Ende\x02"};
  std::vector<std::string> first;
  for (const char* name : {"western-cp1252.txt", "western-utf8.txt", "western-utf8-bom.txt", "western-utf16le.txt",
                           "western-utf16be.txt"}) {
    TDoc doc(true);
    ASSERT_TRUE(LoadFile(doc, testsupport::PrivateCopy(std::string(QV_TEST_DATA_DIR "/text/") + name), dfPlainText))
        << name;
    EXPECT_EQ(PlainTexts(doc), expected) << name;
    // The first file's snapshot becomes the reference, so every later encoding is held to the
    // result of the cp1252 file.
    const std::vector<std::string> snapshot = testsupport::ParSnapshot(doc);
    if (first.empty()) {
      first = snapshot;
    } else {
      EXPECT_EQ(snapshot, first) << name;
    }
  }
}

TEST(PlainTextReaderTest, CyrillicTextFromUtf8AndFromItsCodePage) {
  TDoc utf8(true);
  ASSERT_TRUE(LoadFile(utf8, testsupport::PrivateCopy(QV_TEST_DATA_DIR "/text/cyrillic-utf8.txt"), dfPlainText));
  // WideText keeps the paragraph mark as \x02 after the converted letters.
  EXPECT_EQ(utf8.Par(0)->WideText(), u"\u041f\u0440\u0438\u0432\u0435\u0442 \u043c\u0438\u0440\x02");
  // 8-bit text is stored byte for byte, in the character set of its formatting.
  TDoc ansi(true);
  ASSERT_TRUE(LoadFile(ansi, testsupport::PrivateCopy(QV_TEST_DATA_DIR "/text/cyrillic-cp1251.txt"), dfPlainText));
  // The first letter, U+041F above, is the single byte 0xCF in cp1251. PlainText must still hold
  // that byte, so nothing was converted on loading.
  EXPECT_EQ(Bytes(ansi.Par(0)->PlainText), "\xcf\xf0\xe8\xe2\xe5\xf2 \xec\xe8\xf0\x02");
}

TEST(PlainTextReaderTest, DamagedUnicodeLoadsWhatIsSound) {
  struct Case {
    std::string input;
    std::u16string text;  // of the first paragraph
  };
  // The byte order mark fixes the encoding, so damage is replaced and the rest kept: in "\xc3("
  // the lead byte becomes U+FFFD and the bracket survives. Without a mark the same bytes would be
  // taken as 8-bit text. The pair D83D DE00 gives 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600.
  const std::vector<Case> cases = {
      // a broken sequence after a mark becomes U+FFFD; NUL units are dropped
      {"\xef\xbb\xbf" "a\xc3(\xe2\x82", u"a\uFFFD(\uFFFD"},
      {std::string("\xff\xfe" "a\0\0\0\x00\xdc" "b\0" "c", 11), u"a\uFFFDb\uFFFD"},  // lone low surrogate, odd byte
      {std::string("\xfe\xff\xd8\x3d\xde\x00", 6), u"\U0001F600"},
      {std::string("\xfe\xff\xd8\x3d\x00" "a", 6), u"\uFFFDa"},
      {"\xf0\x9f\x98\x80 \xc3\xa9", u"\U0001F600 \u00e9"},
  };
  for (const Case& c : cases) {
    TDoc doc(true);
    ASSERT_TRUE(LoadMemory(doc, c.input.data(), c.input.size(), dfPlainText, false));
    EXPECT_EQ(doc.Par(0)->WideText(), c.text) << c.input;
  }
}

TEST(PlainTextReaderTest, TextTakesTheTemplatesFormatting) {
  struct TemplateServices : ILoadServices {
    TDoc* Template = nullptr;
    // Offers the template for plain text only. The template is a local object of the test, so
    // ownedElsewhere must be true to keep the loader from taking ownership of it.
    TDoc* TemplateDocument(TDocFormat format, bool& ownedElsewhere) override {
      ownedElsewhere = true;
      return format == dfPlainText ? Template : nullptr;
    }
  } services;
  TDoc templ(true);
  // Every property differs from a plain document so that it can be recognised later: centred,
  // bold, language 1049 and \fs32, which is 16 points counted in half points.
  const std::string rtf = "{\\rtf1\\deflangcoding1049\\pard\\qc{\\b\\fs32 x}\\par}";
  ASSERT_TRUE(LoadMemory(templ, rtf.data(), rtf.size(), dfRtf, true));
  services.Template = &templ;
  platform::TScopedService<ILoadServices> scoped(LoadServicesSlot, services);
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.File("t.txt"), "a\r\nb");
  TDoc doc(true);
  ASSERT_TRUE(LoadFile(doc, dir.File("t.txt"), dfPlainText));
  EXPECT_EQ(doc.DefaultLanguage, 1049);
  // Both paragraphs are checked, since the formatting must reach each line of the text and not
  // just the first.
  for (std::int32_t p = 0; p < 2; ++p) {
    TCharFormat format;
    doc.Par(p)->GetCharFormatAt(0, format);
    EXPECT_EQ(format.Bold, 1) << p;
    EXPECT_EQ(format.FontSize, 32) << p;
    EXPECT_EQ(format.Language, 1049) << p;
    EXPECT_EQ(doc.Par(p)->Format.Alignment, templ.Par(0)->Format.Alignment) << p;
  }
  // Guards the alignment check above: if the template had the default alignment, equal values
  // would prove nothing.
  EXPECT_NE(templ.Par(0)->Format.Alignment, DefaultParFormat.Alignment);
}

TEST(PlainTextReaderTest, DetectsEncodings) {
  auto detect = [](const std::string& s) {
    return DetectTextEncoding(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
  };
  // Pure ASCII is also valid UTF-8, but without a multi-byte sequence it counts as Ansi. In the
  // third sample \xe9 is a lead byte with nothing after it, so that text is Ansi as well.
  EXPECT_EQ(detect("plain ascii"), TTextEncoding::Ansi);
  EXPECT_EQ(detect("caf\xc3\xa9"), TTextEncoding::Utf8);
  EXPECT_EQ(detect("caf\xe9"), TTextEncoding::Ansi);
  EXPECT_EQ(detect("\xed\xa0\x80"), TTextEncoding::Ansi);  // a surrogate half is no UTF-8
  EXPECT_EQ(detect("\xef\xbb\xbfx"), TTextEncoding::Utf8Bom);
  EXPECT_EQ(detect("\xff\xfex"), TTextEncoding::Utf16Le);
  EXPECT_EQ(detect("\xfe\xffx"), TTextEncoding::Utf16Be);
  // split across pieces
  TUtf8Validator v;
  // The euro sign E2 82 AC is cut after its second byte, so the validator has to carry the
  // unfinished sequence from one Feed to the next. Finish comes after the last piece, before the
  // result is read.
  v.Feed(reinterpret_cast<const std::uint8_t*>("a\xe2\x82"), 3);
  v.Feed(reinterpret_cast<const std::uint8_t*>("\xac"), 1);
  v.Finish();
  EXPECT_TRUE(v.Valid() && v.MultiByte());
}

// ---------------------------------------------------------------------------------------------
// Writing

class PlainTextWriterTest : public ::testing::Test {
 protected:
  TDoc doc{true};
  testsupport::TempDir dir;

  // Replaces all paragraphs of the document. The builders supply the complete content, paragraph
  // end included, and must outlive the call because they are passed by pointer. The story counts
  // then put every paragraph in the main story and none in the other three.
  void SetPars(std::initializer_list<const testsupport::ContentBuilder*> pars) {
    doc.RemovePars(0, doc.ParCount());
    for (const auto* b : pars) doc.AppendNewPar(stMain)->SetContent(b->bytes);
    doc.StoryCounts = {doc.ParCount(), 0, 0, 0};
  }
  // The whole document saved as text to a file (a copy) or to memory, with the flags.
  std::string Save(TDoc& from, bool toMemory, std::int32_t flags) {
    // Declared outside the branch because the options keep a pointer to it until the save is done.
    TMemory memory;
    TDocSavingOptions o;
    o.Range = WholeDocumentRange(from);
    o.Format = dfPlainText;
    o.Flags = flags;
    if (toMemory) {
      o.ToMemory = 1;
      o.Target = &memory;
    } else {
      // Changes the document passed in: its FileName stays at out.txt afterwards, and
      // SavedTextOpensAgain reads the file back through that name.
      from.FileName = dir.File("out.txt");
      o.Flags |= sfCopy;
    }
    EXPECT_EQ(SaveToFile(from, o), srSaved);
    return toMemory ? Bytes(memory) : testsupport::ReadFile(from.FileName);
  }
  std::string ToFile(std::int32_t flags = 0) { return Save(doc, false, flags); }
  std::string ToMemory(std::int32_t flags = 0) { return Save(doc, true, flags); }
};

TEST_F(PlainTextWriterTest, FileDropsTheFinalMarkMemoryKeepsIt) {
  testsupport::ContentBuilder a, b;
  a.Text("ab").ParEnd();
  b.Text("cd").ParEnd();
  SetPars({&a, &b});
  EXPECT_EQ(ToFile(), "ab\r\ncd");
  EXPECT_EQ(ToMemory(), "ab\r\ncd\r\n");
  // The file starts with the FF FE mark: 2 bytes and 6 units of 2 make 14. Memory gets no mark but
  // keeps the closing CR LF, so 8 units make 16.
  EXPECT_EQ(ToFile(sfUtf16), std::string("\xff\xfe" "a\0b\0\r\0\n\0c\0d\0", 14));
  EXPECT_EQ(ToMemory(sfUtf16), std::string("a\0b\0\r\0\n\0c\0d\0\r\0\n\0", 16));
}

TEST_F(PlainTextWriterTest, SpecialCharactersByForm) {
  testsupport::ContentBuilder p;
  p.Text("a").Special(pcTab).Text("b").Special(pcLineBreak).Text("c").Special(pcOptionalHyphen).Text("d")
      .Special(pcEmDash).Special(pcNoBreakSpace).Text("\xe9").Tag(tcWideChar, 0x20AC).Special(pcPageBreak)
      .ParEnd();
  SetPars({&p});
  // The memory form is 8-bit: the dash becomes \x97, the no-break space a plain space and the
  // tagged U+20AC a question mark. The optional hyphen disappears, and a line break is written as
  // CR LF just like a paragraph end.
  EXPECT_EQ(ToMemory(), "a\tb\r\ncd\x97 \xe9?\f\r\n");
  // On a single line the tab, line break, page break and paragraph end each become one space,
  // which explains the two at the end. Here the optional hyphen does appear, as "-", the same as
  // the dash.
  EXPECT_EQ(ToMemory(sfSingleLine), "a b c-d- \xe9?  ");
  // a file is UTF-8: the dash, the accented letter and the UTF-16 character as themselves
  EXPECT_EQ(ToFile(), "a\tb\r\ncd\xe2\x80\x94 \xc3\xa9\xe2\x82\xac\f");
  const std::string utf16 = ToFile(sfUtf16);
  // U+20AC in little-endian order is AC 20.
  EXPECT_NE(utf16.find(std::string("\xac\x20", 2)), std::string::npos);
}

TEST_F(PlainTextWriterTest, ListNumbersGoToFilesOnly) {
  TFieldServicesScope fields;  // list levels answered from the document's lists
  const std::string rtf = "{\\rtf1 \\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}Item\\par"
                          "\\pard{\\*\\pn\\pnlvlblt{\\pntxtb \\'b7}}Bullet\\par\\pard Plain\\par}";
  TDoc listed(true);
  ASSERT_TRUE(LoadMemory(listed, rtf.data(), rtf.size(), dfRtf, true));
  UpdateListNumbers(listed);
  // The bullet \'b7 is written as an asterisk, and one space separates number or bullet from the
  // text.
  EXPECT_EQ(Save(listed, false, 0), "1. Item\r\n* Bullet\r\nPlain");
  EXPECT_EQ(Save(listed, false, sfUtf16), std::string("\xff\xfe" "1\0.\0 \0I\0t\0e\0m\0", 16) +
                                               std::string("\r\0\n\0*\0 \0B\0u\0l\0l\0e\0t\0\r\0\n\0P\0l\0a\0i\0n\0", 34));
  // The same document without numbers or bullets, since this save goes to memory.
  EXPECT_EQ(Save(listed, true, 0), "Item\r\nBullet\r\nPlain\r\n");
}

// Files with Linux, Windows and old Macintosh line ends (tests/data/text/lines-*.txt, made by
// printf) give the same paragraphs, empty lines included, and so does the text saved from them.
TEST_F(PlainTextWriterTest, EveryKindOfLineEndKeepsTheEmptyLines) {
  // The line end closing the file makes no empty paragraph of its own.
  const std::vector<std::string> expected = {"first\x02", "\x02", "second\x02", "\x02", "\x02", "third\x02"};
  for (const char* name : {"lines-lf.txt", "lines-crlf.txt", "lines-cr.txt"}) {
    // Lives outside the inner block so that the paragraphs of source can still be compared once
    // source is gone.
    std::vector<std::string> snapshot;
    {
      // The saved file stays locked by the document that saved it: it is opened again after.
      TDoc source(true);
      ASSERT_TRUE(LoadFile(source, testsupport::PrivateCopy(std::string(QV_TEST_DATA_DIR "/text/") + name), dfPlainText));
      EXPECT_EQ(PlainTexts(source), expected) << name;
      EXPECT_EQ(Save(source, false, 0), "first\r\n\r\nsecond\r\n\r\n\r\nthird") << name;
      snapshot = testsupport::ParSnapshot(source);
    }
    TDoc back(true);
    ASSERT_TRUE(LoadFile(back, dir.File("out.txt"), dfPlainText));
    // out.txt ends in "third" with no line end, yet it must give the same six paragraphs, the last
    // one with its mark.
    EXPECT_EQ(testsupport::ParSnapshot(back), snapshot) << name;
  }
}

TEST_F(PlainTextWriterTest, SavedTextOpensAgain) {
  TDoc source(true);
  // Mixes Western letters with a Cyrillic one, which no single one of the two code pages used
  // above could hold.
  const std::string text = "Gr\xc3\xbc\xc3\x9f" "e \xe2\x80\x93 \xd0\x96\r\nzwei\tdrei";
  LoadText(source, text, true);
  for (std::int32_t flags : {0, sfUtf16}) {
    const std::string saved = Save(source, false, flags);
    if (flags == 0) {
      // Only the form without flags can match byte for byte: it is UTF-8 without a byte order
      // mark, as the source text is.
      EXPECT_EQ(saved, text);
    }
    TDoc back(true);
    ASSERT_TRUE(LoadFile(back, source.FileName, dfPlainText));
    EXPECT_EQ(testsupport::ParSnapshot(back), testsupport::ParSnapshot(source)) << flags;
  }
}

}  // namespace
