/*
 * Offers documents and templates as sources of styles, loads the chosen one and collects the
 * styles to import, and separately lets the user pick one style name of the active document.
 * ListStyleSources fills the import form, each change of row loads a source through
 * LoadStyleSource, and OK writes the chosen style indexes into the caller's job. A source may be
 * an open document or one loaded just for this purpose, so it is given up through
 * ReleaseStyleSource, which tells the two apart. Both forms let the base class handle a button
 * first and then take the result back if the input will not do.
 */
#include "dialogs/ImportStyles.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <memory>

#include "dialogs/StyleEditor.h"
#include "docfiles/DocLoad.h"
#include "docmanager/DocDisp.h"
#include "document/Document.h"
#include "document/DocumentFlags.h"
#include "document/Lists.h"
#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/StrUtils.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/QtText.h"

namespace {

const char* const ImportPrompt =
    "Please choose from the list below the document or template\rwhose styles you want to apply to the active "
    "document.\rSelect the styles to import, then click OK.";
const char* const NoStylesChosenMessage = "Please select the styles to be imported.";
const char* const MissingStyleMessage =
    "The \"%s\" style is not present in the active document.\r\rPlease choose a style from the list, or clear the "
    "\"Style\" box.";
const char* const CannotOpenMessage = "Cannot open file \"%s\".";

// Message texts break lines with CR.
QString LabelText(const char* text) { return AnsiToQ(text).replace('\r', '\n'); }

}  // namespace

// Templates are added before open documents and a file already listed is skipped, so an open
// template appears once, as a template.
std::vector<TStyleSource> ListStyleSources(TDocDispatcher& dispatcher, const TDoc* exclude) {
  std::vector<TStyleSource> sources;
  const AnsiString own = exclude != nullptr ? exclude->FileName : AnsiString();
  auto add = [&](const AnsiString& file) {
    if (file.empty() || file == own) return;
    for (const TStyleSource& s : sources)
      if (s.FileName == file) return;
    const AnsiString folder = dispatcher.GetTemplatesFolder();
    // A file under the templates folder is named by its path below it, any other by its bare name.
    // With the folder "/t/", "/t/a/Letter" gives Template "a/Letter", while "/home/Letter" gives
    // Document "Letter".
    const bool templ = file.compare(0, folder.size(), folder) == 0;
    const AnsiString name = templ ? file.substr(folder.size()) : ExtractFileName(file);
    sources.push_back({FormatMessageText(templ ? "Template \"%s\"" : "Document \"%s\"", {name}), file});
  };
  for (const AnsiString& file : FindFilesRecursive(dispatcher.GetTemplatesFolder(), "*")) add(file);
  for (std::int32_t i = 0; i < dispatcher.DocCount(); ++i) {
    const TDoc* doc = dispatcher.Doc(i);
    // Only documents with a full path are offered; one without a file name, or with a name that is
    // no path, is passed over.
    if (doc != exclude && !doc->FileName.empty() && doc->FileName[0] == '/') add(doc->FileName);
  }
  // Files of the same name in different folders have equal texts; the stable sort keeps them in
  // the order they were added.
  std::stable_sort(sources.begin(), sources.end(), [](const TStyleSource& a, const TStyleSource& b) {
    return QString::localeAwareCompare(AnsiToQ(a.Text), AnsiToQ(b.Text)) < 0;
  });
  return sources;
}

// Looks for an open document first, so its styles are taken as they stand in memory and the file
// is not loaded a second time.
TDoc* LoadStyleSource(TDocDispatcher& dispatcher, const AnsiString& fileName) {
  if (TDoc* open = dispatcher.FindDoc(fileName, true)) return open;
  // A negative size means that there is no such file.
  if (GetFileSizeByName(fileName) < 0) {
    // The built-in templates need no file; any other name must be there.
    if (dispatcher.IsBuiltInTemplate(fileName)) return dispatcher.GetTemplateDoc(fileName);
    ShowError(FormatMessageText(CannotOpenMessage, {fileName}));
    return nullptr;
  }
  // Unlike a new document from a template, a source that does not load gives no stand-in:
  // its styles would replace the document's for no reason. A file of no document format is
  // the load path's question, not text read silently.
  auto doc = std::make_unique<TDoc>(true);
  doc->SetFlag(dsTemplateDocument, true);
  TDocOpeningOptions options;
  options.FileName = fileName;
  options.Format = dfDetect;
  options.WholeDocument = true;
  options.NoCopyQuestion = true;
  // On failure the unique_ptr frees the partly loaded document; on success release hands it to the
  // caller, who gives it up through ReleaseStyleSource.
  if (!doc->Load(options)) return nullptr;
  return doc.release();
}

// Accepts nullptr and clears the caller's pointer, so a second call does nothing.
void ReleaseStyleSource(TDocDispatcher& dispatcher, TDoc*& doc) {
  if (doc != nullptr && !dispatcher.IsOpenDoc(doc)) delete doc;
  doc = nullptr;
}

