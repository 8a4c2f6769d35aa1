#include "services/ui/CheckUpdateForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "document/Hyperlinks.h"
#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/Sha256.h"
#include "foundation/SystemHelpers.h"
#include "platform/Sound.h"
#include "services/HelpManager.h"

using namespace services;

namespace {

QString Q(const AnsiString& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

void CentreOnScreen(QWidget* window) {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
  }
}

// Progress bars count in kilobytes: an int holds the largest download allowed.
int Kilobytes(std::int64_t bytes) { return static_cast<int>(bytes / 1024); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// TContactingForm

TContactingForm::TContactingForm(const AnsiString& host) : QWidget(nullptr, Qt::Tool | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("ContactingForm"));
  setWindowTitle(QStringLiteral("Check for Updates"));
  QFont f(QStringLiteral("MS Sans Serif"));
  f.setPixelSize(11);
  setFont(f);
  TextLbl = new QLabel(Q("Contacting remote host " + host + ". Please wait..."), this);
  TextLbl->setObjectName(QStringLiteral("TextLbl"));
  TextLbl->adjustSize();
  // No bitmap is shipped: the text stands where it would follow it.
  const int bitmapWidth = 0, bitmapHeight = std::max(0, TextLbl->height());
  setFixedSize(bitmapWidth + TextLbl->width() + 45, bitmapHeight + 30);
  TextLbl->move(bitmapWidth + 30, (height() - TextLbl->height()) / 2);
}

void TContactingForm::closeEvent(QCloseEvent* e) { e->ignore(); }

// ---------------------------------------------------------------------------------------------
// TCheckUpdateForm

TCheckUpdateForm::TCheckUpdateForm(QWidget* parent) : TFormEx(parent) {
  setObjectName(QStringLiteral("CheckUpdateForm"));
  setWindowTitle(QStringLiteral("Check for Updates"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(470, 318);
  QFont bold = font();
  bold.setBold(true);

  // The reminder picture is not shipped: the logo column stays empty and takes no room.
  LogoImg = new QLabel(this);
  LogoImg->setObjectName(QStringLiteral("LogoImg"));
  LogoImg->setGeometry(0, 0, 0, 318);
  const int left = 14, width = 470 - 2 * left;

  IntroLbl = new QLabel(this);
  IntroLbl->setObjectName(QStringLiteral("IntroLbl"));
  IntroLbl->setText(QStringLiteral(
      "When you press the Continue button below, Quorvell will attempt to connect to our Web server to check for newer "
      "releases of Quorvell.\n\n\n\nClick Continue to check for updates now,\nor click Close if you do not wish to do "
      "the checking at present."));
  IntroLbl->setWordWrap(true);
  IntroLbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  IntroLbl->setGeometry(left, 14, width, 170);

  AutoCheckChkBx = new QCheckBox(QStringLiteral("&Remind me to check for updates on a monthly basis"), this);
  AutoCheckChkBx->setObjectName(QStringLiteral("AutoCheckChkBx"));
  AutoCheckChkBx->setFont(bold);
  AutoCheckChkBx->setGeometry(left, 200, width, 20);

  NewVerFoundLbl = new QLabel(this);
  NewVerFoundLbl->setObjectName(QStringLiteral("NewVerFoundLbl"));
  NewVerFoundLbl->setFont(bold);
  NewVerFoundLbl->setWordWrap(true);
  NewVerFoundLbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  NewVerFoundLbl->setGeometry(left, 12, width, 56);
  NewVerFoundLbl->hide();

  DetailsMemo = new QPlainTextEdit(this);
  DetailsMemo->setObjectName(QStringLiteral("DetailsMemo"));
  DetailsMemo->setReadOnly(true);
  DetailsMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  DetailsMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  DetailsMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  DetailsMemo->setGeometry(left, 72, width, 170);
  DetailsMemo->hide();

  UpdtPromptLbl = new QLabel(QStringLiteral("Click Update to continue."), this);
  UpdtPromptLbl->setObjectName(QStringLiteral("UpdtPromptLbl"));
  UpdtPromptLbl->setGeometry(left, 250, width, 18);
  UpdtPromptLbl->hide();

  PreparingLbl = new QLabel(QStringLiteral("Preparing the Quorvell update. Please wait..."), this);
  PreparingLbl->setObjectName(QStringLiteral("PreparingLbl"));
  PreparingLbl->setFont(bold);
  PreparingLbl->setAlignment(Qt::AlignCenter);
  PreparingLbl->setGeometry(left, 110, width, 20);
  PreparingLbl->hide();

  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->setTextVisible(false);
  ProgressBar->setGeometry(left, 140, width, 18);
  ProgressBar->hide();

  const int buttonTop = 318 - 36;
  ContinueBtn = new QPushButton(QStringLiteral("Continue >"), this);
  ContinueBtn->setObjectName(QStringLiteral("ContinueBtn"));
  ContinueBtn->setDefault(true);
  ContinueBtn->setGeometry(470 - left - 2 * 88 - 8, buttonTop, 88, 25);

  MoreDetailsBtn = new QPushButton(QStringLiteral("More Details..."), this);
  MoreDetailsBtn->setObjectName(QStringLiteral("MoreDetailsBtn"));
  MoreDetailsBtn->setGeometry(left, buttonTop, 100, 25);
  MoreDetailsBtn->hide();

  UpdtBtn = new QPushButton(QStringLiteral("Update >"), this);
  UpdtBtn->setObjectName(QStringLiteral("UpdtBtn"));
  UpdtBtn->setGeometry(470 - left - 2 * 88 - 8, buttonTop, 88, 25);
  UpdtBtn->hide();

  CloseBtn = new QPushButton(QStringLiteral("Close"), this);
  CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
  CloseBtn->setGeometry(470 - left - 88, buttonTop, 88, 25);

  connect(ContinueBtn, &QPushButton::clicked, this, [this] { ContinueBtnClick(); });
  connect(MoreDetailsBtn, &QPushButton::clicked, this, [this] { MoreDetailsBtnClick(); });
  connect(UpdtBtn, &QPushButton::clicked, this, [this] { UpdtBtnClick(); });
  connect(CloseBtn, &QPushButton::clicked, this, [this] { reject(); });

  const TOptions* o = Options();
  AutoCheckChkBx->setChecked(o == nullptr || o->Internal.ChkForUpdts);
  Status.SetState(wsIdle);
  timer_ = new QTimer(this);
  timer_->setInterval(100);
  connect(timer_, &QTimer::timeout, this, [this] { TimerTick(); });
  timer_->start();
  Closing = true;
}

TCheckUpdateForm::~TCheckUpdateForm() {
  timer_->stop();
  if (thread_.joinable()) {
    // Never left running: a worker that waits for an answer gives up at the stop value.
    Status.SetState(wsDone);
    thread_.join();
  }
  if (TOptions* o = Options()) o->Internal.ChkForUpdts = AutoCheckChkBx->isChecked();
}

void TCheckUpdateForm::Finish(int result) {
  Closing = true;
  SetModalResult(result);
  QDialog::done(result);
}

void TCheckUpdateForm::ContinueBtnClick() {
  CloseBtn->setText(QStringLiteral("Cancel"));
  const AnsiString file = MakeTempFileNameOfKind(tfkTemp);
  const TUpdateServer& server = UpdateServer();
  bool fetched = false;
  {
    TContactingForm contacting(server.Host);
    CentreOnScreen(&contacting);
    contacting.show();
    contacting.repaint();
    QApplication::processEvents();
    // The dialog takes no clicks while the information comes (the wait serves events).
    setEnabled(false);
    fetching_ = true;
    TDownloadSettings settings = server.Download;
    settings.AllowHttp = false;
    settings.MaxSize = MaxUpdateInformationSize;
    settings.SetRange = nullptr;
    settings.SetPosition = nullptr;
    std::uint8_t flags = 0;
    fetched = !file.empty() && DownloadFile(server.Host, UpdateInformationName, file, flags, 0, nullptr, settings);
    fetching_ = false;
    setEnabled(true);
  }
  if (!fetched) {
    WipeAndDeleteFile(file);
    Finish(mrCancel);
    return;
  }
  TUpdateInformation info;
  {
    TIniFile ini(file, false);
    EvaluateUpdateInformation(ini, info);
  }
  WipeAndDeleteFile(file);
  if (info.Worst == 4) {
    if (BetaOffered(info) && SafeBetaAddress(info.BetaUrl)) {
      if (ShowMessageBox("You are using the latest public version of Quorvell.\r\rBut a new beta version of Quorvell - " +
                             info.BetaVersion +
                             " - is available for download from our site.\r\rWould you like to visit the Betatesting "
                             "page of the Quorvell site for information on this new beta version?",
                         mkConfirmation, mbsYesNo) == mrYes)
        OpenHyperlinkTarget(info.BetaUrl);
    } else {
      ShowInformation("You are using the latest version of Quorvell.\r\rPlease try checking at a later date.");
    }
    Finish(mrCancel);
    return;
  }
  UpdateURL = info.UpdateUrl;
  SetupSha256 = info.SetupSha256;
  IntroLbl->hide();
  AutoCheckChkBx->hide();
  ContinueBtn->hide();
  NewVerFoundLbl->setText(
      Q("A new " + UpdateKindName(info.Worst) + " of Quorvell - " + info.Latest +
        " - is available.\nCompared to your current version of Quorvell, this latest version of Quorvell contains the "
        "following new features and changes:"));
  NewVerFoundLbl->show();
  DetailsMemo->setPlainText(Q(info.Changes));
  DetailsMemo->show();
  UpdtPromptLbl->show();
  MoreDetailsBtn->setVisible(!ProgramWebAddress().empty());
  UpdtBtn->show();
  UpdtBtn->setDefault(true);
  UpdtBtn->setFocus();
  platform::PlaySoundEvent(1002);
}

void TCheckUpdateForm::MoreDetailsBtnClick() {
  const AnsiString site = ProgramWebAddress();
  if (!site.empty()) OpenHyperlinkTarget(site + ReleaseNotesPath);
}

void TCheckUpdateForm::UpdtBtnClick() {
  // Without a digest to check it against, a setup program is never fetched nor run.
  if (SetupSha256.empty() || !SafeServerPath(UpdateURL)) {
    ShowMessageBox("The update information of the server gives no valid setup program with its SHA-256 check sum, so "
                   "Quorvell cannot verify the update.\r\rPlease try checking at a later date.",
                   mkError, mbsOK);
    Finish(mrCancel);
    return;
  }
  SetupFile = UpdateSetupFile();
  if (SetupFile.empty()) {
    ShowMessageBox("Cannot create file \"" + GetTempFolder() + DownloadedSetupName + "\".", mkError, mbsOK);
    Finish(mrCancel);
    return;
  }
  NewVerFoundLbl->hide();
  DetailsMemo->hide();
  UpdtPromptLbl->hide();
  MoreDetailsBtn->hide();
  UpdtBtn->setEnabled(false);
  UpdtBtn->hide();
  PreparingLbl->show();
  ProgressBar->setRange(0, 0);
  ProgressBar->show();
  Closing = false;
  Status.SetState(wsRunning);
  TDownloadSettings settings = UpdateServer().Download;
  settings.AllowHttp = false;
  settings.SetRange = [this](std::int64_t bytes) { range_.store(bytes, std::memory_order_relaxed); };
  settings.SetPosition = [this](std::int64_t bytes) { position_.store(bytes, std::memory_order_relaxed); };
  const AnsiString host = UpdateServer().Host, path = UpdateURL.front() == '/' ? UpdateURL.substr(1) : UpdateURL,
                   file = SetupFile;
  ended_.store(false);
  digest_.clear();
  thread_ = std::thread([this, host, path, file, settings] {
    std::uint8_t flags = 0;
    // The digest is computed here too, so that the GUI thread never reads the whole file.
    if (DownloadFile(host, path, file, flags, 0, &Status, settings) && !Sha256OfFile(file, digest_)) digest_.clear();
    ended_.store(true, std::memory_order_release);
  });
}

void TCheckUpdateForm::TimerTick() {
  if (!thread_.joinable()) return;
  const std::int64_t range = range_.load(std::memory_order_relaxed);
  if (range > 0) {
    ProgressBar->setRange(0, std::max(1, Kilobytes(range)));
    ProgressBar->setValue(Kilobytes(position_.load(std::memory_order_relaxed)));
  }
  if (Status.State() == wsQuestion) Status.ServeWorkerQuestion();
  // The end of the download is taken once the worker has ended (and made the digest).
  if (!ended_.load(std::memory_order_acquire)) return;
  switch (Status.State()) {
    case wsDone: {
      thread_.join();
      Finish(mrOk);
      Status.SetState(wsIdle);
      if (!QueueSetupWithDigest(SetupFile, SetupSha256, digest_)) {
        ShowMessageBox("The downloaded setup program does not match the update information: it may be damaged or "
                       "altered, so Quorvell will not run it.\r\rPlease try updating again later.",
                       mkError, mbsOK);
        break;
      }
      if (ShowMessageBox("Quorvell needs to be closed now for the update process to continue.\rThis will be done "
                         "automatically after you have pressed the OK button.",
                         mkInformation, ButtonSet(mbOK) | ButtonSet(mbCancel)) == mrOk) {
        SetupQueued = true;
      } else {
        // The setup program stays in the temporary folder; nothing runs at program end.
        StartAfterExitProgram.clear();
        StartAfterExitParameters.clear();
      }
      break;
    }
    default:
      thread_.join();
      Finish(mrCancel);
      Status.SetState(wsIdle);
      break;
  }
}

void TCheckUpdateForm::reject() {
  if (fetching_) return;  // the information comes first; the contacting window says so
  if (thread_.joinable()) {
    const std::uint8_t state = Status.State();
    if (state == wsDone || state == wsFailed) return;  // the timer ends the dialog at its next step
    const bool stop = Status.ConfirmStop([] {
      return ShowMessageBox("Do you really want to abort updating Quorvell?", mkConfirmation, mbsYesNo) == mrYes;
    });
    if (!stop) return;
    // The worker, seeing the stop value, deletes its partial file and ends; it asks nothing more.
    thread_.join();
    Status.SetState(wsIdle);
    Finish(mrCancel);
    return;
  }
  if (!Closing) {
    if (ShowMessageBox("Do you really want to abort updating Quorvell?", mkConfirmation, mbsYesNo) != mrYes) return;
  }
  Finish(mrCancel);
}

bool ExecuteCheckUpdateDialog() {
  if (!UpdateServerKnown()) {
    ShowInformation("This copy of Quorvell was built without an update server, so it cannot check for updates.");
    return false;
  }
  bool queued = false;
  {
    TCheckUpdateForm form(nullptr);
    CentreOnScreen(&form);
    form.exec();
    queued = form.SetupQueued;
  }
  NoteUpdateCheck();
  return queued;
}
