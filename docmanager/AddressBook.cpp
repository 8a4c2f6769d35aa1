/*
 * Turns address book files into lists of titled addresses and back, and finds, names and searches
 * those files. Reading goes from raw bytes through line splitting and conversion to UTF-8, and
 * ends in a normalised list that also keeps what the caller already had in it. Writing encodes the
 * whole list in memory first and touches the file only when every text fitted. Comparisons of
 * titles, addresses and book names go through one case-folding helper, so merging, sorting and
 * searching agree on what counts as equal. No state is kept between calls.
 */
#include "docmanager/AddressBook.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "foundation/DataFolders.h"
#include "foundation/Options.h"
#include "foundation/Unicode.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"

namespace {

// 64 MiB, the size limit handed to the whole-file read.
constexpr std::size_t MaxBookFileSize = 64u << 20;

// Gives a key for comparing and sorting, not for display. Only ASCII and the capitals of
// Windows-1252 are lowered, independent of any locale.
WideString Fold(const AnsiString& text) {
  WideString w = Utf8ToWide(text);
  for (WideChar& c : w) {
    // Capitals here lie 0x20 below their small letters; 0xD7 is the multiplication sign inside
    // that range and has no case.
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
      c = static_cast<WideChar>(c + 0x20);
    else if (c == 0x160 || c == 0x152 || c == 0x17D)
      c = static_cast<WideChar>(c + 1);
    else if (c == 0x178)
      c = 0xFF;
  }
  return w;
}

// The five bytes Windows-1252 leaves undefined stand for the control characters of the same
// number, so that every book reads and writes back unchanged.
bool IsUndefinedByte(unsigned c) { return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D; }

AnsiString FromBook(std::string_view bytes) {
  WideString w;
  platform::MultiByteToWide(AddressBookCodePage, bytes, w);
  // One character for each byte is what lets the same index address both strings in the loop
  // below.
  if (w.size() == bytes.size())
    for (std::size_t i = 0; i < w.size(); ++i)
      if (IsUndefinedByte(static_cast<unsigned char>(bytes[i]))) w[i] = static_cast<WideChar>(static_cast<unsigned char>(bytes[i]));
  return WideToUtf8(w);
}

// Returns false when some character has no exact byte in the code page. The undefined control
// characters are swapped for a plain letter during the conversion, so that they do not count as
// misfits, and put back afterwards.
bool ToBook(const AnsiString& text, AnsiString& bytes) {
  const WideString original = Utf8ToWide(text);
  WideString w = original;
  std::vector<std::size_t> undefined;
  for (std::size_t i = 0; i < w.size(); ++i)
    if (IsUndefinedByte(w[i])) {
      undefined.push_back(i);
      w[i] = u'x';
    }
  bool usedDefault = false;
  // The equal length also guarantees that the remembered positions still point at the placeholders
  // in the bytes.
  if (!platform::WideToMultiByte(AddressBookCodePage, w, bytes, &usedDefault) || usedDefault || bytes.size() != w.size()) return false;
  for (std::size_t i : undefined) bytes[i] = static_cast<char>(original[i]);
  return true;
}

// "Home (3)" -> "Home"; titles without such a suffix stay as they are.
AnsiString StripNumberSuffix(const AnsiString& title) {
  // Four characters such as " (3)" would be suffix only and leave an empty title.
  if (title.size() <= 4 || title.back() != ')') return title;
  std::size_t i = title.size() - 1;
  std::size_t digits = 0;
  while (i > 0 && title[i - 1] >= '0' && title[i - 1] <= '9') {
    --i;
    ++digits;
  }
  // For "Home (3)" i has stopped at 6, the digit; the bracket is at 5 and the space at 4, so the
  // first 4 characters remain.
  if (digits == 0 || i < 2 || title[i - 1] != '(' || title[i - 2] != ' ') return title;
  return title.substr(0, i - 2);
}

void TrimTrailingBreaks(AnsiString& text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
}

}  // namespace

