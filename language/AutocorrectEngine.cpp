#include "language/AutocorrectEngine.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Editing.h"
#include "document/FieldInstr.h"
#include "document/FieldMarks.h"
#include "document/Fields.h"
#include "document/Fragment.h"
#include "document/LanguageServices.h"
#include "document/ListOperations.h"
#include "document/Lists.h"
#include "document/Operation.h"
#include "document/OperationBodies.h"
#include "document/Paragraph.h"
#include "document/Pictures.h"
#include "document/RangeText.h"
#include "document/SmartSpacing.h"
#include "foundation/CharClasses.h"
#include "foundation/Content.h"
#include "foundation/Fonts.h"
#include "foundation/Options.h"
#include "foundation/Units.h"
#include "language/AutocorrectOptions.h"
#include "language/LanguageToolServices.h"
#include "language/Spellcheck.h"
#include "platform/CodePage.h"
#include "platform/Keyboard.h"
#include "platform/Locale.h"

namespace {

TAutocorrectManager* BodiesManager = nullptr;

constexpr char16_t NoBreakSpace = 0x00A0;

// The quotation marks of the styles: double opening, double closing, single opening, single
// closing (Windows-1252).
constexpr std::array<std::array<std::uint8_t, 4>, 4> QuoteStyles = {{
    {0x93, 0x94, 0x91, 0x92},
    {0xAB, 0xBB, 0x91, 0x92},
    {0x84, 0x93, 0x91, 0x92},
    {0xBB, 0xAB, 0x91, 0x92},
}};

bool IsApostrophe(std::uint8_t c) { return c == '\'' || c == 0x91 || c == 0x92 || c == 0x60; }
bool IsBlank(std::uint8_t c) { return c == ' ' || c == pcNoBreakSpace || (c >= 19 && c <= 21); }
bool IsBreakCode(std::uint8_t c) { return c >= 2 && c <= 8; }
bool IsAnsiLetter(std::uint8_t c) { return std::isalpha(c) != 0 || c >= 0xC0 || c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9A || c == 0x9C || c == 0x9E || c == 0x9F; }
bool IsAnsiDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

// The word-delimiter table, with the apostrophe's own entry chosen by the caller (the rules
// take it as a delimiter or as a letter).
// The AutoCorrect switches of the options, only read (a copy would copy the file extensions on
// every call).
const TAutocorrectOptions& RuleSwitches() {
  static const TAutocorrectOptions defaultSwitches;
  const TOptions* options = Options();
  return options != nullptr ? options->Autocorrect : defaultSwitches;
}

// The language's smart-spacing separator sets, read where its options keep them.
TSeparatorSetsView SpacingSetsOf(const TAutocorrectLangOptions& o) { return {o.SepL, o.SepR, o.Quotes}; }

bool IsDelimiter(std::uint8_t c, bool apostropheDelimits) {
  if (c == '\'') return apostropheDelimits;
  if (c < 32) return c != pcWideChar;
  return IsWordSeparator(c);
}

bool IsOpeningQuote(const TAutocorrectLangOptions& o, std::uint8_t c) {
  return c == 0x84 || (c == 0x93 && o.Quotes != 2) || (c == 0xBB && o.Quotes == 3) || (c == 0xAB && o.Quotes != 3);
}
bool IsClosingQuote(const TAutocorrectLangOptions& o, std::uint8_t c) {
  return c == 0x94 || (c == 0x93 && o.Quotes == 2) || (c == 0xAB && o.Quotes == 3) || (c == 0xBB && o.Quotes != 3);
}
bool IsOpeningChar(const TAutocorrectLangOptions& o, std::uint8_t c) {
  return IsOpeningQuote(o, c) || c == '(' || c == '[' || c == '{';
}
bool IsClosingChar(const TAutocorrectLangOptions& o, std::uint8_t c) {
  return IsClosingQuote(o, c) || c == ')' || c == ']' || c == '}';
}

TMemory AnsiMemory(const AnsiString& s) {
  TMemory m;
  m.AppendBlock(s.data(), static_cast<std::int32_t>(s.size()));
  return m;
}
TMemory WideMemory(const WideString& s) {
  TMemory m;
  for (const char16_t c : s) {
    m.AppendByte(static_cast<std::uint8_t>(c & 0xFF));
    m.AppendByte(static_cast<std::uint8_t>(c >> 8));
  }
  return m;
}

// While a run over a document tries rules without changing it, the rules at one position
// look at the same words and texts again and again: they are kept here until the text can
// have changed (a rule would change it, or the language memo is told to forget).
struct TProbeMemo {
  const TDoc* Doc = nullptr;
  const TPar* Par = nullptr;
  const std::uint8_t* Text = nullptr;
  std::int32_t Count = -1, ParIndex = -1, Offset = -1;
  std::array<bool, 4> HasWord{};
  std::array<TDocSpan, 4> Words{};  // by apostrophe delimiting (2) and slash a letter (1)
  struct TText {
    std::int32_t Start = 0, End = -1;
    AnsiString Text;
  };
  std::array<TText, 4> Texts{};
  std::size_t NextText = 0;
  struct TUrl {
    std::int32_t Offset = -1;
    TDocSpan Span;
  };
  std::array<TUrl, 4> Urls{};
  std::size_t NextUrl = 0;
  // Whether the paragraph can hold an address at all (kept over its positions): an address needs
  // a full stop followed by a digit or two letters.
  const TPar* UrlPar = nullptr;
  bool UrlPossible = true;

  void Forget() {
    Doc = nullptr;
    Par = nullptr;
    UrlPar = nullptr;
  }
  bool MayHoldUrl(const TPar& par) {
    if (UrlPar != &par) {
      UrlPar = &par;
      UrlPossible = ::MayHoldUrl(par);
    }
    return UrlPossible;
  }
  // The memo is for this position of the paragraph as its text is now.
  void For(const TDoc& doc, std::int32_t parIndex, const TPar& par, std::int32_t offset) {
    if (Doc == &doc && Par == &par && ParIndex == parIndex && Offset == offset && Count == par.CharCount() &&
        Text == par.PlainText.Data())
      return;
    Doc = &doc;
    Par = &par;
    ParIndex = parIndex;
    Offset = offset;
    Count = par.CharCount();
    Text = par.PlainText.Data();
    HasWord.fill(false);
    for (TText& t : Texts) t.End = -1;
    NextText = 0;
    for (TUrl& u : Urls) u.Offset = -1;
    NextUrl = 0;
  }
};
TProbeMemo ProbeMemo;
int ProbingRule = -1;  // the rule a probing call is trying
bool ProbeStopped = false;  // it stopped where the rule would edit (without an exception)
std::int32_t ProbeMemoScopes = 0;  // the language memo's scopes: a run is going on

// One engine call.
struct TRun {
  TDoc& Doc;
  TAutocorrectManager& Manager;
  TAutocorrectLangOptions& O;
  TDocPosition& Position;
  std::int32_t Language;
  std::int32_t Flags;
  const TAutocorrectOptions& Switches;
  bool ApostropheDelimits = true;
  mutable std::int16_t TimeSeparator = -1;  // asked once a call
  mutable TPar* ProbedPar = nullptr;  // a probing call edits nothing: its paragraph stays

  // The language's separator sets, read where the options keep them (the rules do not change
  // them).
  TSeparatorSetsView SpacingSets() const { return SpacingSetsOf(O); }
  std::uint8_t SpacingTimeSep() const {
    if (TimeSeparator < 0) TimeSeparator = SpacingTimeSeparator();
    return static_cast<std::uint8_t>(TimeSeparator);
  }
  // The smart-spacing context at an offset.
  std::array<std::uint8_t, 5> SpacingContext(std::int32_t offset) const {
    std::array<std::uint8_t, 5> context{};
    GetSmartSpacingContext(Doc, Position.Par, Par(), offset, SpacingSets(), SpacingTimeSep(), context);
    return context;
  }
  TPar* Par() const {
    if ((Flags & aeProbe) == 0) return Doc.Par(Position.Par);
    if (ProbedPar == nullptr) ProbedPar = Doc.Par(Position.Par);
    return ProbedPar;
  }
  std::int32_t Length() const {
    const TPar* p = Par();
    return p != nullptr ? p->CharCount() : 0;
  }
  std::uint8_t At(std::int32_t offset) const {
    const TPar* p = Par();
    if (p == nullptr || offset < 0 || offset >= p->CharCount()) return 0;
    return p->PlainText.Data()[offset];
  }
  TDocPosition Pos(std::int32_t offset) const {
    TDocPosition p = Position;
    p.Offset = offset;
    return p;
  }
  // The memo for this call's position, when it may be used.
  TProbeMemo* Memo() const {
    if ((Flags & aeProbe) == 0 || ProbeMemoScopes <= 0) return nullptr;
    const TPar* p = Par();
    if (p == nullptr) return nullptr;
    ProbeMemo.For(Doc, Position.Par, *p, Position.Offset);
    return &ProbeMemo;
  }
  // The address at an offset (FindUrlAt).
  TDocSpan UrlAt(std::int32_t offset) const {
    TProbeMemo* memo = Memo();
    if (memo != nullptr)
      for (const TProbeMemo::TUrl& u : memo->Urls)
        if (u.Offset == offset) return u.Span;
    TDocSpan url;
    if (memo != nullptr && !memo->MayHoldUrl(*Par())) {
      url.Start = Pos(offset);  // no address there
      url.Length = 0;
    } else {
      Doc.FindUrlAt(Pos(offset), url);
    }
    if (memo != nullptr) {
      TProbeMemo::TUrl& u = memo->Urls[memo->NextUrl++ % memo->Urls.size()];
      u.Offset = offset;
      u.Span = url;
    }
    return url;
  }
  AnsiString Text(std::int32_t start, std::int32_t end) const {
    TProbeMemo* memo = Memo();
    if (memo != nullptr)
      for (const TProbeMemo::TText& t : memo->Texts)
        if (t.Start == start && t.End == end) return t.Text;
    AnsiString out = SpanText(start, end);
    if (memo != nullptr) {
      TProbeMemo::TText& t = memo->Texts[memo->NextText++ % memo->Texts.size()];
      t.Start = start;
      t.End = end;
      t.Text = out;
    }
    return out;
  }
  AnsiString SpanText(std::int32_t start, std::int32_t end) const {
    TDocSpan span;
    span.Start = Pos(start);
    span.Length = end - start;
    AnsiString out;
    Doc.GetSpanText(span, out);
    return out;
  }
  bool InField(std::int32_t offset, std::uint8_t type = 255) const {
    return Doc.FindFieldAt(Pos(offset), nullptr, TFieldTypeSet(), type, 0) != nullptr;
  }
  bool SymbolFontAt(std::int32_t offset) const {
    TCharFormat f;
    TPar* p = Par();
    if (p == nullptr) return false;
    p->GetCharFormatAt(offset, f);
    const TFontManager* fonts = FontManager();
    return fonts != nullptr && f.Font >= 0 && f.Font < fonts->FontCount() &&
           fonts->Font(f.Font).Charset == platform::SYMBOL_CHARSET;
  }

  // A probing call stops at the first edit a rule would make.
  struct TWouldChange {};
  void Probed() const {
    if ((Flags & aeProbe) != 0) throw TWouldChange{};
  }
  // The same for the rules that change text most often, without the cost of an exception: true
  // when the rule is to return at once.
  bool StopsHere() const {
    if ((Flags & aeProbe) == 0) return false;
    ProbeStopped = true;
    return true;
  }

