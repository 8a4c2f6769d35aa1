/*
 * Decides what format a file is in, from the buffered start of it and, for Word, DOCX and ODT,
 * from a look inside the container. DetectFormat tries IsFormatSignature from the highest format
 * down to RTF and falls back to plain text. The container tests leave their findings in the load
 * context: the Word answer in WordTestState and Fib, the opened ZIP package in Zip and TempFolder.
 * The DOCX and ODT tests share that package, and ReleasePackage has to be called to remove it.
 */
#include "docfiles/FormatDetect.h"

#include <unistd.h>

#include <cstring>
#include <vector>

#include "docfiles/ForeignFormats.h"
#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "foundation/Zip.h"
#include "platform/CompoundFile.h"
#include "platform/LittleEndian.h"

namespace {

// Setting bit 0x20 turns an ASCII capital into its small letter: 'R' is 0x52 and becomes 0x72,
// 'r'.
bool LowerIs(std::uint8_t byte, char letter) { return (byte | 0x20) == static_cast<std::uint8_t>(letter); }

}  // namespace

bool HasRtfSignature(const std::uint8_t* bytes, std::size_t count, std::int64_t fileSize) {
  // Five bytes are compared, but a file of exactly five bytes is still refused.
  if (fileSize < 6 || count < 5) return false;
  return bytes[0] == '{' && bytes[1] == '\\' && LowerIs(bytes[2], 'r') && LowerIs(bytes[3], 't') &&
         LowerIs(bytes[4], 'f');
}

bool HasEncryptedSignature(const std::uint8_t* bytes, std::size_t count, std::int64_t fileSize) {
  // The minimum of 59 is the 42-byte header, one byte of text and the 16-byte check block.
  return fileSize >= EncryptedMinimumSize && count >= EncryptedSignatureLength &&
         std::memcmp(bytes, EncryptedSignature, EncryptedSignatureLength) == 0;
}

// The page count word at 96 is not asked for: files that Write itself saved hold 0 there, and
// the reader takes the file's own pages then.
bool HasWriteSignature(const std::uint8_t* bytes, std::size_t count, std::int64_t fileSize) {
  // The 98 bytes reach to the end of the word at 96, although only the first six are read here.
  if (fileSize <= 0 || fileSize % 128 != 0 || count < 98) return false;
  const std::uint16_t magic = platform::GetLE16(bytes);
  return (magic == 0xBE31 || magic == 0xBE32) && platform::GetLE16(bytes + 4) == 0xAB00;
}

bool HasBinaryBytes(const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t b = bytes[i];
    // Tab, the line ends and the other codes 9 to 16 pass, as does 31; a NUL byte counts as
    // binary.
    if (b < 9 || (b >= 17 && b <= 30)) return true;
  }
  return false;
}

bool IsFormatSignature(TDocLoadContext& context, TDocFormat format) {
  const TDocInput& in = context.Input;
  const std::uint8_t* bytes = in.Buffer;
  const std::size_t count = bytes != nullptr ? in.Limit : 0;
  // A memory block has no file size, so its own length stands in.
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
      // A registered test replaces the built-in one completely: when it answers false, the
      // built-in test is not tried.
      if (const TDocFormatTest test = FindDocFormatTest(format)) return test(context);
      if (format == dfWordDoc) return IsWordDocFile(context);
      return format == dfWordDocx ? IsDocxPackage(context) : IsOdtPackage(context);
    }
    // Plain text, and a value without a case of its own, fits whatever the bytes are.
    default:
      return true;
  }
}

