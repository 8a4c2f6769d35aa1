#include "shell/ui/DocWindows.h"

#include <QWidget>

#include "document/Document.h"
#include "view/ui/DocForm.h"

QWidget* IDocWindowWidgets::WidgetOf(TDoc& doc) {
  if (doc.Window != nullptr) return DocFormOf(doc);
  // A document without a window of its own (no window services registered): an empty one.
  auto* widget = new QWidget();
  widget->setObjectName(QStringLiteral("DocWindow"));
  widget->resize(400, 300);
  return widget;
}

bool IDocWindowWidgets::CloseQuery(TDoc& doc) { return doc.Window == nullptr || DocFormOf(doc)->FormCloseQuery(); }
