/*
 * Provides the drop-down colour palette, the dialog that edits its colours and a combo box that
 * shows the chosen one. The palette is a vector whose entry 0 stands for the automatic colour: the
 * popup skips it when filling the grid, and the dialog takes it off and puts it back. The combo
 * box copies its special entries into the popup, has the buttons rebuilt and shows it; a click
 * comes back through OnColorClick, with the colour in the button's Tag. The toolbar manager's
 * PopupOpen flag is raised when the combo box opens the popup and cleared whenever the popup
 * hides.
 */
#include "shell/ui/ColorPalette.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>

#include <algorithm>

#include "dialogs/FontDialog.h"
#include "docmanager/DocDisp.h"
#include "foundation/Colors.h"
#include "foundation/Options.h"
#include "foundation/OptionsProgram.h"
#include "foundation/ui/QtText.h"
#include "shell/CommandManager.h"
#include "shell/HotKeys.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/MainMenu.h"
#include "shell/ui/ToolbarManager.h"

namespace {

// Red is in the lowest byte and blue in the third, so 0x0000FF gives pure red and 0xFF0000 pure
// blue. Bits above the third byte are dropped, so a special value must be replaced by a real
// colour before it comes here.
QColor Q(TColorRef c) {
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

TColorRef AutoTextColor() { return ActiveSchemeColor(csAutoText); }

bool SystemChooseColor(QWidget* parent, TColorRef& color) { return ChooseMoreColor(parent, color); }

QFont ArialFont() {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(11);
  return font;
}

// A flat speed button holding its picture.
TColorPalButton* SpeedButton(QWidget* parent, const QRect& geometry) {
  auto* b = new TColorPalButton(parent);
  b->setAutoRaise(true);
  b->setCheckable(true);
  // Without a focus policy a click on the button doesn't take the keyboard focus.
  b->setFocusPolicy(Qt::NoFocus);
  b->setGeometry(geometry);
  b->show();
  return b;
}

}  // namespace

std::vector<TColorRef> DefaultPaletteColors() { return DefaultColorPalette(); }

AnsiString PaletteColorName(TColorRef color) {
  AnsiString name;
  TColorManager::GetColorName(color, name);
  return name;
}

// Returns the live vector, not a copy, so an edit through the reference changes the options
// themselves. Without options a static list stands in and keeps its edits for the rest of the run.
// The default colours carry no automatic entry, so it is put in front here to keep the entry 0
// rule.
std::vector<TColorRef>& UserColorPalette() {
  if (TOptions* o = Options()) return o->ColPal;
  static std::vector<TColorRef> fallback;
  if (fallback.empty()) {
    fallback = DefaultColorPalette();
    fallback.insert(fallback.begin(), AutomaticColor);
  }
  return fallback;
}

// ---- TColorPalForm

TColorPalForm::TColorPalForm(QWidget* parent) : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("ColorPalette"));
  // The mouse press that closes the popup isn't replayed to the widget beneath; otherwise a click
  // on the combo box's arrow would close the palette and open it again at once.
  setAttribute(Qt::WA_NoMouseReplay);
  bevel_ = new QFrame(this);
  bevel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
  bevel_->setLineWidth(1);
  // These callbacks are defaults that an owner may replace before the palette is built.
  ChooseColor = SystemChooseColor;
  Palette = []() -> std::vector<TColorRef>& { return UserColorPalette(); };
  ColorKeyText = [](TCommandId command, TColorRef color) {
    TVarCommandParam param;
    param.Value = static_cast<std::int32_t>(color);
    // The colour travels as the command's parameter, so the lookup finds the key bound to this
    // very colour; a result of 0 means no key and gives an empty text.
    const THotKeyCode key = HotKeyManager().FindComplexKey(command == 705 ? 2 : 3, param);
    return key != 0 ? THotKeyManager::KeyToText(key) : AnsiString();
  };
  ShowHotKeys = [] { return MenusShowHotKeys(); };
}

