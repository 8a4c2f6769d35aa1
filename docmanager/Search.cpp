/*
 * Turns the typed find and replace text into internal characters, searches a document for it under
 * optional format conditions, and decides whether a search covers the selection or the whole
 * document. TranslateSearchText comes first: its text and its pieces, one for each paragraph a
 * match spans, feed TSearchEngine. FindFrom then refreshes the area through TakeArea and walks the
 * paragraphs in the chosen direction, handing them to SearchInParagraph when there are no pieces
 * and to MatchPiecesAt when there are. Both compare characters through SearchCharMatches and add
 * the area, whole-word and format tests.
 */
#include "docmanager/Search.h"

#include <algorithm>
#include <memory>

#include "document/Document.h"
#include "document/Fields.h"
#include "document/OperationBodies.h"
#include "document/Paragraph.h"
#include "foundation/Content.h"
#include "foundation/Fonts.h"
#include "foundation/Styles.h"
#include "platform/Locale.h"

// Each row pairs the letter typed after ^ with where the code is offered and its caption. A letter
// added here needs a case in CodeCharacter too, or TranslateSearchText drops the pair from the
// text.
const std::array<TSpecialSearchCode, 19> SpecialSearchCodes = {{
    {u'P', sspBoth, "&Paragraph End Mark"},
    {u'L', sspBoth, "&Line Break"},
    {u'N', sspBoth, "Col&umn Break"},
    {u'M', sspBoth, "P&age Break"},
    {u'B', sspFind, "Section &Break"},
    {u'T', sspBoth, "&Tab"},
    {u'G', sspFind, "Pi&cture"},
    {u'O', sspFind, "&Object"},
    {u'F', sspFind, "&Footnote Mark"},
    {u'E', sspFind, "Endnote Mar&k"},
    {u'S', sspBoth, "Nonbreaking &Space"},
    {u'~', sspBoth, "Nonbreaking &Hyphen"},
    {u'-', sspBoth, "Optio&nal Hyphen"},
    {u'+', sspBoth, "Long &Dash"},
    {u'=', sspBoth, "Sho&rt Dash"},
    {u'^', sspBoth, "L&id Symbol"},
    {u'?', sspFind, "An&y Character"},
    {u'#', sspFind, "Any Di&git"},
    {u'$', sspFind, "Any L&etter"},
}};

