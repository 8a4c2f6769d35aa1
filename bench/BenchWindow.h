// The set-up of the benchmarks that drive a document window (Qt Widgets, offscreen unless a
// platform is chosen): the application object, the layout, reformat, field and editing services,
// an MDI area with the document windows and a document dispatcher. The process root is the
// benchmark's own, made before this (on the Qt or the fake fonts).
#pragma once

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "docmanager/DocDisp.h"
#include "document/Editing.h"
#include "document/Fields.h"
#include "view/Line.h"
#include "view/Pagination.h"
#include "view/ui/DocForm.h"
#include "view/ui/DocWindows.h"

namespace bench {

// The application object, made before every widget and font of the benchmark.
struct TBenchApp {
  explicit TBenchApp(const char* program) {
    static int argc = 1;
    static char name[64] = {};
    static char* argv[] = {name, nullptr};
    std::snprintf(name, sizeof name, "%s", program);
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    app = new QApplication(argc, argv);  // kept to the end of the program
  }
  QApplication* app = nullptr;
};

struct TDocWindowSet {
  TDocWindowSet() {
    layout = std::make_unique<platform::TScopedService<ILayoutServices>>(LayoutServicesSlot, view::LayoutServicesInstance());
    reformat = std::make_unique<platform::TScopedService<IReformatServices>>(ReformatServicesSlot, reformatServices);
    area.resize(1000, 800);
    area.show();
    windows = std::make_unique<TDocWindows>(area);
    dispatcher = std::make_unique<TDocDispatcher>();
  }
  // The window of an opened document shown at 900 x 700 with the focus, laid out.
  static TDocForm* Show(TDoc& doc) {
    TDocForm* form = DocFormOf(doc);
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    sub->show();
    sub->resize(900, 700);
    form->setFocus();
    form->RefreshLayout();
    QApplication::processEvents();
    return form;
  }

  std::unique_ptr<platform::TScopedService<ILayoutServices>> layout;
  TDocReformatServices reformatServices;
  std::unique_ptr<platform::TScopedService<IReformatServices>> reformat;
  TFieldServicesScope fields;
  TEditingBodiesScope bodies;
  QMdiArea area;
  std::unique_ptr<TDocWindows> windows;
  std::unique_ptr<TDocDispatcher> dispatcher;
};

}  // namespace bench