// Recreates all the buttons from the current palette and special entries, so those fields and
// CurrentColor must be set before the call. Nothing is updated in place: a changed palette shows
// up at the next build.
void TColorPalForm::BuildPalette(TCommandId command) {
  // The Highlight and Font Colour buttons' palettes name the keys that give their colours.
  const bool keys = (command == 704 || command == 705) && ShowHotKeys && ShowHotKeys() && ColorKeyText;
  const auto keyText = [&](TColorRef color) { return keys ? ColorKeyText(command, color) : AnsiString(); };
  const std::vector<TColorRef>& palette = Palette();
  // Entry 0 has no grid button, so the grid holds one colour fewer than the vector; an empty
  // vector also gives 0.
  const int count = palette.empty() ? 0 : static_cast<int>(palette.size()) - 1;
  const int rows = (count + 7) / 8;
  const int extra = ExtraSpecial > 0 ? 1 : 0;
  // With 40 colours and no second special button there are 5 rows and the height is 148: a margin
  // of 7, the special button's 22, 90 for the grid, 22 for the bottom buttons and 7 below. The
  // width is eight cells of 18 plus two margins of 7.
  setFixedSize(158, 18 * rows + 22 * extra + 58);
  bevel_->setGeometry(0, 0, width(), height());
  for (TColorPalButton* b : ColorButtons) delete b;
  ColorButtons.clear();
  // The slots are cleared because the second one is filled again only when ExtraSpecial is set; a
  // stale pointer there would be deleted twice.
  for (TColorPalButton*& b : SpecialButtons) {
    delete b;
    b = nullptr;
  }
  delete MoreButton;
  delete CustomizeButton;
  const QPalette& pal = QApplication::palette();
  const QColor face = pal.color(QPalette::Button), shadow = pal.color(QPalette::Dark);
  auto connectClick = [this](TColorPalButton* b) {
    // OnColorClick is looked up at the time of the click, so it may be assigned after the build.
    // Deleting the button also ends its connection.
    connect(b, &QToolButton::clicked, this, [this, b] {
      if (OnColorClick) OnColorClick(*b);
    });
  };
  for (int i = 0; i <= extra; ++i) {
    TColorPalButton* b = SpeedButton(this, QRect(7, 7 + 22 * i, 144, 22));
    b->setObjectName(QStringLiteral("Special%1").arg(i));
    b->Tag = SpecialValues[static_cast<std::size_t>(i)];
    b->setChecked(b->Tag == CurrentColor);
    QImage picture(140, 18, QImage::Format_RGB32);
    picture.fill(face);
    {
      QPainter p(&picture);
      p.setPen(shadow);
      p.drawRect(1, 1, picture.width() - 3, picture.height() - 3);
      const TColorRef swatch = SpecialSwatches[static_cast<std::size_t>(i)];
      if (swatch != NoSwatchColor) {
        p.drawRect(4, 3, 11, 11);
        p.fillRect(5, 4, 10, 10, Q(swatch));
      }
      const QString caption = AnsiToQ(SpecialCaptions[static_cast<std::size_t>(i)]);
      p.setFont(ArialFont());
      p.setPen(pal.color(QPalette::ButtonText));
      const int w = p.fontMetrics().horizontalAdvance(caption);
      // Swatch and caption are centred as a group: 14 pixels are reserved on the left for the
      // swatch, whether or not one is drawn. A caption 60 wide starts at (140 - 60 - 14) / 2 + 14
      // = 47.
      p.drawText(QRect((picture.width() - w - 14) / 2 + 14, 0, w + 2, picture.height()), Qt::AlignVCenter | Qt::AlignLeft,
                 caption);
    }
    b->setIcon(QIcon(QPixmap::fromImage(picture)));
    b->setIconSize(picture.size());
    // Only the first special button can name a key; the second shows its caption as the tooltip.
    const AnsiString key = i == 0 ? keyText(b->Tag) : AnsiString();
    b->setToolTip(AnsiToQ(!key.empty() ? key : SpecialCaptions[static_cast<std::size_t>(i)]));
    connectClick(b);
    SpecialButtons[static_cast<std::size_t>(i)] = b;
  }
  for (int i = 1; i <= count; ++i) {
    const int k = i - 1;
    const TColorRef color = palette[static_cast<std::size_t>(i)];
    // The grid runs row by row. Entry 10 has k = 9, which is column 1 of row 1, so without a
    // second special button it sits at x = 25, y = 47.
    TColorPalButton* b = SpeedButton(this, QRect(7 + 18 * (k % 8), 29 + 22 * extra + 18 * (k / 8), 18, 18));
    b->setObjectName(QStringLiteral("Color%1").arg(i));
    b->Tag = color;
    b->setChecked(color == CurrentColor);
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(face);
    {
      QPainter p(&picture);
      p.setPen(shadow);
      p.drawRect(2, 2, 11, 11);
      p.fillRect(3, 3, 10, 10, Q(color));
    }
    b->setIcon(QIcon(QPixmap::fromImage(picture)));
    b->setIconSize(QSize(16, 16));
    const AnsiString key = keyText(color);
    b->setToolTip(AnsiToQ(key.empty() ? PaletteColorName(color) : PaletteColorName(color) + " (" + key + ")"));
    connectClick(b);
    ColorButtons.push_back(b);
  }
  const int half = (width() - 14) / 2;
  MoreButton = SpeedButton(this, QRect(7, height() - 29, half, 22));
  // SpeedButton makes every button checkable; these two start an action and must not stay pressed.
  MoreButton->setCheckable(false);
  MoreButton->setObjectName(QStringLiteral("MoreColors"));
  MoreButton->setText(QStringLiteral("More Colors..."));
  MoreButton->setFont(ArialFont());
  connect(MoreButton, &QToolButton::clicked, this, &TColorPalForm::MoreColorsClick);
  CustomizeButton = SpeedButton(this, QRect(7 + half, height() - 29, half, 22));
  CustomizeButton->setCheckable(false);
  CustomizeButton->setObjectName(QStringLiteral("CustomizeColors"));
  CustomizeButton->setText(QStringLiteral("Customize..."));
  CustomizeButton->setFont(ArialFont());
  connect(CustomizeButton, &QToolButton::clicked, this, &TColorPalForm::CustomizeClick);
}

