// What the tests of the formatting dialogs run in: the Qt application, a process root on the
// Qt fonts whose message boxes a recording presenter answers, the view's line layout, Qt memory
// canvases, the editing operations, and a way to act on the next modal dialog.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <functional>

#include "document/Editing.h"
#include "document/LayoutServices.h"
#include "foundation/ProcessRoot.h"
#include "platform/qt/QtFonts.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/RecordingPresenter.h"
#include "view/Line.h"

namespace dialogtest {

class DialogFixture : public testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::EnsureQtApplication(); }
  // Runs act on the modal dialog once it is up (checked from the event loop, with a cap).
  static void WhenModal(std::function<void(QWidget*)> act, int tries = 500) {
    QTimer::singleShot(10, [act = std::move(act), tries]() mutable {
      if (QWidget* modal = QApplication::activeModalWidget()) return act(modal);
      if (tries > 0) WhenModal(std::move(act), tries - 1);
    });
  }

  testsupport::TRecordingPresenter presenter;
  platform::TQtFontBackend qtFonts;
  TProcessRoot root{qtFonts, &presenter};
  platform::TScopedService<ILayoutServices> layout{LayoutServicesSlot, view::LayoutServicesInstance()};
  testsupport::TQtCanvasBackendScope canvases;
  TEditingBodiesScope editingBodies;
};

}  // namespace dialogtest