TDocFormat DetectFormat(TDocLoadContext& context) {
  // The tests may open containers on the way: after a DOCX file is recognised, its unpacker and
  // temporary folder stay in the context for the reader.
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

// ---------------------------------------------------------------------------------------------
// Containers

namespace {

using platform::CompoundFileSignature;

// Reads the bytes of the opened file through its handle, without moving it.
TReadAt HandleReader(int fd) { return platform::DescriptorReader(fd); }

bool StartsWith(const TDocLoadContext& context, const std::uint8_t* bytes, std::size_t count) {
  const TDocInput& in = context.Input;
  return in.Buffer != nullptr && in.Limit >= count && std::memcmp(in.Buffer, bytes, count) == 0;
}

// The largest package listed: ZIP offsets are 32-bit.
constexpr std::int64_t MaxPackageSize = 0xFFFFFFFFLL;

}  // namespace

bool ReadCompoundStreamStart(const TReadAt& readAt, std::uint64_t fileSize, const std::u16string& streamName,
                             std::uint8_t* out, std::size_t count) {
  // A failed open gives no stream either, so both failures end in the same false.
  const auto file = platform::TCompoundFile::Open(readAt, fileSize);
  const auto stream = file ? file->OpenStream(streamName) : nullptr;
  return stream && stream->ReadAt(0, out, count);
}

bool IsWordDocFile(TDocLoadContext& context) {
  if (context.WordTestState == 1) return true;
  if (context.WordTestState == 2) return false;
  // Marked as "no" (2) before the checks, so that every early return below is remembered and the
  // container is not opened again; only the end turns it into "yes" (1).
  context.WordTestState = 2;
  if (context.IsMemorySource() || context.Doc.FileHandle < 0 || !StartsWith(context, CompoundFileSignature, 8))
    return false;
  std::array<std::uint8_t, 1536> fib{};
  if (!ReadCompoundStreamStart(HandleReader(context.Doc.FileHandle), static_cast<std::uint64_t>(context.Input.FileSize),
                               u"WordDocument", fib.data(), fib.size()))
    return false;
  const std::uint16_t ident = platform::GetLE16(fib.data());
  if ((ident != 0xA5DC && ident != 0xA5EC) || platform::GetLE16(fib.data() + 2) <= 100) return false;
  // The bytes go into the context only after the checks pass, so Fib is not filled from a rejected
  // file.
  context.Fib = fib;
  context.WordTestState = 1;
  return true;
}

bool OpenZipPackage(TDocLoadContext& context) {
  // The ODT test usually comes first and the DOCX test then reuses its package instead of reading
  // the file again.
  if (context.Zip) return true;
  static constexpr std::uint8_t ZipStart[4] = {'P', 'K', 3, 4};
  if (context.IsMemorySource() || context.Doc.FileHandle < 0 || !StartsWith(context, ZipStart, 4)) return false;
  const std::int64_t size = context.Input.FileSize;
  if (size <= 0 || size > MaxPackageSize) return false;
  std::vector<std::uint8_t> bytes;
  try {
    // The whole file is held in memory; when there is no room for it, the test fails and the
    // exception does not leave it.
    bytes.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!HandleReader(context.Doc.FileHandle)(0, bytes.data(), bytes.size())) return false;
  // The folder is made after the file has been read, so a failed read leaves none behind. The
  // stored name ends in "/" because entry names are simply appended to it.
  if (context.TempFolder.empty()) {
    const AnsiString folder = CreateTempFolder();
    if (folder.empty()) return false;
    context.TempFolder = folder + "/";
  }
  context.Zip = MakeOwned(new TUnpackedZip(std::move(bytes), context.TempFolder));
  return true;
}

bool IsDocxPackage(TDocLoadContext& context) {
  if (!OpenZipPackage(context)) return false;
  std::vector<std::uint8_t> types;
  // The type list is unpacked to at most 16 MiB. Documents and templates both count as DOCX.
  if (!context.Zip->ExtractToMemory(context.TempFolder + "[Content_Types].xml", types, 16 * 1024 * 1024)) return false;
  const std::string_view text(reinterpret_cast<const char*>(types.data()), types.size());
  return text.find("application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml") !=
             std::string_view::npos ||
         text.find("application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml") !=
             std::string_view::npos;
}

bool IsOdtPackage(TDocLoadContext& context) {
  if (!OpenZipPackage(context)) return false;
  static constexpr std::string_view OdtType = "application/vnd.oasis.opendocument.text";
  std::vector<std::uint8_t> mime;
  if (!context.Zip->ExtractToMemory(context.TempFolder + "mimetype", mime, 256)) return false;
  // The whole entry has to match: a text template, whose type goes on with "-template", is not
  // taken.
  return std::string_view(reinterpret_cast<const char*>(mime.data()), mime.size()) == OdtType;
}

void ReleasePackage(TDocLoadContext& context) {
  // The package was given the folder to work in, so it is let go before the folder is deleted.
  context.Zip.reset();
  if (!context.TempFolder.empty()) {
    WipeAndDeleteFolder(context.TempFolder);  // links are unlinked, never followed
    context.TempFolder.clear();
  }
}
