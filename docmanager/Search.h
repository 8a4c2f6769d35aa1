// The search engine of the find and replace window: the search notation and its translation,
// the comparison of pattern and text characters, and the search for the next occurrence of a
// text, a format condition or both in a document, within its search area (TDoc::FindFragment,
// scoped by TDoc::FindInSelection). No user interface; the window and its commands
// (SearchCommands.h) drive it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "document/Positions.h"
#include "foundation/FormatRecords.h"
#include "platform/Core.h"

class TDoc;

// The special codes of the notation: "^" and the letter (compared in upper case). Place: 0 the
// Find box only, 1 the Replace box only, 2 both.
struct TSpecialSearchCode {
  WideChar Letter;
  std::uint8_t Place;
  const char* Caption;  // the special-code menu's item
};
inline constexpr std::uint8_t sspFind = 0;
inline constexpr std::uint8_t sspReplace = 1;
inline constexpr std::uint8_t sspBoth = 2;
extern const std::array<TSpecialSearchCode, 19> SpecialSearchCodes;

// Character codes that exist only in patterns.
inline constexpr WideChar scAnyCharacter = 22;
inline constexpr WideChar scAnyDigit = 23;
inline constexpr WideChar scAnyLetter = 24;
inline constexpr WideChar scFootnoteMark = 25;
inline constexpr WideChar scEndnoteMark = 26;

// A piece of a translated text: it ends after a paragraph end or section break code, or is the
// rest after the last one. A text without such codes has no pieces.
struct TSearchPiece {
  std::int32_t Start = 0;
  std::int32_t Length = 0;
};
using TSearchPieces = std::vector<TSearchPiece>;

// The text of the Find box in the characters of the paragraphs' UTF-16 text, cut into pieces.
void TranslateSearchText(const WideString& text, WideString& out, TSearchPieces& pieces);
// The text of the Replace box in the characters the typing path turns into special characters.
WideString TranslateReplaceText(const WideString& text);

// The option byte.
inline constexpr std::uint8_t soCaseSensitive = 0x01;
inline constexpr std::uint8_t soWholeWords = 0x02;
inline constexpr std::uint8_t soBackward = 0x04;

// A format condition (Find) or a format to give found text (Replace): NotSet fields and an
// empty style name take no part.
struct TFindFormat {
  TCharFormat CharFormat;
  TParFormat ParFormat;
  AnsiString StyleName;
};
void ClearFindFormat(TFindFormat& format);
bool IsFindFormatEmpty(const TFindFormat& format);

// The pattern character p matches the text character t of the paragraph at the offset.
bool SearchCharMatches(TDoc& doc, WideChar p, WideChar t, std::int32_t par, std::int32_t offset,
                       bool caseSensitive);

// Found: 0 nothing, 1 a match from Start to End, 2 the search was cancelled.
struct TSearchResult {
  std::uint8_t Found = 0;
  TDocPosition Start;
  TDocPosition End;
};

// One search item on one document: the translated text and its pieces, the options and the
// find condition (its style name resolved in the document).
class TSearchEngine {
 public:
  TSearchEngine(TDoc& doc, const WideString& translated, const TSearchPieces& pieces, std::uint8_t options,
                const TFindFormat& condition);

  // The next match in the search direction from start (forwards: starting at or after it;
  // backwards: starting at or before it). With progress, each paragraph passed steps the
  // progress seam; Cancelled is asked now and then and stops the search with Found 2.
  void FindFrom(const TDocPosition& start, TSearchResult& result, bool withProgress);
  // The position lies in the search area (always with scope 0), both ends included.
  bool IsInSearchArea(const TDocPosition& position) const;
  // The range (within one paragraph) passes the format condition.
  bool FormatMatches(const TDocRange& range);
  bool HasCondition() const { return hasCharCondition_ || hasParCondition_; }
  bool HasText() const { return !text_.empty(); }

  std::function<bool()> Cancelled;

 private:
  struct TMatch {
    bool Matched = false;
    std::int32_t Length = 0;
  };
  TMatch MatchForwards(const WideChar* piece, std::int32_t length, std::int32_t par, std::int32_t offset);
  TMatch MatchBackwards(const WideChar* piece, std::int32_t length, std::int32_t par, std::int32_t minOffset);
  bool PatternDelimiter(WideChar p, std::int32_t par, std::int32_t offset) const;
  bool TextDelimiter(std::int32_t par, std::int32_t offset) const;
  bool SearchInParagraph(std::int32_t par, std::int32_t offset, TSearchResult& result);
  bool MatchPiecesAt(std::int32_t par, std::int32_t minOffset, TSearchResult& result);
  bool Stop(bool withProgress);
  void TakeArea();

  TDoc& doc_;
  WideString text_;
  TSearchPieces pieces_;
  std::uint8_t options_;
  TCharFormat charCondition_;
  TParFormat parCondition_;
  bool hasCharCondition_ = false;
  bool hasParCondition_ = false;
  std::int32_t firstAreaPar_ = 0;
  std::int32_t lastAreaPar_ = 0;
  TDocRange textAndNotes_;
  std::int32_t visited_ = 0;
};

// The selection may be offered as the scope of a search.
bool IsSelectionSearchable(TDoc& doc);
// The scope the next search would use with this Find text: 0 whole document, 1 the selection,
// 2 the rest of the document.
std::uint8_t GetSearchScope(TDoc& doc, const WideString& findText);
