// Painting lines into recordings: the band's calls of a screen paint (the shared off-screen
// bitmap is a recording canvas while no pixel backend is registered) and the calls of a
// rendering paint straight onto a recording target.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ColorReduction.h"
#include "foundation/Colors.h"
#include "foundation/Options.h"
#include "foundation/SharedManagers.h"
#include "platform/CanvasRecorder.h"
#include "tests/view/ViewTestSupport.h"
#include "view/Paint.h"

namespace viewtest {

using Calls = std::vector<platform::TCanvasCall>;

inline std::vector<const platform::TCanvasCall*> OfKind(const Calls& calls, platform::TCanvasCallKind kind) {
  std::vector<const platform::TCanvasCall*> out;
  for (const auto& c : calls)
    if (c.Kind == kind) out.push_back(&c);
  return out;
}
inline std::vector<const platform::TCanvasCall*> Texts(const Calls& calls) {
  return OfKind(calls, platform::TCanvasCallKind::Text);
}
// The pointers point into the recording: keep it.
std::vector<const platform::TCanvasCall*> OfKind(Calls&&, platform::TCanvasCallKind) = delete;
std::vector<const platform::TCanvasCall*> Texts(Calls&&) = delete;
// The text of every run, joined.
inline std::u16string AllText(const Calls& calls) {
  std::u16string s;
  for (const auto* t : Texts(calls)) s += t->Text;
  return s;
}
inline std::string Narrow(const WideString& w) {
  std::string s;
  for (char16_t c : w) s.push_back(static_cast<char>(c & 0xFF));
  return s;
}

class PaintFixture : public FakeLayoutTest {
 protected:
  platform::TRecordingCanvas window{900, 300};
  // Without misspelling marks the line before is painted into a band only when it overhangs.
  PaintFixture() { root.Options().Flags2 = 0; }

  TOptions* Options() { return &root.Options(); }
  void SetZoom(int zoom) {
    TFlagScope quiet(doc, dsNoWindowUpdates, true);
    doc.SetZoom(zoom);
  }
  // The band's calls of a screen paint at (x, y) of the window.
  Calls Screen(view::TLine& line, int x = 0, int y = 0) {
    window.Calls.clear();
    if (TServiceBitmap* b = SharedServiceBitmap(0))
      if (auto* r = dynamic_cast<platform::TRecordingCanvas*>(b->Canvas())) r->Calls.clear();
    line.Draw(window, x, y);
    TServiceBitmap* b = SharedServiceBitmap(0);
    auto* r = b != nullptr ? dynamic_cast<platform::TRecordingCanvas*>(b->Canvas()) : nullptr;
    return r != nullptr ? r->Calls : Calls{};
  }
  Calls Render(view::TLine& line, int x = 0, int y = 0) {
    platform::TRecordingCanvas target(900, 300);
    TFlagScope rendering(doc, dsRendering, true);
    line.Draw(target, x, y);
    return target.Calls;
  }
};

}  // namespace viewtest
