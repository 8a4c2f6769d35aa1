/*
 * Builds the Hot Keys dialog, the list of assigned keys and the row painting for both. In
 * THotKeysFrm the chosen category fills the command list, and the chosen command fills the key
 * lists and sets the buttons; each edit goes straight to THotKeyManager and then runs
 * CmdLstBxClick to show the new state. Categories come in two sorts, told apart by ParamList:
 * ordinary commands, which can hold several keys, and parametrised lists (fonts, sizes, colours),
 * where an entry holds one. AssignedHotKeyLines collects the keys of all these sources, plus
 * symbols and palette items, for the second form.
 */
#include "shell/ui/HotKeyDialogs.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>

#include <algorithm>
#include <set>

#include "dialogs/FormatPalette.h"
#include "dialogs/HotKeyDialog.h"
#include "foundation/Colors.h"
#include "platform/qt/QtCanvas.h"
#include "foundation/Styles.h"
#include "foundation/Constant.h"
#include "foundation/Fonts.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/HotKeys.h"
#include "foundation/ui/QtText.h"
#include "platform/Desktop.h"
#include "shell/CommandManager.h"
#include "shell/FormatPaletteServices.h"
#include "shell/Toolbars.h"
#include "shell/ui/CommandListItem.h"
#include "shell/ui/ProgramParts.h"