  // Before an edit of start..end.
  void Before(std::int32_t start, std::int32_t end) {
    Probed();
    if ((Flags & aeRuleByRule) != 0 && Doc.CurrentOperation != nullptr) {
      Doc.CurrentOperation->CaretBefore = Position;
      Doc.CurrentOperation->SelectionBefore.SetSingleRange(Position.Par, start, Position.Par, end);
    }
    Doc.UpdateTypingFormat(Pos(start), true);
  }
  void After(std::int32_t start, std::int32_t end) {
    if ((Flags & aeRuleByRule) == 0) return;
    Doc.PendingPostActions.Selection.SetSingleRange(Position.Par, start, Position.Par, end);
    Doc.MergePostActions();
  }
  // The rules replace and delete only text they matched (words, quotes, blanks), which holds no
  // note mark or break: no story can be left without its reference, so the clean-up after the
  // delete (a walk over every field of the document) is not needed.
  void Replace(std::int32_t start, std::int32_t end, const AnsiString& text) {
    Probed();
    Doc.ReplaceRangeWithText(Pos(start), Pos(end), ieNoStoryCleanUp, AnsiMemory(text));
  }
  void ReplaceWide(std::int32_t start, std::int32_t end, const WideString& text) {
    Probed();
    Doc.ReplaceRangeWithText(Pos(start), Pos(end), ieUtf16 | ieNoStoryCleanUp, WideMemory(text));
  }
  // Applies the set fields of wanted to start..end; false when they were all in place.
  bool Format(std::int32_t start, std::int32_t end, const TCharFormat& wanted) {
    if (end <= start) return false;
    TDocRange range;
    MakeRange(Position.Par, start, Position.Par, end, range);
    // Every wanted value already in place: nothing to do.
    bool inPlace = true;
    if (TPar* p = Par()) {
      for (std::int32_t o = start; o < end && inPlace; ++o) {
        TCharFormat present;
        p->GetCharFormatAt(o, present);
        for (int field = 0; field < CharFormatFieldCount && inPlace; ++field)
          if (wanted[field] != NotSet && present[field] != wanted[field]) inPlace = false;
      }
    }
    if (inPlace) return false;
    Probed();
    if (Doc.PendingPostActions.ReformatFromPar == NotSet) Doc.RequestReformatFrom(Position.Par);
    const TDocPosition caret = Doc.Caret;
    Doc.FormatFont(nullptr, &range, wanted, 1);
    Doc.Caret = caret;
    return true;
  }

  // The word before the position: back over delimiters, then over the word; with urls an
  // address found there is the word.
  TDocSpan WordBefore(bool slashIsLetter = false) const {
    TProbeMemo* memo = Memo();
    const std::size_t kind = (ApostropheDelimits ? 2u : 0u) + (slashIsLetter ? 1u : 0u);
    if (memo != nullptr && memo->HasWord[kind]) return memo->Words[kind];
    const TDocSpan span = FindWordBefore(slashIsLetter);
    if (memo != nullptr) {
      memo->Words[kind] = span;
      memo->HasWord[kind] = true;
    }
    return span;
  }
  TDocSpan FindWordBefore(bool slashIsLetter) const {
    TDocSpan span;
    span.Start = Position;
    const TPar* par = Par();
    const std::int32_t length = par != nullptr ? par->CharCount() : 0;
    std::int32_t e = std::clamp(Position.Offset, 0, length);
    // e and s stay inside the paragraph: its text is read directly.
    const auto* text = par != nullptr ? reinterpret_cast<const std::uint8_t*>(par->PlainText.Data()) : nullptr;
    auto delimiter = [&](std::uint8_t c) { return !(slashIsLetter && c == '/') && IsDelimiter(c, ApostropheDelimits); };
    while (e > 0 && delimiter(text[e - 1])) --e;
    std::int32_t s = e;
    while (s > 0 && !delimiter(text[s - 1])) --s;
    if (e > s) {
      const TDocSpan url = UrlAt(e - 1);
      if (url.Length > 0 && url.Start.Offset <= s && url.Start.Offset + url.Length >= e) {
        s = url.Start.Offset;
        e = url.Start.Offset + url.Length;
      }
    }
    span.Start.Offset = s;
    span.Length = e - s;
    return span;
  }

  bool SpellcheckerAccepts(const AnsiString& word) const {
    return AutocorrectSurroundings().CheckWord(word, Language) == 1;
  }
};

// ---- rule 0: replacement pairs

// ASCII's letters and digits are its only alphanumeric characters.
bool IsAlnumWide(char16_t c) {
  return c < 128 ? IsAnsiAlphaNumeric(static_cast<std::uint8_t>(c)) : platform::IsAlphaNumericWide(c);
}
bool IsDigitWide(char16_t c) { return c >= u'0' && c <= u'9'; }

bool AllLower(const WideString& s, std::int32_t lang) {
  return platform::LowerCaseWide(s, static_cast<platform::LangId>(lang)) == s;
}
bool AllCapitals(const WideString& s, std::int32_t lang) {
  bool letter = false;
  for (const char16_t c : s)
    if (platform::IsLetterWide(c)) letter = true;
  return letter && platform::UpperCaseWide(s, static_cast<platform::LangId>(lang)) == s;
}
// A part between spaces, apostrophes and hyphens that is a capital followed by lower case only.
bool HasCapitalisedPart(const WideString& s, std::int32_t lang) {
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t j = i;
    while (j < s.size() && s[j] != u' ' && s[j] != u'\'' && s[j] != u'-') ++j;
    if (j - i >= 2) {
      const WideString part = s.substr(i, j - i);
      const WideString first = part.substr(0, 1), rest = part.substr(1);
      if (platform::IsLetterWide(part[0]) && AllCapitals(first, lang) && AllLower(rest, lang) &&
          platform::LowerCaseWide(first, static_cast<platform::LangId>(lang)) != first)
        return true;
    }
    i = j + 1;
  }
  return false;
}

char16_t DropAccentWide(char16_t c) {
  switch (c) {
    case 0xC0: case 0xC1: case 0xC2: return u'A';
    case 0xC8: case 0xC9: case 0xCA: return u'E';
    case 0xCC: case 0xCD: case 0xCE: return u'I';
    case 0xD2: case 0xD3: case 0xD4: return u'O';
    case 0xD9: case 0xDA: case 0xDB: return u'U';
    default: return c;
  }
}

// Typed matches key by the case rule (not exactly).
bool MatchesByCase(const WideString& typed, const WideString& key, std::int32_t lang, bool unaccentedCapitals) {
  if (typed.size() != key.size()) return false;
  const auto l = static_cast<platform::LangId>(lang);
  const WideString ut = platform::UpperCaseWide(typed, l);
  WideString uk = platform::UpperCaseWide(key, l);
  if (unaccentedCapitals)
    for (std::size_t i = 0; i < uk.size(); ++i)
      if (ut[i] == typed[i] && platform::IsLetterWide(typed[i])) uk[i] = DropAccentWide(uk[i]);
  if (ut != uk) return false;
  return AllLower(key, lang) || (HasCapitalisedPart(key, lang) && (HasCapitalisedPart(typed, lang) || AllCapitals(typed, lang)));
}

// CompareListText(KeyOfLine(line), target, false) without looking for the line's tab first.
int CompareKeyOfLine(std::string_view line, std::string_view target) {
  for (std::size_t i = 0;; ++i) {
    const bool keyEnd = i >= line.size() || line[i] == '\t';
    const bool targetEnd = i >= target.size();
    if (keyEnd || targetEnd) return keyEnd && targetEnd ? 0 : (keyEnd ? -1 : 1);
    const auto x = static_cast<unsigned char>(FoldListChar(line[i]));
    const auto y = static_cast<unsigned char>(FoldListChar(target[i]));
    if (x != y) return x < y ? -1 : 1;
  }
}

// The pairs are looked for in the characters before the position, at most this many.
constexpr std::int32_t PairSpanLength = 64;

struct TPairSearch {
  explicit TPairSearch(TRun& run) : R(run) {}
  TRun& R;
  std::u16string_view Text;  // the span: the paragraph's text before the position
  std::int32_t SpanStart = 0;
  bool EndsWithOther = false;
  int CodePage = 1252;
  bool UnaccentedCapitals = false;
  // The best pair so far.
  std::size_t BestLength = 0;
  bool BestExact = false;

