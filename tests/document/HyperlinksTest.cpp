/*
 * Checks how OpenHyperlinkTarget sorts a link into web address, mail address, local file or
 * already open document, and what the user is asked or told on the way. Fakes for the desktop, the
 * document manager and the message box record what is asked of them. The fixture registers the
 * fakes before a test body runs, so a test sets their answers, makes the call and reads the
 * recorded lists. Those lists grow through a whole test unless it clears them, so later
 * expectations include the results of earlier calls.
 */
#include "document/Hyperlinks.h"

#include <gtest/gtest.h>

#include <vector>

#include "document/DocManagerServices.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"

namespace {

// Each call is recorded before the answer is given, so a failed open shows up in the lists too.
// The clipboard reports success even when Succeeds is false, because the failure test reads the
// copied address.
class RecordingDesktop : public platform::IDesktopServices {
 public:
  std::vector<AnsiString> Urls, Files, Clipboard;
  bool Succeeds = true;
  bool OpenUrl(const AnsiString& url) override {
    Urls.push_back(url);
    return Succeeds;
  }
  bool OpenLocalFile(const AnsiString& path) override {
    Files.push_back(path);
    return Succeeds;
  }
  bool SetClipboardText(const AnsiString& text) override {
    Clipboard.push_back(text);
    return true;
  }
};

class RecordingDocs : public IDocManagerServices {
 public:
  TDoc* OpenDoc = nullptr;  // what FindDoc answers for OpenName
  AnsiString OpenName;
  std::vector<TDoc*> Activated;
  std::vector<AnsiString> Opened;
  // Until a test sets both OpenName and OpenDoc the answer is null, so no target counts as an open
  // document.
  TDoc* FindDoc(const AnsiString& fileName, bool) override {
    return fileName == OpenName ? OpenDoc : nullptr;
  }
  void ActivateDocWindow(TDoc* doc) override { Activated.push_back(doc); }
  void OpenFile(const AnsiString& fileName) override { Opened.push_back(fileName); }
  bool HasDocumentExtension(const AnsiString& f) override { return f.ends_with(".rtf"); }
  std::uint8_t GetPictureType(const AnsiString& f) override { return f.ends_with(".png") ? 1 : 255; }
  bool IsWebFile(const AnsiString& f) override { return f.ends_with(".htm"); }
};

// Answers every box with one button and remembers the boxes.
class Presenter : public platform::IMessageDialogPresenter {
 public:
  std::uint8_t Press = mbNo;
  std::vector<platform::TMessageDialogDescription> Shown;
  platform::TMessageDialogAnswer ShowMessageDialog(const platform::TMessageDialogDescription& d) override {
    Shown.push_back(d);
    // The button is found by its Id, and the answer carries its modal result and index. A box
    // without the Press button gets the default answer below.
    for (int i = 0; i < static_cast<int>(d.Buttons.size()); ++i) {
      if (d.Buttons[i].Id == Press) return {d.Buttons[i].ModalResult, i, false, false};
    }
    return {};
  }
  void ShowPlainMessage(const AnsiString&, const AnsiString&) override {}
};

// The service scope is declared after the fakes, so it is destroyed before them. Keep that order,
// since it was handed references to them.
class HyperlinksTest : public ::testing::Test {
 protected:
  TMessageBoxScope boxes;
  RecordingDesktop desktop;
  RecordingDocs docs;
  Presenter presenter;
  platform::TServiceScope services;
  HyperlinksTest() {
    services.Register(platform::DesktopServicesSlot, desktop);
    services.Register(DocManagerServicesSlot, docs);
    services.Register(platform::MessageDialogPresenterSlot, presenter);
  }
};

TEST_F(HyperlinksTest, WebAndMailAddresses) {
  struct {
    const char* Target;
    const char* Opened;
  } const cases[] = {
      {"  example.com ", "http://example.com"},
      {"http://example.com/a", "http://example.com/a"},
      {"www.example.xy", "http://www.example.xy"},
      {"someone@example.com", "MAILTO:someone@example.com"},
      {"mailto:someone@example.com", "mailto:someone@example.com"},
      {"http://user@example.com/", "http://user@example.com/"},  // "@" with "//": web
  };
  for (const auto& c : cases) {
    // The whole list is compared below, so the address of the previous case has to go first.
    desktop.Urls.clear();
    OpenHyperlinkTarget(c.Target);
    EXPECT_EQ(desktop.Urls, std::vector<AnsiString>{c.Opened}) << c.Target;
  }
  EXPECT_TRUE(presenter.Shown.empty());
  EXPECT_TRUE(desktop.Files.empty());
}

TEST_F(HyperlinksTest, FailuresAreReportedAndTheAddressIsOnTheClipboard) {
  desktop.Succeeds = false;
  OpenHyperlinkTarget("example.org");
  EXPECT_EQ(desktop.Clipboard, std::vector<AnsiString>{"http://example.org"});
  OpenHyperlinkTarget("a@example.org");
  ASSERT_EQ(presenter.Shown.size(), 2u);
  EXPECT_NE(presenter.Shown[0].Text.find("You might wish to visit this URL manually:\r\rhttp://example.org"),
            AnsiString::npos);
  EXPECT_EQ(presenter.Shown[1].Text, "Error launching Mail client.");
}

TEST_F(HyperlinksTest, FilesAskFirstWithNoAsTheDefault) {
  // A scheme without a dot is no address; a file: link is a file even with a dotted name.
  const char* const targets[] = {"/home/me/run.sh", "file:///home/me/run.sh", "http://localhost"};
  for (const char* target : targets) {
    presenter.Shown.clear();
    presenter.Press = mbNo;
    // A target may end up in either list, and earlier rounds have already added entries, so the
    // test compares the sum with its value before the call.
    const size_t opened = desktop.Files.size() + desktop.Urls.size();
    OpenHyperlinkTarget(target);
    ASSERT_EQ(presenter.Shown.size(), 1u) << target;
    const auto& box = presenter.Shown[0];
    // A search from the back that starts at position 0 can match only there, so this tests that
    // the text begins with the question.
    EXPECT_EQ(box.Text.rfind(AnsiString("Opening ") + target + "\r\r", 0), 0u) << box.Text;
    EXPECT_EQ(box.Buttons[box.DefaultButton].Id, mbNo);
    EXPECT_EQ(desktop.Files.size() + desktop.Urls.size(), opened) << target;

    presenter.Press = mbYes;
    OpenHyperlinkTarget(target);
  }
  // Only the rounds answered with Yes add entries. The plain path and the file: link both come
  // down to /home/me/run.sh, hence the same entry twice.
  EXPECT_EQ(desktop.Files, (std::vector<AnsiString>{"/home/me/run.sh", "/home/me/run.sh"}));
  EXPECT_EQ(desktop.Urls, std::vector<AnsiString>{"http://localhost"});
}

TEST_F(HyperlinksTest, OpenDocumentsProgramFilesAndWebPages) {
  TDoc* doc = reinterpret_cast<TDoc*>(&docs);  // only compared
  docs.OpenName = "/d/open.rtf";
  docs.OpenDoc = doc;
  OpenHyperlinkTarget("file:/d/open.rtf");
  EXPECT_EQ(docs.Activated, std::vector<TDoc*>{doc});

  Options()->LoadSave.OpenHLinksInPlace = true;
  OpenHyperlinkTarget("/d/other.rtf");
  // The host localhost counts as this machine and %20 is decoded, which gives "/d/pic one.png".
  OpenHyperlinkTarget("file://localhost/d/pic%20one.png");
  EXPECT_EQ(docs.Opened, (std::vector<AnsiString>{"/d/other.rtf", "/d/pic one.png"}));

  // Pictures and web pages open without asking when not opened in place.
  Options()->LoadSave.OpenHLinksInPlace = false;
  OpenHyperlinkTarget("/d/page.htm");
  OpenHyperlinkTarget("/d/pic.png");
  EXPECT_EQ(desktop.Files, (std::vector<AnsiString>{"/d/page.htm", "/d/pic.png"}));
  EXPECT_TRUE(presenter.Shown.empty());

  // A file on another host is not opened.
  presenter.Press = mbYes;
  OpenHyperlinkTarget("file://server/share/x.doc");
  // No box had been shown before this call, so both come from it: the one answered with Yes, then
  // the message that the file can't be opened.
  ASSERT_EQ(presenter.Shown.size(), 2u);
  EXPECT_EQ(presenter.Shown[1].Text.rfind("Unable to open \"file://server/share/x.doc\".", 0), 0u);
}

}  // namespace