namespace {

// The internal character of a code letter (already in upper case); -1 for no code.
int CodeCharacter(WideChar letter) {
  switch (letter) {
    case u'P': return pcParEnd;
    case u'L': return pcLineBreak;
    case u'N': return pcColumnBreak;
    case u'M': return pcPageBreak;
    case u'B': return pcSectionBreak;
    case u'T': return pcTab;
    case u'G': return pcPicture;
    case u'O': return pcObject;
    case u'F': return scFootnoteMark;
    case u'E': return scEndnoteMark;
    case u'S': return pcNoBreakSpace;
    case u'~': return pcNoBreakHyphen;
    case u'-': return pcOptionalHyphen;
    case u'+': return pcEmDash;
    case u'=': return pcEnDash;
    case u'^': return u'^';
    case u'?': return scAnyCharacter;
    case u'#': return scAnyDigit;
    case u'$': return scAnyLetter;
    default: return -1;
  }
}

// Maps typed Unicode characters to the internal ones, so an en dash typed as such finds the same
// text as ^=. 0x96 and 0x97 are the en and em dash positions of Windows code page 1252.
// TranslateReplaceText maps the other way.
WideChar TranslateTextCharacter(WideChar c) {
  switch (c) {
    case 0x2013:
    case 0x0096: return pcEnDash;
    case 0x2014:
    case 0x0097: return pcEmDash;
    case 0x00A0: return pcNoBreakSpace;
    case 0x2002: return pcEnSpace;
    case 0x2003: return pcEmSpace;
    case 0x2005: return pcQuarterEmSpace;
    default: return c;
  }
}

// Upper case of every UTF-16 unit in the user's language, made once per language.
const WideChar* UpperCaseTable() {
  // Both are kept between calls. A change of language frees the old array, so a pointer from an
  // earlier call must not be held across one.
  static std::unique_ptr<WideChar[]> table;
  static platform::LangId madeFor = 0;
  const platform::LangId lang = platform::UserDefaultLanguage();
  if (!table || madeFor != lang) {
    // One platform call converts all 65536 units, after which a comparison costs two array reads.
    // The size also makes every WideChar a valid index, so callers need no range check.
    WideString all(0x10000, u'\0');
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<WideChar>(i);
    // Surrogates and unassigned units map to themselves.
    const WideString upper = platform::UpperCaseWide(all, lang);
    table = std::make_unique<WideChar[]>(0x10000);
    for (std::size_t i = 0; i < 0x10000; ++i) table[i] = i < upper.size() ? upper[i] : static_cast<WideChar>(i);
    madeFor = lang;
  }
  return table.get();
}

// Tells whether the note number at this place belongs to the asked kind of note. A note reference
// field found there decides by its note text; the story is the fallback.
bool IsNoteMarkOf(TDoc& doc, std::int32_t par, std::int32_t offset, bool footnote) {
  const int story = doc.StoryOf(par);
  if (story == stFootnotes || story == stEndnotes) {
    // The mark that numbers a note text; otherwise a reference inside the note decides.
    TDocPosition at;
    MakePosition(par, offset, at);
    if (TField* ref = doc.FindFieldAt(at, nullptr, TFieldTypeSet{}, 255, fkNoteReference))
      if (ref->NoteText != nullptr) return (ref->NoteText->IsEndnote == 0) == footnote;
    return (story == stFootnotes) == footnote;
  }
  TDocPosition at;
  MakePosition(par, offset, at);
  if (TField* ref = doc.FindFieldAt(at, nullptr, TFieldTypeSet{}, 255, fkNoteReference))
    if (ref->NoteText != nullptr) return (ref->NoteText->IsEndnote == 0) == footnote;
  // The story is neither footnotes nor endnotes here, so a mark without a usable reference counts
  // as both kinds.
  return footnote ? story != stEndnotes : story != stFootnotes;
}

}  // namespace

// Each paragraph end or section break closes a piece: a^pb gives three characters and the pieces
// {0, 2} and {2, 1}. Text without such a break leaves pieces empty, which FindFrom takes as a
// search inside single paragraphs.
void TranslateSearchText(const WideString& text, WideString& out, TSearchPieces& pieces) {
  out.clear();
  pieces.clear();
  std::int32_t pieceStart = 0;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const WideChar c = text[i];
    // A ^ at the very end has no letter to read, so it falls through and is searched for as
    // itself.
    if (c == u'^' && i + 1 < n) {
      WideChar letter = text[++i];
      if (letter >= u'a' && letter <= u'z') letter = static_cast<WideChar>(letter - u'a' + u'A');
      const int code = CodeCharacter(letter);
      // An unknown code vanishes whole: a^zb becomes ab.
      if (code < 0) continue;
      out += static_cast<WideChar>(code);
      if (code == pcParEnd || code == pcSectionBreak) {
        const auto end = static_cast<std::int32_t>(out.size());
        pieces.push_back({pieceStart, end - pieceStart});
        pieceStart = end;
      }
      continue;
    }
    out += TranslateTextCharacter(c);
  }
  // Text after the last break forms the open piece, which may match just the beginning of a
  // paragraph. Text that ends in a break, such as a^p, adds none here and keeps the single piece
  // {0, 2}.
  if (!pieces.empty() && pieceStart < static_cast<std::int32_t>(out.size()))
    pieces.push_back({pieceStart, static_cast<std::int32_t>(out.size()) - pieceStart});
}

