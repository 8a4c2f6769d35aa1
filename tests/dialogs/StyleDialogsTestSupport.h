// The style dialogs' tests: a process root whose boxes a recording presenter answers, the
// editing bodies, the Qt application, and a document with a small style sheet.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "docmanager/DocDisp.h"
#include "document/Document.h"
#include "document/Editing.h"
#include "foundation/Styles.h"
#include "tests/document/EditingTestSupport.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestSupport.h"

namespace styletest {

// The sheet's styles by index.
enum : std::int32_t { Normal = 0, Heading1 = 1, Body = 2, Child = 3, Grandchild = 4 };

// Normal; heading 1 (built-in, bold); Body (on Normal, italic); Child (on Body);
// Grandchild (on Child).
inline void MakeSheet(TDoc& doc) {
  doc.Styles = MakeOwned(new TStyleList(&doc));
  TStyleList& sheet = *doc.Styles;
  auto add = [&](const char* name, std::int32_t basedOn) -> TStyle& {
    TStyle& s = sheet.AddNew();
    s.Name = name;
    s.DisplayName = name;
    s.BasedOn = basedOn;
    s.NextStyle = sheet.Count() - 1;
    return s;
  };
  add("Normal", -1).CharFormat.FontSize = 24;
  add("heading 1", Normal).CharFormat.Bold = 1;
  add("Body", Normal).CharFormat.Italic = 1;
  add("Child", Body);
  add("Grandchild", Child);
  IdentifyBuiltInStyles(sheet);
}

class StyleDialogTest : public testing::Test {
 protected:
  StyleDialogTest() {
    testsupport::EnsureQApplication();
    doc = editingtest::NewDoc({"first", "second"});
    MakeSheet(*doc);
  }

  template <typename TForm>
  static void WhenShown(std::function<void(TForm&)> what) {
    testsupport::WhenModalShown<TForm>(std::move(what));
  }

  testsupport::TRecordingPresenter presenter;
  testsupport::ScopedProcessRoot root{&presenter};
  TEditingBodiesScope bodies;
  std::unique_ptr<TDoc> doc;
};

}  // namespace styletest

namespace styletest {

// A dispatcher whose templates folder holds small RTF templates with a style sheet and a left
// margin of their own.
class StyleSourcesTest : public StyleDialogTest {
 protected:
  StyleSourcesTest() {
    dispatcher = std::make_unique<TDocDispatcher>();
    dispatcher->TemplatesFolderOverride = templates.Path() + "/";
  }
  ~StyleSourcesTest() override { dispatcher.reset(); }

  // A template whose Body is bold (or italic), with a style of its own and the margin.
  std::string Template(const std::string& name, bool bold, const std::string& own, int marginLeft) {
    const std::string path = templates.File(name);
    testsupport::WriteFile(path, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0 Normal;}{\\s2" +
                                     std::string(bold ? "\\b" : "\\i") + "\\sbasedon0 Body;}{\\s3\\fs40\\sbasedon0 " +
                                     own + ";}}\\margl" + std::to_string(marginLeft) +
                                     "\\pard\\plain\\s3 text\\par}");
    return path;
  }

  testsupport::TempDir templates{testsupport::OrdinaryFolder()};
  std::unique_ptr<TDocDispatcher> dispatcher;
};

}  // namespace styletest
