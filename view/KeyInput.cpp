/*
 * Turns typed codes, input-method text and key presses into plain results that a window can act
 * on. A character code passes through ParseCharacterCode or ImeCharacterCode, then
 * InsertCharacter, which resolves it to text, settles a font and hands both to
 * ICharacterInsertion. Navigation keys, sounds, popup rows and clip abbreviations are worked out
 * from the arguments alone. Of the code here, only TPendingImeText keeps state between calls.
 */
#include "view/KeyInput.h"

#include <algorithm>

#include "foundation/StrUtils.h"
#include "platform/CodePage.h"
#include "platform/KeyMap.h"
#include "platform/SoundEvents.h"
#include "resources/CommandIds.h"

namespace view {

namespace {

// Above every accepted value: a longer code saturates here and is refused.
constexpr char32_t kSaturated = 0x110000;

// Indexed by code minus 1, so code 1 gives 0x263A and code 31 gives 0x25BC.
constexpr char16_t kControlGlyphs[31] = {
    0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC,
    0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

int DigitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (!hex) return -1;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Valid up to 0x10FFFF. For 0x1F600, v is 0xF600, which splits into 0xD83D and 0xDE00.
std::u16string Utf16Of(char32_t c) {
  if (c < 0x10000) return std::u16string(1, char16_t(c));
  const char32_t v = c - 0x10000;
  return std::u16string{char16_t(0xD800 + (v >> 10)), char16_t(0xDC00 + (v & 0x3FF))};
}

// Returns 0 when the conversion fails or does not give exactly one UTF-16 unit; callers take 0 as
// no character.
char16_t CodePageChar(int codePage, std::uint8_t byte) {
  WideString wide;
  const char b = char(byte);
  if (!platform::MultiByteToWide(codePage, std::string_view(&b, 1), wide) || wide.size() != 1) return 0;
  return wide[0];
}

}  // namespace

// The prefixes are taken off in a fixed order, "X" first and then the zeros: "X00E9" is
// hexadecimal, Unicode, value 233. "00" must be tested before "0", or it would be read as an ANSI
// code. A bare "X", "0" or "00" leaves no digits and is refused.
std::optional<TCharacterCode> ParseCharacterCode(std::string_view text) {
  bool hex = false;
  if (!text.empty() && (text[0] == 'X' || text[0] == 'x')) {
    hex = true;
    text.remove_prefix(1);
  }
  TCharacterCode code;
  if (text.size() >= 2 && text[0] == '0' && text[1] == '0') {
    code.Mode = TCodeMode::Unicode;
    text.remove_prefix(2);
  } else if (!text.empty() && text[0] == '0') {
    code.Mode = TCodeMode::Ansi;
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  char32_t value = 0;
  for (char c : text) {
    const int digit = DigitValue(c, hex);
    if (digit < 0) return std::nullopt;
    value = value * (hex ? 16 : 10) + char32_t(digit);
    // Capping after each digit keeps the next multiplication within 32 bits; without it a long
    // code could wrap round into the accepted range.
    if (value >= kSaturated) value = kSaturated;
  }
  // A value too large for one byte overrides the prefix: "300" and "0300" both become Unicode 300.
  // A saturated value keeps its mode and fails whichever range applies.
  if (value >= 256 && value < kSaturated) code.Mode = TCodeMode::Unicode;
  const bool accepted = code.Mode == TCodeMode::Unicode ? value >= 32 && value < 0xFFFE && !IsSurrogate(value)
                        : code.Mode == TCodeMode::Ansi  ? value >= 32 && value < 256
                                                        : value >= 1 && value < 256;
  if (!accepted) return std::nullopt;
  code.Value = value;
  code.Digits = AnsiString(text);
  return code;
}

std::optional<TCharacterCode> ImeCharacterCode(char32_t c) {
  if (c < 32 || c > 0x10FFFF || IsSurrogate(c) || c == 0xFFFE || c == 0xFFFF) return std::nullopt;
  TCharacterCode code;
  code.Mode = TCodeMode::Unicode;
  code.Value = c;
  // Decimal digits, here only to give the no-font message a code to show: 0x1F600 becomes
  // "128512".
  code.Digits = std::to_string(std::uint32_t(c));
  return code;
}

char16_t ControlGlyph(std::uint32_t code) { return code >= 1 && code <= 31 ? kControlGlyphs[code - 1] : 0; }

TCodedCharacter ResolveCharacterCode(const TCharacterCode& code) {
  TCodedCharacter result;
  switch (code.Mode) {
    case TCodeMode::Oem: {
      // The cast to one byte relies on ParseCharacterCode having kept OEM and ANSI values below
      // 256; higher bits would be lost silently.
      char16_t c = code.Value < 32 ? ControlGlyph(code.Value) : CodePageChar(platform::CP_OEMCP, std::uint8_t(code.Value));
      // The soft hyphen is replaced before the font test below, which looks for the document's own
      // hyphen code.
      if (c == 0x00AD) c = kOptionalHyphenChar;
      result.TypingFont = c == 0x00A0 || c == kOptionalHyphenChar;
      if (c != 0) result.Text.assign(1, c);
      break;
    }
    case TCodeMode::Ansi: {
      const char16_t c = CodePageChar(platform::CP_ACP, std::uint8_t(code.Value));
      result.TypingFont = true;
      if (c != 0) result.Text.assign(1, c);
      break;
    }
    case TCodeMode::Unicode: result.Text = Utf16Of(code.Value); break;
  }
  return result;
}

bool InsertCharacter(const TCharacterCode& code, ICharacterInsertion& insertion) {
  // Comes first because both font calls below depend on the typing format. It runs even when the
  // code then resolves to no text.
  insertion.RefreshTypingFormat();
  const TCodedCharacter character = ResolveCharacterCode(code);
  if (character.Text.empty()) return false;
  AnsiString font;
  if (character.TypingFont) {
    font = insertion.TypingFontName();
  } else {
    // The font search takes a whole character, so a surrogate pair is joined again: 0xD83D and
    // 0xDE00 give 0x1F600.
    char32_t c = character.Text[0];
    if (character.Text.size() == 2) c = 0x10000 + ((char32_t(character.Text[0]) - 0xD800) << 10) + (character.Text[1] - 0xDC00);
    if (!insertion.FindFontForCharacter(c, font)) {
      insertion.ShowInformation(FormatMessageText(kNoFontForCodeMessage, {code.Digits}));
      return false;
    }
  }
  insertion.InsertSymbol(character.Text, font, code.Mode);
  return true;
}

// A refused code returns before the insertion object is touched, so the typing format is not
// refreshed either.
bool InsertCharacterByCode(std::string_view text, ICharacterInsertion& insertion) {
  const std::optional<TCharacterCode> code = ParseCharacterCode(text);
  return code && InsertCharacter(*code, insertion);
}

bool InsertImeCharacter(char32_t c, ICharacterInsertion& insertion) {
  const std::optional<TCharacterCode> code = ImeCharacterCode(c);
  return code && InsertCharacter(*code, insertion);
}

// Text already read to the end is discarded first; unread text stays and the new text follows it.
// A surrogate pair split over two calls is joined only if Next has not yet read its first half.
void TPendingImeText::Append(std::u16string_view text) {
  if (Empty()) Clear();
  text_.append(text);
}

// When a high half has no low half after it, only that one unit is skipped: 0xD83D followed by "A"
// gives "A". At the end the buffer is cleared and c is left unchanged.
bool TPendingImeText::Next(char32_t& c) {
  while (pos_ < text_.size()) {
    const char16_t unit = text_[pos_++];
    if (unit < 0xD800 || unit > 0xDFFF) {
      c = unit;
      return true;
    }
    if (unit <= 0xDBFF && pos_ < text_.size() && text_[pos_] >= 0xDC00 && text_[pos_] <= 0xDFFF) {
      c = 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text_[pos_++]) - 0xDC00);
      return true;
    }
    // A lone half: dropped.
  }
  Clear();
  return false;
}

void TPendingImeText::Clear() {
  text_.clear();
  pos_ = 0;
}

TTypedText TypedText(std::u16string_view text, int codePage) {
  TTypedText typed;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit < 32 || unit == 127) continue;
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      typed.Wide += unit;
      typed.Wide += text[++i];
      continue;
    }
    if (unit >= 0xD800 && unit <= 0xDFFF) continue;  // a lone half
    typed.Wide += unit;
  }
  if (typed.Wide.empty()) return typed;
  bool usedDefault = false;
  WideString back;
  // The order of these tests matters: the conversion fills Bytes and usedDefault, which the later
  // tests read. Multi-byte code pages go straight to Unicode. The byte count must equal the unit
  // count, and converting back must give the same text, which catches a character replaced by a
  // mere lookalike.
  typed.Unicode = platform::IsMultiByteCodePage(codePage) ||
                  !platform::WideToMultiByte(codePage, typed.Wide, typed.Bytes, &usedDefault) || usedDefault ||
                  typed.Bytes.size() != typed.Wide.size() || !platform::MultiByteToWide(codePage, typed.Bytes, back) ||
                  back != typed.Wide;
  // A failed attempt can leave substitute bytes behind; clearing them keeps Bytes empty whenever
  // Unicode is true.
  if (typed.Unicode) typed.Bytes.clear();
  return typed;
}

