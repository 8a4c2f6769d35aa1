// Typed character codes, typed text and input-method text: any bytes as an Alt code and as
// UTF-16 text insert at most one whole character per code and never a surrogate half.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "view/KeyInput.h"

namespace {

struct TCheckingInsertion : view::ICharacterInsertion {
  void RefreshTypingFormat() override {}
  AnsiString TypingFontName() override { return "Typing"; }
  bool FindFontForCharacter(char32_t c, AnsiString& font) override {
    font = "Found";
    return (c & 1) == 0;
  }
  void InsertSymbol(const std::u16string& text, const AnsiString&, view::TCodeMode) override {
    const bool single = text.size() == 1 && (text[0] < 0xD800 || text[0] > 0xDFFF);
    const bool pair = text.size() == 2 && text[0] >= 0xD800 && text[0] <= 0xDBFF && text[1] >= 0xDC00 && text[1] <= 0xDFFF;
    if (!single && !pair) std::abort();
  }
  void ShowInformation(const AnsiString&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TCheckingInsertion insertion;
  view::InsertCharacterByCode(std::string_view(reinterpret_cast<const char*>(data), size), insertion);
  view::TPendingImeText pending;
  std::u16string text;
  for (std::size_t i = 0; i + 1 < size; i += 2) text.push_back(char16_t(data[i] | (data[i + 1] << 8)));
  const view::TTypedText typed = view::TypedText(text, 1252);
  if (!typed.Unicode && typed.Bytes.size() != typed.Wide.size()) std::abort();
  pending.Append(text);
  char32_t c = 0;
  std::size_t count = 0;
  while (pending.Next(c)) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF || ++count > text.size()) std::abort();
    view::InsertImeCharacter(c, insertion);
  }
  return 0;
}
