// The settings store: every setting of the program is read and written through
// TSettingsStorage. The base class is the null store (nothing is loaded or saved);
// TRegistryEx keeps settings in the current user's registry, TIniFile in a text file.
// Both persistent stores share one logical layout: keys (ini sections) named
// BasePath + Name, holding named Boolean, integer and string values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Core.h"

namespace platform {
class TRegistry;
}

// The base path of the program's settings.
inline constexpr const char* SettingsBasePath = "\\Software\\Quorvell Word Processor\\";

// One stored value as ListValues gives it: its key's full path (as BasePath + Name would
// name it) and the value, text or integer.
struct TStoredValue {
  AnsiString Key;
  AnsiString Name;
  bool IsInteger = false;
  std::int32_t Integer = 0;
  AnsiString Text;
};

class TSettingsStorage {
 public:
  TSettingsStorage() = default;
  virtual ~TSettingsStorage();
  TSettingsStorage(const TSettingsStorage&) = delete;
  TSettingsStorage& operator=(const TSettingsStorage&) = delete;

  // Prefix of every key or section name. A caller may extend it for a while with a
  // sub-path ending in "\" and must set it back afterwards.
  AnsiString BasePath;

  virtual bool KeyExists(const AnsiString& Name);
  // Makes BasePath + Name the current key (section); later value operations name values in it.
  virtual void OpenKey(const AnsiString& Name);
  virtual bool ReadBool(const AnsiString& Name, bool Default);
  // A missing value gives Default unchanged (even outside [Min, Max]); a stored one is clamped.
  virtual std::int32_t ReadInteger(const AnsiString& Name, std::int32_t Min, std::int32_t Max,
                                   std::int32_t Default);
  virtual void ReadString(const AnsiString& Name, const AnsiString& Default, AnsiString& Value);
  virtual void WriteBool(const AnsiString& Name, bool Value);
  virtual void WriteInteger(const AnsiString& Name, std::int32_t Value);
  virtual void WriteString(const AnsiString& Name, const AnsiString& Value);

  // Every value of every key whose full path begins with Prefix (letter case ignored), key by
  // key, so that settings of parts that do not read them can be carried over unchanged. The
  // null store and a write-mode ini file have none.
  virtual std::vector<TStoredValue> ListValues(const AnsiString& Prefix);

  // Long texts: a key BasePath + Name holding "Count" and the chunks "0", "1", ...
  // These open their own key and leave it current: open your section again afterwards.
  void ReadLongString(const AnsiString& Name, const AnsiString& Default, AnsiString& Value);
  void WriteLongString(const AnsiString& Name, const AnsiString& Value);

  // Byte blocks as lower-case hexadecimal long strings. ReadBinary gives an empty block
  // when nothing (or nothing usable) is stored; bytes after a damaged digit pair are zero.
  std::vector<std::uint8_t> ReadBinary(const AnsiString& Name);
  void WriteBinary(const AnsiString& Name, const void* Data, std::int32_t Count);
  void WriteBinary(const AnsiString& Name, const std::vector<std::uint8_t>& Data) {
    WriteBinary(Name, Data.data(), static_cast<std::int32_t>(Data.size()));
  }

  // Convenience for ReadString with a result.
  AnsiString ReadStr(const AnsiString& Name, const AnsiString& Default = AnsiString()) {
    AnsiString v;
    ReadString(Name, Default, v);
    return v;
  }
};

// Chunks of a long string: each takes the next 512 characters, extended while the
// character after it or its own last character is a blank or control character.
std::vector<AnsiString> SplitLongString(const AnsiString& Value);

// The registry store, rooted at HKEY_CURRENT_USER of the platform registry.
class TRegistryEx : public TSettingsStorage {
 public:
  TRegistryEx();
  ~TRegistryEx() override;  // closes the current key and writes the store back (silently)

  bool KeyExists(const AnsiString& Name) override;
  void OpenKey(const AnsiString& Name) override;
  bool ReadBool(const AnsiString& Name, bool Default) override;
  std::int32_t ReadInteger(const AnsiString& Name, std::int32_t Min, std::int32_t Max,
                           std::int32_t Default) override;
  void ReadString(const AnsiString& Name, const AnsiString& Default, AnsiString& Value) override;
  void WriteBool(const AnsiString& Name, bool Value) override;
  void WriteInteger(const AnsiString& Name, std::int32_t Value) override;
  void WriteString(const AnsiString& Name, const AnsiString& Value) override;
  std::vector<TStoredValue> ListValues(const AnsiString& Prefix) override;

  // Writes the registry store to its file now; false (with the reason) when that failed.
  bool Flush(AnsiString* ErrorText = nullptr);

  platform::TRegistry& Registry() { return *Registry_; }

 private:
  std::unique_ptr<platform::TRegistry> Registry_;
};

// The ini-file store: read mode parses the whole file once at creation; write mode
// collects lines and writes the whole file (atomically) on Save or, silently, when freed.
class TIniFile : public TSettingsStorage {
 public:
  TIniFile(const AnsiString& FileName, bool WriteMode);
  ~TIniFile() override;  // in write mode saves unsaved lines; never throws

  const AnsiString& FileName() const { return FileName_; }
  bool WriteMode() const { return WriteMode_; }

  bool KeyExists(const AnsiString& Name) override;
  void OpenKey(const AnsiString& Name) override;
  std::int32_t ReadInteger(const AnsiString& Name, std::int32_t Min, std::int32_t Max,
                           std::int32_t Default) override;
  bool ReadBool(const AnsiString& Name, bool Default) override;
  void ReadString(const AnsiString& Name, const AnsiString& Default, AnsiString& Value) override;
  void WriteBool(const AnsiString& Name, bool Value) override;
  void WriteInteger(const AnsiString& Name, std::int32_t Value) override;
  void WriteString(const AnsiString& Name, const AnsiString& Value) override;
  std::vector<TStoredValue> ListValues(const AnsiString& Prefix) override;

  // Write mode: writes the file now, replacing any previous one. False, with the reason
  // in ErrorText, when the file could not be written (the old file is then unchanged).
  // Read mode: does nothing and returns true.
  bool Save(AnsiString* ErrorText = nullptr);

  // Files larger than this read as empty.
  static constexpr std::size_t MaxFileSize = 32u << 20;

  // Read mode: parses Text as the content of an ini file (used by the constructor).
  void LoadFromText(std::string_view Text);

 private:
  struct Section;
  struct Entry;
  const Section* FindSection(const AnsiString& FullName) const;
  const Entry* FindValue(const AnsiString& Name) const;
  void AppendLine(std::string_view Name, std::string_view Value);

  AnsiString FileName_;
  bool WriteMode_;
  // Read mode: the file's text, the sections (sorted, case-insensitive) and the
  // value lines grouped by section and sorted by name.
  std::string Text_;
  std::vector<Section> Sections_;
  std::vector<Entry> Entries_;
  const Section* CurrentSection_ = nullptr;
  // Write mode: the output.
  std::string Output_;
  bool Unsaved_ = false;
};