// Expects styles whose list handles still refer to the source. Running it twice on the same styles
// would look up the new handles in the source. For example, if styles 3 and 5 both name list 7 and
// its copy gets handle 12, both end up with 12 and keep sharing one list.
void CopyListsOfImportedStyles(TDoc& doc, const TDoc& source, TStyleList& sheet,
                               const std::vector<std::int32_t>& styles) {
  std::map<std::int32_t, std::int32_t> copies;
  for (const std::int32_t i : styles) {
    if (!sheet.ValidIndex(i)) continue;
    // A reference into the sheet, so the assignments below change the style itself.
    std::int32_t& handle = sheet[i].ParFormat.List;
    if (handle == 0 || handle == NotSet) continue;
    const TAutoList* from = ResolveList(source, handle);
    if (from == nullptr) {
      // Left as it was, the number could name an unrelated list of the destination.
      handle = 0;
      continue;
    }
    auto found = copies.find(handle);
    if (found == copies.end()) {
      auto copy = MakeOwned(new TAutoList());
      copy->CopyInto(*from, doc);
      // The map is keyed by the source's handle, so the entry is made before handle is overwritten
      // below.
      found = copies.emplace(handle, AddList(doc, std::move(copy))).first;
    }
    handle = found->second;
  }
}

// ---------------------------------------------------------------------------------------------
// Import Styles

TImportStylesForm::TImportStylesForm(QWidget* parent, TDocDispatcher& dispatcher, const TStyleList& destination,
                                     TImportStylesInfo& job)
    : TStdDlgForm(parent, 520, 360), dispatcher_(dispatcher), job_(job) {
  setWindowTitle("Import Styles");
  auto* prompt = new QLabel(LabelText(ImportPrompt), this);
  QFont bold = prompt->font();
  bold.setBold(true);
  prompt->setFont(bold);
  SourceList = new QListWidget(this);
  SourceList->setObjectName("SrcStyleLstLstBx");
  StyleList = new QListWidget(this);
  StyleList->setObjectName("StylesToImportLstBx");
  StyleList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto* docs = new QLabel("&Documents && templates:", this);
  docs->setBuddy(SourceList);
  auto* styles = new QLabel("&Styles to import:", this);
  styles->setBuddy(StyleList);
  auto* grid = new QGridLayout;
  grid->addWidget(docs, 0, 0);
  grid->addWidget(styles, 0, 1);
  grid->addWidget(SourceList, 1, 0);
  grid->addWidget(StyleList, 1, 1);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(8, 8, 8, 40);
  outer->addWidget(prompt);
  outer->addLayout(grid, 1);

  // The document that receives the styles is not offered as its own source.
  sources_ = ListStyleSources(dispatcher_, destination.Doc);
  for (const TStyleSource& s : sources_) SourceList->addItem(AnsiToQ(s.Text));
  const TOptions* o = Options();
  // The first row is chosen when the last used file is no longer listed or there are no options.
  int chosen = 0;
  for (std::size_t i = 0; i < sources_.size(); ++i)
    if (o != nullptr && sources_[i].FileName == o->Internal.ImportStyles_LastUsedFile) chosen = static_cast<int>(i);
  // Connected before the row is set, so that the first selection already loads its source and
  // fills the style list.
  connect(SourceList, &QListWidget::currentRowChanged, this, &TImportStylesForm::SourceChosen);
  if (!sources_.empty()) SourceList->setCurrentRow(chosen);
}

// Frees the last source unless TakeSource has handed it over, in which case source_ is nullptr.
TImportStylesForm::~TImportStylesForm() { ReleaseStyleSource(dispatcher_, source_); }

// Holds one source at a time: the previous one goes before the next is loaded. If loading fails,
// source_ is nullptr and the style list stays empty, so OK is refused.
void TImportStylesForm::SourceChosen(int row) {
  ReleaseStyleSource(dispatcher_, source_);
  StyleList->clear();
  if (row < 0 || row >= static_cast<int>(sources_.size())) return;
  source_ = LoadStyleSource(dispatcher_, sources_[static_cast<std::size_t>(row)].FileName);
  if (source_ == nullptr || source_->Styles == nullptr) return;
  for (const auto& [name, index] : SortedDisplayNames(*source_->Styles)) {
    auto* item = new QListWidgetItem(AnsiToQ(name), StyleList);
    // The rows are sorted by display name, so each item carries its index in the style sheet.
    item->setData(Qt::UserRole, index);
  }
}

TDoc* TImportStylesForm::TakeSource() {
  TDoc* doc = source_;
  source_ = nullptr;
  return doc;
}

