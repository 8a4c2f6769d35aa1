/*
 * Keeps a tree of named keys with integer and text values for each root in memory and stores each
 * tree in a text file of its own. A root's file is read on first use; changes only mark the root
 * dirty, and a later flush rewrites the whole file. The trees sit in one process-wide state,
 * guarded by one recursive mutex. A TRegistry holds a path, not a pointer into the tree, and looks
 * it up anew when it reads or writes, so a key deleted through another object is simply not found.
 */
#include "platform/Registry.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>

#include "platform/AtomicFile.h"

namespace platform {

namespace {

// Limits of the system registry that we keep as well: they bound what a damaged file
// can make us build.
constexpr std::size_t MaxKeyDepth = 512;
constexpr std::size_t MaxKeyNameLength = 255;
constexpr std::size_t MaxValueNameLength = 16383;
constexpr std::size_t MaxFileSize = 64u << 20;
// Parse needs no special case for this line: its second character is not a tab, so it is passed
// over like any unknown line.
constexpr std::string_view FileHeader = "QuorvellRegistry\t1";

char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Orders names with ASCII letters folded, so "App" and "APP" are one entry, which keeps the
// spelling it was first stored under. Bytes compare as unsigned, which puts those from 128 up
// after all of ASCII whatever the signedness of char, and a prefix sorts before the longer name.
struct CaseLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
      unsigned char x = static_cast<unsigned char>(Fold(a[i]));
      unsigned char y = static_cast<unsigned char>(Fold(b[i]));
      if (x != y) return x < y;
    }
    return a.size() < b.size();
  }
};

// Type tells which of the two data fields counts; WriteValue resets the other one.
struct RegValue {
  TRegDataType Type = TRegDataType::rdUnknown;
  std::int32_t Integer = 0;
  std::string Text;
};

struct RegKey {
  std::map<std::string, std::unique_ptr<RegKey>, CaseLess> Keys;
  std::map<std::string, RegValue, CaseLess> Values;
};

struct RootStore {
  RegKey Tree;
  bool Loaded = false;
  bool Dirty = false;
  // The file could not be read (other than missing): never overwrite it.
  int LoadError = 0;
};

using Path = std::vector<AnsiString>;

bool ValidKeyName(std::string_view n) { return !n.empty() && n.size() <= MaxKeyNameLength; }

// ---- the file format ---------------------------------------------------------------
// Lines "K\t<path>", "D\t<name>\t<decimal>" and "S\t<name>\t<text>"; the values belong
// to the last key line (the root before the first). Bytes below 32, 127 and "%" are
// written as "%" and two hexadecimal digits.

