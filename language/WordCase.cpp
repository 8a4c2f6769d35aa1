/*
 * Builds the lower-case, capitalised and upper-case forms of a word, using the collation's own
 * case tables. Words with irregular capitals are sorted out first, part by part, and come back
 * with Ask false and empty forms.
 */
#include "language/WordCase.h"

#include <algorithm>

#include "language/Collation.h"

namespace {

// A part (between spaces, "'" and "-") with capitals after its first letter, or a capital
// after a lower-case first letter.
bool IrregularPart(const TLexiconCollation& c, std::string_view part) {
  int uppers = 0, lowers = 0;
  bool firstLower = false, seen = false;
  for (unsigned char ch : part) {
    const bool upper = c.IsUpper(ch), lower = c.IsLower(ch);
    if (!upper && !lower) continue;
    if (!seen) firstLower = lower;
    seen = true;
    uppers += upper;
    lowers += lower;
  }
  // "McDonald" has two capitals beside small letters and "iPhone" starts small, so both are
  // irregular; "House" and "NATO" are not.
  return uppers > 0 && lowers > 0 && (firstLower || uppers > 1);
}

bool Irregular(const TLexiconCollation& c, std::string_view word) {
  std::size_t start = 0;
  for (std::size_t i = 0; i <= word.size(); ++i)
    if (i == word.size() || word[i] == ' ' || word[i] == '\'' || word[i] == '-') {
      if (i > start && IrregularPart(c, word.substr(start, i - start))) return true;
      start = i + 1;
    }
  return false;
}

}  // namespace

TWordCaseForms WordCaseForms(const TLexiconCollation& c, const AnsiString& word, std::int32_t language) {
  TWordCaseForms f;
  const bool anyUpper = std::any_of(word.begin(), word.end(), [&](char ch) { return c.IsUpper(static_cast<unsigned char>(ch)); });
  if (word.size() <= 1 || !anyUpper || Irregular(c, word)) return f;
  f.Ask = true;
  // The low ten bits are the primary language: 0x409 and 0x809 both give 9.
  const std::int32_t primary = language & 0x3FF;
  const bool apostropheStarts = primary == 9 || primary == 12 || primary == 16;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const auto ch = static_cast<unsigned char>(word[i]);
    f.Lower += static_cast<char>(c.Lower(ch));
    f.Upper += static_cast<char>(c.Upper(ch));
    // In English "d'Artagnan" becomes "D'Artagnan"; where the apostrophe starts nothing it becomes
    // "D'artagnan".
    const bool starts = i == 0 || word[i - 1] == '-' || (apostropheStarts && word[i - 1] == '\'');
    f.Capital += static_cast<char>(starts ? c.Upper(ch) : c.Lower(ch));
  }
  const bool allCaps = std::none_of(word.begin(), word.end(), [&](char ch) { return c.IsLower(static_cast<unsigned char>(ch)); });
  // "NATO" has no small letter, so its upper-case form is offered first.
  f.Preselected = allCaps ? 3 : 2;
  return f;
}
