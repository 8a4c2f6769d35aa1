/*
 * Gathers the source types, folders and target format for a conversion, hands them as a job to
 * RunBatchConversion and returns its report. ExecuteBatchConversion drives this: it takes the one
 * form that KeptForm owns, waits for OK, stores two of the choices in the options and moves the
 * file list from the form into the job. The form fills that list itself while handling OK, so the
 * run works on the files found at that click. During the run the host diverts message boxes into a
 * collector from the first Progress call until Finish.
 */
#include "dialogs/BatchConversionDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <unistd.h>

#include "foundation/DocumentFolders.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/ui/DlgButtons.h"
#include "platform/Dialogs.h"
#include "platform/ServiceSlot.h"
#include "platform/qt/QtShellDialogs.h"

namespace {

QString PathToQ(const AnsiString& path) { return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())); }
AnsiString QToPath(const QString& text) { return text.toUtf8().toStdString(); }

// The error_code overload makes a path that cannot be examined count as no folder instead of
// throwing. An empty path is refused before the file system is asked.
bool FolderExists(const AnsiString& folder) {
  std::error_code ec;
  return !folder.empty() && std::filesystem::is_directory(std::filesystem::path(folder), ec);
}

AnsiString CurrentFolder() {
  std::error_code ec;
  return WithTrailingSlash(std::filesystem::current_path(ec).string());
}

// The single owner of the form, empty until BatchConversionForm fills it. It is handed out by
// reference so that FreeBatchConversionForm can destroy the widget early; left to static
// destruction, it could outlive the QApplication it needs.
std::unique_ptr<TBatConvForm>& KeptForm() {
  static std::unique_ptr<TBatConvForm> form;
  return form;
}

}  // namespace

TBatConvForm::TBatConvForm(QWidget* parent) : TStdDlgForm(parent, 430, 210) {
  setObjectName(QStringLiteral("BatConvForm"));
  setWindowTitle(QStringLiteral("Batch Conversion"));
  SetHelpContext(37620);
  BrowseFolder = [](const AnsiString& title, AnsiString& folder) { return platform::BrowseForFolder(title, folder); };

  auto* intro = new QLabel(QStringLiteral("Convert all documents of the following types:"), this);
  intro->setGeometry(10, 10, 410, 18);
  // Must keep the order of BatchSourceTypes: the one index i picks the object name, the caption
  // and, in Patterns, the file pattern of a box.
  static const char* const names[] = {"RTFChkBx", "DOCChkBx", "DOCXChkBx", "ODTChkBx", "CODChkBx", "TXTChkBx"};
  for (std::size_t i = 0; i < TypeChkBxs.size(); ++i) {
    auto* box = new QCheckBox(QString::fromLatin1(BatchSourceTypes[i].Caption), this);
    box->setObjectName(QString::fromLatin1(names[i]));
    box->setProperty("tag", static_cast<int>(i) + 1);
    // Boxes 64 wide at steps of 66: the first starts at 20, the last at 20 + 5 * 66 = 350 and ends
    // at 414, within the form's width of 430.
    box->setGeometry(20 + static_cast<int>(i) * 66, 32, 64, 20);
    TypeChkBxs[i] = box;
  }
  auto* from = new QLabel(QStringLiteral("from folder:"), this);
  from->setGeometry(10, 62, 80, 20);
  SrcPathEdt = new QLineEdit(this);
  SrcPathEdt->setObjectName(QStringLiteral("SrcPathEdt"));
  SrcPathEdt->setReadOnly(true);
  SrcPathEdt->setGeometry(92, 60, 246, 22);
  SrcBtn = new QPushButton(QStringLiteral("Browse..."), this);
  SrcBtn->setObjectName(QStringLiteral("SrcBtn"));
  SrcBtn->setGeometry(344, 59, 76, 24);
  SubFoldChkBx = new QCheckBox(QStringLiteral("include subfolders"), this);
  SubFoldChkBx->setObjectName(QStringLiteral("SubFoldChkBx"));
  SubFoldChkBx->setGeometry(92, 86, 246, 20);
  auto* toThe = new QLabel(QStringLiteral("to the"), this);
  toThe->setGeometry(10, 114, 80, 20);
  DestFmtCmbBx = new QComboBox(this);
  DestFmtCmbBx->setObjectName(QStringLiteral("DestFmtCmbBx"));
  DestFmtCmbBx->setGeometry(92, 112, 80, 22);
  // Targets that are not available get no row, so a row number is not an index in BatchTargets;
  // the index travels as item data. If entry 1 is left out, entry 2 sits on row 1 and Target still
  // returns 2.
  for (std::size_t i = 0; i < BatchTargets.size(); ++i)
    if (BatchTargetAvailable(static_cast<int>(i)))
      DestFmtCmbBx->addItem(QString::fromLatin1(BatchTargets[i].Caption), static_cast<int>(i));
  auto* put = new QLabel(QStringLiteral("format, and put converted files"), this);
  put->setGeometry(180, 114, 240, 20);
  auto* to = new QLabel(QStringLiteral("to folder:"), this);
  to->setGeometry(10, 142, 80, 20);
  DestPathEdt = new QLineEdit(this);
  DestPathEdt->setObjectName(QStringLiteral("DestPathEdt"));
  DestPathEdt->setReadOnly(true);
  DestPathEdt->setGeometry(92, 140, 246, 22);
  DestBtn = new QPushButton(QStringLiteral("Browse..."), this);
  DestBtn->setObjectName(QStringLiteral("DestBtn"));
  DestBtn->setGeometry(344, 139, 76, 24);
  // Keyboard order: the types, the source, the sub-folders box, the target and its folder, then
  // the buttons of the bar.
  QWidget* previous = TypeChkBxs[0];
  // Each call links one pair, so previous moves on only past a widget that exists; a missing bar
  // button is skipped without breaking the chain. The read-only path fields are not linked in.
  for (QWidget* w : std::initializer_list<QWidget*>{TypeChkBxs[1], TypeChkBxs[2], TypeChkBxs[3], TypeChkBxs[4],
                                                    TypeChkBxs[5], SrcBtn, SubFoldChkBx, DestFmtCmbBx, DestBtn,
                                                    Buttons()->Buttons[0], Buttons()->Buttons[1]}) {
    if (w == nullptr) continue;
    setTabOrder(previous, w);
    previous = w;
  }
  TypeChkBxs[0]->setFocus();
  connect(SrcBtn, &QPushButton::clicked, this, [this] { SrcBtnClick(); });
  connect(DestBtn, &QPushButton::clicked, this, [this] { DestBtnClick(); });
}