// A break ends a line rather than starting one: "a\r\n\r\nb\r\n" gives "a", "" and "b", with no
// empty line after the last break. Empty text gives no lines.
std::vector<AnsiString> SplitAddressLines(std::string_view text) {
  std::vector<AnsiString> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    // Steps over the LF of a CR LF pair, which would otherwise count as a second, empty line.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

bool SameAddressText(const AnsiString& a, const AnsiString& b) { return Fold(a) == Fold(b); }

// Entries already in the list come first, so they keep their titles when a read entry clashes with
// them.
void ParseAddressBook(std::string_view bytes, TEnvAddressList& list) {
  std::string clean;
  clean.reserve(bytes.size());
  for (char c : bytes)
    if (c != '\0') clean.push_back(c);
  const std::vector<AnsiString> lines = SplitAddressLines(clean);
  std::size_t i = 0;
  while (i < lines.size()) {
    if (lines[i].empty()) {
      ++i;
      continue;
    }
    // Both limits are applied to the file's bytes, where one byte is one character; cutting after
    // the conversion could split a UTF-8 sequence.
    const AnsiString title = lines[i].substr(0, MaxAddressTitle);
    ++i;
    AnsiString address;
    while (i < lines.size() && !lines[i].empty()) {
      if (!address.empty()) address += "\r\n";
      address += lines[i];
      ++i;
    }
    if (address.empty()) continue;
    if (address.size() > MaxAddressText) address.resize(MaxAddressText);
    // The cut at 512 counts the CR LF pairs too and may fall on or inside one, leaving a break at
    // the end.
    TrimTrailingBreaks(address);
    list.push_back({FromBook(title), FromBook(address)});
  }
  NormaliseAddressList(list);
}

bool EncodeAddressBook(const TEnvAddressList& list, std::string& bytes, AnsiString* misfit) {
  bytes.clear();
  for (std::size_t k = 0; k < list.size(); ++k) {
    AnsiString title, address;
    if (!ToBook(list[k].Title, title)) {
      // The caller gets the whole title or address in UTF-8, not just the offending character, and
      // no partly built book.
      if (misfit != nullptr) *misfit = list[k].Title;
      bytes.clear();
      return false;
    }
    if (!ToBook(list[k].Address, address)) {
      if (misfit != nullptr) *misfit = list[k].Address;
      bytes.clear();
      return false;
    }
    if (k > 0) bytes += "\r\n";
    bytes += title;
    bytes += "\r\n";
    for (const AnsiString& line : SplitAddressLines(address)) {
      // An empty line would end the entry when the book is read back.
      bytes += line.empty() ? AnsiString(" ") : line;
      bytes += "\r\n";
    }
  }
  return true;
}

// The three key vectors run parallel to result. Titles in the outcome are unique under folding,
// which the numbering below ensures.
void NormaliseAddressList(TEnvAddressList& list) {
  TEnvAddressList result;
  std::vector<WideString> original;  // the folded titles the entries came with
  std::vector<WideString> titles;    // the folded titles they have now
  std::vector<WideString> addresses;
  auto titleTaken = [&](const WideString& t) { return std::find(titles.begin(), titles.end(), t) != titles.end(); };
  for (TEnvAddress& e : list) {
    const WideString t = Fold(e.Title);
    const WideString a = Fold(e.Address);
    bool duplicate = false;
    // Checking the title an entry came with as well catches repeats of a renamed one: with Home/A,
    // Home/B, Home/B the second becomes "Home (2)", and the third is still recognised as its
    // duplicate and dropped.
    for (std::size_t k = 0; k < result.size() && !duplicate; ++k)
      duplicate = addresses[k] == a && (original[k] == t || titles[k] == t);
    if (duplicate) continue;
    if (titleTaken(t)) {
      // Numbering restarts from the bare title, so a second "Home (2)" with another address
      // becomes "Home (3)" if that is free, not "Home (2) (2)".
      const AnsiString base = StripNumberSuffix(e.Title);
      for (int n = 2;; ++n) {
        AnsiString candidate = base + " (" + std::to_string(n) + ")";
        if (!titleTaken(Fold(candidate))) {
          e.Title = std::move(candidate);
          break;
        }
      }
    }
    original.push_back(t);
    titles.push_back(Fold(e.Title));
    addresses.push_back(a);
    result.push_back(std::move(e));
  }
  // Indexes are sorted instead of entries, because the keys in titles must stay in step with
  // result while comparing.
  std::vector<std::size_t> order(result.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return titles[x] < titles[y]; });
  list.clear();
  for (std::size_t k : order) list.push_back(std::move(result[k]));
}

