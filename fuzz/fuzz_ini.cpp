// Settings files from outside: an ini file (and a registry root's file) of any bytes
// must load, and every read must answer, without a crash, a hang or unbounded memory.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/Settings.h"
#include "platform/Registry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TIniFile ini("/nonexistent/fuzz.ini", false);
  ini.LoadFromText(text);
  // Ask for the names the input itself uses, as section and value names.
  std::size_t open = text.find('[');
  std::size_t close = text.find(']', open == std::string::npos ? 0 : open);
  std::string section = open != std::string::npos && close != std::string::npos
                            ? text.substr(open + 1, close - open - 1)
                            : std::string("S");
  ini.KeyExists(section);
  ini.OpenKey(section);
  std::size_t eq = text.find('=');
  std::string name = eq != std::string::npos ? text.substr(0, eq).substr(text.rfind('\n', eq) + 1) : "v";
  AnsiString v;
  ini.ReadString(name, "", v);
  ini.ReadInteger(name, -100, 100, 7);
  ini.ReadBool(name, true);
  ini.ReadLongString(section, "d", v);
  ini.ReadBinary(section);
  ini.ReadBinary("");

  static bool inMemory = (platform::UseInMemoryRegistry(), true);
  (void)inMemory;
  platform::LoadRegistryFromTextForTest(platform::HKEY_CURRENT_USER, text);
  TRegistryEx reg;
  reg.KeyExists(section);
  reg.OpenKey(section);
  reg.ReadString(name, "", v);
  reg.ReadInteger(name, 0, 10, 5);
  reg.ReadBinary(section);
  platform::SerializeRegistryForTest(platform::HKEY_CURRENT_USER);
  return 0;
}
