/*
 * Builds the toolbar combo boxes for zoom, style, outline level, font, size and underline, shows
 * the current format in them and turns a choice or typed text into a command. After Install the
 * manager reaches AddComboBox to create a box and UpdateBox to refresh it; in the other direction
 * a picked item or the Enter key leads through ComboBoxClick to Run. Item data holds the value
 * behind a row, and both directions rely on it. HandlersEnabled keeps ComboBoxClick from being
 * entered twice, and UpdateBox passes over a box that has the focus or an open list.
 */
#include "shell/ui/ToolbarBoxes.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "dialogs/StylePanel.h"
#include "docmanager/DocDisp.h"
#include "document/Document.h"
#include "foundation/Colors.h"
#include "foundation/Drawing.h"
#include "foundation/FormatDescription.h"
#include "foundation/Fonts.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/StrUtils.h"
#include "foundation/Styles.h"
#include "foundation/ui/QtText.h"
#include "platform/qt/QtCanvas.h"
#include "shell/HotKeys.h"
#include "view/Paint.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/ToolbarManager.h"

namespace {

// Each id does three jobs: it finds the row in kBoxes, becomes the box's Tag and is the command
// that ComboBoxClick runs.
constexpr TCommandId cbZoom = 206100, cbStyle = 209050, cbOutline = 209150, cbFont = 212100, cbSize = 212200,
                     cbUnderline = 212400;

// Width and Margin are pixels at 96 dpi; AddComboBox passes them through Scaled. Editable decides
// whether the box gets a line edit, and with it whether typed text has to be parsed.
struct TBoxRow {
  TCommandId Command;
  bool Editable;
  int Width;
  int Margin;
};
constexpr TBoxRow kBoxes[] = {{cbZoom, true, 55, 12},  {cbStyle, true, 110, 12}, {cbOutline, false, 80, 12},
                              {cbFont, true, 120, 12}, {cbSize, true, 48, 12},   {cbUnderline, false, 85, 10}};

// Null for a command without a box, which makes AddComboBox return null as well.
const TBoxRow* BoxRowOf(TCommandId command) {
  for (const TBoxRow& r : kBoxes)
    if (r.Command == command) return &r;
  return nullptr;
}

constexpr std::uint16_t kZoomPresets[9] = {500, 250, 200, 150, 100, 75, 50, 25, 10};
// Mode numbers start at 1, so mode m has its name at index m - 1; mode 0 is a plain percentage.
constexpr const char* kZoomModes[4] = {"Page Width", "Text Width", "Whole Pages", "Two Pages"};

// Succeeds only if the whole text is a number: "12a" fails although value may already hold 12, so
// value counts only after true. A number too large for long long fails too.
bool ReadInteger(std::string_view text, long long& value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  // from_chars accepts a minus sign but no plus sign, so the plus is removed by hand.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// The format the boxes show: the Format Brush's while it is active, else the caret's.
const TCharFormat* ShownCharFormat(TToolbarManager& manager) {
  if (manager.Host().FormatBrushActive()) return &CharFormatClipboard().CharFormat;
  TDoc* doc = GetActiveDoc();
  return doc != nullptr ? &doc->SelCharFormat : nullptr;
}

// The list is open (what the window system shows, not a flag that a closing it did not see).
bool ListShown(TToolbarComboBox& box) { return box.view() != nullptr && box.view()->isVisible(); }

// The colour of a hint's sample: automatic (also not set or 0) is the scheme's automatic-text
// colour; with smart colours on it is adapted to the page background.
TColorRef SampleInk(std::int32_t color) {
  const TColorRef ink = color == NotSet || color == AutoColor || color == 0 ? view::PaletteColor(csAutoText)
                                                                            : static_cast<TColorRef>(color) & 0xFFFFFF;
  return view::ApplySmartColor(ink);
}

// The underline box: every item is its kind's sample.
class TUnderlineDelegate : public QStyledItemDelegate {
 public:
  explicit TUnderlineDelegate(QObject* parent) : QStyledItemDelegate(parent) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    DrawUnderlineComboItem(*painter, option.rect, index.data(Qt::UserRole).toInt(), selected, option.palette);
  }
  // A fixed size, because the items' text is a single blank and gives no useful measure.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {60, 18}; }
  // Static so that the list's delegate and the closed box's field draw the same sample. It is
  // painted into an image of its own, whose origin is 0,0, and then copied to the place of rect.
  static void DrawUnderlineComboItem(QPainter& painter, const QRect& rect, int kind, bool selected, const QPalette& p) {
    if (rect.isEmpty()) return;
    const QColor ink = p.color(selected ? QPalette::HighlightedText : QPalette::Text);
    QImage image(rect.size(), QImage::Format_RGB32);
    image.fill(p.color(selected ? QPalette::Highlight : QPalette::Base));
    {
      // The canvas lives only in this block, so it has finished with the image before drawImage
      // reads it.
      platform::TQtCanvas canvas(&image);
      canvas.SetBrush(platform::TBrush::SolidColor(platform::ColorRefOf(ink.rgb())));
      canvas.SetTextColor(platform::ColorRefOf(ink.rgb()));
      DrawUnderlineSample(canvas, TRect{4, 0, rect.width() - 4, rect.height()}, kind, false);
    }
    painter.drawImage(rect.topLeft(), image);
  }
};

// The underline box shows the chosen kind's sample in its field.
class TUnderlineBox : public TToolbarComboBox {
 public:
  using TToolbarComboBox::TToolbarComboBox;

