// What the main window needs of the document windows: the widget that shows a document as an
// MDI child, and its close query. The document window registers
// its own; until then each document gets a plain, empty widget.
#pragma once

#include "platform/ServiceSlot.h"

class QWidget;
class TDoc;

class IDocWindowWidgets {
 public:
  virtual ~IDocWindowWidgets() = default;
  // The widget of the document's window, made when it has none; the main window puts it in
  // an MDI child window, which owns it from then on.
  virtual QWidget* WidgetOf(TDoc& doc);
  // The window's close query (the document asks about saving); false keeps it open.
  virtual bool CloseQuery(TDoc& /*doc*/) { return true; }
};

inline platform::TServiceSlot<IDocWindowWidgets> DocWindowWidgetsSlot{"document window widgets",
                                                                     platform::PlainService};
inline IDocWindowWidgets& DocWindowWidgets() { return DocWindowWidgetsSlot.Get(); }
