// The HTTP transport on Qt Network: one QNetworkAccessManager and event loop per request on the
// calling thread (the GUI thread or a worker), so requests run on either.
#pragma once

#include "platform/Http.h"

namespace platform {

class TQtHttpTransport final : public IHttpTransport {
 public:
  bool Get(const THttpRequest& request, const std::function<bool(const THttpResponseHead&)>& head,
           const std::function<bool(const char*, std::size_t)>& body, AnsiString& error) override;
};

}  // namespace platform
