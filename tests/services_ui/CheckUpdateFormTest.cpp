// The Check for Updates dialog against a local HTTPS update server: a build without a server
// never connects, the latest-version and beta answers, the page of a newer version, the setup
// program downloaded on the worker and queued only when it matches the information's SHA-256,
// and the download given up from the dialog.
#include "services/ui/CheckUpdateForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <fstream>

#include "foundation/DataFolders.h"
#include "foundation/Options.h"
#include "foundation/OptionsState.h"
#include "foundation/Sha256.h"
#include "foundation/SystemHelpers.h"
#include "platform/Desktop.h"
#include "platform/Sound.h"
#include "platform/qt/QtHttp.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/services_ui/HttpsTestServer.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::Pattern;

using namespace services;


// The check sum is worked out from the bytes being served, so the information and the file agree
// by construction. A test that needs a mismatch passes altered data, such as the setup program
// with one more character.
AnsiString Digest(const std::string& data) { return Sha256Hex(Sha256(data.data(), data.size())); }

// Takes the place of the desktop so that no browser starts. It reports success and keeps the
// addresses in order, which lets a test check both what was opened and that nothing was.
class TRecordingDesktop : public platform::IDesktopServices {
 public:
  bool OpenUrl(const AnsiString& url) override {
    Opened.push_back(url);
    return true;
  }
  std::vector<AnsiString> Opened;
};

class TRecordingSounds : public platform::ISoundEventPlayer {
 public:
  void PlaySoundEvent(std::int32_t event) override { Played.push_back(event); }
  std::vector<std::int32_t> Played;
};

const char* const LatestText = "You are using the latest version of Quorvell.\r\rPlease try checking at a later date.";
const char* const CloseText =
    "Quorvell needs to be closed now for the update process to continue.\rThis will be done automatically after you "
    "have pressed the OK button.";
const char* const AbortText = "Do you really want to abort updating Quorvell?";

// The HTTPS server and its folder are shared by the suite, while the server settings and the
// queued program are reset around each test. The dialog runs with the real Qt transport; only the
// desktop, the message boxes and, in one test, the sounds are recorded. Each service is declared
// before its scope, so the scope is destroyed while the service it registered still exists.
class CheckUpdateFormTest : public dialogtest::DialogFixture {
 protected:
  static void SetUpTestSuite() {
    DialogFixture::SetUpTestSuite();
    // The folder comes first because the server is given paths inside it; the teardown deletes the
    // two in the opposite order.
    dir_ = new testsupport::TempDir();
    std::filesystem::create_directory(dir_->File("served"));
    server_ = new testsupport::THttpsTestServer(dir_->Path(), dir_->File("served"),
                                                std::string(QV_SOURCE_DIR) + "/tests/services_ui/https_server.py");
  }
  static void TearDownTestSuite() {
    delete server_;
    delete dir_;
  }
  void SetUp() override {
    // A failed assertion here skips the test body, so no dialog runs with an empty host, which
    // would look like a build without an update server. TearDown still runs.
    ASSERT_FALSE(server_->Host().empty()) << "the test server did not start";
    UpdateServer().Host = server_->Host();
    // The server's certificate is checked against this extra authority, so the tests go through
    // real HTTPS verification instead of turning it off.
    UpdateServer().Download.ExtraCaFile = server_->CaFile();
    UpdateServer().Download.StallTimeoutMs = 5000;
    StartAfterExitProgram.clear();
    StartAfterExitParameters.clear();
    SetProgramLocation(TProgramLocation{"/opt/quorvell/Quorvell", "/opt/quorvell/", "", false});
    presenter.Answer = mrOk;
  }
  void TearDown() override {
    // Assigning a fresh value drops the host, the authority file and the time limit together, so
    // nothing of the test server stays in this global setting. Removing the setup file below is no
    // error when a test left none.
    UpdateServer() = TUpdateServer();
    std::filesystem::remove(UpdateSetupFile());
    StartAfterExitProgram.clear();
    StartAfterExitParameters.clear();
  }
  // Replaces a file of the same name, which lets a loop serve new information for each case. The
  // temporary stream is closed at the end of the statement, so the data is complete before a
  // dialog asks for it.
  static void Serve(const std::string& name, const std::string& data) {
    std::ofstream(dir_->File("served/" + name), std::ios::binary) << data;
  }
  // The information file with General's lines and the given sections.
  static void Information(const std::string& general, const std::string& sections = "") {
    // general must end with a line end when sections follow; otherwise the first section heading
    // would be joined to the last setting.
    Serve(UpdateInformationName, "[General]\n" + general + sections);
  }
  // Runs the dialog; act gets it once it is up (and closes it should it not be a check dialog).
  bool Run(const std::function<void(TCheckUpdateForm&)>& act) {
    // The callback has to be registered before the dialog is executed, because that call blocks
    // until the dialog closes. act therefore runs inside the dialog's own event loop, and work it
    // starts may finish after it returns. The result tells whether a setup program was queued.
    bool acted = false;
    WhenModal([&](QWidget* w) {
      auto* form = qobject_cast<TCheckUpdateForm*>(w);
      // Another modal window is closed so that the run cannot hang on it; acted then stays false
      // and the check below fails the test.
      if (form == nullptr) return w->close(), void();
      acted = true;
      act(*form);
    });
    const bool queued = ExecuteCheckUpdateDialog();
    EXPECT_TRUE(acted);
    return queued;
  }