// With no current row the data is invalid and the result is 0, the first entry of BatchTargets.
int TBatConvForm::Target() const {
  const QVariant data = DestFmtCmbBx->currentData();
  return data.isValid() ? data.toInt() : 0;
}

// MatchFixedString compares the whole caption and ignores case. A caption that is not in the list,
// such as a saved format that is no longer offered, selects the first row.
void TBatConvForm::SetTarget(const AnsiString& caption) {
  const int index = DestFmtCmbBx->findText(QString::fromLatin1(caption.c_str()), Qt::MatchFixedString);
  DestFmtCmbBx->setCurrentIndex(index >= 0 ? index : 0);
}

std::vector<AnsiString> TBatConvForm::Patterns() const {
  std::vector<AnsiString> patterns;
  for (std::size_t i = 0; i < TypeChkBxs.size(); ++i)
    if (TypeChkBxs[i]->isChecked()) patterns.push_back(BatchSourceTypes[i].Pattern);
  return patterns;
}

// The present path goes in through folder and the chosen one comes back in it. The field is
// written only when the browser returns true, so cancelling leaves it as it was.
void TBatConvForm::SrcBtnClick() {
  AnsiString folder = QToPath(SrcPathEdt->text());
  if (BrowseFolder && BrowseFolder("Choose a folder with documents to convert:", folder))
    SrcPathEdt->setText(PathToQ(WithTrailingSlash(folder)));
}

void TBatConvForm::DestBtnClick() {
  AnsiString folder = QToPath(DestPathEdt->text());
  if (BrowseFolder && BrowseFolder("Choose a folder to save converted documents to:", folder))
    DestPathEdt->setText(PathToQ(WithTrailingSlash(folder)));
}

void TBatConvForm::DlgButtonsClick(QObject* sender) {
  if (sender == Buttons()->Buttons[0]) {
    const std::vector<AnsiString> patterns = Patterns();
    if (patterns.empty()) {
      ShowInformation("Please choose at least one document type to convert.");
      // mrNone together with the early return keeps the dialog open, because the base class never
      // sees the click.
      SetModalResult(mrNone);
      return;
    }
    // The result stays in Files after the dialog closes, for ExecuteBatchConversion to take.
    // Buttons other than the first skip both checks.
    Files = ListBatchFiles(QToPath(SrcPathEdt->text()), patterns, SubFoldChkBx->isChecked(),
                           QToPath(DestPathEdt->text()));
    if (Files.empty()) {
      ShowInformation("Sorry, but the specified source folder does not contain document files of the requested type.");
      SetModalResult(mrNone);
      return;
    }
  }
  TStdDlgForm::DlgButtonsClick(sender);
}

// ---------------------------------------------------------------------------------------------

