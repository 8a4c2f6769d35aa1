// What the main window needs of the document windows: the widget that shows a document as an
// MDI child, and its close query. The plain answers take the document's TDocForm (which the
// document window services put into the MDI area when the document is made) and its close
// query; a document without one gets a plain, empty widget. Tests replace them.
#pragma once

#include "platform/ServiceSlot.h"

class QWidget;
class TDoc;

class IDocWindowWidgets {
 public:
  virtual ~IDocWindowWidgets() = default;
  // The widget of the document's window, made when it has none. A widget that is not in an
  // MDI child window yet is put into one, which owns it from then on.
  virtual QWidget* WidgetOf(TDoc& doc);
  // The window's close query (the document asks about saving); false keeps it open.
  virtual bool CloseQuery(TDoc& doc);
};

inline platform::TServiceSlot<IDocWindowWidgets> DocWindowWidgetsSlot{"document window widgets",
                                                                     platform::PlainService};
inline IDocWindowWidgets& DocWindowWidgets() { return DocWindowWidgetsSlot.Get(); }
