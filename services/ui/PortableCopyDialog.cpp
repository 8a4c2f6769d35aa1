/*
 * Runs the two-way installation wizard: an intro page, a destination page and a progress page
 * share one fixed window, and widgets are shown or hidden to switch between them. Next fills the
 * drive box, Install settles the folder, builds the copy lists and starts the worker thread, and
 * Timer1 polls until it can call Finish or reject the dialog. The worker and the window meet in
 * status_, which also carries the worker's questions and the request to stop. The lists must stay
 * unchanged while the worker runs, and the thread has to be joined before the form goes away.
 * Timer2 watches for drives being plugged in or removed while a removable target is being chosen.
 */
#include "services/ui/PortableCopyDialog.h"

#include <unistd.h>

#include <QCloseEvent>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <algorithm>

#include "foundation/DataFolders.h"
#include "foundation/FileAssoc.h"
#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "foundation/MessageBox.h"
#include "foundation/OptionsHolder.h"
#include "platform/Registry.h"
#include "services/InstallRecords.h"
#include "services/ui/DriveControls.h"
#include "shell/CommandManager.h"

namespace {

QString ToQ(const AnsiString& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
AnsiString FromQ(const QString& s) { return s.toUtf8().toStdString(); }
// The texts above mark line ends with carriage returns, while a QLabel breaks plain text at line
// feeds.
QString Lines(const char* text) { return QString::fromUtf8(text).replace(QLatin1Char('\r'), QLatin1Char('\n')); }

constexpr const char* IntroToDrive =
    "Installed on a removable drive (memory flash drive, external hard disk, etc), Quorvell Word Processor becomes "
    "portable and will travel with you.\r\r\rOnce created, such a portable copy of Quorvell can be run on any computer "
    "directly from the removable drive. No further install is required. Simply plug the removable drive into the host "
    "PC, then launch Quorvell from the removable drive itself: Quorvell will automatically use the settings stored on "
    "the removable drive. Any change to these settings will automatically be saved back to the removable drive. No "
    "traces will be left on the host PC.\r\r\rClick \"Next\" to proceed.";
constexpr const char* IntroToPC =
    "This will install a non-portable copy of Quorvell Word Processor on the current host computer.\r\rClick \"Next\" "
    "to proceed.";
constexpr const char* DestToDrive = "Please choose the removable drive and the folder where you want to install Quorvell:";
constexpr const char* DestToPC = "Please choose the fixed drive and the folder where you want to install Quorvell:";
constexpr const char* PSToDrive =
    "All the settings and files of your standard copy of Quorvell will automatically be transferred to that removable "
    "drive.\rIn effect, a portable clone of your current Quorvell copy will be created on the removable drive.\r\rNote "
    "that Quorvell files already present on the removable drive (if any) will be overwritten with the corresponding "
    "Quorvell files from your PC.";
constexpr const char* PSToPC =
    "All the settings and files of your portable copy of Quorvell will automatically be transferred to your PC. In "
    "effect, a non-portable clone of your portable Quorvell copy will be created on your PC.\r\rNote that Quorvell "
    "files already present on your PC (if any) will be overwritten with the corresponding Quorvell files from the "
    "removable drive.";

// The source device above the target device with an arrow between.
QPixmap CopyPicture(int width, int height, bool toPC) {
  // The picture is split into thirds: device, arrow, device. At height 284 a third is 94, so the
  // upper device starts at 10, the lower one at 178, and the arrow runs from 109 to 173.
  QPixmap pixmap(width, height);
  pixmap.fill(Qt::white);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const int third = height / 3;
  auto pc = [&](int top) {
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(200, 220, 255));
    p.drawRect(width / 2 - 30, top + third / 2 - 25, 60, 40);
    p.drawRect(width / 2 - 15, top + third / 2 + 18, 30, 6);
  };
  auto drive = [&](int top) {
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(255, 220, 150));
    p.drawRoundedRect(width / 2 - 14, top + third / 2 - 28, 28, 56, 4, 4);
  };
  if (toPC) {
    drive(10);
    pc(2 * third - 10);
  } else {
    pc(10);
    drive(2 * third - 10);
  }
  p.setPen(QPen(Qt::darkGray, 4));
  p.drawLine(width / 2, third + 15, width / 2, 2 * third - 15);
  p.drawLine(width / 2, 2 * third - 15, width / 2 - 10, 2 * third - 27);
  p.drawLine(width / 2, 2 * third - 15, width / 2 + 10, 2 * third - 27);
  return pixmap;
}

}  // namespace

