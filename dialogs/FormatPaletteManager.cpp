/*
 * Runs the side panel page that lists, applies and edits the Format Palette's items. The list rows
 * carry no data of their own: row r stands for palette item r + 1, and both the drawing and the
 * tooltips ask the palette by that number. Each edit changes the palette first and then goes
 * through Changed, which brings the rows back in step and asks the shell for a UI update.
 * remembered_ holds the highlighted item, counted from 1, across rebuilds of the list, so editing
 * methods that change places or counts set it before they call Changed.
 */
#include "dialogs/FormatPaletteManager.h"

#include <QHelpEvent>
#include <QInputDialog>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

#include "dialogs/FontDialog.h"
#include "dialogs/FormatPalette.h"
#include "dialogs/HotKeyDialog.h"
#include "dialogs/ParagraphDialog.h"
#include "docmanager/DocDisp.h"
#include "document/Document.h"
#include "document/ShellServices.h"
#include "foundation/FormatDescription.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/StrUtils.h"
#include "foundation/Styles.h"
#include "foundation/ui/QtText.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "shell/CommandServices.h"
#include "shell/HotKeys.h"
#include "view/ui/DocForm.h"
#include "view/ui/DocWindows.h"

namespace {

constexpr int ItemHeight = 23;

// Each entry is the palette's drawing of its item.
class TPaletteDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // While the Format Brush is active the mark goes to the item that matches the brush, and the
  // selected row gets no highlight; without the brush it is the other way round.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const std::int32_t item = index.row() + 1;
    TFormatPalette& palette = FormatPalette();
    const bool brush = FormatBrushActive();
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    painter->drawImage(option.rect.topLeft(),
                       palette.DrawFormat(item, option.rect.width(), option.rect.height(), 1, false,
                                          brush && palette.MatchesCurrentFormat(item), selected && !brush));
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return QSize(option.rect.width(), ItemHeight);
  }
};

void FocusActiveDocument() {
  if (TDoc* doc = GetActiveDoc())
    if (TDocForm* form = TDocWindows::FormOf(*doc)) form->setFocus();
}

QString Capitalised(const AnsiString& text) {
  QString s = AnsiToQ(text);
  if (!s.isEmpty()) s[0] = s[0].toUpper();
  return s;
}

}  // namespace

// Tooltip events are answered here in full and return true, so the base class does not handle them
// as well; other events pass on unchanged.
bool TFormatPalListBox::viewportEvent(QEvent* e) {
  if (e->type() != QEvent::ToolTip) return QListWidget::viewportEvent(e);
  auto* help = static_cast<QHelpEvent*>(e);
  const QModelIndex at = indexAt(help->pos());
  const TOptions* options = Options();
  if (!at.isValid() || options == nullptr || !options->Internal.FmtPal_ShowDesc) {
    QToolTip::hideText();
    return true;
  }
  TFormatPalette& palette = FormatPalette();
  const std::int32_t item = at.row() + 1;
  // Rows are rebuilt only in RefreshList, so a row may briefly outnumber the palette's items; the
  // check must come before Item is called.
  if (!palette.ValidItem(item)) return true;
  AnsiString text;
  palette.Item(item).GetDescription(false, text);
  QString hint = Capitalised(text);
  if (palette.Item(item).HotKey != 0)
    hint = QStringLiteral("%1 (%2)").arg(hint, AnsiToQ(THotKeyManager::KeyToText(static_cast<THotKeyCode>(palette.Item(item).HotKey))));
  QToolTip::showText(help->globalPos(), hint, this);
  return true;
}

