// The shared formatting registries for a run without the program's start-up (tools, tests,
// benchmarks, fuzz targets): the font manager on a given font backend, the tab manager and
// the style manager, created in that order and freed in the reverse order.
#pragma once

namespace platform {
class TFontBackend;
}

class TFormattingManagersScope {
 public:
  explicit TFormattingManagersScope(platform::TFontBackend& backend);
  ~TFormattingManagersScope();
  TFormattingManagersScope(const TFormattingManagersScope&) = delete;
  TFormattingManagersScope& operator=(const TFormattingManagersScope&) = delete;
};
