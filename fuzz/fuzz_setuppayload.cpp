// The setup program's payload: any bytes behind the program image either read as corrupt or
// give entries with safe names, and extracting them writes only below the target folder and
// never more than an entry's size.
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>

#include "fuzz/ScratchFiles.h"
#include "installer/SetupPayload.h"
#include "installer/SetupUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string setup = fuzz::ScratchFile("setup");
  fuzz::WriteFile(setup, data, size);
  installer::TAttachedFiles files(setup);
  if (files.Corrupt()) {
    if (!files.Entries().empty()) std::abort();
    return 0;
  }
  const std::string out = fuzz::ScratchFile("out");
  int extracted = 0;
  for (const installer::TAttachedFile& e : files.Entries()) {
    if (!installer::IsSafePayloadName(e.Name) || e.Size < 0 || e.CompressedSize < 8) std::abort();
    if (e.Size > (1 << 20) || ++extracted > 8) continue;
    const std::string target = out + "/" + installer::PayloadNameToPath(e.Name);
    if (files.TryExtract(e, target)) {
      struct stat st {};
      if (::lstat(target.c_str(), &st) != 0 || st.st_size != e.Size) std::abort();
    }
  }
  files.GetRequiredSpace("a\rb\\", out);
  installer::DeleteFolderTree(out);
  return 0;
}