// The page's font is set before the label is made, so the label inherits Arial from its parent and
// only bold has to be added.
QLabel* SetUpPanelPage(QWidget* page, const QString& caption) {
  QFont arial = page->font();
  arial.setFamily(QStringLiteral("Arial"));
  page->setFont(arial);
  auto* label = new QLabel(caption, page);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

// The child widgets and the delegate have Qt parents, which delete them, so the page needs no
// cleanup of its own.
TFormatPalManager::TFormatPalManager(QWidget* parent) : TSidePanelPage(parent) {
  setObjectName(QStringLiteral("FormatPalManager"));
  Caption = SetUpPanelPage(this, QStringLiteral("Formats:"));
  List = new TFormatPalListBox(this);
  List->setObjectName(QStringLiteral("FormatPalList"));
  List->setItemDelegate(new TPaletteDelegate(List));
  List->setUniformItemSizes(true);
  List->setMouseTracking(true);
  ShowDescriptions = new QCheckBox(QStringLiteral("Popup descriptions"), this);
  UpButton = new QToolButton(this);
  DownButton = new QToolButton(this);
  UpButton->setText(QString(QChar(0x25B2)));
  DownButton->setText(QString(QChar(0x25BC)));
  UpButton->setToolTip(QStringLiteral("Move highlighted format up"));
  DownButton->setToolTip(QStringLiteral("Move highlighted format down"));
  for (QToolButton* b : {UpButton, DownButton}) {
    b->setFixedSize(18, 18);
    b->setFocusPolicy(Qt::NoFocus);
  }
  connect(UpButton, &QToolButton::clicked, this, [this] { MoveFormat(-1); });
  connect(DownButton, &QToolButton::clicked, this, [this] { MoveFormat(1); });
  // RefreshPage also gets here when its setChecked changes the box; it then writes back the value
  // it has just read.
  connect(ShowDescriptions, &QCheckBox::toggled, this, [this](bool on) {
    if (TOptions* o = Options()) o->Internal.FmtPal_ShowDesc = on;
    List->viewport()->update();
  });
  // The row is -1 when the list is cleared. remembered_ is left alone then, so that RefreshList
  // can select the same item again.
  connect(List, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) remembered_ = row + 1;
    UpdateButtons();
  });
  connect(List, &QListWidget::itemClicked, this, [this](QListWidgetItem* clicked) {
    if (!FormatBrushActive()) return ShellServices().RequestUIUpdate();
    // In Format Brush mode a click loads the brush with the item.
    ApplyFormatPaletteItem(List->row(clicked) + 1);
  });
  // Without the brush, 15830 is the command that RunCommand answers by applying the highlighted
  // item. With the brush, the click has already loaded the item, so only the focus goes to the
  // document.
  connect(List, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) {
    if (!FormatBrushActive() && Highlighted() > 0)
      CommandManager().Execute(15830);
    else
      FocusActiveDocument();
  });
}

// Places the children by hand. With a 200 by 300 page and a check box 20 high, the list is 196 by
// 259 at y 17, the check box starts at y 278, and the buttons stand at x 160 and 180. The max
// calls keep a very small page from giving negative sizes.
void TFormatPalManager::resizeEvent(QResizeEvent* e) {
  TSidePanelPage::resizeEvent(e);
  const int w = width();
  const int h = height();
  const int check = ShowDescriptions->sizeHint().height();
  Caption->setGeometry(2, 0, w - 4, 16);
  List->setGeometry(2, 17, std::max(0, w - 4), std::max(0, h - check - 4 - 17));
  ShowDescriptions->setGeometry(2, h - check - 2, std::max(0, w - 50), check);
  UpButton->move(w - 40, h - check - 2);
  DownButton->move(w - 20, h - check - 2);
}

// Consumes the two palette flags of the request. A change includes the repaint, because
// RefreshList ends with one.
void TFormatPalManager::RefreshPage(TSidePanelRefresh& refresh) {
  if (refresh.PaletteChanged) {
    RefreshList();
    const TOptions* o = Options();
    ShowDescriptions->setChecked(o != nullptr && o->Internal.FmtPal_ShowDesc);
  } else if (refresh.PaletteRepaint) {
    RepaintList();
  }
  refresh.PaletteChanged = false;
  refresh.PaletteRepaint = false;
  UpdateButtons();
}

void TFormatPalManager::RepaintList() { List->viewport()->update(); }

void TFormatPalManager::RefreshList() {
  const int count = FormatPalette().Count();
  if (List->count() != count) {
    List->clear();
    for (int i = 0; i < count; ++i) List->addItem(new QListWidgetItem());
  }
  // Keeps the remembered item within 1..count: 5 becomes 4 when four items are left. With an empty
  // palette it becomes 0, and setCurrentRow(-1) selects nothing.
  if (remembered_ > count) remembered_ = count;
  if (remembered_ == 0 && count > 0) remembered_ = 1;
  List->setCurrentRow(remembered_ - 1);
  RepaintList();
  UpdateButtons();
}

std::int32_t TFormatPalManager::Highlighted() const {
  const int row = List->currentRow();
  return row >= 0 && FormatPalette().ValidItem(row + 1) ? row + 1 : 0;
}

// remembered_ is set first, so the choice survives even when the list does not have that row yet;
// the next RefreshList selects it.
void TFormatPalManager::SetHighlighted(std::int32_t index) {
  remembered_ = index;
  List->setCurrentRow(index - 1);
}

void TFormatPalManager::UpdateButtons() {
  const std::int32_t item = Highlighted();
  UpButton->setEnabled(item > 1);
  DownButton->setEnabled(item > 0 && item < FormatPalette().Count());
}

void TFormatPalManager::Changed() {
  RefreshList();
  ShellServices().RequestUIUpdate();
}

// The range test relies on the ids from cmFmtpaleditFont to cmFmtpaleditHotKey being consecutive.
// A command added here also needs a case in RunCommand.
bool TFormatPalManager::IsPageCommand(TCommandId command) {
  return command == cmAddNewFormat || (command >= cmFmtpaleditFont && command <= cmFmtpaleditHotKey) ||
         command == cmDeleteFormatHighlightedAbove || command == cmRestoreDefaultFormatPalette || command == 15830;
}

