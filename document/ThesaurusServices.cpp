/*
 * Fits a thesaurus result to the capitals of the word looked up, working on wide-character copies
 * so that the platform's case mapping decides.
 */
#include "document/ThesaurusServices.h"

#include "foundation/Unicode.h"
#include "platform/Locale.h"

AnsiString AdaptThesaurusCase(const AnsiString& word, const AnsiString& result) {
  const WideString w = AnsiToWide(word);
  const WideString r = AnsiToWide(result);
  if (w.empty() || r.empty()) return result;
  const WideString wordUpper = platform::UpperCaseWide(w);
  const bool hasLetter = wordUpper != platform::LowerCaseWide(w);
  // A lone capital does not count as all capitals: "I" fails the size test and goes on as a
  // capitalised word.
  if (hasLetter && wordUpper == w && w.size() > 1) return WideToAnsi(platform::UpperCaseWide(r));
  const WideString first = w.substr(0, 1);
  const bool capitalised = platform::UpperCaseWide(first) == first && platform::LowerCaseWide(first) != first;
  if (capitalised && platform::LowerCaseWide(r) == r) {
    WideString out = r;
    out[0] = platform::UpperCaseWide(r.substr(0, 1))[0];
    return WideToAnsi(out);
  }
  return result;
}