// The base class runs first and sets the modal result; mrNone then withdraws it when nothing is
// selected.
void TImportStylesForm::DlgButtonsClick(QObject* sender) {
  TStdDlgForm::DlgButtonsClick(sender);
  if (sender != Buttons()->Buttons[0]) return;
  const QList<QListWidgetItem*> chosen = StyleList->selectedItems();
  if (chosen.isEmpty() || source_ == nullptr) {
    ShowInformation(NoStylesChosenMessage);
    StyleList->setFocus();
    SetModalResult(mrNone);
    return;
  }
  // Points into the source document, which therefore has to live until the import is done. That is
  // why ExecuteImportStylesDialog hands the document out along with the job.
  job_.Source = source_->Styles.get();
  job_.ToImport.clear();
  for (const QListWidgetItem* item : chosen) job_.ToImport.push_back(item->data(Qt::UserRole).toInt());
  // The selection comes in no fixed order; sorting puts the indexes in the order of the source's
  // sheet.
  std::sort(job_.ToImport.begin(), job_.ToImport.end());
  // The current row is valid here: SourceChosen leaves source_ empty for a row outside the list.
  if (TOptions* o = Options())
    o->Internal.ImportStyles_LastUsedFile = sources_[static_cast<std::size_t>(SourceList->currentRow())].FileName;
}

bool ExecuteImportStylesDialog(const TStyleList& destination, TImportStylesInfo& job, TDoc*& source) {
  source = nullptr;
  TDocDispatcher* dispatcher = GetDocDispatcher();
  if (dispatcher == nullptr) return false;
  TImportStylesForm form(nullptr, *dispatcher, destination, job);
  PlaceDialogWhenShown(&form);
  if (form.exec() != mrOk) return false;
  // Has to happen before the form goes out of scope, since its destructor would free the document
  // that the job points into.
  source = form.TakeSource();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Style name

TStyleNameForm::TStyleNameForm(QWidget* parent, const TStyleList* styles, const AnsiString& name)
    : TStdDlgForm(parent, 320, 300), styles_(styles) {
  setWindowTitle("Style");
  NameEdit = new QLineEdit(this);
  NameEdit->setObjectName("Edt");
  List = new QListWidget(this);
  List->setObjectName("LstBx");
  Description = new QPlainTextEdit(this);
  Description->setObjectName("DescMemo");
  Description->setReadOnly(true);
  Description->setBackgroundRole(QPalette::Button);
  auto* style = new QLabel("&Style:", this);
  style->setBuddy(NameEdit);
  auto* desc = new QLabel("&Description:", this);
  desc->setBuddy(Description);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(8, 8, 8, 40);
  outer->addWidget(style);
  outer->addWidget(NameEdit);
  outer->addWidget(List, 1);
  outer->addWidget(desc);
  outer->addWidget(Description);
  // Without styles the list stays empty, and OK then accepts nothing but an empty name.
  if (styles_ != nullptr)
    for (const auto& [text, index] : SortedDisplayNames(*styles_)) {
      auto* item = new QListWidgetItem(AnsiToQ(text), List);
      item->setData(Qt::UserRole, index);
    }
  connect(NameEdit, &QLineEdit::textChanged, this, &TStyleNameForm::TextChanged);
  // A click only sets the text; TextChanged then does the selecting and describing, the same way
  // as for typing.
  connect(List, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { NameEdit->setText(item->text()); });
  connect(List, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    NameEdit->setText(item->text());
    // Goes through the OK button, so a double click passes the same check as a press of OK.
    Buttons()->Buttons[0]->Click();
  });
  NameEdit->setText(AnsiToQ(name));
  // Setting an empty name on an empty edit sends no textChanged, so the first state is set up by
  // hand.
  TextChanged(NameEdit->text());
}

AnsiString TStyleNameForm::Name() const { return QToAnsi(NameEdit->text()); }

// Keeps the list and description in step with the edit. The whole name must match, but case does
// not matter: "heading 1" finds "Heading 1", while "head" clears both.
void TStyleNameForm::TextChanged(const QString& text) {
  const QList<QListWidgetItem*> found = List->findItems(text, Qt::MatchFixedString);
  if (found.isEmpty() || text.isEmpty()) {
    List->setCurrentItem(nullptr);
    List->clearSelection();
    Description->clear();
    return;
  }
  List->setCurrentItem(found.front());
  const std::int32_t index = found.front()->data(Qt::UserRole).toInt();
  Description->setPlainText(styles_ != nullptr ? StyleDescription((*styles_)[index]) : QString());
}

// Accepts an empty name or one in the list, compared as in TextChanged; any other name keeps the
// dialog open with the focus on the edit.
void TStyleNameForm::DlgButtonsClick(QObject* sender) {
  TStdDlgForm::DlgButtonsClick(sender);
  if (sender != Buttons()->Buttons[0]) return;
  const QString text = NameEdit->text();
  if (text.isEmpty() || !List->findItems(text, Qt::MatchFixedString).isEmpty()) return;
  ShowInformation(FormatMessageText(MissingStyleMessage, {QToAnsi(text)}));
  NameEdit->setFocus();
  SetModalResult(mrNone);
}

// Works without an active document too, with an empty list. On cancel name is untouched; on OK it
// is the text as typed, which may differ in case from the style's own name.
bool ChooseStyleName(AnsiString& name) {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  const TDoc* doc = dispatcher != nullptr ? dispatcher->GetActiveDoc() : nullptr;
  TStyleNameForm form(nullptr, doc != nullptr ? doc->Styles.get() : nullptr, name);
  PlaceDialogWhenShown(&form);
  if (form.exec() != mrOk) return false;
  name = form.Name();
  return true;
}
