/*
 * Rewrites selected text one byte for one byte inside a paragraph's tagged content, so character
 * positions, objects and formatting tags keep their places. ConvertText settles the ranges, lets
 * one TConverter work out a changed copy of the content for each paragraph, and hands each copy to
 * a TConvertParOperation, which swaps it in and keeps the old content for undo. The converter
 * first flattens the paragraph into one entry per character with its language, font and byte
 * offset, then decides each new byte from those entries. For the keyboard and character set kinds
 * it also moves the font tags to the target character set. The layouts or the character set must
 * be settled before the first paragraph is converted, and the document's caret, selection and
 * active layout are dealt with after the last.
 */
#include "document/TextConversions.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/LanguageServices.h"
#include "document/OperationBodies.h"
#include "document/Paragraph.h"
#include "document/RangeText.h"
#include "document/SubOperation.h"
#include "foundation/Content.h"
#include "foundation/Fonts.h"
#include "foundation/KeyboardLayouts.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/StrUtils.h"
#include "foundation/Unicode.h"
#include "platform/CodePage.h"
#include "platform/Locale.h"

namespace {

// Added to the kind to get the undo name whose text Inform shows: ckHeadingCase (5) gives 34.
constexpr std::uint8_t unKindBase = 29;

// The delimiters and punctuation that a sentence's first letter skips and that end words.
std::array<bool, 256> MakeSeparators(bool spanish) {
  // Codes 39, 96, 145 and 146, the apostrophe-like characters, stay false here because IsWordChar
  // decides on them by language. Adding them would split words such as "don't" in every language.
  std::array<bool, 256> table{};
  auto set = [&](int from, int to) {
    for (int c = from; c <= to; ++c) table[static_cast<std::size_t>(c)] = true;
  };
  set(2, 15);
  set(17, 17);
  set(19, 21);
  set(32, 37);
  set(40, 47);
  set(58, 64);
  set(91, 95);
  set(123, 126);
  for (int c : {128, 130, 132, 133, 147, 148, 153, 169, 171, 174, 187}) set(c, c);
  // In Windows-1252 these are the inverted exclamation and question marks. As separators they stay
  // outside words, so a word that follows one starts at its own first letter.
  if (spanish) {
    set(161, 161);
    set(191, 191);
  }
  return table;
}

// Upper and lower case of the 8-bit characters in a language's code page.
struct TCaseMap {
  std::array<std::uint8_t, 256> Upper{};
  std::array<std::uint8_t, 256> Lower{};
};

// Gets the case pairs by converting the bytes 1 to 255 to wide characters, casing that string by
// the rules of the language and converting each changed character back. Code 0 and characters
// without a usable counterpart map to themselves.
TCaseMap MakeCaseMap(std::int32_t language) {
  TCaseMap map;
  const int codePage = GetLanguageCodePage(language);
  // Byte c sits at index c - 1, which is why the results are stored at i + 1 below.
  AnsiString all(255, ' ');
  for (int c = 1; c < 256; ++c) all[static_cast<std::size_t>(c - 1)] = static_cast<char>(c);
  WideString wide;
  AnsiToWideInCodePage(all, codePage, wide);
  // In a multi-byte code page a lead byte joins with the byte after it, so the wide string can
  // come out with another length and its indexes no longer match the bytes. The map then stays the
  // identity, and case changes leave such text as it is.
  const bool aligned = wide.size() == all.size();
  for (int c = 0; c < 256; ++c) {
    map.Upper[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c);
    map.Lower[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c);
  }
  if (!aligned) return map;
  const WideString upper = platform::UpperCaseWide(wide, static_cast<platform::LangId>(language));
  const WideString lower = platform::LowerCaseWide(wide, static_cast<platform::LangId>(language));
  auto back = [&](const WideString& mapped, std::array<std::uint8_t, 256>& out) {
    // Casing that changes the string's length would shift the later characters, so this direction
    // then keeps the identity.
    if (mapped.size() != wide.size()) return;
    for (std::size_t i = 0; i < wide.size(); ++i) {
      // For example, index 96 is byte 97, "a": its upper case "A" converts back to the single byte
      // 65, so Upper[97] becomes 65.
      if (mapped[i] == wide[i]) continue;
      AnsiString one;
      WideToAnsiInCodePage(WideString(1, mapped[i]), codePage, one);
      WideString check;
      AnsiToWideInCodePage(one, codePage, check);
      // Only a character the code page holds (no default character put in its place).
      if (one.size() == 1 && check.size() == 1 && check[0] == mapped[i]) out[i + 1] = static_cast<std::uint8_t>(one[0]);
    }
  };
  back(upper, map.Upper);
  back(lower, map.Lower);
  return map;
}

// One character of a paragraph: its 8-bit form, its language and where its byte lies in the
// content (-1 for a character tag, which is never changed).
struct TParChar {
  std::uint8_t Code = 0;
  std::int32_t Language = 0;
  std::int32_t Content = -1;
};

// A font tag of the paragraph: its content offset and the character index it comes before.
struct TFontTag {
  std::int32_t Content = 0;
  std::int32_t Before = 0;
};

// Serves a whole command: the case maps are kept from paragraph to paragraph, while the character,
// font tag and font lists are rebuilt by each ConvertPart call.
class TConverter {
 public:
  TConverter(TDoc& doc, std::uint8_t kind) : doc_(doc), kind_(kind) {
    // The mask keeps the primary language of the user's default language, so each regional variant
    // of Spanish (0x0A) matches. The language of the text plays no part here.
    separators_ = MakeSeparators((platform::UserDefaultLanguage() & 0x3FF) == 0x0A);
  }