 protected:
  void paintEvent(QPaintEvent* event) override {
    TToolbarComboBox::paintEvent(event);
    // With no kind chosen the field stays as the base class painted it.
    if (currentIndex() < 0) return;
    QStyleOptionComboBox option;
    initStyleOption(&option);
    QPainter painter(this);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    TUnderlineDelegate::DrawUnderlineComboItem(painter, field.adjusted(1, 1, -1, -1), currentData().toInt(), false,
                                               palette());
  }
};

}  // namespace

// Trailing blanks and percent signs are dropped in any mix, so "150 %" reads as 150. percent is
// written only when the result is Ok; the limits 10 and 500 are themselves allowed.
TBoxInput ParseZoomText(const AnsiString& text, int& percent) {
  AnsiString rest = text;
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '%')) rest.pop_back();
  long long value = 0;
  if (!ReadInteger(rest, value)) return TBoxInput::Invalid;
  if (value < 10 || value > 500) return TBoxInput::OutOfRange;
  percent = static_cast<int>(value);
  return TBoxInput::Ok;
}

// Works in half-points, the unit of FontSize. "10.5" becomes 105 tenths, then (105 + 2) / 5 = 21
// half-points; 10.3 also gives 21, while 10.2 gives 104 / 5 = 20. halfPoints is written only when
// the result is Ok.
TBoxInput ParseFontSizeText(const AnsiString& text, int& halfPoints) {
  const AnsiString tenths = DecimalTextToIntegerText(text, 1);
  long long value = 0;
  if (tenths.empty() || !ReadInteger(tenths, value) || value > 1000000000LL || value < -1000000000LL)
    return TBoxInput::Invalid;
  // Tenths of a point to half-points, rounded half away from zero.
  const long long half = value >= 0 ? (value + 2) / 5 : -((-value + 2) / 5);
  // 2 to 2000 half-points are the 1 to 1000 points named in ComboBoxClick's warning. The test
  // comes after the rounding, so 0.8 points (8 tenths, 2 half-points) still passes.
  if (half < 2 || half > 2000) return TBoxInput::OutOfRange;
  halfPoints = static_cast<int>(half);
  return TBoxInput::Ok;
}

// The inverse of ParseFontSizeText for display: 21 gives "10.5" and 24 gives "12", with the
// decimal separator localized afterwards.
AnsiString HalfPointsText(int halfPoints) {
  AnsiString text = std::to_string(halfPoints / 2);
  if (halfPoints % 2 != 0) text += ".5";
  AnsiString localized;
  LocalizeDecimalSeparator(text, localized);
  return localized;
}

AnsiString NumberRangeWarning(const AnsiString& low, const AnsiString& high) {
  return "The number must be between " + low + " and " + high + ".";
}

TToolbarComboBox::TToolbarComboBox(TCommandId tag, QWidget* parent) : TAdvComboBox(parent), Tag(tag) {
  OnToolbar = true;
  setProperty("qvTag", tag);
}

// The work that leaves the boxes goes through these function members, so a replacement can be
// assigned without touching the box code. ShowHotKeys and ComplexKeyText may be left empty, as the
// hint texts test them before calling; Run and Warn are called untested and must stay set.
TToolbarBoxes::TToolbarBoxes(TToolbarManager& manager) : QObject(&manager), manager_(manager) {
  Run = [this](TCommandId command, const void* param) { manager_.Commands().ExecuteWithParam(command, param); };
  Warn = [](const AnsiString& text) { ShowWarning(text); };
  ComplexKeyText = [](int list, const TVarCommandParam& param) {
    const THotKeyCode key = HotKeyManager().FindComplexKey(list, param);
    return key != 0 ? THotKeyManager::KeyToText(key) : AnsiString();
  };
  ShowHotKeys = [this] { return manager_.Settings.ShowHotKeys; };
}

