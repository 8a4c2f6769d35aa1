/*
 * Reads the family name and the bold and italic flags out of TrueType and OpenType files by
 * walking their big-endian tables. One template does the parsing through a callback that fetches
 * byte ranges, so that data in memory and an open file share the same code and a large font is not
 * read whole. A face without a usable family name is refused, and the listing leaves out files
 * that cannot be opened or parsed.
 */
#include "formats/EbookFonts.h"

#include <fcntl.h>
#include <unistd.h>

#include "foundation/Unicode.h"
#include "platform/Fonts.h"

namespace {

// The bytes a face's tables are read from: the table directory and the 'name', 'OS/2' and
// 'head' tables, at most this much each.
constexpr std::uint32_t MaxTableSize = 1u << 20;

// One pread may return fewer bytes than asked for, hence the loop. The end of the file counts as a
// failure, like an error.
bool ReadAt(int fd, std::uint64_t offset, std::uint32_t size, std::string& out) {
  out.resize(size);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, out.data() + done, size - done, static_cast<off_t>(offset + done));
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Tables by tag through a reader of byte ranges.
template <typename Reader>
bool ReadFace(Reader&& read, TInstalledFontFile& out) {
  std::string head;
  if (!read(0, 12, head)) return false;
  std::uint32_t version = 0;
  std::uint16_t count = 0;
  platform::ReadU32BE(head, 0, version);
  platform::ReadU16BE(head, 4, count);
  std::uint64_t base = 0;
  if (version == 0x74746366) {  // 'ttcf': the first face of a collection
    std::uint32_t first = 0;
    if (!read(0, 16, head) || !platform::ReadU32BE(head, 12, first)) return false;
    base = first;
    if (!read(base, 12, head)) return false;
    platform::ReadU32BE(head, 0, version);
    platform::ReadU16BE(head, 4, count);
  }
  if (version != 0x00010000 && version != 0x4F54544F && version != 0x74727565) return false;
  std::string dir;
  if (count == 0 || count > 512 || !read(base + 12, 16u * count, dir)) return false;
  std::string name, os2;
  for (std::uint16_t i = 0; i < count; ++i) {
    std::uint32_t tag = 0, offset = 0, length = 0;
    platform::ReadU32BE(dir, 16u * i, tag);
    platform::ReadU32BE(dir, 16u * i + 8, offset);
    platform::ReadU32BE(dir, 16u * i + 12, length);
    // An oversized table is passed over; for 'name' this means the string stays empty and the face
    // is refused below.
    if (length > MaxTableSize) continue;
    // Table offsets count from the start of the file, also in a collection, so base is not added.
    if (tag == platform::FontTag('n', 'a', 'm', 'e')) read(offset, length, name);
    else if (tag == platform::FontTag('O', 'S', '/', '2')) read(offset, length, os2);
  }
  std::uint16_t format = 0, records = 0, strings = 0;
  if (!platform::ReadU16BE(name, 0, format) || !platform::ReadU16BE(name, 2, records) || !platform::ReadU16BE(name, 4, strings))
    return false;
  AnsiString family;
  int quality = 0;
  for (std::uint16_t r = 0; r < records; ++r) {
    std::uint16_t pid = 0, eid = 0, lang = 0, nid = 0, len = 0, off = 0;
    const std::size_t at = 6 + 12u * r;
    if (!platform::ReadU16BE(name, at, pid) || !platform::ReadU16BE(name, at + 2, eid) ||
        !platform::ReadU16BE(name, at + 4, lang) || !platform::ReadU16BE(name, at + 6, nid) ||
        !platform::ReadU16BE(name, at + 8, len) || !platform::ReadU16BE(name, at + 10, off))
      break;
    if (nid != 1 || static_cast<std::size_t>(strings) + off + len > name.size()) continue;
    const std::string bytes = name.substr(static_cast<std::size_t>(strings) + off, len);
    if (pid == 3 && (eid == 1 || eid == 0)) {
      // Names are ranked: US English for Windows 3, other Windows languages 2, Macintosh Roman 1.
      // A later record replaces the family when its rank is higher.
      const int q = lang == 0x0409 ? 3 : 2;
      if (q <= quality) continue;
      WideString w;
      for (std::size_t k = 0; k + 1 < bytes.size(); k += 2)
        w += static_cast<WideChar>((static_cast<std::uint8_t>(bytes[k]) << 8) | static_cast<std::uint8_t>(bytes[k + 1]));
      family = WideToUtf8(w);
      quality = q;
    } else if (pid == 1 && eid == 0 && quality < 1) {
      family = bytes;
      quality = 1;
    }
  }
  if (family.empty()) return false;
  out.Family = family;
  std::uint16_t selection = 0;
  out.Style = 0;
  // Bit 5 of the selection flags means bold and bit 0 italic: 0x21 gives 3. A missing or short
  // 'OS/2' table leaves the style at 0.
  if (platform::ReadU16BE(os2, 62, selection)) out.Style = ((selection & 0x20) != 0 ? 1 : 0) | ((selection & 0x01) != 0 ? 2 : 0);
  return true;
}

}  // namespace

bool ReadFontFileFace(const std::string& data, TInstalledFontFile& out) {
  return ReadFace(
      [&](std::uint64_t offset, std::uint32_t size, std::string& bytes) {
        // Comparing with the remaining size avoids adding two numbers from the file, which could
        // overflow.
        if (offset > data.size() || size > data.size() - offset) return false;
        bytes = data.substr(static_cast<std::size_t>(offset), size);
        return true;
      },
      out);
}

std::vector<TInstalledFontFile> ListInstalledFontFiles() {
  std::vector<TInstalledFontFile> files;
  for (const AnsiString& path : platform::FontBackend().RegisteredFontFiles()) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    TInstalledFontFile file;
    file.Path = path;
    const std::size_t slash = path.rfind('/');
    file.FileName = slash == AnsiString::npos ? path : path.substr(slash + 1);
    if (ReadFace([&](std::uint64_t offset, std::uint32_t size, std::string& bytes) { return ReadAt(fd, offset, size, bytes); }, file))
      files.push_back(std::move(file));
    ::close(fd);
  }
  return files;
}