void TColorPalForm::CloseUp() {
  TToolbarManager::PopupOpen = false;
  hide();
}

// A popup can also be hidden without CloseUp, for instance by a click outside it, so the flag is
// cleared here too. OnClosed therefore runs for each way of closing.
void TColorPalForm::hideEvent(QHideEvent* event) {
  TToolbarManager::PopupOpen = false;
  QWidget::hideEvent(event);
  if (OnClosed) OnClosed();
}

void TColorPalForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    CloseUp();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Tries the explicit target first, then the active document's window and last the main form.
void TColorPalForm::ReturnFocus() {
  if (!FocusTarget.isNull()) {
    FocusTarget->setFocus();
    return;
  }
  TMainForm* form = GetMainForm();
  if (form == nullptr) return;
  if (TDoc* doc = GetActiveDoc())
    if (QMdiSubWindow* w = form->SubWindowOf(doc); w != nullptr && w->widget() != nullptr) {
      w->widget()->setFocus();
      return;
    }
  form->setFocus();
}

void TColorPalForm::MoreColorsClick() {
  // The dialog is modal: the popup goes first so that it does not close the dialog.
  hide();
  TColorRef color = 0;
  const bool ok = ChooseColor && ChooseColor(parentWidget(), color);
  ReturnFocus();
  if (ok && MoreButton != nullptr) {
    // The button carries the picked colour in its Tag, so a custom colour reaches the owner by the
    // same callback as a palette colour.
    MoreButton->Tag = color;
    if (OnColorClick) OnColorClick(*MoreButton);
  }
}

void TColorPalForm::CustomizeClick() {
  hide();
  // The palette is edited in place and a cancelled dialog leaves it alone, so the result needs no
  // check.
  EditColorPalette(Palette(), parentWidget(), ChooseColor);
  ReturnFocus();
}

// ---- Customize Colors

