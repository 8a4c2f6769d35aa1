// The AutoCorrect engine on documents: what typing a delimiter after a word does with the
// replacement pairs, capitals, quotes, ordinals, fractions, addresses, lists and the French and
// Spanish rules, and that one undo gives back what was typed.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "document/Fields.h"
#include "document/Lists.h"
#include "document/Operation.h"
#include "document/Pictures.h"
#include "foundation/Fonts.h"
#include "platform/CodePage.h"
#include "foundation/PNG.h"
#include "language/AutocorrectEngine.h"
#include "language/AutocorrectOptions.h"
#include "language/LanguageToolServices.h"
#include "resources/ProgramResources.h"
#include "tests/document/EditingTestSupport.h"
#include "tests/support/ProcessTestSupport.h"

namespace {

using editingtest::Type;

// Known words and a Caps Lock key for the engine.
struct FakeSurroundings : IAutocorrectSurroundings {
  std::set<AnsiString> Known;
  bool CapsLock = false;
  int SwitchedOff = 0;
  int CheckWord(const AnsiString& word, std::int32_t) override { return Known.count(word) != 0 ? 1 : 0; }
  bool CapsLockOn() override { return CapsLock; }
  void SwitchCapsLockOff() override {
    CapsLock = false;
    ++SwitchedOff;
  }
};

class Autocorrect : public ::testing::Test {
 protected:
  Autocorrect() { resources::RegisterProgramResources(); }

  // One paragraph holding text in the language with the caret at its end.
  void Start(const std::string& text, int language = 0x0409) {
    doc = editingtest::NewDoc({""});
    testsupport::ContentBuilder b;
    b.Tag(cfLanguage, language).Text(text).ParEnd();
    doc->Par(0)->SetContent(b.bytes);
    editingtest::Caret(*doc, 0, static_cast<std::int32_t>(text.size()));
  }
  // Types the character and runs AutoCorrect after it, as the document window does.
  void TypeDelimiter(char c) {
    Type(*doc, std::string(1, c));
    TAutoCorrectTypedParams params;
    params.Delimiter = static_cast<std::uint8_t>(c);
    params.Position = doc->Caret;
    doc->ExecuteOperation(ocAutoCorrectTyped, &params);
  }
  std::string Text(int par = 0) {
    std::string t = editingtest::Texts(*doc)[static_cast<std::size_t>(par)];
    if (!t.empty() && t.back() == '\x02') t.pop_back();
    return t;
  }
  std::string Typed(const std::string& text, char c, int language = 0x0409) {
    Start(text, language);
    TypeDelimiter(c);
    return Text();
  }
  TCharFormat FormatAt(int offset) {
    TCharFormat f;
    doc->Par(0)->GetCharFormatAt(offset, f);
    return f;
  }

