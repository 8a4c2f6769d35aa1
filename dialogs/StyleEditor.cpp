/*
 * Edits one style in place. ExecuteStyleEditor copies the document's list definitions, runs
 * TEditStyleForm and restores those copies unless the result is mrOk; the style itself is not
 * rolled back, so the caller passes one it can throw away. In the form each control writes
 * directly to style_ and then calls Refill, which shows the style's current state again. The
 * format buttons hand values to the dialogs behind StyleFormatDialogsSlot and store them only when
 * the dialog answers true. OK goes through CheckAndAccept, which can keep the form open.
 */
#include "dialogs/StyleEditor.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include <algorithm>

#include "dialogs/FormatPalette.h"
#include "dialogs/HotKeyDialog.h"
#include "document/Document.h"
#include "document/Lists.h"
#include "document/Section.h"
#include "foundation/MessageBox.h"
#include "foundation/StrUtils.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/QtText.h"
#include "platform/KeyMap.h"
#include "shell/CommandManager.h"
#include "shell/HotKeys.h"

namespace {

const char* const BlankNameMessage = "Style name cannot be blank.";
const char* const LongNameMessage = "Style name cannot be longer than %d characters.";
const char* const PresentMessage = "Style \"%s\" is already present in the style list being edited.";
const char* const DerivedBaseMessage =
    "Style \"%s\" is derived from style \"%s\" and cannot be specified as base style for style \"%s\".";
const char* const ReservedKeyMessage = "The \"%s\" hot key is reserved. Please choose another hot key.";
const char* const StyleKeyMessage =
    "The \"%s\" hot key is already assigned to style \"%s\" in the style list being edited.";
// Passed on unfilled to FreeHotKeyFromOwner. The placeholders stand for the key, the command that
// has it and the style, in this order.
const char* const ReassignQuestion =
    "The \"%s\" hot key is already assigned to the \"%s\" command.\rWould you like to reassign this hot key to "
    "style \"%s\"?";

}  // namespace

// ---------------------------------------------------------------------------------------------

TListSnapshot::TListSnapshot(TDoc* doc) : doc_(doc) {
  // Without a document the snapshot stays empty and Restore does nothing.
  if (doc_ == nullptr) return;
  for (const auto& list : doc_->Lists) {
    auto copy = std::make_unique<TAutoList>();
    copy->Assign(*list);
    copies_.push_back(std::move(copy));
  }
}

// Defined here because the header only forward declares TAutoList, and unique_ptr needs the
// complete type to delete the copies.
TListSnapshot::~TListSnapshot() = default;

void TListSnapshot::Restore() {
  if (doc_ == nullptr) return;
  const std::size_t n = std::min(copies_.size(), doc_->Lists.size());
  // Assigns into the existing list objects instead of replacing them, so pointers to them stay
  // valid. The smaller of the two sizes keeps the loop inside both vectors.
  for (std::size_t i = 0; i < n; ++i) doc_->Lists[i]->Assign(*copies_[i]);
}

// Each name travels with its sheet index, so a caller can still find the style after sorting. The
// sort is stable: names that compare equal stay in the order the sheet gave them.
std::vector<std::pair<AnsiString, std::int32_t>> SortedDisplayNames(const TStyleList& list) {
  std::vector<std::pair<AnsiString, std::int32_t>> names;
  list.GetDisplayNames(names);
  std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
    return QString::localeAwareCompare(AnsiToQ(a.first), AnsiToQ(b.first)) < 0;
  });
  return names;
}

QString StyleDescription(const TStyle& style) {
  AnsiString text;
  style.GetDescription(true, text);
  return AnsiToQ(text);
}

bool IsReservedStyleHotKey(THotKeyCode key) { return IsReservedHotKey(key); }

// ---------------------------------------------------------------------------------------------

