// Driving modal dialogs in tests: what to do once the next modal dialog of a type is open,
// polled from inside the dialog's own event loop. Header-only: only Qt test programs include it.
#pragma once

#include <QApplication>
#include <QTimer>

#include <functional>

namespace testsupport {

template <typename TForm>
void WhenModalShown(std::function<void(TForm&)> what) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, what] {
    auto* form = qobject_cast<TForm*>(QApplication::activeModalWidget());
    if (form == nullptr) return;
    timer->stop();
    timer->deleteLater();
    what(*form);
  });
  timer->start();
}

}  // namespace testsupport
