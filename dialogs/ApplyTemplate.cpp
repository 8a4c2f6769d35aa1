/*
 * Brings the page setup and styles of another document into the active one as a single undoable
 * operation, and runs the dialog that picks that document. The form owns one application object; a
 * change of list row or check box loads the picked source and applies it, or takes the application
 * back. Each new application first undoes the one before, so at most one is in the document at a
 * time. The first dialog button applies the pick if nothing is applied yet, and the cancelling one
 * undoes what the preview did.
 */
#include "dialogs/ApplyTemplate.h"

#include <QLabel>
#include <QVBoxLayout>

#include <memory>
#include <optional>

#include "docmanager/DocDisp.h"
#include "document/Document.h"
#include "document/FormatSubOperations.h"
#include "document/Fragment.h"
#include "document/Lists.h"
#include "document/Operation.h"
#include "document/Section.h"
#include "foundation/Options.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/QtText.h"

namespace {

const char* const ApplyPrompt =
    "Please choose from the list below the &document or template whose styles and page settings you wish to "
    "apply to the active document:";
constexpr std::uint8_t ApplyTemplateUndoName = 38;

// Where the dialog was last closed in this run.
std::optional<QPoint>& LastPosition() {
  // Empty until a dialog has been destroyed once; until then ShowApplyTemplateDialog leaves the
  // placing to PlaceDialogWhenShown.
  static std::optional<QPoint> position;
  return position;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void TTemplateApplication::UndoEarlier(bool reformat) {
  // Undo takes back the newest operation, so this relies on no other operation being committed
  // after the application. Without the flag it would undo the user's own last edit.
  if (!applied_) return;
  doc_.Undo(reformat);
  doc_.ClearRedoHistory();
  applied_ = false;
}

void TTemplateApplication::Apply(TDoc& source) {
  TDocChangeScope change(doc_);
  // No reformatting here, since the new application follows at once; Unapply, after which nothing
  // follows, passes true.
  UndoEarlier(false);
  auto operation = std::make_unique<TOperation>(doc_, ApplyTemplateUndoName);
  doc_.BeginOperation(operation.get());
  if (doc_.SectionCount() > 0 && source.ParCount() > 0) {
    // The section of the source's first paragraph gives the page setup. Without one the page
    // settings stay as they are and the styles are still applied.
    if (const TSection* section = source.PageSetupSectionOf(0)) {
      TDocRange main;
      doc_.GetMainTextRange(main);
      doc_.ChangePageSettings(section->PageSetup, main);
    }
  }
  if (doc_.Styles != nullptr && source.Styles != nullptr) {
    // The import works on a copy of the document's style sheet. The document's own sheet is
    // changed through ChangeStyleList, inside the open operation, which is what makes the change
    // undoable.
    auto sheet = MakeOwned(new TStyleList(&doc_));
    sheet->Assign(*doc_.Styles);
    TImportStylesInfo job(source.Styles.get());
    job.Mode = 1;
    for (std::int32_t i = 0; i < source.Styles->Count(); ++i) job.ToImport.push_back(i);
    sheet->ImportStyles(job, false);
    // Added and replaced styles both come from the source, so the lists of both have to be copied.
    // This must precede the move of the sheet into info.
    std::vector<std::int32_t> imported = job.Added;
    imported.insert(imported.end(), job.Replaced.begin(), job.Replaced.end());
    if (&source != &doc_) CopyListsOfImportedStyles(doc_, source, *sheet, imported);
    auto info = std::make_unique<TFormatStyleListInfo>();
    info->ChangedStyles = job.Replaced;
    info->OtherStyles = std::move(sheet);
    doc_.ChangeStyleList(nullptr, nullptr, std::move(info));
  }
  // The operation was lent by pointer at BeginOperation and stays owned here until CommitOperation
  // takes it over, after the post actions have run.
  doc_.EndOperation();
  doc_.ApplyPostActions();
  doc_.CommitOperation(std::move(operation));
  applied_ = true;
}

void TTemplateApplication::Unapply() { UndoEarlier(true); }

// ---------------------------------------------------------------------------------------------

TApplyTemplateForm::TApplyTemplateForm(QWidget* parent, TDocDispatcher& dispatcher, TDoc& doc)
    : TStdDlgForm(parent, 440, 320), dispatcher_(dispatcher), doc_(doc), application_(doc) {
  setWindowTitle("Apply Document Template");
  auto* prompt = new QLabel(AnsiToQ(ApplyPrompt), this);
  prompt->setWordWrap(true);
  QFont bold = prompt->font();
  bold.setBold(true);
  prompt->setFont(bold);
  DocList = new QListWidget(this);
  DocList->setObjectName("DocLstBx");
  prompt->setBuddy(DocList);
  Preview = new QCheckBox("Enable &preview", this);
  Preview->setObjectName("PreviewChkBx");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(8, 8, 8, 40);
  outer->addWidget(prompt);
  outer->addWidget(DocList, 1);
  outer->addWidget(Preview);

  // The rows are added in the order of sources_, and ApplyChosen uses the row number as index into
  // it.
  sources_ = ListStyleSources(dispatcher_, &doc_);
  for (const TStyleSource& s : sources_) DocList->addItem(AnsiToQ(s.Text));
  if (!sources_.empty()) DocList->setCurrentRow(0);
  const TOptions* o = Options();
  Preview->setChecked(o == nullptr || o->Internal.ApplyTemplatePreview);
  connect(DocList, &QListWidget::currentRowChanged, this, [this] { ApplyPreviewState(); });
  connect(Preview, &QCheckBox::toggled, this, [this](bool on) {
    if (TOptions* options = Options()) options->Internal.ApplyTemplatePreview = on;
    ApplyPreviewState();
  });
  connect(DocList, &QListWidget::itemDoubleClicked, this, [this] { Buttons()->Buttons[0]->Click(); });
  // The handlers do nothing before this point. The explicit call then shows the first source if
  // preview is on.
  events_ = true;
  ApplyPreviewState();
}

TApplyTemplateForm::~TApplyTemplateForm() {
  LastPosition() = pos();
  ReleaseStyleSource(dispatcher_, source_);
}

bool TApplyTemplateForm::ApplyChosen() {
  ReleaseStyleSource(dispatcher_, source_);
  const int row = DocList->currentRow();
  if (row < 0 || row >= static_cast<int>(sources_.size())) return false;
  source_ = LoadStyleSource(dispatcher_, sources_[static_cast<std::size_t>(row)].FileName);
  if (source_ == nullptr) return false;
  application_.Apply(*source_);
  return true;
}

void TApplyTemplateForm::ApplyPreviewState() {
  if (!events_) return;
  if (Preview->isChecked()) ApplyChosen();
  else application_.Unapply();
}

void TApplyTemplateForm::DlgButtonsClick(QObject* sender) {
  // The base class runs first, so that mrNone below can still override its result and keep the
  // dialog open when no source could be applied.
  TStdDlgForm::DlgButtonsClick(sender);
  auto* button = qobject_cast<TDlgButton*>(sender);
  if (button == nullptr) return;
  if (button->Kind() == 0) {
    if (!application_.Applied() && !ApplyChosen()) SetModalResult(mrNone);
  } else if (button->Kind() == 1) {
    application_.Unapply();
  }
}

bool ShowApplyTemplateDialog(TDocDispatcher& dispatcher, TDoc& doc) {
  TApplyTemplateForm form(nullptr, dispatcher, doc);
  if (LastPosition()) form.move(*LastPosition());
  else PlaceDialogWhenShown(&form);
  return form.exec() == mrOk;
}
