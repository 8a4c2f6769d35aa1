// The whole program on a real document: started with it on the command line, it shows the
// document paginated in its window; the zoom-in command and the close command then work on
// it through the command manager as the menus and keys run them.
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <set>
#include <string>
#include <vector>

#include "docmanager/DocDisp.h"
#include "document/Document.h"
#include "platform/Sound.h"
#include "shell/CommandManager.h"
#include "shell/ui/DocWindows.h"
#include "shell/ui/Program.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "view/Pagination.h"
#include "view/ui/DocForm.h"

namespace {

using shelluitest::App;
using shelluitest::RunLoopFor;

struct TRecordingSounds : platform::ISoundEventPlayer {
  void PlaySoundEvent(std::int32_t event) override { Events.push_back(event); }
  std::vector<std::int32_t> Events;
};

// The number of distinct colours of a window's picture (a painted page shows text on paper on
// the window's background).
int ColourCount(QWidget& widget) {
  const QImage image = widget.grab().toImage();
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
  return static_cast<int>(colours.size());
}

class EndToEndTest : public testing::Test {
 protected:
  EndToEndTest() {
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [] { platform::Application::Quit(3); });
    safety.start(20000);
    setup.ListenForHandOver = false;
    setup.Arguments = {file};
  }

  shelluitest::THome home;
  testsupport::TRecordingPresenter presenter;
  testsupport::ScopedProcessRoot root{&presenter};
  TRecordingSounds sounds;
  platform::TScopedService<platform::ISoundEventPlayer> soundScope{platform::SoundEventPlayerSlot, sounds};
  QTimer safety;
  const std::string file = testsupport::PrivateCopy(std::string(QV_TEST_DATA_DIR) + "/rtf/lo-formatting.rtf");
  TProgramSetup setup;
};

TEST_F(EndToEndTest, StartedWithADocumentZoomsInAndClosesIt) {
  bool checked = false;
  setup.OnStarted = [&] {
    TMainForm* form = GetMainForm();
    ASSERT_NE(form, nullptr);
    form->resize(900, 700);
    RunLoopFor(50);
    TDoc* doc = GetActiveDoc();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->FileName, file);
    // Paginated and painted in its own window, the active MDI child.
    EXPECT_GE(view::PageCount(*doc), 1);
    QMdiSubWindow* window = form->MdiArea()->activeSubWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(doc->Window, nullptr);
    EXPECT_EQ(window->widget(), static_cast<QWidget*>(doc->Window));
    EXPECT_TRUE(window->widget()->isVisible());
    EXPECT_GT(ColourCount(*window->widget()), 2);

    EXPECT_EQ(doc->Zoom, 100);
    CommandManager().Execute(6196);
    EXPECT_EQ(doc->Zoom, 110);
    EXPECT_EQ(doc->ZoomMode, zmNone);

    CommandManager().Execute(140);
    EXPECT_EQ(GetActiveDoc(), nullptr);
    EXPECT_EQ(GetDocDispatcher()->DocCount(), 0);
    // The window goes once the event loop has it again.
    QTimer::singleShot(20, form, [&checked, form] {
      EXPECT_TRUE(form->MdiArea()->subWindowList().isEmpty());
      checked = true;
      form->close();
    });
  };
  EXPECT_EQ(RunProgram(App(), setup), 0);
  EXPECT_TRUE(checked);
  EXPECT_EQ(sounds.Events, (std::vector<std::int32_t>{200, 10120, 2040, 220}));
  EXPECT_TRUE(presenter.Texts.empty());
}

// A window that refuses to close (the user cancelled the question about saving) keeps its
// document; asked again when the program closes, it lets it go.
struct TRefusingOnce : IDocWindowWidgets {
  bool CloseQuery(TDoc&) override { return Asked++ > 0; }
  int Asked = 0;
};

TEST_F(EndToEndTest, CloseKeepsADocumentWhoseWindowRefuses) {
  TRefusingOnce windows;
  platform::TScopedService<IDocWindowWidgets> windowScope{DocWindowWidgetsSlot, windows};
  bool open = false;
  setup.OnStarted = [&] {
    CommandManager().Execute(140);
    open = GetActiveDoc() != nullptr && GetActiveDoc()->FileName == file;
    GetMainForm()->close();
  };
  EXPECT_EQ(RunProgram(App(), setup), 0);
  EXPECT_TRUE(open);
  EXPECT_EQ(windows.Asked, 2);
  EXPECT_EQ(sounds.Events, (std::vector<std::int32_t>{200, 220}));
}

}  // namespace
