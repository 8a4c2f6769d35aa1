// RTF stories, fields and bookmarks: headers and footers, footnotes and endnotes, field
// instructions and results, bookmarks, damaged destinations, and the writer giving them back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "docfiles/DocLoad.h"
#include "docfiles/DocSave.h"
#include "document/Document.h"
#include "document/Fields.h"
#include "document/Section.h"
#include "foundation/Content.h"
#include "foundation/Fonts.h"
#include "tests/support/DocTestSupport.h"

namespace {

std::unique_ptr<TDoc> Load(const std::string& rtf, bool whole = true) {
  auto doc = std::make_unique<TDoc>(true);
  EXPECT_TRUE(LoadMemory(*doc, rtf.data(), rtf.size(), dfRtf, whole));
  return doc;
}

// The paragraph's characters and extent tags: text as it is, codes below 32 as <n>, extent
// starts as [kind and, for fields, the type, and ends as ].
std::string Text(TDoc& doc, std::int32_t p) {
  TPar* par = doc.Par(p);
  par->NormalizeTags();
  std::string out;
  for (TContentCursor c(par->Content); !c.AtEnd(); c.Next()) {
    if (c.IsText()) {
      out.append(reinterpret_cast<const char*>(c.RunData()), static_cast<std::size_t>(c.RunLength()));
    } else if (c.IsCharacterTag()) {
      out += "<" + std::to_string(c.PlainCode()) + ">";
    } else if (c.IsExtentTag()) {
      const TField* f = doc.FieldHandles.Resolve(c.Value());
      if (c.Code() == tcExtentEnd) {
        out += "]";
      } else if (f == nullptr) {
        out += "[?";
      } else {
        out += "[" + std::to_string(f->Kind) + (f->Kind == fkField ? ":" + std::to_string(f->FieldType) : "") + " ";
      }
    }
  }
  return out;
}

std::vector<std::string> Story(TDoc& doc, int story) {
  std::vector<std::string> out;
  for (std::int32_t p = doc.StoryStart(story); p <= doc.StoryEnd(story); ++p) out.push_back(Text(doc, p));
  return out;
}

const TField* FirstField(const TDoc& doc, int kind) {
  for (const auto& f : doc.Fields)
    if (f != nullptr && f->Kind == kind) return f.get();
  return nullptr;
}

using Pars = std::vector<std::string>;

TEST(RtfStoriesTest, HeadersAndFooters) {
  auto doc = Load("{\\rtf1 body\\par{\\header \\pard Text\\par}{\\footerf Foot}}");
  EXPECT_EQ(Story(*doc, stHeadersFooters), (Pars{"[5 Text<2>]", "[5 Foot<2>]"}));
  const TSection& s = *doc->Sections.back();
  ASSERT_NE(s.HeaderFooters[hfHeader], nullptr);
  ASSERT_NE(s.HeaderFooters[hfFirstFooter], nullptr);
  EXPECT_EQ(s.HeaderFooters[hfFooter], nullptr);
  EXPECT_EQ(Story(*doc, stMain), (Pars{"body<2>"}));
  // An empty header leaves nothing; a paragraph mark is kept; a header of two paragraphs keeps
  // both in one container.
  doc = Load("{\\rtf1 x{\\headerl }{\\headerr \\par}{\\footer {\\b a}\\par b}}");
  EXPECT_EQ(Story(*doc, stHeadersFooters), (Pars{"[5 <2>]", "[5 a<2>", "b<2>]"}));
  EXPECT_EQ(doc->Sections.back()->HeaderFooters[hfEvenHeader], nullptr);
  EXPECT_NE(doc->Sections.back()->HeaderFooters[hfHeader], nullptr);
  // Inside a header the bold of the header does not reach the body.
  EXPECT_EQ(Story(*doc, stMain), (Pars{"x<2>"}));
}

TEST(RtfStoriesTest, FootnotesAndEndnotes) {
  // At the start of a paragraph the note makes its own number; \chftn gives an automatic one;
  // after a letter without \chftn the letter is the custom mark.
  auto doc = Load("{\\rtf1 {\\footnote one}a{\\super\\chftn}{\\footnote two}b*{\\footnote\\ftnalt three\\par}\\par}");
  EXPECT_EQ(Story(*doc, stMain), (Pars{"[3 <17>]a[3 <17>]b[3 *]<2>"}));
  EXPECT_EQ(Story(*doc, stFootnotes), (Pars{"[2 one<2>]", "[2 two<2>]"}));
  EXPECT_EQ(Story(*doc, stEndnotes), (Pars{"[2 three<2>", "<2>]"}));
  int automatic = 0;
  int endnotes = 0;
  for (const auto& f : doc->Fields) {
    if (f->Kind == fkNoteReference) {
      automatic += f->AutoNumbered;
      ASSERT_NE(f->NoteText, nullptr);
      EXPECT_EQ(f->NoteText->NoteReference, f.get());
      endnotes += f->NoteText->IsEndnote;
    }
  }
  EXPECT_EQ(automatic, 2);
  EXPECT_EQ(endnotes, 1);
}

TEST(RtfStoriesTest, FieldInstructionsAndResults) {
  struct Case {
    const char* rtf;
    const char* text;         // the first paragraph
    const char* instruction;  // of the first field, "" none
  };
  const Case cases[] = {
      {"{\\field{\\*\\fldinst PAGE \\\\* ARABE}{\\fldrslt 7}}", "[0:33 7]", "PAGE \\* ARABIC"},
      {"{\\field{\\*\\fldinst  hyperlink \"http://x.org\" }{\\fldrslt {\\ul link}}}", "[0:88 link]",
       "HYPERLINK \"http://x.org\""},
      {"{\\field{\\*\\fldinst DATE \\\\@ \"dd.MM.yyyy\"}{\\fldrslt}}", "[0:31 ?]", "DATE \\@ \"dd.MM.yyyy\""},
      // a quoted word keeps its quote and is not translated
      {"{\\field{\\*\\fldinst PAGE \\\\* \"ARABE\"}{\\fldrslt 1}}", "[0:33 1]", "PAGE \\* \"ARABE\""},
      // no field of that name: the result stays as text
      {"{\\field{\\*\\fldinst NOSUCHFIELD x}{\\fldrslt kept}}", "kept", ""},
      {"{\\field{\\*\\fldinst }{\\fldrslt kept}}", "kept", ""},
      // a link without text and a private field leave nothing
      {"a{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt }}b", "ab", ""},
      {"a{\\field{\\*\\fldinst PRIVATE x}{\\fldrslt }}b", "ab", ""},
      // nested fields
      {"{\\field{\\*\\fldinst IF 1 = 1 x}{\\fldrslt {\\field{\\*\\fldinst PAGE}{\\fldrslt 3}}}}", "[0:7 [0:33 3]]",
       "IF 1 = 1 x"},
      // an instruction outside a field makes nothing
      {"{\\*\\fldinst PAGE}x", "x", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rtf);
    auto doc = Load(std::string("{\\rtf1 ") + c.rtf + "}", false);
    EXPECT_EQ(Text(*doc, 0), c.text);
    const TField* f = FirstField(*doc, fkField);
    EXPECT_EQ(f != nullptr ? f->Instruction : AnsiString(), c.instruction);
  }
}

TEST(RtfStoriesTest, SymbolFieldGivesItsCharacter) {
  auto doc = Load("{\\rtf1 {\\field{\\*\\fldinst SYMBOL 183 \\\\f \"Symbol\"}{\\fldrslt}}x}", false);
  EXPECT_EQ(Text(*doc, 0), "[0:57 \xb7]x");
  TCharFormat format;
  doc->Par(0)->GetCharFormatAt(0, format);
  EXPECT_EQ(FontManager()->FaceName(format.Font), "Symbol");
  doc->Par(0)->GetCharFormatAt(1, format);
  EXPECT_NE(FontManager()->FaceName(format.Font), "Symbol");
  // codes from 256 are UTF-16 characters; beyond 65,535 none: a question mark
  doc = Load("{\\rtf1 {\\field{\\*\\fldinst SYMBOL 8364}{\\fldrslt}}{\\field{\\*\\fldinst SYMBOL 99999999}{\\fldrslt}}}", false);
  EXPECT_EQ(Text(*doc, 0), "[0:57 <18>][0:57 ?]");
}

TEST(RtfStoriesTest, Bookmarks) {
  auto doc = Load("{\\rtf1 {\\*\\bkmkstart a}x{\\*\\bkmkend a}{\\*\\bkmkstart A}y{\\*\\bkmkend A}\\par"
                  "{\\*\\bkmkstart b}z\\par{\\*\\bkmkend b}{\\*\\bkmkend nosuch}w}");
  EXPECT_EQ(Story(*doc, stMain), (Pars{"[1 x]y<2>", "[1 z<2>]", "w<2>"}));
  int bookmarks = 0;
  for (const auto& f : doc->Fields) bookmarks += f->Kind == fkBookmark;
  EXPECT_EQ(bookmarks, 2);
}

TEST(RtfStoriesTest, DamagedDestinationsLoadWhatIsSound) {
  // a note in a note, a header in a note, a bookmark in a header: left out
  auto doc = Load("{\\rtf1 a{\\footnote b{\\footnote c}{\\header h}}{\\header {\\*\\bkmkstart m}h}\\par}");
  EXPECT_EQ(Story(*doc, stFootnotes), (Pars{"[2 b<2>]"}));
  EXPECT_EQ(Story(*doc, stHeadersFooters), (Pars{"[5 h<2>]"}));
  // fields nested 10,000 deep, never closed
  std::string deep = "{\\rtf1 ";
  for (int i = 0; i < 10000; ++i) deep += "{\\field{\\*\\fldinst PAGE}{\\fldrslt ";
  doc = Load(deep + "x");
  EXPECT_LT(doc->Fields.size(), 1000u);
  // a field and a bookmark left open inside a note end with it
  doc = Load("{\\rtf1 a{\\footnote {\\*\\bkmkstart n}{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}b}\\par}");
  EXPECT_EQ(Story(*doc, stFootnotes), (Pars{"[2 [1 [0:33 1b]<2>", "]<2>]"}));
}

TEST(RtfStoriesTest, WrittenStoriesComeBack) {
  const std::string rtf =
      "{\\rtf1\\ansi {\\header \\pard Head {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}{\\footer Foot}"
      "Body{\\super\\chftn}{\\footnote \\pard {\\super\\chftn} note text}"
      " more*{\\footnote\\ftnalt end text}{\\*\\bkmkstart mark}marked{\\*\\bkmkend mark}"
      " {\\field{\\*\\fldinst REF mark \\\\h}{\\fldrslt marked}}"
      " {\\field{\\*\\fldinst HYPERLINK \"http://example.org/\"}{\\fldrslt link}}"
      " {\\field{\\*\\fldinst DATE \\\\@ \"yyyy\"}{\\fldrslt 2026}}\\par}";
  auto first = Load(rtf);
  TMemory saved;
  ASSERT_EQ(SaveDocumentToMemory(*first, saved), srSaved);
  TDoc second(true);
  ASSERT_TRUE(LoadMemory(second, saved.Data(), static_cast<std::size_t>(saved.Size()), dfRtf, true));
  for (int story = 0; story < StoryCount; ++story) EXPECT_EQ(Story(second, story), Story(*first, story)) << story;
  std::vector<AnsiString> a, b;
  for (const auto& f : first->Fields) a.push_back(std::to_string(f->Kind) + f->Instruction);
  for (const auto& f : second.Fields) b.push_back(std::to_string(f->Kind) + f->Instruction);
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  EXPECT_EQ(a, b);
  TMemory again;
  ASSERT_EQ(SaveDocumentToMemory(second, again), srSaved);
  EXPECT_EQ(testsupport::Bytes(again), testsupport::Bytes(saved));
}

}  // namespace