  static inline testsupport::TempDir* dir_ = nullptr;
  static inline testsupport::THttpsTestServer* server_ = nullptr;
  platform::TQtHttpTransport transport;
  platform::TScopedService<platform::IHttpTransport> transportScope{platform::HttpTransportSlot, transport};
  TRecordingDesktop desktop;
  platform::TScopedService<platform::IDesktopServices> desktopScope{platform::DesktopServicesSlot, desktop};
};

TEST_F(CheckUpdateFormTest, ABuildWithoutAnUpdateServerSaysSoAndNeverConnects) {
  UpdateServer().Host.clear();
  // 7 is a marker that no real check would store: finding it unchanged at the end shows that the
  // day of the check was not noted.
  Options()->Internal.LastChkForUpd = 7;
  EXPECT_FALSE(ExecuteCheckUpdateDialog());
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0], "This copy of Quorvell was built without an update server, so it cannot check for updates.");
  EXPECT_EQ(Options()->Internal.LastChkForUpd, 7);
}

TEST_F(CheckUpdateFormTest, TheContactingWindowNamesTheHostAndStaysOpen) {
  TContactingForm contacting("updates.example");
  contacting.show();
  EXPECT_EQ(contacting.TextLbl->text(), QStringLiteral("Contacting remote host updates.example. Please wait..."));
  EXPECT_EQ(contacting.windowTitle(), QStringLiteral("Check for Updates"));
  EXPECT_EQ(contacting.width(), contacting.TextLbl->width() + 45);
  // The window refuses to close while the host is being contacted, so it must still be visible
  // after this call; it goes only when the object is destroyed.
  contacting.close();
  EXPECT_TRUE(contacting.isVisible());
}

TEST_F(CheckUpdateFormTest, NoNewerVersionGivesTheLatestVersionOrTheHttpsBetaPage) {
  struct TCase {
    std::string General;
    AnsiString Shown;
    std::vector<AnsiString> Opened;
  };
  const std::vector<TCase> cases = {
      {"Update_Count=0\nBeta_Version=1.6.5.10\nBeta_URL=https://beta.example/\n", LatestText, {}},
      {"Update_Count=0\nBeta_Version=1.6.5.11\nBeta_URL=https://beta.example/\n",
       "You are using the latest public version of Quorvell.\r\rBut a new beta version of Quorvell - 1.6.5.11 - is "
       "available for download from our site.\r\rWould you like to visit the Betatesting page of the Quorvell site for "
       "information on this new beta version?",
       {"https://beta.example/"}},
      // A beta page that is not https is never opened nor offered.
      {"Update_Count=0\nBeta_Version=1.7.0.0\nBeta_URL=http://beta.example/\n", LatestText, {}},
  };
  // With Yes as the standing answer, any beta page that is offered is also opened, so an empty
  // list of opened addresses proves that no offer was made.
  presenter.Answer = mrYes;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.General);
    presenter.Texts.clear();
    desktop.Opened.clear();
    Information(c.General);
    // Both settings start with values other than the expected ones, so the checks after the run
    // show that the dialog wrote them in every case.
    Options()->Internal.LastChkForUpd = 7;
    Options()->Internal.ChkForUpdts = true;
    const bool first = &c == &cases.front();
    const bool queued = Run([first](TCheckUpdateForm& form) {
      EXPECT_TRUE(form.IntroLbl->isVisible());
      if (first)
        testsupport::ExpectLooksLike(form.grab().toImage(),
                                     QStringLiteral(QV_TEST_DATA_DIR "/services_ui/check-update-intro.png"));
      EXPECT_TRUE(form.AutoCheckChkBx->isChecked());
      form.AutoCheckChkBx->setChecked(false);
      form.ContinueBtn->click();
    });
    EXPECT_FALSE(queued);
    EXPECT_EQ(presenter.Texts, std::vector<AnsiString>{c.Shown});
    EXPECT_EQ(desktop.Opened, c.Opened);
    // The day of the check and the reminder box are kept whatever the answer.
    EXPECT_EQ(Options()->Internal.LastChkForUpd, TodayDateSortKey());
    EXPECT_FALSE(Options()->Internal.ChkForUpdts);
  }
}