// Runs the same translation as for the search text, then writes the internal characters as plain
// or control characters. The pieces are not used: a paragraph end becomes a line pair inside the
// one result, so a^pb comes out as a, CR, LF, b.
WideString TranslateReplaceText(const WideString& text) {
  WideString translated;
  TSearchPieces pieces;
  TranslateSearchText(text, translated, pieces);
  WideString out;
  out.reserve(translated.size());
  for (const WideChar c : translated) {
    switch (c) {
      case pcParEnd: out += u"\r\n"; break;
      case pcColumnBreak: out += WideChar{0x0F}; break;
      case pcLineBreak: out += WideChar{0x0B}; break;
      case pcPageBreak: out += WideChar{0x0C}; break;
      case pcTab: out += u'\t'; break;
      case pcNoBreakSpace: out += WideChar{0xA0}; break;
      case pcNoBreakHyphen: out += WideChar{0x10}; break;
      case pcEmDash: out += WideChar{0x2014}; break;
      case pcEnDash: out += WideChar{0x2013}; break;
      case pcOptionalHyphen: out += WideChar{0x1F}; break;
      case pcEnSpace: out += WideChar{0x2002}; break;
      case pcEmSpace: out += WideChar{0x2003}; break;
      case pcQuarterEmSpace: out += WideChar{0x2005}; break;
      // These have no text to insert, so they add nothing: x^?y yields xy.
      case pcSectionBreak:
      case pcPicture:
      case pcObject:
      case pcNoteNumber:
      case scAnyCharacter:
      case scAnyDigit:
      case scAnyLetter: break;
      default: out += c; break;
    }
  }
  return out;
}

// NotSet in a field means no condition on it. IsFindFormatEmpty tests for the state made here.
void ClearFindFormat(TFindFormat& format) {
  for (int i = 0; i < CharFormatFieldCount; ++i) format.CharFormat[i] = NotSet;
  for (int i = 0; i < ParFormatFieldCount; ++i) format.ParFormat[i] = NotSet;
  format.StyleName.clear();
}

bool IsFindFormatEmpty(const TFindFormat& format) {
  for (int i = 0; i < CharFormatFieldCount; ++i)
    if (format.CharFormat[i] != NotSet) return false;
  for (int i = 0; i < ParFormatFieldCount; ++i)
    if (format.ParFormat[i] != NotSet) return false;
  return format.StyleName.empty();
}

// p comes from the pattern and t from the document, and the two are not interchangeable: a plain
// space in the pattern accepts a nonbreaking space, while a nonbreaking space in the pattern has
// no class and is compared as itself.
bool SearchCharMatches(TDoc& doc, WideChar p, WideChar t, std::int32_t par, std::int32_t offset,
                       bool caseSensitive) {
  switch (p) {
    // Turning down the optional hyphen lets MatchForwards step over it, so a^? on a, optional
    // hyphen, b takes b as the second character.
    case scAnyCharacter: return t != pcOptionalHyphen;
    case scAnyDigit: return t >= u'0' && t <= u'9';
    case scAnyLetter: return platform::IsLetterWide(t);
    case scFootnoteMark: return t == pcNoteNumber && IsNoteMarkOf(doc, par, offset, true);
    case scEndnoteMark: return t == pcNoteNumber && IsNoteMarkOf(doc, par, offset, false);
    // The classes are tested before the case rule, so they hold in a case-sensitive search too.
    case u' ':
      return t == u' ' || t == pcNoBreakSpace || t == pcEnSpace || t == pcEmSpace || t == pcQuarterEmSpace;
    case u'"':
      return t == u'"' || t == 0x00AB || t == 0x00BB || t == 0x201C || t == 0x201D || t == 0x201E;
    case u'\'': return t == u'\'' || t == 0x0060 || t == 0x2018 || t == 0x2019;
    case u'-': return t == u'-' || t == pcNoBreakHyphen || t == pcEmDash || t == pcEnDash;
    default: break;
  }
  if (p == t) return true;
  if (caseSensitive) return false;
  const WideChar* upper = UpperCaseTable();
  return upper[p] == upper[t];
}

// ---- the engine

