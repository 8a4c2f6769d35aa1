// The program's fetching of pictures that documents link on the web (INCLUDEPICTURE fields
// with http or https addresses): each one downloaded silently, at most the reader's size, the
// offline cache asked for when the server cannot be reached (there is none here). The question
// before fetching stays the reader's own.
#pragma once

#include "docfiles/PostLoad.h"
#include "services/Download.h"

namespace services {

class TLinkedPictureDownloads final : public ILinkedPictureServices {
 public:
  // What every download starts from (tests add their certificate authority).
  TDownloadSettings Base;
  bool DownloadHttpFile(const AnsiString& url, const AnsiString& fileName, std::size_t maxBytes,
                        int seconds) override;
};

}  // namespace services