  testsupport::ScopedProcessRoot root;
  TEditingBodiesScope bodies;
  TAutocorrectManager manager;
  TAutocorrectBodiesScope autocorrectBodies{manager};
  FakeSurroundings surroundings;
  platform::TScopedService<IAutocorrectSurroundings> surroundingsScope{AutocorrectSurroundingsSlot, surroundings};
  // The sentence rules read the capitalisation exceptions through the language tools.
  platform::TScopedService<ILanguageServices> languageScope{LanguageServicesSlot, LanguageToolServices()};
  std::unique_ptr<TDoc> doc;
};

TEST_F(Autocorrect, ReplacementPairsFollowTheTypedCase) {
  manager.GetLangOptions(9).SetPair("monday", "Monday");
  struct Case {
    const char* Typed;
    char Delimiter;
    const char* Result;
  } cases[] = {
      {"I saw teh", ' ', "I saw the "},       {"I saw Teh", ' ', "I saw The "},
      {"I saw TEH", ' ', "I saw THE "},       {"I saw monday", ' ', "I saw Monday "},
      {"I saw MONDAY", ' ', "I saw MONDAY "}, {"I saw teh", ',', "I saw the,"},
      {"I saw the", ' ', "I saw the "},       {"I saw tehx", ' ', "I saw tehx "},
      {"teh", ' ', "The "},  // the sentence capital decided on the corrected word
  };
  for (const Case& c : cases) EXPECT_EQ(Typed(c.Typed, c.Delimiter), c.Result) << c.Typed;
}

// What the pair rule found at a position.
struct PairFound {
  bool MayChange = false;
  std::int32_t Pair = -1, Start = 0, End = 0, SuperStart = -1, SuperEnd = -1;
  WideString Replacement;
  bool operator==(const PairFound&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const PairFound& f) {
    return out << "pair " << f.Pair << " " << f.Start << ".." << f.End << " superscript " << f.SuperStart << ".."
               << f.SuperEnd << " replacement of " << f.Replacement.size() << (f.MayChange ? " changes" : "");
  }
};
// The pair search takes shortcuts (each suffix's ANSI text made once from the span's bytes,
// hashes and key-length sets carried from suffix to suffix, the walk ended where no key can be
// as long): at every position of a text full of the awkward characters it finds what looking
// every suffix up in the list finds.
TEST_F(Autocorrect, PairSearchFindsWhatLookingUpEverySuffixFinds) {
  TAutocorrectLangOptions& o = manager.GetLangOptions(0x0409);
  const std::pair<const char*, const char*> pairs[] = {
      {"can't", "cannot"}, {"'tis", "it is"},       {"caf\xE9", "coffee shop"}, {"na\xEFve", "naive"},
      {"4u", "for you"},   {"b4", "before"},        {"u?", "you?"},             {"a lot of", "many"},
      {"(c)", "\xA9"},     {"x-ray", "X-ray"},      {"1st", "1^^st"},          {"nbsp", "no^s^break"},
  };
  for (const auto& [key, with] : pairs) o.SetPair(key, with);
  // Text runs in the code page, and UTF-16 units of no code page (0 ends a run of units).
  const std::vector<std::string> words = {
      "can't", "can\x92t", "CAN\x91T", "can`t", "'tis", "\x92Tis", "caf\xE9", "CAF\xC9", "cafe", "na\xEFve",
      "4u", "4U", "b4", "12ab", "ab12", "u", "U", "teh", "Teh", "TEH", "recieve", "a lot of", "A Lot Of",
      "(c)", "(C)", "x-ray", "X-RAY", "1st", "nbsp", "monday", "adress", "thier", "alot",
  };
  const std::vector<std::string> gaps = {" ", " ", " ", ", ", ". ", "-", "\xA0", " \x97 ", "\x85", "?", "\x93", "\x94 "};
  const std::vector<std::vector<char16_t>> units = {{0x0101}, {0x4E00}, {0xD83D, 0xDE00}, {0xD83D}, {0xDE00}};
  std::uint32_t seed = 12345;
  auto next = [&seed](std::size_t n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<std::size_t>((seed >> 16) % n);
  };
  testsupport::ContentBuilder b;
  b.Tag(cfLanguage, 0x0409);
  std::int32_t length = 0;
  while (length < 1000) {
    if (next(9) == 0) {
      for (const char16_t u : units[next(units.size())]) {
        b.Tag(tcWideChar, u);
        ++length;
      }
    } else {
      const std::string& word = words[next(words.size())];
      b.Text(word);
      length += static_cast<std::int32_t>(word.size());
    }
    const std::string& gap = gaps[next(gaps.size())];
    if (next(4) != 0) {
      b.Text(gap);
      length += static_cast<std::int32_t>(gap.size());
    }
  }
  b.ParEnd();
  doc = editingtest::NewDoc({""});
  doc->Par(0)->SetContent(b.bytes);
  ASSERT_EQ(doc->Par(0)->CharCount(), length + 1);

  auto search = [&] {
    std::vector<PairFound> all;
    for (std::int32_t offset = 0; offset <= length; ++offset) {
      TDocPosition at;
      MakePosition(0, offset, at);
      PairFound f;
      f.MayChange = AutoCorrectRuleMayChange(*doc, manager, at, arReplacementPairs);
      const TAutocorrectAt_Report& r = AutocorrectReport();
      f.Pair = r.PairIndex;
      if (f.Pair >= 0) {
        f.Start = r.ReplaceStart, f.End = r.ReplaceEnd, f.Replacement = r.Replacement;
        f.SuperStart = r.SuperscriptStart, f.SuperEnd = r.SuperscriptEnd;
      }
      all.push_back(f);
    }
    return all;
  };
  // Without the filters every suffix is converted and looked up in the list.
  auto everySuffix = [&] {
    const auto hashBits = o.KeyHashBits;
    const auto byFirst = o.KeyLengthsByFirst, byLast = o.KeyLengthsByLast, byChar = o.KeyLengthsByChar;
    o.KeyHashBits.clear();
    o.KeyLengthsByFirst.fill(~std::uint64_t{0});
    o.KeyLengthsByLast.fill(~std::uint64_t{0});
    o.KeyLengthsByChar.fill(~std::uint64_t{0});
    std::vector<PairFound> all = search();
    o.KeyHashBits = hashBits;
    o.KeyLengthsByFirst = byFirst, o.KeyLengthsByLast = byLast, o.KeyLengthsByChar = byChar;
    return all;
  };
  // Once as the lists are, once with a key longer than the span (every suffix up to the span's
  // start is then tried).
  for (const bool longKey : {false, true}) {
    if (longKey) o.SetPair("the very long key that is longer than the span the search looks at", "x");
    const std::vector<PairFound> quick = search(), full = everySuffix();
    ASSERT_EQ(quick.size(), full.size());
    std::set<std::string> keys;
    for (std::size_t k = 0; k < quick.size(); ++k) {
      EXPECT_EQ(quick[k], full[k]) << "at " << k << (longKey ? " with the long key" : "");
      if (quick[k].Pair >= 0) {
        TReplaceText_Pair pair;
        o.GetPair(quick[k].Pair, pair);
        keys.insert(pair.Replace);
      }
    }
    for (const auto& [key, with] : pairs) EXPECT_TRUE(keys.count(key) != 0) << key;
    EXPECT_TRUE(keys.count("teh") != 0 && keys.count("thier") != 0);
  }
}

TEST_F(Autocorrect, OneUndoGivesBackWhatWasTyped) {
  Start("I saw teh");
  TypeDelimiter(' ');
  ASSERT_EQ(Text(), "I saw the ");
  EXPECT_EQ(doc->Caret.Offset, 10);
  doc->Undo(false);
  EXPECT_EQ(Text(), "I saw teh ");
  doc->Undo(false);
  EXPECT_EQ(Text(), "I saw teh");
}

TEST_F(Autocorrect, TwoInitialCapitalsAndCapsLock) {
  EXPECT_EQ(Typed("THe", ' '), "The ");
  surroundings.Known = {"THe"};
  EXPECT_EQ(Typed("THe", ' '), "THe ") << "the spellchecker knows it";
  surroundings.Known.clear();
  EXPECT_EQ(Typed("GHz", ' '), "GHz ") << "an exception";
  EXPECT_EQ(Typed("TWO", ' '), "TWO ");
  EXPECT_EQ(Typed("hELLO", ' '), "hELLO ") << "Caps Lock is off";
  surroundings.CapsLock = true;
  EXPECT_EQ(Typed("hELLO", ' '), "Hello ");
  EXPECT_FALSE(surroundings.CapsLock);
  EXPECT_EQ(surroundings.SwitchedOff, 1);
}

TEST_F(Autocorrect, SentenceCapitals) {
  struct Case {
    const char* Typed;
    const char* Result;
  } cases[] = {
      {"hello", "Hello "},
      {"It is. done", "It is. Done "},
      {"It is approx. done", "It is approx. done "},
      {"see www.example.com", "see www.example.com "},
      {"It is, done", "It is, done "},
  };
  for (const Case& c : cases) EXPECT_EQ(Typed(c.Typed, ' '), c.Result) << c.Typed;
  EXPECT_EQ(Typed("a)", ' '), "a) ") << "an enumerator";
}

TEST_F(Autocorrect, OrdinalsAndFractions) {
  EXPECT_EQ(Typed("the 21st", ' '), "the 21st ");
  EXPECT_EQ(FormatAt(6).SuperSub, 1);
  EXPECT_EQ(FormatAt(5).SuperSub, 0);
  Typed("the 11st", ' ');
  EXPECT_EQ(FormatAt(6).SuperSub, 0);
  Typed("the 102nd", ' ');
  EXPECT_EQ(FormatAt(7).SuperSub, 1);

  Typed("take 1/2", ' ');
  EXPECT_EQ(FormatAt(5).SuperSub, 1);
  EXPECT_EQ(FormatAt(6).Italic, 1);
  EXPECT_EQ(FormatAt(7).SuperSub, 2);
  Typed("take 1/2", '.');
  EXPECT_EQ(FormatAt(5).SuperSub, 0);
  Typed("take 0/3", ' ');
  EXPECT_EQ(FormatAt(5).SuperSub, 0);
}

TEST_F(Autocorrect, QuotesByStyle) {
  // English: curly quotes, no spaces.
  Start("I say ");
  TypeDelimiter('"');
  Type(*doc, "word");
  TypeDelimiter('"');
  EXPECT_EQ(Text(), "I say \x93word\x94");
  EXPECT_EQ(Typed("I did it", '\''), "I did it\x92");
  EXPECT_EQ(Typed("I say ", '\''), "I say \x91");
  // An elision: the quote typed before 90 turned back into an apostrophe.
  Start("In ");
  TypeDelimiter('\'');
  Type(*doc, "90");
  TypeDelimiter(' ');
  EXPECT_EQ(Text(), "In \x92" "90 ");
  // French: guillemets with no-break spaces inside (code 12 in the text).
  Start("Il dit ", 0x040C);
  TypeDelimiter('"');
  Type(*doc, "mot");
  TypeDelimiter('"');
  EXPECT_EQ(Text(), "Il dit \xAB\x0Cmot\x0C\xBB");
}

TEST_F(Autocorrect, FrenchAndSpanishRules) {
  manager.GetLangOptions(12).Flags |= 2;  // "Separate thousands with spaces" is off by default
  EXPECT_EQ(Typed("le 12345", ' ', 0x040C), "le 12\x0C" "345 ");
  EXPECT_EQ(Typed("le 1234", ' ', 0x040C), "le 1234 ");
  EXPECT_EQ(Typed("un coeur", ' ', 0x040C), "un c\x9C" "ur ");
  EXPECT_EQ(Typed("el 1o", ' ', 0x0C0A), "el 1\xBA ");
  EXPECT_EQ(Typed("la 2a", ' ', 0x0C0A), "la 2\xAA ");
  EXPECT_EQ(Typed("el 1ro", ' ', 0x0C0A), "el 1ro ");
}

// The spacing rules run one at a time at a position, as the whole-document run does.
TEST_F(Autocorrect, SpacingRulesAtAPosition) {
  struct Case {
    const char* Text;
    int Offset;
    int Rule;
    int Language;
    const char* Result;
  } cases[] = {
      {"End.   Next", 7, arRemoveSpaces, 0x0409, "End.  Next"},   // three after a period become two
      {"End.  Next", 6, arRemoveSpaces, 0x0409, "End.  Next"},
      {"One   two", 6, arRemoveSpaces, 0x0409, "One two"},
      {"One two  ", 8, arRemoveSpaces, 0x0409, "One two"},       // before the paragraph end
      {"One ,", 4, arRemoveSpaces, 0x0409, "One,"},
      {"One,two", 4, arAddSpaces, 0x0409, "One, two"},
      {"Pi 3,14", 5, arAddSpaces, 0x0409, "Pi 3,14"},
      {"Il dit: oui", 7, arAddSpaces, 0x040C, "Il dit\x0C: oui"},
      {"Il dit :", 7, arNoBreakSpaces, 0x040C, "Il dit\x0C:"},
      {"He said :", 8, arNoBreakSpaces, 0x0409, "He said :"},
  };
  for (const Case& c : cases) {
    Start(c.Text, c.Language);
    TAutoCorrectAtParams params;
    MakePosition(0, c.Offset, params.Position);
    params.Mode = static_cast<std::uint8_t>(c.Rule);
    doc->ExecuteOperation(ocAutoCorrectAt, &params);
    EXPECT_EQ(Text(), c.Result) << c.Text << " rule " << c.Rule;
  }
  surroundings.Known = {"e.g."};
  Start("Say e.g.");
  TAutoCorrectAtParams params;
  MakePosition(0, 6, params.Position);
  params.Mode = arAddSpaces;
  doc->ExecuteOperation(ocAutoCorrectAt, &params);
  EXPECT_EQ(Text(), "Say e.g.") << "a word the spellchecker knows";
}

// A whole-document run leaves out the space rules where their own test says they would change
// nothing: it must agree with the rule's operation at every offset, for every quote style and
// with the options changed in place (the space-adding test looks only at the classes, so it may
// leave to the operation what the words around decide).
TEST_F(Autocorrect, SpaceRulesIdleWhereTheirOperationChangesNothing) {
  const char alphabet[] = "ab1:.,!?\"'\x91\x92\x93\x94\xAB\xBB\x84()[;/    \x0c\x13\x09\x07\x0f";
  std::mt19937 random(11);
  std::vector<std::string> texts = {"One   two", "End.  Next", "End.   Next", "a , b", "( a )", "\xAB a \xBB",
                                    "12 : 30", "at 12:30 now", "see http://a.b/ c", "x \"y\" z", "x ' y"};
  for (int n = 0; n < 60; ++n) {
    std::string t;
    for (int i = 0; i < 14; ++i) t += alphabet[random() % (sizeof alphabet - 1)];
    texts.push_back(t);
  }
  struct Variant {
    const char* What;
    int Language;
    std::function<void(TAutocorrectLangOptions&)> Change;
  } variants[] = {
      {"English", 0x0409, [](TAutocorrectLangOptions&) {}},
      {"German quotes", 0x0407, [](TAutocorrectLangOptions&) {}},
      {"French", 0x040C, [](TAutocorrectLangOptions&) {}},
      {"guillemets reversed, one space after a sentence, sets changed", 0x0409,
       [](TAutocorrectLangOptions& o) {
         o.Quotes = 3;
         o.TwoSentSpcs = false;
         o.SepR[','] = 0;
         o.SepL['1'] = 1;
       }},
      {"no no-break spaces", 0x040C, [](TAutocorrectLangOptions& o) { o.NonbrSpcs = false; }},
  };
  for (const Variant& v : variants) {
    v.Change(manager.GetLangOptions(v.Language));
    doc = editingtest::NewDoc({""});
    for (std::size_t i = 0; i < texts.size(); ++i) {
      testsupport::ContentBuilder b;
      b.Tag(cfLanguage, v.Language);
      for (const char ch : texts[i]) {
        if (static_cast<std::uint8_t>(ch) < 32)
          b.Special(static_cast<std::uint8_t>(ch));
        else
          b.Text(std::string(1, ch));
      }
      b.ParEnd();
      (i == 0 ? doc->Par(0) : doc->AppendNewPar(stMain))->SetContent(b.bytes);
    }
    int changed = 0;
    for (std::int32_t par = 0; par < doc->ParCount(); ++par)
      for (std::int32_t offset = 0; offset <= doc->Par(par)->CharCount(); ++offset)
        for (const int rule : {arRemoveSpaces, arAddSpaces, arNoBreakSpaces}) {
          TAutoCorrectAtParams params;
          MakePosition(par, offset, params.Position);
          params.Mode = static_cast<std::uint8_t>(rule);
          const bool idle = AutoCorrectIdleSpaceRules(*doc, manager, params.Position, RuleBit(rule)) != 0;
          const std::int32_t serial = doc->GetLastOperationSerial();
          doc->ExecuteOperation(ocAutoCorrectAt, &params);
          const bool changes = doc->GetLastOperationSerial() != serial;
          const std::string where = std::string(v.What) + ": rule " + std::to_string(rule) + " at " +
                                    std::to_string(offset) + " of \"" + texts[static_cast<std::size_t>(par)] + "\"";
          if (rule == arAddSpaces)
            EXPECT_FALSE(idle && changes) << where;
          else
            EXPECT_EQ(idle, !changes) << where;
          if (!changes) continue;
          ++changed;
          doc->Undo(false);
          doc->ClearRedoHistory();
        }
    EXPECT_GT(changed, 50) << v.What;
  }
  // The rules read the options as they are now.
  Start("One , two");
  TAutocorrectLangOptions& english = manager.GetLangOptions(0x0409);
  english.SepR[','] = 1;
  TDocPosition at;
  MakePosition(0, 4, at);
  const std::uint16_t rules = RuleBit(arQuotes) | RuleBit(arRemoveSpaces) | RuleBit(arNoBreakSpaces);
  EXPECT_EQ(AutoCorrectIdleSpaceRules(*doc, manager, at, rules), RuleBit(arNoBreakSpaces));
  english.SepR[','] = 0;
  EXPECT_EQ(AutoCorrectIdleSpaceRules(*doc, manager, at, rules), RuleBit(arRemoveSpaces))
      << "the space stays and becomes a no-break one; the quotes rule has no test here";
}

TEST_F(Autocorrect, SpanRunsTheChosenRulesWithoutTyping) {
  Start("le 1er mai et le 2e juin", 0x040C);
  TDocSpan span;
  MakePosition(0, 0, span.Start);
  span.Length = 24;
  EXPECT_TRUE(AutoCorrectSpan(*doc, span, RuleBit(arOrdinals)));
  EXPECT_EQ(FormatAt(4).SuperSub, 1);
  EXPECT_EQ(FormatAt(5).SuperSub, 1);
  EXPECT_EQ(FormatAt(3).SuperSub, 0);
  EXPECT_EQ(FormatAt(18).SuperSub, 1);
  EXPECT_EQ(Text(), "le 1er mai et le 2e juin") << "only the ordinals";
  EXPECT_FALSE(AutoCorrectSpan(*doc, span, RuleBit(arOrdinals))) << "nothing left to do";
}

TEST_F(Autocorrect, AddressesBecomeHyperlinks) {
  EXPECT_EQ(Typed("see www.example.com", ' '), "see www.example.com ");
  ASSERT_EQ(doc->Fields.size(), 1u);
  EXPECT_EQ(doc->Fields[0]->FieldType, ftHyperlink);
  EXPECT_NE(doc->Fields[0]->Instruction.find("www.example.com"), AnsiString::npos);
  Typed("see www.example.com", ',');
  EXPECT_TRUE(doc->Fields.empty()) << "only a blank, a break or a dash ends an address";
}

TEST_F(Autocorrect, TypedNumbersAndBulletsStartLists) {
  Start("1. item");
  Type(*doc, "\r");
  // Enter reaches AutoCorrect at the end of the text before the break.
  TAutoCorrectTypedParams params;
  params.Delimiter = 13;
  MakePosition(0, 7, params.Position);
  doc->ExecuteOperation(ocAutoCorrectTyped, &params);
  ASSERT_EQ(doc->ParCount(), 2);
  EXPECT_EQ(Text(0), "Item");
  const TAutoList* list = ResolveList(*doc, doc->Par(0)->Format.List);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Levels[0].NumberFormat, nfDecimal);
  EXPECT_EQ(doc->Par(1)->Format.List, doc->Par(0)->Format.List) << "the new paragraph continues it";

