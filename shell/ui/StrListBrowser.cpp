/*
 * Shows a popup list of strings from which one is picked by mouse, keys or typing, and a dialog
 * that lists newly added commands. The popup's constructor fixes its size, rows and place; after
 * that, mouse and keyboard handlers change the top row and the selection, and painting draws from
 * those two. A pick closes the form and then hands the row's index to the callback, while closing
 * any other way reports nothing. Where the list stood outlives the form in a file-level record,
 * written by the destructor and tried by the next constructor.
 */
#include "shell/ui/StrListBrowser.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cctype>

#include "foundation/ui/QtText.h"
#include "platform/Desktop.h"
#include "shell/CommandManager.h"
#include "shell/ui/CommandListItem.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/ProgramParts.h"
#include "shell/ui/ToolbarManager.h"

namespace {

// The texts are kept beside the indices so that a place is taken up again only when the new list
// has the same text at that index. An index of -1 means nothing is remembered.
struct TRemembered {
  int Top = -1;
  AnsiString TopText;
  int Selected = -1;
  AnsiString SelectedText;
};
TRemembered remembered;

// Compares byte by byte; an empty prefix matches every text. The casts to unsigned char matter
// because tolower is undefined for negative values, which bytes above 127 would be where char is
// signed.
bool StartsWithIgnoringCase(const AnsiString& text, const AnsiString& prefix) {
  if (prefix.size() > text.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// A cell holds a 7-pixel-wide triangle from column 1, plus one more column for the shadow drawn
// one pixel to the right.
constexpr int GlyphWidth = 9, GlyphHeight = 10;

}  // namespace

// The upper row of cells is the enabled look, the lower row the disabled one. Cells 0 to 2 point
// up and 3 to 5 down, in the order of the button numbers used by the form.
QImage BrowseStrListPicture() {
  QImage strip(6 * GlyphWidth, 2 * GlyphHeight, QImage::Format_Indexed8);
  // Four bits' worth of colours: the transparent key, black, dark grey and white.
  strip.setColorTable({qRgb(255, 0, 255), qRgb(0, 0, 0), qRgb(128, 128, 128), qRgb(255, 255, 255)});
  // Drawing starts at column 1 of a cell, so the bottom-left pixel keeps this index; the form's
  // constructor reads the transparent colour there.
  strip.fill(0);
  // One picture: up (or down) triangles 7 wide and 4 high, two of them for the page buttons,
  // a bar beyond the triangle for the end buttons.
  const auto draw = [&strip](int button, int top, int dx, int dy, uint colour) {
    const bool up = button <= 2;
    const int left = button * GlyphWidth + 1 + dx;
    const int arrows = button == 1 || button == 4 ? 2 : 1;
    const bool bar = button == 0 || button == 5;
    const int height = arrows * 4 + (arrows - 1) + (bar ? 2 : 0);
    int y = top + (GlyphHeight - height) / 2 + dy;
    const auto line = [&](int row, int from, int to) {
      for (int x = from; x <= to; ++x) strip.setPixel(left + x, row, colour);
    };
    if (bar && up) {
      line(y, 0, 6);
      y += 2;
    }
    for (int a = 0; a < arrows; ++a) {
      for (int r = 0; r < 4; ++r) {
        // Row r of an up triangle is 2 * r + 1 pixels wide, giving 1, 3, 5, 7; a down triangle
        // runs 7, 5, 3, 1.
        const int half = up ? r : 3 - r;
        line(y + r, 3 - half, 3 + half);
      }
      y += 5;
    }
    if (bar && !up) line(y - 4, 0, 6);
  };
  for (int b = 0; b < 6; ++b) {
    draw(b, 0, 0, 0, 1);
    // The shadow has to come first, since the grey picture drawn next must cover it where they
    // overlap.
    draw(b, GlyphHeight, 1, 1, 3);  // the disabled look: grey with a white shadow
    draw(b, GlyphHeight, 0, 0, 2);
  }
  return strip;
}

void ForgetStringListBrowserPlace() { remembered = TRemembered{}; }

// Takes its own copy of the items, so the caller's vector may go away while the list is open. An
// empty desktop rectangle stands for the primary screen's available area.
TBrowseStrListForm::TBrowseStrListForm(const std::vector<AnsiString>& items, QPoint at,
                                       std::function<void(int)> onChoose, QRect desktop)
    : OnChoose(std::move(onChoose)), ListItems(items) {
  // Stays set for the form's whole life; the destructor clears it.
  TToolbarManager::PopupOpen = true;
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  if (desktop.isEmpty()) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    desktop = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  }
  // The pictures on button face, the bottom-left pixel's colour transparent.
  {
    const QImage strip = BrowseStrListPicture().convertToFormat(QImage::Format_RGB32);
    QImage glyphs(strip.size(), QImage::Format_RGB32);
    const QRgb key = strip.pixel(0, strip.height() - 1);
    const QRgb face = palette().color(QPalette::Button).rgb();
    for (int y = 0; y < strip.height(); ++y)
      for (int x = 0; x < strip.width(); ++x) glyphs.setPixel(x, y, strip.pixel(x, y) == key ? face : strip.pixel(x, y));
    Glyphs = QPixmap::fromImage(glyphs);
  }
  const QFontMetrics fm(font());
  int widest = 0;
  for (const AnsiString& item : ListItems) widest = std::max(widest, fm.horizontalAdvance(AnsiToQ(item)));
  RowHeight = fm.height() + 6;
  // The 40 pixels are the 6 of the frame and the 34 kept free beside a row's text. With a widest
  // text of 200 the form is 240 wide, a row 234, and the text has exactly 200. Longer texts than
  // the cap are shortened when painted.
  const int width = std::min(desktop.width() * 2 / 3, widest) + 40;
  const int count = Count();
  Scrolling = count * RowHeight + 6 > desktop.height() * 3 / 4;
  int height = 0;
  if (Scrolling) {
    // Whole rows that fit in three quarters of the desktop, two of them given to the button rows.
    // For a desktop 1000 high and rows of 20, (750 - 6) / 20 is 37, so 35 items show and the form
    // is 746 high.
    const int n = (desktop.height() * 3 / 4 - 6) / RowHeight;
    VisibleRows = n - 2;
    height = n * RowHeight + 6;
    const int h = RowHeight;
    // The top row holds two square buttons and a third that takes the remaining width; the bottom
    // row mirrors it, with the wide button first.
    ButtonRects[0] = QRect(3, 3, h, h);
    ButtonRects[1] = QRect(3 + h, 3, h, h);
    ButtonRects[2] = QRect(3 + 2 * h, 3, width - 3 - (3 + 2 * h), h);
    ButtonRects[3] = QRect(3, height - h - 3, width - 2 * h - 6, h);
    ButtonRects[4] = QRect(ButtonRects[3].right() + 1, height - h - 3, h, h);
    ButtonRects[5] = QRect(ButtonRects[4].right() + 1, height - h - 3, h, h);
    ListRect = QRect(3, h + 3, width - 6, h * VisibleRows);
  } else {
    VisibleRows = count;
    height = count * RowHeight + 6;
    // Empty rectangles contain no point, so ButtonAt finds no button in a list that doesn't
    // scroll.
    ButtonRects.fill(QRect(-1, -1, 0, 0));
    ListRect = QRect(3, 3, width - 6, RowHeight * count);
  }
  resize(width, height);
  // The place of the last browser, when the list still holds the same texts there.
  TopIndex = 0;
  // A full page must still fit below the remembered top: with 100 items and 35 visible, a top of
  // 65 is taken and 66 is not.
  if (remembered.Top >= 0 && count >= remembered.Top + VisibleRows &&
      ListItems[static_cast<std::size_t>(remembered.Top)] == remembered.TopText)
    TopIndex = remembered.Top;
  SelectedIndex = remembered.Selected >= 0 && count > remembered.Selected &&
                          ListItems[static_cast<std::size_t>(remembered.Selected)] == remembered.SelectedText
                      ? remembered.Selected
                      : TopIndex;
  // Inside the desktop.
  int x = at.x(), y = at.y();
  // QRect::right() is the last pixel inside the rectangle, hence the + 1 for the edge.
  if (x + width > desktop.right() + 1) x = desktop.right() + 1 - width;
  x = std::max(x, 0);
  // A list that would pass the bottom goes above the point if it fits there, otherwise against the
  // bottom edge. With a desktop bottom edge at 768, a list 200 high asked for at 700 lands at 500.
  if (y + height > desktop.bottom() + 1) y = height < y ? y - height : desktop.bottom() + 1 - height;
  y = std::max(y, 0);
  move(x, y);
}

// Saves the place however the form was closed, by a choice or without one.
TBrowseStrListForm::~TBrowseStrListForm() {
  if (!ListItems.empty()) {
    remembered.Top = TopIndex;
    remembered.TopText = ListItems[static_cast<std::size_t>(std::clamp(TopIndex, 0, Count() - 1))];
    remembered.Selected = SelectedIndex;
    remembered.SelectedText = ListItems[static_cast<std::size_t>(std::clamp(SelectedIndex, 0, Count() - 1))];
  }
  TToolbarManager::PopupOpen = false;
}

// Also picks the enabled or disabled picture when the buttons are painted.
bool TBrowseStrListForm::CanScroll(int button) const {
  if (!Scrolling) return false;
  return button <= 2 ? TopIndex > 0 : TopIndex + VisibleRows < Count();
}

// Moves only the view, not the selection. Page steps are one row short of a page so that a row
// stays in sight: with 10 visible rows and top 20, paging goes to 11 or 29.
void TBrowseStrListForm::ScrollBy(int button) {
  const int count = Count();
  int top = TopIndex;
  switch (button) {
    case 0: top = 0; break;
    case 1: top = std::max(0, TopIndex - VisibleRows + 1); break;
    case 2: top = std::max(0, TopIndex - 1); break;
    case 3: top = std::min(count - VisibleRows, TopIndex + 1); break;
    case 4: top = std::min(count - VisibleRows, TopIndex + VisibleRows - 1); break;
    case 5: top = count - VisibleRows; break;
    default: return;
  }
  top = std::max(0, top);
  if (top == TopIndex) return;
  TopIndex = top;
  update();
}

// Scrolls just far enough to show the new row: with 10 visible rows and top 0, selecting row 12
// makes the top 3. The list must not be empty, as the clamp needs a valid upper bound.
void TBrowseStrListForm::SelectRow(int index) {
  index = std::clamp(index, 0, Count() - 1);
  if (index == SelectedIndex) return;
  if (index < TopIndex) TopIndex = index;
  if (index >= TopIndex + VisibleRows) TopIndex = index - VisibleRows + 1;
  SelectedIndex = index;
  update();
}

// The first call during a press only counts; scrolling starts with the second. Nothing is counted
// while the pointer is off the pressed button.
void TBrowseStrListForm::AutoRepeat() {
  if (PressedButton == NoButton) return;
  if (!ButtonRects[static_cast<std::size_t>(PressedButton)].contains(pointer_)) return;
  ++RepeatCount;
  if (RepeatCount >= 2) ScrollBy(PressedButton);
}

// Typed characters add up to a prefix. With "Beta" and "Bravo", "b" selects "Beta" and a following
// "r" moves on to "Bravo". When nothing matches, the whole prefix is dropped, not just the last
// character.
void TBrowseStrListForm::TypeAhead(char c) {
  SearchText += c;
  const auto match = [this](const AnsiString& item) { return StartsWithIgnoringCase(item, SearchText); };
  const auto first = std::find_if(ListItems.begin(), ListItems.end(), match);
  if (first == ListItems.end()) {
    SearchText.clear();
    platform::DesktopServices().Beep(0);
    return;
  }
  // A selected row that still matches is kept, even if an earlier item matches too.
  if (!match(ListItems[static_cast<std::size_t>(SelectedIndex)])) SelectRow(static_cast<int>(first - ListItems.begin()));
  update();
}

void TBrowseStrListForm::Choose() {
  if (chosen_) return;
  chosen_ = true;
  const int index = SelectedIndex;
  // Index and handler are copied before close(), which requests deletion of a form that has
  // WA_DeleteOnClose; nothing after it touches the members. The handler thus runs with the list
  // already closed, and chosen_ keeps it from running twice.
  const auto handler = OnChoose;
  close();
  if (handler) handler(index);
}

// While scrolling, the button row pushes the items down by one row. For index 7, top 5 and a row
// height of 20, the row starts at 63 when scrolling and at 43 otherwise.
QRect TBrowseStrListForm::RowRect(int index) const {
  return QRect(3, 3 + RowHeight * (index - TopIndex + (Scrolling ? 1 : 0)), width() - 6, RowHeight);
}

int TBrowseStrListForm::ButtonAt(QPoint p) const {
  for (int i = 0; i < 6; ++i)
    if (ButtonRects[static_cast<std::size_t>(i)].contains(p)) return i;
  return NoButton;
}

void TBrowseStrListForm::paintEvent(QPaintEvent* /*event*/) {
  QPainter p(this);
  const QPalette& pal = palette();
  p.fillRect(rect(), pal.color(QPalette::Button));
  p.setPen(pal.color(QPalette::Shadow));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  p.setPen(pal.color(QPalette::Base));
  p.drawRect(rect().adjusted(1, 1, -2, -2));
  // The button rows: each picture centred in its button, the rest of the row button face.
  for (int b = 0; Scrolling && b < 6; ++b) {
    const QRect r = ButtonRects[static_cast<std::size_t>(b)];
    const QRect glyph(b * GlyphWidth, CanScroll(b) ? 0 : GlyphHeight, GlyphWidth, GlyphHeight);
    p.drawPixmap(r.left() + (r.width() - GlyphWidth) / 2, r.top() + (r.height() - GlyphHeight) / 2, Glyphs, glyph.x(),
                 glyph.y(), glyph.width(), glyph.height());
  }
  const QFontMetrics fm(font());
  for (int i = TopIndex; i < std::min(Count(), TopIndex + VisibleRows); ++i) {
    const QRect r = RowRect(i);
    const bool selected = i == SelectedIndex;
    p.fillRect(r, selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Button));
    p.setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::ButtonText));
    const QString text = ShortenedCaption(AnsiToQ(ListItems[static_cast<std::size_t>(i)]), fm, r.width() - 34);
    p.drawText(QRect(r.left() + 17, r.top() + 3, r.width() - 17, r.height() - 3), Qt::AlignLeft | Qt::AlignTop, text);
  }
  // The type-ahead caret after the matched characters of the selected row.
  if (hasFocus() && !ListItems.empty()) {
    const AnsiString& item = ListItems[static_cast<std::size_t>(SelectedIndex)];
    // Once the selection has moved to a row that doesn't match, by arrow key or mouse, the old
    // prefix is dropped, so the next character starts a new search.
    if (!StartsWithIgnoringCase(item, SearchText)) SearchText.clear();
    const int x = ListRect.left() + 17 + fm.horizontalAdvance(AnsiToQ(item.substr(0, SearchText.size())));
    const int y = ListRect.top() + 3 + (SelectedIndex - TopIndex) * RowHeight;
    p.fillRect(QRect(x, y, 1, RowHeight - 6), pal.color(QPalette::HighlightedText));
  }
}

