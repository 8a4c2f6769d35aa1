// Downloads from a local HTTPS server (python3's http.server behind ssl, with a certificate made
// for the run and trusted only by these requests): whole files, resumed ones, and the answers
// that must fail and leave no file.
#include "services/Download.h"
#include "services/LinkedPictureDownloads.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/qt/QtHttp.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/services_ui/HttpsTestServer.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::Pattern;

using namespace services;


// Runs DownloadFile and TLinkedPictureDownloads over real TLS connections and compares the
// received files with the byte pattern the server produces. One server and its certificate folder
// serve the whole suite, while each test has its own download folder and its own transport in the
// process-wide slot. The path part of the address selects how the server behaves. Tests that pass
// doSilent expect no message, and the others rely on the Retry answer set in SetUp.
class DownloadTest : public dialogtest::DialogFixture {
 protected:
  static void SetUpTestSuite() {
    DialogFixture::SetUpTestSuite();
    dir_ = new testsupport::TempDir();
    // The constructor writes the certificate into dir_, so the folder must exist first. It then
    // blocks until the script has printed its port line or closed its output, so Host() is final
    // on return.
    server_ = new testsupport::THttpsTestServer(dir_->Path(), "",
                                                std::string(QV_SOURCE_DIR) + "/tests/services_ui/https_server.py");
    host_ = server_->Host();
  }
  static void TearDownTestSuite() {
    // The server goes before its folder: its destructor ends the child process and waits for it,
    // and that process was given the certificate files in there.
    delete server_;
    delete dir_;
  }

  TDownloadSettings Settings() {
    TDownloadSettings settings;
    settings.ExtraCaFile = server_->CaFile();
    // Two seconds without progress bound the time the "stall" path can hold up the suite.
    settings.StallTimeoutMs = 2000;
    return settings;
  }
  std::string Local() const { return local_.File("download.bin"); }
  bool Download(const std::string& path, std::uint8_t options, TWorkerStatus* status = nullptr) {
    // Starting from 0xFF makes the check below meaningful: DownloadFile itself must clear the
    // flags, on failure as well as on success.
    std::uint8_t flags = 0xFF;
    const bool ok = DownloadFile(host_, path, Local(), flags, options, status, Settings());
    EXPECT_EQ(flags, 0);
    return ok;
  }

  static inline testsupport::TempDir* dir_ = nullptr;
  static inline testsupport::THttpsTestServer* server_ = nullptr;
  static inline std::string host_;
  testsupport::TempDir local_;
  // Declared before transportScope, which refers to it: members are destroyed in reverse order, so
  // the slot is given up while the transport still exists.
  platform::TQtHttpTransport transport;
  platform::TScopedService<platform::IHttpTransport> transportScope{platform::HttpTransportSlot, transport};
  void SetUp() override {
    ASSERT_FALSE(host_.empty()) << "the test server did not start";
    presenter.Answer = mrRetry;
  }
};

TEST_F(DownloadTest, WholeFilesArriveWithTheirProgress) {
  // Minus one is no valid size or position, so a callback that was never called shows up in the
  // checks.
  std::int64_t range = -1, position = -1;
  TDownloadSettings settings = Settings();
  settings.SetRange = [&](std::int64_t r) { range = r; };
  settings.SetPosition = [&](std::int64_t p) { position = p; };
  std::uint8_t flags = 0;
  ASSERT_TRUE(DownloadFile(host_, "file/300000", Local(), flags, doSilent, nullptr, settings));
  EXPECT_TRUE(testsupport::ReadFile(Local()) == Pattern(300000));
  EXPECT_EQ(range, 300000);
  EXPECT_EQ(position, 300000);
  // An empty file is a success too. It also has to replace the 300000 bytes left by the first
  // download.
  ASSERT_TRUE(Download("file/0", doSilent));
  EXPECT_TRUE(std::filesystem::exists(Local()));
  EXPECT_EQ(std::filesystem::file_size(Local()), 0u);
}

