#include "language/WordRanges.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string_view>
#include <vector>

#include "document/Document.h"
#include "document/Fields.h"
#include "document/LanguageServices.h"
#include "document/Paragraph.h"
#include "foundation/CharClasses.h"
#include "foundation/Constant.h"
#include "foundation/StrUtils.h"
#include "language/Spellcheck.h"

namespace {

inline constexpr std::uint16_t soIgnoreAddresses = 0x10;

bool IsQuote(unsigned char c) {
  switch (c) {
    case 34: case 39: case 96: case 132: case 145: case 146: case 147: case 148: case 171: case 187: return true;
    default: return false;
  }
}
bool IsJoining(unsigned char c) {
  switch (c) {
    case 33: case 40: case 41: case 44: case 46: case 58: case 59: case 63: return true;
    default: return IsQuote(c);
  }
}
bool IsBasicApostrophe(unsigned char c) { return c == 39 || c == 96 || c == 145 || c == 146; }
bool IsHyphen(unsigned char c) { return c == '-' || c == 13; }
bool IsNumber(std::string_view w) {
  if (w.empty()) return false;
  bool digit = false;
  for (unsigned char c : w) {
    if (std::isdigit(c)) digit = true;
    else if (c != '.' && c != ',' && c != '-') return false;
  }
  return digit;
}

// The page-number fields whose Roman numerals are no words.
bool IsPageNumberField(std::uint8_t type) {
  static const char* const names[] = {"NUMPAGES", "NUMWORDS", "NUMCHARS", "PAGE", "PAGEREF", "SECTION",
                                      "SECTIONPAGES", "FILESIZE", "NOTEREF"};
  if (type >= FieldTypeCount) return false;
  const std::string_view name = FieldNames[type];
  return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return name == n; });
}

// The text of s..e without the marks (code 16) that stand in it for objects.
AnsiString TextWithoutMarks(const std::uint8_t* text, std::int32_t s, std::int32_t e) {
  if (e <= s) return AnsiString();
  const auto* from = reinterpret_cast<const char*>(text + s);
  const auto* to = reinterpret_cast<const char*>(text + e);
  const void* mark = std::memchr(from, 16, static_cast<std::size_t>(e - s));
  if (mark == nullptr) return AnsiString(from, to);
  AnsiString w(from, static_cast<const char*>(mark));
  w.reserve(static_cast<std::size_t>(e - s));
  for (const char* c = static_cast<const char*>(mark); c < to; ++c)
    if (*c != 16) w += *c;
  return w;
}

// One search for the word at a position of a paragraph.
class TWordFinder {
 public:
  TWordFinder(TSpellcheckManager& manager, TDoc& doc, TPar& par, std::int32_t position)
      : Manager_(manager), Doc_(doc), Par_(par), P_(position) {
    Text_ = par.PlainText.Data();
    Length_ = std::max(par.CharCount() - 1, 0);  // the paragraph mark is no word
  }

  std::int32_t Start = 0, End = 0;  // [Start, End)
  bool Widened = false;
  std::int32_t UnwidenedStart = 0, UnwidenedEnd = 0;

