/*
 * Makes spelling suggestions by building variants of the word and keeping those the spellchecker's
 * lookup knows; Roman numerals are the exception and are tested by value. One TGenerator serves
 * one word: Run first collects what the lexicons themselves offer, then tries edits, sound-alike
 * spellings and splits, and finally ranks, recases and cuts the list unless raw output is wanted.
 * Candidates pass through Found, which counts lookups against a fixed budget, and through Add,
 * which drops duplicates and notes which kind of edit made them. Ranking also uses word counts
 * that SetSuggestionWordCounts stores for the whole process.
 */
#include "language/Suggestions.h"

#include "language/WordCompletion.h"
#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>

#include "foundation/StrUtils.h"
#include "language/Spellcheck.h"
#include "language/WordCompletion.h"

namespace {

// One table shared by all generators, created at the first call and empty until
// SetSuggestionWordCounts fills it.
std::unordered_map<AnsiString, std::int32_t>& WordCounts() {
  static std::unordered_map<AnsiString, std::int32_t> counts;
  return counts;
}

// Prefixes that are exchanged for one another, as in "unpossible" and "impossible".
const char* const SwapPrefixes[] = {"AB", "DIS", "IL", "IM", "IN", "IR", "NON", "UN"};

// WithSpace offers the two-word form as well, whatever the rule says about the hyphen.
struct THyphenPrefix {
  const char* Prefix;
  bool WithSpace;
  int Rule;  // 0 only by the vowel rule, 1 conditional, 2 always
};
// The order matters. Rows are sorted by first letter, because the search stops at the first row
// beyond the word's own letter, and a longer prefix stands before a shorter one that begins it
// (COUNTER and CON before CO, PROTO before PRO), because the first match ends the search.
const THyphenPrefix HyphenPrefixes[] = {
    {"AGRO", false, 1}, {"ALL", true, 2},     {"ANTI", false, 1},    {"AUTO", false, 2},   {"BACK", true, 2},
    {"BIO", false, 1},  {"CON", false, 0},    {"COUNTER", true, 1},  {"CO", false, 2},     {"DE", false, 1},
    {"ECO", false, 2},  {"EX", false, 2},     {"FORE", false, 0},    {"HALF", true, 2},    {"INTER", false, 1},
    {"KILO", false, 0}, {"MICRO", false, 1},  {"MID", false, 1},     {"MINI", false, 1},   {"MONO", false, 1},
    {"MULTI", false, 1}, {"NEO", false, 1},   {"NEURO", false, 1},   {"NON", false, 1},    {"OFF", true, 2},
    {"OUT", true, 2},   {"OVER", true, 1},    {"PRE", false, 1},     {"PROTO", false, 2},  {"PRO", false, 1},
    {"PSEUDO", false, 1}, {"QUARTER", true, 2}, {"QUASI", false, 2}, {"RE", false, 1},     {"SELF", true, 2},
    {"SEMI", false, 1}, {"SUB", false, 1},    {"SUPER", false, 1},   {"TRANS", false, 1},  {"ULTRA", false, 1},
    {"UN", false, 0}};

// The full stop is missing on purpose: Punctuation handles it separately, with stricter
// conditions.
bool IsSplitPunctuation(unsigned char c) {
  switch (c) {
    case '!': case 34: case '(': case ')': case ',': case ':': case ';': case '?': case 132: case 147: case 148:
    case 171: case 187: return true;
    default: return false;
  }
}

// Changes ASCII letters only and keeps the length, so positions in the upper-case copy are valid
// in the word itself.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
AnsiString AsciiUpperText(std::string_view s) {
  AnsiString out(s);
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

class TGenerator {
 public:
  TGenerator(TSpellchecker& sc, const AnsiString& word, std::int32_t language, std::vector<AnsiString>& list, bool raw)
      : Sc_(sc), C_(sc.Collation()), W_(word), E_(language), S_(list), Raw_(raw) {}

  void Run() {
    L_ = W_.size();
    // A closing full stop is not edited but stays in most candidates, which start as copies of the
    // whole word: "teh." has three letters to edit and gives "the.".
    if (L_ > 0 && W_[L_ - 1] == '.') --L_;
    L_ = std::min(L_, MaxEditedLength);
    const std::size_t firstAdded = S_.size();
    Direct();
    // The direct suggestions get the word's initial capital here, because Rank leaves the first
    // DirectCount_ entries out of its own case step. Capitals that a suggestion already has are
    // left alone.
    if (!Raw_ && IsUpper(W_[0]))
      for (std::size_t i = firstAdded; i < S_.size(); ++i)
        if (!HasUpper(S_[i])) S_[i][0] = static_cast<char>(C_.Upper(static_cast<unsigned char>(S_[i][0])));
    // No lexicon entry is near a word this long: its own spellings only.
    if (W_.size() > 4 * MaxEditedLength) {
      // Reached by words of more than 252 bytes (4 * 63), which skip every edit below.
      if (!Raw_) Rank();
      return;
    }
    // These rules go by the language passed in, while the y/ie and prefix rules further down go by
    // the spellchecker's own LangId.
    const int primary = E_ & 0x3FF;
    Kind_ = kSoundAlike;
    if (primary == 9 && L_ >= 6) EnglishEndings();
    // Adjacent transpositions.
    Kind_ = kTransposition;
    // Case belongs to the position, not to the letter: "Hte" becomes "The", not "tHe".
    for (std::size_t i = 0; i + 1 < L_; ++i) {
      AnsiString x = W_;
      x[i] = InCaseOf(W_[i + 1], W_[i]);
      x[i + 1] = InCaseOf(W_[i], W_[i + 1]);
      Try(x);
    }
    // Deletions.
    Kind_ = kSingleEdit;
    // From three letters on, so that at least two remain.
    if (L_ >= 3)
      for (std::size_t i = 0; i < L_; ++i) {
        AnsiString x = W_;
        x.erase(i, 1);
        if (Try(x)) continue;
        const char removed = W_[i];
        // Reached when plain removal found nothing. After a removed apostrophe or hyphen the next
        // letter takes the case of the one before, if it is the last letter or the letter after it
        // has that case too: "co-Operate" fails as "coOperate" and is tried again as "cooperate".
        if (i >= 1 && (removed == '\'' || removed == '-') && i + 1 < L_ && IsLetter(W_[i - 1]) && IsLetter(W_[i + 1]) &&
            (i + 2 == L_ || (i + 2 < W_.size() && IsLetter(W_[i + 2]) && IsUpper(W_[i + 2]) == IsUpper(W_[i - 1])))) {
          x[i] = InCaseOf(x[i], W_[i - 1]);
          Try(x);
        }
      }
    // Insertions and replacements by every letter of the language.
    for (std::size_t i = 0; i <= L_; ++i)
      for (const AnsiString& letter : Sc_.Letters) {
        // Lower-case single-byte letters suffice, because InCaseOf supplies the capitals; trying
        // the capitals as well would spend lookups twice.
        if (letter.size() != 1 || !IsLetter(letter[0]) || IsUpper(letter[0])) continue;
        AnsiString x = W_;
        // The new letter takes the case of the character it pushes to the right, or of the last
        // one when it is added at the very end.
        x.insert(i, 1, InCaseOf(letter[0], i < W_.size() ? W_[i] : W_[i - 1]));
        Try(x);
      }
    if (L_ >= 2)
      for (std::size_t i = 0; i < L_; ++i)
        for (const AnsiString& letter : Sc_.Letters) {
          if (letter.size() != 1 || !IsLetter(letter[0]) || IsUpper(letter[0])) continue;
          const char c = InCaseOf(letter[0], W_[i]);
          if (c == W_[i]) continue;
          AnsiString x = W_;
          x[i] = c;
          Try(x);
        }
    // "ph" for "f".
    Kind_ = kSoundAlike;
    for (std::size_t i = 0; i < L_; ++i)
      if (W_[i] == 'f' || W_[i] == 'F') {
        AnsiString x = W_;
        // "Fone" becomes "Phone". In a word all in capitals the small h is raised by Rank.
        x.replace(i, 1, W_[i] == 'F' ? "Ph" : "ph");
        Try(x);
      }
    // English y and ie.
    if ((Sc_.LangId & 0x3FF) == 9 && L_ >= 4) {
      const std::string_view stem(W_.data(), L_);
      for (const auto& [suffix, other] : {std::pair<std::string_view, std::string_view>{"y", "ie"}, {"ie", "y"}}) {
        // At least four letters must stand before the ending: "cooky" gives "cookie" and "storie"
        // gives "story", but shorter words are left alone.
        if (suffix.size() + 3 >= L_) continue;
        if (C_.LowerText(stem.substr(L_ - suffix.size())) != suffix) continue;
        Try(AnsiString(stem.substr(0, L_ - suffix.size())) + AnsiString(other));
      }
    }
    // Three-letter rotations.
    Kind_ = kOther;
    if (L_ >= 3)
      for (std::size_t j = 0; j + 2 < L_; ++j) {
        const char a = W_[j], b = W_[j + 1], c = W_[j + 2];
        // Three letters have five other orders. Two of them are adjacent swaps, tried above, so
        // these three complete the set.
        for (const std::array<char, 3>& t : {std::array<char, 3>{c, b, a}, {b, c, a}, {c, a, b}}) {
          AnsiString x = W_;
          x[j] = InCaseOf(t[0], a);
          x[j + 1] = InCaseOf(t[1], b);
          x[j + 2] = InCaseOf(t[2], c);
          // With repeated letters an order can give the word itself again.
          if (x != W_) Try(x);
        }
      }
    TwoWords();
    Punctuation();
    // Roman numerals.
    const AnsiString upper = C_.UpperText(W_);
    // Offers "XIV" for "xiv" without asking a lexicon. A word already in capitals has nothing to
    // gain, and the value must lie between 1 and 2500.
    if (upper != W_ && upper.find_first_not_of("IVXLCDM") == AnsiString::npos) {
      const int value = RomanToNumber(upper, -1);
      if (value > 0 && value <= 2500) Add(upper);
    }
    if (!Raw_) Rank();
  }

 private:
  bool IsUpper(char c) const { return C_.IsUpper(static_cast<unsigned char>(c)); }
  // Characters that have no case in the collation, such as digits, do not count as letters.
  bool IsLetter(char c) const { return C_.IsUpper(static_cast<unsigned char>(c)) || C_.IsLower(static_cast<unsigned char>(c)); }
  bool HasUpper(std::string_view s) const { return std::any_of(s.begin(), s.end(), [&](char c) { return IsUpper(c); }); }
  // Needs at least one capital and no small letter: "A-1" qualifies, "12" does not.
  bool IsAllCaps(std::string_view s) const {
    bool letter = false;
    for (char c : s) {
      if (C_.IsLower(static_cast<unsigned char>(c))) return false;
      letter |= IsUpper(c);
    }
    return letter;
  }
  // A model without case, such as a digit or a hyphen, gives a small letter.
  char InCaseOf(char c, char model) const {
    return static_cast<char>(IsUpper(model) ? C_.Upper(static_cast<unsigned char>(c)) : C_.Lower(static_cast<unsigned char>(c)));
  }
  // Each word has a budget of lookups, so that no word takes long whatever it holds.
  bool Found(const AnsiString& x) {
    // Once the budget is used up every candidate counts as unknown, so the remaining steps run
    // through quickly and what was found so far is kept.
    if (x.empty() || Lookups_ >= MaxSuggestionLookups) return false;
    ++Lookups_;
    return Sc_.LookupWithVariants(x);
  }
  void Add(const AnsiString& x) {
    // The search starts at First_, so entries the caller already had in the list are not compared.
    // A word found twice keeps the kind of the step that found it first.
    if (std::find(S_.begin() + static_cast<std::ptrdiff_t>(First_), S_.end(), x) != S_.end()) return;
    S_.push_back(x);
    Kinds_[x] = Kind_;
  }
  bool Try(const AnsiString& x) {
    // The word itself is refused before the lookup and costs nothing from the budget.
    if (x == W_ || !Found(x)) return false;
    Add(x);
    return true;
  }

  // The lexicons' own spellings of the word and the corrections of a known misspelling.
  void Direct() {
    // Entries before this index belong to the caller; neither ranking nor cutting touches them.
    First_ = S_.size();
    for (const TSpellcheckLexicon* lex : Sc_.Lexicons) {
      if (lex->IsWordList) {
        const auto [from, to] = lex->EqualRange(W_);
        // The range holds the entries that match the word under the lexicon's comparison; one
        // spelled exactly like the word is no suggestion.
        for (std::size_t i = from; i < to; ++i)
          if (lex->Words[i] != W_) {
            Add(lex->Words[i]);
            ++DirectCount_;
          }
      } else {
        const auto [from, to] = lex->PackedEqualRange(W_);
        for (std::int32_t i = from; i < to; ++i) {
          // An entry with a tail is a known misspelling and its tail holds the corrections.
          // Finding one also keeps TwoWords from splitting the word.
          if (lex->EntryHasTail(i)) {
            for (const AnsiString& t : lex->EntryTail(i))
              if (!t.empty()) {
                Add(t);
                ++TailCount_;
              }
          } else if (lex->EntryWord(i) != W_) {
            Add(AnsiString(lex->EntryWord(i)));
            ++DirectCount_;
          }
        }
      }
    }
  }

  void EnglishEndings() {
    const AnsiString upper = AsciiUpperText(W_);
    for (const char* p : SwapPrefixes) {
      const std::string_view prefix(p);
      // At least four letters must follow the prefix.
      if (upper.compare(0, prefix.size(), prefix) != 0 || prefix.size() + 4 > L_) continue;
      for (const char* q : SwapPrefixes) {
        if (q == p) continue;
        AnsiString x;
        // The first letter takes the case of the word's first letter and the rest that of its
        // second: "Unpossible" gives "Impossible", "UNPOSSIBLE" gives "IMPOSSIBLE".
        for (std::size_t k = 0; q[k] != 0; ++k) x += InCaseOf(q[k], k == 0 ? W_[0] : W_[1]);
        x += W_.substr(prefix.size(), L_ - prefix.size());
        Try(x);
      }
    }
    const std::string_view stem(upper.data(), L_);
    const bool caps = IsAllCaps(W_);
    // "basicly" becomes "basically", with "al" put in before "ly". This has to be tested before
    // the plain Y ending, which would match as well.
    if (stem.substr(L_ - 3) == "CLY") {
      AnsiString x = W_;
      x.insert(L_ - 2, caps ? "AL" : "al");
      Try(x);
    } else if (stem.back() == 'Y') {
      // "athlety" becomes "athletics".
      AnsiString x = W_;
      x.replace(L_ - 1, 1, caps ? "ICS" : "ics");
      Try(x);
    } else if (stem.substr(L_ - 2) == "YS") {
      // "storys" becomes "stories".
      AnsiString x = W_;
      x.replace(L_ - 2, 2, caps ? "IES" : "ies");
      Try(x);
    }
  }

  // The position after an English prefix that the word begins with (0 when none), with its
  // hyphenated and spaced forms.
  std::size_t PrefixHyphenation() {
    const AnsiString upper = AsciiUpperText(W_);
    for (const THyphenPrefix& row : HyphenPrefixes) {
      const std::string_view p(row.Prefix);
      // Relies on the table being sorted by first letter.
      if (p[0] > upper[0]) break;
      // At least three characters must follow the prefix.
      if (p[0] != upper[0] || W_.size() <= p.size() + 2 || upper.compare(0, p.size(), p) != 0) continue;
      const AnsiString pre = W_.substr(0, p.size());
      AnsiString rest = W_.substr(p.size());
      // The rest may begin with a capital only because of the word's own case, so its lower-case
      // form counts too.
      const bool found = Found(rest) || Found(C_.LowerText(rest));
      if (found) {
        // The same vowel on both sides of the join asks for a hyphen, as in "antiinflammatory".
        // The five prefixes excluded here do not get one for that reason.
        const bool vowel = std::string_view("AEIOUaeiou").find(rest[0]) != std::string_view::npos && rest[0] == pre.back() &&
                           p != "CO" && p != "DE" && p != "PRE" && p != "PRO" && p != "RE";
        bool hyphen = row.Rule == 2;
        // For U.S. English (0x0409) a conditional prefix needs a doubled vowel or a capital in the
        // rest, so "antiwar" gets no hyphen there; the other English variants get "anti-war".
        if (row.Rule == 1) hyphen = Sc_.LangId != 0x0409 || HasUpper(rest) || vowel;
        if (row.Rule == 0) hyphen = vowel;
        if (hyphen) Add(pre + "-" + rest);
        if (row.WithSpace) Add(pre + " " + rest);
      }
      // Returned even if no form was added, so TwoWords leaves this join alone. That is the whole
      // effect of a rule 0 prefix ending in a consonant, such as CON or UN, whose vowel test
      // cannot succeed.
      return p.size();
    }
    return 0;
  }

  void TwoWords() {
    // No splitting in compounding languages, nor when a lexicon already had a correction for the
    // word.
    if (IsCompoundingLanguage(E_) || TailCount_ != 0) return;
    const std::string_view edited(W_.data(), L_);
    if (edited.find_first_of("'-") != std::string_view::npos) return;
    const std::size_t p = (Sc_.LangId & 0x3FF) == 9 ? PrefixHyphenation() : 0;
    for (std::size_t i = 1; i < L_; ++i) {
      if (p != 0 && i == p) continue;
      // The second part runs to the end of the word, including a closing full stop and any letters
      // beyond the edited length. "alot" is split into "a" and "lot".
      const AnsiString first = W_.substr(0, i), second = W_.substr(i);
      if (!Found(first) || !Found(second)) continue;
      // Some endings are words in their own right but are not to be split off; the comparison is
      // exact, including case.
      if (std::find(Sc_.UnsplitSuffixes.begin(), Sc_.UnsplitSuffixes.end(), second) != Sc_.UnsplitSuffixes.end()) continue;
      Add(first + " " + second);
    }
  }

  void Punctuation() {
    const std::string_view edited(W_.data(), L_);
    // A sentence joined at a full stop.
    if (L_ >= 5 && std::count(edited.begin(), edited.end(), '.') == 1) {
      const std::size_t g = edited.find('.');
      // At least two characters must stand on each side of the stop, which keeps abbreviations
      // out: "end.the" becomes "end. The".
      if (g > 1 && g + 2 < L_ && Found(W_.substr(0, g)) && Found(W_.substr(g + 1))) {
        AnsiString second = W_.substr(g + 1);
        if (!HasUpper(second)) second[0] = static_cast<char>(C_.Upper(static_cast<unsigned char>(second[0])));
        Add(W_.substr(0, g + 1) + " " + second);
      }
    }
    if (L_ < 3) return;
    std::size_t h = AnsiString::npos;
    int count = 0;
    for (std::size_t i = 0; i < L_; ++i)
      if (IsSplitPunctuation(static_cast<unsigned char>(W_[i]))) {
        h = i;
        ++count;
      }
    // Exactly one such mark, with text on both sides of it; otherwise the place to split is
    // unclear.
    if (count != 1 || h == 0 || h + 1 >= W_.size()) return;
    const AnsiString before = W_.substr(0, h), after = W_.substr(h + 1);
    if (!Found(before) || !Found(after)) return;
    const unsigned char c = static_cast<unsigned char>(W_[h]);
    // These marks end a sentence, so the next word gets a capital unless it has one somewhere:
    // "what?yes" becomes "what? Yes".
    if (c == '!' || c == '?') {
      AnsiString second = after;
      if (!HasUpper(second)) second[0] = static_cast<char>(C_.Upper(static_cast<unsigned char>(second[0])));
      Add(before + W_[h] + " " + second);
    } else if (c == 34) {
      // A straight quotation mark does not show whether it opens or closes, so both spacings are
      // offered.
      Add(before + " \"" + after);
      Add(before + "\" " + after);
    } else if (c == '(' || c == 132 || c == 147 || c == 171) {
      // Opening marks take the space before them; the marks in the last branch take it after, as
      // in "red, green".
      Add(before + " " + W_[h] + after);
    } else {
      Add(before + W_[h] + " " + after);
    }
  }

  // Adds the user's own count without a limit, 5 for a priority word and at most 3 from the
  // completion vocabulary. A word used twice that is also a priority word and has a vocabulary
  // count of 45 scores 2 + 5 + 3 = 10.
  int Score(const AnsiString& s) const {
    int score = 0;
    const auto& counts = WordCounts();
    if (const auto it = counts.find(s); it != counts.end()) score += it->second;
    const auto before = [&](const AnsiString& a, const AnsiString& b) { return C_.Compare(a, b) < 0; };
    // The binary search needs PriorityWords sorted by this same collation. Words that compare
    // equal may still be spelled differently, hence the exact test in the loop.
    const auto range = std::equal_range(Sc_.PriorityWords.begin(), Sc_.PriorityWords.end(), s, before);
    for (auto it = range.first; it != range.second; ++it)
      if (*it == s) {
        score += 5;
        break;
      }
    // The completion vocabulary's common words.
    Sc_.WaitForPowerTypeLoader();
    // Read after the wait above, so that the loader is done with the cache. No cache means no
    // points, and counts below 10 add nothing.
    if (const TCompletionCache* cache = Sc_.CompletionCache.get(); cache != nullptr)
      score += std::min(cache->Vocabulary.CountOf(s), 30) / 10;
    return score;
  }

  void Rank() {
    if (S_.size() > First_ && S_[First_].empty()) S_.erase(S_.begin() + static_cast<std::ptrdiff_t>(First_));
    // What lies before this index keeps its place and its case; the lexicon's corrections come
    // next, then the generated candidates.
    const std::size_t direct = First_ + DirectCount_;
    const std::size_t first = direct + TailCount_;
    // Capitals the word does not have go to the end.
    const bool wordHasUpper = HasUpper(W_), wordCaps = IsAllCaps(W_);
    // Runs backwards from the last but one, so that entries moved to the end are not met again.
    if (S_.size() >= 2)
      for (std::size_t i = S_.size() - 1; i-- > first;) {
        const AnsiString& s = S_[i];
        // A suggestion that the collation holds equal to the word keeps its place, even if it has
        // capitals the word lacks.
        if (C_.Equal(s, W_)) continue;
        if ((!wordHasUpper && HasUpper(s)) || (IsAllCaps(s) && !wordCaps)) {
          AnsiString moved = s;
          S_.erase(S_.begin() + static_cast<std::ptrdiff_t>(i));
          // The sort that follows goes by score and kind first, so this position decides only
          // between entries equal in both.
          S_.push_back(moved);
        }
      }
    if (S_.size() > direct + 1) {
      auto byScore = [&](std::size_t from, std::size_t to) {
        if (to <= from + 1 || to > S_.size()) return;
        // Equal scores: spellings that sound alike, then swapped letters, then single edits,
        // then the rest, each in the order they were made.
        struct TScored {
          int Score;
          int Kind;
          AnsiString Text;
        };
        // Scores are worked out once for each entry before sorting, not in every comparison.
        std::vector<TScored> scored;
        for (std::size_t i = from; i < to; ++i) {
          // Looked up by the text as it was added; an entry recapitalised since then is not found
          // and counts as kOther.
          const auto kind = Kinds_.find(S_[i]);
          scored.push_back({Score(S_[i]), kind != Kinds_.end() ? kind->second : kOther, S_[i]});
        }
        std::stable_sort(scored.begin(), scored.end(), [](const TScored& a, const TScored& b) {
          return a.Score != b.Score ? a.Score > b.Score : a.Kind < b.Kind;
        });
        for (std::size_t i = from; i < to; ++i) S_[i] = scored[i - from].Text;
      };
      // The corrections are sorted among themselves, so a generated candidate cannot overtake them
      // by its score.
      byScore(first, S_.size());
      if (TailCount_ > 1) byScore(direct, first);
    }
    // The case of the word.
    for (std::size_t i = direct; i < S_.size(); ++i) {
      // An all-capitals word gives all-capitals suggestions. Otherwise an initial capital is
      // passed on only to suggestions without capitals of their own, so mixed spellings survive.
      if (wordCaps) {
        S_[i] = C_.UpperText(S_[i]);
      } else if (IsUpper(W_[0]) && !HasUpper(S_[i]) && !S_[i].empty()) {
        S_[i][0] = static_cast<char>(C_.Upper(static_cast<unsigned char>(S_[i][0])));
      }
    }
    // Duplicates made by the case step, then the first six.
    std::vector<AnsiString> unique;
    for (std::size_t i = First_; i < S_.size(); ++i)
      if (std::find(unique.begin(), unique.end(), S_[i]) == unique.end()) unique.push_back(S_[i]);
    S_.resize(First_);
    for (AnsiString& s : unique) {
      // Counts this word's suggestions only, so a list that already had entries can end up longer
      // than six.
      if (S_.size() - First_ >= MaxSuggestions) break;
      S_.push_back(std::move(s));
    }
  }

  TSpellchecker& Sc_;
  const TLexiconCollation& C_;
  // A reference to the caller's text: it must not be an element of the list being filled, since
  // appending can move the elements.
  const AnsiString& W_;
  std::int32_t E_;
  std::vector<AnsiString>& S_;
  bool Raw_;
  std::size_t L_ = 0;
  std::size_t First_ = 0;
  std::size_t DirectCount_ = 0;
  std::size_t TailCount_ = 0;
  // The numbers are the tie-break order in Rank, lower first, so reordering the names changes the
  // ranking.
  enum : int { kDirect, kSoundAlike, kTransposition, kSingleEdit, kOther };
  // Run sets this before each group of edits, and Add stores it with the word.
  int Kind_ = kDirect;
  std::size_t Lookups_ = 0;
  std::unordered_map<AnsiString, int> Kinds_;
};

}  // namespace

// Replaces the former counts completely. A word given more than once is summed, 2 and 3 making 5,
// and spellings that differ in case are counted apart.
void SetSuggestionWordCounts(const std::vector<std::pair<AnsiString, std::int32_t>>& counts) {
  auto& map = WordCounts();
  map.clear();
  for (const auto& [word, count] : counts) map[word] += count;
}

void GenerateSpellingSuggestions(TSpellchecker& spellchecker, const AnsiString& word, std::int32_t language,
                                 std::vector<AnsiString>& list, bool raw) {
  // Run reads the first character without checking, so an empty word has to stop here.
  if (word.empty()) return;
  // A new generator for each word, so the lookup budget and the counters start from zero.
  TGenerator(spellchecker, word, language, list, raw).Run();
}
