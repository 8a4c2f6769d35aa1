#include "foundation/ui/QtText.h"

#include "foundation/Unicode.h"
#include "platform/CodePage.h"

QString AnsiToQ(const AnsiString& text) {
  WideString w;
  platform::MultiByteToWide(DefaultCodePage, text, w);
  return WideToQ(w);
}

AnsiString QToAnsi(const QString& text) {
  AnsiString a;
  platform::WideToMultiByte(DefaultCodePage, QToWide(text), a);
  return a;
}