// A press on a row only selects it; the choice is made on release. A press on a button does not
// scroll yet either, which is left to AutoRepeat and the release.
void TBrowseStrListForm::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  pointer_ = p;
  MouseDown = true;
  if (ListRect.contains(p)) {
    SelectRow(TopIndex + (p.y() - ListRect.top()) / RowHeight);
  } else if (const int b = ButtonAt(p); b != NoButton) {
    PressedButton = b;
    RepeatCount = 0;
    // Keeps moves and the release coming here even when the pointer leaves the form, so that
    // PressedButton is always reset.
    grabMouse();
  }
}

// Qt delivers the second press of a quick pair as a double click; without this, fast clicking on a
// scroll button would lose every second click.
void TBrowseStrListForm::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void TBrowseStrListForm::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  pointer_ = p;
  // Hovering selects without a button held down, but not while a scroll button is pressed.
  if (PressedButton == NoButton && ListRect.contains(p)) SelectRow(TopIndex + (p.y() - ListRect.top()) / RowHeight);
}

void TBrowseStrListForm::mouseReleaseEvent(QMouseEvent* event) {
  // A release whose press did not happen in this form is ignored, so it can't choose a row.
  if (event->button() != Qt::LeftButton || !MouseDown) return;
  MouseDown = false;
  const QPoint p = event->position().toPoint();
  if (PressedButton == NoButton) {
    if (ListRect.contains(p)) Choose();
    return;
  }
  const int b = PressedButton;
  // A short click scrolls once here. The single-row buttons 2 and 3 skip this step if repeating
  // has already moved the list, so it doesn't go one row too far.
  if (ButtonRects[static_cast<std::size_t>(b)].contains(p) && !((b == 2 || b == 3) && RepeatCount >= 2)) ScrollBy(b);
  releaseMouse();
  PressedButton = NoButton;
  RepeatCount = 0;
}

