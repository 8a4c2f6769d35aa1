// The hot-key settings: the override blob HotKeyOverridesEx and the lines of the parametrised
// and symbol key lists. Any input must read without a crash or reading outside the data; the
// records kept must write back and read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "shell/CommandManager.h"
#include "shell/HotKeys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // Two bytes give the blob's length; the rest are lines for the lists.
  const std::size_t blobSize = std::min<std::size_t>(size - 2, data[0] | data[1] << 8);
  static TCommandManager commands;
  THotKeyManager keys(commands);
  keys.SetOverridesBlob(data + 2, blobSize);
  const std::vector<std::uint8_t> blob = keys.OverridesBlob();
  THotKeyManager again(commands);
  again.SetOverridesBlob(blob.data(), blob.size());
  if (again.OverridesBlob() != blob) std::abort();

  std::string text(reinterpret_cast<const char*>(data + 2 + blobSize), size - 2 - blobSize);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string line = text.substr(start, end - start);
    const unsigned list = line.empty() ? 0 : static_cast<unsigned char>(line[0]) % 5;
    if (list < 4)
      keys.ComplexCmdHotKeys[list].push_back(line);
    else
      keys.SymbolHotKeys.push_back(line);
    start = end + 1;
  }
  for (THotKeyCode key : {0x0000024Bu, 0x00590B04u, 0xFFFFFFFFu, 0x00004B04u}) {
    (void)keys.FindCommand(key);
    int list = 0;
    TVarCommandParam param;
    (void)keys.FindComplexCommand(key, list, param);
    for (int l = 0; l < ComplexKeyListCount; ++l) (void)keys.FindComplexKey(l, param);
    std::int32_t code = 0;
    AnsiString font;
    (void)keys.FindSymbolByKey(key, code, font);
    (void)keys.FindSymbolHotKey(code, font);
    (void)THotKeyManager::KeyToText(key);
  }
  keys.DropInvalidSymbolLines();
  (void)keys.ListUnusedKeys(true);
  return 0;
}