TEST_F(DownloadTest, ALostConnectionResumesWhereItStoppedAfterRetry) {
  ASSERT_TRUE(Download("once/100000", 0));
  EXPECT_TRUE(testsupport::ReadFile(Local()) == Pattern(100000));
  ASSERT_EQ(presenter.Texts.size(), 1u);
  // rfind with start position 0 can match only at the beginning, so this tests a prefix and leaves
  // the rest of the message open.
  EXPECT_EQ(presenter.Texts[0].rfind("The connection to " + host_ + " has been closed.", 0), 0u);
  // A file that changed on the server meanwhile is fetched again from its start.
  ASSERT_TRUE(Download("changing/50000", 0));
  EXPECT_TRUE(testsupport::ReadFile(Local()) == Pattern(50001));
}

TEST_F(DownloadTest, AnswersThatAreNotTheFileFailAndLeaveNothing) {
  for (const char* path : {"status/404", "status/500", "redirect", "nolength", "huge", "stall", "badrange/10000",
                           "once/20000"}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(Download(path, doSilent));
    EXPECT_FALSE(std::filesystem::exists(Local()));
  }
  EXPECT_TRUE(presenter.Texts.empty());
  // Plain http is refused unless the caller allows it: the https server does not answer it.
  std::uint8_t flags = 0;
  TDownloadSettings plain = Settings();
  plain.AllowHttp = true;
  EXPECT_FALSE(DownloadFile(host_, "file/10", Local(), flags, doSilent, nullptr, plain));
  // Cache only: no attempt.
  EXPECT_FALSE(Download("file/10", doSilent | doCacheFallback | doCacheOnly));
}

TEST_F(DownloadTest, LinkedPicturesAreFetchedSilentlyWithinTheReadersLimit) {
  TLinkedPictureDownloads pictures;
  pictures.Base = Settings();
  // The third argument limits the size in bytes: 5000 fits into 1 << 20 (1048576) but not into the
  // 4000 used further down.
  EXPECT_TRUE(pictures.DownloadHttpFile("https://" + host_ + "/file/5000", Local(), 1 << 20, 5));
  EXPECT_TRUE(testsupport::ReadFile(Local()) == Pattern(5000));
  std::filesystem::remove(Local());
  EXPECT_FALSE(pictures.DownloadHttpFile("https://" + host_ + "/file/5000", Local(), 4000, 5));
  EXPECT_FALSE(pictures.DownloadHttpFile("https://" + host_ + "/status/404", Local(), 1 << 20, 5));
  EXPECT_FALSE(pictures.DownloadHttpFile("ftp://" + host_ + "/file/10", Local(), 1 << 20, 5));
  EXPECT_FALSE(std::filesystem::exists(Local()));
  EXPECT_TRUE(presenter.Texts.empty());
}

TEST_F(DownloadTest, AWorkerAsksThroughItsStatusRecord) {
  TWorkerStatus status(wsDone, false);
  status.SetState(wsRunning);
  // Both threads use ended while the worker runs, hence the atomic. The plain ok is read only
  // after join, which orders the two accesses.
  std::atomic<bool> ended{false};
  bool ok = false;
  std::thread worker([&] {
    std::uint8_t flags = 0;
    ok = DownloadFile(host_, "once/40000", Local(), flags, 0, &status, Settings());
    ended = true;
  });
  // The worker's question is served on this thread, so it has to keep polling until the download
  // ends. Joining straight away would leave nobody to answer.
  while (!ended.load()) {
    status.ServeWorkerQuestion();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  worker.join();
  EXPECT_TRUE(ok);
  EXPECT_EQ(status.State(), wsDone);
  EXPECT_EQ(presenter.Texts.size(), 1u);
  EXPECT_TRUE(testsupport::ReadFile(Local()) == Pattern(40000));
}

}  // namespace
