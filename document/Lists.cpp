#include "document/Lists.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "document/Paragraph.h"
#include "foundation/Content.h"
#include "foundation/StrUtils.h"
#include "foundation/Unicode.h"

// ---------------------------------------------------------------------------------------------
// Levels and lists

TListLevel::TListLevel() {
  ClearCharFormat(CharFormat);
  ClearParFormat(ParFormat);
}

TAutoList::TAutoList() = default;

TOwnedPtr<TAutoList> NewAutoList() { return MakeOwned(new TAutoList()); }

int TAutoList::UsedLevelIndex(int level) const {
  if (Simple) return 0;
  QV_ASSERT(level >= 0 && level < ListLevelCount);
  if (level < 0 || level >= ListLevelCount) return 0;
  return level;
}

void TAutoList::Assign(const TAutoList& source) {
  if (&source == this) return;
  Simple = source.Simple;
  Levels = source.Levels;
}

namespace {

bool SameLevel(const TListLevel& a, const TListLevel& b, bool ignoreStart) {
  if (!ignoreStart && a.Start != b.Start) return false;
  return a.NumberFormat == b.NumberFormat && a.CharFormat == b.CharFormat &&
         a.ParFormat == b.ParFormat && a.Alignment == b.Alignment && a.Text == b.Text &&
         a.Follow == b.Follow && a.NoRestart == b.NoRestart && a.Legal == b.Legal &&
         LevelPicturesEqual(a.Picture, b.Picture);
}

}  // namespace

bool LevelPicturesEqual(TDocObject* a, TDocObject* b) {
  if (a == nullptr || b == nullptr) return a == b;
  if (a == b) return true;
  return ListPictureServices().PicturesEqual(a, b);
}

void TAutoList::CopyInto(const TAutoList& source, TDoc& target) {
  Assign(source);
  for (int i = 0; i < UsedLevelCount(); ++i) {
    TListLevel& level = Levels[static_cast<std::size_t>(i)];
    if (level.Picture == nullptr) continue;
    level.Picture = ListPictureServices().ClonePicture(target, level.Picture);
  }
  // Levels that are not used keep no reference into the source document either.
  for (int i = UsedLevelCount(); i < ListLevelCount; ++i) Levels[static_cast<std::size_t>(i)].Picture = nullptr;
}

bool TAutoList::SameAs(const TAutoList& other, bool ignoreStart) const {
  if (Simple != other.Simple) return false;
  for (int i = UsedLevelCount() - 1; i >= 0; --i) {
    const auto index = static_cast<std::size_t>(i);
    if (!SameLevel(Levels[index], other.Levels[index], ignoreStart)) return false;
  }
  return true;
}

int TAutoList::GetKind() const {
  if (!Simple) return lkMultilevel;
  return IsBulletNumberFormat(Levels[0].NumberFormat) ? lkBulleted : lkNumbered;
}

bool TAutoList::IsBulletLevel(int level) const { return IsBulletNumberFormat(Level(level).NumberFormat); }

bool TAutoList::IsNumberedLevel(int level) const {
  return IsNumberingNumberFormat(Level(level).NumberFormat);
}

