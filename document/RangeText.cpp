/*
 * Finds what lies in a span or at an offset of a paragraph by scanning its 8-bit plain characters
 * outward from the position, and turns spans into 8-bit or UTF-16 text. A search that finds
 * nothing gives an empty span, which the wider searches use as the signal to try the next kind:
 * address, then file path, then word. Sentences build on this: the word before a candidate start
 * is cut out, turned into text and tested as enumerator, abbreviation or exception. Offsets are
 * clamped to the paragraph before characters are read, and plain and wide text share the same
 * offsets.
 */
#include "document/RangeText.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "document/Document.h"
#include "document/LanguageServices.h"
#include "foundation/Content.h"
#include "foundation/Fonts.h"
#include "foundation/Options.h"
#include "foundation/Unicode.h"
#include "foundation/Url.h"
#include "platform/CodePage.h"
#include "platform/Locale.h"

// The argument must be 128 or more, because it indexes a table of the upper half only;
// IsAnsiAlphaNumeric answers for ASCII itself. A byte counts when upper and lower case of its
// character differ, so signs without case give false.
bool IsAnsiHighAlphaNumeric(std::uint8_t c) {
  static int tableCodePage = 0;
  static std::array<std::uint8_t, 128> table{};
  // The table belongs to one code page and is filled again when DefaultCodePage changes, so the
  // 128 conversions do not run on each call.
  if (tableCodePage != DefaultCodePage) {
    tableCodePage = DefaultCodePage;
    for (int i = 0; i < 128; ++i) {
      const char byte = static_cast<char>(128 + i);
      WideString wide;
      // Cleared first, so that a byte that does not convert on its own to exactly one UTF-16 unit
      // stays 0 and no value of the former code page survives.
      table[static_cast<std::size_t>(i)] = 0;
      if (platform::MultiByteToWide(DefaultCodePage, std::string_view(&byte, 1), wide) && wide.size() == 1 &&
          platform::UpperCaseWide(wide) != platform::LowerCaseWide(wide))
        table[static_cast<std::size_t>(i)] = 1;
    }
  }
  return table[c - 128] != 0;
}

TCharTable FilePathSeparators() {
  TCharTable t = CharTables().UnsafeFileNameChars;
  for (int c = 0; c <= 32; ++c) t[static_cast<std::size_t>(c)] = CharTables().WordSeparators[static_cast<std::size_t>(c)];
  return t;
}

namespace {

// Both ends of a pair are included: {33, 34} sets entries 33 and 34.
constexpr TCharTable MakeSet(std::initializer_list<std::pair<int, int>> ranges) {
  TCharTable t{};
  for (const auto& [first, last] : ranges)
    for (int c = first; c <= last; ++c) t[static_cast<std::size_t>(c)] = 1;
  return t;
}

// Characters of web addresses, and those trimmed off their ends.
constexpr TCharTable UrlChars = [] {
  TCharTable t = MakeSet({{33, 90}, {92, 92}, {95, 95}, {97, 122}, {126, 126}, {128, 255}});
  // These lie inside the range 128 to 255 set above and are taken out again, so they end an
  // address. The characters of UrlTrim differ: they may stand inside an address and are dropped
  // only at its ends.
  for (int c : {132, 147, 148, 171, 187}) t[static_cast<std::size_t>(c)] = 0;
  return t;
}();
constexpr TCharTable UrlTrim = MakeSet({{33, 34}, {37, 38}, {40, 41}, {43, 46}, {58, 60}, {62, 64}, {130, 130}});
// Applied to both ends of a file name. The full stop (46) is in the first range, so ".a.txt" is
// cut to "a.txt", while slash (47), backslash (92) and underscore (95) are in no range and stay.
constexpr TCharTable PathTrim = MakeSet({{33, 46}, {58, 64}, {91, 91}, {93, 94}, {96, 96}, {123, 125}, {132, 132},
                                         {145, 148}, {171, 171}, {187, 187}});

bool IsEnumeratorEnd(std::uint8_t c) { return c == ')' || c == '.'; }

// Before the options exist, the value of a default-constructed TEditOptions decides.
bool TreatUrlsAsWords() {
  const TOptions* options = Options();
  return options != nullptr ? options->Edit.TreatURLsAsWords : TEditOptions().TreatURLsAsWords;
}

// A font index outside the manager's list, or no font manager at all, counts as not symbol, so
// callers may pass an unchecked index.
bool IsSymbolCharset(std::int32_t font) {
  const TFontManager* fonts = FontManager();
  return fonts != nullptr && font >= 0 && font < fonts->FontCount() &&
         fonts->Font(font).Charset == platform::SYMBOL_CHARSET;
}

// The low ten bits of a Windows language identifier hold the primary language, so every regional
// variant matches: 0x040A and 0x0C0A both give 10.
bool IsSpanish(std::int32_t language) { return (language & 0x3FF) == 10; }

// One paragraph's characters as word detection sees them.
// The symbol characters are listed on first use.
class TParChars {
 public:
  // Keeps a reference to the paragraph, which must outlive the object. The symbol list is not
  // refreshed, so an object should not be kept across an edit of the paragraph.
  explicit TParChars(TPar& par) : par_(par) { par.NormalizeTags(); }
  std::int32_t Length() const { return par_.CharCount(); }
  // Gives 0 outside the paragraph, so the sentence rules can look at neighbours such as o - 1 or o
  // without testing the bounds first.
  std::uint8_t At(std::int32_t o) const { return o >= 0 && o < Length() ? par_.PlainText.Data()[o] : 0; }
  bool IsSymbol(std::int32_t o) const {
    // The flag is tested first, so a paragraph without such characters never has its list built.
    if ((par_.Flags() & pflIndividualChars) == 0) return false;
    if (!listed_) {
      symbols_ = par_.GetIndividualCharIndices();
      listed_ = true;
    }
    // The binary search relies on the indices being in ascending order.
    return std::binary_search(symbols_.begin(), symbols_.end(), o);
  }
  bool IsDelimiter(std::int32_t o, const TCharTable& separators) const {
    return separators[At(o)] != 0 || IsSymbol(o);
  }