// The document text in which the font hint shows a font: the first range of the selection, or the
// word around the caret if the FmtWithoutSel option is on. An empty result makes FontHintText fall
// back to the font's name.
QString TToolbarBoxes::FontSampleText() const {
  TDoc* doc = GetActiveDoc();
  if (doc == nullptr) return {};
  WideString text;
  if (doc->HasSelection()) {
    if (const TDocRange* range = doc->Selection.GetRange(0)) doc->GetParagraphRangeWideText(*range, true, text);
  } else if (const TOptions* o = Options(); o != nullptr && o->Edit.FmtWithoutSel) {
    TDocSpan word;
    doc->GetWordAt(doc->Caret, word);
    const std::int32_t caret = doc->Caret.Offset;
    // The caret must lie strictly inside the word: for a word at offset 10 with length 5, offsets
    // 11 to 14 count, but 10 and 15 do not.
    if (word.Length > 0 && word.Start.Par == doc->Caret.Par && word.Start.Offset < caret && caret < word.Start.Offset + word.Length)
      doc->GetSpanWideText(word, true, text);
  }
  return WideToQ(text).trimmed();
}

// Document text wins over the name. The hot key is added only while hot keys are shown and one is
// found for this font, in the form "name (key)".
QString TToolbarBoxes::FontHintText(const QString& fontName, const QString& sample) const {
  if (!sample.isEmpty()) return sample;
  if (!(ShowHotKeys && ShowHotKeys()) || !ComplexKeyText) return fontName;
  if (TFontManager* fonts = FontManager()) {
    const int family = fonts->IndexOfFamily(QToAnsi(fontName));
    if (family >= 0 && fonts->Family(family).Charset == 2) return fontName;  // a symbol font
  }
  TVarCommandParam param;
  param.Text = QToAnsi(fontName);
  // List 0 is searched by the font's name in Text; SizeHintText searches list 1 by the half-points
  // in Value.
  const AnsiString key = ComplexKeyText(0, param);
  return key.empty() ? fontName : QStringLiteral("%1 (%2)").arg(fontName, AnsiToQ(key));
}

QString TToolbarBoxes::SizeHintText(int halfPoints) const {
  const QString size = AnsiToQ(HalfPointsText(halfPoints));
  if (!(ShowHotKeys && ShowHotKeys()) || !ComplexKeyText) return size;
  TVarCommandParam param;
  param.Value = halfPoints;
  const AnsiString key = ComplexKeyText(1, param);
  return key.empty() ? size : QStringLiteral("%1 (%2)").arg(size, AnsiToQ(key));
}

// Must run before the manager builds rows that hold boxes, since AddComboBox is reached through
// BoxFactory. Both hooks keep a pointer to this object, which is a child of the manager.
void TToolbarBoxes::Install() {
  manager_.BoxFactory = [this](TCommandId command, TToolbarRow& row) { return AddComboBox(command, row); };
  manager_.BoxUpdate = [this](QWidget* panel, TCommandId command) { UpdateBox(panel, command); };
}

// Converts 96 dpi pixels to the primary screen's resolution, rounding down: 55 at 144 dpi gives
// 82. Without a screen, or with a resolution of 0, it counts as 96 dpi.
int TToolbarBoxes::Scaled(int pixels) const {
  const QScreen* s = QGuiApplication::primaryScreen();
  const int dpi = s != nullptr ? static_cast<int>(s->logicalDotsPerInch() + 0.5) : 96;
  return pixels * (dpi > 0 ? dpi : 96) / 96;
}

// Accepts either the box itself or the panel AddComboBox wrapped around it; only direct children
// are searched.
TToolbarComboBox* TToolbarBoxes::BoxOf(QWidget* panel) {
  if (panel == nullptr) return nullptr;
  if (auto* box = qobject_cast<TToolbarComboBox*>(panel)) return box;
  return panel->findChild<TToolbarComboBox*>(QString(), Qt::FindDirectChildrenOnly);
}