TEST_F(CheckUpdateFormTest, ANewerVersionIsDownloadedVerifiedAndQueuedWithTheProgramFolder) {
  const std::string setup = Pattern(300000);
  Serve("setup.bin", setup);
  Information("Update_Count=3\nUpdate_URL=setup.bin\nUpdate_SHA256=" + Digest(setup) + "\n",
              "[Update_1]\nVersion=1.6.5.9\nType=0\n"
              "[Update_2]\nVersion=1.6.6.0\nType=2\nRelease_Date=20250301\nDetails=Faster saving||New dialogs\n"
              "[Update_3]\nVersion=1.7.0.0\nType=1\nRelease_Date=20250601\nDetails=Lists\n");
  TRecordingSounds sounds;
  platform::TScopedService<platform::ISoundEventPlayer> soundScope{platform::SoundEventPlayerSlot, sounds};
  const bool queued = Run([&sounds](TCheckUpdateForm& form) {
    // The click returns only once the information has been fetched and shown, so the widgets can
    // be checked straight after it.
    form.ContinueBtn->click();
    EXPECT_EQ(sounds.Played, std::vector<std::int32_t>{1002});  // the information sound
    EXPECT_FALSE(form.IntroLbl->isVisible());
    EXPECT_FALSE(form.ContinueBtn->isVisible());
    EXPECT_TRUE(form.NewVerFoundLbl->isVisible());
    EXPECT_EQ(form.NewVerFoundLbl->text().toStdString(),
              "A new minor version of Quorvell - 1.7.0.0 - is available.\nCompared to your current version of Quorvell, "
              "this latest version of Quorvell contains the following new features and changes:");
    const std::string changes = form.DetailsMemo->toPlainText().toStdString();
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the text begins with the newest version.
    EXPECT_EQ(changes.rfind("Version 1.7.0.0 (released on ", 0), 0u) << changes;
    EXPECT_NE(changes.find("Faster saving\nNew dialogs"), std::string::npos) << changes;
    EXPECT_EQ(changes.find("1.6.5.9"), std::string::npos);
    EXPECT_TRUE(form.UpdtBtn->isVisible());
    EXPECT_TRUE(form.UpdtPromptLbl->isVisible());
    EXPECT_EQ(form.CloseBtn->text(), QStringLiteral("Cancel"));
    testsupport::ExpectLooksLike(form.grab().toImage(),
                                 QStringLiteral(QV_TEST_DATA_DIR "/services_ui/check-update-found.png"));
    // Unlike the first button, this one only starts the worker and returns. The download ends
    // later in the dialog's event loop, which is why its outcome is checked after Run.
    form.UpdtBtn->click();
    EXPECT_TRUE(form.PreparingLbl->isVisible());
    EXPECT_TRUE(form.ProgressBar->isVisible());
    EXPECT_FALSE(form.UpdtBtn->isVisible());
    EXPECT_TRUE(form.Downloading());
  });
  EXPECT_TRUE(queued);
  EXPECT_EQ(presenter.Texts, std::vector<AnsiString>{CloseText});
  EXPECT_EQ(StartAfterExitProgram, UpdateSetupFile());
  EXPECT_EQ(StartAfterExitParameters, std::vector<AnsiString>{"-d/opt/quorvell/"});
  // Compared inside EXPECT_TRUE so that a mismatch does not print 300000 bytes.
  EXPECT_TRUE(testsupport::ReadFile(UpdateSetupFile()) == setup);
}