// Each constant is the first event number minus the first character's code: '0' is 48, so 12152 +
// 48 = 12200. Both letter cases meet at 12100.
int KeystrokeSoundEvent(int k) {
  if (k == 32) return seKeystrokeSpace;
  if (k >= '0' && k <= '9') return 12152 + k;
  if (k >= 'A' && k <= 'Z') return 12035 + k;
  if (k >= 'a' && k <= 'z') return 12003 + k;
  return seKeystroke;
}

bool IsNavigationKey(int vk) { return platform::IsNavigationVirtualKey(vk); }

// Also false for keys that do not navigate, so false alone does not mean a forward key.
bool IsBackwardKey(int vk) {
  return vk == platform::VK_PRIOR || vk == platform::VK_HOME || vk == platform::VK_LEFT || vk == platform::VK_UP;
}

TNavStep NavigationStep(int vk, std::uint8_t modifiers, bool hasSelection, bool editingHeaderFooter, bool repeat) {
  using namespace platform;
  const bool shift = (modifiers & kShiftBit) != 0;
  const bool ctrl = (modifiers & kCtrlBit) != 0;
  const bool alt = (modifiers & kAltBit) != 0;
  TNavStep step;
  step.Consumed = true;
  step.Extend = shift;
  // Returns a copy of step, so fields other than Move must be set before the call.
  auto move = [&](TNavMove m) {
    step.Move = m;
    return step;
  };
  switch (vk) {
    case VK_LEFT:
    case VK_RIGHT: {
      const bool left = vk == VK_LEFT;
      // Alt is tested before Ctrl, so Ctrl+Alt with an arrow is left unconsumed too. The fresh
      // step also drops the Extend and Consumed values set above.
      if (alt) return TNavStep{};
      if (ctrl) return move(left ? TNavMove::PrevWordStart : TNavMove::NextWordStart);
      // Reached only without Ctrl: Ctrl+Left moves by a word even when there is a selection.
      if (hasSelection && !shift) return move(left ? TNavMove::SelectionStart : TNavMove::SelectionEnd);
      return move(left ? TNavMove::PrevChar : TNavMove::NextChar);
    }
    case VK_UP:
    case VK_DOWN: {
      const bool up = vk == VK_UP;
      if (alt) return TNavStep{};
      if (ctrl) return move(up ? TNavMove::ParStart : TNavMove::NextParStart);
      if (shift || editingHeaderFooter) return move(up ? TNavMove::PrevLineInStory : TNavMove::NextLineInStory);
      return move(up ? TNavMove::LineAboveInLayout : TNavMove::LineBelowInLayout);
    }
    case VK_HOME: return move(ctrl ? TNavMove::StoryStart : TNavMove::LineStart);
    case VK_END: return move(ctrl ? TNavMove::StoryEnd : TNavMove::LineEnd);
    case VK_PRIOR:
    case VK_NEXT:
      if (ctrl) {
        // The browse command replaces the move, so Shift held with Ctrl+Page Up extends nothing.
        step.Extend = false;
        step.Command = vk == VK_PRIOR ? cmBrowsePrevious : cmBrowseNext;
        return move(TNavMove::Command);
      }
      return move(vk == VK_PRIOR ? TNavMove::PageUp : TNavMove::PageDown);
    case VK_CAPITAL:
    case VK_NUMLOCK:
      if (repeat) return TNavStep{};
      // The step carries a move although it is not consumed, so a caller has to look at Move as
      // well as Consumed.
      step.Consumed = false;
      step.Extend = false;
      step.SoundEvent = vk == VK_CAPITAL ? seCapsLock : seNumLock;
      step.State = vk == VK_CAPITAL ? kStateCapsLockPressed : kStateNumLockPressed;
      return move(TNavMove::LockKey);
    default: return TNavStep{};
  }
}