// Returns the panel, not the box: a child of the row that centres the box vertically and is 10
// pixels wider. The list is filled here except for zoom, whose items depend on the view mode and
// come with the first UpdateZoomBox that finds a document.
QWidget* TToolbarBoxes::AddComboBox(TCommandId command, TToolbarRow& row) {
  const TBoxRow* kind = BoxRowOf(command);
  if (kind == nullptr) return nullptr;
  auto* panel = new QWidget(&row);
  panel->setProperty("qvTag", command);
  panel->setObjectName(QStringLiteral("ToolbarBox%1").arg(command));
  TToolbarComboBox* box =
      command == cbUnderline ? new TUnderlineBox(command, panel) : new TToolbarComboBox(command, panel);
  box->setObjectName(QStringLiteral("ToolbarComboBox%1").arg(command));
  box->setEditable(kind->Editable);
  if (kind->Editable) {
    // With insertion and completion off, typed text is neither added to the list nor extended to a
    // matching item, so ComboBoxClick reads what the user typed.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    // The line edit is watched as well as the box, because focus and key events can reach either;
    // eventFilter leads both back to the box.
    box->lineEdit()->installEventFilter(this);
  }
  box->installEventFilter(this);
  box->ListMargin = Scaled(kind->Margin);
  box->setMaxVisibleItems(25);
  box->setToolTip(AnsiToQ(manager_.Commands().GetHint(command, manager_.Settings.ShowHotKeys, true, false)));
  const int width = Scaled(kind->Width);
  const int height = std::min(row.ButtonHeight, std::max(20, box->sizeHint().height()));
  box->setFixedSize(width, height);
  panel->setFixedSize(width + 10, row.ButtonHeight);
  // The left gap is 5 pixels at most, half of the panel's extra width.
  box->move(Scaled(5) > 5 ? 5 : Scaled(5), std::max(0, (row.ButtonHeight - height) / 2));
  // The list is as wide as its widest item plus the margin, never narrower than the box.
  box->OnDropDown = [box] {
    // Measured at each opening, because the style and zoom lists are refilled after the box is
    // built.
    const int widest = box->view()->sizeHintForColumn(0) + box->ListMargin;
    box->view()->setMinimumWidth(std::max(box->width(), widest));
  };
  connect(box, qOverload<int>(&QComboBox::activated), this, [this, box](int index) { ComboBoxClick(*box, index); });

  // Filling the list and resetting the index below must not send signals as if the user had chosen
  // something.
  const QSignalBlocker blocker(box);
  switch (command) {
    case cbStyle:
      FillStyles(*box);
      new TComboBoxHint(box, 200, 30, [this, box](QPainter& p, int item, const QRect& area) {
        DrawComboBoxHint(p, *box, item, area);
      });
      break;
    case cbOutline:
      // The data is the document's outline level, not the row: "Level 1" to "Level 9" store 0 to
      // 8, and body text stores 9 although it comes first. UpdateOutlineLevelBox searches by this
      // data.
      box->addItem(QStringLiteral("Body text"), 9);
      for (int i = 1; i <= 9; ++i) box->addItem(QStringLiteral("Level %1").arg(i), i - 1);
      box->setCurrentIndex(-1);
      break;
    case cbFont: {
      // Names only: the samples are drawn by the hint as the list is browsed.
      std::vector<std::pair<AnsiString, int>> list;
      if (TFontManager* fonts = FontManager()) fonts->GetFontNames(list);
      FillFontNames(*box, list);
      new TComboBoxHint(box, 230, 50, [this, box](QPainter& p, int item, const QRect& area) {
        DrawComboBoxHint(p, *box, item, area);
      });
      break;
    }
    case cbSize: {
      std::vector<std::int32_t> sizes = DefaultFontSizes();
      if (const TOptions* o = Options()) sizes = o->General.FontSizes;
      // The text is in points, the data in half-points, so the row "10.5" carries 21.
      for (std::int32_t s : sizes) box->addItem(AnsiToQ(HalfPointsText(s)), s);
      box->setCurrentIndex(-1);
      const int rows = std::min<int>(25, static_cast<int>(sizes.size()));
      new TComboBoxHint(box, 120, rows * std::max(1, box->view()->sizeHintForRow(0)) + 4,
                        [this, box](QPainter& p, int item, const QRect& area) { DrawComboBoxHint(p, *box, item, area); });
      break;
    }
    case cbUnderline:
      box->setItemDelegate(new TUnderlineDelegate(box));
      // The kind is in the item data, which the delegate reads as UserRole. The blank text keeps
      // the base class from writing words under the sample.
      for (int k : UnderlineKinds) box->addItem(QStringLiteral(" "), k);
      box->setCurrentIndex(-1);
      break;
    default: break;
  }
  if (box->isEditable()) box->setEditText(QString());
  return panel;
}