  void Find(std::int32_t language) {
    Language_ = language;
    Widened = false;
    Checker_ = Manager_.GetSpellchecker(language, true);
    if (Checker_ == nullptr) {
      Extent([&](unsigned char c, std::int32_t i) { return Par_.IsWordDelimiterAt(c, i); });
      return;
    }
    // A. Hyphens, full stops and the non-breaking hyphen belong to the word for now.
    Extent([&](unsigned char c, std::int32_t) { return RelaxedDelimiter(c); });
    AnsiString w = Text();
    if (w.find_first_not_of("-.") == AnsiString::npos) return Empty();
    // B.
    if (Known(w)) return Join();
    // C. English O' (o'clock style) stays as it is.
    if ((language & 0x3FF) == 9 && w.size() == 2 && (w[0] == 'O' || w[0] == 'o') &&
        (w[1] == 34 || IsBasicApostrophe(static_cast<unsigned char>(w[1]))))
      return Join();
    // D. Leading dots, hyphens and quotes, trailing hyphens and quotes.
    const std::int32_t untrimmedStart = Start, untrimmedEnd = End;
    while (Start < End && (Text_[Start] == '-' || Text_[Start] == '.' || IsQuote(Text_[Start]))) {
      ++Start;
      while (Start < End && Text_[Start] == 16) ++Start;
    }
    while (End > Start && (Text_[End - 1] == '-' || IsQuote(Text_[End - 1]))) {
      --End;
      while (End > Start && Text_[End - 1] == 16) --End;
    }
    // The text is made again only when something was trimmed.
    const bool trimmed = Start != untrimmedStart || End != untrimmedEnd;
    AnsiString before;
    if (trimmed) {
      before = std::move(w);
      w = Text();
    }
    // E.
    if (w.empty() || P_ < Start || P_ > End || (trimmed && w != before && Known(w))) return Join(&w);
    // F. An abbreviation written here without its dot.
    if (w.back() != '.' && Known(w + ".")) return Join(&w);
    // G.
    auto count = [&](auto pred) { return std::count_if(w.begin(), w.end(), [&](char c) { return pred(static_cast<unsigned char>(c)); }); };
    const auto apostrophes = count([&](unsigned char c) { return IsApostrophe(c); });
    auto hyphens = count(IsHyphen);
    // H. Elision: the part between apostrophes that holds the position.
    if (apostrophes > 0 && LanguageServices().IsElisionLanguage(language)) {
      if (hyphens > 0 && Hyphenated(w)) return Join();
      Split([&](unsigned char c) { return IsApostrophe(c); });
      w = Text();
      hyphens = count(IsHyphen);
    }
    const auto dots = count([](unsigned char c) { return c == '.'; });
    if (dots == 0 && hyphens == 0) return Join(&w);
    // I.1 Hyphens: the whole word, else its part at the position.
    if (hyphens > 0) {
      if (dots > 0 && w.back() == '.') {
        const std::int32_t s = Start, e = End;
        DropTrailing();
        const AnsiString trimmed = Text();
        if (trimmed.find_first_of("-\x0D") != AnsiString::npos && Hyphenated(trimmed)) return Join();
        Start = s;
        End = e;
      } else if (Hyphenated(w)) {
        return Join();
      }
      Split(IsHyphen);
      w = Text();
    }
    // I.2 Dots.
    const auto dotCount = std::count(w.begin(), w.end(), '.');
    if (dotCount == 1 && w.back() == '.' && !Known(w)) {
      DropTrailing();
    } else if (dotCount > 1 && !Known(w)) {
      if (dotCount > 2 && w.find("...") != AnsiString::npos) {
        // An ellipsis: full stops delimit again.
        Extent([&](unsigned char c, std::int32_t) { return RelaxedDelimiter(c) || c == '.'; });
        const AnsiString part = Text();
        if (part.size() == 1 && IsQuote(static_cast<unsigned char>(part[0]))) return Empty();
        return Join();
      }
      const std::int32_t s = Start, e = End;
      DropTrailing();
      const AnsiString rest = Text();
      if (rest.empty() || (!Known(rest) && IsDottedAbbreviation(w))) {
        Start = s;
        End = e;
        while (Start < End && (Text_[Start] == '-' || Text_[Start] == '.' || IsQuote(Text_[Start]))) ++Start;
      }
    }
    Join();
  }