void TBrowseStrListForm::keyPressEvent(QKeyEvent* event) {
  const int count = Count();
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: Choose(); return;
    case Qt::Key_Escape: close(); return;
    // Page keys move the selection by one row less than a page, and SelectRow brings the view
    // along.
    case Qt::Key_PageUp: SelectRow(std::max(0, SelectedIndex - VisibleRows + 1)); return;
    case Qt::Key_PageDown: SelectRow(std::min(count - 1, SelectedIndex + VisibleRows - 1)); return;
    case Qt::Key_End: SelectRow(count - 1); return;
    case Qt::Key_Home: SelectRow(0); return;
    case Qt::Key_Up: SelectRow(std::max(0, SelectedIndex - 1)); return;
    case Qt::Key_Down: SelectRow(std::min(count - 1, SelectedIndex + 1)); return;
    default: break;
  }
  const AnsiString typed = QToAnsi(event->text());
  // Only a single byte above the control characters goes into the search; other keys pass to the
  // base class.
  if (typed.size() == 1 && static_cast<unsigned char>(typed[0]) > 31) {
    TypeAhead(typed[0]);
    return;
  }
  TPopupStayOnTopForm::keyPressEvent(event);
}

// Returns nullptr for an empty list, and the callback is then not called. The form deletes itself
// after closing, so a caller that keeps the pointer must track its lifetime.
TBrowseStrListForm* ShowStringListBrowser(const std::vector<AnsiString>& items, QPoint at,
                                          std::function<void(int)> onChoose) {
  if (items.empty()) return nullptr;
  auto* form = new TBrowseStrListForm(items, at, std::move(onChoose));
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->show();
  form->activateWindow();
  form->setFocus();
  return form;
}