void TToolbarBoxes::FillFontNames(TToolbarComboBox& box, const std::vector<std::pair<AnsiString, int>>& names) {
  QStringList texts;
  texts.reserve(static_cast<qsizetype>(names.size()));
  for (const auto& n : names) texts.append(AnsiToQ(n.first));
  const QSignalBlocker blocker(&box);
  box.clear();
  box.addItems(texts);
  box.setCurrentIndex(-1);
}

// Rows are sorted by name in the locale's order, so a row number is not a style index; the index
// travels as item data. Without a document or style sheet the box ends up empty.
void TToolbarBoxes::FillStyles(TToolbarComboBox& box) {
  box.clear();
  TDoc* doc = GetActiveDoc();
  if (doc == nullptr || doc->Styles == nullptr) return;
  std::vector<std::pair<AnsiString, std::int32_t>> names;
  doc->Styles->GetDisplayNames(names);
  std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
    return QString::localeAwareCompare(AnsiToQ(a.first), AnsiToQ(b.first)) < 0;
  });
  for (const auto& n : names) box.addItem(AnsiToQ(n.first), n.second);
  box.setCurrentIndex(-1);
}

// Runs the box's command for a picked row, or for typed text when chosen is -1, as the Enter key
// passes it. Parameters are handed to Run as addresses of locals, so they are valid only during
// the call.
void TToolbarBoxes::ComboBoxClick(TToolbarComboBox& box, int chosen) {
  if (!manager_.HandlersEnabled) return;
  // A warning or a command can set off further events; until the flag is restored below, a nested
  // call returns at once.
  manager_.HandlersEnabled = false;
  const AnsiString text = QToAnsi(box.currentText());
  // Typed text equal to an item counts as picking it. That is how a typed "Page Width" sets a zoom
  // mode, which ParseZoomText would reject as no number.
  if (chosen < 0 && box.isEditable()) chosen = box.findText(box.currentText(), Qt::MatchExactly);
  const auto warnRange = [this](const char* low, const char* high) { Warn(NumberRangeWarning(low, high)); };
  switch (box.Tag) {
    case cbZoom: {
      TZoomParam zoom;
      if (chosen >= 0) {
        // The low 16 bits are the percentage and the next 8 the mode, as UpdateZoomBox packed
        // them: 150 gives Zoom 150 and Mode 0, while 65536 gives Zoom 0 and Mode 1.
        const std::uint32_t value = box.itemData(chosen).toUInt();
        zoom.Zoom = static_cast<std::uint16_t>(value & 0xFFFF);
        zoom.Mode = static_cast<std::uint8_t>((value >> 16) & 0xFF);
        Run(cbZoom, &zoom);
        break;
      }
      int percent = 0;
      switch (ParseZoomText(text, percent)) {
        case TBoxInput::Invalid: Warn(InvalidNumberWarning); break;
        case TBoxInput::OutOfRange: warnRange("10%", "500%"); break;
        case TBoxInput::Ok:
          zoom.Zoom = static_cast<std::uint16_t>(percent);
          zoom.Mode = 0;
          Run(cbZoom, &zoom);
          break;
      }
      break;
    }
    case cbStyle: {
      const TMainForm* form = GetMainForm();
      // During a toolbar refresh the style box may be refilled by the program, so no style is
      // applied then.
      if (form == nullptr || !form->ToolbarBoxRefresh) Run(cbStyle, &text);
      break;
    }
    case cbOutline:
      if (chosen >= 0) {
        const std::int32_t level = box.itemData(chosen).toInt();
        Run(cbOutline, &level);
      }
      break;
    case cbFont: Run(cbFont, &text); break;
    case cbSize: {
      const bool empty = box.currentText().trimmed().isEmpty();
      const TCharFormat* shown = ShownCharFormat(manager_);
      // With the Format Brush active an empty size is a value of its own: NotSet is sent instead
      // of a warning.
      if (manager_.Host().FormatBrushActive() && empty) {
        const std::int32_t none = NotSet;
        Run(cbSize, &none);
        break;
      }
      // UpdateFontSizeBox shows NotSet as an empty box, so Enter in an untouched box must do
      // nothing. If a size is set, the empty text goes on to the parser.
      if (empty && (shown == nullptr || shown->FontSize == NotSet)) break;
      int half = 0;
      switch (ParseFontSizeText(text, half)) {
        case TBoxInput::Invalid: Warn(InvalidNumberWarning); break;
        case TBoxInput::OutOfRange: warnRange("1", "1000"); break;
        case TBoxInput::Ok: {
          const std::int32_t value = half;
          Run(cbSize, &value);
          break;
        }
      }
      break;
    }
    case cbUnderline: {
      const std::int32_t kind = chosen >= 0 ? box.itemData(chosen).toInt() : -1;
      Run(cbUnderline, &kind);
      break;
    }
    default: break;
  }
  // The focus leaves the box before the update is requested, because UpdateBox skips a focused box
  // and would leave the typed text standing.
  manager_.Host().FocusActiveDoc();
  manager_.HandlersEnabled = true;
  manager_.Host().RequestUIUpdate();
}

