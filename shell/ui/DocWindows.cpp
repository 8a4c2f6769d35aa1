#include "shell/ui/DocWindows.h"

#include <QWidget>

QWidget* IDocWindowWidgets::WidgetOf(TDoc& /*doc*/) {
  auto* widget = new QWidget();
  widget->setObjectName(QStringLiteral("DocWindow"));
  widget->resize(400, 300);
  return widget;
}