  void AnsiInto(std::u16string_view w, AnsiString& out) const {
    // ASCII stands for itself in the Windows ANSI code pages: most suffixes need no table.
    if (CodePage >= 1250 && CodePage <= 1258 && std::all_of(w.begin(), w.end(), [](char16_t c) { return c < 128; })) {
      out.resize(w.size());
      for (std::size_t k = 0; k < w.size(); ++k) out[k] = static_cast<char>(w[k]);
      return;
    }
    platform::WideToMultiByte(CodePage, w, out, nullptr);
  }
  WideString Wide(std::string_view a) const {
    WideString out;
    platform::MultiByteToWide(CodePage, a, out);
    return out;
  }
  // Some OtherEx entry ends with text (by the case rule).
  bool OtherExEndsWith(const WideString& text) const {
    if (text.empty()) return false;
    auto lower = [](unsigned c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    for (const AnsiString& entry : R.O.OtherEx) {
      if (entry.size() < text.size()) continue;
      // Where both sides are ASCII no case rule makes different letters match: most entries
      // are left out here before their text is converted and compared.
      const std::size_t from = entry.size() - text.size();
      bool possible = true;
      for (std::size_t k = 0; k < text.size() && possible; ++k) {
        const auto e = static_cast<unsigned char>(entry[from + k]);
        const unsigned t = text[k];
        if (e < 128 && t < 128 && lower(e) != lower(t)) possible = false;
      }
      if (!possible) continue;
      const WideString tail = Wide(std::string_view(entry).substr(entry.size() - text.size()));
      if (tail == text || MatchesByCase(text, tail, R.Language, UnaccentedCapitals)) return true;
    }
    return false;
  }

  void Evaluate(std::int32_t index, const WideString& suffix) {
    TAutocorrectAt_Report& report = AutocorrectReport();
    TReplaceText_Pair pair;
    R.O.GetPair(index, pair);
    const WideString key = Wide(pair.Replace);
    if (key.empty()) return;
    WideString with = pair.With;
    for (std::size_t p; (p = with.find(u"^s^")) != WideString::npos;) with.replace(p, 3, 1, NoBreakSpace);
    const std::size_t superPos = with.find(u"^^");
    if (superPos != WideString::npos) with.erase(superPos, 2);
    const bool keyEndsAlnum = IsAlnumWide(key.back());
    WideString typed = suffix;
    if (keyEndsAlnum && EndsWithOther && !typed.empty()) typed.pop_back();
    const bool exact = typed == key;
    if (!exact && !MatchesByCase(typed, key, R.Language, UnaccentedCapitals)) return;
    const auto l = static_cast<platform::LangId>(R.Language);
    if (!exact && superPos == WideString::npos && platform::LowerCaseWide(key, l) == platform::LowerCaseWide(with, l))
      return;
    if (!(key.size() > BestLength || (key.size() == BestLength && exact && !BestExact))) return;
    if (typed == pair.With || OtherExEndsWith(typed)) return;
    BestLength = key.size();
    BestExact = exact;
    report.PairIndex = index;
    report.PairKey = key;
    report.PairWith = pair.With;
    WideString replacement = with;
    const std::int32_t typedEnd = SpanStart + static_cast<std::int32_t>(Text.size() - (suffix.size() - typed.size()));
    report.ReplaceEnd = typedEnd;
    std::int32_t start = typedEnd;
    for (std::size_t counted = 0; counted < key.size() && start > 0;) {
      --start;
      const std::uint8_t c = R.At(start);
      if (c >= 32 || (c >= 12 && c <= 15) || (c >= 19 && c <= 21) || c == pcWideChar) ++counted;
    }
    report.ReplaceStart = start;
    if (!(exact && superPos == WideString::npos)) {
      if (AllCapitals(typed, R.Language))
        replacement = platform::UpperCaseWide(replacement, l);
      else if (!typed.empty() && !replacement.empty() && AllCapitals(typed.substr(0, 1), R.Language))
        replacement[0] = platform::UpperCaseWide(replacement.substr(0, 1), l)[0];
    }
    report.SuperscriptStart = report.SuperscriptEnd = -1;
    if (superPos != WideString::npos && pair.With.size() >= superPos + 2) {
      report.SuperscriptStart = report.ReplaceStart + static_cast<std::int32_t>(superPos);
      report.SuperscriptEnd = report.ReplaceStart + static_cast<std::int32_t>(replacement.size());
      if (!replacement.empty() && (replacement.back() == u' ' || replacement.back() == NoBreakSpace))
        --report.SuperscriptEnd;
    }
    if (R.O.AllowQuotes) std::replace(replacement.begin(), replacement.end(), u'\'', u'\u2019');
    report.Replacement = replacement;
  }

  // Some key of the length starts and ends with those characters (ignoring case).
  bool MayBeKey(char first, char last, std::size_t size) const {
    const std::uint64_t length = std::uint64_t{1} << std::min<std::size_t>(size, 63);
    return (R.O.KeyLengthsByFirst[static_cast<unsigned char>(FoldListChar(first))] & length) != 0 &&
           (R.O.KeyLengthsByLast[static_cast<unsigned char>(FoldListChar(last))] & length) != 0;
  }
  // Some line's key equals target ignoring case (what Search would find), by the sorted list.
  bool Listed(std::string_view target) const {
    const auto c = static_cast<unsigned char>(FoldListChar(target[0]));
    std::int32_t lo = R.O.FirstPairIndex[c], hi = R.O.LastPairIndex[c];
    if (lo == NotSet || hi == NotSet) return false;
    while (lo <= hi) {
      const std::int32_t m = lo + (hi - lo) / 2;
      const int cmp = CompareKeyOfLine(R.O.RplcTxt[static_cast<std::size_t>(m)], target);
      if (cmp == 0) return true;
      if (cmp < 0)
        lo = m + 1;
      else
        hi = m - 1;
    }
    return false;
  }
  bool AnyKeyEquals(std::string_view target) const {
    // No key of the length starts and ends with those letters: most texts stop here.
    return !target.empty() && MayBeKey(target[0], target.back(), target.size()) && R.O.MayHaveKey(target) &&
           Listed(target);
  }

  // Every line whose key equals target ignoring case.
  void Search(std::string_view target, const WideString& suffix) {
    if (target.empty()) return;
    const auto c = static_cast<unsigned char>(FoldListChar(target[0]));
    std::int32_t lo = R.O.FirstPairIndex[c], hi = R.O.LastPairIndex[c];
    if (lo == NotSet || hi == NotSet) return;
    auto compare = [&](std::int32_t i) { return CompareKeyOfLine(R.O.RplcTxt[static_cast<std::size_t>(i)], target); };
    while (lo <= hi) {
      const std::int32_t m = lo + (hi - lo) / 2;
      const int cmp = compare(m);
      if (cmp == 0) {
        Evaluate(m, suffix);
        for (std::int32_t i = m - 1; i >= 0 && compare(i) == 0; --i) Evaluate(i, suffix);
        for (std::int32_t i = m + 1; i < static_cast<std::int32_t>(R.O.RplcTxt.size()) && compare(i) == 0; ++i)
          Evaluate(i, suffix);
        return;
      }
      if (cmp < 0)
        lo = m + 1;
      else
        hi = m - 1;
    }
  }

  // The keys have the apostrophe-like quotes as plain apostrophes.
  static char16_t Normal(char16_t c) { return c == u'`' || c == u'\u2018' || c == u'\u2019' ? u'\'' : c; }
  // Bit n of a key-length set (63: 63 and more).
  static bool HasLength(std::uint64_t lengths, std::size_t n) {
    return ((lengths >> std::min<std::size_t>(n, 63)) & 1) != 0;
  }
  // No length of the set is n or more.
  static bool AllShorter(std::uint64_t lengths, std::size_t n) {
    return static_cast<std::size_t>(std::bit_width(lengths)) <= std::min<std::size_t>(n, 63);
  }

  // The Windows ANSI code pages give a text a byte for each of its characters, ASCII standing
  // for itself, but for a surrogate pair (one byte for the two): where the span holds none, each
  // suffix's ANSI text is the end of the span's bytes, each made once.
  static bool OneBytePerChar(int codePage) {
    if (codePage < 1250 || codePage > 1258) return false;
    thread_local int known = 0;
    thread_local bool answer = false;
    if (known != codePage) {
      WideString probe;
      for (char16_t c = 0; c < 128; ++c) probe += c;
      probe += u"\u00E9\u4E00";  // a letter of some of them and a character of none
      AnsiString bytes;
      platform::WideToMultiByte(codePage, probe, bytes, nullptr);
      answer = bytes.size() == probe.size();
      for (std::size_t k = 0; k < 128 && answer; ++k) answer = bytes[k] == static_cast<char>(k);
      known = codePage;
    }
    return answer;
  }
  // The byte of a character (normalised) in the code page, false for a surrogate.
  bool ByteOf(char16_t c, char& byte) const {
    if (c < 128) {
      byte = static_cast<char>(c);
      return true;
    }
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    // The characters beyond ASCII are few in most texts: the last one is kept.
    thread_local int lastCodePage = 0;
    thread_local char16_t lastChar = 0;
    thread_local char lastByte = 0;
    if (lastCodePage != CodePage || lastChar != c) {
      thread_local AnsiString converted;
      platform::WideToMultiByte(CodePage, std::u16string_view(&c, 1), converted, nullptr);
      if (converted.size() != 1) return false;
      lastCodePage = CodePage;
      lastChar = c;
      lastByte = converted[0];
    }
    byte = lastByte;
    return true;
  }
  // The bytes of Text[from, to); false where a character has none.
  bool SpanBytes(std::array<char, PairSpanLength>& bytes, std::size_t from, std::size_t to) const {
    for (std::size_t k = to; k-- > from;) {
      const char16_t c = Text[k];
      if (c < 128)
        bytes[k] = c == u'`' ? '\'' : static_cast<char>(c);
      else if (!ByteOf(Normal(c), bytes[k]))
        return false;
    }
    return true;
  }
  // Every character of Text[from, to) has a byte.
  bool HaveBytes(std::size_t from, std::size_t to) const {
    // Most texts are all ASCII: that is found four characters at a time.
    std::uint64_t units = 0;
    std::size_t k = from;
    for (; k + 4 <= to; k += 4) {
      std::uint64_t four = 0;
      std::memcpy(&four, Text.data() + k, sizeof four);
      units |= four;
    }
    for (; k < to; ++k) units |= Text[k];
    if ((units & 0xFF80FF80FF80FF80u) == 0) return true;
    char byte = 0;
    for (k = from; k < to; ++k)
      if (Text[k] >= 128 && !ByteOf(Normal(Text[k]), byte)) return false;
    return true;
  }
  // Where the last suffix the walk looks at starts (it is the first of limit characters or
  // more): the start of the word part holding the limit-th character from the end.
  std::size_t LastSuffixStart(std::size_t limit) const {
    std::size_t j = Text.size() - limit;
    if (IsAlnumWide(Text[j]))
      while (j > 0 && IsAlnumWide(Text[j - 1]) && (!IsDigitWide(Text[j - 1]) || IsDigitWide(Text[j]))) --j;
    return j;
  }

  void Run() {
    TAutocorrectAt_Report& report = AutocorrectReport();
    report.PairIndex = -1;
    report.SuperscriptStart = -1;
    if (Text.empty()) return;
    const std::size_t n = Text.size();
    EndsWithOther = !IsAlnumWide(Text.back());
    const std::size_t limit = std::min<std::size_t>(static_cast<std::size_t>(R.O.MaxReplaceLength) + 1, n);
    // A suffix is the text's end from a word's start or a character that is no letter or digit;
    // after a word, the suffixes are also tried without the delimiter typed after it.
    const bool dropsDelimiter = EndsWithOther && n > 1 && IsAlnumWide(Normal(Text[n - 2]));
    // The suffixes' ANSI texts are ends of the span's bytes (where the code page allows): their
    // hashes are carried along from suffix to suffix, and so are the lengths a key holding all
    // their characters may have, which end the walk once they are all shorter.
    std::array<char, PairSpanLength> bytes;
    bool byBytes = !R.O.KeyHashBits.empty() && OneBytePerChar(CodePage) && SpanBytes(bytes, n - 1, n) &&
                   (!dropsDelimiter || SpanBytes(bytes, n - 2, n - 1));
    std::uint32_t wholeHash = TAutocorrectLangOptions::KeyHashSeed, cutHash = wholeHash;
    std::uint64_t wholeLengths = 0, cutLengths = 0;
    auto lengthsBy = [](const auto& table, char c) { return table[static_cast<unsigned char>(FoldListChar(c))]; };
    if (byBytes) {
      wholeLengths = lengthsBy(R.O.KeyLengthsByLast, bytes[n - 1]);
      if (dropsDelimiter) cutLengths = lengthsBy(R.O.KeyLengthsByLast, bytes[n - 2]);
    }
    thread_local WideString suffix;
    thread_local AnsiString target, shorter;
    std::size_t i = n;
    std::size_t suffixSize = 0;
    while (suffixSize < limit && i > 0) {
      const std::size_t before = i;
      const char16_t ch = Text[--i];
      if (IsAlnumWide(ch))
        while (i > 0 && IsAlnumWide(Text[i - 1]) && (!IsDigitWide(Text[i - 1]) || IsDigitWide(Text[i]))) --i;
      const std::size_t size = n - i;
      suffixSize = size;
      const bool withoutLast = dropsDelimiter && size > 1;
      if (byBytes && !SpanBytes(bytes, i, before)) byBytes = false;
      if (byBytes) {
        const char* at = bytes.data();
        for (std::size_t k = before; k-- > i;) {
          const std::uint64_t lengths = lengthsBy(R.O.KeyLengthsByChar, at[k]);
          wholeHash = TAutocorrectLangOptions::KeyHashFront(wholeHash, at[k]);
          wholeLengths &= lengths;
          if (k + 1 < n) {
            cutHash = TAutocorrectLangOptions::KeyHashFront(cutHash, at[k]);
            cutLengths &= lengths;
          }
        }
        // Every longer suffix is longer than the keys that may hold its characters: the walk
        // ends, once the text it has still to look at has bytes too (its suffixes would be
        // looked at as this one).
        if (AllShorter(wholeLengths, size) && (!dropsDelimiter || AllShorter(cutLengths, size - 1)) &&
            (size >= limit || HaveBytes(LastSuffixStart(limit), i)))
          break;
        const std::string_view whole(at + i, size);
        const bool wholeListed = HasLength(wholeLengths, size) && MayBeKey(whole[0], whole.back(), size) &&
                                 R.O.MayHaveKeyHash(wholeHash) && Listed(whole);
        const std::string_view cut = whole.substr(0, size - 1);
        const bool cutListed = withoutLast && HasLength(cutLengths, size - 1) && MayBeKey(cut[0], cut.back(), size - 1) &&
                               R.O.MayHaveKeyHash(cutHash) && Listed(cut);
        if (!wholeListed && !cutListed) continue;
        suffix.resize(size);
        for (std::size_t k = 0; k < size; ++k) suffix[k] = Normal(Text[i + k]);
        // Most suffixes are no key: the exceptions are only looked through for those that are.
        if (OtherExEndsWith(suffix)) continue;
        Search(whole, suffix);
        if (withoutLast) Search(cut, suffix);
        continue;
      }
      // Each suffix converted on its own.
      suffix.resize(size);
      for (std::size_t k = 0; k < size; ++k) suffix[k] = Normal(Text[i + k]);
      AnsiInto(suffix, target);
      if (withoutLast) AnsiInto(std::u16string_view(suffix).substr(0, size - 1), shorter);
      if (!AnyKeyEquals(target) && !(withoutLast && AnyKeyEquals(shorter))) continue;
      if (OtherExEndsWith(suffix)) continue;
      Search(target, suffix);
      if (withoutLast) Search(shorter, suffix);
    }
  }
};

void RuleReplacementPairs(TRun& r) {
  if (!r.Switches.ReplTxt) return;
  TPar* par = r.Par();
  if (par == nullptr) return;
  const std::int32_t end = std::clamp(r.Position.Offset, 0, r.Length());
  const std::int32_t start = std::max(0, end - PairSpanLength);
  const WideString& wide = par->WideText();
  if (static_cast<std::int32_t>(wide.size()) < end) return;
  TPairSearch search(r);
  search.Text = std::u16string_view(wide).substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
  search.SpanStart = start;
  // The code page of the language, asked once while the language stays.
  thread_local std::int32_t codePageLanguage = -1;
  thread_local int codePage = 0;
  if (codePageLanguage != r.O.Language) {
    codePage = r.O.CodePage();
    codePageLanguage = r.O.Language;
  }
  search.CodePage = codePage;
  search.UnaccentedCapitals = r.O.Language == 12 && (r.O.Flags & 4) != 0 && r.O.LangFlagsCount() > 2;
  search.Run();
  TAutocorrectAt_Report& report = AutocorrectReport();
  if (report.PairIndex < 0) return;
  TReplaceText_Pair pair;
  r.O.GetPair(report.PairIndex, pair);
  for (const auto& [key, answer] : r.O.RunAnswers)
    if (key == pair.Replace && answer != 1) return;
  if (r.SymbolFontAt(start)) return;
  const std::int32_t rs = report.ReplaceStart, re = report.ReplaceEnd;
  r.Before(rs, re);
  const WideString current = par->WideText().substr(static_cast<std::size_t>(rs), static_cast<std::size_t>(re - rs));
  if (current != report.Replacement) r.ReplaceWide(rs, re, report.Replacement);
  if (report.SuperscriptStart != -1) {
    TCharFormat f;
    ClearCharFormat(f);
    f.SuperSub = 1;
    r.Format(report.SuperscriptStart, report.SuperscriptEnd, f);
  }
  r.After(rs, rs + static_cast<std::int32_t>(report.Replacement.size()));
  r.Position.Offset += static_cast<std::int32_t>(report.Replacement.size()) - (re - rs);
}

// ---- rules 1 to 3: capitals

// The first character of the word that is no control code.
std::int32_t FirstCharOf(const TRun& r, const TDocSpan& word, std::int32_t nth) {
  std::int32_t o = word.Start.Offset;
  const std::int32_t end = word.Start.Offset + word.Length;
  for (std::int32_t seen = 0; o < end; ++o)
    if (r.At(o) >= 32 && seen++ == nth) return o;
  return -1;
}

void RuleTwoInitialCapitals(TRun& r) {
  if (!r.Switches.IniCaps) return;
  const TDocSpan word = r.WordBefore();
  if (word.Length <= 0) return;
  const AnsiString text = r.Text(word.Start.Offset, word.Start.Offset + word.Length);
  // Taking the endings off only shortens the word and makes its apostrophes straight: a word
  // that does not start with two capitals is left at once.
  if (text.size() <= 2 || !IsCapitalListChar(text[0]) || !IsCapitalListChar(text[1])) return;
  AnsiString prepared = text;
  LanguageServices().StripWordEndings(prepared, r.Language, true);
  if (prepared.size() <= 2 || !IsCapitalListChar(prepared[0]) || !IsCapitalListChar(prepared[1])) return;
  if (r.O.FindOrdinalEnding(prepared) > 0) return;
  for (std::size_t i = 2; i < prepared.size(); ++i)
    if (IsCapitalListChar(prepared[i]) || IsAnsiDigit(static_cast<std::uint8_t>(prepared[i]))) return;
  if (r.O.IsOtherException(prepared) || r.SpellcheckerAccepts(text)) return;
  if (r.SymbolFontAt(word.Start.Offset) || r.InField(word.Start.Offset)) return;
  AutocorrectReport().Word = text;
  const std::int32_t second = FirstCharOf(r, word, 1);
  if (second < 0) return;
  r.Before(word.Start.Offset, second + 1);
  r.Replace(second, second + 1, AnsiString(1, FoldListChar(static_cast<char>(r.At(second)))));
  r.After(word.Start.Offset, second + 1);
}

void RuleCapsLock(TRun& r) {
  if (!r.Switches.CapsLock) return;
  const bool typing = (r.Flags & aeAsYouType) != 0;
  const TDocSpan word = r.WordBefore();
  if (word.Length <= 0) return;
  const AnsiString text = r.Text(word.Start.Offset, word.Start.Offset + word.Length);
  AnsiString bare;
  for (const char c : text)
    if (!IsApostrophe(static_cast<std::uint8_t>(c))) bare += c;
  if (bare.size() <= 1 || IsAnsiDigit(static_cast<std::uint8_t>(bare[0]))) return;
  if (!IsAnsiLetter(static_cast<std::uint8_t>(bare[0])) || IsCapitalListChar(bare[0])) return;
  for (std::size_t i = 1; i < bare.size(); ++i)
    if (!IsCapitalListChar(bare[i])) return;
  // The key's state is asked only for a word that qualifies.
  if (typing && !AutocorrectSurroundings().CapsLockOn()) return;
  if (r.O.IsOtherException(text) || r.SpellcheckerAccepts(text)) return;
  if (r.SymbolFontAt(word.Start.Offset) || r.InField(word.Start.Offset)) return;
  AutocorrectReport().Word = text;
  AnsiString inverted;
  for (const char c : text) inverted += IsCapitalListChar(c) ? FoldListChar(c) : UpperListChar(c);
  const std::int32_t s = word.Start.Offset, e = s + word.Length;
  r.Before(s, e);
  r.Replace(s, e, inverted);
  r.After(s, e);
  if (typing) AutocorrectSurroundings().SwitchCapsLockOff();
}

void RuleSentenceCapital(TRun& r) {
  if (!r.Switches.CapSent) return;
  const TDocSpan word = r.WordBefore();
  if (word.Length <= 0) return;
  const AnsiString text = r.Text(word.Start.Offset, word.Start.Offset + word.Length);
  if (text.empty() || !IsAnsiLetter(static_cast<std::uint8_t>(text[0]))) return;
  for (const char c : text)
    if (IsCapitalListChar(c)) return;
  // Most words stand inside a sentence: that is asked first, the other conditions only of the
  // words that start one.
  if (!r.Doc.IsSentenceStart(word.Start)) return;
  if (r.InField(word.Start.Offset)) return;
  if (r.Doc.IsEnumeratorAt(word, text) || r.O.IsOtherException(text)) return;
  if (r.UrlAt(word.Start.Offset).Length > 0 || r.SymbolFontAt(word.Start.Offset)) return;
  const std::int32_t first = FirstCharOf(r, word, 0);
  if (first < 0) return;
  AutocorrectReport().Word = text;
  if (r.StopsHere()) return;
  r.Before(first, first + 1);
  r.Replace(first, first + 1, AnsiString(1, UpperListChar(static_cast<char>(r.At(first)))));
  r.After(first, first + 1);
}

// ---- rule 4: quotes

bool QuoteIsClosing(TRun& r, std::int32_t offset) {
  const std::uint8_t q = r.At(offset);
  const std::uint8_t before = offset > 0 ? r.At(offset - 1) : 0;
  if (r.O.Language == 12 && offset > 0 && IsApostrophe(before) && before != 0x60) return false;
  const std::array<std::uint8_t, 5> context = r.SpacingContext(offset);
  if (context[0] == 2 || context[0] == 3) return true;
  if (offset > 0 && before == q) return true;
  if (q == '\'') {
    for (std::int32_t o = offset - 1; o >= 0; --o) {
      if (r.At(o) == 0x91) return true;
      if (r.At(o) == 0x92) return false;
    }
    return false;
  }
  if (offset == 0 || IsBlank(before) || IsBreakCode(before) || before == '(' || before == '[' || before == '{')
    return false;
  for (std::int32_t o = offset - 1; o >= 0; --o) {
    const std::uint8_t c = r.At(o);
    const bool quote = c == '"' || c == '\'' || c == 0x60 || c == 0x84 || c == 0x91 || c == 0x92 || c == 0x93 ||
                       c == 0x94 || c == 0xAB || c == 0xBB;
    if (!quote) continue;
    if (c != 0x91 && IsOpeningQuote(r.O, c)) return true;
    if (IsClosingQuote(r.O, c)) return false;
  }
  return false;
}

void RuleQuotes(TRun& r) {
  if (!r.O.AllowQuotes) return;
  const std::int32_t pos = r.Position.Offset;
  // 1. An elision typed after a quote that became an opening quote.
  {
    // The quote characters end the word here whatever the apostrophe's entry.
    const bool saved = r.ApostropheDelimits;
    r.ApostropheDelimits = true;
    TDocSpan word = r.WordBefore();
    r.ApostropheDelimits = saved;
    while (word.Length > 0 && IsApostrophe(r.At(word.Start.Offset))) {
      ++word.Start.Offset;
      --word.Length;
    }
    if (word.Length > 0 && word.Start.Offset + word.Length <= pos - 1 + 1 && word.Start.Offset > 0) {
      const std::int32_t before = word.Start.Offset - 1;
      const std::uint8_t b = r.At(before);
      const std::uint8_t after = r.At(word.Start.Offset + word.Length);
      const AnsiString text = r.Text(word.Start.Offset, word.Start.Offset + word.Length);
      bool number = !text.empty();
      for (const char c : text)
        if (!IsAnsiDigit(static_cast<std::uint8_t>(c))) number = false;
      AnsiString lower;
      for (const char c : text) lower += FoldListChar(c);
      if ((b == '\'' || b == 0x91) && after != '\'' && after != 0x92 &&
          word.Start.Offset + word.Length < pos && (number || (r.O.Language == 9 && lower == "em"))) {
        r.Before(before, before + 1);
        r.Replace(before, before + 1, AnsiString(1, '\x92'));
        r.After(before, before + 1);
        return;
      }
    }
  }
  // 2. The straight quote before the position.
  if (pos <= 0) return;
  const std::uint8_t typed = r.At(pos - 1);
  if (typed != '"' && typed != '\'') return;
  const bool closing = QuoteIsClosing(r, pos - 1);
  const auto& style = QuoteStyles[std::min<std::size_t>(r.O.Quotes, 3)];
  const std::uint8_t ch = style[(typed == '"' ? 0 : 2) + (closing ? 1 : 0)];
  TAutocorrectAt_Report& report = AutocorrectReport();
  report.OldQuote = typed;
  report.NewQuote = ch;
  WideString text;
  platform::MultiByteToWide(1252, std::string(1, static_cast<char>(ch)), text);
  const char16_t space = r.O.NonbrSpcs ? NoBreakSpace : u' ';
  bool spaceAdded = false;
  if (r.Switches.RmvSpcs) {
    if (IsOpeningChar(r.O, ch)) {
      std::uint8_t lookup = ch;
      if (r.O.Quotes == 3) lookup = ch == 0xBB ? 0xAB : (ch == 0xAB ? 0xBB : ch);
      if (r.O.SepL[lookup] == 0) {
        text += space;
        spaceAdded = true;
      }
    } else if (IsClosingChar(r.O, ch)) {
      std::uint8_t lookup = ch;
      if (r.O.Quotes == 2 && ch == 0x93) lookup = 0x94;
      if (r.O.Quotes == 3) lookup = ch == 0xBB ? 0xAB : (ch == 0xAB ? 0xBB : ch);
      if (r.O.SepR[lookup] == 0) {
        text.insert(text.begin(), space);
        spaceAdded = true;
      }
    }
  }
  r.Before(pos - 1, pos);
  r.ReplaceWide(pos - 1, pos, text);
  r.After(pos - 1, pos - 1 + static_cast<std::int32_t>(text.size()));
  if (spaceAdded) ++r.Position.Offset;
}

// ---- rules 5 to 7: smart space management

std::array<std::uint8_t, 5> Context(TRun& r, std::int32_t offset) { return r.SpacingContext(offset); }

// The paragraph's characters as TRun::At reads them (0 outside), while the rule edits nothing.
struct TParChars {
  const std::uint8_t* Text = nullptr;
  std::int32_t Length = 0;
  explicit TParChars(const TRun& r) {
    if (const TPar* par = r.Par()) {
      Text = par->PlainText.Data();
      Length = par->CharCount();
    }
  }
  std::uint8_t operator()(std::int32_t o) const { return o >= 0 && o < Length ? Text[o] : 0; }
};

// The blanks the space-removing rule takes out around the position: start..end, nothing when
// end <= start.
std::pair<std::int32_t, std::int32_t> SpareBlanks(TRun& r) {
  const TParChars at(r);
  const std::int32_t length = at.Length;
  const std::int32_t pos = std::clamp(r.Position.Offset, 0, length);
  std::int32_t start = pos, end = pos;
  bool whole = false;
  if (IsBreakCode(at(pos))) {
    while (start > 0 && (IsBlank(at(start - 1)) || at(start - 1) == pcTab || at(start - 1) == 16)) --start;
    whole = true;
  } else {
    while (start > 0 && IsBlank(at(start - 1))) --start;
    while (end < length - 1 && IsBlank(at(end))) ++end;
    whole = IsBreakCode(at(end));
  }
  if (!whole) {
    const std::uint8_t before = start > 0 ? at(start - 1) : 0;
    if (r.O.TwoSentSpcs && end - start >= 2 && (before == '.' || before == '!' || before == '?')) start += 2;
    if (end > start) {
      // Smart spacing classifies the text before the paragraph mark: a word character on either
      // side of the blanks there needs no look at the rest (most often one space between two
      // words, which stays). Next to a blank no character is the time separator, which stands
      // between digits.
      const std::int32_t classified = std::max(length - 1, 0);
      const TSeparatorSetsView sets = r.SpacingSets();
      const std::uint8_t left =
          start >= 1 && start <= classified && IsWordSpacingChar(sets, at.Text[start - 1], 0) ? 3 : Context(r, start)[0];
      if (left <= 1) {
        // after a blank, a break, the paragraph start or a SepL character: all of it goes
      } else if (const std::uint8_t right =
                     end < classified && IsWordSpacingChar(sets, at.Text[end], 0) ? 3 : Context(r, end)[1];
                 right == 1 || right == 3) {
        ++start;
      }
    }
  }
  return {start, end};
}

void RuleRemoveSpaces(TRun& r) {
  if (!r.Switches.RmvSpcs) return;
  const auto [start, end] = SpareBlanks(r);
  if (end <= start || r.StopsHere()) return;
  r.Before(start, end);
  r.Doc.DeleteRanges(nullptr, r.Pos(start), r.Pos(end), ieNoStoryCleanUp);  // blanks only
  r.Position.Offset = start;
  AutocorrectReport().SpacesStart = start;
  AutocorrectReport().SpacesEnd = end;
}

// Where the space-adding rule puts a space around the punctuation mark ch before pos, by the
// classes of the characters there (first: the context at the mark).
struct TMissingSpaces {
  bool Before = false, After = false;
  std::array<std::uint8_t, 5> First{};
};
TMissingSpaces MissingSpaces(TRun& r, std::int32_t pos, std::uint8_t ch) {
  TMissingSpaces spaces;
  const auto& first = spaces.First = Context(r, pos - 1);
  bool before = (first[0] == 2 || first[0] == 3) && (first[1] == 1 || first[1] == 3);
  if (before && ch == '(') {
    AnsiString inside;
    for (std::int32_t o = pos; o < r.Length() && r.At(o) != ')' && inside.size() < 3; ++o)
      inside += FoldListChar(static_cast<char>(r.At(o)));
    const bool closed = r.At(pos + static_cast<std::int32_t>(inside.size())) == ')';
    const std::int32_t lang = r.O.Language;
    if (closed && ((lang == 9 && (inside == "s" || inside == "es")) || (lang == 12 && (inside == "e" || inside == "s"))))
      before = false;
  }
  const auto second = Context(r, pos);
  spaces.Before = before;
  spaces.After = !IsDelimiter(r.At(pos), true) && (second[0] == 2 || second[0] == 3) && (second[1] == 1 || second[1] == 3);
  return spaces;
}

// The space-adding rule looks no further at pos: no punctuation mark before it.
bool NoMarkToSpace(TRun& r, std::int32_t pos, std::uint8_t& ch) {
  if (pos <= 0) return true;
  ch = r.At(pos - 1);
  return !IsDelimiter(ch, false) || ch == '\'' || IsBlank(ch) || ch < 32;
}

void RuleAddSpaces(TRun& r) {
  if (!r.Switches.RmvSpcs) return;
  const std::int32_t pos = r.Position.Offset;
  std::uint8_t ch = 0;
  if (NoMarkToSpace(r, pos, ch)) return;
  const std::uint8_t prev = pos >= 2 ? r.At(pos - 2) : 0;
  const std::uint8_t next = r.At(pos);
  // The locale's separator is asked for only between digits (it is slow to get).
  if (IsAnsiDigit(prev) && IsAnsiDigit(next) &&
      (ch == ',' || ch == '.' || ch == '/' || ch == platform::DecimalSeparator()))
    return;
  // The text between the blanks and breaks around the position: a word the language knows, or
  // an exception once delimiters are taken off its ends.
  std::int32_t s = pos - 1, e = pos;
  while (s > 0 && !IsBlank(r.At(s - 1)) && !IsBreakCode(r.At(s - 1)) && r.At(s - 1) != pcTab) --s;
  while (e < r.Length() - 1 && !IsBlank(r.At(e)) && !IsBreakCode(r.At(e)) && r.At(e) != pcTab) ++e;
  AnsiString text = r.Text(s, e);
  if (s < pos - 1 && r.SpellcheckerAccepts(text)) return;
  for (AnsiString t = text; !t.empty();) {
    if (r.O.IsOtherException(t)) return;
    const bool endDelimits = IsDelimiter(static_cast<std::uint8_t>(t.back()), true);
    const bool startDelimits = IsDelimiter(static_cast<std::uint8_t>(t.front()), true);
    if (endDelimits)
      t.pop_back();
    else if (startDelimits)
      t.erase(0, 1);
    else
      break;
  }
  AutocorrectReport().Word = text;
  const TMissingSpaces spaces = MissingSpaces(r, pos, ch);
  const bool before = spaces.Before, after = spaces.After;
  const auto& first = spaces.First;
  if (!before && !after) return;
  TFlagScope keepLanguage(r.Doc, dsKeepTypingLanguage, true);
  TFlagScope noOvertype(r.Doc, dsNoOvertype, true);
  r.Before(pos, pos);
  if (after) r.ReplaceWide(pos, pos, WideString(1, r.O.NonbrSpcs && IsOpeningChar(r.O, ch) ? NoBreakSpace : u' '));
  if (before)
    r.ReplaceWide(pos - 1, pos - 1,
                  WideString(1, r.O.NonbrSpcs && first[4] != 0 && !IsOpeningChar(r.O, ch) ? NoBreakSpace : u' '));
  if (before && after)
    r.After(pos - 1, pos + 2);
  else if (before)
    r.After(pos - 1, pos);
  else
    r.After(pos, pos + 1);
  AutocorrectReport().SpaceBefore = before;
  AutocorrectReport().SpaceAfter = after;
}

// The space before the position is to become a no-break space.
bool SpaceToHarden(TRun& r) {
  const TParChars at(r);
  const std::int32_t space = r.Position.Offset - 1;
  if (space < 0 || at(space) != ' ') return false;
  const std::uint8_t after = at(space + 1);
  bool harden = (space > 0 && IsOpeningChar(r.O, at(space - 1))) || IsClosingChar(r.O, after);
  if (!harden && IsDelimiter(after, true) && space + 1 < at.Length - 1) {
    const auto left = Context(r, space);
    const auto right = Context(r, space + 1);
    harden = left[0] != 0 && right[1] != 0 && right[4] != 0 && !IsOpeningChar(r.O, after) &&
             ((after != '"' && after != '\'') || QuoteIsClosing(r, space + 1));
  }
  return harden;
}

void RuleNoBreakSpaces(TRun& r) {
  if (!r.Switches.RmvSpcs || !r.O.NonbrSpcs || !SpaceToHarden(r)) return;
  const std::int32_t space = r.Position.Offset - 1;
  TFlagScope keepLanguage(r.Doc, dsKeepTypingLanguage, true);
  r.Before(space, space + 1);
  r.ReplaceWide(space, space + 1, WideString(1, NoBreakSpace));
  r.After(space, space + 1);
}

}  // namespace