  // Neither layout is owned: ChooseLayouts points them at entries of the layout manager, which
  // must live as long as the converter uses them. While either is null, the keyboard kind leaves
  // the characters alone.
  const TLayout* Source = nullptr;
  const TLayout* Target = nullptr;
  // A negative value makes SwitchedFont return each font unchanged.
  std::int32_t TargetCharset = -1;  // kinds 0 and 6

  // The part [from, to) of a paragraph; true when some byte changed (content then holds the
  // paragraph's new content).
  bool ConvertPart(std::int32_t parIndex, std::int32_t from, std::int32_t to, TMemory& content);

 private:
  // Builds a language's map on first use. References into a std::map survive later insertions, so
  // a returned map stays valid when another language is added.
  const TCaseMap& Cases(std::int32_t language) {
    auto it = cases_.find(language);
    if (it == cases_.end()) it = cases_.emplace(language, MakeCaseMap(language)).first;
    return it->second;
  }
  std::uint8_t Upper(std::uint8_t c, std::int32_t language) { return Cases(language).Upper[c]; }
  std::uint8_t Lower(std::uint8_t c, std::int32_t language) { return Cases(language).Lower[c]; }

  // A character tag ends a word, as does a control code or separator. An apostrophe belongs to the
  // word unless the language uses elision: "don't" is one word in English, while "l'homme" in an
  // elision language is the two words "l" and "homme".
  bool IsWordChar(const TParChar& ch) {
    if (ch.Content < 0 || ch.Code < 32 || separators_[ch.Code]) return false;
    const bool apostrophe = ch.Code == 39 || ch.Code == 96 || ch.Code == 145 || ch.Code == 146;
    return !(apostrophe && LanguageServices().IsElisionLanguage(ch.Language));
  }
  bool IsAlphaNumeric(const TParChar& ch) const { return ch.Content >= 0 && IsAnsiAlphaNumeric(ch.Code); }

  void Walk(TPar& par);
  std::int32_t SwitchedFont(std::int32_t font);

