// The encrypted container over arbitrary bytes, opened in memory with a fixed password: a
// short, cut or changed container must fail the check; one that checks is read as RTF. It
// must end and stay inside the data.
#include <cstdint>

#include "docfiles/DocLoad.h"
#include "docfiles/Encrypt.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::SetUpOnce();
  AnsiString plain;
  const bool checks = DecryptContainer(data, size, "fuzz", plain);
  fuzz::Check(checks ? plain.size() == size : plain.empty());
  TDoc doc(true);
  doc.Password = GetEncryptionManager().ObscureText("fuzz");
  fuzz::Check(LoadMemory(doc, data, size, dfEncrypted, true) == checks);
  fuzz::CheckParagraphs(doc);
  return 0;
}