// True means the key is used up and does not reach the box. Escape runs no command: it returns the
// focus to the document, unless a popup is just being opened.
bool TToolbarBoxes::ComboBoxKeyPress(TToolbarComboBox& box, int key) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    ComboBoxClick(box, -1);
    return true;
  }
  if (key == Qt::Key_Escape) {
    if ((manager_.Flags & TToolbarManager::tmfPopupOpening) == 0) manager_.Host().FocusActiveDoc();
    return true;
  }
  return false;
}

bool TToolbarBoxes::eventFilter(QObject* watched, QEvent* event) {
  // The keyboard arriving in a box's text takes all of it, so that typing replaces it.
  if (event->type() == QEvent::FocusIn) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (auto* box = qobject_cast<TToolbarComboBox*>(watched)) edit = box->lineEdit();
    // Queued, because the line edit handles the focus event only after this filter returns and
    // could change the selection again.
    if (edit != nullptr) QMetaObject::invokeMethod(edit, &QLineEdit::selectAll, Qt::QueuedConnection);
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  auto* box = qobject_cast<TToolbarComboBox*>(watched);
  if (box == nullptr && watched->parent() != nullptr) box = qobject_cast<TToolbarComboBox*>(watched->parent());
  // While the list is open, Enter and Escape belong to the list.
  if (box == nullptr || ListShown(*box)) return false;
  return ComboBoxKeyPress(*box, static_cast<QKeyEvent*>(event)->key());
}

// Writes only on a difference, so repeated updates do not move the cursor or repaint. In a box
// that is not editable, a text without an item gives -1 and clears the choice.
void TToolbarBoxes::SetBoxText(TToolbarComboBox& box, const QString& text) {
  if (box.isEditable()) {
    if (box.currentText() != text) {
      box.setEditText(text);
      box.lineEdit()->setCursorPosition(0);  // a text wider than the box shows its start
    }
  } else {
    const int index = box.findText(text, Qt::MatchExactly);
    if (index != box.currentIndex()) box.setCurrentIndex(index);
  }
}

void TToolbarBoxes::UpdateBox(QWidget* panel, TCommandId command) {
  TToolbarComboBox* box = BoxOf(panel);
  if (box == nullptr) return;
  // A box the user is working in is left alone.
  if (ListShown(*box) || box->hasFocus() || (box->lineEdit() != nullptr && box->lineEdit()->hasFocus())) return;
  // Showing the document's state must not look like a choice by the user.
  const QSignalBlocker blocker(box);
  switch (command) {
    case cbZoom: UpdateZoomBox(*box); break;
    case cbStyle: UpdateStyleBox(*box); break;
    case cbOutline: UpdateOutlineLevelBox(*box); break;
    case cbFont: UpdateFontBox(*box); break;
    case cbSize: UpdateFontSizeBox(*box); break;
    case cbUnderline: UpdateUnderlineBox(*box); break;
    default: break;
  }
}

void TToolbarBoxes::UpdateZoomBox(TToolbarComboBox& box) {
  TDoc* doc = GetActiveDoc();
  if (doc == nullptr) {
    SetBoxText(box, QString());
    return;
  }
  std::vector<std::uint8_t> modes;
  // Print layout offers all four modes. Other views offer just mode 2, "Text Width", and not even
  // that when the draft view wraps to the window.
  if (doc->ViewMode == vmPrintLayout) {
    modes = {1, 2, 3, 4};
  } else {
    const TOptions* o = Options();
    if (!(o != nullptr && o->View.Draft_WrapToWnd)) modes = {2};
  }
  // The count alone tells which list is loaded, since the three cases differ: 13 items in print
  // layout, otherwise 10 or 9. A change that makes two cases equally long would need another test
  // here.
  if (box.count() != static_cast<int>(9 + modes.size())) {
    box.clear();
    for (std::uint16_t p : kZoomPresets) box.addItem(QStringLiteral("%1%").arg(p), static_cast<uint>(p));
    for (std::uint8_t m : modes) box.addItem(QString::fromLatin1(kZoomModes[m - 1]), static_cast<uint>(m) << 16);
    box.setCurrentIndex(-1);
  }
  SetBoxText(box, QStringLiteral("%1%").arg(doc->Zoom));
}

