/*
 * Stores named settings behind one interface with three behaviours: a base class that keeps
 * nothing and returns defaults, a registry store, and an ini file store. Long texts and binary
 * blocks are built in the base class from the simple reads and writes, so they work on each store.
 * Values belong to the key opened last, so OpenKey comes before reading or writing them. An ini
 * store either reads or writes: reading parses the file into sorted tables that are searched by
 * halving, while writing collects text that Save puts on disk.
 */
#include "foundation/Settings.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "platform/AtomicFile.h"
#include "platform/Registry.h"

namespace {

// The length a chunk of a long text has before it is stretched past blanks; the last chunk may be
// shorter.
constexpr std::size_t LongStringChunk = 512;

// Folds the ASCII letters only; bytes above 127 compare as they are, whatever the locale.
char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Orders by unsigned byte value after folding, and a text that is a prefix of another comes first.
// The ini tables are sorted and searched with this same order, so a change here must keep it a
// consistent ordering.
int CompareNoCase(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(Fold(a[i]));
    unsigned char y = static_cast<unsigned char>(Fold(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

std::int32_t Clamp(std::int32_t v, std::int32_t lo, std::int32_t hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

// A signed decimal number filling the whole text, within 32 bits.
bool ParseInteger(std::string_view s, std::int32_t& out) {
  // from_chars accepts a minus sign but no plus sign, so the plus is removed first. The end check
  // below refuses trailing characters, as in "12x".
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One ini line must stay one line: every line break (CR LF, CR or LF) becomes "||",
// the way multi-line texts are stored, and a NUL, which would end the whole file for
// the reader, ends the text.
void AppendOneLine(std::string& out, std::string_view s) {
  s = s.substr(0, s.find('\0'));
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '\r' || c == '\n') {
      out += "||";
      // Skips the LF of a CR LF pair, so that the pair gives one "||" and not two.
      if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else {
      out += c;
    }
  }
}

}  // namespace

// ---- the null store and the helpers ---------------------------------------------------

TSettingsStorage::~TSettingsStorage() = default;

bool TSettingsStorage::KeyExists(const AnsiString&) { return false; }
void TSettingsStorage::OpenKey(const AnsiString&) {}
bool TSettingsStorage::ReadBool(const AnsiString&, bool Default) { return Default; }
std::int32_t TSettingsStorage::ReadInteger(const AnsiString&, std::int32_t, std::int32_t,
                                           std::int32_t Default) {
  return Default;
}
void TSettingsStorage::ReadString(const AnsiString&, const AnsiString& Default,
                                  AnsiString& Value) {
  Value = Default;
}
void TSettingsStorage::WriteBool(const AnsiString&, bool) {}
void TSettingsStorage::WriteInteger(const AnsiString&, std::int32_t) {}
void TSettingsStorage::WriteString(const AnsiString&, const AnsiString&) {}
std::vector<TStoredValue> TSettingsStorage::ListValues(const AnsiString&) { return {}; }

// Cuts the text so that no cut has a blank or control character (code 32 or below) on either side;
// the chunks joined in order give the text back unchanged. In a text of 600 characters whose only
// blank is at index 511, the cut moves from 512 to 513, which leaves chunks of 513 and 87. An
// empty text gives no chunks.
std::vector<AnsiString> SplitLongString(const AnsiString& Value) {
  std::vector<AnsiString> chunks;
  const std::size_t n = Value.size();
  std::size_t pos = 0;
  while (pos < n) {
    std::size_t end = pos + std::min(LongStringChunk, n - pos);
    while (end < n && (static_cast<unsigned char>(Value[end]) <= 32 ||
                       static_cast<unsigned char>(Value[end - 1]) <= 32))
      ++end;
    chunks.push_back(Value.substr(pos, end - pos));
    pos = end;
  }
  return chunks;
}

// Gives the text a key of its own, with chunks named "0", "1" and so on, plus their Count. That
// key stays the current one afterwards, so the caller must reopen its own before writing more
// values. An empty text is stored as Count 0, which reads back as empty and not as the default.
// Chunks left over from a longer earlier text are ignored, because reading stops at Count.
void TSettingsStorage::WriteLongString(const AnsiString& Name, const AnsiString& Value) {
  OpenKey(Name);
  std::vector<AnsiString> chunks = SplitLongString(Value);
  for (std::size_t i = 0; i < chunks.size(); ++i) WriteString(std::to_string(i), chunks[i]);
  WriteInteger("Count", static_cast<std::int32_t>(chunks.size()));
}

void TSettingsStorage::ReadLongString(const AnsiString& Name, const AnsiString& Default,
                                      AnsiString& Value) {
  OpenKey(Name);
  // -1 stands for "no Count stored". A negative stored number is clamped to -1 and so gives the
  // default too.
  std::int32_t n = ReadInteger("Count", -1, std::numeric_limits<std::int32_t>::max(), -1);
  if (n == -1) {
    Value = Default;
    return;
  }
  // A missing chunk reads as empty, so the chunks after the last one present add
  // nothing: stop there rather than look up every name a damaged Count promises.
  static const AnsiString Probe("\x01");
  Value.clear();
  AnsiString chunk;
  for (std::int32_t i = 0; i < n; ++i) {
    AnsiString name = std::to_string(i);
    ReadString(name, Probe, chunk);
    // A stored chunk could happen to equal Probe. The second read, with an empty default, tells
    // the cases apart: a stored one comes back again, a missing one comes back empty.
    if (chunk == Probe) {
      ReadString(name, AnsiString(), chunk);
      if (chunk.empty()) break;  // missing: the two defaults came back
    }
    Value += chunk;
  }
}

// Stores the bytes as hexadecimal text, two lower-case digits each with the high half first, so
// 0x3F becomes "3f". 400 bytes make 800 digits, which are split into chunks of 512 and 288. A null
// pointer or a count of 0 or less stores an empty text.
void TSettingsStorage::WriteBinary(const AnsiString& Name, const void* Data, std::int32_t Count) {
  static const char digits[] = "0123456789abcdef";
  AnsiString text;
  if (Count > 0 && Data) {
    const auto* p = static_cast<const std::uint8_t*>(Data);
    text.resize(2 * static_cast<std::size_t>(Count));
    for (std::int32_t i = 0; i < Count; ++i) {
      text[2 * i] = digits[p[i] >> 4];
      text[2 * i + 1] = digits[p[i] & 15];
    }
  }
  WriteLongString(Name, text);
}

std::vector<std::uint8_t> TSettingsStorage::ReadBinary(const AnsiString& Name) {
  AnsiString text;
  ReadLongString(Name, AnsiString(), text);
  // The size follows from the text length alone, and an odd last digit is dropped. "0aZZ10" gives
  // three bytes, 0x0A, 0 and 0, because decoding ends at the bad pair.
  std::vector<std::uint8_t> block(text.size() / 2, 0);  // what follows a bad pair stays 0
  for (std::size_t i = 0; i < block.size(); ++i) {
    int hi = HexValue(text[2 * i]);
    int lo = HexValue(text[2 * i + 1]);
    if (hi < 0 || lo < 0) break;
    block[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return block;
}

// ---- the registry store -----------------------------------------------------------------

TRegistryEx::TRegistryEx() : Registry_(std::make_unique<platform::TRegistry>(platform::HKEY_CURRENT_USER)) {}

TRegistryEx::~TRegistryEx() = default;  // the registry object closes its key and flushes

bool TRegistryEx::KeyExists(const AnsiString& Name) { return Registry_->KeyExists(BasePath + Name); }

void TRegistryEx::OpenKey(const AnsiString& Name) {
  // A key that cannot be opened leaves none open: reads give defaults, writes are lost.
  if (!Registry_->OpenKey(BasePath + Name, true)) Registry_->CloseKey();
}

bool TRegistryEx::ReadBool(const AnsiString& Name, bool Default) {
  if (!Registry_->HasCurrentKey()) return Default;
  auto v = Registry_->ReadInteger(Name);
  return v ? *v != 0 : Default;
}

std::int32_t TRegistryEx::ReadInteger(const AnsiString& Name, std::int32_t Min, std::int32_t Max,
                                      std::int32_t Default) {
  if (!Registry_->HasCurrentKey()) return Default;
  auto v = Registry_->ReadInteger(Name);
  // Only a stored number is clamped; the default is returned as given, even outside Min to Max.
  return v ? Clamp(*v, Min, Max) : Default;
}

void TRegistryEx::ReadString(const AnsiString& Name, const AnsiString& Default,
                             AnsiString& Value) {
  std::optional<AnsiString> v;
  if (Registry_->HasCurrentKey()) v = Registry_->ReadString(Name);
  if (!v) {
    Value = Default;
    return;
  }
  // Anything from the first NUL on is cut off; without a NUL, find returns npos and the whole text
  // is kept.
  Value = v->substr(0, v->find('\0'));
}

void TRegistryEx::WriteBool(const AnsiString& Name, bool Value) {
  if (Registry_->HasCurrentKey()) Registry_->WriteInteger(Name, Value ? 1 : 0);
}

void TRegistryEx::WriteInteger(const AnsiString& Name, std::int32_t Value) {
  if (Registry_->HasCurrentKey()) Registry_->WriteInteger(Name, Value);
}

void TRegistryEx::WriteString(const AnsiString& Name, const AnsiString& Value) {
  if (Registry_->HasCurrentKey()) Registry_->WriteString(Name, Value);
}

namespace {
// Walks the key tree depth first and adds the values of each key whose full path starts with the
// prefix, ignoring ASCII case. The prefix is compared as plain text, so "\Software\Ab" also covers
// "\Software\Abc". The walk moves the registry object's current key, which the caller has to
// restore. The depth limit bounds the recursion.
void ListRegistryKey(platform::TRegistry& reg, const AnsiString& path, const AnsiString& prefix,
                     std::vector<TStoredValue>& out, int depth) {
  if (depth > 64 || !reg.OpenKey("\\" + path, false)) return;
  const AnsiString full = "\\" + path;
  const bool inside = full.size() >= prefix.size() && CompareNoCase(std::string_view(full).substr(0, prefix.size()), prefix) == 0;
  if (inside) {
    for (const AnsiString& name : reg.GetValueNames()) {
      TStoredValue v;
      v.Key = full;
      v.Name = name;
      if (reg.GetDataType(name) == platform::TRegDataType::rdInteger) {
        v.IsInteger = true;
        v.Integer = reg.ReadInteger(name).value_or(0);
      } else {
        v.Text = reg.ReadString(name).value_or(AnsiString());
      }
      out.push_back(std::move(v));
    }
  }
  for (const AnsiString& sub : reg.GetKeyNames()) {
    const AnsiString child = path.empty() ? sub : path + "\\" + sub;
    const AnsiString childFull = "\\" + child + "\\";
    // Only keys on the way to the prefix or below it.
    const std::size_t n = std::min(childFull.size(), prefix.size());
    // Compares over the shorter of the two lengths, so a parent of the prefix passes as well as a
    // key below it. For the prefix "\Software\Ab", the child "\Software\" agrees in its 10
    // characters and is entered, while "\System\" is passed over.
    if (CompareNoCase(std::string_view(childFull).substr(0, n), std::string_view(prefix).substr(0, n)) != 0) continue;
    ListRegistryKey(reg, child, prefix, out, depth + 1);
  }
}
}  // namespace

std::vector<TStoredValue> TRegistryEx::ListValues(const AnsiString& Prefix) {
  std::vector<TStoredValue> out;
  // The walk opens other keys on the same registry object, so the current path is noted first and
  // reopened at the end; if no key was open, none is left open.
  const AnsiString current = Registry_->HasCurrentKey() ? Registry_->CurrentPath() : AnsiString();
  const bool wasOpen = Registry_->HasCurrentKey();
  ListRegistryKey(*Registry_, AnsiString(), Prefix, out, 0);
  if (wasOpen)
    Registry_->OpenKey("\\" + current, false);
  else
    Registry_->CloseKey();
  return out;
}

bool TRegistryEx::Flush(AnsiString* ErrorText) { return Registry_->Flush(ErrorText); }

// ---- the ini store ----------------------------------------------------------------------

struct TIniFile::Section {
  // Names and values are kept as offsets into Text_ rather than as copies, so they hold only as
  // long as Text_ is unchanged.
  std::uint32_t NameOff = 0, NameLen = 0;
  std::uint32_t First = 0, Count = 0;  // its range in Entries_
};

struct TIniFile::Entry {
  // During parsing this is the number of the header line; once equal names are merged it is the
  // index in Sections_.
  std::uint32_t Section = 0;
  std::uint32_t NameOff = 0, NameLen = 0;
  std::uint32_t ValueOff = 0, ValueLen = 0;
};

TIniFile::TIniFile(const AnsiString& FileName, bool WriteMode)
    : FileName_(FileName), WriteMode_(WriteMode) {
  if (WriteMode_) {
    // Marked unsaved from the start, so the destructor writes the file even if nothing was added.
    // The existing file is not read in this mode.
    Unsaved_ = true;
    return;
  }
  std::string text;
  if (platform::ReadWholeFile(FileName_, MaxFileSize, text) == 0) LoadFromText(text);
}

TIniFile::~TIniFile() {
  if (WriteMode_ && Unsaved_) {
    try {
      Save(nullptr);
    } catch (...) {
      // Freeing the store never throws; callers that need to know call Save first.
    }
  }
}

// Parses in two stages: one pass over the lines collects headers and entries as offsets, then both
// are sorted so that lookups can use binary search. Everything from the first NUL on is ignored,
// and a text above MaxFileSize counts as empty. The open section is reset because its pointer
// refers to the old table.
void TIniFile::LoadFromText(std::string_view Text) {
  Sections_.clear();
  Entries_.clear();
  CurrentSection_ = nullptr;
  if (Text.size() > MaxFileSize) Text = Text.substr(0, 0);
  Text_.assign(Text.substr(0, Text.find('\0')));
  const std::string_view t = Text_;

  struct Header {
    std::uint32_t Off, Len;
  };
  std::vector<Header> headers;
  std::vector<Entry> entries;
  std::size_t pos = 0;
  while (pos < t.size()) {
    std::size_t end = t.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = t.size();
    std::size_t off = pos;
    std::size_t len = end - pos;
    pos = end;
    if (pos < t.size()) pos += (t[pos] == '\r' && pos + 1 < t.size() && t[pos + 1] == '\n') ? 2 : 1;
    // Drops lines of one or two characters too, so "A=" is not kept and reads as the default,
    // while "A=1" is. It also keeps the header length len - 2 above zero.
    if (len <= 2) continue;
    if (t[off] == '[') {
      // Cuts off the first and the last character of the line: "[Main]" gives the 4 characters
      // "Main".
      headers.push_back({static_cast<std::uint32_t>(off + 1), static_cast<std::uint32_t>(len - 2)});
      continue;
    }
    // Lines before the first header belong to no section and are ignored.
    if (headers.empty()) continue;
    std::string_view line = t.substr(off, len);
    // The first "=" separates, so a value may contain more of them: "Path=a=b" has the name "Path"
    // and the value "a=b". Blanks are not trimmed on either side.
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    Entry e;
    e.Section = static_cast<std::uint32_t>(headers.size() - 1);
    e.NameOff = static_cast<std::uint32_t>(off);
    e.NameLen = static_cast<std::uint32_t>(eq);
    e.ValueOff = static_cast<std::uint32_t>(off + eq + 1);
    e.ValueLen = static_cast<std::uint32_t>(len - eq - 1);
    entries.push_back(e);
  }

  auto name = [&](std::uint32_t o, std::uint32_t l) { return t.substr(o, l); };
  // Sections sorted by name; repeated names merge into one section.
  std::vector<std::uint32_t> order(headers.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  // Stable, so among headers of equal name the first in the file comes first and lends the merged
  // section its spelling.
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return CompareNoCase(name(headers[a].Off, headers[a].Len), name(headers[b].Off, headers[b].Len)) < 0;
  });
  std::vector<std::uint32_t> sectionOf(headers.size());
  // Equal names are now neighbours, so comparing with the last section is enough. Headers B, a, b
  // are visited as a, B, b and give the sections a and B, with sectionOf holding 1, 0, 1.
  for (std::uint32_t h : order) {
    std::string_view n = name(headers[h].Off, headers[h].Len);
    if (Sections_.empty() ||
        CompareNoCase(name(Sections_.back().NameOff, Sections_.back().NameLen), n) != 0) {
      Section s;
      s.NameOff = headers[h].Off;
      s.NameLen = headers[h].Len;
      Sections_.push_back(s);
    }
    sectionOf[h] = static_cast<std::uint32_t>(Sections_.size() - 1);
  }
  for (Entry& e : entries) e.Section = sectionOf[e.Section];
  // Brings the entries of a section together, sorted by name. Stability keeps repeated names in
  // file order, and since the lookup finds the first of them, the earliest line in the file wins.
  std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    if (a.Section != b.Section) return a.Section < b.Section;
    return CompareNoCase(name(a.NameOff, a.NameLen), name(b.NameOff, b.NameLen)) < 0;
  });
  // Each section's entries are now one unbroken run, so a start and a count describe it. A section
  // without entries keeps Count 0, an empty range.
  for (std::uint32_t i = 0; i < entries.size(); ++i) {
    Section& s = Sections_[entries[i].Section];
    if (s.Count == 0) s.First = i;
    ++s.Count;
  }
  Entries_ = std::move(entries);
}

// The pointer returned leads into Sections_ and holds until the next LoadFromText.
const TIniFile::Section* TIniFile::FindSection(const AnsiString& FullName) const {
  const std::string_view t = Text_;
  auto it = std::lower_bound(Sections_.begin(), Sections_.end(), FullName,
                             [&](const Section& s, const AnsiString& n) {
                               return CompareNoCase(t.substr(s.NameOff, s.NameLen), n) < 0;
                             });
  if (it == Sections_.end() || CompareNoCase(t.substr(it->NameOff, it->NameLen), FullName) != 0)
    return nullptr;
  return &*it;
}

// Searches only the open section's run of entries. In write mode, or after opening a section that
// does not exist, the result is null and the readers fall back to their defaults.
const TIniFile::Entry* TIniFile::FindValue(const AnsiString& Name) const {
  if (WriteMode_ || !CurrentSection_) return nullptr;
  const std::string_view t = Text_;
  auto first = Entries_.begin() + CurrentSection_->First;
  auto last = first + CurrentSection_->Count;
  auto it = std::lower_bound(first, last, Name, [&](const Entry& e, const AnsiString& n) {
    return CompareNoCase(t.substr(e.NameOff, e.NameLen), n) < 0;
  });
  if (it == last || CompareNoCase(t.substr(it->NameOff, it->NameLen), Name) != 0) return nullptr;
  return &*it;
}

bool TIniFile::KeyExists(const AnsiString& Name) {
  return !WriteMode_ && FindSection(BasePath + Name) != nullptr;
}

void TIniFile::OpenKey(const AnsiString& Name) {
  if (!WriteMode_) {
    CurrentSection_ = FindSection(BasePath + Name);
    return;
  }
  // In write mode a key is just a header appended to the output, set off by an empty line from
  // what came before. Opening the same name twice writes two headers, which the loader merges
  // again.
  if (!Output_.empty()) Output_ += "\r\n";
  Output_ += '[';
  AppendOneLine(Output_, BasePath + Name);
  Output_ += "]\r\n";
  Unsaved_ = true;
}

void TIniFile::ReadString(const AnsiString& Name, const AnsiString& Default, AnsiString& Value) {
  if (const Entry* e = FindValue(Name))
    Value.assign(Text_, e->ValueOff, e->ValueLen);
  else
    Value = Default;
}

std::int32_t TIniFile::ReadInteger(const AnsiString& Name, std::int32_t Min, std::int32_t Max,
                                   std::int32_t Default) {
  std::string_view text;
  if (const Entry* e = FindValue(Name)) text = std::string_view(Text_).substr(e->ValueOff, e->ValueLen);
  std::int32_t v;
  // A missing value leaves the text empty, which fails to parse. A stored number equal to the
  // default is returned before clamping, so a default of -1 survives a range that begins at 0.
  if (!ParseInteger(text, v) || v == Default) return Default;
  return Clamp(v, Min, Max);
}

bool TIniFile::ReadBool(const AnsiString& Name, bool Default) {
  AnsiString v;
  ReadString(Name, Default ? "1" : "0", v);
  // Only the exact text "1" is true; a stored "true" or "2" reads as false.
  return v == "1";
}

// The line belongs to the header written last, purely by its position, so OpenKey must come first.
void TIniFile::AppendLine(std::string_view Name, std::string_view Value) {
  if (!WriteMode_) return;
  AppendOneLine(Output_, Name);
  Output_ += '=';
  AppendOneLine(Output_, Value);
  Output_ += "\r\n";
  Unsaved_ = true;
}

void TIniFile::WriteBool(const AnsiString& Name, bool Value) { AppendLine(Name, Value ? "1" : "0"); }

void TIniFile::WriteInteger(const AnsiString& Name, std::int32_t Value) {
  AppendLine(Name, std::to_string(Value));
}

void TIniFile::WriteString(const AnsiString& Name, const AnsiString& Value) { AppendLine(Name, Value); }

std::vector<TStoredValue> TIniFile::ListValues(const AnsiString& Prefix) {
  std::vector<TStoredValue> out;
  if (WriteMode_) return out;
  const std::string_view t = Text_;
  for (const Section& s : Sections_) {
    const std::string_view key = t.substr(s.NameOff, s.NameLen);
    // Compares the start of the section name with the prefix, ignoring ASCII case; an empty prefix
    // lists every section. Values are returned as text, because the file does not record their
    // types.
    if (key.size() < Prefix.size() || CompareNoCase(key.substr(0, Prefix.size()), Prefix) != 0) continue;
    for (std::uint32_t i = s.First; i < s.First + s.Count; ++i) {
      const Entry& e = Entries_[i];
      TStoredValue v;
      v.Key.assign(key);
      v.Name.assign(t.substr(e.NameOff, e.NameLen));
      v.Text.assign(t.substr(e.ValueOff, e.ValueLen));
      out.push_back(std::move(v));
    }
  }
  return out;
}

// Writes all the output collected so far, which is kept, so a later Save writes the whole file
// again. After a failure Unsaved_ stays set and the destructor makes another attempt.
bool TIniFile::Save(AnsiString* ErrorText) {
  if (!WriteMode_) return true;
  int err = platform::WritePrivateFileAtomically(FileName_, Output_);  // the user's alone
  if (err != 0) {
    if (ErrorText) *ErrorText = FileName_ + ": " + platform::ErrorMessage(err);
    return false;
  }
  Unsaved_ = false;
  return true;
}
