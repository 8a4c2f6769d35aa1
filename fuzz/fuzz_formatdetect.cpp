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
#include "fuzz/ScratchFiles.h"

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

  const std::string fileName = fuzz::ScratchFile("input.doc");
  fuzz::WriteFile(fileName, data, size);
  TDoc doc(true);
  TDocOpeningOptions options;
  options.Source = dsFile;
  options.FileName = fileName;
  options.Format = dfDetect;
  options.NoFormatQuestion = true;
  options.NoCopyQuestion = true;
  options.WholeDocument = true;
  (void)Load(doc, options);
  fuzz::Check(options.Format == dfNotOpened || (options.Format >= dfRtf && options.Format <= dfPlainText));
  if (options.Format != dfNotOpened) {
    const bool foreign = options.Format == dfWordDoc || options.Format == dfWordDocx || options.Format == dfOdt;
    if (foreign)
      fuzz::Check(ForeignTestsRegistered() && expected != dfWrite && expected != dfEncrypted);
    else
      fuzz::Check(options.Format == expected);
  }
  return 0;
}