  Start("* point");
  Type(*doc, "\r");
  MakePosition(0, 7, params.Position);
  doc->ExecuteOperation(ocAutoCorrectTyped, &params);
  EXPECT_EQ(Text(0), "Point");
  list = ResolveList(*doc, doc->Par(0)->Format.List);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetKind(), lkBulleted);

  Start("5. five");
  Type(*doc, "\r");
  MakePosition(0, 7, params.Position);
  doc->ExecuteOperation(ocAutoCorrectTyped, &params);
  EXPECT_EQ(doc->Par(0)->Format.List, 0) << "no list to continue and no first number";
}

}  // namespace

namespace {

// A small picture, a blank and a word make a picture-bulleted list with a copy of the picture
// as bullet; the picture and the blank go. A picture larger than an inch stays a picture.
TEST_F(Autocorrect, APictureBulletStartsAList) {
  auto startWithPicture = [&](std::int32_t scale) {
    doc = editingtest::NewDoc({""});
    TBitmap pixels(2, 2, 24);
    std::unique_ptr<TDocPicture> picture = NewPngPicture(doc.get(), TPNGImage(pixels).SaveToMemory());
    picture->ScaleX = picture->ScaleY = scale;
    TDocObject* raw = picture.get();
    const std::int32_t handle = AddDocObject(*doc, std::move(picture));
    testsupport::ContentBuilder b;
    b.Tag(cfLanguage, 0x0409).Tag(tcPicture, handle).Text(" point").ParEnd();
    doc->Par(0)->SetContent(b.bytes);
    editingtest::Caret(*doc, 0, 7);
    Type(*doc, "\r");
    TAutoCorrectTypedParams params;
    params.Delimiter = 13;
    MakePosition(0, 7, params.Position);
    doc->ExecuteOperation(ocAutoCorrectTyped, &params);
    return raw;
  };
  TDocObject* typed = startWithPicture(100);
  EXPECT_EQ(Text(0), "Point");
  const TAutoList* list = ResolveList(*doc, doc->Par(0)->Format.List);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetKind(), lkBulleted);
  ASSERT_NE(list->Levels[0].Picture, nullptr);
  EXPECT_NE(list->Levels[0].Picture, typed);
  EXPECT_EQ(list->Levels[0].Picture->ObjWidth, typed->ObjWidth);
  EXPECT_EQ(doc->Par(1)->Format.List, doc->Par(0)->Format.List) << "the new paragraph continues it";