std::uint16_t AutoCorrectIdleSpaceRules(TDoc& doc, TAutocorrectManager& manager, const TDocPosition& position,
                                        std::uint16_t rules) {
  rules &= RuleBit(arRemoveSpaces) | RuleBit(arAddSpaces) | RuleBit(arNoBreakSpaces);
  std::uint16_t idle = 0;
  const std::uint8_t* answers = AutocorrectRuleAnswers();
  for (const int rule : {arRemoveSpaces, arAddSpaces, arNoBreakSpaces})
    if ((rules & RuleBit(rule)) != 0 && answers[rule] == 2) idle |= RuleBit(rule);
  if ((rules & ~idle) == 0) return idle;
  const TAutocorrectOptions& switches = RuleSwitches();
  if (!switches.RmvSpcs) return rules;
  // The run a probing call makes (what these rules look at does not depend on addresses being
  // taken as words).
  const std::int32_t language = AutocorrectLanguageAt(doc, position);
  TAutocorrectLangOptions& o = manager.GetLangOptions(language);
  // One ordinary space between two word characters, the most common offset: it stays, and stays
  // ordinary (what SpareBlanks and SpaceToHarden find there, without their walks; next to a
  // blank no character is the time separator).
  if (const TPar* par = doc.Par(position.Par)) {
    const std::int32_t pos = position.Offset;
    const std::uint8_t* text = par->PlainText.Data();
    if (pos >= 2 && pos < par->CharCount() - 1 && text[pos - 1] == ' ') {
      const std::uint8_t left = text[pos - 2], right = text[pos];
      const TSeparatorSetsView sets = SpacingSetsOf(o);
      if (IsWordSpacingChar(sets, left, 0) && IsWordSpacingChar(sets, right, 0) && !IsBreakCode(right)) {
        idle |= rules & RuleBit(arRemoveSpaces);
        if (!IsOpeningChar(o, left) && !IsClosingChar(o, right) && !IsDelimiter(right, true))
          idle |= rules & RuleBit(arNoBreakSpaces);
        if ((rules & ~idle) == 0) return idle;
      }
    }
  }
  TDocPosition at = position;
  TRun run{doc, manager, o, at, language & 0xFFFF, aeRuleByRule | aeProbe, switches};
  const auto tried = [&](int rule) { return (rules & ~idle & RuleBit(rule)) != 0; };
  if (tried(arRemoveSpaces)) {
    const auto [start, end] = SpareBlanks(run);
    if (end <= start) idle |= RuleBit(arRemoveSpaces);
  }
  if (tried(arAddSpaces)) {
    // Only the classes: where they want a space, the words around may still keep it out.
    std::uint8_t ch = 0;
    bool none = NoMarkToSpace(run, position.Offset, ch);
    if (!none) {
      const TMissingSpaces spaces = MissingSpaces(run, position.Offset, ch);
      none = !spaces.Before && !spaces.After;
    }
    if (none) idle |= RuleBit(arAddSpaces);
  }
  if (tried(arNoBreakSpaces) && (!o.NonbrSpcs || !SpaceToHarden(run))) idle |= RuleBit(arNoBreakSpaces);
  return idle;
}

