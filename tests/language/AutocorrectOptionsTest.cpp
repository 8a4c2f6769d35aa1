// AutoCorrect's per-language options as smart spacing reads them: the defaults, the stored
// separator strings (outside data: any bytes) and the manager keeping one set a language.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>

#include "document/LanguageServices.h"
#include "foundation/Settings.h"
#include "language/AutocorrectOptions.h"
#include "platform/Locale.h"
#include "tests/support/ProcessTestSupport.h"

namespace {

// Values by "key|name"; everything else answers the defaults.
class MapStorage : public TSettingsStorage {
 public:
  std::map<std::string, std::string> Values;
  void OpenKey(const AnsiString& name) override { key_ = BasePath + name; }
  bool ReadBool(const AnsiString& name, bool def) override {
    const auto it = Values.find(key_ + "|" + name);
    return it == Values.end() ? def : it->second == "1";
  }
  std::int32_t ReadInteger(const AnsiString& name, std::int32_t min, std::int32_t max, std::int32_t def) override {
    const auto it = Values.find(key_ + "|" + name);
    return it == Values.end() ? def : std::clamp(std::stoi(it->second), min, max);
  }
  void ReadString(const AnsiString& name, const AnsiString& def, AnsiString& value) override {
    const auto it = Values.find(key_ + "|" + name);
    value = it == Values.end() ? def : AnsiString(it->second);
  }

 private:
  std::string key_;
};

TEST(AutocorrectOptions, DefaultsPerLanguage) {
  platform::SetUserDefaultLanguage(0x0409);
  MapStorage store;
  const TAutocorrectLangOptions english(0x0809, store);
  EXPECT_EQ(english.Language, 9);
  EXPECT_EQ(english.Quotes, 0);
  EXPECT_EQ(english.Flags, 0x7FFFFFFF);
  EXPECT_EQ(english.LangFlagsRow, -1);
  EXPECT_TRUE(english.TwoSentSpcs);
  EXPECT_TRUE(english.NonbrSpcs);
  EXPECT_EQ(english.SepL, DefaultSpacingOptions(9).SepL);
  EXPECT_EQ(english.SepR[':'], 1);

  const TAutocorrectLangOptions french(0x040C, store);
  EXPECT_EQ(french.Quotes, 1);
  EXPECT_EQ(french.Flags, 0x7FFFFFFD);
  EXPECT_EQ(french.LangFlagsRow, 0);
  EXPECT_EQ(french.SepR[':'], 0);
  EXPECT_EQ(TAutocorrectLangOptions(0x0C0A, store).LangFlagsRow, 1);
  EXPECT_EQ(TAutocorrectLangOptions(7, store).Quotes, 2);
}

TEST(AutocorrectOptions, StoredValuesAndSeparatorStrings) {
  MapStorage store;
  store.Values = {{"Autocorrect\\9|Quotes", "7"},          {"Autocorrect\\9|TwoSentSpcs", "0"},
                  {"Autocorrect\\9|NonbrSpcs", "0"},       {"Autocorrect\\9|SepL", "(\x97[a \x01\xFF\x93"},
                  {"Autocorrect\\9|SepR", std::string()}};
  const TAutocorrectLangOptions o(9, store);
  EXPECT_EQ(o.Quotes, 3) << "clamped";
  EXPECT_FALSE(o.TwoSentSpcs);
  EXPECT_FALSE(o.NonbrSpcs);
  // Marked: the configurable characters of the string, 0x97 as code 14, the special codes of
  // the default set; ignored: letters, the space, control bytes, bytes outside the set.
  for (const int c : std::initializer_list<int>{'(', '[', 14, 0x93, 2, 12, 19}) EXPECT_EQ(o.SepL[static_cast<std::size_t>(c)], 1) << c;
  for (const int c : std::initializer_list<int>{'a', ' ', 1, 0xFF, '#', 15}) EXPECT_EQ(o.SepL[static_cast<std::size_t>(c)], 0) << c;
  // An empty string is a stored value, not the default: only the special codes remain.
  EXPECT_EQ(o.SepR['.'], 0);
  EXPECT_EQ(o.SepR[17], 1);
  const TSpacingOptions spacing = o.SpacingOptions();
  EXPECT_EQ(spacing.SepL, o.SepL);
  EXPECT_EQ(spacing.Quotes, 3);
}

TEST(AutocorrectOptions, SeparatorStringsOfAnyLengthAndByte) {
  const std::array<std::uint8_t, 256> defaults = DefaultSpacingOptions(9).SepR;
  std::string every;
  for (int round = 0; round < 400; ++round)
    for (int c = 0; c < 256; ++c) every.push_back(static_cast<char>(c));
  const auto set = ReadSeparatorSet(every, defaults);
  EXPECT_EQ(set[14], 1);
  EXPECT_EQ(set[15], 1);
  EXPECT_EQ(set[' '], 0);
  EXPECT_EQ(set['z'], 0);
  EXPECT_EQ(set['!'], 1);
  EXPECT_EQ(ReadSeparatorSet(std::string(1, '\0'), defaults), defaults);
}

TEST(AutocorrectOptions, ManagerKeepsOneSetPerPrimaryLanguage) {
  testsupport::ScopedProcessRoot root;  // the manager reads the options' settings
  TAutocorrectManager manager;
  TAutocorrectLangOptions& us = manager.GetLangOptions(0x0409);
  us.Quotes = 2;
  EXPECT_EQ(&manager.GetLangOptions(0x0809), &us);
  EXPECT_EQ(manager.SpacingOptions(0x0C09).Quotes, 2);
  EXPECT_NE(&manager.GetLangOptions(0x0407), &us);
  EXPECT_EQ(manager.Languages.size(), 2u);
}

}  // namespace