void Escape(std::string& out, std::string_view s) {
  static const char hex[] = "0123456789ABCDEF";
  for (char ch : s) {
    unsigned char c = static_cast<unsigned char>(ch);
    // Tab and line feed separate the fields and lines of the file, so neither may appear raw in a
    // name or text; a tab becomes "%09". The percent sign itself becomes "%25", or Unescape would
    // take a literal "%41" for "A".
    if (c < 32 || c == 127 || c == '%') {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += ch;
    }
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A percent sign without two hexadecimal digits after it is kept as an ordinary character, so
    // odd input never fails here.
    if (s[i] == '%' && i + 2 < s.size()) {
      int h = HexDigit(s[i + 1]);
      int l = HexDigit(s[i + 2]);
      if (h >= 0 && l >= 0) {
        out += static_cast<char>(h * 16 + l);
        i += 2;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

// The values must come out before the subkeys, because Parse gives a value to the last key line
// above it. The path is one buffer shared by the whole recursion: each subkey appends its name and
// the resize afterwards restores the parent's path. A key without values still gets its line, so
// empty keys survive a reload.
void WriteKey(std::string& out, const RegKey& key, std::string& path) {
  for (const auto& [name, v] : key.Values) {
    if (v.Type == TRegDataType::rdInteger) {
      out += "D\t";
      Escape(out, name);
      out += '\t';
      out += std::to_string(v.Integer);
    } else {
      out += "S\t";
      Escape(out, name);
      out += '\t';
      Escape(out, v.Text);
    }
    out += '\n';
  }
  for (const auto& [name, sub] : key.Keys) {
    std::size_t keep = path.size();
    if (!path.empty()) path += '\\';
    path += name;
    out += "K\t";
    Escape(out, path);
    out += '\n';
    WriteKey(out, *sub, path);
    path.resize(keep);
  }
}

std::string Serialize(const RegKey& tree) {
  std::string out(FileHeader);
  out += '\n';
  std::string path;
  WriteKey(out, tree, path);
  return out;
}

// Walks down from the root and adds the keys that are not there yet. Gives nullptr for a path
// deeper than MaxKeyDepth or a name that is empty or too long. The depth limit also bounds the
// recursion of WriteKey, CopyTree and Depth.
RegKey* CreatePath(RegKey& root, const Path& path) {
  if (path.size() > MaxKeyDepth) return nullptr;
  RegKey* k = &root;
  for (const auto& n : path) {
    if (!ValidKeyName(n)) return nullptr;
    auto it = k->Keys.find(n);
    if (it == k->Keys.end()) it = k->Keys.emplace(n, std::make_unique<RegKey>()).first;
    k = it->second.get();
  }
  return k;
}

RegKey* FindPath(RegKey& root, const Path& path) {
  RegKey* k = &root;
  for (const auto& n : path) {
    auto it = k->Keys.find(n);
    if (it == k->Keys.end()) return nullptr;
    k = it->second.get();
  }
  return k;
}

// Empty pieces are dropped, so leading, trailing and doubled backslashes make no difference:
// "\A\\B\" gives A and B, and "\" alone gives the empty path, which is the root.
Path SplitPath(std::string_view s) {
  Path p;
  std::size_t i = 0;
  while (i <= s.size()) {
    std::size_t j = s.find('\\', i);
    if (j == std::string_view::npos) j = s.size();
    if (j > i) p.emplace_back(s.substr(i, j - i));
    i = j + 1;
  }
  return p;
}

// Adds to the tree what it can read and skips each line it cannot, so one damaged line costs only
// itself; a damaged key line also costs the values below it, up to the next usable key line. When
// a value appears twice, the later one wins.
void Parse(RegKey& tree, std::string_view text) {
  RegKey* current = &tree;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (line.size() < 2 || line[1] != '\t') continue;
    std::string_view rest = line.substr(2);
    if (line[0] == 'K') {
      Path p = SplitPath(Unescape(rest));
      current = CreatePath(tree, p);  // none when the path is not usable
      continue;
    }
    if (!current || (line[0] != 'D' && line[0] != 'S')) continue;
    std::size_t tab = rest.find('\t');
    if (tab == std::string_view::npos) continue;
    std::string name = Unescape(rest.substr(0, tab));
    if (name.size() > MaxValueNameLength) continue;
    std::string_view data = rest.substr(tab + 1);
    RegValue v;
    if (line[0] == 'D') {
      std::int64_t n = 0;
      auto [p, ec] = std::from_chars(data.data(), data.data() + data.size(), n);
      // The whole field must be a decimal number. Both the signed and the unsigned 32-bit range
      // are accepted and share one stored form: 4294967295 is stored as -1, which is also how
      // WriteKey writes it back.
      if (ec != std::errc() || p != data.data() + data.size() || n < INT32_MIN || n > UINT32_MAX)
        continue;
      v.Type = TRegDataType::rdInteger;
      v.Integer = static_cast<std::int32_t>(static_cast<std::uint32_t>(n));
    } else {
      v.Type = TRegDataType::rdString;
      v.Text = Unescape(data);
    }
    current->Values[name] = std::move(v);
  }
}

// Merges rather than replaces: values of the same name are overwritten, and whatever else the
// target holds stays.
void CopyTree(const RegKey& from, RegKey& to) {
  for (const auto& [n, v] : from.Values) to.Values[n] = v;
  for (const auto& [n, sub] : from.Keys) {
    auto it = to.Keys.find(n);
    if (it == to.Keys.end()) it = to.Keys.emplace(n, std::make_unique<RegKey>()).first;
    CopyTree(*sub, *it->second);
  }
}

// Counts the levels below the key: 0 for a key without subkeys, 2 when a subkey has a subkey of
// its own.
std::size_t Depth(const RegKey& k) {
  std::size_t d = 0;
  for (const auto& [n, sub] : k.Keys) d = std::max(d, 1 + Depth(*sub));
  return d;
}

const char* RootFileName(HKEY root) {
  switch (root) {
    case HKEY_CLASSES_ROOT: return "registry-classes-root.dat";
    case HKEY_LOCAL_MACHINE: return "registry-local-machine.dat";
    default: return "registry-current-user.dat";
  }
}

// ---- the process-wide state ---------------------------------------------------------

struct State {
  std::recursive_mutex Mutex;
  AnsiString Folder;  // empty: the default
  bool InMemory = false;
  std::map<HKEY, RootStore> Roots;

  ~State() { FlushAll(nullptr); }

  AnsiString FolderName() const {
    if (!Folder.empty()) return Folder;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    AnsiString base;
    // Only an absolute XDG_CONFIG_HOME counts; a relative one would make the folder depend on the
    // current directory.
    if (xdg && *xdg == '/') {
      base = xdg;
    } else {
      const char* home = std::getenv("HOME");
      base = AnsiString(home && *home ? home : "/tmp") + "/.config";
    }
    return base + "/Quorvell";
  }

  AnsiString FileOf(HKEY root) const {
    if (InMemory) return AnsiString();
    return FolderName() + "/" + RootFileName(root);
  }

  // Every root other than the two named ones shares the current user's store, matching
  // RootFileName. The caller must hold Mutex. The reference stays good while other roots are
  // added, since map nodes do not move, but not beyond Roots.clear().
  RootStore& Root(HKEY root) {
    if (root != HKEY_CLASSES_ROOT && root != HKEY_LOCAL_MACHINE) root = HKEY_CURRENT_USER;
    RootStore& r = Roots[root];
    if (!r.Loaded) {
      // Set before reading, so that the file is tried only once, whatever the outcome. A missing
      // file just means an empty tree; any other error is remembered for FlushRoot.
      r.Loaded = true;
      if (!InMemory) {
        std::string text;
        int err = ReadWholeFile(FileOf(root), MaxFileSize, text);
        if (err == 0) {
          Parse(r.Tree, text);
        } else if (err != ENOENT) {
          r.LoadError = err;
        }
      }
    }
    return r;
  }

  bool FlushRoot(HKEY root, RootStore& r, AnsiString* errorText) {
    // In memory there is no file to write, so the mark is just cleared and the flush counts as
    // done.
    if (!r.Dirty || InMemory) {
      r.Dirty = r.Dirty && !InMemory;
      return true;
    }
    AnsiString file = FileOf(root);
    if (r.LoadError != 0) {
      if (errorText) *errorText = file + ": " + ErrorMessage(r.LoadError);
      return false;
    }
    // The settings (recent documents and folders among them) are the user's alone.
    int err = CreatePrivateFolder(FolderName());
    if (err == 0) err = WritePrivateFileAtomically(file, Serialize(r.Tree));
    if (err != 0) {
      if (errorText) *errorText = file + ": " + ErrorMessage(err);
      return false;
    }
    // Reached only after a successful write; after a failure the root stays dirty and the next
    // flush tries again.
    r.Dirty = false;
    return true;
  }

  // Goes on after a failure so that one unwritable file does not keep the other roots from being
  // saved; the text reported is that of the first failure.
  bool FlushAll(AnsiString* errorText) {
    bool ok = true;
    for (auto& [root, r] : Roots) {
      AnsiString e;
      if (!FlushRoot(root, r, &e)) {
        if (ok && errorText) *errorText = e;
        ok = false;
      }
    }
    return ok;
  }
};

State& Global() {
  static State s;
  return s;
}

}  // namespace

void SetRegistryFolder(const AnsiString& Folder) {
  State& s = Global();
  std::lock_guard lock(s.Mutex);
  // Must come before the fields below change, because FlushRoot works out the file name from
  // Folder and InMemory; later, the old trees would go to the new place. Clearing Roots then makes
  // each root load afresh on its next use.
  s.FlushAll(nullptr);
  s.Roots.clear();
  s.InMemory = false;
  s.Folder = Folder;
}

void UseInMemoryRegistry() {
  State& s = Global();
  std::lock_guard lock(s.Mutex);
  s.FlushAll(nullptr);
  s.Roots.clear();
  s.InMemory = true;
}

AnsiString RegistryFolder() {
  State& s = Global();
  std::lock_guard lock(s.Mutex);
  return s.InMemory ? AnsiString() : s.FolderName();
}

AnsiString RegistryFileName(HKEY Root) {
  State& s = Global();
  std::lock_guard lock(s.Mutex);
  return s.FileOf(Root);
}

bool FlushRegistry(AnsiString* ErrorText) {
  State& s = Global();
  std::lock_guard lock(s.Mutex);
  return s.FlushAll(ErrorText);
}

std::string SerializeRegistryForTest(HKEY Root) {
  State& s = Global();
  std::lock_guard lock(s.Mutex);
  return Serialize(s.Root(Root).Tree);
}

void LoadRegistryFromTextForTest(HKEY Root, const std::string& Text) {
  State& s = Global();
  std::lock_guard lock(s.Mutex);
  // Going through Root marks the store as loaded before the tree is replaced; otherwise the next
  // access would read the file on top of the given text.
  RootStore& r = s.Root(Root);
  r.Tree = RegKey();
  Parse(r.Tree, Text);
  r.Dirty = true;
}

// ---- TRegistry ----------------------------------------------------------------------

TRegistry::TRegistry(HKEY Root) : Root_(Root) {}

// Writes out all pending changes of this root, including those made through other TRegistry
// objects.
TRegistry::~TRegistry() {
  CloseKey();
  Flush(nullptr);
}

AnsiString TRegistry::CurrentPath() const {
  AnsiString s;
  for (const auto& n : Current_) {
    if (!s.empty()) s += '\\';
    s += n;
  }
  return s;
}

// A leading backslash makes the key absolute; otherwise it continues from the open key. With A\B
// open, "C" gives A\B\C, "\C" gives C and an empty key gives A\B itself.
std::vector<AnsiString> TRegistry::Resolve(const AnsiString& Key) const {
  Path p;
  if (!(Key.size() > 0 && Key[0] == '\\') && Open_) p = Current_;
  for (auto& n : SplitPath(Key)) p.push_back(std::move(n));
  return p;
}

bool TRegistry::OpenKey(const AnsiString& Key, bool CanCreate) {
  State& s = Global();
  std::lock_guard lock(s.Mutex);
  Path p = Resolve(Key);
  RootStore& r = s.Root(Root_);
  RegKey* k;
  if (CanCreate) {
    // Looks before creating, so that opening a key that exists does not mark the root dirty and
    // cause a needless write.
    k = FindPath(r.Tree, p);
    if (!k) {
      k = CreatePath(r.Tree, p);
      if (k) r.Dirty = true;
    }
  } else {
    k = FindPath(r.Tree, p);
  }
  // On failure the key opened before stays open, as Current_ and Open_ are set only below.
  if (!k) return false;
  Current_ = std::move(p);
  Open_ = true;
  return true;
}

void TRegistry::CloseKey() {
  Open_ = false;
  // With an empty path the value and key-name methods work on the root key itself, not on nothing.
  Current_.clear();
}

bool TRegistry::KeyExists(const AnsiString& Key) {
  State& s = Global();
  std::lock_guard lock(s.Mutex);
  return FindPath(s.Root(Root_).Tree, Resolve(Key)) != nullptr;
}

bool TRegistry::DeleteKey(const AnsiString& Key) {
  State& s = Global();
  std::lock_guard lock(s.Mutex);
  Path p = Resolve(Key);
  // The root itself cannot be deleted. Any other key goes with everything below it, since each key
  // owns its subkeys.
  if (p.empty()) return false;
  RootStore& r = s.Root(Root_);
  AnsiString last = p.back();
  p.pop_back();
  RegKey* parent = FindPath(r.Tree, p);
  if (!parent) return false;
  auto it = parent->Keys.find(last);
  if (it == parent->Keys.end()) return false;
  parent->Keys.erase(it);
  r.Dirty = true;
  return true;
}

bool TRegistry::CopyKey(const AnsiString& Source, const AnsiString& Dest) {
  State& s = Global();
  std::lock_guard lock(s.Mutex);
  Path from = Resolve(Source), to = Resolve(Dest);
  // Refuse a destination inside the source (the copy would never end).
  if (to.size() >= from.size()) {
    bool inside = true;
    for (std::size_t i = 0; i < from.size() && inside; ++i)
      inside = !CaseLess()(from[i], to[i]) && !CaseLess()(to[i], from[i]);
    if (inside) return false;
  }
  RootStore& r = s.Root(Root_);
  RegKey* src = FindPath(r.Tree, from);
  if (!src) return false;
  // Checked before anything is created, so a copy that would go too deep leaves the tree
  // untouched: a target at level 511 with two levels to add makes 513 and is refused.
  if (to.size() + Depth(*src) > MaxKeyDepth) return false;
  // The detour through a separate tree matters when the target lies above the source. Copying A\B
  // into A, with a key A\B\B present, would otherwise add to A\B while it is being walked.
  RegKey copy;
  CopyTree(*src, copy);
  RegKey* dst = CreatePath(r.Tree, to);
  if (!dst) return false;
  CopyTree(copy, *dst);
  r.Dirty = true;
  return true;
}

std::vector<AnsiString> TRegistry::GetKeyNames() {
  State& s = Global();
  std::lock_guard lock(s.Mutex);
  std::vector<AnsiString> names;
  if (RegKey* k = FindPath(s.Root(Root_).Tree, Current_))
    for (const auto& [n, sub] : k->Keys) names.push_back(n);
  return names;
}

bool TRegistry::HasSubKeys() {
  State& s = Global();
  std::lock_guard lock(s.Mutex);
  RegKey* k = FindPath(s.Root(Root_).Tree, Current_);
  return k && !k->Keys.empty();
}

std::vector<AnsiString> TRegistry::GetValueNames() {
  State& s = Global();
  std::lock_guard lock(s.Mutex);
  std::vector<AnsiString> names;
  if (RegKey* k = FindPath(s.Root(Root_).Tree, Current_))
    for (const auto& [n, v] : k->Values) names.push_back(n);
  return names;
}

bool TRegistry::ValueExists(const AnsiString& Name) {
  return GetDataType(Name) != TRegDataType::rdUnknown;
}

TRegDataType TRegistry::GetDataType(const AnsiString& Name) {
  State& s = Global();
  std::lock_guard lock(s.Mutex);
  RegKey* k = FindPath(s.Root(Root_).Tree, Current_);
  if (!k) return TRegDataType::rdUnknown;
  auto it = k->Values.find(Name);
  return it == k->Values.end() ? TRegDataType::rdUnknown : it->second.Type;
}

std::optional<std::int32_t> TRegistry::ReadInteger(const AnsiString& Name) {
  State& s = Global();
  std::lock_guard lock(s.Mutex);
  RegKey* k = FindPath(s.Root(Root_).Tree, Current_);
  if (!k) return std::nullopt;
  auto it = k->Values.find(Name);
  if (it == k->Values.end() || it->second.Type != TRegDataType::rdInteger) return std::nullopt;
  return it->second.Integer;
}

std::optional<AnsiString> TRegistry::ReadString(const AnsiString& Name) {
  State& s = Global();
  std::lock_guard lock(s.Mutex);
  RegKey* k = FindPath(s.Root(Root_).Tree, Current_);
  if (!k) return std::nullopt;
  auto it = k->Values.find(Name);
  if (it == k->Values.end() || it->second.Type != TRegDataType::rdString) return std::nullopt;
  return it->second.Text;
}

bool TRegistry::WriteValue(const AnsiString& Name, TRegDataType Type, std::int32_t Integer,
                           const AnsiString& Text) {
  State& s = Global();
  std::lock_guard lock(s.Mutex);
  if (Name.size() > MaxValueNameLength) return false;
  RootStore& r = s.Root(Root_);
  RegKey* k = FindPath(r.Tree, Current_);
  if (!k) return false;
  // Creates the value or overwrites the one there, whatever its type was, so an integer can turn
  // into a text.
  RegValue& v = k->Values[Name];
  v.Type = Type;
  v.Integer = Integer;
  v.Text = Text;
  r.Dirty = true;
  return true;
}

bool TRegistry::WriteInteger(const AnsiString& Name, std::int32_t Value) {
  return WriteValue(Name, TRegDataType::rdInteger, Value, AnsiString());
}

bool TRegistry::WriteString(const AnsiString& Name, const AnsiString& Value) {
  return WriteValue(Name, TRegDataType::rdString, 0, Value);
}

bool TRegistry::DeleteValue(const AnsiString& Name) {
  State& s = Global();
  std::lock_guard lock(s.Mutex);
  RootStore& r = s.Root(Root_);
  RegKey* k = FindPath(r.Tree, Current_);
  if (!k || k->Values.erase(Name) == 0) return false;
  r.Dirty = true;
  return true;
}

bool TRegistry::Flush(AnsiString* ErrorText) {
  State& s = Global();
  std::lock_guard lock(s.Mutex);
  HKEY root = Root_;
  if (root != HKEY_CLASSES_ROOT && root != HKEY_LOCAL_MACHINE) root = HKEY_CURRENT_USER;
  // Looks the root up without loading it: a root not used so far has nothing to save, and its file
  // need not be read.
  auto it = s.Roots.find(root);
  if (it == s.Roots.end()) return true;
  return s.FlushRoot(root, it->second, ErrorText);
}

}  // namespace platform