namespace {

// ---- rules 8 and 9: ordinals and fractions

void RuleOrdinals(TRun& r) {
  if (!r.Switches.SuperscriptOrdinals) return;
  const TDocSpan word = r.WordBefore();
  if (word.Length <= 0) return;
  const AnsiString text = r.Text(word.Start.Offset, word.Start.Offset + word.Length);
  const std::int32_t ending = r.O.FindOrdinalEnding(text);
  if (ending <= 0 || r.SymbolFontAt(word.Start.Offset)) return;
  AutocorrectReport().Word = text;
  const std::int32_t e = word.Start.Offset + word.Length, s = e - ending;
  TCharFormat f;
  ClearCharFormat(f);
  f.SuperSub = 1;
  if (r.Format(s, e, f)) {
    r.Before(s, e);
    r.After(s, e);
  }
}

bool IsQuoteByte(std::uint8_t c) { return IsQuoteChar(c) || c == '"' || c == '\''; }

void RuleFractions(TRun& r) {
  if (!r.Switches.ScriptFract) return;
  const TDocSpan word = r.WordBefore(true);
  if (word.Length <= 0) return;
  const AnsiString text = r.Text(word.Start.Offset, word.Start.Offset + word.Length);
  std::size_t n = 0;
  while (n < text.size() && IsAnsiDigit(static_cast<std::uint8_t>(text[n]))) ++n;
  if (n == 0 || n + 1 >= text.size() || text[n] != '/') return;
  std::size_t d = n + 1;
  while (d < text.size() && IsAnsiDigit(static_cast<std::uint8_t>(text[d]))) ++d;
  if (d == n + 1) return;
  const AnsiString fraction = text.substr(0, d);
  if (r.O.IsOtherException(fraction)) return;
  AutocorrectReport().Word = fraction;
  const std::int32_t s = word.Start.Offset;
  const std::int32_t slash = s + static_cast<std::int32_t>(n);
  const std::int32_t end = s + static_cast<std::int32_t>(d);
  if (s > 0) {
    const std::uint8_t b = r.At(s - 1);
    if (!(IsBlank(b) || b == '(' || b == '[' || b == '{' || IsQuoteByte(b))) return;
  }
  if (end < r.Length() - 1) {
    const std::uint8_t a = r.At(end);
    if (!(IsBlank(a) || a == ')' || a == ',' || a == ']' || a == '}' || IsQuoteByte(a))) return;
  }
  if (fraction.substr(0, n) == "0" || r.Position.Offset - end != 1) return;
  bool changed = false;
  TCharFormat f;
  ClearCharFormat(f);
  f.SuperSub = 1;
  changed |= r.Format(s, slash, f);
  f.SuperSub = 2;
  changed |= r.Format(slash + 1, end, f);
  ClearCharFormat(f);
  f.Italic = 1;
  changed |= r.Format(slash, slash + 1, f);
  if (changed) {
    r.Before(s, end);
    r.After(s, end);
  }
}

// ---- rule 10: hyperlinks

void RuleHyperlinks(TRun& r) {
  if (!r.Switches.FmtURL) return;
  const TDocSpan word = r.WordBefore();
  if (word.Length <= 0) return;
  const TDocSpan url = r.UrlAt(word.Start.Offset + word.Length - 1);
  if (url.Length <= 0 || url.Start.Par != r.Position.Par) return;
  const std::int32_t s = url.Start.Offset, e = s + url.Length;
  const AnsiString address = r.Text(s, e);
  if (r.O.IsOtherException(address) || r.SymbolFontAt(s) || r.InField(s, ftTableOfContents)) return;
  AutocorrectReport().Word = address;
  TCharFormat look;
  ClearCharFormat(look);
  if (const TOptions* o = Options()) {
    look.Underline = o->Edit.HLinkULine;
    look.TextColor = o->Edit.HLinkColor;
  } else {
    look.Underline = 1;
    look.TextColor = 0xFF0000;
  }
  r.Before(s, e);
  TDocRange range;
  MakeRange(r.Position.Par, s, r.Position.Par, e, range);
  const TDocPosition caret = r.Doc.Caret;
  if (!r.InField(e - 1, ftHyperlink)) {
    TOwnedPtr<TField> field = MakeField(0);
    field->FieldType = ftHyperlink;
    AnsiString target = address;
    if (target.find('@') != AnsiString::npos && target.find(':') == AnsiString::npos) target = "mailto:" + target;
    field->Instruction = BuildHyperlinkInstruction(target, AnsiString(), AnsiString());
    WrapRangeInField(r.Doc, std::move(field), range);
  }
  r.Format(s, e, look);
  r.Doc.Caret = caret;
  r.After(s, s);
}

// ---- rule 11: automatic lists

// The largest picture that starts a picture-bulleted list: an inch each way.
constexpr std::int32_t MaxPictureBullet = 1440;

TOwnedPtr<TAutoList> PlainList(bool bullet, std::int32_t format, const WideString& levelText, std::int32_t start) {
  TOwnedPtr<TAutoList> list = NewAutoList();
  list->Simple = true;
  TListLevel& level = list->Levels[0];
  level.NumberFormat = bullet ? nfBullet : format;
  level.Text = bullet ? WideString(1, u'\u2022') : levelText;
  level.Start = start;
  level.Follow = lfTab;
  level.ParFormat.LeftIndent = 360;
  level.ParFormat.FirstIndent = -360;
  return list;
}

std::int32_t CountListPars(TDoc& doc, const TAutoList& list, std::int32_t from) {
  std::int32_t count = 0;
  for (std::int32_t p = from; p >= 0; --p) {
    const TPar* par = doc.Par(p);
    if (par != nullptr && ResolveList(doc, par->Format.List) == &list) ++count;
  }
  return count;
}

// deleted: the characters the rule took away itself before (its change already recorded).
void ApplyListHere(TRun& r, TAutoList& list, std::int32_t deleted = 0) {
  r.Probed();
  TCompoundFragment fragment;
  fragment.SetSingleRange(r.Position.Par, 0, r.Position.Par, 0);
  const std::int32_t before = r.Length();
  if (deleted == 0) r.Before(0, 0);
  ApplyListTo(r.Doc, list, &fragment);
  const std::int32_t removed = before - r.Length();
  r.Position.Offset = std::max(0, r.Position.Offset - removed);
  if ((r.Flags & aeAsYouType) != 0 && r.Position.Par + 1 < r.Doc.ParCount()) {
    TCompoundFragment next;
    next.SetSingleRange(r.Position.Par + 1, 0, r.Position.Par + 1, 0);
    ApplyListTo(r.Doc, list, &next);
  }
  r.After(0, 0);
}

void RuleLists(TRun& r) {
  if (!r.Switches.AutoLists) return;
  TPar* par = r.Par();
  if (par == nullptr || r.Position.Offset < par->CharCount() - 1 || ResolveList(r.Doc, par->Format.List) != nullptr)
    return;
  if (r.InField(r.Position.Offset, ftTableOfContents)) return;
  const std::int32_t length = par->CharCount();
  const std::uint8_t first = r.At(0);
  auto alnumAt = [&](std::int32_t o) {
    const std::uint8_t c = r.At(o);
    if (c == pcWideChar) {
      const WideString& w = par->WideText();
      return o < static_cast<std::int32_t>(w.size()) && IsAlnumWide(w[static_cast<std::size_t>(o)]);
    }
    return IsAnsiLetter(c) || IsAnsiDigit(c);
  };
  // A picture bullet: a small picture, then the text (after a blank or not).
  if (first == pcPicture) {
    const std::int32_t textAt = r.At(1) == ' ' || r.At(1) == pcTab ? 2 : 1;
    if (length <= textAt || !alnumAt(textAt)) return;
    TDocObject* picture = r.Doc.GetObjectAt(r.Position.Par, 0);
    if (picture == nullptr || picture->IsOLEObject() || picture->FitToPage != 0) return;
    if (ScaleByPercent(picture->ObjWidth, picture->ScaleX) > MaxPictureBullet ||
        ScaleByPercent(picture->ObjHeight, picture->ScaleY) > MaxPictureBullet)
      return;
    r.Probed();
    TOwnedPtr<TAutoList> list = PlainList(true, nfBullet, WideString(), 1);
    if (const TAutoList* gallery = AutocorrectSurroundings().PictureBulletList()) list->CopyInto(*gallery, r.Doc);
    list->Simple = true;
    TListLevel& level = list->Levels[0];
    if (!IsBulletNumberFormat(level.NumberFormat)) level.NumberFormat = nfBullet;
    // The list's own copy: the picture in the text goes with the characters deleted below.
    level.Picture = ClonePicture(r.Doc, picture);
    if (level.Picture == nullptr) return;
    r.Before(0, textAt);
    r.Doc.DeleteRanges(nullptr, r.Pos(0), r.Pos(textAt), ieNoStoryCleanUp);
    r.Position.Offset = std::max(0, r.Position.Offset - textAt);
    for (const auto& existing : r.Doc.Lists)
      if (existing && existing->SameAs(*list, false) && !StyleUsesList(r.Doc, *existing)) {
        ApplyListHere(r, *existing, textAt);
        return;
      }
    TAutoList* added = list.get();
    AddList(r.Doc, std::move(list));
    ApplyListHere(r, *added, textAt);
    return;
  }
  // A typed bullet: "*", "-", ">", a character of a symbol font or of the private-use area.
  WideString ownBullet;
  if (first == pcWideChar) {
    const WideString& w = par->WideText();
    if (!w.empty() && w[0] >= 0xE000 && w[0] <= 0xF8FF) ownBullet = WideString(1, w[0]);
  } else if (first >= 32 && first != '*' && first != '-' && first != '>' && r.SymbolFontAt(0)) {
    ownBullet = WideString(1, static_cast<char16_t>(0xF000 + first));
  }
  if ((first == '*' || first == '-' || first == '>' || !ownBullet.empty()) && length > 2 &&
      (r.At(1) == ' ' || r.At(1) == pcTab) && alnumAt(2)) {
    for (std::int32_t o = 2; o + 2 < length; ++o)
      if ((r.At(o) == pcLineBreak || r.At(o) == 6 || r.At(o) == 8 || r.At(o) == 3) && r.At(o + 1) == first &&
          r.At(o + 2) == r.At(1))
        return;
    r.Probed();
    TOwnedPtr<TAutoList> list = PlainList(true, nfBullet, WideString(), 1);
    if (const TAutoList* gallery = AutocorrectSurroundings().BulletList()) list->CopyInto(*gallery, r.Doc);
    if (!ownBullet.empty()) {
      // The typed character is the bullet, with the formatting it was typed in.
      TListLevel& level = list->Levels[0];
      level.Text = ownBullet;
      level.Picture = nullptr;
      TCharFormat typed;
      par->GetCharFormatAt(0, typed);
      for (int field = 0; field < CharFormatFieldCount; ++field)
        if (typed[field] != DefaultCharFormat[field]) level.CharFormat[field] = typed[field];
    }
    for (const auto& existing : r.Doc.Lists)
      if (existing && existing->SameAs(*list, false) && !StyleUsesList(r.Doc, *existing)) {
        ApplyListHere(r, *existing);
        return;
      }
    TAutoList* added = list.get();
    AddList(r.Doc, std::move(list));
    ApplyListHere(r, *added);
    return;
  }
  // A typed number.
  std::int32_t gap = -1;
  for (std::int32_t o = 0; o < std::min(length, 14); ++o)
    if (r.At(o) == ' ' || r.At(o) == pcTab) {
      gap = o;
      break;
    }
  if (gap < 1 || gap > 12 || !alnumAt(gap + 1)) return;
  WideString levelText;
  std::vector<std::int32_t> formats, values;
  if (!DetectTypedListNumber(r.Text(0, gap), levelText, formats, values) || formats.empty()) return;
  std::vector<const TAutoList*> seen;
  for (std::int32_t p = r.Position.Par - 1; p >= 0; --p) {
    const TPar* before = r.Doc.Par(p);
    if (before == nullptr || r.Doc.StoryOf(p) != r.Doc.StoryOf(r.Position.Par)) break;
    TAutoList* list = ResolveList(r.Doc, before->Format.List);
    if (list == nullptr || std::find(seen.begin(), seen.end(), list) != seen.end()) continue;
    seen.push_back(list);
    if (StyleUsesList(r.Doc, *list) || !list->Simple) continue;
    const TListLevel& level = list->Levels[0];
    if (level.Text != levelText || level.Follow != lfTab) continue;
    const std::int32_t next = level.Start + CountListPars(r.Doc, *list, p);
    for (std::size_t k = 0; k < formats.size(); ++k)
      if (formats[k] == level.NumberFormat && values[k] == next) {
        ApplyListHere(r, *list);
        return;
      }
  }
  std::size_t reading = formats.size();
  for (std::size_t k = 0; k < formats.size() && reading == formats.size(); ++k)
    if (values[k] == 1) reading = k;
  for (std::size_t k = 0; k < formats.size() && reading == formats.size(); ++k)
    if (values[k] == 0) reading = k;
  if (reading == formats.size()) return;
  r.Probed();
  TOwnedPtr<TAutoList> list = PlainList(false, formats[reading], levelText, values[reading]);
  if (const TAutoList* gallery = AutocorrectSurroundings().NumberedList(formats[reading], levelText)) {
    list->CopyInto(*gallery, r.Doc);
    list->Simple = true;
  }
  TListLevel& level = list->Levels[0];
  level.Start = values[reading];
  level.NumberFormat = formats[reading];
  level.Text = levelText;
  level.Follow = lfTab;
  TAutoList* added = list.get();
  AddList(r.Doc, std::move(list));
  ApplyListHere(r, *added);
}

// ---- rules 12 and 13: French and Spanish

void RuleLanguageFlag0(TRun& r) {
  const TDocSpan word = r.WordBefore();
  if (word.Length <= 0) return;
  const std::int32_t s = word.Start.Offset, e = s + word.Length;
  const AnsiString text = r.Text(s, e);
  if (r.O.IsOtherException(text)) return;
  if (r.O.Language == 10) {
    AnsiString number, ending;
    bool roman = false;
    if (!SplitOrdinal(text, false, number, roman, ending) || (ending != "a" && ending != "o")) return;
    AutocorrectReport().Word = text;
    r.Before(e - 1, e);
    r.Replace(e - 1, e, AnsiString(1, ending == "a" ? '\xAA' : '\xBA'));
    r.After(e - 1, e);
  } else if (r.O.Language == 12) {
    const AnsiString converted = MakeFrenchLigaturesText(text, (r.O.Flags & 4) != 0);
    if (converted == text) return;
    AutocorrectReport().Word = text;
    r.Before(s, e);
    r.Replace(s, e, converted);
    r.After(s, s + static_cast<std::int32_t>(converted.size()));
    r.Position.Offset += static_cast<std::int32_t>(converted.size()) - (e - s);
  }
}

void RuleLanguageFlag1(TRun& r) {
  if (r.O.Language != 12) return;
  const TDocSpan word = r.WordBefore();
  if (word.Length <= 4) return;
  const std::int32_t s = word.Start.Offset, e = s + word.Length;
  const AnsiString text = r.Text(s, e);
  for (const char c : text)
    if (!IsAnsiDigit(static_cast<std::uint8_t>(c))) return;
  if (r.O.IsOtherException(text)) return;
  AutocorrectReport().Word = text;
  WideString grouped;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i > 0 && (text.size() - i) % 3 == 0) grouped += NoBreakSpace;
    grouped += static_cast<char16_t>(text[i]);
  }
  r.Before(s, e);
  r.ReplaceWide(s, e, grouped);
  r.After(s, s + static_cast<std::int32_t>(grouped.size()));
  r.Position.Offset += static_cast<std::int32_t>(grouped.size()) - (e - s);
}

