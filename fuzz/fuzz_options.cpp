// Stored option values from outside: any ini text or registry file (the first byte chooses)
// is read into the options record, the recent-file lists, the date and time formats and the
// language history; what was read is written to a fresh store and read again, and the second
// reading writes exactly what the first one did.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/DateTimeFormats.h"
#include "foundation/Languages.h"
#include "foundation/Options.h"
#include "foundation/RecentFiles.h"
#include "foundation/Settings.h"
#include "fuzz/ScratchFiles.h"
#include "platform/Registry.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

const TOptionsEnvironment& Env() {
  static const TOptionsEnvironment env = [] {
    TOptionsEnvironment e;
    e.UserName = "Fuzz";
    e.DocumentsDataFolder = "/nonexistent/Documents/";
    e.CurrentFolder = "/nonexistent";
    e.RichTextClipboardFormat = 49400;
    e.Today = 740000;
    return e;
  }();
  return env;
}

struct TReading {
  TOptions Options;
  TFileList Recent{flkFiles};
  TFileList Folders{flkFolders};
  TDateTimeFormatInfo DateTime;
  TLangManager Languages;
};

void Read(TSettingsStorage& store, TReading& r) {
  store.BasePath = SettingsBasePath;
  SetDefaultOptions(r.Options, Env());
  ReadPlainOptions(store, r.Options, Env());
  store.OpenKey("Recent");
  r.Recent.LoadFromStorage(store);
  store.OpenKey("OpenDlgFolders");
  r.Folders.LoadFromStorage(store);
  r.DateTime.Load(store);
  r.Languages.LoadHistory(store);
}

void Write(TSettingsStorage& store, TReading& r) {
  store.BasePath = SettingsBasePath;
  WritePlainOptions(store, r.Options, Env());
  store.OpenKey("Recent");
  r.Recent.SaveToStorage(store);
  store.OpenKey("OpenDlgFolders");
  r.Folders.SaveToStorage(store);
  r.DateTime.Save(store);
  r.Languages.SaveHistory(store);
}

// What the reading writes, as the store's file text.
std::string Written(bool registry, TReading& r) {
  if (registry) {
    platform::LoadRegistryFromTextForTest(platform::HKEY_CURRENT_USER, "");
    {
      TRegistryEx store;
      Write(store, r);
    }
    return platform::SerializeRegistryForTest(platform::HKEY_CURRENT_USER);
  }
  {
    TIniFile store(fuzz::ScratchFile("settings.ini"), true);
    Write(store, r);
    Check(store.Save());
  }
  std::ifstream in(fuzz::ScratchFile("settings.ini"), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ReadText(bool registry, const std::string& text, TReading& r) {
  if (registry) {
    platform::LoadRegistryFromTextForTest(platform::HKEY_CURRENT_USER, text);
    TRegistryEx store;
    Read(store, r);
  } else {
    TIniFile store("/nonexistent/fuzz.ini", false);
    store.LoadFromText(text);
    Read(store, r);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool inMemory = (platform::UseInMemoryRegistry(), true);
  (void)inMemory;
  if (size == 0) return 0;
  const bool registry = (data[0] & 1) != 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  TReading first;
  ReadText(registry, text, first);
  const std::string once = Written(registry, first);
  TReading second;
  ReadText(registry, once, second);
  const std::string twice = Written(registry, second);
  Check(once == twice);
  Check(second.Recent.Items == first.Recent.Items && second.Folders.Locked == first.Folders.Locked);
  Check(second.Languages.History == first.Languages.History);
  Check(second.DateTime.Languages.size() == first.DateTime.Languages.size());
  return 0;
}
