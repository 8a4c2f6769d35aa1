/*
 * Translates between the program's numeric formats and MIME types. On reading, ProgramFormatsOf
 * walks the owner's types in order and fetches bytes only for address lists, where the type alone
 * does not decide the format. On writing, MimeTypesOfFormat goes the other way, recognising
 * registered ids by name. Both rest on one process-wide name table, guarded by its own mutex. The
 * in-memory data and the fake clipboard at the end answer from a list of type and byte pairs.
 */
#include "platform/Clipboard.h"

#include <unistd.h>

#include <algorithm>
#include <mutex>

namespace platform {

namespace {

// Changes ASCII letters only, whatever the locale, so the bytes of UTF-8 names pass through
// untouched.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// An id is a position in Names, so entries must not be removed or reordered once handed out.
struct TFormatTable {
  std::mutex Lock;
  std::vector<std::string> Names;  // index + 0xC000
};
// Built on first use, so formats can be registered even while other static objects are being set
// up.
TFormatTable& Table() {
  static TFormatTable table;
  return table;
}

constexpr TClipFormat FirstRegistered = 0xC000;

// The private MIME types.
constexpr const char* ColumnBlockMime = "application/x-quorvell-column-block";
constexpr const char* NonWholeWordsMime = "application/x-quorvell-non-whole-words";
// The process id keeps two running instances apart: each recognises only its own type.
std::string ClipLibraryMime() { return "application/x-quorvell-cliplib-" + std::to_string(::getpid()); }

// The first line of a text/x-moz-url (UTF-16, little-endian) as UTF-8.
std::string MozUrlAddress(const std::string& bytes) {
  std::string out;
  // Two bytes make one unit and an odd byte at the end is dropped: 68 00 74 00 0A 00 gives "ht"
  // and stops at the line feed.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // Without the casts, a byte above 0x7F could sign-extend and spoil the other half of the unit.
    const unsigned c = static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    if (c == 0 || c == '\n' || c == '\r') break;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0xD800 || c > 0xDFFF) {
      // Three-byte form: U+20AC becomes E2 82 AC.
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace

// Search and insertion share one lock, so two threads registering the same name get one id. The
// first spelling is kept; the third distinct name gets 0xC002.
TClipFormat RegisterClipboardFormat(const std::string& name) {
  TFormatTable& table = Table();
  std::lock_guard<std::mutex> guard(table.Lock);
  const std::string key = Lower(name);
  for (std::size_t i = 0; i < table.Names.size(); ++i)
    if (Lower(table.Names[i]) == key) return FirstRegistered + static_cast<TClipFormat>(i);
  table.Names.push_back(name);
  return FirstRegistered + static_cast<TClipFormat>(table.Names.size() - 1);
}

std::string ClipboardFormatName(TClipFormat format) {
  TFormatTable& table = Table();
  std::lock_guard<std::mutex> guard(table.Lock);
  // The lower bound is tested first because the subtraction is unsigned and would wrap for
  // predefined ids.
  if (format < FirstRegistered || format - FirstRegistered >= table.Names.size()) return {};
  return table.Names[format - FirstRegistered];
}

std::string ClipLibraryFormatName() { return "QZLCLIPLIB" + std::to_string(::getpid()); }

std::vector<std::string> TMemoryClipData::MimeTypes() const {
  std::vector<std::string> types;
  types.reserve(Offers.size());
  for (const auto& offer : Offers) types.push_back(offer.first);
  return types;
}

// Types are compared exactly, case included; the first of duplicate offers wins, and bytes is left
// alone when nothing matches.
bool TMemoryClipData::Fetch(const std::string& mimeType, std::string& bytes) const {
  for (const auto& offer : Offers)
    if (offer.first == mimeType) {
      bytes = offer.second;
      return true;
    }
  return false;
}

std::vector<std::string> UriListEntries(const std::string& bytes, std::size_t maxLines) {
  std::vector<std::string> entries;
  std::size_t at = 0, lines = 0;
  while (at < bytes.size() && lines < maxLines) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(at, end - at);
    at = end + 1;
    // Counted before the line is judged, so comments and blank lines use up maxLines too.
    ++lines;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    entries.push_back(std::move(line));
  }
  return entries;
}

bool IsFileUri(const std::string& uri) {
  const std::string lower = Lower(uri.substr(0, 5));
  return lower == "file:" && uri.size() > 5 && uri[5] == '/';
}

std::vector<std::string> MimeTypesOfFormat(TClipFormat format) {
  switch (format) {
    case CF_UNICODETEXT: return {"text/plain;charset=utf-8"};
    case CF_TEXT: return {"text/plain"};
    case CF_BITMAP: return {"image/png"};
    case CF_ENHMETAFILE: return {"image/x-emf"};
    case CF_HDROP: return {"text/uri-list"};
    default: break;
  }
  // Registered ids depend on the order of registration, so they cannot be switch cases and are
  // told apart by name. Predefined ids not listed above have an empty name and end with no types.
  const std::string name = ClipboardFormatName(format);
  if (name == RtfFormatName) return {"text/rtf", RtfFormatName};
  if (name == HtmlFormatName) return {"text/html", HtmlFormatName};
  if (name == ColumnBlockName) return {ColumnBlockMime};
  if (name == NonWholeWordsName) return {NonWholeWordsMime};
  if (name == ClipLibraryFormatName()) return {ClipLibraryMime()};
  return {};
}

std::vector<TClipOffer> ProgramFormatsOf(const IClipData& data, bool drop) {
  const TClipFormat rtf = RegisterClipboardFormat(RtfFormatName);
  const TClipFormat html = RegisterClipboardFormat(HtmlFormatName);
  const TClipFormat group = RegisterClipboardFormat(FileGroupDescriptorName);
  const TClipFormat column = RegisterClipboardFormat(ColumnBlockName);
  const TClipFormat nonWhole = RegisterClipboardFormat(NonWholeWordsName);
  const TClipFormat clipLib = RegisterClipboardFormat(ClipLibraryFormatName());
  const std::string clipLibMime = ClipLibraryMime();
  std::vector<TClipOffer> offers;
  // The first type of a format fixes its place in the result. With "text/html" followed by "HTML
  // Format" there is still one offer, in the first place, but read from "HTML Format".
  auto add = [&](TClipFormat format, const std::string& mime) {
    for (TClipOffer& offer : offers)
      if (offer.Format == format) {
        // The whole CF_HTML block is read in preference to the bare HTML part.
        if (format == html && mime == HtmlFormatName) offer.MimeType = mime;
        return;
      }
    offers.push_back({format, mime});
  };
  for (const std::string& mime : data.MimeTypes()) {
    const std::string type = Lower(mime);
    std::string compact;
    for (char c : type)
      if (c != ' ') compact += c;
    // Matching uses the lower-case form without spaces, so "text/plain; charset=UTF-8" is found;
    // the offer keeps the owner's spelling, which Fetch may need.
    if (compact == "text/plain;charset=utf-8") {
      add(CF_UNICODETEXT, mime);
    } else if (compact == "text/plain") {
      add(CF_TEXT, mime);
    } else if (compact == "text/rtf" || compact == "application/rtf" || type == Lower(RtfFormatName)) {
      add(rtf, mime);
    } else if (compact == "text/html" || type == Lower(HtmlFormatName)) {
      add(html, mime);
    } else if (compact == "image/png") {
      add(CF_BITMAP, mime);
    } else if (compact == "image/bmp") {
      add(CF_DIB, mime);
    } else if (compact == "image/x-emf") {
      add(CF_ENHMETAFILE, mime);
    } else if (compact == "text/uri-list") {
      std::string bytes;
      if (!data.Fetch(mime, bytes) || bytes.size() > MaxClipDataSize) continue;
      const std::vector<std::string> entries = UriListEntries(bytes);
      if (entries.empty()) continue;
      // Two file addresses give CF_HDROP, and a single web address gives the group format in a
      // drop. A list mixing files with other addresses gives neither.
      const bool allFiles = std::all_of(entries.begin(), entries.end(), IsFileUri);
      if (allFiles)
        add(CF_HDROP, mime);
      else if (drop && entries.size() == 1)
        add(group, mime);
    } else if (compact == "text/x-moz-url") {
      if (!drop) continue;
      std::string bytes;
      if (!data.Fetch(mime, bytes) || bytes.size() > MaxClipDataSize) continue;
      const std::string address = MozUrlAddress(bytes);
      if (!address.empty() && !IsFileUri(address)) add(group, mime);
    } else if (type == ColumnBlockMime) {
      add(column, mime);
    } else if (type == NonWholeWordsMime) {
      add(nonWhole, mime);
    } else if (mime == clipLibMime) {
      if (drop && data.IsOwnDrag()) add(clipLib, mime);
    }
  }
  return offers;
}

std::string FileGroupAddress(const std::string& mimeType, const std::string& bytes) {
  if (Lower(mimeType) == "text/x-moz-url") return MozUrlAddress(bytes);
  // Two lines are enough to tell one address from two: a comment followed by an address gives that
  // address, two addresses give "".
  const std::vector<std::string> entries = UriListEntries(bytes, 2);
  return entries.size() == 1 ? entries[0] : std::string();
}

// Only a refused attempt moves the clock, so a caller's time-out runs without real waiting: ten
// refusals at the default step make 100 ms.
bool TFakeClipboard::TryOpen() {
  ++Attempts;
  if (HeldByOther) {
    FakeTicks += AttemptTicks;
    return false;
  }
  Opened = true;
  return true;
}

bool TFakeClipboard::SetContent(const std::vector<std::pair<std::string, std::string>>& offers) {
  data_.Offers = offers;
  Owned = true;
  return true;
}

void TFakeClipboard::SetForeignContent(std::vector<std::pair<std::string, std::string>> offers) {
  data_.Offers = std::move(offers);
  Owned = false;
}

bool TFakeClipboard::TCountingData::Fetch(const std::string& mimeType, std::string& bytes) const {
  // Counts requests, including those for a type that is not there.
  ++owner_.Fetches;
  return TMemoryClipData::Fetch(mimeType, bytes);
}

}  // namespace platform
