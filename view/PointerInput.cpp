/*
 * Maps mouse input values to plain results: a wheel plan, a pointer shape or a list of menu names.
 * The functions do not call one another and this code keeps no state between calls, so the caller
 * carries out the result. The three tool pointer functions switch on the same mouse modes, so a
 * new mode falls to their defaults until it gets a case in each.
 */
#include "view/PointerInput.h"

#include <algorithm>
#include <iterator>

#include "platform/KeyMap.h"
#include "platform/Pointer.h"
#include "resources/CommandIds.h"

namespace view {

TWheelPlan PlanWheel(int delta, std::uint8_t modifiers, int wheelLines, int largeChange) {
  TWheelPlan plan;
  if (delta == 0) return plan;
  // Other modifier bits are dropped, so they cannot defeat the exact comparisons below.
  const std::uint8_t keys = modifiers & (platform::kShiftBit | platform::kAltBit | platform::kCtrlBit);
  if (keys == platform::kCtrlBit) {
    plan.Command = delta > 0 ? cmZoomIn : cmZoomOut;
    return plan;
  }
  if (keys != 0 && keys != platform::kShiftBit) return plan;
  plan.Scroll = true;
  plan.Up = delta > 0;
  plan.Steps = platform::WheelSteps(delta);
  // Values below -1 also become a page; the upper bound caps a line step at 1600 pixels.
  const int lines = std::clamp(wheelLines, -1, 100);
  const long long byLines = static_cast<long long>(lines) * kWheelSmallChange;
  // A line step never passes a page: 3 lines make 48 pixels, so a largeChange of 40 gives page
  // steps of 40, while 600 keeps 48.
  plan.LargeSteps = keys == platform::kShiftBit || lines == -1 || byLines >= largeChange;
  plan.PixelsPerStep = plan.LargeSteps ? std::max(largeChange, 0) : int(std::max(byLines, 0LL));
  return plan;
}

int ToolTextPointer(int mouseMode, bool italic) {
  switch (mouseMode) {
    case kMouseFormatBrush: return platform::TextPointerShape(platform::crFBrNormCar, italic);
    case kMouseHighlight: return platform::TextPointerShape(platform::crHltNormCar, italic);
    case kMouseFontColor: return platform::TextPointerShape(platform::crFntClrNormCar, italic);
    case kMousePickFormat: return platform::crFmtPick;
    default: return platform::TextPointerShape(platform::crNormCar, italic);
  }
}

int ToolSelectionBarPointer(int mouseMode, bool overListLabel) {
  switch (mouseMode) {
    case kMouseFormatBrush: return platform::crFBrSelLine;
    case kMouseHighlight: return platform::crHltSelLine;
    case kMouseFontColor: return platform::crFntClrSelLine;
    case kMousePickFormat: return platform::crFmtPick;
    default: return overListLabel ? platform::crSelBul : platform::crSelLine;
  }
}

int ColumnSelectionPointer(int mouseMode) {
  switch (mouseMode) {
    case kMouseFormatBrush: return platform::crFBrNormArr;
    case kMouseHighlight: return platform::crHltNormArr;
    case kMouseFontColor: return platform::crFntClrNormArr;
    default: return platform::crArrow;
  }
}

int ResizeHandlePointer(int handle) {
  switch (handle) {
    case 1: case 8: return platform::crSizeNWSE;
    case 2: case 7: return platform::crSizeNS;
    case 3: case 6: return platform::crSizeNESW;
    case 4: case 5: return platform::crSizeWE;
    default: return platform::crArrow;
  }
}

std::vector<std::string_view> ContextMenuNames(std::uint32_t flags) {
  static constexpr std::string_view kNames[] = {"CLIPBRD", "TXTFMT", "OBJ",     "FIELD", "HLINK",
                                                "TOC",     "NOTEREF", "NOTE", "LIST"};
  std::vector<std::string_view> names;
  for (std::uint32_t bit = 0; bit < std::size(kNames); ++bit) {
    const std::uint32_t flag = 1u << bit;
    if ((flags & flag) == 0) continue;
    // Testing the flags is enough because the lower bits have already been added. 0x19 gives
    // "CLIPBRD", "", "FIELD", "HLINK"; 0x21 gives "CLIPBRD", "", "TOC".
    const bool joined = (flag == kMenuHyperlink && (flags & kMenuField)) ||
                        (flag == kMenuToc && (flags & (kMenuField | kMenuHyperlink)));
    if (!names.empty() && !joined) names.emplace_back();
    names.push_back(kNames[bit]);
  }
  return names;
}

}  // namespace view
