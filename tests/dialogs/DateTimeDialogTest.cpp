/*
 * Checks date and time formatting choices from the plain functions up to the dialog. The first
 * tests need no application: they cover the letter case applied to a formatted date and the legend
 * of format codes. The form tests run under a process root and compare the dialog with the shared
 * format settings of a language, which the form changes only when it commits.
 */
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>

#include "dialogs/DateTimeDialog.h"
#include "foundation/DateTimeFormats.h"
#include "foundation/Unicode.h"
#include "platform/Locale.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/QtTestSupport.h"

namespace {

// Choice 0 leaves the text alone, 1 raises and 2 lowers all of it. Choice 3 raises the first
// letter of the text, so "may" stays small, while 4 capitalises each word and lowers the rest of
// it.
TEST(DateTimeCase, TheCaseChoices) {
  EXPECT_EQ(ApplyDateCase(u"MONDAY, 2 MAY", 4), u"Monday, 2 May");
  EXPECT_EQ(ApplyDateCase(u"monday, 2 may", 3), u"Monday, 2 may");
  EXPECT_EQ(ApplyDateCase(u"Monday", 1), u"MONDAY");
  EXPECT_EQ(ApplyDateCase(u"Monday", 2), u"monday");
  EXPECT_EQ(ApplyDateCase(u"Monday", 0), u"Monday");
}

TEST(DateTimeLegend, TimeOnlyStartsAtTheHours) {
  const AnsiString all = DateTimeLegend(false);
  const AnsiString times = DateTimeLegend(true);
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // that the legend begins with this text.
  EXPECT_EQ(all.rfind("d\tDay of month as digits with no leading zero for\r\n\tsingle-digit days", 0), 0u);
  EXPECT_EQ(times.rfind("h\tHours with no leading zero", 0), 0u);
  EXPECT_NE(all.find("yyyy\tYear represented by full four digits (e.g. \"2008\",\r\n\tor \"2017\").\r\n\r\n\r\nh\t"),
            AnsiString::npos);
  EXPECT_NE(times.find("tt\tMulticharacter time marker, such as AM or PM.\r\n\r\n\r\nNote that"), AnsiString::npos);
}

class DateTimeFormTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::EnsureQtApplication(); }
  testsupport::ScopedProcessRoot root_;
};

TEST_F(DateTimeFormTest, WindowsFormatsOnlyForTheUsersLanguageAndNotEditable) {
  const std::int32_t user = platform::UserDefaultLanguage();
  // Any language but the user's will do: French, or German when the user's language is French.
  const std::int32_t other = user == 0x40C ? 0x407 : 0x40C;
  TDateTimeForm form(other);
  ASSERT_GT(form.Formats->count(), 0);
  const auto list = DateTimeFormatInfo().GetLanguageInfo(other).GetFormatList(dtkDates | dtkTimes, false);
  EXPECT_EQ(form.Formats->count(), static_cast<int>(list.size()));
  // Indexes 0 and 1 belong to the Windows formats, which must not appear for a language other than
  // the user's.
  for (const auto& e : list) EXPECT_GT(e.Index, 1);
  TDateTimeForm own(user);
  own.Formats->setCurrentRow(0);
  // The first row need not be a Windows format, so the edit button is checked only if it is.
  if (own.FormatIndex() <= 1) {
    EXPECT_FALSE(own.Edit->isEnabled());
  }
}

TEST_F(DateTimeFormTest, RestoreClearsEveryOverrideOfTheLanguageTheLastOneIncluded) {
  const std::int32_t language = 0x407;
  TLangDateTimeFormatInfo& info = DateTimeFormatInfo().GetLanguageInfo(language);
  ASSERT_FALSE(info.Overrides.empty());
  // The last slot is used because a loop that stops one short would leave just this override
  // behind.
  info.Overrides.back() = "'x' yyyy";
  TDateTimeForm form(language);
  EXPECT_TRUE(form.Restore->isEnabled());
  form.RestoreFormats();
  EXPECT_FALSE(form.Restore->isEnabled());
  EXPECT_EQ(info.Overrides.back(), "'x' yyyy");  // the program's settings only on OK
  form.Commit();
  EXPECT_TRUE(DateTimeFormatInfo().GetLanguageInfo(language).Overrides.back().empty());
}

}  // namespace
