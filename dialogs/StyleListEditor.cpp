/*
 * Edits a copy of a document's style sheet and records what a caller needs to carry the result
 * back. ExecuteStyleListEditor makes the copy, runs TEditStyleListForm over it and drops it again
 * on Cancel or when nothing changed. Each copied style remembers its document index in
 * EditorSourceIndex; ChangedStyles and RemovedStyles hold those document indexes, while
 * highlighted and StyleToApply are indexes into the edited copy and must follow every deletion.
 * The form's handlers call the free functions for most changes and then Fill, which rebuilds the
 * tree. The tree reports a drag of one style onto another through a callback, and the form turns
 * it into a new base style.
 */
#include "dialogs/StyleListEditor.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>

#include "dialogs/ImportStyles.h"
#include "dialogs/StyleEditor.h"
#include "docmanager/DocDisp.h"
#include "document/Document.h"
#include "document/Lists.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/StrUtils.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/QtText.h"
#include "shell/HotKeys.h"

namespace {

const char* const DefaultStyleMessage = "Style \"%s\" is the default style and cannot be deleted.";
// Filled with the style, its derived styles separated by commas, and the style twice more.
const char* const DeleteWithDerivedQuestion =
    "The following styles are based on the \"%s\" style:\r\r\r%s\r\r\rClick \"Yes\" to delete \"%s\" with all its "
    "derivatives.\r\rClick \"No\" to delete \"%s\" alone.";
const char* const DeleteQuestion = "Are you sure that you want to delete style \"%s\"?";
const char* const DuplicateNameMessage =
    "The style list being edited contains several styles with the same \"%s\" name. Duplicate names are not "
    "allowed. Please rename style(s).";
const char* const SameHotKeyWarning = "Styles \"%s\" and \"%s\" have same hot key (%s).";
const char* const StyleMimeType = "application/x-quorvell-style";

void AddOnce(std::vector<std::int32_t>& list, std::int32_t value) {
  if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

void Remove(std::vector<std::int32_t>& list, std::int32_t value) {
  list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The edited sheet

void BeginStyleListEdit(TFormatStyleListInfo& info, const TStyleList& docStyles) {
  info.OtherStyles = MakeOwned(new TStyleList(docStyles.Doc));
  info.OtherStyles->Assign(docStyles);
  // This link stays with the style when deletions shift its position, so a change can still be
  // reported against the right document style. A value of -1 marks a style the document does not
  // have.
  for (std::int32_t i = 0; i < info.OtherStyles->Count(); ++i) (*info.OtherStyles)[i].EditorSourceIndex = i;
  RenumberEditedStyles(*info.OtherStyles);
}

// EditorIndex repeats the style's current position, so this must run again after styles are added
// or removed in the middle of the sheet.
void RenumberEditedStyles(TStyleList& list) {
  for (std::int32_t i = 0; i < list.Count(); ++i) list[i].EditorIndex = i;
}

// Takes an index of the edited sheet but records document indexes. With derived set, the styles
// based on this one are recorded too, since they inherit from it. New styles are passed over, as
// they have no document index.
void MarkEditedStyleChanged(TFormatStyleListInfo& info, std::int32_t index, bool derived) {
  const TStyleList& list = *info.OtherStyles;
  std::vector<std::int32_t> styles{index};
  if (derived) list.GetDerivedStyles(index, styles, true);
  for (const std::int32_t s : styles)
    if (list.ValidIndex(s) && list[s].EditorSourceIndex != -1) AddOnce(info.ChangedStyles, list[s].EditorSourceIndex);
}

std::int32_t AddNewEditedStyle(TStyleList& list) {
  AnsiString name;
  // Takes the first number free both as a name and as a display name: with "Style 1" and "Style 2"
  // in use the result is "Style 3".
  for (int n = 1;; ++n) {
    name = "Style " + std::to_string(n);
    if (list.IndexOfName(name) == -1 && list.IndexOfDisplayName(name) == -1) break;
  }
  TStyle& style = list.AddNew();
  const std::int32_t index = list.Count() - 1;
  style.Name = name;
  style.DisplayName = name;
  // A new style starts out based on the default style and followed by itself. Source index -1
  // keeps it out of the lists of changed and removed styles.
  style.BasedOn = 0;
  style.NextStyle = index;
  style.EditorSourceIndex = -1;
  style.EditorIndex = index;
  IdentifyBuiltInStyles(list);
  return index;
}

// Refuses a move that changes nothing or closes a loop. With B based on A and C on B, C may go
// onto A, but A may not go onto C, because C is among its descendants.
bool CanRebaseStyle(const TStyleList& list, std::int32_t dragged, std::int32_t target) {
  if (!list.ValidIndex(dragged) || !list.ValidIndex(target) || dragged == target) return false;
  if (list[dragged].BasedOn == target) return false;
  std::vector<std::int32_t> descendants;
  list.GetDerivedStyles(dragged, descendants, true);
  return std::find(descendants.begin(), descendants.end(), target) == descendants.end();
}

bool RebaseEditedStyle(TFormatStyleListInfo& info, std::int32_t dragged, std::int32_t target) {
  if (!CanRebaseStyle(*info.OtherStyles, dragged, target)) return false;
  (*info.OtherStyles)[dragged].BasedOn = target;
  MarkEditedStyleChanged(info, dragged, true);
  return true;
}

bool DeleteStyleFromEditedList(TFormatStyleListInfo& info, std::int32_t& highlighted) {
  TStyleList& list = *info.OtherStyles;
  if (!list.ValidIndex(highlighted)) return false;
  const std::int32_t index = highlighted;
  const AnsiString name = list[index].DisplayName;
  // Style 0 is the default style; new styles are based on it, and the highlight falls back to it.
  if (index == 0) {
    ShowInformation(FormatMessageText(DefaultStyleMessage, {name}));
    return false;
  }
  std::vector<std::int32_t> derived;
  list.GetDerivedStyles(index, derived, true);
  bool withDerived = false;
  if (!derived.empty()) {
    AnsiString names;
    for (const std::int32_t d : derived) names += (names.empty() ? "" : ", ") + list[d].DisplayName;
    const TModalResult answer =
        ShowMessageBox(FormatMessageText(DeleteWithDerivedQuestion, {name, names, name, name}), mkConfirmation,
                       mbsYesNoCancel);
    // "No" still deletes, but only the style itself. Any answer other than Yes or No leaves the
    // sheet as it was.
    if (answer != mrYes && answer != mrNo) return false;
    withDerived = answer == mrYes;
  } else if (ShowMessageBox(FormatMessageText(DeleteQuestion, {name}), mkConfirmation, mbsYesNo) != mrYes) {
    return false;
  }
  std::vector<std::int32_t> doomed{index};
  if (withDerived) doomed.insert(doomed.end(), derived.begin(), derived.end());
  std::sort(doomed.begin(), doomed.end());
  // The highlight moves to the deleted style's base, or to the default style if the base is not
  // valid. This is still an index from before the deletion and is corrected in the loop below.
  highlighted = list.ValidIndex(list[index].BasedOn) ? list[index].BasedOn : 0;
  // Indexes that shift are counted from the highest style down against the state before.
  const std::int32_t highlightedBefore = highlighted;
  const std::int32_t applyBefore = info.StyleToApply;
  // Comparing with the values from before the loop matters. With 2 and 5 to be deleted and 6
  // highlighted, both are below 6, so the result is 4. Compared with the running value, 5 would no
  // longer be below 5 and the highlight would end one too high.
  for (const std::int32_t d : doomed) {
    if (const std::int32_t source = list[d].EditorSourceIndex; source != -1) {
      AddOnce(info.RemovedStyles, source);
      // A removed style is taken out of the changed ones, so one document index is not reported as
      // both.
      Remove(info.ChangedStyles, source);
    }
    // If the style to apply is itself deleted, there is none left to apply.
    if (applyBefore == d) info.StyleToApply = -1;
    else if (info.StyleToApply != -1 && d < applyBefore) --info.StyleToApply;
    if (d < highlightedBefore) --highlighted;
  }
  // Styles that lose their base but stay count as changed. This has to happen before the deletion,
  // while the indexes in derived still fit the sheet.
  if (!withDerived)
    for (const std::int32_t d : derived)
      if (list[d].EditorSourceIndex != -1) AddOnce(info.ChangedStyles, list[d].EditorSourceIndex);
  // Deletes from the highest index down, so that the lower ones still to come keep their
  // positions.
  for (auto d = doomed.rbegin(); d != doomed.rend(); ++d) list.Delete(*d);
  RenumberEditedStyles(list);
  highlighted = std::clamp(highlighted, 0, std::max(0, list.Count() - 1));
  return true;
}

bool ImportStylesIntoEditedList(TFormatStyleListInfo& info, std::int32_t& highlighted) {
  TStyleList& list = *info.OtherStyles;
  TImportStylesInfo job(nullptr);
  job.Mode = 1;
  TDoc* source = nullptr;
  if (!ExecuteImportStylesDialog(list, job, source)) return false;
  TDocDispatcher* dispatcher = GetDocDispatcher();
  const bool sourceOpen = dispatcher != nullptr && dispatcher->IsOpenDoc(source);
  // A document that is not open in the dispatcher belongs to this function and is freed on each
  // return from here on. An open one is left to the program.
  std::unique_ptr<TDoc> owned(sourceOpen ? nullptr : source);
  if (!list.ImportStyles(job, true)) return false;
  // An added style has no counterpart in this document, so a source index it may have brought
  // along must not be taken for one.
  for (const std::int32_t a : job.Added)
    if (list.ValidIndex(a)) list[a].EditorSourceIndex = -1;
  // A replaced style keeps its place and its document index, so it counts as a change of that
  // document style.
  for (const std::int32_t r : job.Replaced)
    if (list.ValidIndex(r) && list[r].EditorSourceIndex != -1) AddOnce(info.ChangedStyles, list[r].EditorSourceIndex);
  RenumberEditedStyles(list);
  if (!job.Added.empty()) highlighted = job.Added.front();
  else if (!job.Replaced.empty()) highlighted = job.Replaced.front();
  // The styles refer to lists held by their document, so those lists are brought over as well. The
  // source must still exist here, which owned ensures for a document that is not open.
  if (list.Doc != nullptr && source != nullptr && source != list.Doc) {
    std::vector<std::int32_t> imported = job.Added;
    imported.insert(imported.end(), job.Replaced.begin(), job.Replaced.end());
    CopyListsOfImportedStyles(*list.Doc, *source, list, imported);
  }
  return true;
}

// The count shows added styles, which appear in neither list. Deleting one document style and
// adding another leaves the count equal, but then RemovedStyles is not empty. A style added and
// deleted again leaves no trace.
bool EditedStyleListChanged(const TFormatStyleListInfo& info, const TStyleList& docStyles) {
  return !info.RemovedStyles.empty() || !info.ChangedStyles.empty() ||
         (info.OtherStyles != nullptr && info.OtherStyles->Count() != docStyles.Count());
}

// ---------------------------------------------------------------------------------------------
// The tree

TStyleTreeView::TStyleTreeView(TEditStyleListForm* form)
    : TStyleTreeView(
          form, [form]() -> const TStyleList* { return &form->Edited(); },
          [form](std::int32_t dragged, std::int32_t target) { form->DropStyle(dragged, target); }) {}

// The tree knows the sheet and its owner only through the two callbacks. sheet is asked again at
// each test, so it may return a different sheet later, or null, in which case no drop is accepted.
TStyleTreeView::TStyleTreeView(QWidget* parent, std::function<const TStyleList*()> sheet,
                               std::function<void(std::int32_t, std::int32_t)> drop)
    : QTreeWidget(parent), sheet_(std::move(sheet)), drop_(std::move(drop)) {
  setObjectName("StyleTreeView");
  setHeaderHidden(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
}

bool TStyleTreeView::Accepts(std::int32_t dragged, std::int32_t target) const {
  const TStyleList* list = sheet_();
  return list != nullptr && list->ValidIndex(dragged) && list->ValidIndex(target) && CanRebaseStyle(*list, dragged, target);
}

// Gives the style index stored in the item, not its row, and -1 over empty space.
std::int32_t TStyleTreeView::StyleAt(const QPoint& pos) const {
  const QTreeWidgetItem* item = itemAt(pos);
  return item == nullptr ? -1 : item->data(0, Qt::UserRole).toInt();
}

void TStyleTreeView::mousePressEvent(QMouseEvent* e) {
  // The base class goes first so that the click still selects the item; the style and the position
  // are then kept in case the mouse starts a drag.
  QTreeWidget::mousePressEvent(e);
  if (e->button() == Qt::LeftButton) {
    pressed_ = StyleAt(e->position().toPoint());
    pressPos_ = e->position().toPoint();
  }
}

void TStyleTreeView::mouseMoveEvent(QMouseEvent* e) {
  // Short movements stay ordinary mouse moves. A drag starts only with the left button held, on a
  // style, and after the system's drag distance.
  if (pressed_ < 0 || !(e->buttons() & Qt::LeftButton) ||
      (e->position().toPoint() - pressPos_).manhattanLength() < QApplication::startDragDistance()) {
    QTreeWidget::mouseMoveEvent(e);
    return;
  }
  auto* data = new QMimeData;
  data->setData(StyleMimeType, QByteArray::number(pressed_));
  auto* drag = new QDrag(this);
  drag->setMimeData(data);
  // Cleared before exec, which returns only when the drag is over, so that later moves do not
  // start a second drag from the same press.
  pressed_ = -1;
  drag->exec(Qt::MoveAction);
}

void TStyleTreeView::dragEnterEvent(QDragEnterEvent* e) {
  // Only drags that began in this tree are taken: the data is a plain style index and would mean
  // nothing for another sheet.
  if (e->mimeData()->hasFormat(StyleMimeType) && e->source() == this) e->acceptProposedAction();
  else e->ignore();
}

void TStyleTreeView::dragMoveEvent(QDragMoveEvent* e) {
  const std::int32_t dragged = e->mimeData()->data(StyleMimeType).toInt();
  const std::int32_t target = StyleAt(e->position().toPoint());
  if (e->source() == this && Accepts(dragged, target)) {
    e->acceptProposedAction();
    // Makes the style under the mouse current, to show where the drop would go. In the form this
    // also changes the highlighted style and its description.
    if (QTreeWidgetItem* item = itemAt(e->position().toPoint())) setCurrentItem(item);
  } else {
    e->ignore();
  }
}

void TStyleTreeView::dropEvent(QDropEvent* e) {
  const std::int32_t dragged = e->mimeData()->data(StyleMimeType).toInt();
  const std::int32_t target = StyleAt(e->position().toPoint());
  if (e->source() != this || !Accepts(dragged, target)) {
    e->ignore();
    return;
  }
  e->acceptProposedAction();
  // The base class is not called, so Qt does not move the item itself. The callback changes the
  // sheet, and its owner rebuilds the tree.
  drop_(dragged, target);
}

// ---------------------------------------------------------------------------------------------
// The dialog

TEditStyleListForm::TEditStyleListForm(QWidget* parent, TFormatStyleListInfo& info)
    : TStdDlgForm(parent, 460, 380, "021"), info_(info) {
  setWindowTitle("Style");
  SetHelpContext(12000);
  Tree = new TStyleTreeView(this);
  ViewAsTree = new QRadioButton("&tree", this);
  ViewAsTree->setObjectName("ViewAsTreeRadBtn");
  ViewAsList = new QRadioButton("&list", this);
  ViewAsList->setObjectName("ViewAsLstRadBtn");
  NewButton = new QPushButton("&New...", this);
  ModifyButton = new QPushButton("&Modify...", this);
  DeleteButton = new QPushButton("&Delete", this);
  ImportButton = new QPushButton("&Import...", this);
  auto* styles = new QLabel("&Styles:", this);
  styles->setBuddy(Tree);
  auto* left = new QVBoxLayout;
  left->addWidget(styles);
  left->addWidget(Tree, 1);
  auto* view = new QHBoxLayout;
  view->addWidget(new QLabel("View as ...", this));
  view->addWidget(ViewAsTree);
  view->addWidget(ViewAsList);
  left->addLayout(view);
  auto* right = new QVBoxLayout;
  for (QPushButton* b : {NewButton, ModifyButton, DeleteButton, ImportButton}) {
    b->setAutoDefault(false);
    right->addWidget(b);
  }
  right->addStretch(1);
  auto* top = new QHBoxLayout;
  top->addLayout(left, 1);
  top->addLayout(right);
  auto* box = new QGroupBox("Description", this);
  auto* boxLayout = new QVBoxLayout(box);
  Description = new QLabel(box);
  Description->setObjectName("StyleDescStrLbl");
  Description->setWordWrap(true);
  boxLayout->addWidget(Description);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(8, 8, 8, 40);
  outer->addLayout(top, 1);
  outer->addWidget(box);

  // Set before the signals are connected, so opening the dialog neither writes the option back nor
  // fills the tree twice.
  const TOptions* o = Options();
  (o != nullptr && o->Internal.StyleListViewKind == 1 ? ViewAsList : ViewAsTree)->setChecked(true);
  // The style to apply on entry only chooses the first highlight. It is then cleared, and
  // DlgButtonsClick sets it again if the user asks to apply a style.
  if (info_.OtherStyles->ValidIndex(info_.StyleToApply)) highlighted_ = info_.StyleToApply;
  info_.StyleToApply = -1;

  // The two radio buttons exclude each other, so this one signal reports a switch in either
  // direction.
  connect(ViewAsTree, &QRadioButton::toggled, this, &TEditStyleListForm::ViewKindChosen);
  connect(NewButton, &QPushButton::clicked, this, &TEditStyleListForm::NewStyle);
  connect(ModifyButton, &QPushButton::clicked, this, &TEditStyleListForm::ModifyStyle);
  connect(DeleteButton, &QPushButton::clicked, this, &TEditStyleListForm::DeleteStyle);
  connect(ImportButton, &QPushButton::clicked, this, &TEditStyleListForm::ImportStyles);
  connect(Tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (filling_ || item == nullptr) return;
    highlighted_ = item->data(0, Qt::UserRole).toInt();
    Describe();
  });
  connect(Tree, &QTreeWidget::itemDoubleClicked, this, [this] { Buttons()->Buttons[2]->Click(); });
  Fill();
}

void TEditStyleListForm::ViewKindChosen() {
  if (TOptions* o = Options()) o->Internal.StyleListViewKind = ViewAsList->isChecked() ? 1 : 0;
  Fill();
}

void TEditStyleListForm::Fill() {
  // Keeps the selection signals sent during the rebuild from overwriting highlighted_, which is
  // needed at the end to select the item again.
  filling_ = true;
  Tree->clear();
  const TStyleList& list = Edited();
  const bool asTree = ViewAsTree->isChecked();
  Tree->setRootIsDecorated(asTree);
  const auto names = SortedDisplayNames(list);
  std::vector<QTreeWidgetItem*> items(static_cast<std::size_t>(list.Count()), nullptr);
  auto text = [this](const AnsiString& name, std::int32_t index) {
    const QString n = AnsiToQ(name);
    return index == info_.StyleToApply ? QString(">>> %1 <<<").arg(n) : n;
  };
  // Parents come before their children whatever the names' order: each pass places the
  // styles whose base is placed (or that have none in the tree).
  std::vector<bool> placed(items.size(), false);
  // Take the sorted names A based on B, B based on Z, and Z without a base. The first pass places
  // Z, the second B, the third A, and a fourth finds nothing more and ends the loop. In list view
  // no style has a base here, so the first pass places them all.
  for (bool progress = true; progress;) {
    progress = false;
    for (const auto& [name, index] : names) {
      if (placed[static_cast<std::size_t>(index)]) continue;
      const std::int32_t base = list[index].BasedOn;
      const bool hasBase = asTree && list.ValidIndex(base) && base != index;
      if (hasBase && !placed[static_cast<std::size_t>(base)]) continue;
      auto* item = hasBase ? new QTreeWidgetItem(items[static_cast<std::size_t>(base)])
                           : new QTreeWidgetItem(Tree);
      item->setText(0, text(name, index));
      item->setData(0, Qt::UserRole, index);
      items[static_cast<std::size_t>(index)] = item;
      placed[static_cast<std::size_t>(index)] = true;
      progress = true;
    }
  }
  // Bases that loop: the rest go to the top.
  for (const auto& [name, index] : names) {
    if (placed[static_cast<std::size_t>(index)]) continue;
    auto* item = new QTreeWidgetItem(Tree);
    item->setText(0, text(name, index));
    item->setData(0, Qt::UserRole, index);
    items[static_cast<std::size_t>(index)] = item;
  }
  Tree->expandAll();
  if (list.ValidIndex(highlighted_)) Tree->setCurrentItem(items[static_cast<std::size_t>(highlighted_)]);
  filling_ = false;
  // Called directly because the handler that normally does it is muted during the rebuild.
  Describe();
}

void TEditStyleListForm::Describe() {
  const TStyleList& list = Edited();
  Description->setText(list.ValidIndex(highlighted_) ? StyleDescription(list[highlighted_]) : QString());
}

void TEditStyleListForm::SetHighlighted(std::int32_t index) {
  highlighted_ = index;
  Fill();
}

// The new style is edited inside the sheet itself. It is the last one, so deleting it after Cancel
// shifts no other index.
void TEditStyleListForm::NewStyle() {
  TStyleList& list = Edited();
  const std::int32_t index = AddNewEditedStyle(list);
  if (ExecuteStyleEditor(list[index], index, StyleEditorNew)) {
    IdentifyBuiltInStyles(list);
    highlighted_ = index;
  } else {
    list.Delete(index);
  }
  Fill();
}

void TEditStyleListForm::ModifyStyle() {
  TStyleList& list = Edited();
  if (!list.ValidIndex(highlighted_)) return;
  // Works on a copy, so that Cancel leaves the sheet untouched. The copy is assigned back only
  // after OK.
  const std::unique_ptr<TStyle> copy = TStyle::CreateCopy(&list, list[highlighted_]);
  if (!ExecuteStyleEditor(*copy, highlighted_, 0)) return;
  MarkEditedStyleChanged(info_, highlighted_, true);
  list[highlighted_].Assign(*copy);
  IdentifyBuiltInStyles(list);
  Fill();
}

void TEditStyleListForm::DeleteStyle() {
  if (DeleteStyleFromEditedList(info_, highlighted_)) Fill();
}

void TEditStyleListForm::ImportStyles() {
  if (ImportStylesIntoEditedList(info_, highlighted_)) Fill();
}

// The dragged style becomes the highlighted one again, since dragging over the tree has moved the
// highlight to the target.
void TEditStyleListForm::DropStyle(std::int32_t dragged, std::int32_t target) {
  if (!RebaseEditedStyle(info_, dragged, target)) return;
  highlighted_ = dragged;
  Fill();
}

bool TEditStyleListForm::CheckNames() {
  TStyleList& list = Edited();
  for (std::int32_t i = 0; i < list.Count(); ++i) {
    // Starting at i + 1 looks at each pair once. Names are compared without regard to case.
    for (std::int32_t j = i + 1; j < list.Count(); ++j) {
      if (QString::compare(AnsiToQ(list[i].DisplayName), AnsiToQ(list[j].DisplayName), Qt::CaseInsensitive) == 0) {
        ShowInformation(FormatMessageText(DuplicateNameMessage, {list[i].DisplayName}));
        SetHighlighted(j);
        const std::unique_ptr<TStyle> copy = TStyle::CreateCopy(&list, list[j]);
        // The later of the two is opened for renaming, and its name may be edited even if it is
        // built in.
        if (ExecuteStyleEditor(*copy, j, StyleEditorNameEditable)) {
          MarkEditedStyleChanged(info_, j, true);
          list[j].Assign(*copy);
          IdentifyBuiltInStyles(list);
          Fill();
        }
        // Refuses even after a successful rename, because other duplicates may remain. The user
        // presses the button again and the whole check starts over.
        return false;
      }
      if (list[i].HotKey != 0 && list[i].HotKey == list[j].HotKey) {
        const AnsiString key = THotKeyManager::KeyToText(static_cast<THotKeyCode>(list[i].HotKey));
        const TModalResult answer =
            ShowMessageBox(FormatMessageText(SameHotKeyWarning, {list[i].DisplayName, list[j].DisplayName, key}),
                           mkWarning, ButtonSet(mbIgnore) | ButtonSet(mbCancel));
        // Equal hot keys are only a warning: Ignore goes on with the next pair. Three styles
        // sharing a key can therefore ask three times.
        if (answer != mrIgnore) return false;
      }
    }
  }
  return true;
}

void TEditStyleListForm::DlgButtonsClick(QObject* sender) {
  TStdDlgForm::DlgButtonsClick(sender);
  auto* button = qobject_cast<TDlgButton*>(sender);
  // A button of kind 1 keeps the result the base class gave it and skips the checks. The others
  // close the form only if CheckNames passes.
  if (button == nullptr || button->Kind() == 1) return;
  if (!CheckNames()) {
    SetModalResult(mrNone);
    return;
  }
  // Only kind 2 passes the highlighted style on to be applied; other buttons accept the edits with
  // -1.
  info_.StyleToApply = button->Kind() == 2 ? highlighted_ : -1;
  SetModalResult(mrOk);
}

bool ExecuteStyleListEditor(TFormatStyleListInfo& info, const TStyleList& docStyles) {
  // Copied before any editing, because a list chosen for a style goes directly into the document.
  // Each style editor takes its own snapshot to undo a single edit; this one undoes them all.
  TListSnapshot lists(docStyles.Doc);
  const std::int32_t preselected = info.StyleToApply;
  BeginStyleListEdit(info, docStyles);
  info.StyleToApply = preselected;
  bool ok = false;
  {
    // The block ends the form's life before the edited sheet, to which it refers through info, may
    // be released below.
    TEditStyleListForm form(nullptr, info);
    PlaceDialogWhenShown(&form);
    ok = form.exec() == mrOk;
  }
  if (!ok) {
    info.OtherStyles.reset();
    lists.Restore();
    return false;
  }
  // After OK, a null OtherStyles tells the caller that the styles did not change; StyleToApply can
  // still name a style. EarlierLists receives the list definitions from before the edit.
  if (!EditedStyleListChanged(info, docStyles)) info.OtherStyles.reset();
  info.EarlierLists = lists.Take();
  return true;
}