TSearchEngine::TSearchEngine(TDoc& doc, const WideString& translated, const TSearchPieces& pieces,
                             std::uint8_t options, const TFindFormat& condition)
    : doc_(doc), text_(translated), pieces_(pieces), options_(options) {
  charCondition_ = condition.CharFormat;
  parCondition_ = condition.ParFormat;
  // The style condition comes from the name alone, looked up in this document's styles. A name not
  // found there leaves ParStyle NotSet, so it restricts nothing.
  parCondition_.ParStyle = NotSet;
  if (!condition.StyleName.empty() && doc.Styles != nullptr) {
    const std::int32_t style = doc.Styles->IndexOfDisplayName(condition.StyleName);
    if (style >= 0) parCondition_.ParStyle = style;
  }
  // The flags let FormatMatches skip a group of fields that has no condition.
  for (int i = 0; i < CharFormatFieldCount; ++i) hasCharCondition_ |= charCondition_[i] != NotSet;
  for (int i = 0; i < ParFormatFieldCount; ++i) hasParCondition_ |= parCondition_[i] != NotSet;
}

void TSearchEngine::TakeArea() {
  // Replacements between two searches move the area's paragraphs.
  doc_.GetTextAndNotesRange(textAndNotes_);
  TDocRange bounds;
  doc_.FindFragment.GetBounds(bounds);
  firstAreaPar_ = bounds.Start.Par;
  lastAreaPar_ = bounds.End.Par;
  // Without a search in the selection the stored fragment plays no part, and the whole
  // text-and-notes range is the area.
  if (doc_.FindInSelection == 0) {
    firstAreaPar_ = textAndNotes_.Start.Par;
    lastAreaPar_ = textAndNotes_.End.Par;
  }
  lastAreaPar_ = std::min(lastAreaPar_, doc_.ParCount() - 1);
}

bool TSearchEngine::IsInSearchArea(const TDocPosition& position) const {
  if (doc_.FindInSelection == 0) return true;
  const TCompoundFragment& area = doc_.FindFragment;
  for (std::int32_t i = 0; i < area.Count(); ++i) {
    const TDocRange& r = *area.GetRange(i);
    // Both ends belong to the range, so the position just behind a match that stops at the range's
    // end still passes.
    if (!PositionBefore(position, r.Start) && !PositionBefore(r.End, position)) return true;
  }
  return false;
}

// Reads the start paragraph alone, which is why MatchPiecesAt calls it separately for each
// paragraph of a match.
bool TSearchEngine::FormatMatches(const TDocRange& range) {
  TPar* par = doc_.Par(range.Start.Par);
  if (par == nullptr) return false;
  if (hasCharCondition_) {
    // The formats of the range's own characters, fields that differ mixed.
    TCharFormat merged;
    const std::int32_t end = range.End.Par == range.Start.Par ? range.End.Offset : par->CharCount();
    const std::int32_t last = std::max(range.Start.Offset + 1, end);
    par->GetCharFormatAt(range.Start.Offset, merged);
    for (std::int32_t k = range.Start.Offset + 1; k < last && k < par->CharCount(); ++k) {
      TCharFormat at;
      par->GetCharFormatAt(k, at);
      // A field that differs becomes NotSet and so fails the wanted value below: a bold character
      // followed by a plain one does not meet a condition for bold.
      for (int i = 0; i < CharFormatFieldCount; ++i)
        if (charCondition_[i] != NotSet && merged[i] != at[i]) merged[i] = NotSet;
    }
    for (int i = 0; i < CharFormatFieldCount; ++i) {
      const std::int32_t want = charCondition_[i];
      if (want == NotSet) continue;
      if (i == cfFont) {
        TFontManager* fonts = FontManager();
        if (merged.Font == NotSet) return false;
        // Two font numbers count as the same font when they share a face.
        if (merged.Font != want && (fonts == nullptr || fonts->FaceIdOf(merged.Font) != fonts->FaceIdOf(want)))
          return false;
      } else if (i == cfHighlight && want == AnyHighlight) {
        // Two different highlights merge to NotSet although both meet this condition, so the
        // characters are read again one by one and an unhighlighted one fails it.
        const std::int32_t end = range.End.Par == range.Start.Par ? range.End.Offset : par->CharCount();
        for (std::int32_t k = range.Start.Offset; k < end; ++k) {
          TCharFormat at;
          par->GetCharFormatAt(k, at);
          if (at.Highlight == NoHighlight) return false;
        }
      } else if (merged[i] != want) {
        return false;
      }
    }
  }
  if (hasParCondition_) {
    for (int i = 0; i < ParFormatFieldCount; ++i)
      if (parCondition_[i] != NotSet && par->Format[i] != parCondition_[i]) return false;
  }
  return true;
}