 private:
  bool IsApostrophe(unsigned char c) const {
    if (IsBasicApostrophe(c)) return true;
    if (!ILanguageServices::MayBeApostrophe(c)) return false;
    // The answers for the language of this search, asked once a character.
    if (!ApostrophesKept_ || ApostropheLanguage_ != Language_) {
      ApostrophesKept_ = true;
      ApostropheLanguage_ = Language_;
      Apostrophes_.fill(-1);
    }
    std::int8_t& known = Apostrophes_[c];
    if (known < 0) known = LanguageServices().IsApostropheChar(c, Language_) ? 1 : 0;
    return known != 0;
  }
  bool RelaxedDelimiter(unsigned char c) const {
    if (c == '-' || c == '.' || c == 13 || c == 16 || IsApostrophe(c)) return false;
    return IsWordSeparator(c);
  }
  template <class D>
  void Extent(D delimiter) {
    const std::int32_t p = std::clamp(P_, 0, Length_);
    std::int32_t s = p, e = p;
    if (p < Length_ && !delimiter(Text_[p], p)) {
      e = p + 1;
    } else if (p > 0 && !delimiter(Text_[p - 1], p - 1)) {
      s = p - 1;
      e = p;
    } else {
      Start = End = p;
      return;
    }
    while (s > 0 && !delimiter(Text_[s - 1], s - 1)) --s;
    while (e < Length_ && !delimiter(Text_[e], e)) ++e;
    Start = s;
    End = e;
  }
  AnsiString Text() const { return TextOf(Start, End); }
  AnsiString TextOf(std::int32_t s, std::int32_t e) const { return TextWithoutMarks(Text_, s, e); }
  bool Known(const AnsiString& w) {
    return !w.empty() && Checker_ != nullptr && Checker_->CheckWord(w, Language_, true, nullptr) == SpellCorrect;
  }
  bool Hyphenated(const AnsiString& w) {
    TWordRange r;
    r.Par = Par_.Index();
    r.Offset = Start;
    r.Length = End - Start;
    return CheckHyphenated(*Checker_, Doc_, r, w, Language_);
  }
  void Empty() { Start = End = std::clamp(P_, 0, Length_); }
  void DropTrailing() {
    while (End > Start && (Text_[End - 1] == '-' || Text_[End - 1] == '.' || IsQuote(Text_[End - 1]) ||
                           Text_[End - 1] == 16))
      --End;
  }
  // Keeps the part between separators that holds the position.
  template <class S>
  void Split(S separator) {
    std::int32_t s = Start;
    for (std::int32_t i = Start; i < End; ++i) {
      if (!separator(Text_[i])) continue;
      if (i < P_) {
        s = i + 1;
      } else {
        End = i;
        break;
      }
    }
    Start = s;
  }
  bool IsParenthesisedEnding(std::int32_t s, std::int32_t e) const {
    if (s <= 0 || e >= Length_ || Text_[s - 1] != '(' || Text_[e] != ')') return false;
    const AnsiString w = TextOf(s, e);
    const int primary = Language_ & 0x3FF;
    if (primary == 9) return w == "s" || w == "es";
    if (primary == 12) return w == "e" || w == "s";
    return false;
  }
  // J. Words glued to the range by punctuation without a space are taken with it; known: the
  // text of the range when the caller has it.
  void Join(const AnsiString* known = nullptr) {
    UnwidenedStart = Start;
    UnwidenedEnd = End;
    AnsiString made;
    if (known == nullptr) made = Text();
    const AnsiString& w = known != nullptr ? *known : made;
    if (w.empty() || IsNumber(w) || IsParenthesisedEnding(Start, End)) return;
    const bool elision = LanguageServices().IsElisionLanguage(Language_);
    auto wordChar = [&](std::int32_t i) { return i >= 0 && i < Length_ && !Par_.IsWordDelimiterAt(Text_[i], i); };
    if (!(elision && End < Length_ && IsApostrophe(Text_[End]))) {
      while (End + 1 < Length_ - 1 && IsJoining(Text_[End]) && wordChar(End + 1)) {
        std::int32_t e = End + 1;
        while (wordChar(e)) ++e;
        if (IsNumber(TextOf(End + 1, e)) || IsApostrophe(Text_[End + 1]) || IsParenthesisedEnding(End + 1, e)) break;
        End = e;
        Widened = true;
      }
    }
    while (Start >= 2 && IsJoining(Text_[Start - 1]) && wordChar(Start - 2)) {
      std::int32_t s = Start - 1;
      while (wordChar(s - 1)) --s;
      if (IsNumber(TextOf(s, Start - 1)) || IsApostrophe(Text_[s]) || IsParenthesisedEnding(s, Start - 1)) break;
      if (elision && IsApostrophe(Text_[Start - 1])) break;
      Start = s;
      Widened = true;
    }
  }