bool TFormatPalManager::RunCommand(TCommandId command) {
  switch (command) {
    case cmAddNewFormat: AddFormat(nullptr); return true;
    case cmFmtpaleditFont:
    case cmFmtpaleditParagraph:
    case cmFmtpaleditName:
    case cmFmtpaleditHotKey: EditFormat(command); return true;
    case cmDeleteFormatHighlightedAbove: DeleteFormat(); return true;
    case cmRestoreDefaultFormatPalette: RestoreDefault(); return true;
    // With the brush active this command ends the brush mode instead of applying an item. It
    // counts as handled even when nothing is highlighted.
    case 15830:
      if (FormatBrushActive())
        CommandManager().Execute(cmPointerToolOff);
      else if (Highlighted() > 0)
        ApplyFormatPaletteItem(Highlighted());
      return true;
    default: return false;
  }
}

void TFormatPalManager::AddFormat(const TCharFormat* format) {
  const std::int32_t item = FormatPalette().AddFormat(format);
  remembered_ = item;
  Changed();
}

// The font and paragraph dialogs work on copies, so a cancelled dialog leaves the item untouched.
// Any command other than font, paragraph and hot key is taken as a rename.
void TFormatPalManager::EditFormat(TCommandId command) {
  TFormatPalette& palette = FormatPalette();
  const std::int32_t item = Highlighted();
  if (!palette.ValidItem(item)) return;
  TStyle& style = palette.Item(item);
  bool changed = false;
  if (command == cmFmtpaleditFont) {
    TCharFormat format = style.CharFormat;
    if ((changed = RunFontDialog(this, format, 1, 9100))) style.CharFormat = format;
  } else if (command == cmFmtpaleditParagraph) {
    TParFormat format = style.ParFormat;
    TPageSetup setup;
    // The paragraph dialog gets the page setup from the palette's hidden document, not from the
    // active one.
    palette.Doc().GetCaretPageSetup(setup);
    if ((changed = RunParagraphDialog(this, format, setup, 1, 10100))) style.ParFormat = format;
  } else if (command == cmFmtpaleditHotKey) {
    // Single keys only: a two-stroke key would wait for its second stroke in the document.
    THotKeyCode key = static_cast<THotKeyCode>(style.HotKey);
    const AnsiString title = FormatPatternText("Format Palette item (%s)", {style.Name});
    if (ShowHotKeyDialog(this, key, title, false) && static_cast<std::int32_t>(key) != style.HotKey) {
      style.HotKey = static_cast<std::int32_t>(key);
      changed = true;
    }
  } else {
    bool ok = false;
    const QString name = QInputDialog::getText(this, QStringLiteral("Format Name"), QString(), QLineEdit::Normal,
                                               AnsiToQ(style.Name), &ok);
    if (ok) {
      AnsiString message;
      const AnsiString chosen = QToAnsi(name);
      if (!palette.CheckFormatName(chosen, item, message)) {
        ShowMessageBox(message, mkInformation, mbsOK);
      } else if (chosen != style.Name) {
        style.Name = chosen;
        style.DisplayName = chosen;
        changed = true;
      }
    }
  }
  if (!changed) return;
  // SetModified also ends the keeping of a stored value that did not load, so the next save may
  // replace it.
  palette.SetModified();
  Changed();
}

void TFormatPalManager::DeleteFormat() {
  TFormatPalette& palette = FormatPalette();
  const std::int32_t item = Highlighted();
  if (!palette.ValidItem(item)) return;
  if (ShowMessageBox("Are you sure that you want to delete the highlighted format?", mkConfirmation, mbsYesNo) != mrYes)
    return;
  palette.DeleteFormat(item);
  // The highlight stays at the same place, now held by the following item. Deleting item 5 of 5
  // gives 4, and deleting the only item gives 0.
  remembered_ = std::min(item, palette.Count());
  Changed();
}

void TFormatPalManager::RestoreDefault() {
  if (ShowMessageBox("Are you sure that you want to restore the default Format Palette?", mkConfirmation, mbsYesNo) !=
      mrYes)
    return;
  FormatPalette().LoadDefault();
  remembered_ = 1;
  // The emptied list makes RefreshList create new rows even when the built-in palette has as many
  // items as the old one.
  List->clear();
  Changed();
}

void TFormatPalManager::MoveFormat(int delta) {
  const std::int32_t item = Highlighted();
  const std::int32_t to = item + delta;
  if (!FormatPalette().MoveFormat(item, to)) return;
  // The highlight follows the moved item, so repeated clicks carry it further. A move the palette
  // refuses ends above without a refresh.
  remembered_ = to;
  Changed();
}