std::int32_t LanguageAt(TDoc& doc, const TDocPosition& position) { return AutocorrectLanguageAt(doc, position); }

// The paragraph the memo knows.
struct TLanguageMemo {
  std::int32_t Scopes = 0;
  const TDoc* Doc = nullptr;
  std::int32_t ParIndex = -1;
  const TPar* Par = nullptr;
  bool Single = false;  // every character has Language
  std::int32_t Language = 0;
};
TLanguageMemo LanguageMemo;

// The language every character of the paragraph has, if they all have one: the default, or the
// language tags in front of the first character, and no other language after it.
bool SingleLanguage(TPar& par, std::int32_t& language) {
  par.NormalizeTags();
  language = DefaultCharFormat.Language;
  if (par.CharCount() <= 0) return true;
  bool charSeen = false;
  TContentCursor c(par.Content);
  for (; !c.AtEnd(); c.Next()) {
    if (c.IsCharacter()) {
      if (c.CharCount() > 0) charSeen = true;
    } else if (c.IsAttributeTag() && c.Code() == cfLanguage) {
      if (!charSeen)
        language = c.Value();
      else if (c.Value() != language)
        return false;
    }
  }
  return !c.IsMalformed();
}

}  // namespace

std::int32_t AutocorrectLanguageAt(TDoc& doc, const TDocPosition& position) {
  TLanguageMemo& m = LanguageMemo;
  if (m.Scopes > 0 && position.Par >= 0 && position.Par < doc.ParCount()) {
    if (TPar* par = doc.Par(position.Par)) {
      if (m.Doc != &doc || m.ParIndex != position.Par || m.Par != par) {
        m.Doc = &doc;
        m.ParIndex = position.Par;
        m.Par = par;
        m.Single = SingleLanguage(*par, m.Language);
      }
      if (m.Single) return m.Language;
    }
  }
  TCharFormat f;
  doc.GetCharFormatAt(position, f);
  return f.Language;
}

