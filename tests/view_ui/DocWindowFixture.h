// A document window test's set-up on the project's fonts: documents opened through the
// dispatcher into an MDI area, the close question answered by the recording presenter.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <functional>
#include <memory>
#include <string>

#include "docmanager/DocDisp.h"
#include "document/Editing.h"
#include "document/Fields.h"
#include "foundation/ProcessRoot.h"
#include "platform/qt/QtFonts.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestSupport.h"
#include "view/FieldServices.h"
#include "view/Line.h"
#include "view/PageServices.h"
#include "view/ui/DocForm.h"
#include "view/ui/DocWindows.h"

namespace viewuitest {

// The window part of the main window's host of the dispatcher.
struct WindowHost : IDocDispatcherHost {
  // Counts requests before passing them on, whether or not the window was there already.
  void ShowDocWindow(TDoc& doc, bool maximise) override {
    ++Shown;
    TDocWindows::ShowWindow(doc, maximise);
  }
  bool IsWindowMaximised(TDoc& doc) override { return TDocWindows::IsWindowMaximised(doc); }
  bool IsWindowMinimised(TDoc& doc) override { return TDocWindows::IsWindowMinimised(doc); }
  void RestoreWindowState(TDoc& doc) override { TDocWindows::RestoreWindow(doc); }
  int Shown = 0;
};

// The main window's side of the document windows as a test sets it: the hooks set answer, the
// others give the plain answers.
struct FormHost : IDocFormHost {
  void RunCommand(TDocForm& form, int command) override {
    // Calling an empty std::function throws std::bad_function_call, so the hook is tested first
    // and a command without one is dropped.
    if (Run) Run(form, command);
  }
  void RunCommandWithParam(TDocForm& form, int command, const void* param) override {
    if (RunParam) RunParam(form, command, param);
  }
  // Without a hook the && gives false: commands count as disabled, and below likewise no pointer
  // tool and no full screen.
  bool IsCommandEnabled(TDocForm& form, int command) override { return Enabled && Enabled(form, command); }
  bool PointerToolActive() override { return PointerTool && PointerTool(); }
  bool FullScreenActive() override { return FullScreen && FullScreen(); }
  void ContextMenu(TDocForm& form, TPoint client) override {
    if (Menu) Menu(form, client);
  }
  std::function<void(TDocForm& form, int command)> Run;
  std::function<void(TDocForm& form, int command, const void* param)> RunParam;
  std::function<bool(TDocForm& form, int command)> Enabled;
  std::function<bool()> PointerTool;
  std::function<bool()> FullScreen;
  std::function<void(TDocForm& form, TPoint client)> Menu;
};

// The order of the members is the order of construction: the presenter and fonts, the process root
// that takes both, the service scopes, the area, the hosts, and the dispatcher in the constructor
// body. C++ destroys members in reverse, so an object lent to a scope has to be declared before
// that scope. Tests call Write for a file in the temporary folder and Open for its form.
class DocWindowFixture : public testing::Test {
 protected:
  // Runs before the first fixture is constructed; the QMdiArea member is a widget and needs the
  // application to exist by then.
  static void SetUpTestSuite() { testsupport::EnsureQtApplication(); }

  DocWindowFixture() {
    TOptions& o = *Options();
    o.LoadSave.UseDocFolder = true;
    o.LoadSave.DocFolder = dir.Path() + "/";
    area.resize(900, 700);
    area.show();
    dispatcher = std::make_unique<TDocDispatcher>();
    dispatcher->TemplatesFolderOverride = templates.Path() + "/";
  }
  ~DocWindowFixture() override {
    // The documents go first, while the area, the hosts and the services are still there. Widgets
    // handed to deleteLater would wait for an event loop, so their deletion is delivered by hand
    // before the members are destroyed.
    dispatcher.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Opens the file in a 700 x 500 window of the area, active and focused, its caret made.
  TDocForm& Open(const std::string& path) {
    // A failed open is recorded but does not stop here: ASSERT needs a function returning void,
    // and this one returns a reference.
    EXPECT_TRUE(dispatcher->OpenDoc(path, 7, 0));
    // The document just opened is taken to be the last in the dispatcher's list.
    TDoc* doc = dispatcher->Doc(dispatcher->DocCount() - 1);
    TDocForm* form = DocFormOf(*doc);
    QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    sub->show();
    // The size is set before RefreshLayout so that the layout is made for it; the caret comes
    // last, after the focus and the pending events.
    sub->resize(700, 500);
    area.setActiveSubWindow(sub);
    form->setFocus();
    form->RefreshLayout();
    QApplication::processEvents();
    form->RecreateCaret();
    return *form;
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = dir.File(name);
    testsupport::WriteFile(path, text);
    return path;
  }

  testsupport::TRecordingPresenter presenter{mrYes};
  platform::TQtFontBackend qtFonts;
  TProcessRoot root{qtFonts, &presenter};
  platform::TScopedService<ILayoutServices> layout{LayoutServicesSlot, view::LayoutServicesInstance()};
  TDocReformatServices reformatServices;
  platform::TScopedService<IReformatServices> reformat{ReformatServicesSlot, reformatServices};
  TFieldServicesScope fields;
  platform::TScopedService<IOperationServices> viewFields{OperationServicesSlot, view::ViewFieldServicesInstance()};
  TEditingBodiesScope bodies;
  testsupport::TempDir dir;
  testsupport::TempDir templates{testsupport::OrdinaryFolder()};
  QMdiArea area;
  TDocWindows windows{area};
  WindowHost host;
  platform::TScopedService<IDocDispatcherHost> hostScope{DocDispatcherHostSlot, host};
  FormHost formHost;
  platform::TScopedService<IDocFormHost> formHostScope{DocFormHostSlot, formHost};
  std::unique_ptr<TDocDispatcher> dispatcher;
};

}  // namespace viewuitest