// Returns how many document characters the piece covers, which can exceed its own length: ab on a,
// optional hyphen, b gives 3. The paragraph must exist, as it is not tested here.
TSearchEngine::TMatch TSearchEngine::MatchForwards(const WideChar* piece, std::int32_t length, std::int32_t par,
                                                   std::int32_t offset) {
  TPar* p = doc_.Par(par);
  const WideString& text = p->WideText();
  const auto count = static_cast<std::int32_t>(text.size());
  const bool caseSensitive = (options_ & soCaseSensitive) != 0;
  std::int32_t pos = offset;
  std::int32_t k = 0;
  while (k < length) {
    if (pos >= count) return {};
    const WideChar t = text[static_cast<std::size_t>(pos)];
    if (SearchCharMatches(doc_, piece[k], t, par, pos, caseSensitive)) {
      ++k;
      ++pos;
    } else if (t == pcOptionalHyphen && pos > offset) {
      // Optional hyphens inside a match are passed over, but never at its start, so a match begins
      // on a character the pattern asked for. A pattern that contains an optional hyphen is served
      // by the comparison above first.
      ++pos;
    } else {
      return {};
    }
  }
  return {true, pos - offset};
}

// Matches from the paragraph's last character backwards, because the first piece ends in the break
// that closes the paragraph. For b plus paragraph end on the four characters a, space, b, end, pos
// stops at 1 and the length is 4 - 1 - 1 = 2. minOffset keeps the match from reaching back over
// the search's start.
TSearchEngine::TMatch TSearchEngine::MatchBackwards(const WideChar* piece, std::int32_t length, std::int32_t par,
                                                    std::int32_t minOffset) {
  TPar* p = doc_.Par(par);
  const WideString& text = p->WideText();
  const auto count = static_cast<std::int32_t>(text.size());
  const bool caseSensitive = (options_ & soCaseSensitive) != 0;
  std::int32_t pos = count - 1;
  std::int32_t k = length - 1;
  while (k >= 0) {
    if (pos < minOffset) return {};
    const WideChar t = text[static_cast<std::size_t>(pos)];
    if (SearchCharMatches(doc_, piece[k], t, par, pos, caseSensitive)) {
      --k;
      --pos;
    } else if (t == pcOptionalHyphen) {
      --pos;
    } else {
      return {};
    }
  }
  return {true, count - 1 - pos};
}

bool TSearchEngine::PatternDelimiter(WideChar p, std::int32_t par, std::int32_t offset) const {
  // IsWordDelimiterAt takes a byte, so a wider pattern character is not taken for a delimiter.
  if (p > 0xFF) return false;
  return doc_.Par(par)->IsWordDelimiterAt(static_cast<std::uint8_t>(p), offset);
}

bool TSearchEngine::TextDelimiter(std::int32_t par, std::int32_t offset) const {
  const TPar* p = doc_.Par(par);
  // Places outside the paragraph count as delimiters, so a whole word may touch either end.
  if (offset < 0 || offset >= p->CharCount()) return true;
  return p->IsWordDelimiterAt(p->PlainText.Data()[offset], offset);
}