TAutocorrectLanguageMemo::TAutocorrectLanguageMemo() {
  ++LanguageMemo.Scopes;
  ++ProbeMemoScopes;
  Forget();
}

TAutocorrectLanguageMemo::~TAutocorrectLanguageMemo() {
  --LanguageMemo.Scopes;
  --ProbeMemoScopes;
  Forget();
}

void TAutocorrectLanguageMemo::Forget() {
  ProbeMemo.Forget();
  LanguageMemo.Doc = nullptr;
  LanguageMemo.Par = nullptr;
  LanguageMemo.ParIndex = -1;
}

TAutocorrectAt_Report& AutocorrectReport() {
  static TAutocorrectAt_Report report;
  return report;
}

std::uint8_t* AutocorrectRuleAnswers() {
  static std::uint8_t answers[15] = {};
  return answers;
}

int IAutocorrectSurroundings::CheckWord(const AnsiString& word, std::int32_t language) {
  TSpellchecker* sc = GetSpellcheckManager().GetSpellchecker(language, true);
  if (sc == nullptr || word.empty()) return -1;
  return sc->CheckWord(word, language, true, nullptr) == SpellCorrect ? 1 : 0;
}

bool IAutocorrectSurroundings::CapsLockOn() {
  bool on = false;
  return platform::KeyboardDesktop().CapsLockState(on) && on;
}

void IAutocorrectSurroundings::SwitchCapsLockOff() { platform::KeyboardDesktop().SwitchCapsLockOff(); }

void AutoCorrectAt(TDoc& doc, TAutocorrectManager& manager, TDocPosition& position, std::uint16_t rules,
                   std::int32_t languageId, std::int32_t engineFlags) {
  TOptions* options = Options();
  const TAutocorrectOptions& switches = RuleSwitches();
  // Addresses are words for the rules (put back however the call ends: a probe ends early).
  struct TUrlsAsWords {
    TOptions* Options;
    bool Saved = true;
    explicit TUrlsAsWords(TOptions* o) : Options(o) {
      if (Options == nullptr) return;
      Saved = Options->Edit.TreatURLsAsWords;
      Options->Edit.TreatURLsAsWords = true;
    }
    ~TUrlsAsWords() {
      if (Options != nullptr) Options->Edit.TreatURLsAsWords = Saved;
    }
  } urlsAsWords(options);
  TAutocorrectLangOptions& o = manager.GetLangOptions(languageId);
  AutocorrectReport().Word.clear();
  TRun run{doc, manager, o, position, languageId & 0xFFFF, engineFlags, switches};
  const std::uint8_t* answers = AutocorrectRuleAnswers();
  const bool probing = (engineFlags & aeProbe) != 0;
  for (int rule = 0; rule <= 14; ++rule) {
    if ((rules & RuleBit(rule)) == 0) continue;
    if (probing) {
      // Each rule tried as if on its own, as opcode 28 runs it.
      ClearAutocorrectReport(AutocorrectReport());
      run.ApostropheDelimits = true;
      ProbingRule = rule;
    }
    if (answers[rule] == 2) continue;
    if (rule >= 12) {
      const int bit = rule - 12;
      if (o.LangFlagsRow < 0 || bit >= o.LangFlagsCount() || (o.Flags & (1 << bit)) == 0) continue;
    }
    // The capitals rules take the apostrophe as a letter; so do the rules after them.
    if (rule >= 1 && rule <= 3) run.ApostropheDelimits = false;
    switch (rule) {
      case arReplacementPairs: RuleReplacementPairs(run); break;
      case arTwoInitialCapitals: RuleTwoInitialCapitals(run); break;
      case arCapsLock: RuleCapsLock(run); break;
      case arSentenceCapital: RuleSentenceCapital(run); break;
      case arQuotes: RuleQuotes(run); break;
      case arRemoveSpaces: RuleRemoveSpaces(run); break;
      case arAddSpaces: RuleAddSpaces(run); break;
      case arNoBreakSpaces: RuleNoBreakSpaces(run); break;
      case arOrdinals: RuleOrdinals(run); break;
      case arFractions: RuleFractions(run); break;
      case arHyperlinks: RuleHyperlinks(run); break;
      case arLists: RuleLists(run); break;
      case arLanguageFlag0: RuleLanguageFlag0(run); break;
      case arLanguageFlag1: RuleLanguageFlag1(run); break;
      default: break;  // 14 only changes the matching of rule 0
    }
    if (probing && ProbeStopped) return;
  }
}

