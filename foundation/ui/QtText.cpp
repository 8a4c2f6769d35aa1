/*
 * Converts 8-bit text to and from Qt strings in two steps, with UTF-16 wide text as the middle
 * form, using the default code page or a given one.
 */
#include "foundation/ui/QtText.h"

#include "foundation/Unicode.h"
#include "platform/CodePage.h"

QString AnsiToQ(const AnsiString& text) {
  WideString w;
  platform::MultiByteToWide(DefaultCodePage, text, w);
  return WideToQ(w);
}

QString AnsiToQInCodePage(const AnsiString& text, int codePage) {
  if (codePage == 0) return AnsiToQ(text);
  WideString wide;
  AnsiToWideInCodePage(text, codePage, wide);
  return WideToQ(wide);
}

AnsiString QToAnsi(const QString& text) {
  AnsiString a;
  platform::WideToMultiByte(DefaultCodePage, QToWide(text), a);
  return a;
}
