/*
 * Runs the setup's dialog: eight pages in a stack, with GoToPage doing the work that belongs to
 * each step before it shows the next page. The choices gather in options_, and the step to page 5
 * turns them into plan_ and starts a worker thread. The window and the worker meet in status_,
 * which Timer1 polls to move the progress bar, answer the worker's questions and go on or quit
 * when it ends. Cancel, Escape and the window's close button all lead to closeEvent, which asks
 * before it gives up. RunSetup opens the payload, runs the dialog and has the records saved
 * afterwards.
 */
#include "installer/ui/SetupWizard.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "foundation/FileAssoc.h"
#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "foundation/HandOver.h"
#include "foundation/MessageBox.h"
#include "installer/SetupUtils.h"
#include "platform/AtomicFile.h"
#include "platform/Shell.h"
#include "services/ui/DriveControls.h"

namespace installer {

// Indexed by page number, so the order must match the order in which the constructor adds pages to
// PgCtrl.
const char* const SetupPageTitles[8] = {
    "Welcome to the Quorvell Word Processor Setup",
    "License Agreement",
    "Choose Destination Folder",
    "Select Components",
    "Ready to Install",
    "Installing",
    "Associate With Document Types",
    "Installation Complete",
};

namespace {

constexpr const char* SetupCaption = "Quorvell Word Processor - Setup";
// The space text has a role of its own, so the standard painting shows only the name and the
// delegate draws the space itself.
constexpr int SpaceRole = Qt::UserRole + 1;
constexpr const char* RunningText =
    "A copy of Quorvell Word Processor is already running on your system.\rPlease close any running instance(s) of "
    "Quorvell Word Processor, then click OK in this dialog.";

QString ToQ(const AnsiString& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
AnsiString FromQ(const QString& s) { return s.toUtf8().toStdString(); }
// Message texts break lines with CR.
QString Lines(const char* text) { return QString::fromUtf8(text).replace(QLatin1Char('\r'), QLatin1Char('\n')); }

// Only the first occurrence is replaced; a text without the placeholder comes back unchanged.
AnsiString Replace(AnsiString text, const AnsiString& placeholder, const AnsiString& value) {
  const std::size_t at = text.find(placeholder);
  if (at != AnsiString::npos) text.replace(at, placeholder.size(), value);
  return text;
}

// A component row: the name on the left (grey for the program itself), its space on the right.
class TComponentDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The option is const, so the grey text colour for row 0 is set in a copy.
    QStyleOptionViewItem o(option);
    if (index.row() == 0) o.palette.setColor(QPalette::Text, o.palette.color(QPalette::Disabled, QPalette::Text));
    // The base class paints background, check box and name; the space text has to come after it or
    // it would be painted over.
    QStyledItemDelegate::paint(painter, o, index);
    const QString space = index.data(SpaceRole).toString();
    painter->save();
    painter->setPen(o.palette.color((option.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(option.rect.adjusted(0, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter, space);
    painter->restore();
  }
};

QPixmap Logo(int width, int height, bool small) {
  QPixmap pixmap(width, height);
  pixmap.fill(small ? Qt::white : QColor(0, 0, 128));
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink = small ? QColor(0, 0, 128) : Qt::white;
  p.setPen(QPen(ink, small ? 3 : 6));
  // The ring takes two thirds of the shorter side: 32 pixels in the 48 by 48 logo, 80 in the 120
  // by 245 one.
  const int d = std::min(width, height) * 2 / 3;
  const QRect ring((width - d) / 2, small ? (height - d) / 2 : 40, d, d);
  p.drawEllipse(ring);
  p.drawLine(ring.center(), ring.bottomRight());
  return pixmap;
}

}  // namespace

// Builds the pages first, then fills them from the stored settings and the command line, and
// starts the timers last. Most signals that react to changed values are connected only after the
// values are set, so filling the controls does not count as user input.
TMainDlgForm::TMainDlgForm(TAttachedFiles& files, const std::vector<AnsiString>& arguments, QWidget* parent)
    : QDialog(parent), files_(files) {
  setWindowTitle(SetupCaption);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(492, 351);
  // Without wait the program is detached and outlives the setup. With wait the window is blocked
  // for at most 10 seconds until the start and 60 until the end; a process still running then is
  // killed when the QProcess object goes.
  RunProgram = [](const AnsiString& program, const std::vector<AnsiString>& arguments, bool wait) {
    QStringList args;
    for (const AnsiString& a : arguments) args << ToQ(a);
    if (!wait) {
      QProcess::startDetached(ToQ(program), args);
      return;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(ToQ(program), args);
    if (process.waitForStarted(10000)) process.waitForFinished(60000);
  };
  IsProgramRunning = [] { return AnotherInstanceRunning(); };

  // The white top panel with the page title and the small logo.
  auto* top = new QWidget(this);
  top->setGeometry(0, 0, 492, 58);
  top->setAutoFillBackground(true);
  QPalette white = top->palette();
  white.setColor(QPalette::Window, Qt::white);
  top->setPalette(white);
  TopLbl = new QLabel(top);
  TopLbl->setGeometry(16, 8, 400, 42);
  QFont title(QStringLiteral("Arial"));
  title.setPixelSize(15);
  title.setBold(true);
  TopLbl->setFont(title);
  QPalette navy = TopLbl->palette();
  navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
  TopLbl->setPalette(navy);
  TopLbl->setWordWrap(true);
  auto* logoSmall = new QLabel(top);
  logoSmall->setGeometry(436, 5, 48, 48);
  logoSmall->setPixmap(Logo(48, 48, true));
  auto* logo = new QLabel(this);
  logo->setGeometry(0, 58, 120, 245);
  logo->setPixmap(Logo(120, 245, false));

  PgCtrl = new QStackedWidget(this);
  PgCtrl->setGeometry(128, 66, 356, 232);
  // Each call adds one page, so the order of the calls fixes the page numbers used by GoToPage.
  auto page = [&]() {
    auto* w = new QWidget;
    PgCtrl->addWidget(w);
    return w;
  };
  auto label = [](QWidget* parent, const QString& text, int x, int y, int w, int h) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, w, h);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
  };
  // 0 Welcome
  QWidget* p = page();
  WelcomeLbl = label(p, ToQ(Replace("This program will install Quorvell Word Processor (version 1.6.5.10%s) on your computer."
                                    "\n\n\n\n\nClick Next to continue. Click Cancel to quit Setup.",
                                    "%s", "")),
                     0, 0, 356, 232);
  // 1 License
  p = page();
  LicenseMemo = new QPlainTextEdit(p);
  LicenseMemo->setGeometry(0, 0, 356, 200);
  LicenseMemo->setReadOnly(true);
  LicenseMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  LicenseChkBx = new QCheckBox(QStringLiteral("I &accept all the terms of the above License Agreement"), p);
  LicenseChkBx->setGeometry(0, 208, 356, 20);
  // Ticked at the start; if the user clears it, the step from page 1 to page 2 asks whether to
  // cancel the installation.
  LicenseChkBx->setChecked(true);
  // 2 Destination
  p = page();
  QLabel* destLbl = label(p, QStringLiteral("Specify the &folder where you want to install Quorvell Word Processor:"), 0, 0, 356, 18);
  DestDirEdt = new QLineEdit(p);
  destLbl->setBuddy(DestDirEdt);
  DestDirEdt->setGeometry(0, 22, 356, 22);
  DestDirLstBx = new TDirectoryListBox(p);
  DestDirLstBx->setGeometry(0, 50, 356, 148);
  DestDirLstBx->ProgramFilesFolder = services::ProgramFilesFolder();
  DestDirCmbBx = new TDriveComboBox(p);
  DestDirCmbBx->setGeometry(0, 204, 356, 24);
  DestDirCmbBx->SetDirList(DestDirLstBx);
  // 3 Components
  p = page();
  SelCompLbl = label(p, QString(), 0, 0, 356, 50);
  SelCompLstBx = new QListWidget(p);
  SelCompLstBx->setGeometry(0, 52, 356, 128);
  SelCompLbl->setBuddy(SelCompLstBx);
  SelCompLstBx->setItemDelegate(new TComponentDelegate(SelCompLstBx));
  label(p, QStringLiteral("Required disk space:"), 0, 188, 200, 18);
  label(p, QStringLiteral("Available disk space:"), 0, 208, 200, 18);
  SelCompDiskSpaceReqLbl2 = label(p, QString(), 200, 188, 156, 18);
  SelCompDiskSpaceReqLbl2->setAlignment(Qt::AlignRight | Qt::AlignTop);
  SelCompDiskSpaceAvailLbl2 = label(p, QString(), 200, 208, 156, 18);
  SelCompDiskSpaceAvailLbl2->setAlignment(Qt::AlignRight | Qt::AlignTop);
  // 4 Start
  p = page();
  label(p, Lines("You are now ready to install Quorvell Word Processor.\r\rClick Next to begin installation. Click Back if "
                 "you want to review or change installation settings."),
        0, 0, 356, 100);
  InstallToAllChkBx = new QCheckBox(QStringLiteral("Install for &anyone who uses this computer"), p);
  InstallToAllChkBx->setGeometry(0, 200, 356, 20);
  // 5 Installing
  p = page();
  label(p, QStringLiteral("Installing"), 0, 0, 356, 18);
  InstallingLbl2 = label(p, QString(), 0, 22, 356, 18);
  QFont bold = InstallingLbl2->font();
  bold.setBold(true);
  InstallingLbl2->setFont(bold);
  label(p, QStringLiteral("Please wait..."), 0, 44, 356, 18);
  InstallingProgressBar = new QProgressBar(p);
  InstallingProgressBar->setGeometry(0, 70, 356, 20);
  InstallingProgressBar->setTextVisible(false);
  // 6 Associations
  p = page();
  label(p, QStringLiteral("Please check the document types that you want to associate with Quorvell Word Processor:"), 0, 0,
        356, 34);
  const char* assoc[4] = {"RTF Documents", "Encrypted COD Documents", "MS Word DOC Documents", "MS Word DOCX Documents"};
  // Box i stands for the letter 'A' + i in options_.Extensions and for entry i of the kinds list
  // in GoToPage; the three orders must stay the same.
  for (int i = 0; i < 4; ++i) {
    AssocChkBx[i] = new QCheckBox(QString::fromUtf8(assoc[i]), p);
    AssocChkBx[i]->setGeometry(8, 44 + 24 * i, 340, 20);
  }
  // 7 Finish
  p = page();
  FinishLbl = label(p, ToQ(Replace("Quorvell Word Processor 1.6.5.10%s has been successfully installed on your system."
                                   "\n\nClick Finish to exit this Setup.",
                                   "%s", "")),
                    0, 0, 356, 120);
  FinishChkBx = new QCheckBox(QStringLiteral("&Launch Quorvell Word Processor"), p);
  FinishChkBx->setGeometry(0, 200, 356, 20);

  // The buttons.
  auto* line = new QFrame(this);
  line->setGeometry(0, 305, 492, 2);
  line->setFrameShape(QFrame::HLine);
  BackBtn = new QPushButton(QStringLiteral("< &Back"), this);
  BackBtn->setGeometry(246, 316, 75, 25);
  NextBtn = new QPushButton(QStringLiteral("&Next >"), this);
  NextBtn->setGeometry(321, 316, 75, 25);
  NextBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  CancelBtn->setGeometry(408, 316, 75, 25);
  connect(BackBtn, &QPushButton::clicked, this, [this] { BNClick(-1); });
  connect(NextBtn, &QPushButton::clicked, this, [this] { BNClick(1); });
  // Goes through close() so that closeEvent can ask first.
  connect(CancelBtn, &QPushButton::clicked, this, [this] { close(); });

  // The records of an earlier installation.
  services::CopyLegacySettings();
  options_ = services::ReadInstallSettings();
  plan_.PreviousVersion = services::PreviousVersion();
  // Looks for the destination switch, written as "-d/opt/q" or as "-d" followed by the folder.
  // Surrounding quotes and then trailing slashes are cut off, and only an absolute path replaces
  // the stored folder. The first "-d" ends the search, even if its value is not used.
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const AnsiString& a = arguments[i];
    if (a.compare(0, 2, "-d") != 0) continue;
    AnsiString folder = a.size() > 2 ? a.substr(2) : (i + 1 < arguments.size() ? arguments[i + 1] : AnsiString());
    if (folder.size() >= 2 && folder.front() == '"' && folder.back() == '"') folder = folder.substr(1, folder.size() - 2);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (!folder.empty() && folder[0] == '/') options_.MainDir = folder;
    break;
  }
  // The component rows.
  for (int c = 0; c < ComponentCount; ++c) {
    auto* item = new QListWidgetItem(QString::fromUtf8(ComponentNames[c]), SelCompLstBx);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    // Row c follows bit c of the stored components: a value of 6 ticks rows 1 and 2. Row 0 ignores
    // its bit and is held at partially checked, the mark of the part that cannot be left out.
    item->setCheckState(c == 0 ? Qt::PartiallyChecked
                               : ((options_.Components >> c) & 1u) != 0 ? Qt::Checked : Qt::Unchecked);
  }
  // UpdateDiskSpace reads one entry per row, so the sizes must exist before itemChanged is
  // connected.
  rowSpace_.assign(ComponentCount, 0);
  SelCompLstBx->setCurrentRow(1);
  connect(SelCompLstBx, &QListWidget::itemChanged, this, [this] { SelCompLstBxClickCheck(); });
  InstallToAllChkBx->setChecked(options_.InstallToAll);
  FinishChkBx->setChecked(options_.Launch);
  SelCompLbl->setText(QStringLiteral("Uncheck boxes for the &components that you do not wish to install or upgrade (the "
                                     "required disk space is displayed on the right):"));

  // The destination.
  DestDirEdt->setText(ToQ(options_.MainDir));
  DestDirCmbBx->BuildList();
  DestDirLstBx->SetDirectory(options_.MainDir);
  // A drive is chosen from the path only if setting the directory has not already selected one.
  if (DestDirCmbBx->Drive().empty()) DestDirCmbBx->SetDrive(DriveOfPath(options_.MainDir, DestDirCmbBx->Drives()));
  connect(DestDirLstBx, &TDirectoryListBox::Changed, this, [this] {
    // Until the constructor is through, changes in the list do not overwrite the folder in the
    // edit field.
    if (!ready_) return;
    DestDirEdt->setText(ToQ(DestDirLstBx->Directory()));
    NormalizeDestFolder();
  });

  timer1_ = new QTimer(this);
  // Ten times a second is how often the worker's state is looked at; its questions and its end
  // wait for the next tick.
  timer1_->setInterval(100);
  connect(timer1_, &QTimer::timeout, this, [this] { Timer1(); });
  timer1_->start();
  timer2_ = new QTimer(this);
  timer2_->setInterval(1000);
  connect(timer2_, &QTimer::timeout, this, [this] { Timer2(); });
  timer2_->start();
  // 255 is no page number, so none of the steps tied to a previous page runs.
  GoToPage(255, 0);
  ready_ = true;
}

// Stops the timers so that no tick acts on a half-destroyed window, moves the worker's state off
// running or paused, and waits for the thread before the members it was started with go away.
TMainDlgForm::~TMainDlgForm() {
  timer1_->stop();
  timer2_->stop();
  if (thread_) {
    if (status_.State() == services::wsRunning || status_.State() == services::wsPaused)
      status_.SetState(services::wsDone);
    thread_->Join();
  }
}

int TMainDlgForm::CurrentPage() const { return PgCtrl->currentIndex(); }

// Depends on options_.MainDir, which takes over the edit field's folder only on the step from page
// 2 to page 3; until then the answer is for the earlier folder.
bool TMainDlgForm::IsPortableInstall() const { return IsRemovableDrive(options_.MainDir); }

// True means that the message was shown and the caller must give up its step. The user stays on
// the page and can press Next again after closing the program.
bool TMainDlgForm::ProgramRunningMessage() {
  if (!IsProgramRunning || !IsProgramRunning()) return false;
  ShowMessageBox(RunningText, mkInformation, mbsOK);
  return true;
}

void TMainDlgForm::CloseWizard(int result) {
  // Set before done(), so that a close event on the way out passes without the question.
  closeAllowed_ = true;
  done(result);
}

// The first switch does the work of the step and may return early, which leaves the current page
// and its buttons standing. Only when it falls through are buttons, title, page and focus set for
// the new page. Step 8 has no page: it is Finish on page 7.
void TMainDlgForm::GoToPage(int from, int to) {
  // An installation on a removable drive makes no associations, so the step from 5 goes straight
  // to 7.
  if (to == 6 && IsPortableInstall()) to = 7;
  switch (to) {
    case 1:
      // The text is loaded only while the memo is empty, so going back and forth does not extract
      // it again.
      if (from == 0 && LicenseMemo->toPlainText().isEmpty()) {
        if (ProgramRunningMessage()) return;
        NextBtn->setEnabled(false);
        CancelBtn->setEnabled(false);
        const AnsiString temp = MakeSetupTempFileName();
        bool ok = false;
        {
          // Covers only the extraction: this temporary copy is no part of the installation and is
          // deleted again below.
          services::TInstallLogSuspension quiet;
          ok = !temp.empty() && files_.ExtractFile(nullptr, "License.txt", temp);
        }
        std::string text;
        if (ok && platform::ReadWholeFile(temp, 1u << 20, text) == 0) LicenseMemo->setPlainText(ToQ(text));
        // MakeSetupTempFileName has already created the file, so it must go even if the extraction
        // failed.
        if (!temp.empty()) ::unlink(temp.c_str());
        NextBtn->setEnabled(true);
        CancelBtn->setEnabled(true);
        if (!ok) {
          CloseWizard(QDialog::Rejected);
          return;
        }
      }
      break;
    case 2:
      if (from == 1 && !LicenseChkBx->isChecked()) {
        if (ShowMessageBox("To install this program, you need to agree to all the terms\rof the Quorvell Word Processor "
                           "License Agreement.\rDo you really want to cancel the Quorvell install?",
                           mkInformation, mbsYesNo) == mrYes)
          CloseWizard(QDialog::Rejected);
        // Without consent the step ends here, whatever the answer; only Yes closes the wizard as
        // well.
        return;
      }
      break;
    case 3:
      // Coming back from page 4 the folder is the same, so the sizes are kept. Coming from page 2
      // the order counts: the folder is normalised, then stored, and only then are the sizes
      // worked out for it.
      if (from == 2) {
        NormalizeDestFolder();
        options_.MainDir = FromQ(DestDirEdt->text());
        // The exact sizes are kept; rounding to the cluster size is done separately for the row
        // texts and for the total.
        for (int c = 0; c < ComponentCount; ++c) rowSpace_[c] = files_.GetRequiredSpace(ComponentFiles[c], options_.MainDir);
        for (int c = 0; c < ComponentCount; ++c)
          SelCompLstBx->item(c)->setData(SpaceRole, ToQ(FormatDiskSpace(RoundUpToClusterSize(options_.MainDir, rowSpace_[c]))));
        UpdateDiskSpace();
      }
      break;
    case 4:
      InstallToAllChkBx->setVisible(!IsPortableInstall());
      break;
    case 5: {
      if (ProgramRunningMessage()) return;
      const bool portable = IsPortableInstall();
      services::InstallLog().Clear();
      // Loading the earlier log lets this run add to it, as SaveRecords writes the result back to
      // the same place.
      if (!portable) services::InstallLog().Load(JoinPath(options_.MainDir, InstallLogName));
      // From here on SaveRecords writes its records, even if the installation is stopped or fails.
      installingReached_ = true;
      // One bit per row: rows 0 and 2 give 1 + 4 = 5. Row 0 counts because partially checked is
      // not unchecked.
      selected_ = 0;
      for (int c = 0; c < ComponentCount; ++c)
        if (SelCompLstBx->item(c)->checkState() != Qt::Unchecked) selected_ |= 1u << c;
      plan_.Destination = options_.MainDir;
      plan_.Portable = portable;
      plan_.SelectedComponents = selected_;
      // Has to follow the clearing and loading of the log, or the entries for the folders made
      // here would be lost.
      CreateFolderPathLogged(options_.MainDir);
      plan_.PrepareInstall(files_);
      // The bar counts in int, so a larger total is capped at 0x7FFFFFFF. The queue is measured
      // after PrepareInstall has been given the files.
      InstallingProgressBar->setMaximum(static_cast<int>(std::min<std::int64_t>(files_.GetQueuedSize(), 0x7FFFFFFF)));
      InstallingProgressBar->setValue(0);
      status_.Progress = 0;
      // Progress and state are set before the thread starts; set later, they could overwrite what
      // the worker has already reported.
      status_.SetState(services::wsRunning);
      thread_ = std::make_unique<TInstallThread>(files_, status_);
      thread_->Start();
      break;
    }
    case 6:
      InstallingProgressBar->setValue(InstallingProgressBar->maximum());
      for (int i = 0; i < 4; ++i)
        AssocChkBx[i]->setChecked(options_.Extensions.find(static_cast<char>('A' + i)) != AnsiString::npos);
      break;
    case 7:
      if (!IsPortableInstall()) {
        static const char* const kinds[4] = {"_rtf", "_cod", "_doc", "_docx"};
        // Builds two forms of the same choice: with the first and third box ticked, letters
        // becomes "AC" for the settings and list becomes "qrvp_rtf_doc" for the installed program,
        // which is run with it and waited for.
        AnsiString letters, list = "qrvp";
        for (int i = 0; i < 4; ++i)
          if (AssocChkBx[i]->isChecked()) {
            letters += static_cast<char>('A' + i);
            list += kinds[i];
          }
        options_.Extensions = letters;
        RunProgram(JoinPath(options_.MainDir, services::ProgramFileName), {"-assoc", list}, true);
        WriteMenuEntry();
      }
      break;
    case 8:
      if (!IsPortableInstall())
        services::WriteUpdateLog(plan_.GetFolder(0), plan_.InstallTime, files_.PublicFiles);
      options_.Launch = FinishChkBx->isChecked();
      if (FinishChkBx->isChecked()) RunProgram(JoinPath(options_.MainDir, services::ProgramFileName), {}, false);
      CloseWizard(QDialog::Accepted);
      return;
    default:
      break;
  }
  BackBtn->setVisible(to != 0);
  // From page 5 on there is no way back, because files may already have been installed.
  BackBtn->setEnabled(to < 5);
  NextBtn->setEnabled(to != 5);
  NextBtn->setText(to == 7 ? QStringLiteral("&Finish") : QStringLiteral("&Next >"));
  CancelBtn->setEnabled(to != 7);
  TopLbl->setText(QString::fromUtf8(SetupPageTitles[to]));
  // Until this line CurrentPage() still names the old page, also for the functions called by the
  // steps above.
  PgCtrl->setCurrentIndex(to);
  switch (to) {
    case 1: LicenseMemo->setFocus(); break;
    case 2: DestDirEdt->setFocus(); break;
    case 3: SelCompLstBx->setFocus(); break;
    case 4: NextBtn->setFocus(); break;
    case 6: AssocChkBx[0]->setFocus(); break;
    default: break;
  }
}

void TMainDlgForm::BNClick(int delta) {
  const int page = CurrentPage();
  GoToPage(page, page + delta);
}

// Brings the typed folder into the form the later steps expect and writes it back to the edit
// field, from which GoToPage reads it.
void TMainDlgForm::NormalizeDestFolder() {
  AnsiString path = FromQ(DestDirEdt->text().trimmed());
  // A folder without a root is replaced by the drive box's drive.
  if (path.empty() || path[0] != '/') path = DestDirCmbBx->Drive().empty() ? AnsiString("/") : DestDirCmbBx->Drive();
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  const AnsiString programFiles = services::ProgramFilesFolder();
  const AnsiString drive = DriveOfPath(path, DestDirCmbBx->Drives());
  // ProgramFilesFolder() is taken to end in a delimiter, which the trimmed path no longer has, so
  // it is cut off for the comparison.
  const AnsiString filesNoSlash = programFiles.substr(0, programFiles.size() - 1);
  // A bare drive root or the program files folder gets the program's own folder added, so the
  // files do not land loose among others.
  if (path == drive || path == filesNoSlash) path = JoinPath(path, platform::ProgramFolderName);
  DestDirEdt->setText(ToQ(path));
}

void TMainDlgForm::UpdateDiskSpace() {
  std::int64_t required = 0;
  // Each component is rounded up by itself, so the total equals the sum of the rounded row sizes.
  for (int c = 0; c < ComponentCount; ++c)
    if (SelCompLstBx->item(c)->checkState() != Qt::Unchecked) required += RoundUpToClusterSize(options_.MainDir, rowSpace_[c]);
  const std::int64_t available = FreeDiskSpace(options_.MainDir);
  SelCompDiskSpaceReqLbl2->setText(ToQ(FormatDiskSpace(required)));
  SelCompDiskSpaceAvailLbl2->setText(ToQ(FormatDiskSpace(available)));
  // Other pages set Next by their own rules, so it is touched only while page 3 is showing.
  if (CurrentPage() == 3) NextBtn->setEnabled(required <= available);
}

// A click on row 0 changes its mark, which is put back at once. The blocker keeps that from
// calling this handler again, and the total needs no update because row 0 is always counted.
void TMainDlgForm::SelCompLstBxClickCheck() {
  QListWidgetItem* first = SelCompLstBx->item(0);
  if (first != nullptr && first->checkState() != Qt::PartiallyChecked) {
    const QSignalBlocker block(SelCompLstBx);
    first->setCheckState(Qt::PartiallyChecked);
    return;
  }
  UpdateDiskSpace();
}

void TMainDlgForm::WriteMenuEntry() {
  // The menu entry (the desktop's shortcut) of the installed program.
  AnsiString data = platform::UserDataHome();
  // An empty path or a bare "/" is no usable data folder, so no entry is written.
  if (data.size() <= 1) return;
  const AnsiString folder = WithTrailingPathDelim(data) + "applications/";
  CreateFolderPath(folder);
  const AnsiString entry = folder + DesktopEntryName;
  // The entry is logged only once it has been saved.
  if (SaveStringToFile(entry, DesktopEntryText(JoinPath(options_.MainDir, services::ProgramFileName))) == 0)
    services::InstallLog().LogFile(entry);
}

// Runs in the window's thread, so the worker's results and questions reach the controls without
// the worker touching them. For done and failed it joins the thread first and then sets the state
// to idle, so the next tick does not handle the same end twice.
void TMainDlgForm::Timer1() {
  switch (status_.State()) {
    case services::wsRunning:
      // 255 stands for no component yet and must not be used as an index into ComponentNames.
      if (status_.Component != 255) {
        InstallingProgressBar->setValue(std::min(status_.Progress.load(), InstallingProgressBar->maximum()));
        // A label can take a single "&" as a shortcut mark; doubled, it is shown as a character.
        const QString name = QString::fromUtf8(ComponentNames[status_.Component]).replace(QLatin1Char('&'), QStringLiteral("&&"));
        if (InstallingLbl2->text() != name) InstallingLbl2->setText(name);
      }
      break;
    case services::wsQuestion:
      status_.ServeWorkerQuestion();
      break;
    case services::wsDone:
      if (thread_) thread_->Join();
      status_.SetState(services::wsIdle);
      // GoToPage may turn this into page 7 for a removable drive.
      if (CurrentPage() == 5) GoToPage(5, 6);
      break;
    case services::wsFailed:
      if (thread_) thread_->Join();
      status_.SetState(services::wsIdle);
      CloseWizard(QDialog::Rejected);
      break;
    default:
      break;
  }
}

// Keeps the drive box up to date while drives come and go. If the list got shorter, the selected
// drive is kept when still present, otherwise the one holding the program files folder is taken.
// If not, the first drive that was not there before is selected.
void TMainDlgForm::Timer2() {
  if (TDriveComboBox::CurrentDriveMask() == DestDirCmbBx->DriveMask()) return;
  // A copy, because BuildList replaces the list that Drives() refers to.
  const std::vector<TDriveInfo> before = DestDirCmbBx->Drives();
  const AnsiString previous = DestDirCmbBx->Drive();
  DestDirCmbBx->BuildList();
  const std::vector<TDriveInfo>& now = DestDirCmbBx->Drives();
  auto has = [](const std::vector<TDriveInfo>& list, const AnsiString& root) {
    return std::any_of(list.begin(), list.end(), [&](const TDriveInfo& d) { return d.Root == root; });
  };
  if (now.size() < before.size()) {
    DestDirCmbBx->SetDrive(has(now, previous) ? previous : DriveOfPath(services::ProgramFilesFolder(), now));
    return;
  }
  for (const TDriveInfo& d : now)
    if (!has(before, d.Root)) {
      DestDirCmbBx->SetDrive(d.Root);
      return;
    }
}

// QDialog calls this for Escape; going through close() brings up the same question as Cancel.
void TMainDlgForm::reject() { close(); }

void TMainDlgForm::closeEvent(QCloseEvent* e) {
  if (closeAllowed_) {
    e->accept();
    // Named with its class on purpose: the override above would call close() and lead back here.
    QDialog::reject();
    return;
  }
  const bool running = status_.State() == services::wsRunning;
  bool quit = false;
  // Only Abort counts as consent; any other answer keeps the setup open.
  auto confirm = [&] {
    return ShowMessageBox("Setup is not complete. If you quit this setup program now,\rQuorvell will not be correctly "
                          "installed.\r\rYou may relaunch the setup program at a later time\rto complete the "
                          "installation of Quorvell.\r\rTo continue installing, click No.\rTo quit this setup program, "
                          "click Abort.",
                          mkConfirmation, mbsNoAbort) == mrAbort;
  };
  // While the worker is running, the question is put through status_, so that stopping is settled
  // together with it; otherwise it is asked directly.
  quit = running ? status_.ConfirmStop(confirm) : confirm();
  if (!quit) {
    e->ignore();
    return;
  }
  closeAllowed_ = true;
  // The window goes only after the worker has ended, since both use the same files and status.
  if (thread_) thread_->Join();
  e->accept();
  QDialog::reject();
}

bool TMainDlgForm::event(QEvent* e) {
  // The free space may have changed while the user was in another window, for instance by deleting
  // files.
  if (e->type() == QEvent::WindowActivate && CurrentPage() == 3) UpdateDiskSpace();
  return QDialog::event(e);
}

// Does nothing unless the installing step was reached, so a setup cancelled earlier leaves the
// stored settings as they were.
void TMainDlgForm::SaveRecords() {
  if (!installingReached_) return;
  services::TSetupOptions saved = options_;
  // Clears the low seven bits, keeps the higher ones and sets the ticked rows from 1 on: a stored
  // 0x83 with only row 2 ticked becomes 0x80 + 4 = 0x84. Bit 0 stays clear, as row 0 is no choice.
  std::uint32_t comps = options_.Components & ~0x7Fu;
  for (int c = 1; c < ComponentCount; ++c)
    if (SelCompLstBx->item(c)->checkState() == Qt::Checked) comps |= 1u << c;
  saved.Components = comps;
  saved.InstallToAll = InstallToAllChkBx->isChecked();
  saved.Launch = FinishChkBx->isChecked();
  services::SaveInstallSettings(saved);
  // An installation on a removable drive keeps its settings but leaves no uninstall entry and no
  // log.
  if (!IsPortableInstall()) {
    services::WriteUninstallEntry(options_.MainDir);
    services::InstallLog().Save(JoinPath(options_.MainDir, InstallLogName));
  }
}

// Returns 1 only for a damaged payload; a cancelled or failed installation also ends with 0.
int RunSetup(const AnsiString& setupFile, const std::vector<AnsiString>& arguments) {
  QApplication::setApplicationDisplayName(QString());
  TAttachedFiles files(setupFile);
  if (files.Corrupt()) {
    ShowMessageBox(CorruptSetupMessage, mkError, mbsOK);
    return 1;
  }
  // Declared after files, so it is destroyed first and the payload stays available to it
  // throughout.
  TMainDlgForm wizard(files, arguments);
  wizard.exec();
  // Reads the check boxes, so it has to be called while the wizard still exists, after its window
  // has closed.
  wizard.SaveRecords();
  return 0;
}

}  // namespace installer
