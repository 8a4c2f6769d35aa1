// The encrypted container over arbitrary bytes, opened in memory with a fixed password: a
// short, cut or changed container must fail the check; one that checks is read as RTF. It
// must end and stay inside the data.
#include <cstdint>
#include <cstdlib>

#include "docfiles/DocLoad.h"
#include "docfiles/Encrypt.h"
#include "foundation/Content.h"
#include "foundation/ProcessRoot.h"
#include "platform/FakeFonts.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void SetUpOnce() {
  static platform::TFakeFontBackend fonts;
  static TProcessRoot root(fonts);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SetUpOnce();
  AnsiString plain;
  const bool checks = DecryptContainer(data, size, "fuzz", plain);
  Check(checks ? plain.size() == size : plain.empty());
  TDoc doc(true);
  doc.Password = GetEncryptionManager().ObscureText("fuzz");
  Check(LoadMemory(doc, data, size, dfEncrypted, true) == checks);
  for (std::int32_t i = 0; i < doc.ParCount(); ++i) {
    const TPar* par = doc.Par(i);
    Check(CountContentChars(par->Content.Data(), par->Content.Size()) == par->CharCount());
  }
  return 0;
}
