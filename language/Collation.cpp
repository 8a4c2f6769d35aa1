/*
 * Builds, for one language's code page, tables giving each byte's wide character and its upper and
 * lower case, and compares words by widening them and asking the platform for the locale's order.
 * Even the const comparisons write to shared buffers, so one object must not be used by two
 * threads at once, and CompareWithKey measures against the key last given to SetKey.
 */
#include "language/Collation.h"

#include "platform/CodePage.h"
#include "platform/Locale.h"

TLexiconCollation::TLexiconCollation(std::int32_t locale) {
  Lang_ = static_cast<std::uint16_t>(locale < 1024 ? platform::UserDefaultLanguage() : locale);
  CodePage_ = platform::LanguageAnsiCodePage(Lang_);
  if (CodePage_ == 0 || !platform::IsCodePageSupported(CodePage_)) CodePage_ = 1252;
  SingleByte_ = !platform::IsMultiByteCodePage(CodePage_);
  for (int c = 0; c < 256; ++c) {
    const char byte = static_cast<char>(c);
    WideString w;
    platform::MultiByteToWide(CodePage_, std::string_view(&byte, 1), w);
    // A byte that is no character by itself, such as a lead byte, gets the replacement character.
    Wide_[c] = w.size() == 1 ? w[0] : WideChar(0xFFFD);
    Upper_[c] = Lower_[c] = static_cast<unsigned char>(c);
    // In a multi-byte page these bytes can be halves of characters, so they keep mapping to
    // themselves.
    if (!SingleByte_ && c >= 0x80) continue;
    // A byte maps to a byte only when the other case exists in the code page.
    for (int upper = 0; upper < 2; ++upper) {
      const WideString mapped = upper ? platform::UpperCaseWide(WideString(1, Wide_[c]), Lang_)
                                      : platform::LowerCaseWide(WideString(1, Wide_[c]), Lang_);
      AnsiString back;
      bool usedDefault = false;
      // In code page 1252, 255 (ÿ) becomes 159 (Ÿ); a result that is longer or needs a substitute
      // leaves the byte unchanged.
      if (mapped.size() == 1 && mapped[0] != Wide_[c] &&
          platform::WideToMultiByte(CodePage_, mapped, back, &usedDefault) && !usedDefault &&
          back.size() == 1)
        (upper ? Upper_ : Lower_)[c] = static_cast<unsigned char>(back[0]);
    }
  }
}

void TLexiconCollation::ToWide(std::string_view s, WideString& out) const {
  if (!SingleByte_) {
    platform::MultiByteToWide(CodePage_, s, out);
    return;
  }
  out.resize(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) out[i] = Wide_[static_cast<unsigned char>(s[i])];
}

int TLexiconCollation::Compare(std::string_view a, std::string_view b) const {
  ToWide(a, A_);
  ToWide(b, B_);
  return platform::CompareWide(A_, B_, true, Lang_);
}

int TLexiconCollation::CompareWithKey(std::string_view a) const {
  ToWide(a, A_);
  return platform::CompareWide(A_, Key_, true, Lang_);
}

AnsiString TLexiconCollation::UpperText(std::string_view s) const {
  AnsiString out(s);
  for (char& c : out) c = static_cast<char>(Upper_[static_cast<unsigned char>(c)]);
  return out;
}

AnsiString TLexiconCollation::LowerText(std::string_view s) const {
  AnsiString out(s);
  for (char& c : out) c = static_cast<char>(Lower_[static_cast<unsigned char>(c)]);
  return out;
}