class TBatchDialogHost::TCollector : public platform::IMessageDialogPresenter {
 public:
  // previous_ has to be read before scope_ registers this object, or the collector would forward
  // boxes to itself. Members are initialised in declaration order, so previous_ must stay declared
  // above scope_.
  TCollector() : previous_(platform::MessageDialogPresenterSlot.IsRegistered() ? &platform::MessageDialogPresenterSlot.Get() : nullptr),
                 scope_(platform::MessageDialogPresenterSlot, *this) {}
  platform::TMessageDialogAnswer ShowMessageDialog(const platform::TMessageDialogDescription& d) override {
    // A box with a real choice goes to the presenter that was there before, which is how the
    // question of AskReplace reaches the user in mid-run. A box with one button is answered at
    // once with that button's result and index 0; one without buttons gives mrOk and -1.
    if (d.Buttons.size() > 1 && previous_ != nullptr) return previous_->ShowMessageDialog(d);
    Last = d.Text;
    platform::TMessageDialogAnswer answer;
    answer.ModalResult = d.Buttons.empty() ? mrOk : d.Buttons[0].ModalResult;
    answer.Button = d.Buttons.empty() ? -1 : 0;
    return answer;
  }
  void ShowPlainMessage(const AnsiString& text, const AnsiString&) override { Last = text; }
  AnsiString Last;

 private:
  platform::IMessageDialogPresenter* previous_;
  platform::TScopedService<platform::IMessageDialogPresenter> scope_;
};

// Both are defined here, where TCollector is complete, because unique_ptr needs the full type to
// delete it.
TBatchDialogHost::TBatchDialogHost() = default;
TBatchDialogHost::~TBatchDialogHost() = default;

void TBatchDialogHost::Progress(int number, int count, const AnsiString& file) {
  if (!collector_) collector_ = std::make_unique<TCollector>();
  // Emptied for each file, so that a message raised by file 3 is not reported as the reason why
  // file 4 failed.
  collector_->Last.clear();
  if (StatusText) StatusText(BatchProgressText(number, count, file));
}

bool TBatchDialogHost::AskPassword(AnsiString& password) { return Password && Password(password); }

AnsiString BatchReplaceQuestion(const AnsiString& target) {
  return "File \"" + target + "\" already exists. Do you want to replace it?";
}

// Any result other than the four answers, such as closing the box, counts as Cancel.
TBatchReplace TBatchDialogHost::AskReplace(const AnsiString& target) {
  switch (ShowMessageBox(BatchReplaceQuestion(target), mkConfirmation, mbsSaveAll)) {
    case mrYes: return TBatchReplace::Replace;
    case mrYesToAll: return TBatchReplace::ReplaceAll;
    case mrNo: return TBatchReplace::Keep;
    case mrNoToAll: return TBatchReplace::KeepAll;
    default: return TBatchReplace::Cancel;
  }
}

AnsiString TBatchDialogHost::LastMessage() { return collector_ ? collector_->Last : AnsiString(); }

// Destroying the collector ends its registration through scope_. LastMessage returns an empty text
// from then on, so this belongs after the run.
void TBatchDialogHost::Finish() { collector_.reset(); }

TBatConvForm& BatchConversionForm() {
  std::unique_ptr<TBatConvForm>& form = KeptForm();
  const TOptions* o = Options();
  if (!form) {
    form = std::make_unique<TBatConvForm>(nullptr);
    form->SrcPathEdt->setText(PathToQ(CurrentFolder()));
    form->SubFoldChkBx->setChecked(o != nullptr && o->LoadSave.BatConv_InclSubFldrs);
    form->SetTarget(o != nullptr ? o->LoadSave.BatConv_DestFmt : AnsiString());
    form->DestPathEdt->setText(PathToQ(WithTrailingSlash(GetInitialDocumentFolder())));
  } else {
    // On later uses the fields keep their values and the options are not read again; only a folder
    // that has since disappeared is replaced by its default.
    if (!FolderExists(QToPath(form->SrcPathEdt->text()))) form->SrcPathEdt->setText(PathToQ(CurrentFolder()));
    if (!FolderExists(QToPath(form->DestPathEdt->text())))
      form->DestPathEdt->setText(PathToQ(WithTrailingSlash(GetInitialDocumentFolder())));
  }
  return *form;
}

void FreeBatchConversionForm() { KeptForm().reset(); }

TBatchReport ExecuteBatchConversion(TBatchDialogHost& host) {
  TBatConvForm& form = BatchConversionForm();
  PlaceDialogWhenShown(&form);
  if (form.exec() != mrOk) return TBatchReport();
  // Reached only after OK, so a cancelled dialog leaves the options alone. The format is saved by
  // caption, which SetTarget looks up again, and so does not depend on row numbers.
  if (TOptions* o = Options()) {
    o->LoadSave.BatConv_InclSubFldrs = form.SubFoldChkBx->isChecked();
    o->LoadSave.BatConv_DestFmt = QToPath(form.DestFmtCmbBx->currentText());
  }
  TBatchJob job;
  job.SourceFolder = WithTrailingSlash(QToPath(form.SrcPathEdt->text()));
  job.TargetFolder = WithTrailingSlash(QToPath(form.DestPathEdt->text()));
  job.Target = form.Target();
  job.Files = std::move(form.Files);
  // A moved-from vector has unspecified contents; clearing it makes sure the kept form starts its
  // next use without old files.
  form.Files.clear();
  TBatchReport report = RunBatchConversion(job, host);
  host.Finish();
  if (host.StatusText) host.StatusText(AnsiString());
  return report;
}
