// Arbitrary Find and Replace texts (UTF-16, two bytes a unit, low byte first) translated and
// searched for in a small document forwards and backwards, with every option: the pieces lie
// inside the translated text and every match lies inside the document.
#include <cstdint>
#include <string>

#include "docmanager/Search.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/DocTestSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::SetUpOnce();
  if (size == 0) return 0;
  const std::uint8_t options = data[0];
  WideString text;
  for (std::size_t i = 1; i + 1 < size; i += 2) text += static_cast<WideChar>(data[i] | (data[i + 1] << 8));
  WideString translated;
  TSearchPieces pieces;
  TranslateSearchText(text, translated, pieces);
  std::int32_t end = 0;
  for (const TSearchPiece& p : pieces) {
    fuzz::Check(p.Start == end && p.Length > 0);
    end += p.Length;
  }
  fuzz::Check(pieces.empty() || end == static_cast<std::int32_t>(translated.size()));
  (void)TranslateReplaceText(text);

  TDoc doc(true);
  testsupport::SetMainParagraphs(doc, {"One two", "", "the end.", "Start \xa0 two"});
  TFindFormat condition;
  ClearFindFormat(condition);
  if ((options & 0x80) != 0) condition.CharFormat.Bold = 0;
  TDocPosition start;
  MakePosition((options >> 3) & 3, (options >> 5) & 3, start);
  TSearchEngine engine(doc, translated, pieces, options & 7, condition);
  TSearchResult result;
  engine.FindFrom(start, result, false);
  if (result.Found == 1) {
    fuzz::Check(result.Start.Par >= 0 && result.End.Par < doc.ParCount());
    fuzz::Check(!PositionBefore(result.End, result.Start));
    fuzz::Check(result.End.Offset <= doc.Par(result.End.Par)->CharCount());
  }
  return 0;
}
