#include "docfiles/FormatDetect.h"

#include <unistd.h>

#include <cstring>
#include <vector>

#include "docfiles/ForeignFormats.h"
#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "foundation/Zip.h"
#include "platform/LittleEndian.h"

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
      if (const TDocFormatTest test = FindDocFormatTest(format)) return test(context);
      if (format == dfWordDoc) return IsWordDocFile(context);
      return format == dfWordDocx ? IsDocxPackage(context) : IsOdtPackage(context);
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
  return in.Buffer != nullptr && HasBinaryBytes(in.Buffer, in.Limit);
}

// ---------------------------------------------------------------------------------------------
// Containers

namespace {

constexpr std::uint8_t CompoundSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::uint32_t EndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t MaxRegularSector = 0xFFFFFFFA;

std::uint32_t DWordAt(const std::uint8_t* bytes, std::size_t offset) { return platform::GetLE32(bytes + offset); }

// Reads the bytes of the opened file through its handle, without moving it.
TReadAt HandleReader(int fd) {
  return [fd](std::uint64_t offset, void* buffer, std::size_t count) {
    auto* p = static_cast<std::uint8_t*>(buffer);
    while (count > 0) {
      const ssize_t n = ::pread(fd, p, count, static_cast<off_t>(offset));
      if (n <= 0) return false;
      p += n;
      offset += static_cast<std::uint64_t>(n);
      count -= static_cast<std::size_t>(n);
    }
    return true;
  };
}

bool StartsWith(const TDocLoadContext& context, const std::uint8_t* bytes, std::size_t count) {
  const TDocInput& in = context.Input;
  return in.Buffer != nullptr && in.Limit >= count && std::memcmp(in.Buffer, bytes, count) == 0;
}

// The largest package listed: ZIP offsets are 32-bit.
constexpr std::int64_t MaxPackageSize = 0xFFFFFFFFLL;

}  // namespace