namespace {

class TColorListDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    const QPalette& p = option.palette;
    painter->fillRect(option.rect, p.color(selected ? QPalette::Highlight : QPalette::Base));
    const QRect r = option.rect;
    const int side = r.height() - 2;
    TColorRef color = index.data(Qt::UserRole).toUInt();
    // The automatic value is no paintable colour; the scheme's text colour stands in for it.
    if (color == AutomaticColor) color = AutoTextColor();
    painter->fillRect(QRect(r.left() + 1, r.top() + 1, side, side), Q(color));
    painter->setPen(Qt::black);
    // A one-pixel outline covers one pixel more than the rectangle's size, hence side - 1 to stay
    // on the filled square: in a row 18 high the square is 16 pixels.
    painter->drawRect(QRect(r.left() + 1, r.top() + 1, side - 1, side - 1));
    painter->setPen(p.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(QRect(r.left() + r.height() + 7, r.top(), r.width() - r.height() - 7, r.height()),
                      Qt::AlignVCenter | Qt::AlignLeft, index.data(Qt::DisplayRole).toString());
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {100, 18}; }
};

QListWidgetItem* ColorItem(TColorRef color) {
  auto* item = new QListWidgetItem(AnsiToQ(PaletteColorName(color)));
  item->setData(Qt::UserRole, static_cast<uint>(color));
  return item;
}

}  // namespace

TEditColPalFrm::TEditColPalFrm(QWidget* parent) : TStdDlgForm(parent, 272, 250) {
  setWindowTitle(QStringLiteral("Customize Colors"));
  setObjectName(QStringLiteral("EditColPalFrm"));
  auto* label = new QLabel(QStringLiteral("&Colors:"), this);
  label->setGeometry(8, 8, 161, 16);
  LstBx = new QListWidget(this);
  LstBx->setObjectName(QStringLiteral("LstBx"));
  LstBx->setGeometry(8, 27, 161, 184);
  LstBx->setItemDelegate(new TColorListDelegate(LstBx));
  LstBx->setUniformItemSizes(true);
  label->setBuddy(LstBx);
  auto button = [this](const char* text, const char* name, int top) {
    // The captions are decoded as UTF-8 because the two arrows lie outside Latin-1.
    auto* b = new QPushButton(QString::fromUtf8(text), this);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(180, top, 84, 24);
    return b;
  };
  NewBtn = button("&New...", "NewBtn", 27);
  EditBtn = button("C&hange...", "EditBtn", 57);
  DelBtn = button("&Delete", "DelBtn", 87);
  UpBtn = button("\u25B2", "UpBtn", 121);
  // The two arrow buttons share the width of one normal button: 40 + 4 + 40 = 84.
  UpBtn->setGeometry(180, 121, 40, 24);
  DownBtn = button("\u25BC", "DownBtn", 121);
  DownBtn->setGeometry(224, 121, 40, 24);
  RestoreBtn = button("&Restore Default", "RestoreBtn", 187);
  RestoreBtn->setGeometry(180, 187, 84, 24);
  ChooseColor = SystemChooseColor;
  connect(NewBtn, &QPushButton::clicked, this, &TEditColPalFrm::NewBtnClick);
  connect(EditBtn, &QPushButton::clicked, this, &TEditColPalFrm::EditBtnClick);
  connect(DelBtn, &QPushButton::clicked, this, &TEditColPalFrm::DelBtnClick);
  connect(UpBtn, &QPushButton::clicked, this, &TEditColPalFrm::UpBtnClick);
  connect(DownBtn, &QPushButton::clicked, this, &TEditColPalFrm::DownBtnClick);
  connect(RestoreBtn, &QPushButton::clicked, this, &TEditColPalFrm::RestoreBtnClick);
  // Changes made by code emit no itemClicked, so the methods that alter the list call
  // UpdateButtons themselves.
  connect(LstBx, &QListWidget::itemClicked, this, [this] { UpdateButtons(); });
  connect(LstBx, &QListWidget::itemDoubleClicked, this, [this] { EditBtnClick(); });
  UpdateButtons();
}

// Expects the colours without the automatic entry. The first row becomes current so that the edit
// buttons have something to act on; an empty list gets -1.
void TEditColPalFrm::SetColors(const std::vector<TColorRef>& colors) {
  LstBx->clear();
  for (TColorRef c : colors) LstBx->addItem(ColorItem(c));
  LstBx->setCurrentRow(LstBx->count() > 0 ? 0 : -1);
  UpdateButtons();
}

