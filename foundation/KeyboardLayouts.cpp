/*
 * Builds a two-way table between keys and code-page bytes for each installed XKB layout, then
 * converts a character by going from byte to key in one layout and from key to byte in another.
 * Refresh rebuilds the list, and positions in that list are what ActiveIndex and the high half of
 * each handle refer to. The manager lives among the shared formatting managers:
 * CreateLayoutManager replaces the one held there and fills it at once, while LayoutManager only
 * looks.
 */
#include "foundation/KeyboardLayouts.h"

#include "foundation/Languages.h"
#include "foundation/SharedManagers.h"
#include "foundation/Unicode.h"
#include "platform/CodePage.h"

namespace {


// The byte of a code point in the code page; 0 when it has none of its own.
std::uint8_t ByteInCodePage(char32_t c, int codePage) {
  // One UTF-16 unit is converted below, so code points that need two units, and lone surrogates,
  // are turned away first.
  if (c == 0 || c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  const char16_t unit = static_cast<char16_t>(c);
  AnsiString bytes;
  if (!platform::WideToMultiByte(codePage, std::u16string_view(&unit, 1), bytes) || bytes.size() != 1) {
    return 0;
  }
  const auto b = static_cast<std::uint8_t>(bytes[0]);
  if (b == '?' && c != U'?') return 0;  // the code page's stand-in for a missing character
  return b;
}

}  // namespace

TLayout::TLayout(const platform::TXkbLayoutName& xkbName, int position) : XkbName(xkbName) {
  // Must come before the early return below: Keys has no initial value, and a layout that fails to
  // load has to read as typing nothing.
  Keys.fill(NoLayoutKey);
  const platform::LangId language = platform::XkbLayoutLanguage(xkbName);
  // Position 1 with language 0x0407 gives 0x20407. Adding 1 keeps the handle from being 0, which
  // GetActiveLayout returns when there are no layouts.
  Handle = static_cast<std::uint32_t>(position + 1) << 16 | language;
  GetLangManager().GetLanguageName(language, Name);
  Charset = static_cast<std::uint8_t>(GetLanguageCharset(language, true));
  int codePage = GetLanguageCodePage(language);
  if (codePage == 0) codePage = 1252;
  platform::TXkbKeyChars chars;
  if (!platform::LoadXkbKeyChars(xkbName, chars)) return;
  for (int key = 0; key < 256; ++key) {
    for (int level = 0; level < 2; ++level) {
      const std::uint8_t b = ByteInCodePage(chars.Chars[key][level], codePage);
      if (b == 0) continue;
      charOfKey_[key][level] = b;
      // The first key found keeps the character, so lower key codes win, and plain wins over Shift
      // on the same key. Key 30 with Shift is stored as 0x11E.
      if (Keys[b] == NoLayoutKey) Keys[b] = static_cast<std::uint16_t>(key | (level ? LayoutKeyShift : 0));
    }
  }
}

void TLayoutManager::Refresh() {
  Layouts.clear();
  const std::vector<platform::TXkbLayoutName> names =
      platform::InstalledXkbLayouts(ConfiguredLayouts, ConfiguredVariants);
  for (size_t i = 0; i < names.size(); ++i) {
    Layouts.push_back(std::make_unique<TLayout>(names[i], static_cast<int>(i)));
  }
  const int active = ActiveLayoutNow();
  if (active >= 0) ActiveIndex = active;
}

int TLayoutManager::ActiveLayoutNow() const {
  int index = -1;
  // The desktop's index counts only if it falls inside Layouts; otherwise the input language
  // decides.
  if (platform::KeyboardDesktop().ActiveLayoutIndex(index) && index >= 0 &&
      index < static_cast<int>(Layouts.size())) {
    return index;
  }
  const platform::LangId language = platform::KeyboardDesktop().InputLanguage();
  if (language == 0) return -1;
  for (int i = static_cast<int>(Layouts.size()) - 1; i >= 0; --i) {
    if (Layouts[static_cast<size_t>(i)]->Language() == language) return i;
  }
  return -1;
}

int TLayoutManager::IndexOfLanguage(platform::LangId language) const {
  for (int i = static_cast<int>(Layouts.size()) - 1; i >= 0; --i) {
    if (Layouts[static_cast<size_t>(i)]->Language() == language) return i;
  }
  return ActiveIndex;
}

std::uint8_t TLayoutManager::ConvertChar(std::uint8_t c, const TLayout& source, const TLayout& target) {
  const std::uint16_t key = source.Keys[c];
  if (key == NoLayoutKey) return c < 32 ? ' ' : c;
  // A key without a character in target gives 0, which the next line turns into a blank like any
  // other result below 32.
  const std::uint8_t result = target.CharOfKey(key & 0xFF, (key & LayoutKeyShift) ? 1 : 0);
  return result < 32 ? ' ' : result;
}

std::uint32_t TLayoutManager::GetActiveLayout() const {
  if (Layouts.empty()) return 0;
  int index = ActiveLayoutNow();
  if (index < 0) index = ActiveIndex;
  // Refresh leaves ActiveIndex alone when the active layout is unknown, so it can lie past the end
  // of a shorter list; the first layout is then used.
  if (index < 0 || index >= static_cast<int>(Layouts.size())) index = 0;
  return Layouts[static_cast<size_t>(index)]->Handle;
}

TLayoutManager* LayoutManager() {
  TFormattingManagers* managers = CurrentFormattingManagers();
  return managers ? managers->Layouts.get() : nullptr;
}

TLayoutManager& CreateLayoutManager() {
  TFormattingManagers& managers = FormattingManagersInEffect();
  managers.Layouts = std::make_unique<TLayoutManager>();
  managers.Layouts->Refresh();
  return *managers.Layouts;
}

void FreeLayoutManager() {
  if (TFormattingManagers* managers = CurrentFormattingManagers()) managers->Layouts.reset();
}
