// AutoCorrect's lists: the front-coded and encoded forms (outside data: damaged and huge input
// too), the per-language lists loaded from the resources and the settings, the differences
// saved back, ordinals and French ligatures.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "foundation/Settings.h"
#include "language/AutocorrectLists.h"
#include "language/AutocorrectOptions.h"
#include "resources/ProgramResources.h"
#include "tests/support/ProcessTestSupport.h"

namespace {

// Values by "key|name", readable and writable.
class MapStorage : public TSettingsStorage {
 public:
  // Booleans are kept as "1" or "0" and integers as decimal text. The bar cannot be mistaken for a
  // path separator, so a key's own values stay apart from those of its subkeys.
  std::map<std::string, std::string> Values;
  // Joins BasePath at the time of the call, so changing BasePath later has no effect on reads and
  // writes until a key is opened again.
  void OpenKey(const AnsiString& name) override { key_ = BasePath + name; }
  // A key exists as soon as one value lies directly in it. The "|" in the prefix keeps
  // "Autocorrect\1" from being found through a value of "Autocorrect\16".
  bool KeyExists(const AnsiString& name) override {
    const std::string prefix = BasePath + name + "|";
    for (const auto& [k, v] : Values)
      if (k.rfind(prefix, 0) == 0) return true;
    return false;
  }
  bool ReadBool(const AnsiString& name, bool def) override {
    const auto it = Values.find(key_ + "|" + name);
    return it == Values.end() ? def : it->second == "1";
  }
  // Only a stored number is clamped; the default goes back as given. std::stoi throws on text that
  // is no number, so a test must store digits here.
  std::int32_t ReadInteger(const AnsiString& name, std::int32_t min, std::int32_t max, std::int32_t def) override {
    const auto it = Values.find(key_ + "|" + name);
    return it == Values.end() ? def : std::clamp(std::stoi(it->second), min, max);
  }
  void ReadString(const AnsiString& name, const AnsiString& def, AnsiString& value) override {
    const auto it = Values.find(key_ + "|" + name);
    value = it == Values.end() ? def : AnsiString(it->second);
  }
  void WriteBool(const AnsiString& name, bool value) override { Values[key_ + "|" + name] = value ? "1" : "0"; }
  void WriteInteger(const AnsiString& name, std::int32_t value) override {
    Values[key_ + "|" + name] = std::to_string(value);
  }
  void WriteString(const AnsiString& name, const AnsiString& value) override { Values[key_ + "|" + name] = value; }
  // The long string of a list of a language.
  void SetList(int language, const std::string& name, const std::string& value) {
    // The language is chosen through BasePath alone, for example "Autocorrect\16\" for 16. The
    // former path is put back, or the options read next from this store would look below that
    // language.
    const AnsiString saved = BasePath;
    BasePath = "Autocorrect\\" + std::to_string(language) + "\\";
    WriteLongString(name, value);
    BasePath = saved;
  }
  std::string List(int language, const std::string& name) {
    const AnsiString saved = BasePath;
    BasePath = "Autocorrect\\" + std::to_string(language) + "\\";
    AnsiString v;
    // With the empty default, a list never stored reads the same as one stored empty.
    ReadLongString(name, AnsiString(), v);
    BasePath = saved;
    return v;
  }