void AutoCorrectAfterTyping(TDoc& doc, TAutocorrectManager& manager, std::uint8_t typed, const TDocPosition& position) {
  std::uint16_t rules = 0;
  for (const int rule : {0, 1, 2, 4, 8, 9, 10, 11, 12, 13, 14}) rules |= RuleBit(rule);
  const bool linkEnd = typed == 9 || typed == 11 || typed == 12 || typed == 13 || typed == 15 || typed == 32 ||
                       typed == 150 || typed == 151;
  if (!linkEnd) rules &= static_cast<std::uint16_t>(~RuleBit(arHyperlinks));
  if (typed != 13) rules &= static_cast<std::uint16_t>(~RuleBit(arLists));
  TPar* par = doc.Par(position.Par);
  if (par == nullptr) return;
  // An address being typed: the text since the last blank starts with a scheme or "www".
  bool urlTyped = false;
  {
    std::int32_t s = std::clamp(position.Offset, 0, par->CharCount());
    while (s > 0 && !IsBlank(par->PlainText.Data()[s - 1])) --s;
    AnsiString since;
    TDocSpan span;
    MakePosition(position.Par, s, span.Start);
    span.Length = position.Offset - s;
    doc.GetSpanText(span, since);
    AnsiString lower;
    for (const char c : since) lower += FoldListChar(c);
    static const char* const schemes[] = {"http:", "https:", "ftp:", "mailto:", "file:", "news:", "www"};
    for (const char* scheme : schemes)
      if (lower.rfind(scheme, 0) == 0) urlTyped = true;
  }
  const TCharFormat typingFormat = doc.TypingFormat;
  const std::int32_t language = typingFormat.Language != NotSet ? typingFormat.Language : LanguageAt(doc, position);
  // The start of the word the character ended.
  std::int32_t wordStart = std::clamp(position.Offset, 0, par->CharCount());
  while (wordStart > 0 && IsDelimiter(par->PlainText.Data()[wordStart - 1], false)) --wordStart;
  while (wordStart > 0 && !IsDelimiter(par->PlainText.Data()[wordStart - 1], false)) --wordStart;
  const TDocPosition caretBefore = doc.Caret;
  TDocPosition at = position;
  const std::int32_t serial = doc.CurrentOperation != nullptr ? static_cast<std::int32_t>(doc.CurrentOperation->SubOperations.size()) : 0;
  AutoCorrectAt(doc, manager, at, rules, language, aeAsYouType);
  // The sentence capital is decided on the word as the other rules left it.
  if (TPar* now = doc.Par(position.Par); now != nullptr && !urlTyped && typed != '@') {
    std::int32_t e = wordStart;
    while (e < now->CharCount() && !IsDelimiter(now->PlainText.Data()[e], false)) ++e;
    if (e > wordStart) {
      TDocPosition after = position;
      after.Offset = e + 1;
      AutoCorrectAt(doc, manager, after, RuleBit(arSentenceCapital), language, aeAsYouType);
    }
  }
  const bool changed =
      doc.CurrentOperation != nullptr && static_cast<std::int32_t>(doc.CurrentOperation->SubOperations.size()) != serial;
  if (changed) {
    doc.TypingFormat = typingFormat;
    doc.SetFlag(dsCaretFormatPending, true);
    doc.SetFlag(dsKeepSelCharFormat, true);
  }
  if (at.Par == caretBefore.Par) {
    TDocPosition caret = caretBefore;
    caret.Offset = at.Offset + ((typed == 11 || typed == 12 || typed == 15) ? 1 : 0);
    doc.Caret = caret;
    doc.PendingPostActions.Caret = caret;
  } else {
    doc.Caret = caretBefore;
    doc.PendingPostActions.Caret = caretBefore;
  }
  doc.MergePostActions();
}

void AutoCorrectRule(TDoc& doc, TAutocorrectManager& manager, const TDocPosition& position, std::uint8_t rule) {
  TDocPosition at = position;
  AutoCorrectAt(doc, manager, at, RuleBit(rule), LanguageAt(doc, position), aeRuleByRule);
  doc.Caret = at;
  doc.PendingPostActions.Caret = at;
  doc.MergePostActions();
}

bool AutoCorrectRuleMayChange(TDoc& doc, TAutocorrectManager& manager, const TDocPosition& position,
                              std::uint8_t rule) {
  return AutoCorrectFirstRuleThatMayChange(doc, manager, position, RuleBit(rule)) == rule;
}

int AutoCorrectFirstRuleThatMayChange(TDoc& doc, TAutocorrectManager& manager, const TDocPosition& position,
                                      std::uint16_t rules) {
  if (rules == 0) return -1;
  TDocPosition at = position;
  ProbeStopped = false;
  try {
    AutoCorrectAt(doc, manager, at, rules, LanguageAt(doc, position), aeRuleByRule | aeProbe);
  } catch (const TRun::TWouldChange&) {
    ProbeStopped = true;
  }
  if (!ProbeStopped) return -1;
  ProbeStopped = false;
  ProbeMemo.Forget();
  return ProbingRule;
}

void ClearAutocorrectReport(TAutocorrectAt_Report& report) {
  report.PairIndex = -1;
  report.PairKey.clear();
  report.PairWith.clear();
  report.Replacement.clear();
  report.ReplaceStart = report.ReplaceEnd = 0;
  report.SpacesStart = report.SpacesEnd = 0;
  report.SpaceBefore = report.SpaceAfter = false;
  report.SuperscriptStart = report.SuperscriptEnd = -1;
  report.OldQuote = report.NewQuote = 0;
  report.Word.clear();
}

bool AutoCorrectSpan(TDoc& doc, const TDocSpan& span, std::uint16_t rules) {
  TPar* par = doc.Par(span.Start.Par);
  if (par == nullptr || FindOperationBody(ocAutoCorrectAt) == nullptr) return false;
  auto length = [&doc, &span] { return doc.Par(span.Start.Par)->CharCount(); };
  auto at = [&doc, &span](std::int32_t o) { return doc.Par(span.Start.Par)->PlainText.Data()[o]; };
  // The end of the word (or address) at an offset, the apostrophe counting as a delimiter.
  auto wordEnd = [&](std::int32_t o) {
    TDocSpan url;
    TDocPosition p = span.Start;
    p.Offset = o;
    doc.FindUrlAt(p, url);
    if (url.Length > 0) return url.Start.Offset + url.Length;
    while (o < length() - 1 && !IsDelimiter(at(o), true)) ++o;
    return o;
  };
  bool changed = false;
  std::int32_t spanEnd = span.Start.Offset + span.Length;
  for (int pass = 1; pass <= 2; ++pass) {
    std::int32_t offset = std::min(wordEnd(std::max(0, span.Start.Offset)) + 1, length() - 1);
    while (offset <= spanEnd && offset < length()) {
      std::uint16_t set = 0;
      if (pass == 2) {
        for (const int rule : {4, 5, 6, 7}) set |= RuleBit(rule);
      } else if (offset < 2) {
        set = RuleBit(arReplacementPairs);
      } else if (IsDelimiter(at(offset - 2), true)) {
        set = RuleBit(arReplacementPairs);
        TDocSpan url;
        TDocPosition p = span.Start;
        p.Offset = offset - 2;
        doc.FindUrlAt(p, url);
        if (url.Length > 0) set |= RuleBit(arHyperlinks);
      } else {
        for (const int rule : {0, 1, 2, 3, 8, 9, 10, 11, 12, 13, 14}) set |= RuleBit(rule);
      }
      set &= rules;
      for (int rule = 0; rule <= 14; ++rule) {
        if ((set & RuleBit(rule)) == 0) continue;
        TFlagScope noScroll(doc, dsNoCaretScroll, true);
        TFlagScope keepLanguage(doc, dsKeepTypingLanguage, true);
        TAutoCorrectAtParams params;
        params.Position = span.Start;
        params.Position.Offset = offset;
        params.Mode = static_cast<std::uint8_t>(rule);
        const std::int32_t before = length();
        const std::int32_t serial = doc.GetLastOperationSerial();
        doc.ExecuteOperation(ocAutoCorrectAt, &params);
        if (doc.GetLastOperationSerial() == serial) continue;
        if (TOperation* last = doc.HistoryOperation(doc.UndoIndex)) last->UndoWithPrevious = 1;
        changed = true;
        spanEnd += length() - before;
        if (doc.Caret.Par == span.Start.Par) offset = doc.Caret.Offset + (AutocorrectReport().SpaceBefore && rule == arAddSpaces ? 1 : 0);
      }
      // On to the next word end.
      if (offset < length() - 1) {
        TDocPosition p = span.Start;
        p.Offset = offset;
        TDocSpan path;
        doc.FindFilePathAt(p, path);
        if (IsDelimiter(at(offset), true) && path.Length == 0) {
          ++offset;
        } else {
          offset = wordEnd(offset);
          if (offset < length() - 1) ++offset;
        }
      } else {
        ++offset;
      }
    }
  }
  return changed;
}

TAutocorrectManager* AutocorrectBodiesManager() { return BodiesManager; }

TAutocorrectBodiesScope::TAutocorrectBodiesScope(TAutocorrectManager& manager) {
  BodiesManager = &manager;
  RegisterOperationBody(ocAutoCorrectTyped, [&manager](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    const auto& params = static_cast<const TAutoCorrectTypedParams&>(*p);
    AutoCorrectAfterTyping(doc, manager, params.Delimiter, params.Position);
  });
  RegisterOperationBody(ocAutoCorrectAt, [&manager](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    const auto& params = static_cast<const TAutoCorrectAtParams&>(*p);
    AutoCorrectRule(doc, manager, params.Position, params.Mode);
  });
}

TAutocorrectBodiesScope::~TAutocorrectBodiesScope() {
  RegisterOperationBody(ocAutoCorrectTyped, nullptr);
  RegisterOperationBody(ocAutoCorrectAt, nullptr);
  BodiesManager = nullptr;
}

bool TLanguageToolServices::IsAutocorrectException(const AnsiString& word, std::int32_t language) {
  if (BodiesManager == nullptr || word.empty()) return false;
  const TAutocorrectLangOptions& o = BodiesManager->GetLangOptions(language);
  return o.IsCapSentException(word) || (word.back() != '.' && o.IsCapSentException(word + "."));
}
