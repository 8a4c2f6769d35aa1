// Where the message dialog gets the control that shows the explanation of its "Do not ask
// again" box: a text with the rich viewer's inline codes ("^b" bold, "^p" a line break, the
// colours). The viewer lives above the platform layer, so the program registers a factory at
// start-up; while none is registered the dialog shows the explanation as plain text.
#pragma once

#include <cstdint>

#include "platform/Core.h"
#include "platform/ServiceSlot.h"

class QWidget;

namespace platform {

struct TExplanationStyle {
  int Width = 0;          // pixels, the viewer's whole width
  int Margin = 4;         // pixels around the text
  int PointSize = 8;      // the text's size
  std::uint32_t Background = 0xFFFFE1;  // 0xRRGGBB
};

class IExplanationViewerFactory {
 public:
  virtual ~IExplanationViewerFactory() = default;
  // A hidden child of parent showing text, Width wide and as high as its wrapped lines plus
  // twice the margin; nullptr (the plain answer): the caller shows the text itself.
  virtual QWidget* CreateExplanationViewer(QWidget* /*parent*/, const AnsiString& /*text*/,
                                           const TExplanationStyle& /*style*/) {
    return nullptr;
  }
};

inline TServiceSlot<IExplanationViewerFactory> ExplanationViewerSlot{"explanation viewer", PlainService};

}  // namespace platform
