// HTTP GET requests for downloads: the request line's address, an optional range to resume
// from, and the answer's status line and headers handed to the caller before its body arrives
// in chunks as it comes. Redirects are never followed (the caller sees the 3xx answer) and
// https certificates are always verified. The program registers the Qt transport
// (platform/qt/QtHttp.h); until then every request fails.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/Core.h"
#include "platform/ServiceSlot.h"

namespace platform {

struct THttpRequest {
  AnsiString Url;
  std::int64_t RangeStart = 0;  // > 0: "Range: bytes=RangeStart-"
  bool Direct = false;          // no proxy (otherwise the proxy from the environment)
  std::int32_t StallTimeoutMs = 30000;  // the request fails when no byte arrives for this long
  // Extra certificate authorities to trust beside the system's (a PEM file; tests).
  AnsiString ExtraCaFile;
};

struct THttpResponseHead {
  std::int32_t Status = 0;
  std::int64_t ContentLength = -1;  // -1: no Content-Length header (or not a number)
  AnsiString ContentRange;
};

class IHttpTransport {
 public:
  virtual ~IHttpTransport() = default;
  // Runs the request on the calling thread. Head is called once with the answer's head; its
  // false, or Body's false for a chunk, ends the request. False when the request could not be
  // made or ended early (also when a callback ended it), with the reason in Error.
  virtual bool Get(const THttpRequest& /*request*/, const std::function<bool(const THttpResponseHead&)>& /*head*/,
                   const std::function<bool(const char*, std::size_t)>& /*body*/, AnsiString& error) {
    error = "no HTTP transport";
    return false;
  }
};

inline TServiceSlot<IHttpTransport> HttpTransportSlot{"HTTP transport", PlainService};

}  // namespace platform