 private:
  TPar& par_;
  mutable bool listed_ = false;
  mutable std::vector<std::int32_t> symbols_;
};

// The common "nothing found" result: Length 0 at the given offset, with the other fields of the
// position kept.
TDocSpan EmptySpanAt(const TDocPosition& position, std::int32_t offset) {
  TDocSpan span;
  span.Start = position;
  span.Start.Offset = offset;
  span.Length = 0;
  return span;
}

// The run of non-delimiters around the position, with leading non-alphanumeric characters
// above 127 trimmed off; empty at the position when the trimmed run starts after it.
TDocSpan WordSpan(const TParChars& chars, const TDocPosition& position, const TCharTable& separators) {
  // The scans run both ways from the offset, so a position directly behind a word still finds it.
  // In "ab cd", with the blank as separator, offset 2 gives 0 to 2 and offset 3 gives 3 to 5.
  const std::int32_t o = std::clamp(position.Offset, 0, chars.Length());
  std::int32_t s = o;
  std::int32_t e = o;
  while (e < chars.Length() && !chars.IsDelimiter(e, separators)) ++e;
  while (s > 0 && !chars.IsDelimiter(s - 1, separators)) --s;
  while (s < e && chars.At(s) > 127 && !IsAnsiAlphaNumeric(chars.At(s))) ++s;
  // Trimming has moved the start past the position, which stood among the trimmed characters. A
  // span that does not hold the position would mislead callers, so the result is empty.
  if (s > o) return EmptySpanAt(position, o);
  TDocSpan span = EmptySpanAt(position, s);
  span.Length = e - s;
  return span;
}

TDocSpan WordSpan(TDoc& doc, const TDocPosition& position, const TCharTable& separators) {
  TPar* par = doc.Par(position.Par);
  if (par == nullptr) return EmptySpanAt(position, position.Offset);
  return WordSpan(TParChars(*par), position, separators);
}

const std::uint8_t* PlainOf(TDoc& doc, std::int32_t par) {
  TPar* p = doc.Par(par);
  return p != nullptr ? p->PlainText.Data() : nullptr;
}

// Tests the letters only, in either case, and not their order: "xiv" passes, and so does "mix".
// IsEnumeratorAt also asks for a closing bracket or full stop behind the text.
bool IsRoman(const AnsiString& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (std::string_view("CDILMVX").find(static_cast<char>(std::toupper(static_cast<unsigned char>(c)))) ==
        std::string_view::npos)
      return false;
  return true;
}

bool IsAbbreviation(const AnsiString& word) {
  // Alternating non-digit characters and full stops, ending in a full stop, two stops at least.
  if (word.size() < 4 || word.back() != '.') return false;
  int stops = 0;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const bool stop = word[i] == '.';
    // Odd indices must be stops and even ones must not. "e.g." has its stops at 1 and 3 and
    // passes; "etc." fails at index 1, where a letter stands in place of a stop.
    if (stop != (i % 2 == 1)) return false;
    if (!stop && word[i] >= '0' && word[i] <= '9') return false;
    stops += stop ? 1 : 0;
  }
  return stops >= 2;
}

}  // namespace