// ---------------------------------------------------------------------------------------------
// Popup lists

bool IsQuoteChar(unsigned char c) {
  return c == 34 || c == 39 || c == 96 || c == 132 || (c >= 145 && c <= 148) || c == 171 || c == 187;
}

std::int32_t PopupListIndex(int vk, std::int32_t index, std::int32_t count, std::int32_t visibleRows) {
  using namespace platform;
  if (count <= 0) return -1;
  const std::int32_t last = count - 1;
  // At least one row, since zero would make Page Up step forward. With one row the page keys stay
  // put; with 8 rows, Page Up from 10 goes to 3.
  const std::int32_t rows = std::max(1, visibleRows);
  // An index of -1 counts as the first entry, so Down then gives 1 in a longer list.
  index = std::clamp(index, 0, last);
  switch (vk) {
    case VK_PRIOR: return std::max(0, index - rows + 1);
    case VK_NEXT: return std::min(last, index + rows - 1);
    case VK_HOME: return 0;
    case VK_END: return last;
    case VK_UP: return index == 0 ? last : index - 1;
    case VK_DOWN: return index == last ? 0 : index + 1;
    default: return -1;
  }
}

std::optional<TClipAbbreviation> FindClipAbbreviation(std::string_view text, std::int32_t caretOffset) {
  constexpr std::size_t kLookBack = 260;
  const std::size_t from = text.size() > kLookBack ? text.size() - kLookBack : 0;
  const std::size_t star = text.rfind('*');
  if (star == std::string_view::npos || star < from) return std::nullopt;
  std::size_t first = star;
  while (first > from && text[first - 1] == '*') --first;
  const int stars = static_cast<int>(star - first + 1);
  // For "see **abc" with the caret at 9, star is 5 and first is 4: two asterisks and "abc".
  if (stars > 3) return std::nullopt;
  TClipAbbreviation a;
  a.Stars = stars;
  a.Abbreviation = AnsiString(text.substr(star + 1));
  // Three asterisks are accepted with any text after them, even none.
  if (a.Abbreviation.size() <= 2 && stars != 3) return std::nullopt;
  // Counted back from the caret, so the text may be just the tail of the paragraph: in the example
  // above, 9 - (9 - 4) = 4.
  a.Start = caretOffset - static_cast<std::int32_t>(text.size() - first);
  return a;
}

}  // namespace view