bool ReadCompoundStreamStart(const TReadAt& readAt, std::uint64_t fileSize, const std::u16string& streamName,
                             std::uint8_t* out, std::size_t count) {
  std::uint8_t header[512];
  if (fileSize < 512 || !readAt(0, header, 512) || std::memcmp(header, CompoundSignature, 8) != 0) return false;
  const unsigned shift = header[0x1E] | (header[0x1F] << 8);
  if (shift != 9 && shift != 12) return false;
  const std::uint64_t sectorSize = 1ull << shift;
  const std::uint64_t sectorCount = fileSize / sectorSize;  // bounds every chain
  auto sectorOffset = [&](std::uint32_t sector) { return (static_cast<std::uint64_t>(sector) + 1) << shift; };
  auto validSector = [&](std::uint32_t sector) {
    return sector <= MaxRegularSector && sectorOffset(sector) + sectorSize <= fileSize;
  };

  // The sectors of the allocation table: 109 in the header, the rest in a chain of DIFAT sectors.
  const std::uint32_t fatSectors = DWordAt(header, 0x2C);
  if (fatSectors == 0 || fatSectors > sectorCount) return false;
  std::vector<std::uint32_t> fatList;
  for (std::size_t i = 0; i < 109 && fatList.size() < fatSectors; ++i) fatList.push_back(DWordAt(header, 0x4C + 4 * i));
  std::uint32_t difat = DWordAt(header, 0x44);
  std::vector<std::uint8_t> sector(static_cast<std::size_t>(sectorSize));
  for (std::uint64_t guard = 0; fatList.size() < fatSectors && guard <= sectorCount; ++guard) {
    if (!validSector(difat) || !readAt(sectorOffset(difat), sector.data(), sector.size())) return false;
    const std::size_t perSector = static_cast<std::size_t>(sectorSize / 4) - 1;
    for (std::size_t i = 0; i < perSector && fatList.size() < fatSectors; ++i) fatList.push_back(DWordAt(sector.data(), 4 * i));
    difat = DWordAt(sector.data(), static_cast<std::size_t>(sectorSize) - 4);
  }
  if (fatList.size() < fatSectors) return false;
  std::vector<std::uint32_t> fat;
  fat.reserve(fatList.size() * static_cast<std::size_t>(sectorSize / 4));
  for (std::uint32_t s : fatList) {
    if (!validSector(s) || !readAt(sectorOffset(s), sector.data(), sector.size())) return false;
    for (std::size_t i = 0; i < sector.size(); i += 4) fat.push_back(DWordAt(sector.data(), i));
  }
  // Walks a chain from its first sector, calling visit(sector) -> continue.
  auto walk = [&](std::uint32_t s, auto&& visit) {
    for (std::uint64_t guard = 0; s != EndOfChain; ++guard) {
      if (guard > sectorCount || !validSector(s) || s >= fat.size()) return false;
      if (!visit(s)) return true;
      s = fat[s];
    }
    return true;
  };

  // The directory: 128-byte entries, name in UTF-16 with its byte length at 64.
  std::uint32_t streamStart = 0;
  std::uint64_t streamSize = 0;
  bool found = false;
  const bool walked = walk(DWordAt(header, 0x30), [&](std::uint32_t s) {
    if (!readAt(sectorOffset(s), sector.data(), sector.size())) return false;
    for (std::size_t e = 0; e + 128 <= sector.size(); e += 128) {
      const std::uint8_t* entry = sector.data() + e;
      const std::size_t nameBytes = entry[64] | (entry[65] << 8);
      if (entry[66] != 2 || nameBytes < 2 || nameBytes > 64 || nameBytes % 2 != 0) continue;
      std::u16string name;
      for (std::size_t i = 0; i + 2 < nameBytes; i += 2) name += static_cast<char16_t>(entry[i] | (entry[i + 1] << 8));
      if (name == streamName) {
        streamStart = DWordAt(entry, 116);
        streamSize = DWordAt(entry, 120);
        found = true;
        return false;
      }
    }
    return true;
  });
  // Streams below the mini-stream cut-off live in the mini stream; a Word stream never does.
  if (!walked || !found || streamSize < count || streamSize < DWordAt(header, 0x38)) return false;
  std::size_t done = 0;
  bool ok = walk(streamStart, [&](std::uint32_t s) {
    const std::size_t n = std::min<std::size_t>(count - done, static_cast<std::size_t>(sectorSize));
    if (!readAt(sectorOffset(s), out + done, n)) return false;
    done += n;
    return done < count;
  });
  return ok && done == count;
}

bool IsWordDocFile(TDocLoadContext& context) {
  if (context.WordTestState == 1) return true;
  if (context.WordTestState == 2) return false;
  context.WordTestState = 2;
  if (context.IsMemorySource() || context.Doc.FileHandle < 0 || !StartsWith(context, CompoundSignature, 8))
    return false;
  std::array<std::uint8_t, 1536> fib{};
  if (!ReadCompoundStreamStart(HandleReader(context.Doc.FileHandle), static_cast<std::uint64_t>(context.Input.FileSize),
                               u"WordDocument", fib.data(), fib.size()))
    return false;
  const std::uint16_t ident = WordAt(fib.data(), 0);
  if ((ident != 0xA5DC && ident != 0xA5EC) || WordAt(fib.data(), 2) <= 100) return false;
  context.Fib = fib;
  context.WordTestState = 1;
  return true;
}

bool OpenZipPackage(TDocLoadContext& context) {
  if (context.Zip) return true;
  static constexpr std::uint8_t ZipStart[4] = {'P', 'K', 3, 4};
  if (context.IsMemorySource() || context.Doc.FileHandle < 0 || !StartsWith(context, ZipStart, 4)) return false;
  const std::int64_t size = context.Input.FileSize;
  if (size <= 0 || size > MaxPackageSize) return false;
  std::vector<std::uint8_t> bytes;
  try {
    bytes.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!HandleReader(context.Doc.FileHandle)(0, bytes.data(), bytes.size())) return false;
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
  return std::string_view(reinterpret_cast<const char*>(mime.data()), mime.size()) == OdtType;
}

void ReleasePackage(TDocLoadContext& context) {
  context.Zip.reset();
  if (!context.TempFolder.empty()) {
    WipeAndDeleteFolder(context.TempFolder);  // links are unlinked, never followed
    context.TempFolder.clear();
  }
}