// A drive at the front is enough by itself, so "C:\notes" passes without an extension. Otherwise
// the part behind the last slash or backslash needs an extension from the list: "a/b.TXT" passes
// if the list has "txt", and "readme" does not pass.
bool LooksLikeFilePath(const AnsiString& text, const std::vector<AnsiString>* knownExtensions) {
  if (knownExtensions == nullptr) {
    static const std::vector<AnsiString> defaults = DefaultAutocorrectFileExts();
    const TOptions* options = Options();
    knownExtensions = options != nullptr ? &options->Autocorrect.FileExts : &defaults;
  }
  AnsiString rest = text;
  bool drive = false;
  if (rest.size() >= 2 && std::isalpha(static_cast<unsigned char>(rest[0])) && rest[1] == ':') {
    drive = true;
    rest.erase(0, 2);
    if (!rest.empty() && (rest[0] == '\\' || rest[0] == '/')) rest.erase(0, 1);
  }
  bool known = false;
  const std::size_t slash = rest.find_last_of("\\/");
  const AnsiString name = slash == AnsiString::npos ? rest : rest.substr(slash + 1);
  if (const std::size_t dot = name.rfind('.'); !name.empty() && dot != AnsiString::npos) {
    AnsiString ext = name.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Lowers both sides, so entries of the list may be in any case, but the list has to be sorted
    // in this same caseless order for the binary search to work.
    const auto lower = [](const AnsiString& a, const AnsiString& b) {
      return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
      });
    };
    if (!ext.empty() && std::binary_search(knownExtensions->begin(), knownExtensions->end(), ext, lower)) {
      rest.resize(rest.size() - name.size());
      known = true;
    }
  }
  return known || drive;
}

// ---------------------------------------------------------------------------------------------
// Texts

void TDoc::GetSpanText(const TDocSpan& span, AnsiString& out) {
  // The text can be shorter than the span, since control codes matched by no branch below are left
  // out. Offsets into the result are therefore not paragraph offsets. A span reaching past the
  // paragraph is cut, and a negative length counts as 0.
  out.clear();
  TPar* par = Par(span.Start.Par);
  if (par == nullptr) return;
  const std::int32_t from = std::clamp(span.Start.Offset, 0, par->CharCount());
  const std::int32_t to = std::clamp(from + std::max(span.Length, 0), from, par->CharCount());
  const std::uint8_t* plain = par->PlainText.Data();
  out.reserve(static_cast<std::size_t>(to - from));
  for (std::int32_t i = from; i < to; ++i) {
    const std::uint8_t c = plain[i];
    if (c >= 32) {
      out += static_cast<char>(c);
    } else if ((c >= pcColumnBreak && c <= pcTab) || c == pcNoBreakSpace || (c >= pcEnSpace && c <= pcQuarterEmSpace)) {
      out += ' ';
    } else if (c == pcNoBreakHyphen) {
      out += '-';
    } else if (c == pcEmDash) {
      out += static_cast<char>(151);
    } else if (c == pcEnDash) {
      out += static_cast<char>(150);
    }
  }
}

