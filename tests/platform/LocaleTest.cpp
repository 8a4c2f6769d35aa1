/*
 * Checks language ids end to end: from POSIX locale names, to code pages, and on to comparison,
 * case mapping, names and separators. The user language is state shared by the whole process, so
 * the test that changes it holds a LanguageGuard.
 */
#include <gtest/gtest.h>

#include "platform/Locale.h"

using namespace platform;

namespace {

// Restores the pinned language after a test that changes it.
struct LanguageGuard {
  // Read when the guard is constructed, so the guard must be declared before the first
  // SetUserDefaultLanguage.
  LangId saved = UserDefaultLanguage();
  ~LanguageGuard() { SetUserDefaultLanguage(saved); }
};

}  // namespace

TEST(Locale, TestsRunInEnglishUS) { EXPECT_EQ(UserDefaultLanguage(), 0x0409); }

TEST(Locale, LanguageFromEnvironmentLocaleNames) {
  struct Case { const char* name; LangId lang; };
  // An unknown region falls back to its language, de_XX to 0x0407; an unknown language, C, POSIX
  // and the empty name give 0x0409.
  const Case cases[] = {
      {"ru_RU.UTF-8", 0x0419}, {"de_DE.UTF-8", 0x0407}, {"de_AT", 0x0C07}, {"de", 0x0407},
      {"en_GB.UTF-8", 0x0809}, {"fr_CA.utf8", 0x0C0C}, {"pt_BR", 0x0416}, {"zh_TW.UTF-8", 0x0404},
      {"zh_CN.GB18030", 0x0804}, {"ja_JP.eucJP", 0x0411}, {"tr_TR.UTF-8", 0x041F},
      {"sr_RS@latin", 0x241A}, {"de_XX.UTF-8", 0x0407}, {"C", 0x0409}, {"POSIX", 0x0409},
      {"", 0x0409}, {"C.UTF-8", 0x0409}, {"xx_YY", 0x0409},
  };
  for (const auto& c : cases) EXPECT_EQ(LanguageFromPosixLocale(c.name), c.lang) << c.name;
}

TEST(Locale, AnsiCodePageOfLanguages) {
  struct Case { LangId lang; int cp; };
  // The primary language alone does not decide: 0x081A and 0x0C1A share the low bits 0x1A, yet
  // give 1250 and 1251 because their scripts differ. A result of 0 means there is no ANSI code
  // page.
  const Case cases[] = {
      {0x0409, 1252}, {0x0407, 1252}, {0x040C, 1252}, {0x0C0A, 1252}, {0x0419, 1251},
      {0x0422, 1251}, {0x0402, 1251}, {0x0405, 1250}, {0x0415, 1250}, {0x040E, 1250},
      {0x041A, 1250}, {0x081A, 1250}, {0x0C1A, 1251}, {0x0408, 1253}, {0x041F, 1254},
      {0x042C, 1254}, {0x082C, 1251}, {0x040D, 1255}, {0x0401, 1256}, {0x0429, 1256},
      {0x0425, 1257}, {0x0426, 1257}, {0x0427, 1257}, {0x042A, 1258}, {0x041E, 874},
      {0x0411, 932},  {0x0804, 936},  {0x1004, 936},  {0x0404, 950},  {0x0C04, 950},
      {0x0412, 949},  {0x0439, 0},    {0x0437, 0},    {0x0000, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(LanguageAnsiCodePage(c.lang), c.cp) << std::hex << c.lang;
}

TEST(Locale, CompareFollowsTheLanguage) {
  EXPECT_EQ(CompareWide(u"abc", u"ABC", true), 0);
  EXPECT_NE(CompareWide(u"abc", u"ABC", false), 0);
  EXPECT_LT(CompareWide(u"abc", u"abd", true), 0);
  EXPECT_GT(CompareWide(u"b", u"a", false), 0);
  EXPECT_NE(CompareWide(u"\u00E9", u"e", true), 0);  // accents still count
  // German sorts a-umlaut with a, Swedish after z.
  EXPECT_LT(CompareWide(u"\u00E4", u"b", false, 0x0407), 0);
  EXPECT_GT(CompareWide(u"\u00E4", u"z", false, 0x041D), 0);
  EXPECT_EQ(CompareWide(u"", u"", false), 0);
}

TEST(Locale, CaseMappingKeepsLengthAndKnowsTurkish) {
  // Sharp s stays as it is, since SS would make the string longer.
  EXPECT_EQ(UpperCaseWide(u"stra\u00DFe i\u00E9", 0x0407), u"STRA\u00DFE I\u00C9");
  EXPECT_EQ(UpperCaseWide(u"i\u0131", 0x041F), u"\u0130I");
  EXPECT_EQ(LowerCaseWide(u"I\u0130", 0x041F), u"\u0131i");
  // Only the first unit is compared, which leaves open how U+0130 is lowered outside Turkish.
  EXPECT_EQ(LowerCaseWide(u"I\u0130", 0x0409).substr(0, 1), u"i");
  EXPECT_EQ(UpperCaseWide(u"\u0436\U00010428"), u"\u0416\U00010400");  // Deseret keeps its pair
  // A high surrogate without its partner comes back unchanged.
  EXPECT_EQ(UpperCaseWide(WideString(1, char16_t(0xD801))), WideString(1, char16_t(0xD801)));
}

TEST(Locale, NamesAndSeparatorsOfTheUserLanguage) {
  LanguageGuard guard;
  EXPECT_EQ(LanguageDisplayName(0x0407), u"German (Germany)");
  EXPECT_EQ(LocaleNameOf(0x0419), "ru_RU");
  EXPECT_TRUE(LanguageDisplayName(0x7777).empty());
  EXPECT_EQ(DecimalSeparator(), u'.');
  EXPECT_EQ(ThousandSeparator(), u',');
  SetUserDefaultLanguage(0x0407);
  EXPECT_EQ(DecimalSeparator(), u',');
  // The same id gave "German (Germany)" above: names are written in the user language, not in that
  // of the id.
  EXPECT_EQ(LanguageDisplayName(0x0407), u"Deutsch (Deutschland)");
  EXPECT_EQ(SystemAnsiCodePage(), 1252);
  SetUserDefaultLanguage(0x0419);
  EXPECT_EQ(SystemAnsiCodePage(), 1251);
}