void TToolbarBoxes::UpdateStyleBox(TToolbarComboBox& box) {
  if (ListShown(box)) box.hidePopup();
  TDoc* doc = GetActiveDoc();
  const TMainForm* form = GetMainForm();
  if (form != nullptr && form->ToolbarBoxRefresh) {
    if (doc == nullptr || doc->Styles == nullptr) {
      box.clear();
    } else {
      const TStyleList& styles = *doc->Styles;
      // The list is refilled only if it no longer matches the style sheet: same count, and each
      // display name found with its style's index. This spares the sorting on refreshes that
      // change no style.
      bool same = box.count() == styles.Count();
      for (int i = 0; same && i < styles.Count(); ++i) {
        const int at = box.findText(AnsiToQ(styles[i].DisplayName), Qt::MatchExactly);
        same = at >= 0 && box.itemData(at).toInt() == i;
      }
      if (!same) FillStyles(box);
    }
  }
  QString text;
  if (doc != nullptr && doc->Styles != nullptr) {
    if (manager_.Host().FormatBrushActive()) {
      const AnsiString& name = ParFormatClipboard().StyleName;
      // The Format Brush remembers a style by name, and this document may not have it; the box is
      // then empty.
      if (!name.empty() && doc->Styles->IndexOfDisplayName(name) >= 0) text = AnsiToQ(name);
    } else if (const std::int32_t s = doc->SelParFormat.ParStyle; s != NotSet && doc->Styles->ValidIndex(s)) {
      text = AnsiToQ((*doc->Styles)[s].DisplayName);
    }
  }
  SetBoxText(box, text);
}

void TToolbarBoxes::UpdateOutlineLevelBox(TToolbarComboBox& box) {
  TDoc* doc = GetActiveDoc();
  int index = -1;
  if (doc != nullptr && doc->SelParFormat.OutlineLevel != NotSet)
    index = box.findData(static_cast<int>(doc->SelParFormat.OutlineLevel));
  if (index != box.currentIndex()) box.setCurrentIndex(index);
}

void TToolbarBoxes::UpdateFontBox(TToolbarComboBox& box) {
  const TCharFormat* f = ShownCharFormat(manager_);
  QString text;
  if (f != nullptr && f->Font != NotSet)
    if (TFontManager* fonts = FontManager(); fonts != nullptr && f->Font >= 0 && f->Font < fonts->FontCount())
      text = AnsiToQ(fonts->FaceName(f->Font));
  SetBoxText(box, text);
}

void TToolbarBoxes::UpdateFontSizeBox(TToolbarComboBox& box) {
  const TCharFormat* f = ShownCharFormat(manager_);
  SetBoxText(box, f != nullptr && f->FontSize != NotSet ? AnsiToQ(HalfPointsText(f->FontSize)) : QString());
}

void TToolbarBoxes::UpdateUnderlineBox(TToolbarComboBox& box) {
  const TCharFormat* f = ShownCharFormat(manager_);
  const int index = f != nullptr && f->Underline != NotSet ? box.findData(static_cast<int>(f->Underline)) : -1;
  if (index != box.currentIndex()) box.setCurrentIndex(index);
}