// With dsSearchNotation set, special characters that have a notation are written as "^" codes, and
// this wins over flatten. Otherwise flatten turns breaks, tabs and wide spaces into single blanks,
// which keeps the text on one line.
void TDoc::GetSpanWideText(const TDocSpan& span, bool flatten, WideString& out) {
  out.clear();
  TPar* par = Par(span.Start.Par);
  if (par == nullptr) return;
  const WideString& wide = par->WideText();  // text runs in their fonts' code pages
  const std::int32_t from = std::clamp(span.Start.Offset, 0, par->CharCount());
  const std::int32_t to = std::clamp(from + std::max(span.Length, 0), from, par->CharCount());
  const bool notation = Flag(dsSearchNotation);
  auto lineEnd = [&] { out += flatten ? u" " : u"\r\n"; };
  // Paragraph offset of the cursor. Text runs advance it by their length and character tags by
  // one; other tags take no offset, so they must be skipped without counting.
  std::int32_t index = 0;
  for (TContentCursor c(par->Content); !c.AtEnd() && index < to; c.Next()) {
    if (c.IsText()) {
      const std::int32_t runEnd = index + c.RunLength();
      // Only the overlap of run and span is copied. For a run at 0 to 10 and a span from 4 to 6,
      // that is the two characters at 4 and 5.
      const std::int32_t a = std::max(index, from);
      const std::int32_t b = std::min(runEnd, to);
      if (a < b) out.append(wide, static_cast<std::size_t>(a), static_cast<std::size_t>(b - a));
      index = runEnd;
      continue;
    }
    if (!c.IsCharacterTag()) continue;
    // The count must go up for tags before the span too, or every later offset would be too low.
    if (index++ < from) continue;
    const std::uint8_t code = c.Code();
    if (code == tcWideChar) {
      out += static_cast<char16_t>(c.Value());
      continue;
    }
    if (code == tcSectionBreak || code == tcReserved26 || code == tcReserved27) {
      if (notation && code == tcSectionBreak)
        out += u"^b";
      else
        lineEnd();
      continue;
    }
    if (code == tcPicture || code == tcObject) {
      out += notation ? (code == tcPicture ? u"^g" : u"^o") : u" ";
      continue;
    }
    const std::uint8_t plain = c.PlainCode();
    // Characters without a notation, such as a no-break space, fall through to the plain
    // conversion below.
    if (notation) {
      const char16_t* special = nullptr;
      switch (plain) {
        case pcParEnd: special = u"^p"; break;
        case pcColumnBreak: special = u"^n"; break;
        case pcLineBreak: special = u"^l"; break;
        case pcPageBreak: special = u"^m"; break;
        case pcTab: special = u"^t"; break;
        case pcEmDash: special = u"^+"; break;
        case pcEnDash: special = u"^="; break;
        default: break;
      }
      if (special != nullptr) {
        out += special;
        continue;
      }
    }
    switch (plain) {
      case pcParEnd:
      case pcColumnBreak:
      case pcLineBreak: lineEnd(); break;
      case pcPageBreak: out += flatten ? u" " : u"\f"; break;
      case pcTab: out += flatten ? u" " : u"\t"; break;
      case pcNoBreakSpace: out += u' '; break;
      case pcNoBreakHyphen: out += u'-'; break;
      case pcEmDash: out += u'\u2014'; break;
      case pcEnDash: out += u'\u2013'; break;
      case pcEnSpace: out += flatten ? u' ' : u'\u2002'; break;
      case pcEmSpace: out += flatten ? u' ' : u'\u2003'; break;
      case pcQuarterEmSpace: out += flatten ? u' ' : u'\u2005'; break;
      default: break;  // optional hyphens, note numbers and the like give nothing
    }
  }
}

namespace {
// The range's part in its first paragraph, without the paragraph mark when the range goes on.
TDocSpan FirstParagraphSpan(TDoc& doc, const TDocRange& range) {
  TDocSpan span;
  span.Start = range.Start;
  const TPar* par = doc.Par(range.Start.Par);
  if (par == nullptr) return span;
  // For a range that goes on into later paragraphs, CharCount() - 1 is the offset of the paragraph
  // mark, so the span stops right before it.
  const std::int32_t end = range.End.Par == range.Start.Par ? range.End.Offset : par->CharCount() - 1;
  span.Length = std::max(0, end - range.Start.Offset);
  return span;
}
}  // namespace

void TDoc::GetParagraphRangeText(const TDocRange& range, AnsiString& out) {
  GetSpanText(FirstParagraphSpan(*this, range), out);
}

void TDoc::GetParagraphRangeWideText(const TDocRange& range, bool flatten, WideString& out) {
  GetSpanWideText(FirstParagraphSpan(*this, range), flatten, out);
}

