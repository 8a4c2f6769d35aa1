#include "document/Lists.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <unordered_map>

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
      NumberToOrdinal(value, primaryLanguage, ansi);
      break;
    case nfCardinalText:
      NumberToWords(value, primaryLanguage, ansi);
      break;
    case nfOrdinalText:
      NumberToOrdinalWords(value, primaryLanguage, ansi);
      break;
    case nfDecimalZero:
      ansi = (value >= 0 && value < 10 ? "0" : "") + std::to_string(value);
      break;
    default:
      ansi = std::to_string(value);
      break;
  }
  // Number words and ordinal suffixes are Windows-1252; the rest is ASCII.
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
    const TListLevel& placeholder = list.Level(c);
    std::int32_t format = placeholder.NumberFormat;
    if (IsBulletNumberFormat(format) || format == nfNone) continue;
    if (shown.Legal && format != nfDecimalZero) format = nfDecimal;
    FormatLevelNumber(numbers[c], format, primaryLanguage, number);
    text += number;
  }
}

namespace {

struct TListCounters {
  std::array<std::int32_t, ListLevelCount> Numbers{};
  std::array<bool, ListLevelCount> Seen{};
  std::array<bool, ListLevelCount> RestartPending{};
};

// The label content: the format of the owner's first character with the level's set fields
// over it, then the picture bullet or the text as UTF-16 tags, then the follower.
void BuildLabelContent(const TDoc& doc, const TPar& owner, const TListLevel& level,
                       const WideString& text, TMemory& content) {
  TCharFormat format;
  owner.GetStartCharFormat(format);
  for (int i = 0; i < CharFormatFieldCount; ++i)
    if (level.CharFormat[i] != NotSet) format[i] = level.CharFormat[i];
  content.Clear();
  for (int i = 0; i < CharFormatFieldCount; ++i)
    if (format[i] != DefaultCharFormat[i]) AppendTag(content, static_cast<std::uint8_t>(i), format[i]);
  const std::int32_t picture = level.Picture != nullptr ? doc.ObjectHandles.HandleOf(level.Picture) : 0;
  if (picture != 0) {
    AppendTag(content, tcPicture, picture);
  } else {
    for (const char16_t c : text) AppendTag(content, tcWideChar, static_cast<std::int32_t>(c));
  }
  if (level.Follow == lfTab)
    AppendTag(content, tcSpecialChar, pcTab);
  else if (level.Follow == lfSpace)
    content.AppendByte(' ');
}

bool SameBytes(const TMemory& a, const TMemory& b) {
  return a.Size() == b.Size() && (a.Size() == 0 || std::memcmp(a.Data(), b.Data(), static_cast<std::size_t>(a.Size())) == 0);
}

}  // namespace

void UpdateListNumbers(TDoc& doc, std::vector<std::int32_t>* changedPars) {
  for (auto& list : doc.Lists)
    if (list != nullptr) list->NumberedCount = 0;

  std::unordered_map<const TAutoList*, TListCounters> counters;
  const std::int32_t parCount = doc.ParCount();
  TMemory content;
  WideString text;

  // Each story is numbered on its own; paragraphs beyond the story counts (none in a sound
  // document) are numbered as one more story.
  std::int32_t storyEnd = 0;
  std::size_t story = 0;
  for (std::int32_t p = 0; p < parCount; ++p) {
    while (p >= storyEnd) {
      counters.clear();
      if (story < doc.StoryCounts.size())
        storyEnd += std::max(0, doc.StoryCounts[story++]);
      else
        storyEnd = parCount;
    }

    TPar* par = doc.Par(p);
    if (par == nullptr) continue;
    TAutoList* list = ResolveList(doc, par->Format.List);
    if (list == nullptr) {
      if (par->ListLabel != nullptr || par->ListNumber != 0 || par->ListLevelInUse != 0) {
        par->ListLabel.reset();
        par->ListNumber = 0;
        par->ListLevelInUse = 0;
        if (changedPars != nullptr) changedPars->push_back(p);
      }
      continue;
    }

    std::int32_t levelNumber = par->Format.ListLevel;
    if (levelNumber < 0 || levelNumber >= ListLevelCount) levelNumber = 0;
    const int used = list->Simple ? 0 : levelNumber;
    const TListLevel& level = list->Levels[static_cast<std::size_t>(used)];

    TListCounters& state = counters[list];
    const auto u = static_cast<std::size_t>(used);
    if (!state.Seen[u] || (state.RestartPending[u] && !level.NoRestart))
      state.Numbers[u] = level.Start;
    else if (state.Numbers[u] < INT32_MAX)
      ++state.Numbers[u];
    state.Seen[u] = true;
    state.RestartPending[u] = false;
    for (std::size_t deeper = u + 1; deeper < ListLevelCount; ++deeper) state.RestartPending[deeper] = true;
    // Levels above that have not been met yet show their start value.
    std::array<std::int32_t, ListLevelCount> numbers = state.Numbers;
    for (std::size_t i = 0; i < ListLevelCount; ++i)
      if (!state.Seen[i]) numbers[i] = list->Level(static_cast<int>(i)).Start;

    if (list->NumberedCount < static_cast<std::int32_t>(list->NumberedPars.size()))
      list->NumberedPars[static_cast<std::size_t>(list->NumberedCount)] = par;
    else
      list->NumberedPars.push_back(par);
    ++list->NumberedCount;

    TCharFormat start;
    par->GetStartCharFormat(start);
    const int language = start.Language == NotSet ? LANG_ENGLISH : (start.Language & 0x3FF);
    BuildLevelText(*list, used, numbers, language, text);
    BuildLabelContent(doc, *par, level, text, content);

    bool changed = par->ListNumber != state.Numbers[u] || par->ListLevelInUse != used;
    par->ListNumber = state.Numbers[u];
    par->ListLevelInUse = used;
    if (par->ListLabel == nullptr) {
      par->ListLabel = std::make_unique<TPar>(&doc);
      changed = true;
    }
    TPar& label = *par->ListLabel;
    if (!SameBytes(label.Content, content)) {
      label.SetContent(content);
      changed = true;
    }
    TParFormat labelFormat = par->Format;
    labelFormat.Alignment = 0;
    if (!(label.Format == labelFormat) || label.LabelAlignment != level.Alignment) changed = true;
    label.Format = labelFormat;
    label.LabelAlignment = level.Alignment <= 2 ? level.Alignment : 0;
    label.LabelOwner = par;
    label.LabelShift = 0;
    label.SetFlagBits(ListLabelParFlag);
    if (changed && changedPars != nullptr) changedPars->push_back(p);
  }
}