TAddressBookResult ReadAddressBook(const AnsiString& fileName, TEnvAddressList& list) {
  std::string data;
  const int error = platform::ReadWholeFile(fileName, MaxBookFileSize, data);
  // A missing file counts as an empty book, yet the caller's list is still normalised. On any
  // other error the list is left untouched.
  if (error == ENOENT) {
    NormaliseAddressList(list);
    return TAddressBookResult::Ok;
  }
  if (error != 0) return TAddressBookResult::Unreadable;
  ParseAddressBook(data, list);
  return TAddressBookResult::Ok;
}

TAddressBookResult WriteAddressBook(const AnsiString& fileName, const TEnvAddressList& list, AnsiString* misfit) {
  std::string bytes;
  // Encoding comes before any file access, so a misfit leaves the existing book alone.
  if (!EncodeAddressBook(list, bytes, misfit)) return TAddressBookResult::DoesNotFit;
  return platform::WriteFileAtomically(fileName, bytes) == 0 ? TAddressBookResult::Ok : TAddressBookResult::Unwritable;
}

AnsiString AddressBookMessage(TAddressBookResult result, const AnsiString& fileName, const AnsiString& misfit) {
  switch (result) {
    case TAddressBookResult::Ok: return {};
    case TAddressBookResult::Unreadable: return "Cannot read the Address Book \"" + fileName + "\".";
    case TAddressBookResult::Unwritable: return "Cannot save the Address Book \"" + fileName + "\".";
    case TAddressBookResult::DoesNotFit:
      return "The Address Book \"" + fileName + "\" was not saved: \"" + misfit +
             "\" holds characters that Address Books cannot store.";
  }
  return {};
}

AnsiString AddressBooksFolder() {
  AnsiString folder;
  if (const TOptions* o = Options()) folder = o->Internal.Envelopes.AddressBooksFolder;
  if (folder.empty()) folder = GetDataFolder(dfkUserDocuments) + "Address Books";
  // The fallback above has made the folder non-empty, which back() requires.
  if (folder.back() != '/') folder += '/';
  return folder;
}

AnsiString AddressBookName(const AnsiString& fileName) {
  return std::filesystem::path(fileName).stem().string();
}

// Uses the non-throwing filesystem calls: a folder that cannot be opened gives an empty list, and
// an error on the way ends the walk with the books found so far.
std::vector<AnsiString> ListAddressBooks(const AnsiString& folder) {
  std::vector<AnsiString> books;
  std::error_code ec;
  namespace fs = std::filesystem;
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    std::error_code ec2;
    if (p.extension() == ".txt" && it->is_regular_file(ec2)) books.push_back(p.string());
  }
  std::stable_sort(books.begin(), books.end(), [](const AnsiString& a, const AnsiString& b) {
    const WideString x = Fold(AddressBookName(a)), y = Fold(AddressBookName(b));
    // Books of the same name in different sub-folders are ordered by full path, so the order does
    // not depend on the directory walk.
    return x != y ? x < y : a < b;
  });
  return books;
}

// Gaps are reused: with numbers 1 and 3 present the result ends in "2.txt". The file is not
// created here.
AnsiString NextNewAddressBookName(const AnsiString& folder) {
  AnsiString base = folder;
  if (!base.empty() && base.back() != '/') base += '/';
  for (int n = 1;; ++n) {
    AnsiString name = base + "My Address Book " + std::to_string(n) + ".txt";
    std::error_code ec;
    if (!std::filesystem::exists(name, ec)) return name;
  }
}

bool AddressInBooks(const AnsiString& folder, const AnsiString& address) {
  const WideString wanted = Fold(address);
  for (const AnsiString& book : ListAddressBooks(folder)) {
    TEnvAddressList list;
    // The result is not examined: a book that cannot be read leaves its fresh list empty and
    // simply gives no match.
    ReadAddressBook(book, list);
    for (const TEnvAddress& e : list)
      if (Fold(e.Address) == wanted) return true;
  }
  return false;
}

// For example "A\r\n\r\nB\r\n" becomes "A\r\n \r\nB\r\n": the gap gets its space, while the break
// at the end stays as typed. Lone CR or LF breaks come out as CR LF.
AnsiString PrepareEditedAddress(const AnsiString& text) {
  std::vector<AnsiString> lines = SplitAddressLines(text);
  // A text ending in a break has an empty last line of its own.
  if (!text.empty() && (text.back() == '\n' || text.back() == '\r')) lines.emplace_back();
  AnsiString result;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (k > 0) result += "\r\n";
    result += lines[k].empty() && k + 1 < lines.size() ? AnsiString(" ") : lines[k];
  }
  return result;
}
