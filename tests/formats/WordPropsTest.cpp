// Document settings and properties: the DOP both ways, SttbfAssoc and the summary information
// written through our compound file and read back.
#include "formats/WordProps.h"

#include <gtest/gtest.h>

#include "formats/WordDocTables.h"
#include "formats/WordTables.h"

using namespace WinWord;

TEST(WordProps, DopReadsBackAsWritten) {
  TWordDop dop;
  // Footnote and endnote settings get different values in each pair (position 2 and 3, restart 1
  // and 2, start 5 and 9, format 4 and 2), so a mix-up of the two shows in the comparison.
  dop.FacingPages = dop.MirrorMargins = dop.HyphenateCaps = dop.AutoHyphenate = true;
  dop.FootnotePosition = 2, dop.FootnoteRestart = 1, dop.FootnoteStart = 5, dop.FootnoteFormat = 4;
  dop.EndnotePosition = 3, dop.EndnoteRestart = 2, dop.EndnoteStart = 9, dop.EndnoteFormat = 2;
  dop.DefaultTab = 708, dop.HyphenationZone = 360, dop.ConsecutiveHyphens = 3, dop.DefaultLanguage = 1031;
  dop.Created = DateToDttm(EncodeDateTime(2020, 5, 17, 9, 30)), dop.Revised = 1, dop.Printed = 0;
  dop.ZoomPercent = 150, dop.ZoomKind = 2;
  const std::vector<std::uint8_t> bytes = MakeDop(dop);
  ASSERT_EQ(bytes.size(), DopSize);
  EXPECT_EQ(bytes[410], 0x12);
  const TWordDop back = ParseDop(bytes, true);
  EXPECT_EQ(back, dop);
  // Writing the parsed settings again must give the same bytes, which also checks what the
  // comparison of the structures may pass over.
  EXPECT_EQ(MakeDop(back), bytes);

  // Word 6 keeps the note number formats in the word at 54.
  std::vector<std::uint8_t> word6(DopSize, 0);
  // The byte comes to 0x4D: 1 in the low two bits is the endnote position, 3 from bit 2 the
  // footnote format, 1 from bit 6 the endnote format.
  word6[54] = 0x01 | 3 << 2 | (1 << 6 & 0xFF);
  word6[55] = 0;
  const TWordDop old = ParseDop(word6, false);
  EXPECT_EQ(old.EndnotePosition, 1);
  EXPECT_EQ(old.FootnoteFormat, 3);
  EXPECT_EQ(old.EndnoteFormat, 1);
}

TEST(WordProps, AssocAndSummaryInformation) {
  TDocProps props;
  // The title has a letter beyond ASCII and the operator a Chinese character, so text narrowed to
  // a Western code page would not compare equal.
  props.Title = u"T\u00eftle", props.Subject = u"Subject", props.Keywords = u"k1 k2", props.Comments = u"c",
  props.Author = u"A. Writer", props.Operator = u"Last \u4e2d";
  const std::vector<std::u16string> assoc = AssocOfDocProps(props);
  // Stops the test here on a shorter table, since the checks below index up to entry 17.
  ASSERT_EQ(assoc.size(), 18u);
  EXPECT_EQ(assoc[2], props.Title);
  EXPECT_EQ(assoc[6], props.Author);
  EXPECT_TRUE(assoc[0].empty() && assoc[8].empty() && assoc[17].empty());
  TDocProps fromAssoc;
  DocPropsFromAssoc(ParseSttb(MakeSttb(assoc), true), fromAssoc);
  EXPECT_EQ(fromAssoc.Title, props.Title);
  EXPECT_EQ(fromAssoc.Keywords, props.Keywords);
  EXPECT_EQ(fromAssoc.Operator, props.Operator);
  // A short table leaves the rest.
  TDocProps partial;
  partial.Author = u"kept";
  // Three strings end at index 2, the title; the author's place is index 6, so its earlier value
  // must survive.
  DocPropsFromAssoc({u"", u"", u"only title"}, partial);
  EXPECT_EQ(partial.Title, u"only title");
  EXPECT_EQ(partial.Author, u"kept");

  platform::TCompoundFileWriter writer;
  writer.CreateStream(u"WordDocument")->Write("x", 1);
  writer.SetSummaryInformation(SummaryOfDocProps(props, u"Quorvell"));
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(writer.Finish(bytes));
  const auto file = platform::TCompoundFile::OpenMemory(bytes);
  ASSERT_TRUE(file);
  platform::TSummaryInformation summary;
  ASSERT_TRUE(file->ReadSummaryInformation(summary));
  // 65001 is UTF-8, which can hold both the accented title and the Chinese character.
  EXPECT_EQ(summary.CodePage, 65001);
  // Strings is indexed by property id; 18 is the application name, given above as the second
  // argument of SummaryOfDocProps.
  EXPECT_EQ(summary.Strings[18], u"Quorvell");
  TDocProps back;
  DocPropsFromSummary(summary, back);
  EXPECT_EQ(back.Title, props.Title);
  EXPECT_EQ(back.Subject, props.Subject);
  EXPECT_EQ(back.Author, props.Author);
  EXPECT_EQ(back.Keywords, props.Keywords);
  EXPECT_EQ(back.Comments, props.Comments);
  EXPECT_EQ(back.Operator, props.Operator);
}