void TDoc::GetParagraphDisplayText(std::int32_t parIndex, WideString& out) {
  out.clear();
  TPar* par = Par(parIndex);
  if (par == nullptr) return;
  const WideString& wide = par->WideText();
  // The font is followed through the attribute tags, because a run does not carry it. The default
  // holds until the first font tag.
  std::int32_t font = DefaultCharFormat.Font;
  std::int32_t index = 0;
  WideString text;
  for (TContentCursor c(par->Content); !c.AtEnd(); c.Next()) {
    if (c.IsAttributeTag()) {
      if (c.Code() == cfFont) font = c.Value();
    } else if (c.IsText()) {
      // Codes in a symbol font stand for pictures and would read as unrelated letters, so the run
      // gives blanks of the same length.
      if (IsSymbolCharset(font))
        text.append(static_cast<std::size_t>(c.RunLength()), u' ');
      else
        text.append(wide, static_cast<std::size_t>(index), static_cast<std::size_t>(c.RunLength()));
      index += c.RunLength();
    } else if (c.IsCharacterTag()) {
      ++index;
      if (c.Code() == tcWideChar) {
        text += static_cast<char16_t>(c.Value());
      } else if (c.Code() == tcSpecialChar && c.PlainCode() >= pcNoBreakHyphen && c.PlainCode() <= pcEnDash) {
        // No-break hyphens and dashes become a plain hyphen. Optional hyphens give nothing, and
        // other character tags a blank, so the words around a tab or break stay apart.
        text += u'-';
      } else if (!(c.Code() == tcSpecialChar && c.PlainCode() == pcOptionalHyphen)) {
        text += u' ';
      }
    }
  }
  TCharFormat format;
  TDocRange range;
  MakeRange(parIndex, 0, parIndex, par->CharCount(), range);
  GetRangeCharFormat(range, format, false);
  // Capitals are applied to the text before the list number is put in front, so the number keeps
  // its own case. One format is asked for the whole paragraph; capitals on only a part of it do
  // not change single words.
  if (format[cfSmallCaps] == 1 || format[cfAllCaps] == 1) text = platform::UpperCaseWide(text);
  WideString number;
  par->GetListNumberText(number);
  out = number + text;
  // Trimming comes last, after the number is joined on, so blanks left by symbols or breaks at
  // either end go as well. A result of nothing but blanks becomes empty.
  const std::size_t first = out.find_first_not_of(u' ');
  if (first == WideString::npos) {
    out.clear();
    return;
  }
  out = out.substr(first, out.find_last_not_of(u' ') - first + 1);
}

// ---------------------------------------------------------------------------------------------
// Words and links

void TDoc::GetWordAt(const TDocPosition& position, TDocSpan& out) {
  if (TreatUrlsAsWords()) {
    // The address search comes first because an address contains word separators such as full
    // stops, at which the word search could stop.
    FindUrlAt(position, out);
    if (out.Length > 0) return;
  }
  out = WordSpan(*this, position, CharTables().WordSeparators);
}

void TDoc::FindUrlAt(const TDocPosition& position, TDocSpan& out) {
  TPar* par = Par(position.Par);
  out = EmptySpanAt(position, position.Offset);
  if (par == nullptr) return;
  const std::uint8_t* plain = par->PlainText.Data();
  const std::int32_t length = par->CharCount();
  const std::int32_t o = std::clamp(position.Offset, 0, length);
  std::int32_t s = o;
  std::int32_t e = o;
  while (s > 0 && UrlChars[plain[s - 1]] != 0) --s;
  while (e < length && UrlChars[plain[e]] != 0) ++e;
  while (e > s && UrlTrim[plain[e - 1]] != 0) --e;
  while (s < e && UrlTrim[plain[s]] != 0 && plain[s] != '+') ++s;
  // The position stood on characters that were trimmed off. The empty span is then put at the
  // trimmed start, not at the position; callers should test Length only.
  if (o < s || o > e) {
    out = EmptySpanAt(position, s);
    return;
  }
  const std::string_view text(reinterpret_cast<const char*>(plain + s), static_cast<std::size_t>(e - s));
  if (e > s && LooksLikeUrl(text)) {
    out = EmptySpanAt(position, s);
    out.Length = e - s;
  } else {
    out = EmptySpanAt(position, o);
  }
}

namespace {
std::string_view PlainView(const TPar& par) {
  return {reinterpret_cast<const char*>(par.PlainText.Data()), static_cast<std::size_t>(std::max(par.CharCount(), 0))};
}
}  // namespace

bool MayHoldUrl(const TPar& par) { return HasDomainLikeDot(PlainView(par)); }
bool MayHoldFilePath(const TPar& par) { return PlainView(par).find('.') != std::string_view::npos; }