  TSpellcheckManager& Manager_;
  TDoc& Doc_;
  TPar& Par_;
  const std::uint8_t* Text_ = nullptr;
  std::int32_t Length_ = 0;
  std::int32_t P_ = 0;
  std::int32_t Language_ = 0;
  // Filled when first asked (a finder is made for every word).
  mutable bool ApostrophesKept_ = false;
  mutable std::int32_t ApostropheLanguage_ = -1;
  mutable std::array<std::int8_t, 256> Apostrophes_;
  TSpellchecker* Checker_ = nullptr;
};

}  // namespace

AnsiString WordRangeText(TDoc& doc, const TWordRange& range) {
  const TPar* par = doc.Par(range.Par);
  if (par == nullptr) return AnsiString();
  return TextWithoutMarks(par->PlainText.Data(), std::max(range.Offset, 0), std::min(range.End(), par->CharCount()));
}

bool IsDottedAbbreviation(std::string_view t) {
  auto dotOrHyphen = [](char c) { return c == '.' || c == '-'; };
  while (!t.empty() && (dotOrHyphen(t.front()) || IsQuote(static_cast<unsigned char>(t.front())))) t.remove_prefix(1);
  while (!t.empty() && (t.back() == '-' || IsQuote(static_cast<unsigned char>(t.back())))) t.remove_suffix(1);
  if (t.empty() || t.back() != '.') return false;
  std::size_t i = 0;
  while (i < t.size()) {
    if (dotOrHyphen(t[i])) return false;
    ++i;
    if (i >= t.size() || !dotOrHyphen(t[i])) return false;
    while (i < t.size() && dotOrHyphen(t[i])) ++i;
  }
  return true;
}

bool CheckHyphenated(TSpellchecker& sc, TDoc& doc, const TWordRange& range, const AnsiString& word,
                     std::int32_t language) {
  auto known = [&](const AnsiString& w) { return !w.empty() && sc.CheckWord(w, language, true, nullptr) == SpellCorrect; };
  if (word.size() < 3) return known(word);
  // The word being typed is one unit.
  const TDoc::TPendingSpellWord& pending = doc.PendingSpellWord;
  if (pending.Pending != 0 && pending.Par == range.Par && pending.Start == range.Offset) return true;
  if (known(word)) return true;
  if (word.back() == '.') return false;
  int unknown = 0;
  std::size_t from = 0;
  for (std::size_t i = 0; i <= word.size(); ++i) {
    if (i < word.size() && !IsHyphen(static_cast<unsigned char>(word[i]))) continue;
    const AnsiString part = word.substr(from, i - from);
    if (!part.empty() && !known(part)) ++unknown;
    from = i + 1;
  }
  // Two unknown parts: a misspelling of the whole; one: the part at the position is reported.
  return unknown >= 2;
}