TEditStyleForm::TEditStyleForm(QWidget* parent, TStyle& style, std::int32_t index, int mode)
    : TStdDlgForm(parent, 420, 330), style_(style), list_(*style.List), index_(index) {
  setWindowTitle((mode & StyleEditorNew) != 0 ? "New Style" : "Edit Style");
  SetHelpContext(13000);
  auto* grid = new QGridLayout;
  NameEdit = new QLineEdit(this);
  NameEdit->setObjectName("StyleNameEdt");
  BasedOnBox = new QComboBox(this);
  BasedOnBox->setObjectName("BasedOnCmbBx");
  NextStyleBox = new QComboBox(this);
  NextStyleBox->setObjectName("NextStyleCmbBx");
  HotKey = new THotKey(this);
  HotKey->setObjectName("HotKey");
  HotKey->SupportsComplexHotKeys = false;
  auto label = [this](const char* text, QWidget* buddy) {
    auto* l = new QLabel(text, this);
    l->setBuddy(buddy);
    return l;
  };
  grid->addWidget(label("&Name:", NameEdit), 0, 0);
  grid->addWidget(NameEdit, 0, 1);
  grid->addWidget(label("&Based on style:", BasedOnBox), 1, 0);
  grid->addWidget(BasedOnBox, 1, 1);
  grid->addWidget(label("Ne&xt paragraph style:", NextStyleBox), 2, 0);
  grid->addWidget(NextStyleBox, 2, 1);
  grid->addWidget(label("&Hot key:", HotKey), 3, 0);
  grid->addWidget(HotKey, 3, 1);
  auto* buttons = new QHBoxLayout;
  FontButton = new QPushButton("&Font...", this);
  ParagraphButton = new QPushButton("&Paragraph...", this);
  TabsButton = new QPushButton("&Tabs...", this);
  ListButton = new QPushButton("&List...", this);
  // With auto default on, Qt makes a focused push button the dialog's default, and Enter would
  // open a format dialog.
  for (QPushButton* b : {FontButton, ParagraphButton, TabsButton, ListButton}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  auto* box = new QGroupBox("Description", this);
  auto* boxLayout = new QVBoxLayout(box);
  Description = new QLabel(box);
  Description->setObjectName("DescStrLbl");
  Description->setWordWrap(true);
  Description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  boxLayout->addWidget(Description);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(8, 8, 8, 40);
  outer->addLayout(grid);
  outer->addLayout(buttons);
  outer->addWidget(box, 1);

  // Collected once for BasedOnChosen. The form changes only its own style's base, so the set of
  // styles derived from it stays the same while the form is open.
  list_.GetDerivedStyles(index_, derived_, true);
  // Well above MaxStyleNameLength, so a name that is too long can be typed and is then reported by
  // CheckAndAccept instead of being cut silently.
  NameEdit->setMaxLength(1024);
  // A BuiltInIndex of -1 marks a style that is not built in. The name of a built-in one is locked
  // unless the mode allows it.
  NameEdit->setEnabled(style_.BuiltInIndex == -1 || (mode & StyleEditorNameEditable) != 0);
  // Style 0 is the default style and gets no choice of base.
  BasedOnBox->setEnabled(index_ != 0);
  FillBoxes();
  HotKey->SetHotKey(static_cast<THotKeyCode>(style_.HotKey));

  // textEdited and activated fire only for the user's own input, not for setText or
  // setCurrentIndex, so Refill can update these controls without calling the handlers again.
  connect(NameEdit, &QLineEdit::textEdited, this, &TEditStyleForm::NameChanged);
  connect(BasedOnBox, QOverload<int>::of(&QComboBox::activated), this, &TEditStyleForm::BasedOnChosen);
  connect(NextStyleBox, QOverload<int>::of(&QComboBox::activated), this,
          [this](int item) { style_.NextStyle = NextStyleBox->itemData(item).toInt(); });
  connect(HotKey, &QLineEdit::editingFinished, this, [this] {
    style_.HotKey = static_cast<std::int32_t>(HotKey->HotKey());
    Refill();
  });
  connect(FontButton, &QPushButton::clicked, this, &TEditStyleForm::EditFont);
  connect(ParagraphButton, &QPushButton::clicked, this, &TEditStyleForm::EditParagraph);
  connect(TabsButton, &QPushButton::clicked, this, &TEditStyleForm::EditTabs);
  connect(ListButton, &QPushButton::clicked, this, &TEditStyleForm::EditList);
}

// Each entry carries its style index as item data, with -1 for "(None)", because the rows are
// sorted and row numbers say nothing about the sheet. The edited style appears under its current
// name as a next style but is left out as its own base.
void TEditStyleForm::FillBoxes() {
  filling_ = true;
  BasedOnBox->clear();
  NextStyleBox->clear();
  BasedOnBox->addItem("(None)", -1);
  for (const auto& [name, index] : SortedDisplayNames(list_)) {
    const QString text = AnsiToQ(index == index_ ? style_.DisplayName : name);
    if (index != index_) BasedOnBox->addItem(text, index);
    NextStyleBox->addItem(text, index);
  }
  // The style edited may be a new one the sheet does not hold yet.
  if (!list_.ValidIndex(index_) || &list_[index_] != &style_) {
    // A copy of a listed style gets here too, but the loop has already added its index, and the
    // search prevents a second entry.
    if (NextStyleBox->findData(index_) < 0) NextStyleBox->addItem(AnsiToQ(style_.DisplayName), index_);
  }
  filling_ = false;
  Refill();
}

void TEditStyleForm::Refill() {
  filling_ = true;
  // Refill also runs after each typed character. Setting an equal text again would move the cursor
  // to the end.
  if (NameEdit->text() != AnsiToQ(style_.DisplayName)) NameEdit->setText(AnsiToQ(style_.DisplayName));
  // An invalid base is looked up as -1 and shows "(None)". A base missing from the box gives row
  // -1, which is raised to row 0, again "(None)".
  const int base = BasedOnBox->findData(list_.ValidIndex(style_.BasedOn) ? style_.BasedOn : -1);
  BasedOnBox->setCurrentIndex(std::max(base, 0));
  const int next = NextStyleBox->findData(style_.NextStyle);
  // A next style that is not in the box is shown as the style itself; style_.NextStyle is not
  // changed by this.
  NextStyleBox->setCurrentIndex(next >= 0 ? next : NextStyleBox->findData(index_));
  Description->setText(StyleDescription(style_));
  filling_ = false;
}

void TEditStyleForm::NameChanged(const QString& text) {
  style_.DisplayName = QToAnsi(text);
  // Name and DisplayName are kept equal for an edited name. CheckAndAccept does the same and tests
  // both against the other styles.
  style_.Name = style_.DisplayName;
  const int item = NextStyleBox->findData(index_);
  if (item >= 0) NextStyleBox->setItemText(item, text);
  Refill();
}

void TEditStyleForm::BasedOnChosen(int item) {
  if (filling_) return;
  const std::int32_t chosen = BasedOnBox->itemData(item).toInt();
  // A base derived from this style would close a loop. If B is based on A, choosing B as the base
  // of A is refused, and Refill sets the box back to the old base.
  if (std::find(derived_.begin(), derived_.end(), chosen) != derived_.end()) {
    ShowInformation(FormatMessageText(DerivedBaseMessage,
                                      {list_[chosen].DisplayName, style_.DisplayName, style_.DisplayName}));
  } else {
    style_.BasedOn = chosen;
  }
  Refill();
}

void TEditStyleForm::EditFont() {
  TCharFormat format = style_.CharFormat;
  if (!StyleFormatDialogsSlot.Get().EditFont(this, format, 14000)) return;
  // The language is cleared whatever the dialog returned, so an accepted font edit leaves the
  // style without a language of its own.
  format.Language = NotSet;
  style_.CharFormat = format;
  Refill();
}

void TEditStyleForm::EditParagraph() {
  TDoc* doc = list_.Doc;
  TPageSetup setup;
  if (doc != nullptr) doc->GetCaretPageSetup(setup);
  TParFormat format = style_.ParFormat;
  const std::int32_t ownStyle = format.ParStyle;
  // The dialog gets the built-in index in ParStyle for the time of the call. The style's own value
  // goes back in before the format is stored.
  format.ParStyle = style_.BuiltInIndex;
  if (!StyleFormatDialogsSlot.Get().EditParagraph(this, format, setup, style_.IsHeading() ? 3 : 1, 15000)) return;
  format.ParStyle = ownStyle;
  style_.ParFormat = format;
  Refill();
}

void TEditStyleForm::EditTabs() {
  if (list_.Doc == nullptr) return;
  // The style marks "no tab table" with NotSet, the dialog with -1, so the value is translated on
  // the way in and back again on the way out.
  std::int32_t table = style_.ParFormat.TabTable == NotSet ? -1 : style_.ParFormat.TabTable;
  if (!StyleFormatDialogsSlot.Get().EditTabs(this, *list_.Doc, table)) return;
  style_.ParFormat.TabTable = table == -1 ? NotSet : table;
  Refill();
}

void TEditStyleForm::EditList() {
  if (list_.Doc == nullptr) return;
  std::int32_t list = style_.ParFormat.List;
  std::int32_t level = style_.ParFormat.ListLevel;
  // A style without a list level gets a starting one: a heading uses its built-in index less one
  // (index 3 gives level 2), another style its outline level, or 0 if that is not set either.
  if (level == NotSet) {
    const std::int32_t outline = style_.ParFormat.OutlineLevel;
    level = style_.IsHeading() ? style_.BuiltInIndex - 1 : outline == NotSet ? 0 : outline;
  }
  if (!StyleFormatDialogsSlot.Get().EditList(this, *list_.Doc, style_, index_, list, level)) return;
  style_.ParFormat.List = list;
  // The level means nothing without a list, so choosing none (0) clears it as well.
  style_.ParFormat.ListLevel = list == 0 ? NotSet : level;
  Refill();
}

void TEditStyleForm::DlgButtonsClick(QObject* sender) {
  TStdDlgForm::DlgButtonsClick(sender);
  // The base class handles the click first; a failed check then overwrites its result with mrNone
  // so that the form stays open.
  if (sender == Buttons()->Buttons[0] && !CheckAndAccept()) SetModalResult(mrNone);
}

bool TEditStyleForm::CheckAndAccept() {
  style_.DisplayName = QToAnsi(NameEdit->text());
  style_.Name = style_.DisplayName;
  const AnsiString& name = style_.DisplayName;
  auto refuse = [](QWidget* focus, const AnsiString& text) {
    ShowInformation(text);
    focus->setFocus();
    return false;
  };
  if (name.empty()) return refuse(NameEdit, BlankNameMessage);
  // Counts the characters in the field, not the bytes of the converted name: 255 pass, 256 are
  // refused.
  if (NameEdit->text().size() > MaxStyleNameLength)
    return refuse(NameEdit, FormatPatternText(LongNameMessage, {std::to_string(MaxStyleNameLength)}));
  for (std::int32_t i = 0; i < list_.Count(); ++i) {
    if (i == index_) continue;
    if (QString::compare(AnsiToQ(list_[i].DisplayName), AnsiToQ(name), Qt::CaseInsensitive) == 0)
      return refuse(NameEdit, FormatMessageText(PresentMessage, {name}));
  }
  // Internal names must differ too. If another style has the Name "Normal" but is shown as
  // "Standard", typing "normal" passes the first loop and is refused here as "normal(Standard)",
  // which tells the user which entry is meant.
  for (std::int32_t i = 0; i < list_.Count(); ++i) {
    if (i == index_) continue;
    if (QString::compare(AnsiToQ(list_[i].Name), AnsiToQ(name), Qt::CaseInsensitive) == 0)
      return refuse(NameEdit, FormatMessageText(PresentMessage, {name + "(" + list_[i].DisplayName + ")"}));
  }
  // The hot key comes last because its check may ask to take the key from a command; after a yes
  // nothing can refuse the style any more. Key 0 means no hot key and needs no check.
  const THotKeyCode key = HotKey->HotKey();
  if (key != 0 && !CheckHotKey(key)) {
    HotKey->setFocus();
    return false;
  }
  style_.HotKey = static_cast<std::int32_t>(key);
  return true;
}

// Reserved keys and keys of other styles in this sheet are refused outright. Only a key held by a
// command can be reassigned, through the question asked by FreeHotKeyFromOwner.
bool TEditStyleForm::CheckHotKey(THotKeyCode key) {
  const AnsiString keyText = THotKeyManager::KeyToText(key);
  if (IsReservedStyleHotKey(key)) {
    ShowInformation(FormatMessageText(ReservedKeyMessage, {keyText}));
    return false;
  }
  for (std::int32_t i = 0; i < list_.Count(); ++i) {
    if (i != index_ && list_[i].HotKey == static_cast<std::int32_t>(key)) {
      ShowInformation(FormatMessageText(StyleKeyMessage, {keyText, list_[i].DisplayName}));
      return false;
    }
  }
  return FreeHotKeyFromOwner(key, ReassignQuestion, style_.DisplayName);
}

bool ExecuteStyleEditor(TStyle& style, std::int32_t index, int mode) {
  // Taken before the form runs, because the List dialog can change the document's own lists while
  // the style is still being edited.
  TListSnapshot lists(style.List != nullptr ? style.List->Doc : nullptr);
  TEditStyleForm form(nullptr, style, index, mode);
  PlaceDialogWhenShown(&form);
  if (form.exec() == mrOk) return true;
  lists.Restore();
  return false;
}