void TDoc::FindFilePathAt(const TDocPosition& position, TDocSpan& out) {
  static const TCharTable* cached = nullptr;
  static TCharTable separators{};
  static TCharTable builtFrom{};
  // The separators follow the program-wide tables, which start-up may rebuild.
  if (cached == nullptr || builtFrom != CharTables().WordSeparators) {
    separators = FilePathSeparators();
    builtFrom = CharTables().WordSeparators;
    cached = &separators;
  }
  TPar* par = Par(position.Par);
  out = EmptySpanAt(position, position.Offset);
  if (par == nullptr) return;
  // A name passes only with an extension: without a full stop around the position there is
  // none to find (symbol characters could only shorten the run).
  const std::uint8_t* plain = par->PlainText.Data();
  {
    const std::int32_t length = par->CharCount();
    const std::int32_t o = std::clamp(position.Offset, 0, length);
    bool stop = false;
    // Looks for a full stop to the right of the position, then to the left, up to the nearest
    // separator. This cheap test spares most positions the word search and the extension lookup.
    for (std::int32_t i = o; i < length && separators[plain[i]] == 0 && !stop; ++i) stop = plain[i] == '.';
    for (std::int32_t i = o - 1; i >= 0 && separators[plain[i]] == 0 && !stop; --i) stop = plain[i] == '.';
    if (!stop) return;
  }
  out = WordSpan(*this, position, separators);
  if (out.Length == 0) return;
  std::int32_t s = out.Start.Offset;
  std::int32_t e = s + out.Length;
  while (e > s && PathTrim[plain[e - 1]] != 0) --e;
  while (s < e && PathTrim[plain[s]] != 0) ++s;
  const AnsiString text(reinterpret_cast<const char*>(plain + s), static_cast<std::size_t>(e - s));
  // A position on a trimmed character, such as a bracket before the name, does not count as being
  // on the path, even if the rest is one.
  if (e == s || !LooksLikeFilePath(text) || position.Offset < s || position.Offset > e) {
    out = EmptySpanAt(position, position.Offset);
    return;
  }
  out.Start.Offset = s;
  out.Length = e - s;
}

void TDoc::GetLinkAt(const TDocPosition& position, TDocSpan& out) {
  FindUrlAt(position, out);
  if (out.Length == 0) FindFilePathAt(position, out);
}

void TDoc::GetLinkOrWordAt(const TDocPosition& position, TDocSpan& out) {
  GetLinkAt(position, out);
  if (out.Length == 0) GetWordAt(position, out);
}

// The text must be the span's own text without the closing mark, which is read from the paragraph.
// For "12) Text" the span is 0 to 2, the text "12", and the ")" is found at offset 2.
bool TDoc::IsEnumeratorAt(const TDocSpan& span, const AnsiString& text) {
  const std::uint8_t* plain = PlainOf(*this, span.Start.Par);
  if (plain == nullptr || span.Length <= 0 || text.empty()) return false;
  const TPar& par = *Par(span.Start.Par);
  const std::int32_t s = span.Start.Offset;
  const std::int32_t e = s + span.Length;
  // The end must lie inside the paragraph, because the character behind the span is read below.
  if (s < 0 || e >= par.CharCount()) return false;
  if (s > 0 && !IsObjectChar(plain[s - 1])) return false;
  // A single letter, digits only, or Roman letters pass. The empty text was turned away above;
  // all_of would accept it as a number.
  const bool letter = text.size() == 1 && std::isalpha(static_cast<unsigned char>(text[0]));
  const bool number = std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!letter && !number && !IsRoman(text)) return false;
  return IsEnumeratorEnd(plain[e]);
}

// ---------------------------------------------------------------------------------------------
// Sentences

