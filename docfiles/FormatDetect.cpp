#include "docfiles/FormatDetect.h"

#include <cstring>

#include "docfiles/ForeignFormats.h"

namespace {

std::uint16_t WordAt(const std::uint8_t* bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

bool LowerIs(std::uint8_t byte, char letter) { return (byte | 0x20) == static_cast<std::uint8_t>(letter); }

}  // namespace

bool HasRtfSignature(const std::uint8_t* bytes, std::size_t count, std::int64_t fileSize) {
  if (fileSize < 6 || count < 5) return false;
  return bytes[0] == '{' && bytes[1] == '\\' && LowerIs(bytes[2], 'r') && LowerIs(bytes[3], 't') &&
         LowerIs(bytes[4], 'f');
}

bool HasEncryptedSignature(const std::uint8_t* bytes, std::size_t count, std::int64_t fileSize) {
  return fileSize >= EncryptedMinimumSize && count >= EncryptedSignatureLength &&
         std::memcmp(bytes, EncryptedSignature, EncryptedSignatureLength) == 0;
}

bool HasWriteSignature(const std::uint8_t* bytes, std::size_t count, std::int64_t fileSize) {
  if (fileSize <= 0 || fileSize % 128 != 0 || count < 98) return false;
  const std::uint16_t magic = WordAt(bytes, 0);
  return (magic == 0xBE31 || magic == 0xBE32) && WordAt(bytes, 4) == 0xAB00 && WordAt(bytes, 96) != 0;
}

bool HasBinaryBytes(const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t b = bytes[i];
    if (b < 9 || (b >= 17 && b <= 30)) return true;
  }
  return false;
}

bool IsFormatSignature(TDocLoadContext& context, TDocFormat format) {
  const TDocInput& in = context.Input;
  const std::uint8_t* bytes = in.Buffer;
  const std::size_t count = bytes != nullptr ? in.Limit : 0;
  const std::int64_t size = in.IsMemory() ? static_cast<std::int64_t>(in.Limit) : in.FileSize;
  switch (format) {
    case dfRtf:
      return HasRtfSignature(bytes, count, size);
    case dfEncrypted:
      return !in.IsMemory() && HasEncryptedSignature(bytes, count, size);
    case dfWrite:
      return HasWriteSignature(bytes, count, size);
    case dfWordDoc:
    case dfWordDocx:
    case dfOdt: {
      if (in.IsMemory()) return false;
      const TDocFormatTest test = FindDocFormatTest(format);
      return test != nullptr && test(context);
    }
    default:
      return true;
  }
}

TDocFormat DetectFormat(TDocLoadContext& context) {
  for (TDocFormat format = dfWrite; format >= dfRtf; --format)
    if (IsFormatSignature(context, format)) return format;
  return dfPlainText;
}

bool ContainsBinaryBytes(TDocLoadContext& context) {
  const TDocInput& in = context.Input;
  if (in.Buffer == nullptr) return false;
  // UTF-16 text has NUL bytes in every other place; its mark tells it apart.
  if (in.Limit >= 2 && ((in.Buffer[0] == 0xFF && in.Buffer[1] == 0xFE) || (in.Buffer[0] == 0xFE && in.Buffer[1] == 0xFF)))
    return false;
  return HasBinaryBytes(in.Buffer, in.Limit);
}
