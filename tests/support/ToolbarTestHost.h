// The main window's side of the toolbar manager for tests and benchmarks: an area widget of its
// own (its layout's margins and spacing as the caller asks, -1 the style's), a width, the active
// document (one the test says there is, or with FollowDispatcher the dispatcher's), the Format
// Brush, a clock and a count of the focus requests.
#pragma once

#include <QVBoxLayout>
#include <QWidget>

#include "docmanager/DocDisp.h"
#include "shell/ui/ToolbarManager.h"

namespace testsupport {

class TTestToolbarHost : public IToolbarHost {
 public:
  // 0 and 0: the rows lie against each other and the area's edges, as in the main window.
  explicit TTestToolbarHost(int margins = 0, int spacing = 0) {
    auto* layout = new QVBoxLayout(&Area);
    if (margins >= 0) layout->setContentsMargins(margins, margins, margins, margins);
    if (spacing >= 0) layout->setSpacing(spacing);
  }
  QWidget Area;
  int Width = 2000;
  std::uint32_t Now = 0;
  bool Brush = false, Doc = false, Preview = false, Header = false;
  bool FollowDispatcher = false;
  int Focused = 0;
  QWidget* ToolbarArea() override { return &Area; }
  int AvailableWidth() override { return Width; }
  bool HasActiveDoc() override { return Doc || (FollowDispatcher && GetActiveDoc() != nullptr); }
  bool ActiveDocInPreview() override { return Preview; }
  bool ActiveDocEditsHeaderFooter() override { return Header; }
  bool ActiveDocTracksMouse() override { return false; }
  bool FullScreenWithoutToolbars() override { return false; }
  bool FormatBrushActive() override { return Brush; }
  std::uint32_t BarColor(TCommandId) override { return 0xFF; }
  void FocusActiveDoc() override { ++Focused; }
  void RequestUIUpdate() override {}
  void UpdateUI() override {}
  std::uint32_t Ticks() override { return Now; }
  std::uint32_t DoubleClickTime() override { return 500; }
};

}  // namespace testsupport