TEST_F(CheckUpdateFormTest, ASetupProgramThatIsNotTheOneTheInformationNamesNeverRuns) {
  const std::string setup = Pattern(50000);
  Serve("setup.bin", setup);
  // Without a newer version the dialog would not offer the update button, so every case needs this
  // section to reach the download.
  const std::string newer = "[Update_1]\nVersion=1.7.0.0\nType=1\n";
  struct TCase {
    std::string General;
    AnsiString Shown;
  };
  const AnsiString damaged =
      "The downloaded setup program does not match the update information: it may be damaged or altered, so "
      "Quorvell will not run it.\r\rPlease try updating again later.";
  const AnsiString unverifiable =
      "The update information of the server gives no valid setup program with its SHA-256 check sum, so Quorvell "
      "cannot verify the update.\r\rPlease try checking at a later date.";
  // The first digest is well formed but belongs to other bytes, so it fails only after the
  // download. The second case has no digest, and the third has the right one but a full address
  // where a path on the server is required.
  const std::vector<TCase> cases = {
      {"Update_Count=1\nUpdate_URL=setup.bin\nUpdate_SHA256=" + Digest(setup + "x") + "\n", damaged},
      {"Update_Count=1\nUpdate_URL=setup.bin\n", unverifiable},
      {"Update_Count=1\nUpdate_URL=http://elsewhere.example/setup.bin\nUpdate_SHA256=" + Digest(setup) + "\n",
       unverifiable},
      // An error page in place of the setup program: nothing is kept, nothing more is said.
      {"Update_Count=1\nUpdate_URL=status/404\nUpdate_SHA256=" + Digest(setup) + "\n", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.General);
    presenter.Texts.clear();
    Information(c.General, newer);
    const bool queued = Run([](TCheckUpdateForm& form) {
      form.ContinueBtn->click();
      form.UpdtBtn->click();
    });
    EXPECT_FALSE(queued);
    // An empty Shown stands for no message at all, not for a message with an empty text.
    EXPECT_EQ(presenter.Texts, c.Shown.empty() ? std::vector<AnsiString>{} : std::vector<AnsiString>{c.Shown});
    EXPECT_TRUE(StartAfterExitProgram.empty());
    EXPECT_FALSE(std::filesystem::exists(UpdateSetupFile()));
  }
}

TEST_F(CheckUpdateFormTest, ClosingDuringTheDownloadAsksAndGoesOnOrGivesUp) {
  // No: the download goes on to its end and the program is to close.
  const std::string slow = Pattern(200000);
  // The digest is that of the pattern of the same length, so this download passes the check only
  // if it arrives whole despite the question asked in the middle.
  Information("Update_Count=1\nUpdate_URL=slow/200000\nUpdate_SHA256=" + Digest(slow) + "\n",
              "[Update_1]\nVersion=1.7.0.0\nType=1\n");
  presenter.Answer = mrNo;
  bool stillOpen = false;
  EXPECT_TRUE(Run([&](TCheckUpdateForm& form) {
    form.ContinueBtn->click();
    form.UpdtBtn->click();
    // The timer fires in the dialog's event loop while the download is under way. Having the form
    // as its context, it is dropped if the form goes first.
    QTimer::singleShot(150, &form, [&] {
      form.CloseBtn->click();
      stillOpen = form.isVisible() && form.Downloading();
      // The No was for the abort question only. The notice that the program must close comes when
      // the download ends, and it is to be answered with OK.
      presenter.Answer = mrOk;
    });
  }));
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(presenter.Texts, (std::vector<AnsiString>{AbortText, CloseText}));
  EXPECT_TRUE(testsupport::ReadFile(UpdateSetupFile()) == slow);

  // Yes: the worker stops, its partial file goes, nothing is queued.
  std::filesystem::remove(UpdateSetupFile());
  // The first half left a program queued and TearDown does not run in between, so without this the
  // last checks would see the old state.
  StartAfterExitProgram.clear();
  presenter.Texts.clear();
  presenter.Answer = mrYes;
  // The digest belongs to the shorter data, so even a download that reached its end could not be
  // queued. The abort question as the only text shows that it was cut short, since a mismatch
  // would add a message of its own.
  Information("Update_Count=1\nUpdate_URL=slow/5000000\nUpdate_SHA256=" + Digest(slow) + "\n",
              "[Update_1]\nVersion=1.7.0.0\nType=1\n");
  EXPECT_FALSE(Run([&](TCheckUpdateForm& form) {
    form.ContinueBtn->click();
    form.UpdtBtn->click();
    QTimer::singleShot(300, &form, [&form] { form.CloseBtn->click(); });
  }));
  EXPECT_EQ(presenter.Texts, std::vector<AnsiString>{AbortText});
  EXPECT_TRUE(StartAfterExitProgram.empty());
  EXPECT_FALSE(std::filesystem::exists(UpdateSetupFile()));
}

}  // namespace