// Paints the sample for the row under browsing. It starts from the caret's or the brush's format,
// lets the kind of box override parts of it, then enlarges the hint if needed and draws. An item
// outside the list draws nothing.
void TToolbarBoxes::DrawComboBoxHint(QPainter& painter, TToolbarComboBox& box, int item, const QRect& area) {
  if (item < 0 || item >= box.count()) return;
  const TMainForm* form = GetMainForm();
  if (box.Tag == cbStyle && form != nullptr && form->ToolbarBoxRefresh) return;
  const TCharFormat* caret = ShownCharFormat(manager_);
  QFont font = painter.font();
  QString sample = box.itemText(item);
  TColorRef color = SampleInk(NotSet);
  bool bold = false, italic = false, underline = false;
  if (caret != nullptr) {
    color = SampleInk(caret->TextColor);
    bold = caret->Bold == 1;
    italic = caret->Italic == 1;
    underline = caret->Underline != NotSet && caret->Underline != 0;
  }
  // Sizes are half-points: 40 gives 20 points, while anything up to 33 is raised to 16 points to
  // stay readable.
  int points = caret != nullptr && caret->FontSize != NotSet && caret->FontSize > 33 ? caret->FontSize / 2 : 16;
  switch (box.Tag) {
    case cbStyle: {
      TDoc* doc = GetActiveDoc();
      const int index = box.itemData(item).toInt();
      if (doc != nullptr && doc->Styles != nullptr && doc->Styles->ValidIndex(index) && RealStyleSamples) {
        // The style's text laid out and drawn as the document would show it.
        int lineWidth = 0;
        painter.drawImage(area.topLeft(),
                          DrawStyleSample(*doc, (*doc->Styles)[index], area.width(), area.height(), &lineWidth));
        // A hint narrower than the line grows to it (plus 10 pixels each side) and draws again.
        if (auto* hint = dynamic_cast<QWidget*>(painter.device()); hint != nullptr && lineWidth + 20 > hint->width())
          hint->resize(lineWidth + 20, hint->height());
        return;
      }
      if (doc != nullptr && doc->Styles != nullptr && doc->Styles->ValidIndex(index)) {
        const TCharFormat& f = (*doc->Styles)[index].CharFormat;
        if (TFontManager* fonts = FontManager(); fonts != nullptr && f.Font != NotSet && f.Font >= 0 &&
                                                 f.Font < fonts->FontCount())
          font.setFamily(AnsiToQ(fonts->FaceName(f.Font)));
        // A style's sample uses the style's own format instead of the caret's, with 12 points if
        // it sets no size.
        points = f.FontSize != NotSet ? f.FontSize / 2 : 12;
        bold = f.Bold == 1;
        italic = f.Italic == 1;
        underline = f.Underline != NotSet && f.Underline != 0;
        color = SampleInk(f.TextColor);
      }
      break;
    }
    case cbFont: {
      font.setFamily(box.itemText(item));
      // A preset FontHintSample takes precedence over text from the document.
      sample = FontHintText(box.itemText(item), !FontHintSample.isEmpty() ? FontHintSample : FontSampleText());
      break;
    }
    case cbSize: {
      if (TFontManager* fonts = FontManager();
          caret != nullptr && fonts != nullptr && caret->Font != NotSet && caret->Font >= 0 && caret->Font < fonts->FontCount())
        font.setFamily(AnsiToQ(fonts->FaceName(caret->Font)));
      // Limited to 1 to 72 points: an item of 200 half-points is drawn at 72, although its text
      // still says 100.
      points = std::min(72, std::max(1, box.itemData(item).toInt() / 2));
      sample = SizeHintText(box.itemData(item).toInt());
      break;
    }
    default: return;
  }
  font.setPointSize(std::max(1, points));
  font.setBold(bold);
  font.setItalic(italic);
  font.setUnderline(underline);
  painter.setFont(font);
  const QFontMetrics metrics(font);
  // Shortened until it fits between the hint's left edge and the screen's right edge.
  if (box.Tag == cbFont) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    QWidget* hint = dynamic_cast<QWidget*>(painter.device());
    const int left = hint != nullptr ? hint->mapToGlobal(QPoint(0, 0)).x() : 0;
    const int limit = screen != nullptr ? screen->geometry().right() - left : 2000;
    while (sample.size() > 1 && metrics.horizontalAdvance(sample) + 20 > limit) {
      if (sample.endsWith(QStringLiteral("..."))) sample.chop(3);
      sample.chop(1);
      sample += QStringLiteral("...");
    }
  }
  // The hint only grows here, and is resized only on a real change, so the repaint that follows
  // settles. The size hint keeps its height, which was set from the list's rows. Painting on
  // something other than a widget skips this step.
  if (auto* hint = dynamic_cast<QWidget*>(painter.device())) {
    const int w = std::max(hint->width(), metrics.horizontalAdvance(sample) + 20);
    const int h = box.Tag == cbSize ? hint->height() : std::max(hint->height(), metrics.height() + 20);
    if (w != hint->width() || h != hint->height()) hint->resize(w, h);
  }
  painter.setPen(QColor(platform::QRgbOf(color)));
  painter.setClipRect(area);
  painter.drawText(QRect(area.left(), area.top(), std::max(area.width(), metrics.horizontalAdvance(sample) + 20),
                         std::max(area.height(), metrics.height() + 20)),
                   box.Tag == cbStyle ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter,
                   box.Tag == cbStyle ? QStringLiteral("  ") + sample : sample);
}
