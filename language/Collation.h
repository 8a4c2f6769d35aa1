// The one order of spellchecker lexicons: the locale's string comparison that ignores case,
// over 8-bit words in the code page of a language. The converter sorts lexicons with it and
// every lookup searches with it, so a lexicon built on the machine that runs the program is
// in the order the program expects. Also the locale's case mapping of single bytes.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/Core.h"

class TLexiconCollation {
 public:
  // Locale: a Windows locale id; values below 1024 stand for the user's default language.
  explicit TLexiconCollation(std::int32_t locale);

  std::uint16_t Lang() const { return Lang_; }
  int CodePage() const { return CodePage_; }

  // Below 0, 0 or above 0, ignoring case.
  int Compare(std::string_view a, std::string_view b) const;
  bool Equal(std::string_view a, std::string_view b) const { return Compare(a, b) == 0; }
  // For searches: the key converted once, then compared with many entries (a against the key).
  void SetKey(std::string_view key) const { ToWide(key, Key_); }
  int CompareWithKey(std::string_view a) const;

  unsigned char Upper(unsigned char c) const { return Upper_[c]; }
  unsigned char Lower(unsigned char c) const { return Lower_[c]; }
  bool IsUpper(unsigned char c) const { return Lower_[c] != c; }
  bool IsLower(unsigned char c) const { return Upper_[c] != c; }
  AnsiString UpperText(std::string_view s) const;
  AnsiString LowerText(std::string_view s) const;

 private:
  void ToWide(std::string_view s, WideString& out) const;

  std::uint16_t Lang_;
  int CodePage_;
  bool SingleByte_;
  WideChar Wide_[256];
  unsigned char Upper_[256];
  unsigned char Lower_[256];
  mutable WideString A_, B_, Key_;
};
