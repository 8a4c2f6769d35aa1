// Text between the program's strings and Qt's: 8-bit text in the default code page, UTF-16.
#pragma once

#include <QString>

#include "platform/Core.h"

QString AnsiToQ(const AnsiString& text);
AnsiString QToAnsi(const QString& text);
// 8-bit text in a code page (0: the default one).
QString AnsiToQInCodePage(const AnsiString& text, int codePage);
inline QString WideToQ(const WideString& text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}
inline WideString QToWide(const QString& text) {
  return WideString(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}