// ---------------------------------------------------------------------------------------------
// New Commands

TNewCmdFrm::TNewCmdFrm(QWidget* parent, TCommandManager& commands, const std::vector<TCommandId>& fresh)
    : TFormEx(parent) {
  setWindowTitle(QStringLiteral("New Commands"));
  setFixedSize(391, 316);
  QString text = QStringLiteral("This version of Quorvell introduces the following new commands:");
  // The blank lines leave room in the label for the list, which is laid over it from y = 38.
  for (int i = 0; i < 13; ++i) text += QLatin1Char('\n');
  text += QStringLiteral(
      "These new commands can be placed on the toolbars or added to the main menus of Quorvell. They can also be "
      "associated with hot keys.\n\nTo customize the Quorvell main menus, toolbars, or hot keys, please choose the "
      "\"Menus...\", \"Toolbars...\" or \"Hot Keys...\" command respectively from the \"Tools\" menu of Quorvell.");
  auto* label = new QLabel(text, this);
  label->setGeometry(9, 9, 372, 270);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  LstBx = new QListWidget(this);
  LstBx->setObjectName(QStringLiteral("LstBx"));
  TCommandListDelegate& rows = MakeCommandList(*LstBx, commands);
  rows.MarkNew = false;  // every row is new: no frames
  LstBx->setGeometry(9, 38, 372, 5 * CommandItemHeight + 2 * LstBx->frameWidth());
  for (auto it = fresh.rbegin(); it != fresh.rend(); ++it)
    AddCommandListItem(*LstBx, commands.GetHint(*it, false, true, true), *it);
  if (LstBx->count() > 0) LstBx->setCurrentRow(0);
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  close->setGeometry(305, 284, 75, 25);
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, [this] { QDialog::done(mrCancel); });
}

void ShowNewCommands(TCommandManager& commands, const std::vector<TCommandId>& fresh) {
  IToolbarManager& toolbars = ToolbarManagerSlot.Get();
  auto* manager = dynamic_cast<TToolbarManager*>(&toolbars);
  // The flag is up only while the dialog exists, and only if the registered toolbar manager is a
  // TToolbarManager. The inner block destroys the form before the flag is cleared.
  if (manager != nullptr) manager->Flags |= TToolbarManager::tmfNewCommandsList;
  {
    TNewCmdFrm form(nullptr, commands, fresh);
    PlaceDialogWhenShown(&form);
    form.exec();
  }
  if (manager != nullptr) manager->Flags &= static_cast<std::uint8_t>(~TToolbarManager::tmfNewCommandsList);
}

void TMainForm::ShowNewCommandsNotice(const std::vector<TCommandId>& commands) {
  // After the start-up message is done with, so that the start-up ends first.
  QTimer::singleShot(0, this, [this, commands] {
    if (!IsTerminating()) ShowNewCommands(commands_, commands);
  });
}
