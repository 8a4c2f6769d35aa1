// Format detection on any bytes as a file: the answer is one of the formats the loader knows
// (or the file is not opened), and it is the one the signature tests give on exactly those
// bytes, which lie in a buffer of their own size so that a read past them is caught; a foreign
// format is answered only for its container (a ZIP package for DOCX and ODT, an OLE compound
// file for Word), which detection checks itself when no format test is registered.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "docfiles/DocLoad.h"
#include "docfiles/FormatDetect.h"
#include "fuzz/FuzzSupport.h"

namespace {

bool StartsWith(const std::uint8_t* bytes, std::size_t size, std::string_view signature) {
  return size >= signature.size() && std::equal(signature.begin(), signature.end(), bytes,
                                                [](char s, std::uint8_t b) { return static_cast<std::uint8_t>(s) == b; });
}

bool HasContainerOf(TDocFormat format, const std::uint8_t* bytes, std::size_t size) {
  using namespace std::string_view_literals;
  if (format == dfWordDoc) return StartsWith(bytes, size, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv);
  return StartsWith(bytes, size, "PK\x03\x04"sv);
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
      fuzz::Check(HasContainerOf(format, bytes.get(), size) && expected != dfWrite && expected != dfEncrypted);
    else
      fuzz::Check(format == expected);
  }
  return 0;
}