bool TSearchEngine::SearchInParagraph(std::int32_t parIndex, std::int32_t offset, TSearchResult& result) {
  TPar* par = doc_.Par(parIndex);
  if (par == nullptr) return false;
  const std::int32_t count = par->CharCount();
  const bool backward = (options_ & soBackward) != 0;
  const bool wholeWords = (options_ & soWholeWords) != 0;
  TDocPosition a, b;
  if (text_.empty()) {
    // A format-only search: the run of matching characters around the first one.
    auto one = [&](std::int32_t k) {
      TDocRange r;
      MakeRange(parIndex, k, parIndex, k + 1, r);
      return FormatMatches(r);
    };
    // The first matching character is sought in the search direction, then the run grows both
    // ways. A run of characters 3 to 7 met from offset 5 is returned as 3 to 8, so the result can
    // begin before offset.
    std::int32_t k = offset;
    while (k >= 0 && k < count && !one(k)) k += backward ? -1 : 1;
    if (k < 0 || k >= count) return false;
    std::int32_t start = k, end = k + 1;
    while (end < count && one(end)) ++end;
    while (start > 0 && one(start - 1)) --start;
    MakePosition(parIndex, start, a);
    MakePosition(parIndex, end, b);
    if (!IsInSearchArea(a) || !IsInSearchArea(b)) return false;
    result = {1, a, b};
    return true;
  }
  const auto length = static_cast<std::int32_t>(text_.size());
  const WideChar first = text_.front();
  const WideChar last = text_.back();
  const WideString& wide = par->WideText();
  const bool caseSensitive = (options_ & soCaseSensitive) != 0;
  // A first character without a class of its own is looked for by its case alone.
  const bool plainFirst = first > scEndnoteMark && first != u' ' && first != u'"' && first != u'\'' && first != u'-';
  const WideChar* upper = UpperCaseTable();
  // For a plain first character this comparison gives the answer SearchCharMatches would, without
  // its switch.
  const WideChar key = caseSensitive ? first : upper[first];
  // Forwards the walk ends where fewer than length characters are left. Backwards it runs down to
  // 0, and MatchForwards rejects a place too near the end.
  for (std::int32_t k = offset; backward ? k >= 0 : k + length <= count; k += backward ? -1 : 1) {
    // A backward search may start at or behind the end of the text; stepping down first keeps the
    // read below in range.
    if (k >= count) continue;
    const WideChar t = wide[static_cast<std::size_t>(k)];
    if (plainFirst) {
      if ((caseSensitive ? t : upper[t]) != key) continue;
    } else if (!SearchCharMatches(doc_, first, t, parIndex, k, caseSensitive)) {
      continue;
    }
    const TMatch m = MatchForwards(text_.data(), length, parIndex, k);
    if (!m.Matched) continue;
    MakePosition(parIndex, k, a);
    MakePosition(parIndex, k + m.Length, b);
    // Goes on rather than giving up, since a later match in this paragraph may lie in another
    // selected range.
    if (!IsInSearchArea(a) || !IsInSearchArea(b)) continue;
    if (wholeWords) {
      // The neighbour must be a delimiter unless the pattern's own edge character is one. So cat
      // in concat is turned down: k is 3 and n stands before it.
      if (k > 0 && !TextDelimiter(parIndex, k - 1) && !PatternDelimiter(first, parIndex, k - 1)) continue;
      const std::int32_t e = k + m.Length;
      if (e < count && !TextDelimiter(parIndex, e) && !PatternDelimiter(last, parIndex, e)) continue;
    }
    if (HasCondition() && !FormatMatches(TDocRange{a, b})) continue;
    result = {1, a, b};
    return true;
  }
  return false;
}