std::vector<TColorRef> TEditColPalFrm::Colors() const {
  std::vector<TColorRef> colors;
  for (int i = 0; i < LstBx->count(); ++i) colors.push_back(LstBx->item(i)->data(Qt::UserRole).toUInt());
  return colors;
}

// A colour already in the list isn't added again; its row becomes current instead.
void TEditColPalFrm::AddColor(TColorRef color) {
  for (int i = 0; i < LstBx->count(); ++i)
    if (LstBx->item(i)->data(Qt::UserRole).toUInt() == color) {
      LstBx->setCurrentRow(i);
      UpdateButtons();
      return;
    }
  LstBx->addItem(ColorItem(color));
  LstBx->setCurrentRow(LstBx->count() - 1);
  UpdateButtons();
}

void TEditColPalFrm::NewBtnClick() {
  TColorRef color = 0;
  if (ChooseColor && ChooseColor(this, color)) AddColor(color);
}

void TEditColPalFrm::EditBtnClick() {
  QListWidgetItem* item = LstBx->currentItem();
  if (item == nullptr) return;
  // The dialog gets the item's present colour and overwrites it only in this local variable, so a
  // cancelled choice leaves the item as it was.
  TColorRef color = item->data(Qt::UserRole).toUInt();
  if (!ChooseColor || !ChooseColor(this, color)) return;
  item->setData(Qt::UserRole, static_cast<uint>(color));
  item->setText(AnsiToQ(PaletteColorName(color)));
  UpdateButtons();
}

void TEditColPalFrm::DelBtnClick() {
  const int row = LstBx->currentRow();
  if (row < 0) return;
  // takeItem hands over ownership, so the item must be deleted here.
  delete LstBx->takeItem(row);
  // The following colour takes the selection, or the new last one at the end: deleting row 4 of
  // five leaves four items, and min(4, 3) selects row 3.
  LstBx->setCurrentRow(LstBx->count() == 0 ? -1 : std::min(row, LstBx->count() - 1));
  UpdateButtons();
}

void TEditColPalFrm::UpBtnClick() {
  const int row = LstBx->currentRow();
  if (row <= 0) return;
  QListWidgetItem* item = LstBx->takeItem(row);
  LstBx->insertItem(row - 1, item);
  LstBx->setCurrentRow(row - 1);
  UpdateButtons();
}

void TEditColPalFrm::DownBtnClick() {
  const int row = LstBx->currentRow();
  if (row < 0 || row >= LstBx->count() - 1) return;
  QListWidgetItem* item = LstBx->takeItem(row);
  // With the item taken out, the ones below have moved up by one, so row + 1 puts it just after
  // its former successor.
  LstBx->insertItem(row + 1, item);
  LstBx->setCurrentRow(row + 1);
  UpdateButtons();
}

void TEditColPalFrm::RestoreBtnClick() {
  // Painting is held back so that the emptied list doesn't flash before it is refilled. Only the
  // dialog's list changes; the palette follows when the dialog is accepted.
  LstBx->setUpdatesEnabled(false);
  SetColors(DefaultPaletteColors());
  LstBx->setUpdatesEnabled(true);
}

void TEditColPalFrm::UpdateButtons() {
  const bool any = LstBx->count() > 0;
  const int row = LstBx->currentRow();
  EditBtn->setEnabled(any);
  DelBtn->setEnabled(any);
  UpBtn->setEnabled(any && row > 0);
  DownBtn->setEnabled(any && row >= 0 && row < LstBx->count() - 1);
}