  startWithPicture(100000);  // 2 pixels at 1000 times: far more than an inch
  EXPECT_EQ(doc->Par(0)->Format.List, 0);
  EXPECT_EQ(Text(0).substr(1), " point");
}

// A bullet typed as a character of a symbol font or of the private-use area becomes the
// list's bullet, in the font it was typed in.
TEST_F(Autocorrect, SymbolAndPrivateUseBulletsStartListsWithTheirCharacter) {
  ASSERT_NE(FontManager(), nullptr);
  const std::int32_t symbol = FontManager()->FindOrAddFont("Symbol", platform::SYMBOL_CHARSET, false);
  struct Case {
    bool wide;
    WideString bullet;
  } cases[] = {{false, WideString(1, u'\uF0B7')}, {true, WideString(1, u'\uE001')}};
  for (const Case& c : cases) {
    doc = editingtest::NewDoc({""});
    testsupport::ContentBuilder b;
    b.Tag(cfLanguage, 0x0409);
    if (c.wide) {
      b.Tag(tcWideChar, 0xE001);
    } else {
      b.Tag(cfFont, symbol).Text("\xB7").Tag(cfFont, DefaultCharFormat.Font);
    }
    b.Text(" point").ParEnd();
    doc->Par(0)->SetContent(b.bytes);
    editingtest::Caret(*doc, 0, 7);
    Type(*doc, "\r");
    TAutoCorrectTypedParams params;
    params.Delimiter = 13;
    MakePosition(0, 7, params.Position);
    doc->ExecuteOperation(ocAutoCorrectTyped, &params);
    const TAutoList* list = ResolveList(*doc, doc->Par(0)->Format.List);
    ASSERT_NE(list, nullptr) << c.wide;
    EXPECT_EQ(list->Levels[0].Text, c.bullet);
    if (!c.wide) {
      EXPECT_EQ(list->Levels[0].CharFormat.Font, symbol);
    }
    EXPECT_EQ(Text(0), "Point");
  }
}

}  // namespace