bool TDoc::IsSentenceStart(const TDocPosition& position) {
  // Walks back from the position over quotes and blanks, then judges what stands before them. In
  // "Hi. You", offset 4 goes back to 3, finds the stop at 2 and gives true; in "e.g. this", offset
  // 5 finds the same kind of stop, but the word "e.g." is an abbreviation, so it gives false.
  TPar* par = Par(position.Par);
  if (par == nullptr) return false;
  const TParChars chars(*par);
  std::int32_t o = std::clamp(position.Offset, 0, chars.Length());
  // The language is looked up only where a rule needs it.
  std::int32_t language = NotSet;
  auto languageAt = [&] {
    if (language == NotSet) language = GetLanguageAt(position.Par, std::clamp(position.Offset, 0, chars.Length()));
    return language;
  };
  auto quoteLike = [&](std::int32_t at) {
    // Inverted marks open a sentence in Spanish only, and the language is asked for only when such
    // a mark is met.
    const std::uint8_t c = chars.At(at);
    return IsQuoteChar(c) || (IsInvertedMark(c) && IsSpanish(languageAt()));
  };
  // No sentence begins with the full stop, question or exclamation mark that ends one (the
  // inner stops of a spaced ellipsis ". . ." would otherwise start sentences).
  if (o > 0 && o < chars.Length() && IsSentenceEnd(chars.At(o))) return false;
  // 1-2. Opening quotes belong to the sentence they open.
  while (o > 0 && quoteLike(o - 1)) --o;
  if (o == 0) return true;
  // 3. The text after a bullet character and its spacing.
  if (o == 2) {
    const std::uint8_t first = chars.At(0);
    const std::uint8_t second = chars.At(1);
    TCharFormat format;
    par->GetCharFormatAt(0, format);
    const WideString& wide = par->WideText();
    const bool bullet = first == '*' || IsSymbolCharset(format.Font) ||
                        (first == pcWideChar && !wide.empty() && wide[0] >= 0xE000 && wide[0] <= 0xF8FF);
    const bool spacing = second == pcTab || second == pcNoBreakSpace || second == ' ' ||
                         (second >= pcEnSpace && second <= pcQuarterEmSpace);
    if (bullet && spacing) return true;
  }
  // 4-5. A sentence starts after blanks only.
  if (!IsBlankChar(chars.At(o - 1))) return false;
  while (o > 0 && (IsBlankChar(chars.At(o - 1)) || quoteLike(o - 1))) --o;
  if (o == 0) return true;

  // 6. The word before, with hyphens and full stops as word characters, decides.
  TDocPosition at = position;
  at.Offset = o;
  TDocPosition prev;
  GetPrevWordStart(at, prev);
  // Nothing stands before the blanks in this paragraph, so the text after them opens its first
  // sentence.
  if (SamePosition(prev, at) || prev.Par < position.Par) return true;
  // Most words follow a word of the same sentence: where the character before the blanks ends
  // no sentence, only an empty word or an enumerator before them (or a note number) could still
  // start one. Neither can be where the word before starts on a character that is no blank, no
  // closing bracket or full stop stands between it and the blanks, and the blanks start with a
  // word separator (the word ends there at the latest).
  {
    const std::uint8_t last = chars.At(o - 1);
    const TCharTable& wordSeparators = CharTables().WordSeparators;
    if (!IsSentenceEnd(last) && prev.Par == position.Par && prev.Offset < o && chars.At(0) != pcNoteNumber &&
        !IsBlankChar(chars.At(prev.Offset)) && wordSeparators[chars.At(o)] != 0) {
      bool enumeratorEnd = false;
      for (std::int32_t i = prev.Offset; i < o && !enumeratorEnd; ++i) enumeratorEnd = IsEnumeratorEnd(chars.At(i));
      if (!enumeratorEnd) return false;
    }
  }
  // A changed copy, so the shared table stays as it is. With these three as word characters,
  // "e.g." and "well-known" come out as one word for the tests below.
  TCharTable separators = CharTables().WordSeparators;
  separators['-'] = 0;
  separators[pcNoBreakHyphen] = 0;
  separators['.'] = 0;
  const TDocSpan word = WordSpan(chars, prev, separators);
  std::int32_t e = word.Start.Offset + word.Length;
  while (e < chars.Length() && !IsBlankChar(chars.At(e)) && !IsSentenceEnd(chars.At(e))) ++e;
  while (e < chars.Length() && IsSentenceEnd(chars.At(e))) ++e;
  // No word and no sentence end stand there, so there is nothing that the text could continue.
  if (e == word.Start.Offset) return true;
  AnsiString wordText;
  GetSpanText(word, wordText);

  // 6.1 Enumerators, and the text after an automatic note number.
  if (word.Length > 0 && IsEnumeratorAt(word, wordText)) return true;
  if (word.Start.Offset == 0 && chars.At(0) == pcNoteNumber) return true;
  // 6.2 The blanks (and closing quotes) follow a sentence end.
  const std::uint8_t last = chars.At(o - 1);
  if (!IsSentenceEnd(last)) return false;
  // 6.3 A quote after "!" or "?" closes a quotation inside the sentence.
  if (IsQuoteChar(chars.At(o)) && last != '.') return false;
  // 6.4 Ellipses.
  if (o >= 3 && chars.At(o - 2) == '.' && chars.At(o - 3) == '.') return false;
  // Spaced ellipsis in English (primary language 9). In "Wait . . . then" o is 10: stops at 9, 7
  // and 5, blanks at 10, 8 and 6. The test o > 4 keeps o - 5 inside the paragraph.
  if (o > 4 && chars.At(o - 3) == '.' && (languageAt() & 0x3FF) == 9) {
    auto spaced = [&](std::int32_t i) {
      const std::uint8_t c = chars.At(i);
      return c == ' ' || c == pcNoBreakSpace || (c >= pcEnSpace && c <= pcQuarterEmSpace);
    };
    if (chars.At(o - 3) == '.' && chars.At(o - 5) == '.' && spaced(o) && spaced(o - 2) && spaced(o - 4)) return false;
  }
  // 6.5 Abbreviations.
  if (IsAbbreviation(wordText)) return false;
  // The exceptions are matched against the word with its stop, and only when the word begins the
  // paragraph or follows a blank, not when it is the tail of something longer.
  const bool standsAlone = word.Start.Offset == 0 || IsBlankChar(chars.At(word.Start.Offset - 1));
  if (standsAlone &&
      LanguageServices().IsAutocorrectException(wordText, GetLanguageAt(position.Par, word.Start.Offset)))
    return false;
  return true;
}