bool TAutoList::IsBulletsOnly() const {
  for (int i = 0; i < UsedLevelCount(); ++i)
    if (IsNumberedLevel(i)) return false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Number formats

bool IsBulletNumberFormat(std::int32_t format) { return format >= nfBullet && format != nfNone; }

bool IsNumberingNumberFormat(std::int32_t format) { return !IsBulletNumberFormat(format); }

namespace {

std::int32_t Magnitude(std::int32_t value) { return value == INT32_MIN ? INT32_MAX : value < 0 ? -value : value; }

void AsciiLower(AnsiString& text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

}  // namespace

void FormatNumber(std::int32_t value, std::int32_t style, AnsiString& text) {
  switch (style) {
    case nsDecimal:
      text = std::to_string(value);
      return;
    case nsLowerLetter:
      NumberToLetters(value, text);
      AsciiLower(text);
      return;
    case nsUpperLetter:
      NumberToLetters(value, text);
      return;
    case nsLowerRoman:
      NumberToRoman(value, text);
      AsciiLower(text);
      return;
    default:
      NumberToRoman(value, text);
      return;
  }
}

void FormatListNumber(std::int32_t value, std::int32_t format, AnsiString& text) {
  switch (format) {
    case nfDecimal: FormatNumber(value, nsDecimal, text); return;
    case nfUpperRoman: FormatNumber(value, nsUpperRoman, text); return;
    case nfLowerRoman: FormatNumber(value, nsLowerRoman, text); return;
    case nfUpperLetter: FormatNumber(value, nsUpperLetter, text); return;
    case nfLowerLetter: FormatNumber(value, nsLowerLetter, text); return;
    default: break;
  }
  text.clear();
  if (value <= 0) return;
  static constexpr char symbols[4] = {'*', '\x86', '\x87', '\xA7'};
  const char symbol = symbols[(value - 1) % 4];
  // ceil(value / 4) without overflow; a number from a damaged file must not make a huge text.
  const std::int32_t count = std::min((value - 1) / 4 + 1, MaxSymbolRepeat);
  text.assign(static_cast<std::size_t>(count), symbol);
}

void FormatLevelNumber(std::int32_t value, std::int32_t format, int primaryLanguage,
                       WideString& text) {
  AnsiString ansi;
  if (IsBulletNumberFormat(format) || format == nfNone) {
    text.clear();
    return;
  }
  switch (format) {
    case nfUpperRoman:
    case nfLowerRoman:
    case nfUpperLetter:
    case nfLowerLetter:
      FormatListNumber(value, format, ansi);
      break;
    case nfOrdinal:
      NumberToOrdinal(Magnitude(value), primaryLanguage, ansi);
      break;
    case nfCardinalText:
      NumberToWords(Magnitude(value), primaryLanguage, ansi);
      break;
    case nfOrdinalText:
      NumberToOrdinalWords(Magnitude(value), primaryLanguage, ansi);
      break;
    case nfDecimalZero:
      ansi = (value >= 0 && value < 10 ? "0" : "") + std::to_string(value);
      break;
    case nfDecimal: {
      // The common case, written straight into the text.
      char digits[16];
      const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
      text.assign(digits, end);
      return;
    }
    default:
      // Word's other numbering codes (full-width, enclosed and the like) have no text here.
      text.clear();
      return;
  }
  // Number words and ordinal suffixes are Windows-1252; the rest is ASCII, which every
  // paragraph's number takes, and widens as it stands.
  if (std::all_of(ansi.begin(), ansi.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    text.assign(ansi.begin(), ansi.end());
  else
    AnsiToWideInCodePage(ansi, 1252, text);
}

void BuildLevelNumberPositions(const WideString& levelText, AnsiString& positions) {
  positions.clear();
  for (int level = 0; level < ListLevelCount; ++level) {
    const auto at = levelText.find(static_cast<char16_t>(level));
    // A position that does not fit a byte cannot be written; such a text is damaged anyway.
    if (at != WideString::npos && at < 255) positions += static_cast<char>(at + 1);
  }
}

// ---------------------------------------------------------------------------------------------
// Typed list numbers

namespace {

bool ParseDecimal(const AnsiString& text, std::int32_t& value) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (first != last && *first == '+') ++first;  // from_chars takes only a minus sign
  if (first == last || !(*first == '-' || (*first >= '0' && *first <= '9'))) return false;
  if (*first == '-' && (first + 1 == last || first[1] < '0' || first[1] > '9')) return false;
  std::int32_t parsed = 0;
  const auto result = std::from_chars(first, last, parsed, 10);
  if (result.ec != std::errc() || result.ptr != last) return false;
  value = parsed;
  return true;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

bool DetectTypedListNumber(const AnsiString& prefix, WideString& levelText,
                           std::vector<std::int32_t>& formats, std::vector<std::int32_t>& values) {
  if (prefix.size() < 2) return false;
  const char closing = prefix.back();
  if (closing != ')' && closing != '.') return false;
  const bool opened = prefix.front() == '(';
  if (opened && closing != ')') return false;
  const AnsiString number = prefix.substr(opened ? 1 : 0, prefix.size() - (opened ? 2 : 1));
  if (number.empty()) return false;

  std::vector<std::int32_t> foundFormats;
  std::vector<std::int32_t> foundValues;
  std::int32_t value = 0;
  if (ParseDecimal(number, value)) {
    if (number.size() == 2 && number[0] == '0') {
      foundFormats.push_back(nfDecimalZero);
      foundValues.push_back(value);
    } else {
      foundFormats.push_back(nfDecimal);
      foundValues.push_back(value);
      if (number.size() > 1) {
        foundFormats.push_back(nfDecimalZero);
        foundValues.push_back(value);
      }
    }
  } else {
    AnsiString upper = number;
    bool hasUpper = false;
    for (char& c : upper) {
      if (c >= 'A' && c <= 'Z') hasUpper = true;
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    const int roman = RomanToNumber(upper, -1);
    if (roman > 0) {
      foundFormats.push_back(hasUpper ? nfUpperRoman : nfLowerRoman);
      foundValues.push_back(roman);
    }
    const char first = number[0];
    if (IsAsciiLetter(first) && number.find_first_not_of(first) == AnsiString::npos) {
      const std::int64_t letterValue = (upper[0] - 64) + 26LL * static_cast<std::int64_t>(number.size() - 1);
      if (letterValue <= INT32_MAX) {
        foundFormats.push_back(first >= 'a' ? nfLowerLetter : nfUpperLetter);
        foundValues.push_back(static_cast<std::int32_t>(letterValue));
      }
    }
  }
  if (foundFormats.empty()) return false;

  AnsiString pattern;
  ReplaceAll(prefix, number, AnsiString(1, '\0'), pattern);
  levelText = AnsiToWide(pattern);
  formats.insert(formats.end(), foundFormats.begin(), foundFormats.end());
  values.insert(values.end(), foundValues.begin(), foundValues.end());
  return true;
}

// ---------------------------------------------------------------------------------------------
// The document's lists

TAutoList* ResolveList(const TDoc& doc, std::int32_t handle) {
  if (handle == 0 || handle == NotSet) return nullptr;
  return doc.ListHandles.Resolve(handle);
}

std::int32_t AddList(TDoc& doc, TOwnedPtr<TAutoList> list) {
  if (list == nullptr) return 0;
  TAutoList* raw = list.get();
  doc.Lists.push_back(std::move(list));
  return doc.ListHandles.Register(raw);
}

const TListLevel* ResolveListLevel(const TDoc& doc, std::int32_t handle, std::int32_t level) {
  const TAutoList* list = ResolveList(doc, handle);
  if (list == nullptr) return nullptr;
  if (level < 0 || level >= ListLevelCount) level = 0;  // NotSet and damaged values
  return &list->Level(level);
}

bool GetListLevelInfo(const TDoc& doc, std::int32_t handle, std::int32_t level,
                      TListLevelInfo& info) {
  const TListLevel* found = ResolveListLevel(doc, handle, level);
  if (found == nullptr) return false;
  info.Numbered = IsNumberingNumberFormat(found->NumberFormat);
  info.Follower = found->Follow <= lfNone ? found->Follow : lfNone;
  return true;
}

// ---------------------------------------------------------------------------------------------
// List numbers and labels

namespace {

// a + b, held within the int32 range (start values from damaged files can be anything).
std::int32_t SaturatedAdd(std::int32_t a, std::int32_t b) {
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
}

}  // namespace

void BuildLevelText(const TAutoList& list, int level,
                    const std::array<std::int32_t, ListLevelCount>& numbers, int primaryLanguage,
                    WideString& text) {
  text.clear();
  const TListLevel& shown = list.Level(level);
  const bool bullet = IsBulletNumberFormat(shown.NumberFormat);
  WideString number;
  for (const char16_t c : shown.Text) {
    if (c >= ListLevelCount) {
      text += c;
      continue;
    }
    if (bullet) continue;
    std::int32_t format = list.Level(c).NumberFormat;
    if (IsBulletNumberFormat(format)) continue;
    // Legal numbering shows every number of the text in decimal, keeping only the leading zero.
    if (shown.Legal && format != nfDecimalZero) format = nfDecimal;
    if (format == nfNone) continue;
    FormatLevelNumber(numbers[c], format, primaryLanguage, number);
    text += number;
  }
}

void PreviewLevelNumbers(const TAutoList& list, int level,
                         std::array<std::int32_t, ListLevelCount>& numbers) {
  for (int i = 0; i < ListLevelCount; ++i) {
    const auto at = static_cast<std::size_t>(i);
    numbers[at] = list.Simple ? SaturatedAdd(list.Levels[0].Start, std::clamp(level, 0, ListLevelCount - 1))
                              : list.Levels[at].Start;
  }
}

void FormatListNumberText(const TAutoList& list, int level, int primaryLanguage, WideString& text) {
  std::array<std::int32_t, ListLevelCount> numbers{};
  PreviewLevelNumbers(list, level, numbers);
  text.clear();
  const TListLevel& shown = list.Level(level);
  WideString number;
  for (const char16_t c : shown.Text) {
    if (c >= ListLevelCount) {
      text += c;
      continue;
    }
    std::int32_t format = list.Level(c).NumberFormat;
    if (shown.Legal && format != nfDecimalZero) format = nfDecimal;
    else if (IsBulletNumberFormat(format)) format = nfDecimal;
    FormatLevelNumber(numbers[c], format, primaryLanguage, number);
    text += number;
  }
}

namespace {

// The numbering state of one list while the paragraphs are walked in order: for each level the
// number of its last paragraph since the level last restarted, and whether a deeper paragraph
// came since then (the deeper items then count an implied item of this level).
struct TListCounters {
  std::array<std::int32_t, ListLevelCount> Last{};
  std::array<bool, ListLevelCount> Same{};
  std::array<bool, ListLevelCount> Deeper{};

  // The number a paragraph at effective level used gets.
  std::int32_t NumberAt(const TAutoList& list, int used) const {
    const auto u = static_cast<std::size_t>(used);
    if (Same[u]) return SaturatedAdd(Last[u], 1);
    const std::int32_t start = list.Level(used).Start;
    return Deeper[u] ? SaturatedAdd(start, 1) : start;
  }
  // The numbers the placeholders of a paragraph at level used show, its own number included.
  void ShownNumbers(const TAutoList& list, int used, std::int32_t own,
                    std::array<std::int32_t, ListLevelCount>& numbers) const {
    for (int f = 0; f < ListLevelCount; ++f) {
      const auto at = static_cast<std::size_t>(f);
      numbers[at] = f == used ? own : Same[at] ? Last[at] : list.Level(f).Start;
    }
  }
  // A paragraph at level used with number own has been passed.
  void Pass(const TAutoList& list, int used, std::int32_t own) {
    const auto u = static_cast<std::size_t>(used);
    for (std::size_t f = 0; f < u; ++f) Deeper[f] = true;
    Same[u] = true;
    Last[u] = own;
    if (list.Simple) return;
    for (std::size_t f = u + 1; f < ListLevelCount; ++f) {
      if (list.Levels[f].NoRestart != 0) continue;
      Same[f] = false;
      Deeper[f] = false;
    }
  }
};

int EffectiveLevel(const TAutoList& list, const TPar& par) {
  if (list.Simple) return 0;
  const std::int32_t level = par.Format.ListLevel;
  return level >= 0 && level < ListLevelCount ? level : 0;
}

bool AnyCharField(const TCharFormat& a) {
  for (int i = 0; i < CharFormatFieldCount; ++i)
    if (a[i] != NotSet) return true;
  return false;
}

// Label content built tag by tag into a buffer that keeps its room from label to label.
struct TLabelBuffer {
  std::vector<std::uint8_t> Bytes;
  void Clear() { Bytes.clear(); }
  void AppendTag(std::uint8_t code, std::int32_t value) {
    const std::size_t at = Bytes.size();
    Bytes.resize(at + ContentTagSize);
    WriteTag(Bytes.data() + at, code, value);
  }
  void AppendByte(std::uint8_t b) { Bytes.push_back(b); }
  bool Same(const TMemory& other) const {
    return static_cast<std::size_t>(other.Size()) == Bytes.size() &&
           (Bytes.empty() || std::memcmp(other.Data(), Bytes.data(), Bytes.size()) == 0);
  }
};

// The label content: the tags that give the number its format (the paragraph end's format
// with the level's set fields over it), the picture bullet or the text as UTF-16 tags, then
// the tags that bring the format back to the paragraph end's and the follower.
void BuildLabelContent(const TDoc& doc, TCharFormat end, const TListLevel& level, const WideString& text,
                       TLabelBuffer& content, std::size_t* textAt = nullptr) {
  end.Underline = 0;
  if (IsBulletNumberFormat(level.NumberFormat)) {
    for (const int field : {cfBold, cfItalic, cfStrike, cfDoubleStrike, cfSmallCaps, cfAllCaps, cfSuperSub,
                            cfCharSpacing, cfKerning})
      end[field] = 0;
  }
  TCharFormat number = end;
  if (AnyCharField(level.CharFormat))
    for (int i = 0; i < CharFormatFieldCount; ++i)
      if (level.CharFormat[i] != NotSet) number[i] = level.CharFormat[i];
  content.Clear();
  const std::int32_t picture = level.Picture != nullptr ? doc.ObjectHandles.HandleOf(level.Picture) : 0;
  const bool shown = picture != 0 || !text.empty();
  if (!shown && level.Follow == lfNone) return;
  if (shown) {
    for (int i = CharFormatFieldCount - 1; i >= 0; --i)
      if (number[i] != DefaultCharFormat[i]) content.AppendTag(static_cast<std::uint8_t>(i), number[i]);
    if (picture != 0) {
      content.AppendTag(tcPicture, picture);
    } else {
      if (textAt != nullptr) *textAt = content.Bytes.size();
      for (const char16_t c : text) content.AppendTag(tcWideChar, static_cast<std::int32_t>(c));
    }
  }
  if (level.Follow == lfNone) return;
  const TCharFormat& from = shown ? number : DefaultCharFormat;
  for (int i = CharFormatFieldCount - 1; i >= 0; --i)
    if (i != cfFontSize && end[i] != from[i]) content.AppendTag(static_cast<std::uint8_t>(i), end[i]);
  if (level.Follow == lfTab)
    content.AppendTag(tcSpecialChar, pcTab);
  else
    content.AppendByte(' ');
}

// Renumbering keeps a numbering point of every list before every NumberingStep-th paragraph.
constexpr std::int32_t NumberingStep = 1024;

// The point a renumbering from firstPar takes up at: the last step at or before it that every
// list of the document has a complete record of; 0 (the start) when there is none.
std::int32_t ResumePoint(const TDoc& doc, std::int32_t firstPar) {
  const std::int32_t step = firstPar / NumberingStep * NumberingStep;
  if (step <= 0) return 0;
  for (const auto& list : doc.Lists)
    if (list != nullptr && list->NumberingPointsThrough < step) return 0;
  return step;
}

void RecordNumberingPoints(TDoc& doc, std::int32_t par,
                           const std::unordered_map<const TAutoList*, TListCounters>& counters) {
  for (auto& list : doc.Lists) {
    if (list == nullptr) continue;
    const auto found = counters.find(list.get());
    if (list->NumberedCount == 0 && found == counters.end()) continue;
    TAutoList::TNumberingPoint& point = list->NumberingPoints.emplace_back();
    point.Par = par;
    point.NumberedCount = list->NumberedCount;
    if (found != counters.end()) {
      point.Counting = true;
      point.Last = found->second.Last;
      point.Same = found->second.Same;
      point.Deeper = found->second.Deeper;
    }
  }
}

// Label content built for paragraph after paragraph: the format tags before and after the
// number are the same while the paragraph ends' format and the level stay the same, so they
// are built once for each level met with that format.
class TLabelFormats {
 public:
  // The label content into content and its plain text into plain.
  void Build(const TDoc& doc, const TCharFormat& end, const TListLevel& level, int used, const WideString& text,
             TLabelBuffer& content, std::vector<std::uint8_t>& plain) {
    const bool shown = level.Picture != nullptr || !text.empty();
    TEntry& e = entries_[static_cast<std::size_t>(std::clamp(used, 0, ListLevelCount - 1))];
    if (!e.Valid || e.Level != &level || !shown || level.Picture != nullptr || !(e.End == end)) {
      std::size_t textAt = 0;
      BuildLabelContent(doc, end, level, text, content, &textAt);
      TMemory built;
      BuildPlainText(content.Bytes.data(), static_cast<std::int32_t>(content.Bytes.size()), built);
      plain.assign(built.Data(), built.Data() + built.Size());
      e.Valid = shown && level.Picture == nullptr;
      e.Level = &level;
      e.End = end;
      if (!e.Valid) return;
      // The tags before the text, and what follows it with its characters.
      const auto textEnd = static_cast<std::ptrdiff_t>(textAt + text.size() * ContentTagSize);
      e.Before.assign(content.Bytes.begin(), content.Bytes.begin() + static_cast<std::ptrdiff_t>(textAt));
      e.After.assign(content.Bytes.begin() + textEnd, content.Bytes.end());
      TMemory afterPlain;
      BuildPlainText(e.After.data(), static_cast<std::int32_t>(e.After.size()), afterPlain);
      e.AfterPlain.assign(afterPlain.Data(), afterPlain.Data() + afterPlain.Size());
      return;
    }
    content.Bytes.assign(e.Before.begin(), e.Before.end());
    plain.clear();
    for (const char16_t c : text) {
      content.AppendTag(tcWideChar, static_cast<std::int32_t>(c));
      plain.push_back(PlainCodeOf(tcWideChar, static_cast<std::int32_t>(c)));
    }
    content.Bytes.insert(content.Bytes.end(), e.After.begin(), e.After.end());
    plain.insert(plain.end(), e.AfterPlain.begin(), e.AfterPlain.end());
  }

 private:
  struct TEntry {
    bool Valid = false;
    const TListLevel* Level = nullptr;
    TCharFormat End;
    std::vector<std::uint8_t> Before;
    std::vector<std::uint8_t> After;
    std::vector<std::uint8_t> AfterPlain;
  };
  std::array<TEntry, ListLevelCount> entries_;
};

// Keeps the list's paragraph register: par is the next of the list's paragraphs in order.
void RegisterNumbered(TAutoList& list, TPar* par) {
  if (list.NumberedCount < static_cast<std::int32_t>(list.NumberedPars.size()))
    list.NumberedPars[static_cast<std::size_t>(list.NumberedCount)] = par;
  else
    list.NumberedPars.push_back(par);
  ++list.NumberedCount;
}

}  // namespace

void UpdateListNumbers(TDoc& doc, std::vector<std::int32_t>* changedPars, std::int32_t firstPar) {
  std::unordered_map<const TAutoList*, TListCounters> counters;
  // Paragraphs of one list follow each other: the last list's counters are kept at hand
  // (references into the map stay valid as it grows).
  const TAutoList* lastList = nullptr;
  TListCounters* lastCounters = nullptr;
  auto countersOf = [&](const TAutoList* list) -> TListCounters& {
    if (list != lastList) {
      lastList = list;
      lastCounters = &counters[list];
    }
    return *lastCounters;
  };
  std::int32_t lastHandle = 0;
  TAutoList* lastResolved = nullptr;
  const std::int32_t parCount = doc.ParCount();
  firstPar = std::clamp(firstPar, 0, parCount);
  TLabelBuffer content;
  TLabelFormats formats;
  std::vector<std::uint8_t> plain;
  WideString text;
  std::array<std::int32_t, ListLevelCount> numbers{};

  // Each story is numbered on its own; paragraphs beyond the story counts (none in a sound
  // document) are numbered as one more story.
  std::int32_t storyEnd = 0;
  std::size_t story = 0;

  // The walk takes up at the last numbering point before the change that every list of the
  // document has passed; the paragraphs before it are not visited at all.
  const std::int32_t resume = ResumePoint(doc, firstPar);
  for (auto& list : doc.Lists) {
    if (list == nullptr) continue;
    list->NumberedCount = 0;
    auto& points = list->NumberingPoints;
    auto at = std::lower_bound(points.begin(), points.end(), resume,
                               [](const TAutoList::TNumberingPoint& point, std::int32_t par) { return point.Par < par; });
    if (resume > 0 && at != points.end() && at->Par == resume) {
      list->NumberedCount = at->NumberedCount;
      if (at->Counting) {
        TListCounters& state = counters[list.get()];
        state.Last = at->Last;
        state.Same = at->Same;
        state.Deeper = at->Deeper;
      }
    }
    points.erase(at, points.end());
  }
  if (resume > 0) {
    while (story < doc.StoryCounts.size() && storyEnd + std::max(0, doc.StoryCounts[story]) <= resume)
      storyEnd += std::max(0, doc.StoryCounts[story++]);
    if (story < doc.StoryCounts.size())
      storyEnd += std::max(0, doc.StoryCounts[story++]);
    else
      storyEnd = parCount;
  }

  for (std::int32_t p = resume; p < parCount; ++p) {
    while (p >= storyEnd) {
      counters.clear();
      lastList = nullptr;
      if (story < doc.StoryCounts.size())
        storyEnd += std::max(0, doc.StoryCounts[story++]);
      else
        storyEnd = parCount;
    }
    if (p > 0 && p % NumberingStep == 0) RecordNumberingPoints(doc, p, counters);

    TPar* par = doc.Par(p);
    if (par == nullptr) continue;
    if (par->Format.List != lastHandle) {
      lastHandle = par->Format.List;
      lastResolved = ResolveList(doc, lastHandle);
    }
    TAutoList* list = lastResolved;
    if (p < firstPar) {
      // Before the change the numbers stand; they only rebuild the counters.
      if (list == nullptr) continue;
      const int used = EffectiveLevel(*list, *par);
      countersOf(list).Pass(*list, used, par->ListNumber);
      RegisterNumbered(*list, par);
      continue;
    }
    if (list == nullptr) {
      if (par->ListLabel != nullptr || par->ListNumber != 0 || par->ListLevelInUse != 0) {
        par->ListLabel.reset();
        par->ListNumber = 0;
        par->ListLevelInUse = 0;
        if (changedPars != nullptr) changedPars->push_back(p);
      }
      continue;
    }

    const int used = EffectiveLevel(*list, *par);
    const TListLevel& level = list->Levels[static_cast<std::size_t>(used)];
    TListCounters& state = countersOf(list);
    const std::int32_t own = state.NumberAt(*list, used);
    state.ShownNumbers(*list, used, own, numbers);
    state.Pass(*list, used, own);
    RegisterNumbered(*list, par);

    TCharFormat end;
    if (par->CharCount() > 0)
      par->GetCharFormatAt(par->CharCount() - 1, end);
    else
      par->GetStartCharFormat(end);
    const int language = end.Language == NotSet ? LANG_ENGLISH : (end.Language & 0x3FF);
    BuildLevelText(*list, used, numbers, language, text);
    formats.Build(doc, end, level, used, text, content, plain);

    bool changed = par->ListNumber != own || par->ListLevelInUse != used;
    par->ListNumber = own;
    par->ListLevelInUse = used;
    if (par->ListLabel == nullptr) {
      par->ListLabel = std::make_unique<TPar>(&doc);
      changed = true;
    }
    TPar& label = *par->ListLabel;
    if (!content.Same(label.Content)) {
      // The plain text is known already: the label is not walked again for it.
      label.Content.AssignBlock(content.Bytes.data(), static_cast<std::int32_t>(content.Bytes.size()));
      label.PlainText.AssignBlock(plain.data(), static_cast<std::int32_t>(plain.size()));
#ifndef NDEBUG
      TMemory check;
      BuildPlainText(label.Content, check);
      QV_ASSERT(check.Size() == label.PlainText.Size() &&
                (check.Size() == 0 || std::memcmp(check.Data(), label.PlainText.Data(), static_cast<std::size_t>(check.Size())) == 0));
#endif
      label.MarkChanged();
      changed = true;
    }
    TParFormat labelFormat = par->Format;
    labelFormat.Alignment = 0;
    const std::uint8_t alignment = level.Alignment <= 2 ? level.Alignment : 0;
    if (!(label.Format == labelFormat) || label.LabelAlignment != alignment) {
      changed = true;
      // The layout places a centred or right-aligned number (LabelShift): it lays it out again.
      if (label.LabelAlignment != alignment) label.MarkChanged();
    }
    label.Format = labelFormat;
    label.LabelAlignment = alignment;
    label.LabelOwner = par;
    label.SetFlagBits(ListLabelParFlag);
    if (changed && changedPars != nullptr) changedPars->push_back(p);
  }
  const std::int32_t through = parCount > 0 ? (parCount - 1) / NumberingStep * NumberingStep : 0;
  for (auto& list : doc.Lists)
    if (list != nullptr) list->NumberingPointsThrough = through;
}