  TDoc& doc_;
  std::uint8_t kind_;
  std::array<bool, 256> separators_{};
  std::map<std::int32_t, TCaseMap> cases_;
  // Filled by Walk for the current paragraph. chars_ and fontAt_ grow together and share their
  // indexes, which are also the character offsets used by document positions.
  std::vector<TParChar> chars_;
  std::vector<TFontTag> fonts_;
  std::vector<std::int32_t> fontAt_;  // the font in effect at each character
};

// Goes through the content once, carrying the running format along, so that each character is
// stored with the language and font in effect where it stands.
void TConverter::Walk(TPar& par) {
  chars_.clear();
  fonts_.clear();
  fontAt_.clear();
  TCharFormat format;
  par.GetStartCharFormat(format);
  // Evaluated anew for each character, so it follows language changes made by the tags passed so
  // far. Text without a language of its own takes the document's default.
  auto language = [&] {
    const std::int32_t l = format.Language;
    return l == NotSet || l <= 0 ? doc_.DefaultLanguage : l;
  };
  // The last character is the paragraph mark, which is left out; the maximum covers a count of 0.
  const std::int32_t count = std::max(par.CharCount() - 1, 0);
  TContentCursor cursor(par.Content);
  while (!cursor.AtEnd() && static_cast<std::int32_t>(chars_.size()) < count) {
    if (cursor.IsText()) {
      const std::int32_t run = std::min(cursor.RunLength(), count - static_cast<std::int32_t>(chars_.size()));
      for (std::int32_t k = 0; k < run; ++k) {
        chars_.push_back({cursor.RunData()[k], language(), cursor.Offset() + k});
        fontAt_.push_back(format.Font);
      }
    } else if (cursor.IsAttributeTag()) {
      // The number of characters found so far is the index of the next one, so a font tag after
      // three characters gets Before = 3.
      if (cursor.Code() == cfFont)
        fonts_.push_back({cursor.Offset(), static_cast<std::int32_t>(chars_.size())});
      cursor.ApplyTo(format);
    } else if (cursor.IsCharacterTag()) {
      // The tag takes an index like any other character, which keeps later indexes in step with
      // document offsets. The -1 keeps its bytes from being rewritten.
      chars_.push_back({cursor.PlainCode(), language(), -1});
      fontAt_.push_back(format.Font);
    }
    if (!cursor.Next()) break;
  }
  // Damaged content: the characters found are all that is converted.
}

// Looks for the entry with the same FontId in the target character set. Getting the same number
// back tells the caller that there is nothing to switch, be it because the font already fits, has
// no counterpart or is out of range.
std::int32_t TConverter::SwitchedFont(std::int32_t font) {
  TFontManager* fonts = FontManager();
  if (fonts == nullptr || TargetCharset < 0 || font < 0 || font >= fonts->FontCount()) return font;
  const TRegFont& entry = fonts->Font(font);
  if (entry.Charset == TargetCharset) return font;
  const std::int32_t other = fonts->FindFontOfCharset(entry.FontId, TargetCharset);
  return other >= 0 ? other : font;
}

// Works on a copy and leaves the paragraph itself untouched, so offsets and sentence lookups keep
// referring to the old content until the caller applies the result. On false the caller must
// ignore the copy.
bool TConverter::ConvertPart(std::int32_t parIndex, std::int32_t from, std::int32_t to, TMemory& content) {
  TPar* par = doc_.Par(parIndex);
  if (par == nullptr) return false;
  Walk(*par);
  const std::int32_t n = static_cast<std::int32_t>(chars_.size());
  // Bounds from the caller may lie past the text; the clamps bring them to 0..n with from <= to,
  // and an empty part ends here.
  from = std::clamp(from, 0, n);
  to = std::clamp(to, from, n);
  if (from >= to) return false;
  content.Assign(par->Content);
  bool changed = false;

  // Words: runs of word characters over the whole paragraph.
  std::vector<std::int32_t> wordStart(static_cast<std::size_t>(n), -1);
  std::vector<std::int32_t> wordEnd(static_cast<std::size_t>(n), -1);
  const bool cased = kind_ >= ckUpperCase && kind_ <= ckHeadingCase;
  // Scanning beyond the part matters when it begins inside a word: for "hello" converted from
  // offset 2, the first "l" has word start 0 and is not taken for a first letter. Entries outside
  // words stay -1.
  if (kind_ == ckSentenceCase || kind_ == ckHeadingCase) {
    for (std::int32_t i = 0; i < n;) {
      if (!IsWordChar(chars_[static_cast<std::size_t>(i)])) {
        ++i;
        continue;
      }
      std::int32_t j = i;
      while (j < n && IsWordChar(chars_[static_cast<std::size_t>(j)])) ++j;
      for (std::int32_t k = i; k < j; ++k) {
        wordStart[static_cast<std::size_t>(k)] = i;
        wordEnd[static_cast<std::size_t>(k)] = j;
      }
      i = j;
    }
  }
  // A character counts as capital when upper-casing leaves it as it is, so digits and spaces pass
  // and a range without lower-case letters gives true. A negative language means that each
  // character uses its own.
  auto allCaps = [&](std::int32_t a, std::int32_t b, std::int32_t language) {
    for (std::int32_t k = a; k < b; ++k) {
      const TParChar& ch = chars_[static_cast<std::size_t>(k)];
      if (ch.Content >= 0 && Upper(ch.Code, language < 0 ? ch.Language : language) != ch.Code) return false;
    }
    return true;
  };

  // Results for the current sentence and word, reused until the index reaches their end. The -1
  // ends force both to be worked out at the first character handled.
  std::int32_t sentenceEnd = -1;
  std::int32_t sentenceFirst = -1;
  bool sentenceCaps = false;
  std::int32_t capsWordEnd = -1;
  bool wordCaps = false;
  for (std::int32_t i = from; i < to; ++i) {
    TParChar& ch = chars_[static_cast<std::size_t>(i)];
    if (ch.Content < 0) continue;
    const std::uint8_t c = ch.Code;
    std::uint8_t result = c;
    if (kind_ == ckSentenceCase || kind_ == ckHeadingCase) {
      if (i >= sentenceEnd) {
        TDocPosition at;
        MakePosition(parIndex, i, at);
        TDocRange sentence;
        doc_.GetSentenceAt(at, sentence);
        // A sentence reaching into another paragraph is cut at this paragraph's edges.
        std::int32_t s = sentence.Start.Par == parIndex ? sentence.Start.Offset : 0;
        std::int32_t e = sentence.End.Par == parIndex ? sentence.End.Offset : n;
        // Limits the sentence to the part being converted: one that began earlier counts from the
        // start of the part. The end is at least i + 1, so the loop moves on whatever the lookup
        // returned.
        s = std::max(std::min(s, i), from);
        e = std::min(std::max(e, i + 1), to);
        sentenceEnd = e;
        while (s < e && (separators_[chars_[static_cast<std::size_t>(s)].Code] ||
                         !IsAlphaNumeric(chars_[static_cast<std::size_t>(s)])))
          ++s;
        // -1 when the sentence holds no alphanumeric character, so no index can match it.
        sentenceFirst = s < e ? s : -1;
        // Judged from the first letter on. The minimum with e - 1 keeps one character in the test
        // when the search for a letter ran to the end.
        sentenceCaps = allCaps(std::max(std::min(s, e - 1), from), e, chars_[static_cast<std::size_t>(i)].Language);
      }
      if (i >= capsWordEnd) {
        // A character outside words forms a unit of its own, one character long.
        capsWordEnd = wordEnd[static_cast<std::size_t>(i)] > i ? wordEnd[static_cast<std::size_t>(i)] : i + 1;
        const std::int32_t ws = wordStart[static_cast<std::size_t>(i)] >= 0 ? wordStart[static_cast<std::size_t>(i)] : i;
        // Tests the word from its real start, even where that lies before the part, so converting
        // half of an all-capitals word still treats it as one.
        wordCaps = allCaps(ws, capsWordEnd, -1);
      }
    }
    const std::int32_t language = ch.Language;
    switch (kind_) {
      case ckKeyboardLayouts:
        if (Source != nullptr && Target != nullptr) result = TLayoutManager::ConvertChar(c, *Source, *Target);
        break;
      case ckUpperCase: result = Upper(c, language); break;
      case ckLowerCase: result = Lower(c, language); break;
      case ckInvertCase:
        // Lower case is tried first: "A" becomes "a" at once, while "a" is unchanged by it and so
        // goes to "A". A digit is changed by neither.
        result = Lower(c, language);
        if (result == c) result = Upper(c, language);
        break;
      // In a mixed sentence, all-capitals words and the first letters of words keep their case:
      // "heLLo NATO WoRLD" becomes "Hello NATO World". A sentence wholly in capitals tells nothing
      // about names, so all but its first letter is lowered: "HELLO WORLD" becomes "Hello world".
      case ckSentenceCase: {
        const bool firstOfWord = wordStart[static_cast<std::size_t>(i)] == i;
        if (i == sentenceFirst)
          result = Upper(c, language);
        else if (sentenceCaps || (!firstOfWord && !wordCaps))
          result = Lower(c, language);
        break;
      }
      case ckHeadingCase: {
        // An all-capitals word is kept only among mixed text: "the NATO summit" becomes "The NATO
        // Summit", but "THE NATO SUMMIT" becomes "The Nato Summit".
        if (wordCaps && !sentenceCaps) break;
        if (!IsAlphaNumeric(ch)) break;
        // The first alphanumeric character of the word.
        std::int32_t first = wordStart[static_cast<std::size_t>(i)] >= 0 ? wordStart[static_cast<std::size_t>(i)] : i;
        while (first < i && !IsAlphaNumeric(chars_[static_cast<std::size_t>(first)])) ++first;
        // Since leading marks are skipped, "'tis" becomes "'Tis" where the apostrophe is part of
        // the word.
        result = first == i ? Upper(c, language) : Lower(c, language);
        break;
      }
      default: break;
    }
    (void)cased;
    // A zero result leaves the byte alone. Writing at the offset from Walk is right because up to
    // here the copy differs from the paragraph in byte values only, not in length.
    if (result != c && result != 0) {
      content.Data()[ch.Content] = result;
      changed = true;
    }
  }

  if (kind_ == ckKeyboardLayouts || kind_ == ckFontCharset) {
    // The fonts of the part take the target character set: the font tags inside it, and a tag
    // at its start (with the font after it restored at its end) where the font in effect there
    // differs.
    auto contentOfChar = [&](std::int32_t index) { return par->ContentOffsetOf(index); };
    std::vector<std::pair<std::int32_t, std::int32_t>> inserts;  // content offset, font
    for (const TFontTag& tag : fonts_) {
      // For a part [2, 5), tags before characters 3 and 4 are rewritten. One before character 2 is
      // covered by the start font below, and one before character 5 governs text outside the part.
      if (tag.Before <= from || tag.Before >= to) continue;
      // The tag's font number is stored from its fourth byte on and is overwritten in place, so no
      // offset moves.
      const std::int32_t font = ReadTagValue(content.Data() + tag.Content + 3);
      const std::int32_t other = SwitchedFont(font);
      if (other != font) {
        WriteTagValue(content.Data() + tag.Content + 3, other);
        changed = true;
      }
    }
    const std::int32_t startFont = fontAt_[static_cast<std::size_t>(from)];
    const std::int32_t switched = SwitchedFont(startFont);
    if (switched != startFont) {
      // The offset comes from the unchanged paragraph and still fits the copy, as nothing has been
      // inserted yet.
      inserts.emplace_back(contentOfChar(from), switched);
      // The font in effect after the part: the one at its last character before switching.
      const std::int32_t endFont = fontAt_[static_cast<std::size_t>(to - 1)];
      const std::int32_t endOffset = contentOfChar(to);
      // A font tag right at the end already sets the font that follows.
      bool setAtEnd = false;
      for (const TFontTag& tag : fonts_) setAtEnd = setAtEnd || tag.Before == to;
      if (!setAtEnd) inserts.emplace_back(endOffset, endFont);
    }
    // From the back, so that earlier offsets stay right.
    std::sort(inserts.begin(), inserts.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    // Inserting lengthens the content, so offsets taken from Walk no longer hold for the copy
    // after this loop.
    for (const auto& [offset, font] : inserts) {
      InsertTag(content, offset, cfFont, font);
      changed = true;
    }
  }
  return changed;
}

// The paragraph's content exchanged for another; every run swaps them back.
class TConvertParOperation : public TSubOperation {
 public:
  // content_ starts as the new content and, once swapped in, holds the content it replaced.
  TConvertParOperation(TDoc& doc, std::int32_t par, TMemory content)
      : TSubOperation(doc), par_(par), content_(std::move(content)) {}
  // The swap is its own inverse: running it twice brings back the starting state, with no separate
  // record of old and new.
  void Undo() override {
    TDoc& doc = *Doc;
    TPar* par = doc.Par(par_);
    if (par == nullptr) return;
    doc.RequestReformatFrom(par_);
    TMemory old;
    // The old content must be copied before SetContent replaces it, or there would be nothing left
    // to swap back.
    old.Assign(par->Content);
    par->SetContent(content_);
    content_ = std::move(old);
    ResetParagraphSpellState(*par);
  }

 private:
  std::int32_t par_;
  TMemory content_;
};

void Inform(const char* pattern, std::uint8_t kind) {
  ShowInformation(FormatMessageText(pattern, {UndoNameText(static_cast<std::uint8_t>(unKindBase + kind))}));
}

// Source and target layouts of a conversion between keyboard layouts; false ends the command.
bool ChooseLayouts(TDoc& doc, const TConvertTextParams& params, const TDocRange& range, TConverter& converter,
                   std::int32_t& targetIndex) {
  TLayoutManager* manager = LayoutManager();
  if (manager != nullptr) manager->Refresh();
  const std::int32_t count = manager != nullptr ? static_cast<std::int32_t>(manager->Layouts.size()) : 0;
  // From here on the manager is not null, as a missing one counts as 0 layouts.
  if (count < 2) {
    Inform("The \"%s\" operation requires at least two keyboard layouts to be installed.", ckKeyboardLayouts);
    return false;
  }
  TLayoutConversion conversion;
  if (params.Conversion != nullptr)
    conversion = *static_cast<const TLayoutConversion*>(params.Conversion);
  else
    conversion.Mode = params.LayoutChoice;
  std::int32_t source = std::clamp(manager->ActiveIndex, 0, count - 1);
  std::int32_t target = 0;
  if (conversion.Mode == 2) {
    source = std::clamp(conversion.Source, 0, count - 1);
    target = std::clamp(conversion.Target, 0, count - 1);
  } else {
    if (conversion.Mode == 1) {
      TCharFormat format;
      // Mode 1 proposes the layout for the language of the selected text; when the range gives no
      // language or no layout has it, the active layout stays the proposal.
      doc.GetRangeCharFormat(range, format, false);
      if (format.Language != NotSet && format.Language > 0) {
        // Runs from the back, so the last of several layouts with the same language is taken.
        for (std::int32_t i = count - 1; i >= 0; --i)
          if (manager->Layouts[static_cast<std::size_t>(i)]->Language() == format.Language) {
            source = i;
            break;
          }
      }
    }
    // The layout before the source, wrapping round: with three layouts, source 2 gives target 1
    // and source 0 gives target 2.
    target = source > 0 ? source - 1 : count - 1;
    if (conversion.Mode == 1 && !KeyLayoutChooserSlot.Get().ChooseKeyLayouts(source, target)) return false;
  }
  // Checked again because the chooser may have changed the pair and given indexes may be equal.
  if (source == target || source < 0 || target < 0 || source >= count || target >= count) return false;
  converter.Source = manager->Layouts[static_cast<std::size_t>(source)].get();
  converter.Target = manager->Layouts[static_cast<std::size_t>(target)].get();
  converter.TargetCharset = converter.Target->Charset;
  targetIndex = target;
  return true;
}

}  // namespace

void ConvertText(TDoc& doc, const TConvertTextParams& params) {
  const std::uint8_t kind = params.Kind;
  if (kind > ckFontCharset) return;
  // Taken before any change, for putting the selection back at the end.
  const TCompoundFragment before = doc.Selection;
  std::vector<TDocRange> ranges;
  // An explicit range comes first, then the given fragment, then the document's selection. With
  // none of these, an empty range at the caret goes on to the test for working without a
  // selection.
  if (params.Range != nullptr) {
    ranges.push_back(*params.Range);
  } else {
    const TCompoundFragment& fragment = params.Fragment != nullptr ? *params.Fragment : doc.Selection;
    for (std::int32_t r = 0; r < fragment.Count(); ++r) ranges.push_back(*fragment.GetRange(r));
    if (ranges.empty()) {
      TDocRange caret;
      caret.Start = caret.End = doc.Caret;
      ranges.push_back(caret);
    }
  }
  bool restore = (params.Flags & 2) != 0;
  TConverter converter(doc, kind);
  std::int32_t targetLayout = -1;
  bool first = true;
  std::vector<TDocRange> converted;
  for (TDocRange range : ranges) {
    // With the option on, the case kinds work at the caret on the sentence (sentence case) or the
    // word (the others). The keyboard and character set kinds still need a selection.
    if (IsRangeEmpty(range) && Options()->Edit.FmtWithoutSel && kind >= ckUpperCase && kind <= ckHeadingCase) {
      TDocPosition at = doc.Caret;
      if (kind == ckSentenceCase) {
        // One character back, so a caret just behind a sentence's end still finds that sentence.
        at.Offset = std::max(at.Offset - 1, 0);
        doc.GetSentenceAt(at, range);
      } else {
        TDocSpan word;
        doc.GetWordAt(at, word);
        range.Start = range.End = word.Start;
        range.End.Offset = word.Start.Offset + word.Length;
      }
      // There was no selection to bring back, so the selection is cleared at the end.
      restore = false;
    }
    if (IsRangeEmpty(range)) {
      Inform("The \"%s\" operation can only be applied to a selection of text.\rMake a selection and try again.", kind);
      continue;
    }
    // Settled once, from the first range that is not empty, and shared by the rest. Cancelling
    // returns before any paragraph has changed.
    if (first) {
      first = false;
      if (kind == ckKeyboardLayouts && !ChooseLayouts(doc, params, range, converter, targetLayout)) return;
      if (kind == ckFontCharset) {
        // A given -1251 means code page 1251 and a positive value is a language; 0 or no value
        // falls back to the document's default language.
        const std::int32_t wanted = params.Conversion != nullptr ? *static_cast<const std::int32_t*>(params.Conversion) : 0;
        const int codePage = wanted < 0 ? -wanted : GetLanguageCodePage(wanted > 0 ? wanted : doc.DefaultLanguage);
        converter.TargetCharset = platform::CharsetOfCodePage(codePage);
      }
    }
    for (std::int32_t p = range.Start.Par; p <= range.End.Par && p < doc.ParCount(); ++p) {
      TPar* par = doc.Par(p);
      if (par == nullptr) continue;
      const std::int32_t text = std::max(par->CharCount() - 1, 0);  // the mark is never converted
      const std::int32_t from = p == range.Start.Par ? range.Start.Offset : 0;
      const std::int32_t to = p == range.End.Par ? std::min(range.End.Offset, text) : text;
      TMemory content;
      // An unchanged paragraph gets no sub-operation, so undo holds only the paragraphs that
      // really changed.
      if (!converter.ConvertPart(p, from, to, content)) continue;
      auto op = std::make_unique<TConvertParOperation>(doc, p, std::move(content));
      // Applied here, before being recorded. Later ranges stay valid because they count
      // characters, and inserted font tags are not characters.
      op->Redo();
      doc.AddSubOperation(std::move(op));
    }
    converted.push_back(range);
  }
  if (kind == ckKeyboardLayouts && converter.Target != nullptr) {
    TCharFormat language;
    ClearCharFormat(language);
    // The text was meant for the target layout, so it also takes that layout's language. Only the
    // language is set in this otherwise cleared format.
    language.Language = converter.Target->Language();
    for (const TDocRange& range : converted) doc.FormatFont(nullptr, &range, language, 0);
    if (TLayoutManager* manager = LayoutManager(); manager != nullptr && targetLayout >= 0)
      manager->ActiveIndex = targetLayout;
  }
  if (restore)
    doc.PendingPostActions.Selection.Assign(before);
  else
    doc.PendingPostActions.Selection.Clear();
  // The caret and selection must be set before MergePostActions takes up the pending actions.
  doc.PendingPostActions.Caret = doc.Caret;
  doc.MergePostActions();
}

// Switching off registers an empty body for the opcode. The cast is unchecked, so the opcode must
// be run with a TConvertTextParams and not with a null pointer.
void RegisterTextConversionBody(bool on) {
  RegisterOperationBody(ocConvertText, on ? TOperationBody([](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    ConvertText(doc, static_cast<const TConvertTextParams&>(*p));
  })
                                          : TOperationBody());
}