// Works on a copy, so the palette changes only on OK and false means it is untouched. From
// automatic, red and blue the dialog lists red and blue; the automatic entry is then put back in
// front, so even an emptied list leaves a palette of one entry.
bool EditColorPalette(std::vector<TColorRef>& palette, QWidget* parent, std::function<bool(QWidget*, TColorRef&)> chooseColor) {
  TEditColPalFrm dialog(parent);
  if (chooseColor) dialog.ChooseColor = std::move(chooseColor);
  dialog.SetColors(palette.size() > 1 ? std::vector<TColorRef>(palette.begin() + 1, palette.end()) : std::vector<TColorRef>());
  if (dialog.exec() != mrOk) return false;
  std::vector<TColorRef> colors = dialog.Colors();
  colors.insert(colors.begin(), AutomaticColor);
  palette = std::move(colors);
  return true;
}

// ---- TColorPalComboBox

TColorPalComboBox::TColorPalComboBox(QWidget* owner) : QComboBox(owner) {
  addItem(QString());  // one item, so that the box can drop down
  PaletteForm = new TColorPalForm(this);
  PaletteForm->FocusTarget = owner;
  PaletteForm->OnColorClick = [this](TColorPalButton& b) { ColorChosen(b); };
  AutoSwatch = AutoTextColor();
}

void TColorPalComboBox::SetColor(TColorRef color) {
  // An unchanged colour needs no repaint. OnChange isn't called from here, so setting the colour
  // from code doesn't report a user's choice.
  if (color == ChosenColor) return;
  ChosenColor = color;
  update();
}

void TColorPalComboBox::ColorChosen(TColorPalButton& button) {
  SetColor(button.Tag);
  // The popup closes before OnChange runs, so the handler finds it already hidden. OnChange is
  // called even if the same colour was picked again.
  PaletteForm->CloseUp();
  if (OnChange) OnChange();
}

void TColorPalComboBox::showPopup() {
  TToolbarManager::PopupOpen = true;
  PaletteForm->move(mapToGlobal(QPoint(0, height())));
  // The special entries and the current colour are copied afresh at each opening, before
  // BuildPalette reads them. Command 0 belongs to neither toolbar button, so the tooltips name no
  // hot keys.
  PaletteForm->SpecialValues[0] = AutoValue;
  PaletteForm->SpecialSwatches[0] = AutoSwatch;
  PaletteForm->SpecialCaptions[0] = AutoText;
  PaletteForm->ExtraSpecial = HasSecond ? 1 : 0;
  if (HasSecond) {
    PaletteForm->SpecialValues[1] = SecondValue;
    PaletteForm->SpecialSwatches[1] = SecondSwatch;
    PaletteForm->SpecialCaptions[1] = SecondText;
  }
  PaletteForm->CurrentColor = ChosenColor;
  PaletteForm->BuildPalette(0);
  PaletteForm->show();
}

void TColorPalComboBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  // The style must draw no text of its own; the field's content is painted below.
  option.currentText.clear();
  style()->drawComplexControl(QStyle::CC_ComboBox, &option, &p, this);
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  // With no single colour to show, the field stays blank.
  if (ChosenColor == NoColor || ChosenColor == NoSwatchColor) return;
  const QColor shadow = palette().color(QPalette::Dark);
  const int side = field.height() - 2;
  const QRect square(field.left() + 1, field.top() + 1, side, side);
  AnsiString caption;
  if (ChosenColor == AutoValue || (HasSecond && ChosenColor == SecondValue)) {
    // The automatic entry wins if both special values are equal. Special entries show a small
    // swatch with their caption, while an ordinary colour fills the field as a bar without text.
    const bool second = ChosenColor != AutoValue;
    p.fillRect(square, Q(second ? SecondSwatch : AutoSwatch));
    p.setPen(shadow);
    p.drawRect(square.adjusted(0, 0, -1, -1));
    caption = second ? SecondText : AutoText;
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QRect(square.right() + 8, field.top(), field.width() - side - 8, field.height()),
               Qt::AlignVCenter | Qt::AlignLeft, AnsiToQ(caption));
  } else {
    const QRect bar(square.left(), square.top(), field.right() - 2 - square.left(), side);
    p.fillRect(bar, Q(ChosenColor));
    p.setPen(shadow);
    p.drawRect(bar.adjusted(0, 0, -1, -1));
  }
  // The focus frame also stays while the palette is open, when the box itself may not hold the
  // focus.
  if (hasFocus() || PaletteForm->isVisible()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = field;
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
  }
}