namespace {

// "%s" replaced in order by the arguments.
AnsiString Fill(const char* pattern, std::initializer_list<AnsiString> args) {
  AnsiString out;
  auto arg = args.begin();
  for (const char* p = pattern; *p != 0; ++p) {
    // When the arguments run out, a further "%s" is copied as it stands: the pattern "%s and %s"
    // with the one argument "A" gives "A and %s".
    if (p[0] == '%' && p[1] == 's' && arg != args.end()) {
      out += *arg++;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

AnsiString KeyText(THotKeyCode key) { return THotKeyManager::KeyToText(key); }

bool Confirm(const AnsiString& text) { return ShowMessageBox(text, mkConfirmation, mbsYesNo) == mrYes; }

// The places take the key, the command that has it now and the command that is to get it, in that
// order.
const char* const ReassignQuestion =
    "The \"%s\" hot key is already assigned to the \"%s\" command.\rWould you like to reassign this hot key to the "
    "\"%s\" command?";

AnsiString SymbolName(const AnsiString& font, std::int32_t code) {
  return "'" + font + "' symbol #" + std::to_string(code);
}

// The category rows: 13 pixels, "Fonts" 25 with the bar above it.
class TCategoryDelegate final : public QStyledItemDelegate {
 public:
  explicit TCategoryDelegate(QListWidget& list) : QStyledItemDelegate(&list), list_(list) {}
  // Tied to the order of HotKeyCategoryNames, whose entries become the rows: moving the fonts
  // entry there means changing this number.
  static bool IsFontsRow(int row) { return row == 8; }
  QSize sizeHint(const QStyleOptionViewItem& /*option*/, const QModelIndex& index) const override {
    return {list_.viewport()->width(), IsFontsRow(index.row()) ? 25 : 13};
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QRect r = option.rect;
    const QPalette& pal = list_.palette();
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    painter->save();
    // QRect::bottom() is the last row inside the rectangle, so bottom - 12 gives a band of 13
    // pixels. In the 25-pixel row this leaves 12 above the text, with the 2-pixel bar starting at
    // 6.
    QRect textRect(r.left(), r.bottom() - 12, r.width(), 13);
    if (IsFontsRow(index.row())) {
      painter->fillRect(QRect(r.left(), r.top(), r.width(), r.height() - 13), pal.base());
      painter->fillRect(QRect(r.left() + 3, r.top() + 6, r.width() - 6, 2), QColor(192, 192, 192));
    }
    painter->fillRect(textRect, selected ? pal.highlight() : pal.base());
    painter->setPen(selected ? pal.highlightedText().color() : pal.text().color());
    painter->drawText(textRect.adjusted(5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      index.data().toString());
    painter->restore();
  }

 private:
  QListWidget& list_;
};

QColor QColorOf(TColorRef c) { return QColor(platform::QRgbOf(c)); }

}  // namespace

// The rows of the parametrised lists, 24 pixels each: a font's name and, right-aligned, the
// name again in that font; a colour's swatch and its name; a size as text.
void TParamRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QRect r = option.rect;
  const QPalette& pal = list_.palette();
  const bool selected = (option.state & QStyle::State_Selected) != 0;
  const QString text = index.data().toString();
  painter->save();
  painter->fillRect(r, selected ? pal.highlight() : pal.base());
  painter->setPen(selected ? pal.highlightedText().color() : pal.text().color());
  painter->setFont(list_.font());
  // Kind is the number ParamList returns: 0 fonts, 1 sizes, 2 and above colours. CatLstBxClick
  // sets it before it installs this delegate.
  if (Kind == 0) {
    const QFontMetrics metrics(list_.font());
    const int nameRight = r.left() + 5 + metrics.horizontalAdvance(text);
    painter->drawText(QRect(r.left() + 5, r.top(), r.width() - 5, r.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
    QFont sample(text);
    sample.setPixelSize(18);
    painter->setFont(sample);
    const QFontMetrics sampleMetrics(sample);
    // What is left for the sample after the plain name, a gap of 50 and a right margin of 4. In a
    // row 180 wide starting at 0, a name 60 wide ends at 65, which leaves 179 - 4 - 115 = 60
    // pixels; the sample is shortened to fit, or left out when nothing remains.
    const int room = r.right() - 4 - (nameRight + 50);
    if (room > 0) {
      const QString shown = ShortenedCaption(text, sampleMetrics, room);
      painter->drawText(QRect(r.left(), r.top(), r.width() - 4, r.height()), Qt::AlignRight | Qt::AlignVCenter, shown);
    }
  } else if (Kind >= 2) {
    const std::int64_t value = index.data(CommandItemRole).toLongLong();
    // Tested on the 32-bit value before the mask below cuts it to 24 bits, as the mask could turn
    // the automatic marker into an ordinary colour.
    const bool automatic = static_cast<std::int32_t>(value) == AutoColorValue;
    // "Auto" shows the automatic text colour, "(None)" the page's background.
    const TColorRef colour = automatic ? ActiveSchemeColor(Kind == 2 ? csAutoText : csPageBackground)
                                       : static_cast<TColorRef>(value & 0xFFFFFF);
    const QRect swatch(r.left() + 3, r.top() + 4, 22, r.height() - 8);
    painter->fillRect(swatch, QColor(192, 192, 192));
    // Filling one pixel further in leaves the grey rectangle below as a border, so white swatches
    // stay visible on a white row.
    painter->fillRect(swatch.adjusted(1, 1, -1, -1), QColorOf(colour));
    painter->drawText(QRect(r.left() + 30, r.top(), r.width() - 30, r.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
  } else {
    painter->drawText(QRect(r.left() + 5, r.top(), r.width() - 5, r.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
  }
  painter->restore();
}

QSize TParamRowDelegate::sizeHint(const QStyleOptionViewItem& /*option*/, const QModelIndex& /*index*/) const {
  return {list_.viewport()->width(), CommandItemHeight};
}

namespace {

QLabel* Label(QWidget* parent, const char* text, int x, int y) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  label->move(x, y);
  label->adjustSize();
  return label;
}

QPushButton* Button(QWidget* parent, const char* text, int x, int y, int w, int h = 22) {
  auto* button = new QPushButton(QString::fromLatin1(text), parent);
  button->setGeometry(x, y, w, h);
  // In a dialog, Qt makes push buttons auto-default, and Enter would then press the one that has
  // the focus.
  button->setAutoDefault(false);
  return button;
}

// False gives the list the button colour as its background, the look of a disabled field; true
// drops the list's own palette and goes back to the default one.
void SetListColor(QListWidget& list, bool window) {
  QPalette pal = list.palette();
  pal.setColor(QPalette::Base, list.palette().color(window ? QPalette::Window : QPalette::Button));
  if (window) pal = QPalette();
  list.setPalette(pal);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// THotKeysFrm

THotKeysFrm::THotKeysFrm(QWidget* parent, THotKeyManager& keys, TCommandManager& commands)
    : TStdDlgForm(parent, 505, 355), keys_(keys), commands_(commands) {
  setWindowTitle(QStringLiteral("Hot Keys"));
  SetHelpContext(21900);
  Label(this, "Categories:", 8, 8);
  CatLstBx = new QListWidget(this);
  CatLstBx->setObjectName(QStringLiteral("CatLstBx"));
  Label(this, "Commands:", 144, 8);
  CmdLstBx = new QListWidget(this);
  CmdLstBx->setObjectName(QStringLiteral("CmdLstBx"));
  CmdLstBx->setGeometry(144, 24, 180, 10 * CommandItemHeight + 2);
  // Both row delegates are made once and kept, because CatLstBxClick switches the list between
  // them.
  commandRows_ = &MakeCommandList(*CmdLstBx, commands_);
  paramRows_ = new TParamRowDelegate(*CmdLstBx);
  CatLstBx->setGeometry(8, 24, 128, CmdLstBx->height());
  CatLstBx->setItemDelegate(new TCategoryDelegate(*CatLstBx));
  Label(this, "Assigned hot keys:", 332, 8);
  AssignedLstBx = new QListWidget(this);
  AssignedLstBx->setObjectName(QStringLiteral("AssignedLstBx"));
  AssignedLstBx->setGeometry(332, 24, 165, 54);
  RmvBtn = Button(this, "Remove", 332, 82, 165);
  Label(this, "New hot key:", 332, 112);
  HotKey = new THotKey(this);
  HotKey->setObjectName(QStringLiteral("HotKey"));
  HotKey->setGeometry(332, 128, 137, 22);
  HotKey->NoneText = AnsiString();
  HotKey->SetHotKey(0);
  ChooseBtn = Button(this, "...", 472, 128, 25);
  ChooseBtn->setToolTip(QStringLiteral("Choose from the list of unused hot keys"));
  AssignBtn = Button(this, "Assign", 332, 154, 165);
  Label(this, "Original hot keys:", 332, 184);
  OriginalLstBx = new QListWidget(this);
  OriginalLstBx->setObjectName(QStringLiteral("OriginalLstBx"));
  OriginalLstBx->setGeometry(332, 200, 165, 40);
  OriginalLstBx->setEnabled(false);
  SetListColor(*OriginalLstBx, false);
  RestoreBtn = Button(this, "Restore Original Hot Keys", 332, 244, 165);
  RestoreAllBtn = Button(this, "Restore All...", 8, 290, 128);
  ShowAllBtn = Button(this, "Show All Assigned Hot Keys...", 144, 290, 180);

  for (const THotKeyCategory& c : HotKeyCategoryNames) {
    auto* item = new QListWidgetItem(QString::fromLatin1(c.Name), CatLstBx);
    // The number decides what the category lists: zero and above picks ordinary commands, below
    // zero a parametrised list. ParamList and CatLstBxClick read it back from here.
    item->setData(Qt::UserRole, c.Object);
  }
  // Selected before the signals are connected, so the handlers do not run on a half-built form;
  // the CatLstBxClick call at the end does the first fill.
  CatLstBx->setCurrentRow(0);

  connect(CatLstBx, &QListWidget::currentRowChanged, this, [this] { CatLstBxClick(); });
  connect(CmdLstBx, &QListWidget::currentRowChanged, this, [this] { CmdLstBxClick(); });
  connect(HotKey, &QLineEdit::textChanged, this, [this] { UpdateAssignEnabled(); });
  connect(AssignBtn, &QPushButton::clicked, this, [this] { AssignBtnClick(); });
  connect(RmvBtn, &QPushButton::clicked, this, [this] { RmvBtnClick(); });
  connect(RestoreBtn, &QPushButton::clicked, this, [this] { RestoreBtnClick(); });
  connect(RestoreAllBtn, &QPushButton::clicked, this, [this] { RestoreAllBtnClick(); });
  connect(ShowAllBtn, &QPushButton::clicked, this, [this] { ShowAllBtnClick(); });
  connect(ChooseBtn, &QPushButton::clicked, this, [this] { ChooseBtnClick(); });
  CatLstBxClick();
  HotKey->setFocus();
}

int THotKeysFrm::ParamList() const {
  const QListWidgetItem* item = CatLstBx->currentItem();
  const int object = item != nullptr ? item->data(Qt::UserRole).toInt() : 0;
  // Maps the category numbers -1, -2, -3 to the lists 0, 1, 2, the index used for
  // ComplexCmdHotKeys as well. -1 means an ordinary category, and so does having no current row.
  return object < 0 ? -object - 1 : -1;
}

// 0 stands for no ordinary command: nothing is selected or a parametrised list is showing. Callers
// rely on it to tell the two sorts apart.
TCommandId THotKeysFrm::SelectedCommand() const {
  if (ParamList() >= 0 || CmdLstBx->currentRow() < 0) return 0;
  return static_cast<TCommandId>(CommandListItemObject(*CmdLstBx, CmdLstBx->currentRow()));
}

// False means that the selection is not a parametrised entry, and param stays as it was. Fonts are
// identified by their name, sizes and colours by the number stored with the row.
bool THotKeysFrm::SelectedParam(TVarCommandParam& param) const {
  const QListWidgetItem* item = CmdLstBx->currentItem();
  if (ParamList() < 0 || item == nullptr) return false;
  if (ParamList() == 0)
    param.Text = QToAnsi(item->text());
  else
    param.Value = static_cast<std::int32_t>(item->data(CommandItemRole).toLongLong());
  return true;
}

void THotKeysFrm::CatLstBxClick() {
  // Clearing and selecting would otherwise call CmdLstBxClick through currentRowChanged while the
  // list is being rebuilt. The direct call at the end replaces those signals and also covers a
  // list that stayed empty.
  const QSignalBlocker block(CmdLstBx);
  CmdLstBx->clear();
  const int list = ParamList();
  if (list < 0) {
    const int object = CatLstBx->currentItem() != nullptr ? CatLstBx->currentItem()->data(Qt::UserRole).toInt() : 0;
    std::vector<TCommandListItem> items;
    // The mask has one bit for a category: number 3 asks for 0x08. Number 8 asks for the seven
    // categories 0 to 6 together, and only that merged list is sorted by text.
    commands_.FillCommandList(items, object == 8 ? 0x7Fu : 1u << object);
    if (object == 8)
      std::stable_sort(items.begin(), items.end(),
                       [](const TCommandListItem& a, const TCommandListItem& b) { return a.Text < b.Text; });
    for (const TCommandListItem& item : items)
      if (item.Command != SwitchToolbarsCommand && item.Command <= 199999 && !item.Text.empty())
        AddCommandListItem(*CmdLstBx, item.Text, item.Command);
  } else if (list == 0) {
    std::vector<std::pair<AnsiString, int>> names;
    if (TFontManager* fonts = FontManager()) fonts->GetFontNames(names);
    for (const auto& [name, family] : names) AddCommandListItem(*CmdLstBx, name, family);
  } else if (list == 1) {
    const TOptions* options = Options();
    const std::vector<std::int32_t> sizes = options != nullptr ? options->General.FontSizes : DefaultFontSizes();
    for (const std::int32_t size : sizes) {
      // Sizes are held in half points: 21 is shown as "10.5 pt" and 20 as "10 pt". The row keeps
      // the half points, which are what the hot key is looked up by.
      AnsiString text = std::to_string(size / 2);
      if (size % 2 != 0) text += ".5";
      auto* item = new QListWidgetItem(AnsiToQ(text + " pt"), CmdLstBx);
      item->setData(CommandItemRole, QVariant::fromValue<qlonglong>(size));
    }
  } else {
    auto add = [this](const AnsiString& text, std::int64_t color) {
      auto* item = new QListWidgetItem(AnsiToQ(text), CmdLstBx);
      item->setData(CommandItemRole, QVariant::fromValue<qlonglong>(color));
    };
    // Both colour lists begin with the same marker value under different names; the row delegate
    // picks the colour to show for it by Kind.
    add(list == 2 ? "Auto" : "(None)", AutoColorValue);
    for (const TColorName& color : ColorNames) add(color.Name, static_cast<std::int32_t>(color.Color));
  }
  // The parametrised lists: fonts in their own faces, colours with their swatches.
  paramRows_->Kind = list;
  // The cast gives both branches of the conditional one common pointer type.
  CmdLstBx->setItemDelegate(list >= 0 ? static_cast<QAbstractItemDelegate*>(paramRows_) : commandRows_);
  CmdLstBx->setEnabled(CmdLstBx->count() > 0);
  if (CmdLstBx->count() > 0) CmdLstBx->setCurrentRow(0);
  CmdLstBxClick();
}

// Rebuilds everything to the right of the command list from the manager. The edit handlers call it
// after a change, so it must cope with an empty selection, where both lists show "(None)" and the
// key field is disabled.
void THotKeysFrm::CmdLstBxClick() {
  AssignedLstBx->clear();
  OriginalLstBx->clear();
  const bool none = CmdLstBx->currentRow() < 0;
  THotKeyList assigned, original;
  if (!none) {
    TVarCommandParam param;
    if (SelectedParam(param)) {
      // A parametrised entry has at most one key, with 0 for none, and no original keys, so the
      // lower list shows "(None)" for it.
      if (const THotKeyCode key = keys_.FindComplexKey(ParamList(), param)) assigned.push_back(key);
    } else {
      assigned = keys_.GetCommandKeys(SelectedCommand());
      original = keys_.GetDefaultKeys(SelectedCommand());
    }
  }
  for (const THotKeyCode key : assigned) {
    auto* item = new QListWidgetItem(AnsiToQ(KeyText(key)), AssignedLstBx);
    // Keeps the key code itself for RmvBtnClick, which then need not turn the text back into a
    // key. The "(None)" row carries no code, and Remove is disabled while it shows.
    item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(key));
  }
  if (assigned.empty()) AssignedLstBx->addItem(QStringLiteral("(None)"));
  for (const THotKeyCode key : original) OriginalLstBx->addItem(AnsiToQ(KeyText(key)));
  if (original.empty()) OriginalLstBx->addItem(QStringLiteral("(None)"));
  const bool hasKeys = !assigned.empty();
  AssignedLstBx->setEnabled(hasKeys);
  SetListColor(*AssignedLstBx, hasKeys);
  if (hasKeys && AssignedLstBx->currentRow() < 0) AssignedLstBx->setCurrentRow(0);
  RmvBtn->setEnabled(hasKeys);
  HotKey->setEnabled(!none);
  QPalette pal;
  if (none) pal.setColor(QPalette::Base, pal.color(QPalette::Button));
  HotKey->setPalette(pal);
  ChooseBtn->setEnabled(!none);
  // With an empty list of originals, a parametrised entry can be restored as soon as it has a key.
  RestoreBtn->setEnabled(!none && original != assigned);
  HotKey->SetHotKey(0);
  // Needed after clearing the field: textChanged is not sent when the text was empty already, yet
  // the selected command may be another one.
  UpdateAssignEnabled();
}

void THotKeysFrm::UpdateAssignEnabled() {
  const THotKeyCode key = HotKey->HotKey();
  // A key whose chord is still waiting for its next stroke is not complete and cannot be assigned.
  bool enabled = key != 0 && !HotKey->ChordPending() && CmdLstBx->currentRow() >= 0;
  if (enabled) {
    TVarCommandParam param;
    if (SelectedParam(param)) {
      enabled = keys_.FindComplexKey(ParamList(), param) != key;
    } else {
      const THotKeyList current = keys_.GetCommandKeys(SelectedCommand());
      // Assigning a key that the command already has would change nothing, so the button stays
      // off.
      enabled = std::find(current.begin(), current.end(), key) == current.end();
    }
  }
  AssignBtn->setEnabled(enabled);
}

// The name shown in messages: the parameter's hint for a parametrised entry, otherwise the
// command's hint.
AnsiString THotKeysFrm::TargetName() const {
  TVarCommandParam param;
  if (SelectedParam(param)) return TCommandManager::GetParamHint(static_cast<std::uint8_t>(ParamList()), param);
  return commands_.GetHint(SelectedCommand(), false, true, false);
}

void THotKeysFrm::AssignBtnClick() {
  const THotKeyCode key = HotKey->HotKey();
  if (key == 0 || CmdLstBx->currentRow() < 0) return;
  const AnsiString target = TargetName();
  const TCommandId command = SelectedCommand();
  const std::vector<TCommandId>& system = GlobalHotKeyCommands();
  // Commands in the global list take no key that uses the upper 16 bits of its code. A
  // parametrised entry has command 0 and skips this check.
  if ((key >> 16) != 0 && command != 0 && std::find(system.begin(), system.end(), command) != system.end()) {
    const AnsiString strokes = KeyText(MakeHotKey(4, 'K')) + "\r" + KeyText(MakeHotKey(5, 'K')) + "\r" +
                               KeyText(MakeHotKey(3, 'K'));
    ShowInformation(Fill("The \"%s\" operation cannot be associated with\ra hot key containing any of the following "
                         "components:\r\r%s",
                         {target, strokes}));
    HotKey->setFocus();
    return;
  }
  if (IsReservedHotKey(key)) {
    ShowInformation(Fill("The \"%s\" hot key is reserved. Please choose another hot key.", {KeyText(key)}));
    return;
  }
  // Has to come before the key is added, so that the former owner gives it up first. False ends
  // the assignment with the target's own keys still as they were.
  if (!FreeHotKeyFromOwner(key, ReassignQuestion, target)) return;
  TVarCommandParam param;
  if (SelectedParam(param)) {
    // An entry keeps a single key, so its old line goes before the new one is added. The index is
    // looked up right before the erase, after the step above that may have changed the lists, and
    // stays -1 when the entry had no key.
    std::int32_t line = -1;
    keys_.FindComplexKey(ParamList(), param, &line);
    if (line >= 0) keys_.ComplexCmdHotKeys[ParamList()].erase(keys_.ComplexCmdHotKeys[ParamList()].begin() + line);
    keys_.AddComplexKey(ParamList(), param, key);
  } else {
    // An ordinary command keeps the keys it has and gets this one in addition.
    keys_.AddKey(command, key);
  }
  CmdLstBxClick();
  UpdateAssignEnabled();
  HotKey->setFocus();
}

void THotKeysFrm::RmvBtnClick() {
  // With one key at most and no original to fall back on, removing and restoring come to the same
  // thing for a parametrised entry.
  if (ParamList() >= 0) {
    RestoreBtnClick();
    return;
  }
  const QListWidgetItem* item = AssignedLstBx->currentItem();
  if (item == nullptr || SelectedCommand() == 0) return;
  keys_.RemoveKey(SelectedCommand(), static_cast<THotKeyCode>(item->data(Qt::UserRole).toLongLong()));
  CmdLstBxClick();
}

void THotKeysFrm::RestoreBtnClick() {
  TVarCommandParam param;
  if (SelectedParam(param)) {
    std::int32_t line = -1;
    keys_.FindComplexKey(ParamList(), param, &line);
    if (line >= 0) keys_.ComplexCmdHotKeys[ParamList()].erase(keys_.ComplexCmdHotKeys[ParamList()].begin() + line);
  } else if (const TCommandId command = SelectedCommand(); command != 0) {
    // The original keys are first taken from the commands that hold them now. If a default key of
    // this command had been given to another one, dropping the override alone would leave both
    // commands claiming it. FindCommand gives -1 for a free key.
    for (const THotKeyCode key : keys_.GetDefaultKeys(command))
      if (const TCommandId other = keys_.FindCommand(key); other != -1 && other != command) keys_.RemoveKey(other, key);
    keys_.DeleteOverride(command);
  }
  CmdLstBxClick();
}

void THotKeysFrm::RestoreAllBtnClick() {
  if (!Confirm("Do you want to restore the original hot keys of Quorvell?")) return;
  // A blob with nothing but its end marker replaces the overrides, which leaves none. The
  // parametrised keys are held apart from it and are cleared separately below.
  const std::uint8_t terminator[4] = {0, 0, 0, 0};
  keys_.SetOverridesBlob(terminator, sizeof terminator);
  for (auto& list : keys_.ComplexCmdHotKeys) list.clear();
  CmdLstBxClick();
}

void THotKeysFrm::ShowAllBtnClick() {
  TAssignedHotKeysForm form(this, keys_, commands_);
  form.exec();
}

void THotKeysFrm::ChooseBtnClick() {
  THotKeyCode key = 0;
  // When no key is chosen, the field keeps what was typed. The last argument passes on whether the
  // field takes complex hot keys.
  if (!ChooseHotKey(this, key, HotKey->SupportsComplexHotKeys)) return;
  HotKey->SetHotKey(key);
  HotKey->setFocus();
}

void THotKeysFrm::DlgButtonsClick(QObject* sender) {
  auto* button = qobject_cast<TDlgButton*>(sender);
  // An enabled Assign button is the sign of a key that was typed but not assigned, as
  // UpdateAssignEnabled turns it on only for a complete key the target does not have. Declining
  // the question sets mrNone to keep the dialog open.
  if (button != nullptr && button->Kind() == 0 && AssignBtn->isEnabled()) {
    const QListWidgetItem* item = CmdLstBx->currentItem();
    const AnsiString what = item != nullptr ? QToAnsi(item->text()) : AnsiString();
    if (!Confirm(Fill("Are you sure that you want to close this dialog without assigning the \"%s\" hot key to the "
                      "\"%s\" command?",
                      {KeyText(HotKey->HotKey()), what})))
      SetModalResult(mrNone);
    return;
  }
  TStdDlgForm::DlgButtonsClick(sender);
}

// ---------------------------------------------------------------------------------------------
// Assigned Hot Keys

std::vector<TAssignedHotKeyLine> AssignedHotKeyLines(THotKeyManager& keys, TCommandManager& commands) {
  // Gathers lines from the command categories, the parametrised lists, the symbols and the
  // palette, then sorts them by key text. Marked is set for keys that are not among a command's
  // defaults, and for the other three sources throughout.
  std::vector<TAssignedHotKeyLine> lines;
  std::set<AnsiString> seen;
  auto add = [&](THotKeyCode key, const AnsiString& description, bool marked) {
    TAssignedHotKeyLine line{KeyText(key), description, marked};
    // The same key and description are listed once, so a command that stands in several categories
    // does not repeat.
    if (seen.insert(line.KeyText + "\t" + line.Description).second) lines.push_back(std::move(line));
  };
  for (int row = 0; row < 7; ++row)
    for (const TCommandId command : CommandCategoryRow(row)) {
      // A 0 ends the commands of a row; what follows it is filler.
      if (command == 0) break;
      const THotKeyList defaults = keys.GetDefaultKeys(command);
      for (const THotKeyCode key : keys.GetCommandKeys(command))
        add(key, commands.GetHint(command, false, true, false),
            std::find(defaults.begin(), defaults.end(), key) == defaults.end());
    }
  for (int list = 0; list < ComplexKeyListCount; ++list)
    for (const AnsiString& text : keys.ComplexCmdHotKeys[list]) {
      // A stored line is the value, a tab and the key. Splitting at the last tab keeps a value
      // whole even if it has a tab itself; the key is then asked from the manager instead of being
      // read from the text.
      const std::size_t tab = text.rfind('\t');
      if (tab == AnsiString::npos) continue;
      TVarCommandParam param;
      const AnsiString value = text.substr(0, tab);
      if (list == 0) {
        param.Text = value;
      } else {
        try {
          // std::stoi throws on text without a number and on one out of range; such a line is
          // skipped and the rest of the list still shows.
          param.Value = std::stoi(value);
        } catch (...) {
          continue;
        }
      }
      std::int32_t line = -1;
      const THotKeyCode key = keys.FindComplexKey(list, param, &line);
      if (key != 0) add(key, TCommandManager::GetParamHint(static_cast<std::uint8_t>(list), param), true);
    }
  for (const AnsiString& text : keys.SymbolHotKeys) {
    const std::size_t a = text.find('\t'), b = text.rfind('\t');
    // Symbol lines need at least two tabs, with the key after the last. Equal positions mean there
    // is only one tab, and the line is passed over.
    if (a == AnsiString::npos || a == b) continue;
    std::int32_t code = 0;
    AnsiString font;
    THotKeyCode key = 0;
    try {
      key = static_cast<THotKeyCode>(std::stol(text.substr(b + 1)));
    } catch (...) {
      continue;
    }
    // Only the key is read from the line; the manager supplies the font and the code, and a
    // negative result drops the line.
    if (key != 0 && keys.FindSymbolByKey(key, code, font) >= 0) add(key, SymbolName(font, code), true);
  }
  // The palette is made on first need, while the program has it.
  if (FormatPaletteServicesSlot.IsRegistered()) {
    TFormatPalette& palette = FormatPalette();
    // Palette items are counted from 1, and an item with key 0 has no hot key.
    for (std::int32_t i = 1; i <= palette.Count(); ++i)
      if (const THotKeyCode key = static_cast<THotKeyCode>(palette.Item(i).HotKey))
        add(key, Fill("Format Palette item (%s)", {palette.Item(i).Name}), true);
  }
  std::sort(lines.begin(), lines.end(), [](const TAssignedHotKeyLine& a, const TAssignedHotKeyLine& b) {
    return std::tie(a.KeyText, a.Description) < std::tie(b.KeyText, b.Description);
  });
  return lines;
}

namespace {

// Paints from the form's Lines and not from the item text, so list row n must stay Lines[n].
// Adding, removing or sorting rows in one of them alone would show the wrong text.
class TAssignedDelegate final : public QStyledItemDelegate {
 public:
  TAssignedDelegate(TAssignedHotKeysForm& form) : QStyledItemDelegate(form.LstBx), form_(form) {}
  QSize sizeHint(const QStyleOptionViewItem& /*option*/, const QModelIndex& /*index*/) const override {
    return {form_.LstBx->viewport()->width(), 15};
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const std::size_t row = static_cast<std::size_t>(index.row());
    if (row >= form_.Lines.size()) return;
    const TAssignedHotKeyLine& line = form_.Lines[row];
    const QPalette& pal = form_.LstBx->palette();
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    painter->save();
    painter->fillRect(option.rect, selected ? pal.highlight() : pal.base());
    painter->setPen(selected ? pal.highlightedText().color() : pal.text().color());
    QFont font = form_.LstBx->font();
    // Bold sets the marked lines apart, the keys that differ from a command's defaults among them.
    font.setBold(line.Marked);
    painter->setFont(font);
    // Puts the second column under its caption: with the labels at 10 and 180 it starts at 180 -
    // 10 + 5 = 175. The key text gets 165 pixels from 5 on, which leaves a gap of 5 before it.
    const int second = form_.CmdLbl->x() - form_.HotKeyLbl->x() + 5;
    const QRect r = option.rect;
    painter->drawText(QRect(r.left() + 5, r.top(), second - 10, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      AnsiToQ(line.KeyText));
    painter->drawText(QRect(r.left() + second, r.top(), r.width() - second, r.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, AnsiToQ(line.Description));
    painter->restore();
  }

 private:
  TAssignedHotKeysForm& form_;
};

}  // namespace

// Lines is collected once, before the list exists, and is a snapshot: later key changes do not
// show until a new form is made.
TAssignedHotKeysForm::TAssignedHotKeysForm(QWidget* parent, THotKeyManager& keys, TCommandManager& commands)
    : TFormEx(parent), Lines(AssignedHotKeyLines(keys, commands)) {
  setWindowTitle(QStringLiteral("Assigned Hot Keys"));
  setFixedSize(528, 362);
  HotKeyLbl = Label(this, "Hot keys:", 10, 8);
  CmdLbl = Label(this, "Commands:", 180, 8);
  LstBx = new QListWidget(this);
  LstBx->setObjectName(QStringLiteral("LstBx"));
  // Room for 20 rows of 15 pixels, the height the delegate gives, and 2 more for the frame.
  LstBx->setGeometry(8, 24, 512, 20 * 15 + 2);
  LstBx->setUniformItemSizes(true);
  LstBx->setItemDelegate(new TAssignedDelegate(*this));
  for (const TAssignedHotKeyLine& line : Lines) LstBx->addItem(AnsiToQ(line.KeyText + "\t" + line.Description));
  CopyBtn = Button(this, "&Copy To Clipboard", 8, 332, 130, 22);
  CloseBtn = Button(this, "Close", 446, 332, 74, 22);
  CloseBtn->setDefault(true);
  connect(CopyBtn, &QPushButton::clicked, this, [this] { CopyBtnClick(); });
  connect(CloseBtn, &QPushButton::clicked, this, [this] {
    // Sets the form's own result as well as Qt's; done() is what makes exec() return.
    SetModalResult(mrCancel);
    QDialog::done(mrCancel);
  });
}

// One line for each key with a tab between the columns, in the order shown. The line break stands
// only between lines, so the text has none at its end and is empty when there are no keys.
AnsiString TAssignedHotKeysForm::ClipboardText() const {
  AnsiString text;
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += Lines[i].KeyText + "\t" + Lines[i].Description;
  }
  return text;
}

void TAssignedHotKeysForm::CopyBtnClick() { platform::DesktopServices().SetClipboardText(ClipboardText()); }

// ---------------------------------------------------------------------------------------------
// Entry points

void ShowAssignedHotKeys() {
  TAssignedHotKeysForm form(nullptr, HotKeyManager(), CommandManager());
  PlaceDialogWhenShown(&form);
  form.exec();
}

TProgramHotKeysDialog::TProgramHotKeysDialog() : registration_(HotKeysDialogServicesSlot, *this) {}

// Returns true only when the form closes with mrOk. The form works on keys directly while it is
// open, so there is nothing to copy back here.
bool TProgramHotKeysDialog::ShowHotKeysDialog(THotKeyManager& keys) {
  THotKeysFrm form(nullptr, keys, CommandManager());
  PlaceDialogWhenShown(&form);
  if (form.exec() != mrOk) return false;
  // The toolbar buttons and the side panel's page toolbars show the keys in their hints.
  ToolbarManagerSlot.Get().UpdateToolbars();
  SidePanelSlot.Get().UpdateCommandHints();
  return true;
}