// Works within one paragraph and leaves the paragraph mark out. In "Hi. You go." offset 5 finds
// the word "You", offset 4 is a sentence start, and the end runs on to the mark at 11, so the
// range is 4 to 11. An empty or absent paragraph gives an empty range at the position.
void TDoc::GetSentenceAt(const TDocPosition& position, TDocRange& out) {
  out.Start = out.End = position;
  TPar* par = Par(position.Par);
  if (par == nullptr || par->CharCount() == 0) return;
  const std::int32_t mark = par->CharCount() - 1;
  const std::int32_t p = position.Par;
  auto at = [&](std::int32_t offset) {
    TDocPosition x = position;
    x.Offset = offset;
    x.Line = 0;
    return x;
  };
  // The next word start inside the paragraph, the paragraph mark at most.
  auto nextStart = [&](std::int32_t offset) {
    TDocPosition to;
    GetNextWordStart(at(offset), to);
    if (to.Par != p || to.Offset > mark) return mark;
    // Moves on by at least one character until the mark is reached, so the loop that looks for the
    // sentence end must finish.
    return std::max(to.Offset, std::min(offset + 1, mark));
  };
  auto enumeratorAt = [&](const TDocSpan& span) {
    AnsiString text;
    GetSpanText(span, text);
    return IsEnumeratorAt(span, text);
  };

  // 1-2.
  TDocSpan word;
  GetWordAt(at(std::clamp(position.Offset, 0, mark)), word);
  // On an enumerator the search moves to the word behind it, so that the sentence it numbers is
  // found and not the enumerator alone.
  if (word.Length > 0 && enumeratorAt(word)) {
    const std::int32_t after = nextStart(word.Start.Offset + word.Length);
    GetWordAt(at(after), word);
    if (word.Length == 0) word = EmptySpanAt(at(after), after);
  }
  std::int32_t start;
  std::int32_t end;
  if (word.Length == 0) {
    start = word.Start.Offset >= mark ? mark : nextStart(word.Start.Offset);
    end = start + 1;
  } else {
    start = word.Start.Offset;
    // One past the word, so the search for the next start begins behind the sentence's first word.
    end = word.Start.Offset + word.Length + 1;
  }
  start = std::clamp(start, 0, mark);
  end = std::clamp(end, start, mark + 1);

  // 3. Back to the sentence start.
  while (start > 0 && !IsSentenceStart(at(start))) {
    TDocPosition prev;
    GetPrevWordStart(at(start), prev);
    // The word search left the paragraph or made no progress; the sentence then begins at the
    // paragraph start, and the loop ends.
    if (prev.Par != p || prev.Offset >= start) {
      start = 0;
      break;
    }
    start = prev.Offset;
  }
  // IsSentenceStart is also true right behind an enumerator, so the walk back stops there. This
  // takes the enumerator into the sentence.
  if (start > 0) {
    TDocPosition prev;
    GetPrevWordStart(at(start), prev);
    if (prev.Par == p && prev.Offset < start) {
      TDocSpan before;
      GetWordAt(prev, before);
      if (before.Length > 0 && enumeratorAt(before)) start = before.Start.Offset;
    }
  }

  // 4. Quotes around it.
  const std::uint8_t* plain = par->PlainText.Data();
  auto quoteLike = [&](std::uint8_t c) {
    return IsQuoteChar(c) || (IsInvertedMark(c) && IsSpanish(GetLanguageAt(p, start)));
  };
  // The end must lie beyond the start: at the start itself IsSentenceStart could hold at once and
  // leave the sentence empty, and the quote loop reads the character at end - 1.
  end = std::max(end, start + 1);
  while (start > 0 && quoteLike(plain[start - 1])) --start;
  while (end <= mark && quoteLike(plain[end - 1])) ++end;

  // 5. On to the next sentence start, then back over blanks.
  while (end < mark && !IsSentenceStart(at(end))) end = nextStart(end);
  end = std::min(end, mark);
  while (end > start && IsBlankChar(plain[end - 1])) --end;
  if (end < start) end = start;

  MakeRange(p, start, p, end, out);
}
