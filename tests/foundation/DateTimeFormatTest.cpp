/*
 * Checks how dates are decoded, written out in several languages, offered as per-language format
 * lists and translated to field pictures. Two fixed moments serve as input for most of the checks,
 * and the user's language is taken to be US English. The format tables are numbered with dates
 * first and times after them; a language object clamps the indexes it is given and lays its
 * overrides over the built-in entries. The settings test saves such objects to an in-memory
 * registry, damages two values and loads them again.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/DateTimeFormat.h"
#include "foundation/DateTimeFormats.h"
#include "foundation/Settings.h"
#include "foundation/Unicode.h"
#include "platform/Locale.h"
#include "platform/Registry.h"

namespace {

// An afternoon time with one-digit minutes and seconds, so that 12 and 24 hour forms differ and
// zero padding shows.
const TDateTime Friday = EncodeDateTime(2024, 5, 31, 15, 5, 9);
// Midnight on the first of a month, for the French "1er" and for hour 0 written as 12.
const TDateTime FirstOfJune = EncodeDateTime(2024, 6, 1, 0, 0, 0);

TEST(DateTimeCodec, DecodesDaysSince1899AndTheTimeOfDay) {
  const TDateTimeParts epoch = DecodeDateTime(0);
  EXPECT_EQ(epoch.Year, 1899);
  EXPECT_EQ(epoch.Month, 12);
  EXPECT_EQ(epoch.Day, 30);
  EXPECT_EQ(epoch.DayOfWeek, 6);  // Saturday
  const TDateTimeParts t = DecodeDateTime(Friday);
  EXPECT_EQ(t.Year, 2024);
  EXPECT_EQ(t.Month, 5);
  EXPECT_EQ(t.Day, 31);
  EXPECT_EQ(t.DayOfWeek, 5);
  EXPECT_EQ(t.Hour, 15);
  EXPECT_EQ(t.Minute, 5);
  EXPECT_EQ(t.Second, 9);
  // Before 1899 the time is the fraction of the absolute value; far-off values are clamped.
  const TDateTimeParts before = DecodeDateTime(-1.25);
  // The whole part -1 is the day before 30 December, and 0.25 of a day is 6 hours counted forwards
  // from its midnight, not back from the 30th.
  EXPECT_EQ(before.Day, 29);
  EXPECT_EQ(before.Hour, 6);
  EXPECT_EQ(DecodeDateTime(1e300).Year, 9999);
  EXPECT_EQ(DecodeDateTime(-1e300).Year, 1);
  // NaN fails every comparison, so clamping to a range does not catch it by itself; it has to
  // decode like day 0.
  EXPECT_EQ(DecodeDateTime(std::nan("")).Year, 1899);
}

// Format is converted with AnsiToWide before use, while Expected is UTF-16 so that it can hold
// Cyrillic text.
struct FormatCase {
  std::int32_t Language;
  const char* Format;
  TDateTime Moment;
  const char16_t* Expected;
};

// The numbers are Windows language ids: 1036 French, 3084 Canadian French, 1033 US English, 2057
// British English, 1031 German and 1049 Russian. For 2005, y gives 5, yy gives 05 and yyyy gives
// 2005; t gives the first letter of AM or PM and tt both.
TEST(FormatDateTimeInLanguage, PictureElementsInFiveLanguages) {
  const FormatCase cases[] = {
      {1036, "dddd d MMMM yyyy", Friday, u"vendredi 31 mai 2024"},
      {1036, "'le' d MMMM yyyy", FirstOfJune, u"le 1er juin 2024"},
      {3084, "'le' d MMMM yyyy", FirstOfJune, u"le 1er juin 2024"},
      {1036, "dd/MM/yyyy", FirstOfJune, u"01/06/2024"},      // only a lone d becomes 1er
      {1036, "dddd d", FirstOfJune, u"samedi 1er"},
      {1036, "hh 'h' mm", Friday, u"03 h 05"},
      {1033, "dddd, MMMM dd, yyyy, hh:mm tt", Friday, u"Friday, May 31, 2024, 03:05 PM"},
      {1033, "M/dd/yy h:mm:ss t", FirstOfJune, u"6/01/24 12:00:00 A"},
      {2057, "dd/MM/yyyy HH:mm:ss", Friday, u"31/05/2024 15:05:09"},
      {2057, "dd MMM. yy", Friday, u"31 May. 24"},
      {1031, "dddd, dd MMMM yyyy, HH:mm", Friday, u"Freitag, 31 Mai 2024, 15:05"},
      {1031, "ddd d. MMM", Friday, u"Fr. 31. Mai"},
      // Month names in a date with a day take the form the language gives them there.
      {1049, "d MMMM yyyy", Friday, u"31 мая 2024"},
      {1049, "MMMM yyyy", Friday, u"май 2024"},
      // Quotes: literal text, '' a quote; date letters after the first time element are text.
      {1033, "'d''M' yyyy", Friday, u"d'M 2024"},
      {1033, "HH:mm dd", Friday, u"15:05 dd"},
      {1033, "y-yy-yyyy", EncodeDateTime(2005, 1, 2), u"5-05-2005"},
  };
  for (const FormatCase& c : cases)
    EXPECT_EQ(FormatDateTimeInLanguage(AnsiToWide(c.Format), c.Language, c.Moment), c.Expected)
        << c.Language << " " << c.Format;
}

TEST(FormatDateTimeInLanguage, ShortcutsUseTheSystemDatePatterns) {
  const WideString shortDate = platform::SystemDatePattern(1033, false);
  const WideString longDate = platform::SystemDatePattern(1033, true);
  ASSERT_FALSE(shortDate.empty());
  // Five d's stand for the short date and six for the long one. The short form is compared with
  // the system pattern formatted directly, so the test does not depend on its exact spelling.
  EXPECT_EQ(FormatDateTimeInLanguage(u"ddddd", 1033, Friday), FormatDateTimeInLanguage(shortDate, 1033, Friday));
  EXPECT_EQ(FormatDateTimeInLanguage(u"", 1033, Friday), FormatDateTimeInLanguage(shortDate, 1033, Friday));
  EXPECT_EQ(FormatDateTimeInLanguage(u"dddddd", 1033, Friday), u"Friday, May 31, 2024");
  EXPECT_EQ(FormatDateTimeInLanguage(u"dddddd", 1036, Friday), u"vendredi 31 mai 2024");
  EXPECT_EQ(longDate, u"dddd, MMMM d, yyyy");
  // A language without a locale falls back to the user's (English in the tests).
  EXPECT_EQ(FormatDateTimeInLanguage(u"dddd", 0x7FFF, Friday), u"Friday");
  // 1024 (0x400) is the Windows id for the user's default language.
  EXPECT_EQ(FormatDateTimeInLanguage(u"dddd", 1024, Friday), u"Friday");
}

// French in both variants is group 2, US English group 1, and the other languages tested fall into
// group 0. An index or group outside the tables gives an empty string, not a null pointer: group 0
// ends at 21, so 22 is already outside.
TEST(DateTimeFormats, GroupsAndBuiltInTables) {
  EXPECT_EQ(DateTimeLanguageGroup(1036), 2);
  EXPECT_EQ(DateTimeLanguageGroup(3084), 2);  // Canadian French
  EXPECT_EQ(DateTimeLanguageGroup(1033), 1);
  EXPECT_EQ(DateTimeLanguageGroup(2057), 0);  // British English
  EXPECT_EQ(DateTimeLanguageGroup(1031), 0);
  EXPECT_STREQ(BuiltInDateTimeFormat(2, 30), "hh 'h' mm");
  EXPECT_STREQ(BuiltInDateTimeFormat(1, 21), "h:mm:ss tt");
  EXPECT_STREQ(BuiltInDateTimeFormat(0, 22), "");
  EXPECT_STREQ(BuiltInDateTimeFormat(3, 0), "");
}

TEST(DateTimeFormats, ConstructionClampsToTheGroup) {
  // The user's language (English US in the tests) keeps 0 and 1.
  TLangDateTimeFormatInfo us(1033, 1, 20, 21, "");
  EXPECT_EQ(us.DefDateFmt, 1);
  EXPECT_EQ(us.DefTimeFmt, 20);
  EXPECT_EQ(us.LastDateFmt, 21);
  // Indexes 18 to 21 are the times of this group.
  TLangDateTimeFormatInfo german(1031, 0, 5, 40, "a\r\nb");
  EXPECT_EQ(german.DefDateFmt, 2);    // raised: not the user's language
  EXPECT_EQ(german.DefTimeFmt, 18);   // a date index is no time format
  EXPECT_EQ(german.LastDateFmt, 2);   // out of range: the default date, then raised
  // The text is split at line ends and filled up with empty entries to the size of the group's
  // table, 0 to 21.
  ASSERT_EQ(german.Overrides.size(), 22u);
  EXPECT_EQ(german.Overrides[1], "b");
  TLangDateTimeFormatInfo french(1036, 27, 30, -1, "");
  EXPECT_EQ(french.DefDateFmt, 27);
  EXPECT_EQ(french.DefTimeFmt, 30);
  EXPECT_EQ(french.LastDateFmt, 27);
  AnsiString many;
  // Forty lines for the 31 entries of the French table: x31 to x39 are dropped.
  for (int i = 0; i < 40; ++i) many += "x" + std::to_string(i) + "\r\n";
  TLangDateTimeFormatInfo cut(1036, 0, 0, 0, many);
  EXPECT_EQ(cut.Overrides.size(), 31u);
  EXPECT_EQ(cut.Overrides.back(), "x30");
}

TEST(DateTimeFormats, FormatListsWithAndWithoutDuplicates) {
  // -1 is outside the table, so the defaults apply.
  TLangDateTimeFormatInfo us(1033, -1, -1, -1, "");
  auto all = us.GetFormatList(dtkDates | dtkTimes, false, Friday);
  // 18 dates and 4 times.
  ASSERT_EQ(all.size(), 22u);
  EXPECT_EQ(all[0].Index, 0);
  auto times = us.GetFormatList(dtkTimes, false, Friday);
  ASSERT_EQ(times.size(), 4u);
  EXPECT_EQ(times[0].Index, 18);
  EXPECT_EQ(times[0].Format, "HH:mm");

  TLangDateTimeFormatInfo german(1031, -1, -1, -1, "");
  auto dates = german.GetFormatList(dtkDates, false, Friday);
  ASSERT_EQ(dates.size(), 16u);  // 0 and 1 only for the user's language
  EXPECT_EQ(dates[0].Index, 2);

  // An override rendering like "dd.MM.yyyy" (index 6) is dropped; the earlier one stays.
  AnsiString overrides;
  // Eight line ends leave entries 0 to 7 empty, which keeps their built-in formats, and put the
  // next text at index 8.
  for (int i = 0; i < 8; ++i) overrides += "\r\n";
  // Spelt differently from index 6 but also rendering as 31.05.2024. Duplicates are judged by the
  // output for the given moment, not by the format text.
  overrides += "dd'.'MM'.'yyyy";  // index 8
  TLangDateTimeFormatInfo withOverride(1031, -1, -1, -1, overrides);
  auto listed = withOverride.GetFormatList(dtkDates, false, Friday);
  auto unique = withOverride.GetFormatList(dtkDates, true, Friday);
  EXPECT_EQ(listed.size(), 16u);
  ASSERT_EQ(unique.size(), 15u);
  EXPECT_TRUE(std::any_of(unique.begin(), unique.end(), [](const auto& e) { return e.Index == 6; }));
  EXPECT_FALSE(std::any_of(unique.begin(), unique.end(), [](const auto& e) { return e.Index == 8; }));
}

TEST(DateTimeFormats, GetLanguageInfoCreatesOnce) {
  TDateTimeFormatInfo info;
  TLangDateTimeFormatInfo& a = info.GetLanguageInfo(1036);
  // Same address, so a caller may keep the reference while asking for the language again.
  EXPECT_EQ(&info.GetLanguageInfo(1036), &a);
  // Times start at 28 in the French table, and dates at 2 for a language that is not the user's.
  EXPECT_EQ(a.DefTimeFmt, 28);
  EXPECT_EQ(a.DefDateFmt, 2);
  EXPECT_EQ(info.Languages.size(), 1u);
  TDateTimeFormatInfo copy;
  // This German entry must be gone after Assign, which replaces the list instead of merging into
  // it.
  copy.GetLanguageInfo(1031);
  a.Changed = 1;
  copy.Assign(info);
  ASSERT_EQ(copy.Languages.size(), 1u);
  EXPECT_EQ(copy.Languages[0]->LanguageId, 1036);
  EXPECT_EQ(copy.Languages[0]->Changed, 1);
}

TEST(DateTimeFormats, SettingsRoundTripKeepsChangedEntries) {
  platform::UseInMemoryRegistry();
  {
    TDateTimeFormatInfo info;
    // Entries are written only when Changed is set, so code that edits one has to set it too.
    TLangDateTimeFormatInfo& fr = info.GetLanguageInfo(1036);
    fr.DefDateFmt = 10;
    fr.Overrides[3] = "'le' d/M";
    fr.Overrides[30] = "HH'h'mm";
    fr.Changed = 1;
    info.GetLanguageInfo(1031);  // unchanged: not stored
    TLangDateTimeFormatInfo& us = info.GetLanguageInfo(1033);
    us.DefTimeFmt = 21;
    us.Changed = 1;
    TRegistryEx store;
    // The key names used below are relative to BasePath, so it is set before anything is opened or
    // saved.
    store.BasePath = SettingsBasePath;
    info.Save(store);
  }
  TRegistryEx store;
  store.BasePath = SettingsBasePath;
  store.OpenKey("DateTime");
  // Three languages were created but two stored, and the subkeys 0 and 1 number the stored ones
  // without a gap.
  EXPECT_EQ(store.ReadInteger("Count", 0, 100, -1), 2);
  store.OpenKey("DateTime\\0");
  // Three separators stand before entry 3, and 30 - 3 = 27 between it and entry 30, the last of
  // the table.
  AnsiString bars;  // entries 3 and 30 between empty ones, joined with "||"
  for (int i = 0; i < 27; ++i) bars += "||";
  EXPECT_EQ(store.ReadStr("Overrides"), "||||||'le' d/M" + bars + "HH'h'mm");
  // Damaged values load clamped.
  store.OpenKey("DateTime\\1");
  // The store is still at DateTime\1, the US English entry.
  store.WriteInteger("DefDateFmt", -7);
  store.WriteInteger("LastDateFmt", 999);
  TDateTimeFormatInfo loaded;
  loaded.Load(store);
  ASSERT_EQ(loaded.Languages.size(), 2u);
  EXPECT_EQ(loaded.Languages[0]->LanguageId, 1036);  // in the order saved
  const TLangDateTimeFormatInfo& fr = loaded.GetLanguageInfo(1036);
  EXPECT_EQ(fr.Changed, 1);
  EXPECT_EQ(fr.DefDateFmt, 10);
  EXPECT_EQ(fr.FormatOf(3), "'le' d/M");
  EXPECT_EQ(fr.FormatOf(30), "HH'h'mm");
  EXPECT_EQ(fr.FormatOf(4), "dd/MM/yyyy");
  const TLangDateTimeFormatInfo& us = loaded.GetLanguageInfo(1033);
  EXPECT_EQ(us.DefTimeFmt, 21);
  EXPECT_EQ(us.DefDateFmt, 0);
  // 999 is replaced by the default date, which was itself raised from -7 to 0. Index 0 is allowed
  // here because this is the user's language.
  EXPECT_EQ(us.LastDateFmt, 0);
}

}  // namespace

// Field pictures know fewer elements: y widens to yy and yyy to yyyy, five M's shrink to four, and
// both t and tt become AM/PM. Dropping gg leaves the space after it.
TEST(DateFormatToFieldPicture, TranslatesElementByElement) {
  const struct {
    const char* format;
    const char* picture;
  } cases[] = {
      {"d MMMM yyyy", "d MMMM yyyy"},
      {"dddd, dd.MM.yy", "dddd, dd.MM.yy"},
      {"h:mm:ss tt", "h:mm:ss AM/PM"},
      {"HH:mm t", "HH:mm AM/PM"},
      {"y/yyy", "yy/yyyy"},
      {"gg yyyy", " yyyy"},                  // no era in field pictures
      {"dd 'de' MMMM", "dd 'de' MMMM"},      // quoted text stays as it is
      {"d 'o''clock'", "d 'o''clock'"},
      {"MMMMM Q", "MMMM 'Q'"},               // other letters are quoted
      {"'open", "'open'"},                   // an unclosed quote is closed
  };
  for (const auto& c : cases) EXPECT_EQ(DateFormatToFieldPicture(c.format, 1033), c.picture) << c.format;
  // The system's short date is spelt out as a pattern without a further system element.
  const AnsiString shortDate = DateFormatToFieldPicture("ddddd", 1033);
  // An empty result would also pass the search below, so it is ruled out first.
  EXPECT_FALSE(shortDate.empty());
  EXPECT_EQ(shortDate.find("ddddd"), AnsiString::npos) << shortDate;
}
