// One file fetched over HTTP(S) into a local file: resumed where a lost connection stopped it,
// the proxy from the environment tried first and then a direct connection, the user asked to
// retry (through the job's status record on a worker thread, directly on the GUI thread). The
// answer is checked: 200, or 206 with the Content-Range of the resumed part; anything else
// fails and keeps nothing. Plain http is used only where the caller allows it.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/Core.h"
#include "services/WorkerStatus.h"

namespace services {

// Options bits.
inline constexpr std::uint8_t doSilent = 1;       // ask nothing: a failure just fails
inline constexpr std::uint8_t doCacheFallback = 2;  // take the file from the offline cache (there is none here)
inline constexpr std::uint8_t doCacheOnly = 4;    // never try the server (with doCacheFallback)

struct TDownloadSettings {
  bool AllowHttp = false;                      // "http://" in place of "https://"
  std::int64_t MaxSize = 1024LL * 1024 * 1024;  // a larger Content-Length is refused
  std::int32_t StallTimeoutMs = 30000;
  AnsiString ExtraCaFile;                      // tests: their own certificate authority
  // The progress bar: its range (the length) and position (the bytes written).
  std::function<void(std::int64_t)> SetRange;
  std::function<void(std::int64_t)> SetPosition;
};

// Fetches "https://" + Host + "/" + Path into LocalFile. Flags bit 0 is set when the file came
// from the offline cache (never here). Status is the job's record on a worker thread (null on
// the GUI thread). True when the whole file was received and written; a failure leaves no file.
bool DownloadFile(const AnsiString& host, const AnsiString& path, const AnsiString& localFile, std::uint8_t& flags,
                  std::uint8_t options, TWorkerStatus* status, const TDownloadSettings& settings = {});

// The same for a whole address: "https://" always, "http://" only when the settings allow it
// (anything else fails without a request).
bool DownloadUrl(const AnsiString& url, const AnsiString& localFile, std::uint8_t& flags, std::uint8_t options,
                 TWorkerStatus* status, const TDownloadSettings& settings = {});

}  // namespace services
