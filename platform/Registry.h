// The program's registry: a hierarchical store of keys holding REG_DWORD and REG_SZ
// values, with separate roots HKEY_CURRENT_USER, HKEY_CLASSES_ROOT and
// HKEY_LOCAL_MACHINE. Each root is kept in one file in the user's configuration folder
// ($XDG_CONFIG_HOME, default ~/.config, folder "Quorvell"), loaded on first use and
// written back atomically by Flush (TRegistry does so when it is freed, and every root
// with changes is written at exit). Key and value names compare without regard to case
// and keep the case they were created with. Tests select a folder of their own or the
// in-memory variant, which never touches a file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Core.h"

namespace platform {

using HKEY = std::uint32_t;
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

enum class TRegDataType { rdUnknown, rdInteger, rdString };

// Where the roots are kept. Changing the place writes back and forgets every loaded root.
// An empty folder selects the default ($XDG_CONFIG_HOME or ~/.config, then "Quorvell").
void SetRegistryFolder(const AnsiString& Folder);
// The in-memory variant: roots start empty and are never read from or written to a file.
void UseInMemoryRegistry();
AnsiString RegistryFolder();
// The file that holds a root, or "" in memory.
AnsiString RegistryFileName(HKEY Root);
// Writes every root with unsaved changes; false (with the first failure) when one failed.
bool FlushRegistry(AnsiString* ErrorText = nullptr);

// Access to one root with at most one open current key, after the class library's
// registry object. Key paths use "\" between names; a path that begins with "\" is
// taken from the root, any other is relative to the current key when one is open.
class TRegistry {
 public:
  explicit TRegistry(HKEY Root = HKEY_CURRENT_USER);
  ~TRegistry();  // closes the key and flushes the root; never throws
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  HKEY RootKey() const { return Root_; }
  bool HasCurrentKey() const { return Open_; }
  // The path of the current key from the root, names joined by "\" ("" for the root).
  AnsiString CurrentPath() const;

  // Opens a key, creating it (and its parents) when CanCreate; false when it is missing.
  bool OpenKey(const AnsiString& Key, bool CanCreate);
  void CloseKey();
  bool KeyExists(const AnsiString& Key);
  // Deletes a key with everything below it.
  bool DeleteKey(const AnsiString& Key);
  // Copies the key Source with everything below it to Dest (created when missing;
  // values of the same name are replaced). Copying a key into itself is refused.
  bool CopyKey(const AnsiString& Source, const AnsiString& Dest);
  std::vector<AnsiString> GetKeyNames();
  bool HasSubKeys();

  // Values of the current key (of the root when no key is open).
  std::vector<AnsiString> GetValueNames();
  bool ValueExists(const AnsiString& Name);
  TRegDataType GetDataType(const AnsiString& Name);
  // A value of another type reads as missing.
  std::optional<std::int32_t> ReadInteger(const AnsiString& Name);
  std::optional<AnsiString> ReadString(const AnsiString& Name);
  bool WriteInteger(const AnsiString& Name, std::int32_t Value);
  bool WriteString(const AnsiString& Name, const AnsiString& Value);
  bool DeleteValue(const AnsiString& Name);

  // Writes the root to its file now when it has changes.
  bool Flush(AnsiString* ErrorText = nullptr);

 private:
  std::vector<AnsiString> Resolve(const AnsiString& Key) const;
  bool WriteValue(const AnsiString& Name, TRegDataType Type, std::int32_t Integer, const AnsiString& Text);

  HKEY Root_;
  bool Open_ = false;
  std::vector<AnsiString> Current_;
};

// The file format of a root, for tests and the fuzz target: the text a root would be
// written as, and loading a root from such a text (any bytes are accepted; what cannot
// be used is skipped).
std::string SerializeRegistryForTest(HKEY Root);
void LoadRegistryFromTextForTest(HKEY Root, const std::string& Text);

}  // namespace platform
