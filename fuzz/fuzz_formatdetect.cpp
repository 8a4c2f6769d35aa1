// Format detection on any bytes as a file: the answer is one of the formats the loader knows
// (or the file is not opened), and it is the one the signature tests give on exactly those
// bytes, which lie in a buffer of their own size so that a read past them is caught.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "docfiles/DocLoad.h"
#include "docfiles/ForeignFormats.h"
#include "docfiles/FormatDetect.h"
#include "fuzz/FuzzSupport.h"

namespace {

bool ForeignTestsRegistered() {
  return FindDocFormatTest(dfWordDoc) != nullptr || FindDocFormatTest(dfWordDocx) != nullptr ||
         FindDocFormatTest(dfOdt) != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 300000) return 0;
  fuzz::SetUpOnce();
  // The bytes in a block of exactly their size; the loader sees at most its first buffer.
  auto bytes = std::make_unique<std::uint8_t[]>(size);
  std::copy(data, data + size, bytes.get());
  const std::size_t buffered = std::min<std::size_t>(size, ReadBlockSize);
  const auto fileSize = static_cast<std::int64_t>(size);
  // The tests also see a buffer that holds less than the file.
  for (const std::int64_t larger : {fileSize, fileSize + 128, fileSize + 1}) {
    (void)HasRtfSignature(bytes.get(), buffered, larger);
    (void)HasEncryptedSignature(bytes.get(), buffered, larger);
    (void)HasWriteSignature(bytes.get(), buffered, larger);
  }
  (void)HasBinaryBytes(bytes.get(), buffered);

  TDocFormat expected = dfPlainText;
  if (HasWriteSignature(bytes.get(), buffered, fileSize))
    expected = dfWrite;
  else if (HasEncryptedSignature(bytes.get(), buffered, fileSize))
    expected = dfEncrypted;
  else if (HasRtfSignature(bytes.get(), buffered, fileSize))
    expected = dfRtf;

  TDoc doc(true);
  TDocFormat format = dfDetect;
  (void)fuzz::LoadAsFile(doc, "input.doc", data, size, format);
  fuzz::Check(format == dfNotOpened || (format >= dfRtf && format <= dfPlainText));
  if (format != dfNotOpened) {
    const bool foreign = format == dfWordDoc || format == dfWordDocx || format == dfOdt;
    if (foreign)
      fuzz::Check(ForeignTestsRegistered() && expected != dfWrite && expected != dfEncrypted);
    else
      fuzz::Check(format == expected);
  }
  return 0;
}