// Tries the pieces on the paragraphs i to i + n - 1: the first must close its paragraph, a middle
// one must fill its own, and the last must open its own. With a^pb^pc the middle paragraph is
// exactly b and its mark. result is written only on success.
bool TSearchEngine::MatchPiecesAt(std::int32_t i, std::int32_t minOffset, TSearchResult& result) {
  const auto n = static_cast<std::int32_t>(pieces_.size());
  const bool wholeWords = (options_ & soWholeWords) != 0;
  TPar* firstPar = doc_.Par(i);
  if (firstPar == nullptr || doc_.Par(i + n - 1) == nullptr) return false;
  const std::int32_t count = firstPar->CharCount();
  const TSearchPiece& p0 = pieces_.front();
  const TMatch m0 = MatchBackwards(text_.data() + p0.Start, p0.Length, i, minOffset);
  if (!m0.Matched) return false;
  const std::int32_t start = count - m0.Length;
  TDocPosition at;
  // Ranges include their end, so start itself would also pass for a range that ends just before
  // the match. One position further turns such a range down.
  MakePosition(i, std::min(start + 1, count), at);
  if (!IsInSearchArea(at)) return false;
  if (wholeWords && start > 0 && !TextDelimiter(i, start - 1) && !TextDelimiter(i, start)) return false;
  TDocRange r;
  if (HasCondition()) {
    MakeRange(i, start, i, count, r);
    if (!FormatMatches(r)) return false;
  }
  TDocPosition end;
  // This end stands when there is a single piece, as for a^p: the match then ends behind the
  // paragraph's last character.
  MakePosition(i, count, end);
  for (std::int32_t k = 1; k < n; ++k) {
    const std::int32_t parIndex = i + k;
    TPar* par = doc_.Par(parIndex);
    if (par == nullptr) return false;
    const TSearchPiece& piece = pieces_[static_cast<std::size_t>(k)];
    const TMatch m = MatchForwards(text_.data() + piece.Start, piece.Length, parIndex, 0);
    if (!m.Matched) return false;
    if (k < n - 1) {
      if (m.Length != par->CharCount()) return false;
      if (HasCondition()) {
        MakeRange(parIndex, 0, parIndex, par->CharCount(), r);
        if (!FormatMatches(r)) return false;
      }
      continue;
    }
    MakePosition(parIndex, m.Length, end);
    if (!IsInSearchArea(end)) return false;
    // When only the closing mark follows the match, there is nothing to test. Otherwise c on cat
    // is turned down, since neither c nor a is a delimiter.
    if (wholeWords && m.Length < par->CharCount() - 1 && !TextDelimiter(parIndex, m.Length - 1) &&
        !TextDelimiter(parIndex, m.Length))
      return false;
    if (HasCondition()) {
      MakeRange(parIndex, 0, parIndex, m.Length, r);
      if (!FormatMatches(r)) return false;
    }
  }
  MakePosition(i, start, result.Start);
  result.End = end;
  result.Found = 1;
  return true;
}

bool TSearchEngine::Stop(bool withProgress) {
  ++visited_;
  if (withProgress) OperationServices().StepProgress();
  // Cancelled is asked on every 64th count only, and not at all when none is set.
  return Cancelled && (visited_ & 63) == 0 && Cancelled();
}

// Found is 1 for a match and 2 when Cancelled stopped the search; otherwise result keeps its
// initial value. Empty text is searched for only when there is a format condition.
void TSearchEngine::FindFrom(const TDocPosition& start, TSearchResult& result, bool withProgress) {
  result = TSearchResult{};
  if (text_.empty() && !HasCondition()) return;
  TakeArea();
  const bool backward = (options_ & soBackward) != 0;
  if (pieces_.empty()) {
    std::int32_t offset = start.Offset;
    // start.Par must lie in the area, or the loop does not run and nothing is found. The start
    // offset applies to that paragraph alone.
    for (std::int32_t par = start.Par; par >= firstAreaPar_ && par <= lastAreaPar_; par += backward ? -1 : 1) {
      if (Stop(withProgress)) {
        result.Found = 2;
        return;
      }
      if (par >= textAndNotes_.Start.Par && SearchInParagraph(par, offset, result)) return;
      if (backward) {
        TPar* prev = doc_.Par(par - 1);
        // The paragraph before is entered from its end: at the last character for a format-only
        // search, one earlier for text. With 5 characters that is 4 or 3. One character gives -1
        // for text, and SearchInParagraph then finds nothing.
        if (prev != nullptr) offset = prev->CharCount() - (text_.empty() ? 1 : 2);
      } else {
        offset = 0;
      }
    }
    return;
  }
  const auto n = static_cast<std::int32_t>(pieces_.size());
  if (!backward) {
    // Stops while n paragraphs still fit: with lastAreaPar_ 9 and three pieces, the last i is 7.
    for (std::int32_t i = std::max(start.Par, firstAreaPar_); i <= lastAreaPar_ - n + 1; ++i) {
      if (Stop(withProgress)) {
        result.Found = 2;
        return;
      }
      if (MatchPiecesAt(i, i == start.Par ? start.Offset : 0, result)) return;
    }
    return;
  }
  // A match takes in the break that ends paragraph i, so one beginning in the start paragraph
  // would run past the start position. The walk therefore begins one paragraph earlier.
  for (std::int32_t i = std::min(start.Par - 1, doc_.ParCount() - n); i >= firstAreaPar_; --i) {
    if (Stop(withProgress)) {
      result.Found = 2;
      return;
    }
    if (i + n - 1 <= lastAreaPar_ && MatchPiecesAt(i, 0, result)) return;
  }
}