bool IsDoubledPhrase(TDoc& doc, const TWordRange& previous, const TWordRange& current) {
  if (previous.Length <= 0 || current.Length <= 0 || previous.Par != current.Par || previous.End() > current.Offset)
    return false;
  const TPar* par = doc.Par(current.Par);
  if (par == nullptr) return false;
  for (std::int32_t i = previous.End(); i < current.Offset; ++i)
    if (par->PlainText.Data()[i] != ' ') return false;
  if (previous.End() == current.Offset) return false;
  const AnsiString a = WordRangeText(doc, previous), b = WordRangeText(doc, current);
  if (a.size() != b.size() || IsNumber(b)) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

void TWordRangeContext::Follow(TPar& par) {
  // The language of a character is read from the normal form, as the document reads it.
  par.NormalizeTags();
  if (&par == Par_ && par.Content.Data() == Content_ && par.Content.Size() == ContentSize_ &&
      par.CharCount() == PlainSize_)
    return;
  Par_ = &par;
  Content_ = par.Content.Data();
  ContentSize_ = par.Content.Size();
  PlainSize_ = par.CharCount();
  Walking_ = false;
  MayHoldAddress_ = -1;
  MayHoldField_ = -1;
}

std::int32_t TWordRangeContext::LanguageAt(TPar& par, std::int32_t offset) {
  Follow(par);
  // The format in effect at the character before the offset (the first one at offset 0).
  const std::int32_t count = PlainSize_;
  if (count <= 0) return DefaultCharFormat.Language;
  const std::int32_t wanted = std::clamp(std::max(0, std::clamp(offset, 0, count) - 1), 0, count - 1);
  if (!Walking_ || wanted < Char_) {
    Pos_ = 0;
    Char_ = 0;
    Format_ = DefaultCharFormat;
    Walking_ = true;
  }
  // On from the last character asked about, the tags passed on the way applied.
  const std::int32_t pos = par.WalkToChar(Pos_, wanted - Char_, &Format_);
  if (pos >= ContentSize_ || (Content_[pos] == TagLead && !IsTagAt(Content_ + pos, ContentSize_ - pos))) {
    // The walk ended early (damaged content, or past the last character): it is not gone on
    // from there.
    Walking_ = false;
    return Format_.Language;
  }
  Pos_ = pos;
  Char_ = wanted;
  return Format_.Language;
}

bool TWordRangeContext::MayHoldAddress(TPar& par) {
  Follow(par);
  if (MayHoldAddress_ < 0) {
    // An address needs a full stop with a letter or digit after it; a file path an extension
    // (a full stop with a character of the name after it) or a drive letter with its colon.
    const std::uint8_t* text = par.PlainText.Data();
    const std::int32_t n = PlainSize_;
    bool may = n > 0 && std::memchr(text, ':', static_cast<std::size_t>(n)) != nullptr;
    for (std::int32_t i = 0; i + 1 < n && !may; ++i) {
      const void* stop = std::memchr(text + i, '.', static_cast<std::size_t>(n - 1 - i));
      if (stop == nullptr) break;
      i = static_cast<std::int32_t>(static_cast<const std::uint8_t*>(stop) - text);
      const std::uint8_t next = text[i + 1];
      may = next > 32 || !IsWordSeparator(next);
    }
    MayHoldAddress_ = may ? 1 : 0;
  }
  return MayHoldAddress_ != 0;
}

bool TWordRangeContext::MayHoldField(TDoc& doc, TPar& par, std::int32_t parIndex) {
  Follow(par);
  if (MayHoldField_ < 0) {
    std::vector<TField*> fields;
    doc.GetFieldsOverlapping(TDocRange{TDocPosition{parIndex, 0, 0, 0}, TDocPosition{parIndex, PlainSize_, 0, 0}},
                             fields);
    const bool may = std::any_of(fields.begin(), fields.end(), [](const TField* f) {
      return f->Kind == fkField || f->Kind == fkNoteReference || f->Kind == fkNoteNumberMark;
    });
    MayHoldField_ = may ? 1 : 0;
  }
  return MayHoldField_ != 0;
}

void GetWordRange(TSpellcheckManager& manager, TDoc& doc, const TDocPosition& position, TWordRange& out,
                  std::int32_t& language, TWordRangeContext* context) {
  out = TWordRange{};
  out.Par = position.Par;
  out.Offset = position.Offset;
  out.Line = position.Line;
  language = 0;
  TPar* par = doc.Par(position.Par);
  if (par == nullptr) return;
  const std::int32_t p = std::clamp(position.Offset, 0, std::max(par->CharCount() - 1, 0));
  out.Offset = p;
  // 1. Addresses are passed over whole.
  if ((manager.OptionWord() & soIgnoreAddresses) != 0 && (context == nullptr || context->MayHoldAddress(*par))) {
    TDocSpan span;
    doc.FindUrlAt(TDocPosition{position.Par, p, 0, 0}, span);
    if (span.Length <= 0) doc.FindFilePathAt(TDocPosition{position.Par, p, 0, 0}, span);
    if (span.Length > 0) {
      out.Offset = span.Start.Offset;
      out.Length = span.Length;
      out.IsAddress = true;
      language = context != nullptr ? context->LanguageAt(*par, span.Start.Offset + 1)
                                    : doc.GetLanguageAt(position.Par, span.Start.Offset + 1);
      return;
    }
  }
  // 3. The language at the position, then at the word's first character.
  language = context != nullptr ? context->LanguageAt(*par, p + 1) : doc.GetLanguageAt(position.Par, p + 1);
  TWordFinder finder(manager, doc, *par, p);
  finder.Find(language);
  if (finder.End > finder.Start && finder.Start != p) {
    const std::int32_t first = context != nullptr ? context->LanguageAt(*par, finder.Start + 1)
                                                  : doc.GetLanguageAt(position.Par, finder.Start + 1);
    if (first != language) {
      language = first;
      finder.Find(language);
    }
  }
  // 4. The range holds the position.
  if (finder.End <= finder.Start || p < finder.Start || p > finder.End) return;
  out.Offset = finder.Start;
  out.Length = finder.End - finder.Start;
  if (!par->MayHoldExtents()) return;
  // Without a field or note mark in the paragraph neither test below can find one.
  if (context != nullptr && !context->MayHoldField(doc, *par, position.Par)) return;
  // 5. Roman page numbers inside page fields (only words of Roman digits are read out).
  bool roman = true;
  for (std::int32_t i = out.Offset; i < out.End() && roman; ++i) {
    const auto c = static_cast<unsigned char>(std::toupper(par->PlainText.Data()[i]));
    roman = c == 16 || std::string_view("IVXLCDM").find(static_cast<char>(c)) != std::string_view::npos;
  }
  AnsiString upper;
  if (roman) {
    upper = WordRangeText(doc, out);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (roman && !upper.empty() && upper.find_first_not_of("IVXLCDM") == AnsiString::npos && RomanToNumber(upper, -1) > 0) {
    TField* f = doc.FindFieldAt(TDocPosition{position.Par, p, 0, 0}, nullptr, TFieldTypeSet{}, ftAny, fkField);
    if (f != nullptr && IsPageNumberField(f->FieldType)) {
      out.Length = 0;
      return;
    }
  }
  // 6. A note mark or a field holding the word's last character.
  const TDocPosition last{position.Par, out.End() - 1, 0, 0};
  const int story = doc.StoryOf(position.Par);
  const bool inNotes = story == stFootnotes || story == stEndnotes;
  TDocRange extent;
  TField* f = doc.FindFieldAt(last, &extent, TFieldTypeSet{}, ftAny, inNotes ? fkNoteNumberMark : fkNoteReference);
  if (f == nullptr) f = doc.FindFieldAt(last, &extent, TFieldTypeSet{}, ftAny, fkField);
  if (f == nullptr) return;
  if (finder.Widened) {
    out.Offset = finder.UnwidenedStart;
    out.Length = finder.UnwidenedEnd - finder.UnwidenedStart;
  }
  if (extent.Start.Par == position.Par && extent.Start.Offset > out.Offset)
    out.Length = std::min(out.Length, extent.Start.Offset - out.Offset);
  else
    out.Length = 0;
  if (p < out.Offset || p > out.End()) out.Length = 0;
}
