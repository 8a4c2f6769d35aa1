// Conversion between 8-bit text in a Windows code page and UTF-16 (in place of the system's
// MultiByteToWideChar and WideCharToMultiByte), and the tables between GDI character sets and
// code pages.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/Core.h"

namespace platform {

inline constexpr int CP_ACP = 0;         // the ANSI code page of the user's language
inline constexpr int CP_OEMCP = 1;       // the OEM code page (437)
inline constexpr int CP_MACCP = 2;       // Mac OS Roman
inline constexpr int CP_THREAD_ACP = 3;  // as CP_ACP
inline constexpr int CP_SYMBOL = 42;     // the symbol "code page": bytes map to U+F000 + byte
inline constexpr int CP_MACROMAN = 10000;
inline constexpr int CP_UTF8 = 65001;

// GDI character sets.
inline constexpr int ANSI_CHARSET = 0;
inline constexpr int DEFAULT_CHARSET = 1;
inline constexpr int SYMBOL_CHARSET = 2;
inline constexpr int MAC_CHARSET = 77;
inline constexpr int SHIFTJIS_CHARSET = 128;
inline constexpr int HANGEUL_CHARSET = 129;
inline constexpr int JOHAB_CHARSET = 130;
inline constexpr int GB2312_CHARSET = 134;
inline constexpr int CHINESEBIG5_CHARSET = 136;
inline constexpr int GREEK_CHARSET = 161;
inline constexpr int TURKISH_CHARSET = 162;
inline constexpr int VIETNAMESE_CHARSET = 163;
inline constexpr int HEBREW_CHARSET = 177;
inline constexpr int ARABIC_CHARSET = 178;
inline constexpr int BALTIC_CHARSET = 186;
inline constexpr int RUSSIAN_CHARSET = 204;
inline constexpr int THAI_CHARSET = 222;
inline constexpr int EASTEUROPE_CHARSET = 238;
inline constexpr int OEM_CHARSET = 255;

// The code page that CP_ACP, CP_OEMCP, CP_MACCP and CP_THREAD_ACP stand for; other values
// are returned as they are.
int ResolveCodePage(int codePage);

// Whether text in the code page can be converted: 437, 850, 852, 866, 874, 932, 936, 949,
// 950, 1250-1258, 10000 (Mac OS Roman), 10006 (Mac Greek), 10007 (Mac Cyrillic), 10029 (Mac
// Central European), 10081 (Mac Turkish), 20127 (US-ASCII),
// 20866, 21866 (KOI8), 28591-28599, 28605 (ISO 8859), 42 (symbol) and 65001 (UTF-8).
bool IsCodePageSupported(int codePage);

// Whether the code page uses more than one byte for some characters (932, 936, 949, 950,
// 65001).
bool IsMultiByteCodePage(int codePage);

// Whether b starts a two-byte character in a double-byte code page (false for all others).
bool IsDbcsLeadByte(int codePage, std::uint8_t b);

// 8-bit text to UTF-16. Single-byte code pages give one unit per byte; a byte or sequence
// the code page does not define gives U+FFFD, as does a double-byte character cut off by the
// end of the text. False (and an empty result) when the code page is not supported.
bool MultiByteToWide(int codePage, std::string_view bytes, WideString& result);

// UTF-16 to 8-bit text. A character the code page lacks, or a lone surrogate, becomes the
// default character '?' (one per character; usedDefault is then set). False (and an empty
// result) when the code page is not supported.
bool WideToMultiByte(int codePage, std::u16string_view text, AnsiString& result,
                     bool* usedDefault = nullptr);

// The code page of a GDI character set; 0 when the character set has none (DEFAULT_CHARSET,
// OEM_CHARSET and unknown values).
int CodePageOfCharset(int charset);

// The GDI character set of a code page; -1 when it has none.
int CharsetOfCodePage(int codePage);

}  // namespace platform
