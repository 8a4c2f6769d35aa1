#include "services/LinkedPictureDownloads.h"

namespace services {

bool TLinkedPictureDownloads::DownloadHttpFile(const AnsiString& url, const AnsiString& fileName,
                                               std::size_t maxBytes, int seconds) {
  // Documents link pictures by plain http addresses too; the user has agreed to the fetch.
  TDownloadSettings settings = Base;
  settings.AllowHttp = true;
  settings.MaxSize = static_cast<std::int64_t>(maxBytes);
  settings.StallTimeoutMs = seconds * 1000;
  std::uint8_t flags = 0;
  return DownloadUrl(url, fileName, flags, doSilent | doCacheFallback, nullptr, settings);
}

}  // namespace services