// Builds all pages at once and leaves only the intro visible. Both timers are created stopped,
// because polling makes sense only once Next or Install has prepared what they read.
TInstallToForm::TInstallToForm(QWidget* parent, bool toPC) : QDialog(parent), toPC_(toPC) {
  setWindowTitle(toPC ? QStringLiteral("Install to PC") : QStringLiteral("Install to Removable Drive"));
  setFixedSize(505, 341);
  // Both actions are replaceable members, so Finish can be run without opening a folder or
  // starting a process. StartProgram passes each argument separately, which means a path with
  // spaces needs no quoting.
  OpenFolder = [](const AnsiString& folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(ToQ(folder))); };
  StartProgram = [](const AnsiString& program, const std::vector<AnsiString>& arguments) {
    QStringList args;
    for (const AnsiString& a : arguments) args << ToQ(a);
    QProcess::startDetached(ToQ(program), args);
  };
  Img = new QLabel(this);
  Img->setGeometry(8, 8, 130, 284);
  Img->setPixmap(CopyPicture(130, 284, toPC));
  auto label = [this](const QString& text, int x, int y, int w, int h) {
    auto* l = new QLabel(text, this);
    l->setGeometry(x, y, w, h);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
  };
  IntroLbl = label(Lines(toPC ? IntroToPC : IntroToDrive), 150, 8, 347, 284);
  DestLbl = label(QString(), 150, 8, 347, 40);
  DestDirCmbBx = new TDriveComboBox(this);
  DestDirCmbBx->setGeometry(150, 50, 347, 24);
  DestDirEdt = new QLineEdit(this);
  DestDirEdt->setGeometry(150, 80, 347, 22);
  DestDirLstBx = new TDirectoryListBox(this);
  DestDirLstBx->setGeometry(150, 108, 347, 100);
  DestDirLstBx->ProgramFilesFolder = services::ProgramFilesFolder();
  DestDirCmbBx->SetDirList(DestDirLstBx);
  PSLbl = label(QString(), 150, 214, 347, 80);
  ProgressLbl = label(QStringLiteral("Installing. Please wait..."), 150, 120, 347, 20);
  ProgressBar = new QProgressBar(this);
  ProgressBar->setGeometry(150, 146, 347, 20);
  ProgressBar->setTextVisible(false);
  for (QWidget* w : std::initializer_list<QWidget*>{DestLbl, DestDirCmbBx, DestDirEdt, DestDirLstBx, PSLbl, ProgressLbl, ProgressBar})
    w->hide();
  NextBtn = new QPushButton(QStringLiteral("Next >"), this);
  NextBtn->setGeometry(338, 306, 75, 25);
  NextBtn->setDefault(true);
  InstallBtn = new QPushButton(QStringLiteral("Install"), this);
  // Install occupies the same rectangle as Next, so exactly one of the two may be visible at a
  // time.
  InstallBtn->setGeometry(338, 306, 75, 25);
  InstallBtn->hide();
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  CancelBtn->setGeometry(422, 306, 75, 25);
  connect(NextBtn, &QPushButton::clicked, this, [this] { Next(); });
  connect(InstallBtn, &QPushButton::clicked, this, [this] { Install(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { close(); });
  // Picking a folder in the list overwrites the typed path, which is then normalized just as it is
  // again when Install starts.
  connect(DestDirLstBx, &TDirectoryListBox::Changed, this, [this] {
    DestDirEdt->setText(ToQ(DestDirLstBx->Directory()));
    NormalizeDestination();
  });
  timer1_ = new QTimer(this);
  timer1_->setInterval(50);
  connect(timer1_, &QTimer::timeout, this, [this] { Timer1(); });
  timer2_ = new QTimer(this);
  timer2_->setInterval(1000);
  connect(timer2_, &QTimer::timeout, this, [this] { Timer2(); });
}

TInstallToForm::~TInstallToForm() {
  timer1_->stop();
  timer2_->stop();
  // A joinable std::thread ends the program when destroyed, and the worker still uses lists_ and
  // status_, so it is joined here, before the members are released. A copy that has not finished
  // is first marked as failed.
  if (worker_.joinable()) {
    if (status_.State() != services::wsDone) status_.SetState(services::wsFailed);
    worker_.join();
  }
  // Removed only after the join, since the temporary settings file is one of the inputs of the
  // copy to a drive.
  if (!iniFile_.empty()) ::unlink(iniFile_.c_str());
}

void TInstallToForm::Next() {
  IntroLbl->hide();
  // The filter must be set before BuildList, and the list must be built before
  // UpdateDestinationPage, which reads the drive count and picks a drive.
  DestDirCmbBx->Filter = toPC_ ? 1 : 2;
  DestDirCmbBx->BuildList();
  PSLbl->setText(Lines(toPC_ ? PSToPC : PSToDrive));
  UpdateDestinationPage();
  DestLbl->show();
  NextBtn->hide();
  InstallBtn->show();
  InstallBtn->setDefault(true);
  // Drives are polled only for a removable target; in the other direction the list stays as built
  // here.
  if (!toPC_) timer2_->start();
}

void TInstallToForm::UpdateDestinationPage() {
  // An empty drive list blocks the page only when installing to a removable drive. The page then
  // shows just the bold request to connect one, and Install stays disabled until Timer2 finds a
  // drive.
  const bool none = !toPC_ && DestDirCmbBx->DriveCount() == 0;
  QFont font = DestLbl->font();
  font.setBold(none);
  DestLbl->setFont(font);
  for (QWidget* w : std::initializer_list<QWidget*>{DestDirCmbBx, DestDirEdt, DestDirLstBx, PSLbl}) w->setVisible(!none);
  InstallBtn->setEnabled(!none);
  if (none) {
    DestLbl->setText(Lines("\r\rPlease connect a removable drive to your computer."));
    return;
  }
  DestLbl->setText(QString::fromUtf8(toPC_ ? DestToPC : DestToDrive));
  // A drive is preselected only when none is selected, so the choice made by Timer2 just before
  // this call is kept. For a PC it is the drive holding the program files folder, otherwise the
  // first in the list.
  if (DestDirCmbBx->currentIndex() < 0) {
    const AnsiString drive = toPC_ ? DriveOfPath(services::ProgramFilesFolder(), DestDirCmbBx->Drives())
                                   : DestDirCmbBx->Drives().front().Root;
    DestDirCmbBx->SetDrive(drive);
    // The preferred drive may be absent from the filtered list; the first listed drive is then
    // used.
    if (DestDirCmbBx->currentIndex() < 0 && DestDirCmbBx->DriveCount() > 0)
      DestDirCmbBx->SetDrive(DestDirCmbBx->Drives().front().Root);
  }
}

void TInstallToForm::NormalizeDestination() {
  const AnsiString typed = FromQ(DestDirEdt->text());
  const AnsiString root = DriveOfPath(typed.empty() ? AnsiString("/") : typed, DriveLister());
  // The path is of the wrong kind when it is removable while installing to a PC, or not removable
  // while installing to a drive. Relative and empty input is not judged here.
  const bool wrongKind = !typed.empty() && typed[0] == '/' && IsRemovableDrive(typed) == toPC_;
  AnsiString path = services::NormalizeCopyDestination(typed, DestDirCmbBx->Drive(), toPC_, root, wrongKind);
  const AnsiString programFiles = services::ProgramFilesFolder();
  // The bare program files folder is never the target itself: with "/opt/" as that folder, the
  // path "/opt" becomes "/opt/Quorvell". The comparison drops the last character, the trailing
  // separator.
  if (path == programFiles.substr(0, programFiles.size() - 1)) path += "/Quorvell";
  DestDirEdt->setText(ToQ(path));
}

void TInstallToForm::Install() {
  timer2_->stop();
  NormalizeDestination();
  const AnsiString folder = FromQ(DestDirEdt->text());
  // The folder is created before any widget is hidden, so after a failure the destination page is
  // still there for another choice.
  if (!CreateFolderPath(folder)) {
    ShowError("Cannot create folder \"" + folder + "\".");
    return;
  }
  for (QWidget* w : std::initializer_list<QWidget*>{DestLbl, DestDirCmbBx, DestDirEdt, DestDirLstBx, PSLbl}) w->hide();
  ProgressLbl->show();
  ProgressBar->show();
  InstallBtn->setEnabled(false);
  destFolder_ = WithTrailingPathDelim(folder);
  // Favourites of documents in the data folder name them relative to it, so that they follow
  // the data to the copy.
  services::MakeFavoriteLinksPortable(FavoritesFolder(), GetDataFolder(dfkUserDocuments));
  const AnsiString program = ProgramLocation().Folder;
  if (toPC_) {
    lists_ = services::ToPCLists(program, services::GetPCDataFolder(4), destFolder_);
  } else {
    // Unlike the file made in Finish, this one is kept in a member, because the worker reads it
    // later and the destructor deletes it.
    iniFile_ = MakeTempFileName(".ini");
    if (!iniFile_.empty()) OptionsHolder().SaveOptionsToIniFile(iniFile_);
    lists_ = services::ToDriveLists(program, GetDataFolder(dfkUserDocuments), iniFile_, destFolder_);
  }
  // The range is 110 percent of the number of sources, rounded to the nearest whole: 200 sources
  // give 220, 25 give 28. Timer1 fills whatever remains when the copy is done.
  ProgressBar->setMaximum(static_cast<int>((lists_.Sources.size() * 110 + 50) / 100));
  ProgressBar->setValue(0);
  status_.Progress = 0;
  // The state must be running before the timer and the thread start. status_ is constructed with
  // wsFailed, and Timer1 would take that for a failed copy and reject the dialog.
  status_.SetState(services::wsRunning);
  timer1_->start();
  worker_ = std::thread([this] { services::RunCopyLists(lists_, status_); });
}

void TInstallToForm::Timer1() {
  switch (status_.State()) {
    case services::wsRunning: ProgressBar->setValue(status_.Progress.load()); break;
    // Questions from the worker are served in this timer slot because Qt widgets may be used only
    // on the thread that runs the window.
    case services::wsQuestion: status_.ServeWorkerQuestion(); break;
    case services::wsFailed:
      timer1_->stop();
      if (worker_.joinable()) worker_.join();
      closeAllowed_ = true;
      done(QDialog::Rejected);
      break;
    case services::wsDone:
      timer1_->stop();
      // The thread is joined before Finish, so nothing is still writing into the destination when
      // the log and the menu entry are made.
      if (worker_.joinable()) worker_.join();
      ProgressBar->setValue(ProgressBar->maximum());
      Finish();
      break;
    default: break;
  }
}

void TInstallToForm::Finish() {
  const AnsiString program = destFolder_ + services::ProgramFileName;
  if (toPC_) {
    services::TInstallLog log;
    // An install log already in the destination is loaded first, so the new entries are added to
    // it.
    log.Load(destFolder_ + InstallLogName);
    // The menu entry of the new copy.
    const AnsiString data = platform::UserDataHome();
    // A data folder that is empty or just "/" gets no menu entry. The entry is logged only when it
    // was really written.
    if (data.size() > 1) {
      const AnsiString entry = WithTrailingPathDelim(data) + "applications/" + DesktopEntryName;
      CreateFolderPath(ExtractFilePath(entry));
      if (SaveStringToFile(entry, DesktopEntryText(program)) == 0) log.LogFile(entry);
    }
    for (std::size_t i = 0; i < services::ProgramOwnFileCount; ++i) log.LogFile(destFolder_ + services::ProgramOwnFiles[i]);
    log.Save(destFolder_ + InstallLogName);
    services::WriteUninstallEntry(destFolder_);
    // The settings move into the new copy's registry: it reads them from the file and ends.
    // Paths on the removable drive stay absolute there; those in the data folder keep their
    // data-folder form and so point into the new copy's data folders.
    const AnsiString ini = MakeTempFileName(".ini");
    if (!ini.empty()) {
      services::TProgramDrivePathsKept absolute;
      OptionsHolder().SaveOptionsToIniFile(ini);
    }
    // The program is started detached and reads the settings file after this call has returned, so
    // the file is not deleted here.
    StartProgram(program, {"-lsi", "-sfn", ini, "-ssr", "-sd"});
    ShowInformation("A non-portable copy of Quorvell has been successfully installed to your PC.\r\rTo launch it, "
                    "double-click the Quorvell shortcut on your Desktop.");
  } else {
    ShowInformation("A portable copy of your Quorvell has been successfully installed to drive \"" +
                    DriveOfPath(destFolder_, DriveLister()) + "\".\r\rTo launch it, run the following executable file:\r\r" +
                    program);
    OpenFolder(destFolder_);
  }
  closeAllowed_ = true;
  done(QDialog::Accepted);
}

void TInstallToForm::Timer2() {
  if (TDriveComboBox::CurrentDriveMask() == DestDirCmbBx->DriveMask()) return;
  // A copy is needed, because BuildList replaces the list that the comparison below starts from.
  const std::vector<TDriveInfo> before = DestDirCmbBx->Drives();
  const AnsiString previous = DestDirCmbBx->Drive();
  DestDirCmbBx->BuildList();
  const std::vector<TDriveInfo>& now = DestDirCmbBx->Drives();
  auto has = [](const std::vector<TDriveInfo>& list, const AnsiString& root) {
    return std::any_of(list.begin(), list.end(), [&](const TDriveInfo& d) { return d.Root == root; });
  };
  if (now.size() < before.size()) {
    if (has(now, previous)) DestDirCmbBx->SetDrive(previous);
  } else {
    // Also reached when one drive was swapped for another between two ticks: with A before and B
    // now, the sizes are equal and B is selected as the new one.
    for (const TDriveInfo& d : now)
      if (!has(before, d.Root)) {
        DestDirCmbBx->SetDrive(d.Root);
        break;
      }
  }
  UpdateDestinationPage();
}

// Escape ends up here; going through close() gives it the same confirmation as the Cancel button
// and the window frame.
void TInstallToForm::reject() { close(); }

void TInstallToForm::closeEvent(QCloseEvent* e) {
  // Without a running copy the window closes at once. The base class reject is called by its
  // qualified name, since the override would call close() again.
  if (closeAllowed_ || status_.State() != services::wsRunning) {
    e->accept();
    QDialog::reject();
    return;
  }
  const bool stop = status_.ConfirmStop([this] {
    // A confirmed abort is remembered and not asked twice; after a refusal the next attempt to
    // close asks again.
    if (aborted_) return true;
    aborted_ = ShowMessageBox("Are you sure that you want to abort the installation?", mkConfirmation, mbsNoAbort) == mrAbort;
    return aborted_;
  });
  if (!stop) {
    e->ignore();
    return;
  }
  // The worker ends after the file it copies and asks nothing more.
  if (worker_.joinable()) worker_.join();
  closeAllowed_ = true;
  e->accept();
  QDialog::reject();
}

// The direction follows from the running program: a portable copy installs to the PC, an installed
// one to a drive. Accepted is set only at the end of Finish.
bool ExecuteInstallToDialog() {
  TInstallToForm form(nullptr, PortableMode());
  return form.exec() == QDialog::Accepted;
}