 private:
  std::string key_;
};

// Without the registered resources there would be no built-in lists to load.
class AutocorrectLists : public ::testing::Test {
 protected:
  void SetUp() override { resources::RegisterProgramResources(); }
  testsupport::ScopedProcessRoot root;
};

WideString PairWith(const TAutocorrectLangOptions& o, const std::string& key) {
  const std::int32_t i = o.FindPair(key);
  // The marker keeps a missing key apart from a pair whose replacement is empty;
  // DamagedAndHugeSettings relies on that difference.
  if (i < 0) return u"<none>";
  TReplaceText_Pair pair;
  o.GetPair(i, pair);
  return pair.With;
}

TEST(AutocorrectListForms, FrontCodedColumnsAndItems) {
  // A leading count byte says how much to keep of the same column in the line before: 0x0F keeps
  // "Ap", and 0x16 in the second column keeps all nine letters of "Apennines". The third line
  // builds on "Appenines", so the reference is the line as already expanded.
  TAnsiLines lines = {"Apenines\tApennines", "\x0Fpenines\t\x16", "\x1Fx", "plain"};
  ExpandFrontCodedLines(lines);
  EXPECT_EQ(lines[1], "Appenines\tApennines");
  EXPECT_EQ(lines[2], "Appeninesx") << "a count longer than the reference takes all of it";
  EXPECT_EQ(lines[3], "plain");
  TAnsiLines first = {"\x10penines"};
  ExpandFrontCodedLines(first);
  EXPECT_EQ(first[0], "\x10penines") << "the first line is not decoded";
}

TEST(AutocorrectListForms, EncodedPairsAndDamagedDigits) {
  EXPECT_EQ(EncodeReplacementLine("<<\t\xAB", 1252), "<<\t^_#UAB00");
  EXPECT_EQ(EncodeReplacementLine("<<\t^_#UAB00", 1252), "<<\t^_#UAB00") << "already encoded";
  // Each character becomes four hex digits of its UTF-16 unit, low byte first. Byte 0x99 of code
  // page 1252 is U+2122, hence "2221", just as 0xAB gives "AB00".
  EXPECT_EQ(EncodeReplacementLine("(tm)\t\x99", 1252), "(tm)\t^_#U2221");
  // A line with no tab is encoded whole and gets no key.
  EXPECT_EQ(EncodeReplacementLine("lonely", 1252), "^_#U6C006F006E0065006C007900");
  // Decoding takes four digits at a time and keeps what it has when a group is incomplete or
  // damaged: "41004" gives "A" from "4100" and drops the lone 4, while "AB0" gives nothing. The
  // key survives in every case.
  struct Case {
    const char* Line;
    const char16_t* With;
    const char* Key;
  } cases[] = {
      {"<<\t^_#UAB00", u"\u00AB", "<<"},
      {"a\t^_#UAB0", u"", "a"},                // three digits
      {"a\t^_#U41004", u"A", "a"},             // an odd tail
      {"a\t^_#U4100zz004200", u"A", "a"},      // decoding stops at a damaged group
      {"a\t^_#", u"", "a"},                    // the mark cut short
      {"no tab at all", u"", "no tab at all"},  // the whole line is the key
      {"\t^_#U4100", u"A", ""},
  };
  for (const Case& c : cases) {
    TReplaceText_Pair pair;
    DecodeReplacementLine(c.Line, pair);
    EXPECT_EQ(pair.With, c.With) << c.Line;
    EXPECT_EQ(pair.Replace, c.Key) << c.Line;
  }
  // A megabyte of digits and a megabyte key decode whole, without reading past their ends.
  TReplaceText_Pair pair;
  DecodeReplacementLine(std::string(1 << 20, 'k') + "\t^_#U" + std::string(1 << 20, 'F'), pair);
  EXPECT_EQ(pair.Replace.size(), 1u << 20);
  // Four digits make one character, so 1048576 digits give 262144.
  EXPECT_EQ(pair.With.size(), (1u << 20) / 4);
}

TEST(AutocorrectListForms, MergeAndDifferences) {
  const TAnsiLines builtIn = {"b", "a", "c"};
  // The stored text adds "z" and "A", its trailing "||" adds no empty line, and "c" is taken out
  // of the built-in lines. "A" and "a" both stay, as lines differing in case are not duplicates
  // here.
  const TAnsiLines merged = MergeBuiltInList("z||A||", builtIn, "c", false, true, 1252);
  EXPECT_EQ(merged, (TAnsiLines{"A", "a", "b", "z"}));
  TAnsiLines added, removed;
  // The reverse step: from the merged list and the built-in one it recovers what had to be stored,
  // although the built-in lines are passed unsorted.
  ListDifferences(merged, builtIn, true, added, removed);
  EXPECT_EQ(added, (TAnsiLines{"A", "z"}));
  EXPECT_EQ(removed, (TAnsiLines{"c"}));
}

TEST_F(AutocorrectLists, EnglishFromCodespellAndTheDefaultsElsewhere) {
  MapStorage store;
  // The store is empty, so all that follows comes from the built-in lists.
  const TAutocorrectLangOptions english(0x0409, store);
  EXPECT_GT(english.RplcTxt.size(), 20000u) << "codespell's list with one correction per entry";
  EXPECT_EQ(PairWith(english, "teh"), u"the");
  EXPECT_EQ(PairWith(english, "(c)"), u"<none>") << "English has its own list";
  EXPECT_TRUE(english.IsCapSentException("approx."));
  EXPECT_TRUE(english.IsOtherException("ghz"));
  EXPECT_EQ(english.Ordinals.size(), 13u);
  EXPECT_FALSE(english.OrdinalsFromSettings);

  // Italian has no list of its own: the eight default pairs, no exceptions, no ordinals.
  TAutocorrectLangOptions italian(0x0410, store);
  EXPECT_EQ(italian.RplcTxt.size(), 8u);
  EXPECT_EQ(PairWith(italian, "(tm)"), u"\u2122");
  EXPECT_EQ(PairWith(italian, "- "), u"\u2013 ");
  EXPECT_EQ(PairWith(italian, "<<"), u"\u00AB");
  EXPECT_TRUE(italian.CapSentEx.empty());
  EXPECT_TRUE(italian.Ordinals.empty());
  EXPECT_TRUE(italian.OrdinalsFromSettings);
  // The longest default key is "(tm)", four characters.
  EXPECT_EQ(italian.MaxReplaceLength, 4);
  // Every key's first letter indexes its lines in either case.
  const auto c = static_cast<unsigned char>('(');
  EXPECT_EQ(italian.FirstPairIndex[c], 0);
  // The last index is inclusive: three keys begin with "(", at 0, 1 and 2.
  EXPECT_EQ(italian.LastPairIndex[c], 2);
}

TEST_F(AutocorrectLists, EditedListsSurviveARestart) {
  MapStorage store;
  {
    // 16 is the primary language of 0x0410, so this set starts with the same eight default pairs.
    // The block ends its life before the second set is read, leaving the store as the only link
    // between them.
    TAutocorrectLangOptions o(16, store);
    o.RplcTxt.erase(o.RplcTxt.begin() + o.FindPair("(r)"));
    o.SetPair("monday", "Monday");
    o.SetPair("<<", "\x93");
    o.Ordinals = {"1o"};
    o.Save(store);
  }
  // A built-in pair with a new replacement is saved as a removal of the old line plus an added
  // line, so "<<" appears here beside the deleted "(r)".
  EXPECT_EQ(store.List(16, "RplcTxt_Rmv"), "(r)\t^_#UAE00||<<\t^_#UAB00");
  EXPECT_NE(store.List(16, "RplcTxt").find("monday\t^_#U"), std::string::npos);
  TAutocorrectLangOptions again(16, store);
  EXPECT_EQ(again.FindPair("(r)"), -1);
  EXPECT_EQ(PairWith(again, "monday"), u"Monday");
  EXPECT_EQ(PairWith(again, "<<"), u"\u201C");
  // Eight defaults less "(r)" plus "monday"; the changed "<<" does not alter the count.
  EXPECT_EQ(again.RplcTxt.size(), 8u);
  EXPECT_EQ(again.Ordinals, (TAnsiLines{"1o"}));
}

TEST_F(AutocorrectLists, DamagedAndHugeSettings) {
  MapStorage store;
  std::string many;
  for (int i = 0; i < 100000; ++i) many += "k" + std::to_string(i) + "\t^_#U4100||";
  store.SetList(16, "RplcTxt", many + "no tab||odd\t^_#U41||" + std::string(1 << 20, 'x') + "\tz");
  // Nothing but separators: no line is removed, so the eight defaults still count below.
  store.SetList(16, "RplcTxt_Rmv", "||||");
  store.SetList(16, "OtherEx", "||\x01\x02||");
  TAutocorrectLangOptions o(16, store);
  // The three are "no tab", "odd" and the line with the megabyte key.
  EXPECT_EQ(o.RplcTxt.size(), 100000u + 3u + 8u);
  EXPECT_EQ(PairWith(o, "k99999"), u"A");
  EXPECT_EQ(PairWith(o, "odd"), u"") << "decoded as far as valid";
  EXPECT_EQ(o.MaxReplaceLength, 1 << 20);
  // A stored old unencoded line is encoded when loaded.
  EXPECT_EQ(PairWith(o, "no tab"), u"<none>");
}

TEST_F(AutocorrectLists, Ordinals) {
  MapStorage store;
  TAutocorrectLangOptions english(9, store);
  // Ending is the number of characters at the word's end that form the ordinal ending, 0 if the
  // word is no ordinal. The ending must fit the number: "21st" gives 2 but "11st" gives 0. Roman
  // numerals count too, yet "XXXXth" is refused.
  struct Case {
    const char* Word;
    int Ending;
  } en[] = {{"21st", 2}, {"102nd", 2}, {"11st", 0}, {"11th", 2}, {"1st", 2}, {"3rd", 2},
            {"st", 0},   {"XIth", 2},  {"XXXXth", 0}, {"IIIRD", 0}};
  for (const Case& c : en) EXPECT_EQ(english.FindOrdinalEnding(c.Word), c.Ending) << c.Word;
  TAutocorrectLangOptions french(12, store);
  EXPECT_EQ(french.Ordinals.size(), 84u);
  // "er" goes with 1 alone among these, so "21er" gives 0 and "21e" gives 1. Case matters in the
  // ending: "2\xE8me" gives 3, its capital form 0.
  struct Case fr[] = {{"1er", 2}, {"21er", 0}, {"21e", 1}, {"XIXe", 1}, {"2\xE8me", 3}, {"2\xC8ME", 0}};
  for (const Case& c : fr) EXPECT_EQ(french.FindOrdinalEnding(c.Word), c.Ending) << c.Word;
}

TEST(AutocorrectListForms, FrenchLigatures) {
  // The expected literals are split after the escape because a hex escape takes every hex digit
  // that follows: "\xE6cum" in one piece would swallow the "c".
  struct Case {
    const char* In;
    const char* Out;
  } cases[] = {{"coeur", "c\x9C" "ur"}, {"OEuvre", "\x8Cuvre"}, {"soeur", "s\x9C" "ur"}, {"moelle", "moelle"},
               {"coefficient", "coefficient"}, {"Caen", "Caen"}, {"CAEN", "CAEN"}, {"caecum", "c\xE6" "cum"},
               {"loess", "l\x9Css"}, {"e", "e"}};
  // Joining depends on the word, not just on the letter pair: "coeur" gets its ligature, while
  // "moelle", "coefficient" and "Caen" must come back unchanged.
  for (const Case& c : cases) EXPECT_EQ(MakeLigaturesInWord(c.In, false), c.Out) << c.In;
  EXPECT_EQ(MakeFrenchLigaturesText("coeur\tsoeur", false), "c\x9C" "ur\ts\x9C" "ur");
  AnsiString w = "\x8Cuvre";
  EXPECT_TRUE(ExpandLigaturesInWord(w));
  // Expansion is no exact inverse: "OEuvre" became "\x8Cuvre" above, but that expands to "Oeuvre"
  // with a small "e".
  EXPECT_EQ(w, "Oeuvre");
}

}  // namespace