// ---- scope

bool IsSelectionSearchable(TDoc& doc) {
  // One range that is too small makes the whole selection unsearchable: a single character, or
  // part of one word. Ranges across paragraphs and those of 128 characters or more pass without a
  // look at their words.
  if (!doc.HasSelection()) return false;
  for (std::int32_t i = 0; i < doc.Selection.Count(); ++i) {
    const TDocRange& r = *doc.Selection.GetRange(i);
    if (r.Start.Par != r.End.Par) continue;
    const std::int32_t length = r.End.Offset - r.Start.Offset;
    if (length <= 1) return false;
    if (length >= 128) continue;
    TDocPosition after;
    // The lookup is made behind the first selected character, not at the border before it, where a
    // neighbouring word could end.
    MakePosition(r.Start.Par, r.Start.Offset + 1, after);
    TDocSpan word;
    doc.GetWordAt(after, word);
    if (word.Length == 0) continue;
    const std::int32_t ws = word.Start.Offset, we = word.Start.Offset + word.Length;
    // For a word at 4 to 9, the ranges 4 to 7 and 5 to 9 are parts of it and fail, while 4 to 9
    // and 5 to 12 pass.
    if (r.Start.Offset == ws && r.End.Offset < we) return false;
    if (r.Start.Offset > ws && r.Start.Offset < we && r.End.Offset <= we) return false;
  }
  return true;
}

// 0 stands for the whole document, 1 for the selection. A scope already set on the document wins
// over what is selected now.
std::uint8_t GetSearchScope(TDoc& doc, const WideString& findText) {
  if (doc.FindInSelection != 0) return doc.FindInSelection;
  // Without the SelectionIsMatch test, a long match that is still selected could be taken for the
  // area to search.
  if (!doc.HasSelection() || doc.SelectionIsMatch != 0) return 0;
  TDocRange all;
  doc.GetTextAndNotesRange(all);
  if (doc.Selection.Count() == 1 && RangesEqual(doc.Selection.First(), all)) return 0;
  if (doc.Selection.Count() > 1) return 1;
  const TDocRange& r = doc.Selection.First();
  if (r.Start.Par != r.End.Par) return 1;
  if (r.End.Offset - r.Start.Offset >= 128) return 1;
  // A few words are taken for the item to find, not for the place to search.
  const TPar* par = doc.Par(r.Start.Par);
  std::int32_t words = 0;
  bool inWord = false;
  for (std::int32_t k = r.Start.Offset; k < r.End.Offset && k < par->CharCount(); ++k) {
    const bool delimiter = par->IsWordDelimiterAt(par->PlainText.Data()[k], k);
    // A word is counted where it begins, so three words with spaces between them count 3, however
    // many delimiters separate them.
    if (!delimiter && !inWord) ++words;
    inWord = !delimiter;
  }
  if (words <= 5) return 0;
  WideString text;
  doc.GetParagraphRangeWideText(r, true, text);
  // A longer selection that equals the find text is the item itself, so it does not narrow the
  // search either.
  return text == findText ? 0 : 1;
}
