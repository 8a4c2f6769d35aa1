/*
 * Builds the docked strip on the first refresh and keeps it current afterwards. Refresh creates
 * the dock when there is none, then RefreshPage reads the current page number from the options,
 * makes that page's content and toolbar if missing, raises its sheet and passes the main form's
 * change flags through it. Page content, toolbars and commands are held in arrays that share the
 * page number as index, so the tables, the factories and the typed page getters must agree on it.
 * Pages come into being on their first visit, so the query methods treat a missing page as
 * "nothing highlighted" or "command not run".
 */
#include "docmanager/ui/ControlBoard.h"
#include "docmanager/ui/ClipLibraryPanel.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDockWidget>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "dialogs/FormatPalette.h"
#include "dialogs/FormatPaletteManager.h"
#include "dialogs/ListManager.h"
#include "dialogs/SectionPanel.h"
#include "dialogs/SidePanelPage.h"
#include "dialogs/StylePanel.h"
#include "docmanager/DocDisp.h"
#include "docmanager/ui/BookmarkPanel.h"
#include "docmanager/ui/DocMap.h"
#include "document/Document.h"
#include "foundation/Options.h"
#include "foundation/ui/Keys.h"
#include "foundation/ui/QtText.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "shell/ui/ProgramParts.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/MainMenu.h"
#include "view/ui/DocForm.h"
#include "view/ui/DocWindows.h"

// The outer index is the page number. MakeToolbar reads a row from the left and stops at the first
// 0, so row 2 gives five buttons, and a row starting with 0 would give no toolbar. Row 5 shows
// five buttons, a separator and one more button.
const std::array<std::array<TCommandId, 7>, ControlBoardPageCount> ControlBoardCommands = {{
    {6582, 6583, 6570, 6571, 6575, 6580, 6581},
    {4531, 4532, 4533, 4536, 4534, 4535, 4530},
    {15670, 15664, 15662, 15663, 15661, 0, 0},
    {9600, 9601, 9610, 9609, 9625, 9615, 9620},
    {9332, 9333, 9334, 9335, 9331, 9330, 0},
    {15800, 706, 15810, 15820, 15825, ControlBoardSeparator, 15830},
    {5200, 5210, 5212, 5205, 5213, 5250, 5215},
}};

// Indexed by page like the command table. Create uses the whole text as the button's tooltip and
// its first letter as the button's face, so "Headings" shows as H. The text goes through
// fromLatin1, so it has to stay Latin-1.
const std::array<const char*, ControlBoardPageCount> ControlBoardPageHints = {
    "Headings", "Bookmarks", "Sections", "Styles", "Lists", "Format Palette", "Clip Library"};

// Each factory returns a raw pointer; MakeContent then parents the widget to its sheet, which owns
// it from there on. That is why the two factories that return owning pointers are released here.
// The indexes must match the page numbers that StylePage, ListsPage and the other getters use.
TControlBoardPages DefaultControlBoardPages() {
  TControlBoardPages pages;
  pages.Make[1] = [](QWidget* sheet) -> TSidePanelPage* { return new TBookmarkPage(sheet); };
  pages.Make[0] = [](QWidget* sheet) -> TSidePanelPage* { return new TDocMapPage(sheet); };
  pages.Make[2] = [](QWidget* sheet) -> TSidePanelPage* { return MakeSectionsPage(sheet).release(); };
  pages.Make[3] = [](QWidget* sheet) -> TSidePanelPage* { return new TStylePanel(sheet); };
  pages.Make[4] = [](QWidget* sheet) -> TSidePanelPage* { return MakeListsPage(sheet).release(); };
  pages.Make[5] = [](QWidget* sheet) -> TSidePanelPage* { return new TFormatPalManager(sheet); };
  pages.Make[6] = [](QWidget* sheet) -> TSidePanelPage* { return new TClipLibPanel(sheet); };
  return pages;
}

// The strip: it keeps the width setting on every resize and gives the focus back to the
// document when the Delete key is released inside it.
class TControlBoard::TStrip : public QWidget {
 public:
  // The filter is installed on the application, so eventFilter sees the events of every widget in
  // the program and must narrow them down to the strip itself.
  TStrip(TControlBoard& board, QWidget* parent) : QWidget(parent), board_(board) {
    setObjectName(QStringLiteral("ControlBoard"));
    qApp->installEventFilter(this);
  }
  ~TStrip() override { qApp->removeEventFilter(this); }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    // The width is stored only while both dimensions are positive, so a collapsed strip does not
    // overwrite the setting with 0.
    if (TOptions* o = Options(); o != nullptr && width() > 0 && height() > 0) o->View.ControlBoardWidth = width();
  }
  // Acts on the release of Delete, not the press, so the control in the strip has already handled
  // the key when the focus moves. The type is tested before the cast to QKeyEvent, and returning
  // true swallows the release. Without an active document nothing is intercepted.
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::KeyRelease || static_cast<QKeyEvent*>(e)->key() != Qt::Key_Delete) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || (widget != this && !isAncestorOf(widget)) || GetActiveDoc() == nullptr) return false;
    board_.FocusDocument();
    return true;
  }

 private:
  TControlBoard& board_;
};

TControlBoard::TControlBoard(TControlBoardPages pages)
    : pages_(std::move(pages)), panelServices_(PanelServicesSlot, *this) {}

// The dock is a child of the main form, which may have been destroyed first; the QPointer is then
// null and the delete does nothing.
TControlBoard::~TControlBoard() { delete dock_.data(); }

// Half the width of the window's screen, or of the primary screen without a window: 1920 pixels
// give 960. Without a screen it is 640. The result never falls below ControlBoardMinWidth, which
// keeps the bounds of the clamp in Create in order.
int TControlBoard::MaxWidth(const QWidget* window) {
  const QScreen* screen = window != nullptr && window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
  const int half = screen != nullptr ? screen->geometry().width() / 2 : 640;
  return std::max(ControlBoardMinWidth, half);
}

void TControlBoard::Create() {
  TMainForm* form = GetMainForm();
  // dock_ stays null without a main form, so the next Refresh tries again.
  if (form == nullptr) return;
  dock_ = new QDockWidget(form);
  dock_->setObjectName(QStringLiteral("ControlBoardDock"));
  // An empty widget takes the place of the dock's title bar.
  dock_->setTitleBarWidget(new QWidget(dock_));
  dock_->setFeatures(QDockWidget::NoDockWidgetFeatures);
  dock_->hide();
  strip_ = new TStrip(*this, dock_);
  auto* layout = new QVBoxLayout(strip_);
  layout->setContentsMargins(0, 4, 0, 0);
  layout->setSpacing(1);
  auto* row = new QWidget(strip_);
  row->setFixedHeight(22);
  auto* group = new QButtonGroup(strip_);
  group->setExclusive(true);
  // The row has no layout; buttons are placed by hand. Page 4 starts at x 92, page 5 at 126 after
  // the 12 pixel gap, and page 6 ends at 170, just inside the minimum width of 172. Another button
  // or a wider gap would need a larger minimum.
  for (int i = 0; i < ControlBoardPageCount; ++i) {
    auto* button = new QToolButton(row);
    button->setCheckable(true);
    button->setToolTip(QString::fromLatin1(ControlBoardPageHints[static_cast<std::size_t>(i)]));
    button->setText(QString::fromLatin1(ControlBoardPageHints[static_cast<std::size_t>(i)]).left(1));
    button->setObjectName(QStringLiteral("ControlBoardPage%1").arg(i));
    button->setFocusPolicy(Qt::NoFocus);
    // A gap separates the Format Palette and the clip library from the others.
    button->setGeometry(4 + 22 * i + (i >= 5 ? 12 : 0), 0, 22, 22);
    group->addButton(button, i);
    buttons_[static_cast<std::size_t>(i)] = button;
    // The strip is the connection's context object, so the handler goes away with it. The focus
    // returns to the document after the switch, so typing continues there.
    QObject::connect(button, &QToolButton::clicked, strip_, [this, i] {
      ShowPage(i);
      FocusDocument();
    });
  }
  layout->addWidget(row);
  sheets_ = new QStackedWidget(strip_);
  // Every page gets an empty sheet at once, so that the index in the stack equals the page number
  // even when pages are visited out of order.
  for (int i = 0; i < ControlBoardPageCount; ++i) {
    auto* sheet = new QWidget(sheets_);
    auto* sheetLayout = new QVBoxLayout(sheet);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    sheetLayout->setSpacing(0);
    sheets_->addWidget(sheet);
  }
  layout->addWidget(sheets_, 1);
  dock_->setWidget(strip_);
  dock_->setMinimumWidth(ControlBoardMinWidth);
  dock_->setMaximumWidth(MaxWidth(form));
  form->addDockWidget(Qt::LeftDockWidgetArea, dock_);
  const TOptions* o = Options();
  // The stored width may come from a larger screen, so it is clamped to the present limits before
  // the dock is sized.
  const int width = std::clamp(o != nullptr ? o->View.ControlBoardWidth : ControlBoardMinWidth, ControlBoardMinWidth,
                               MaxWidth(form));
  form->resizeDocks({dock_.data()}, {width}, Qt::Horizontal);
}

// Creates the panel on demand and shows it again after Hide.
void TControlBoard::Refresh() {
  const bool first = dock_ == nullptr;
  if (first) Create();
  if (dock_ == nullptr) return;
  if (dock_->isHidden()) dock_->show();
  RefreshPage();
  if (first) UpdateCommandHints();
}

void TControlBoard::Hide() {
  if (dock_ == nullptr || dock_->isHidden()) return;
  // The pages drop their items before the panel disappears, because no refresh reaches them while
  // it is hidden. Pages not visited yet are null and fail the cast.
  for (QWidget* content : contents_)
    if (auto* page = dynamic_cast<TSidePanelPage*>(content)) page->ForgetItems();
  // A drag in progress inside the strip would otherwise keep the mouse captured by a widget that
  // can no longer be seen.
  if (QWidget* grabber = QWidget::mouseGrabber(); grabber != nullptr && strip_->isAncestorOf(grabber))
    grabber->releaseMouse();
  dock_->hide();
}

bool TControlBoard::Shown() { return dock_ != nullptr && dock_->isVisible(); }

// The page number lives in the options, not in a member, so it is known before the panel exists. A
// stored value out of range is clamped: 9 becomes 6.
int TControlBoard::CurrentPage() {
  const TOptions* o = Options();
  return o != nullptr ? std::clamp<int>(o->View.ControlBoardTab, 0, ControlBoardPageCount - 1) : 0;
}

void TControlBoard::ShowPage(int page) {
  if (page < 0 || page >= ControlBoardPageCount) return;
  // Leaving the Format Palette ends its picking of a format from the document.
  if (page != 5 && MainWindowServices().MouseMode() == 6) CommandManager().Execute(cmPointerToolOff);
  // Stored even when there is no dock yet; the first showing then opens on this page.
  if (TOptions* o = Options()) o->View.ControlBoardTab = static_cast<std::uint8_t>(page);
  if (dock_ == nullptr) return;
  RefreshPage();
}

void TControlBoard::MakeContent(int page) {
  const auto i = static_cast<std::size_t>(page);
  // A page is made once and kept, so later visits find its state as it was left.
  if (contents_[i] != nullptr) return;
  QWidget* sheet = sheets_->widget(page);
  // A page without a factory gets a plain widget. It fails the casts to TSidePanelPage elsewhere
  // and is therefore never refreshed, but it still gets its toolbar.
  QWidget* content = pages_.Make[i] ? pages_.Make[i](sheet) : new QWidget(sheet);
  content->setParent(sheet);
  // Inserted at place 0 with stretch 1, so the content fills the sheet and the toolbar added
  // afterwards stays below it.
  static_cast<QVBoxLayout*>(sheet->layout())->insertWidget(0, content, 1);
  contents_[i] = content;
  SetAllowHotKeys(content, true, true);
  // The palette's list is loaded at its first refresh.
  if (page == 5)
    if (TMainForm* form = GetMainForm()) form->FormatPaletteChanged = true;
  MakeToolbar(page);
}

void TControlBoard::MakeToolbar(int page) {
  const auto& row = ControlBoardCommands[static_cast<std::size_t>(page)];
  if (row[0] == 0 || toolbars_[static_cast<std::size_t>(page)] != nullptr) return;
  QWidget* sheet = sheets_->widget(page);
  auto* bar = new QToolBar(sheet);
  bar->setObjectName(QStringLiteral("ControlBoardToolbar%1").arg(page));
  bar->setIconSize(QSize(16, 16));
  for (TCommandId command : row) {
    if (command == 0) break;
    if (command == ControlBoardSeparator) {
      bar->addSeparator();
      continue;
    }
    QAction* action = bar->addAction(QString::number(command));
    // The command id travels in the action's data; UpdateCommandHints and UpdateToolbar read it
    // back from there. Separators carry none and are skipped by both.
    action->setData(command);
    QObject::connect(action, &QAction::triggered, bar, [command] { CommandManager().Execute(command); });
    if (QWidget* button = bar->widgetForAction(action)) {
      button->setFixedSize(22, 23);
      button->setFocusPolicy(Qt::NoFocus);
    }
    // Inserting a section break and editing a palette item choose from their menus.
    const char* menuName = command == 15670 ? "INSSECTBREAK" : command == cmEditPropertiesOfHighlightedFormat ? "FMTPALEDIT" : nullptr;
    TMainForm* form = GetMainForm();
    if (menuName != nullptr && form != nullptr && form->MainMenu() != nullptr)
      if (QMenu* menu = form->MainMenu()->GetPopupMenu(menuName, false)) {
        // With a menu attached and InstantPopup set, a click opens the menu instead of running the
        // command. If the main menu is not there, the button stays an ordinary command button.
        action->setMenu(menu);
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
          button->setPopupMode(QToolButton::InstantPopup);
      }
  }
  sheet->layout()->addWidget(bar);
  toolbars_[static_cast<std::size_t>(page)] = bar;
  UpdateCommandHints();
}

// Covers the toolbars made so far; MakeToolbar calls it again for each new one.
void TControlBoard::UpdateCommandHints() {
  TCommandManager& commands = CommandManager();
  for (QToolBar* bar : toolbars_) {
    if (bar == nullptr) continue;
    for (QAction* action : bar->actions()) {
      if (action->isSeparator()) continue;
      const TCommandId command = action->data().toInt();
      const QString hint = AnsiToQ(commands.GetHint(command, true, true, false));
      action->setToolTip(hint);
      // The command's toolbar picture; a command without one shows the first letter of its hint.
      action->setText(hint.left(1));
      action->setIcon(ToolbarManager().CommandIcon(command));
    }
  }
}

void TControlBoard::UpdateToolbar(int page) {
  QToolBar* bar = toolbars_[static_cast<std::size_t>(page)];
  if (bar == nullptr) return;
  TCommandManager& commands = CommandManager();
  for (QAction* action : bar->actions()) {
    if (action->isSeparator()) continue;
    const TCommandId command = action->data().toInt();
    // State 1 means the command has no check mark, 0 means checked, and other values mean
    // checkable but unchecked.
    const std::uint8_t state = commands.GetCheckState(command);
    action->setCheckable(state != 1);
    action->setChecked(state == 0);
    action->setEnabled(commands.IsEnabled(command));
  }
}

void TControlBoard::RefreshPage() {
  const int page = CurrentPage();
  for (int i = 0; i < ControlBoardPageCount; ++i) buttons_[static_cast<std::size_t>(i)]->setChecked(i == page);
  // The content must exist before its sheet is raised and before the cast below, which would
  // otherwise find null on a first visit.
  MakeContent(page);
  sheets_->setCurrentIndex(page);
  TDoc* doc = GetActiveDoc();
  if (auto* content = dynamic_cast<TSidePanelPage*>(contents_[static_cast<std::size_t>(page)]);
      content != nullptr && doc != nullptr) {
    TMainForm* form = GetMainForm();
    // The form's change flags are copied in and written back after the call, so that the page can
    // clear those it has dealt with. Flags it leaves alone stay set in the form for the page that
    // needs them. Without an active document the content is not refreshed, but the toolbar still
    // is.
    TSidePanelRefresh refresh;
    refresh.Doc = doc;
    if (form != nullptr) {
      refresh.SectionsChanged = form->SectionsChanged;
      refresh.StylesChanged = form->StylesChanged;
      refresh.ListsChanged = form->ListsChanged;
      refresh.PaletteChanged = form->FormatPaletteChanged;
      refresh.PaletteRepaint = form->FormatPaletteRepaint;
    }
    content->RefreshPage(refresh);
    if (form != nullptr) {
      form->SectionsChanged = refresh.SectionsChanged;
      form->StylesChanged = refresh.StylesChanged;
      form->ListsChanged = refresh.ListsChanged;
      form->FormatPaletteChanged = refresh.PaletteChanged;
      form->FormatPaletteRepaint = refresh.PaletteRepaint;
    }
  }
  UpdateToolbar(page);
}

void TControlBoard::RefreshControlBoardPage() {
  if (!Shown()) return;
  if (auto* content = dynamic_cast<TSidePanelPage*>(contents_[static_cast<std::size_t>(CurrentPage())]))
    content->RepaintList();
}

void TControlBoard::FocusDocument() {
  if (TDoc* doc = GetActiveDoc())
    if (TDocForm* form = TDocWindows::FormOf(*doc)) form->setFocus();
}

QToolButton* TControlBoard::PageButton(int page) const {
  return page >= 0 && page < ControlBoardPageCount ? buttons_[static_cast<std::size_t>(page)] : nullptr;
}
QToolBar* TControlBoard::PageToolbar(int page) const {
  return page >= 0 && page < ControlBoardPageCount ? toolbars_[static_cast<std::size_t>(page)] : nullptr;
}
QWidget* TControlBoard::PageContent(int page) const {
  return page >= 0 && page < ControlBoardPageCount ? contents_[static_cast<std::size_t>(page)] : nullptr;
}
// The cast yields null both before the page's first visit and when the page table supplies another
// type, so callers must test the result.
TStylePanel* TControlBoard::StylePage() const { return dynamic_cast<TStylePanel*>(contents_[3]); }
TFormatPalManager* TControlBoard::FormatPalettePage() const { return dynamic_cast<TFormatPalManager*>(contents_[5]); }

bool TControlBoard::HasPageCommand(TCommandId command) {
  return TStylePanel::IsPageCommand(command) || TFormatPalManager::IsPageCommand(command) ||
         TDocMap::IsPageCommand(command);
}

// False means either that the command belongs to no page here or that its page has not been made
// or refused it.
bool TControlBoard::RunPageCommand(TCommandId command) {
  if (TDocMap::IsPageCommand(command)) {
    TDocMap* map = DocMap();
    return map != nullptr && map->RunCommand(command);
  }
  if (TStylePanel::IsPageCommand(command)) {
    TStylePanel* styles = StylePage();
    return styles != nullptr && styles->RunCommand(command);
  }
  if (TFormatPalManager::IsPageCommand(command)) {
    TFormatPalManager* palette = FormatPalettePage();
    return palette != nullptr && palette->RunCommand(command);
  }
  return false;
}

void TControlBoard::AddPaletteFormat(const TCharFormat& format) {
  // With the page made, the format goes through it; otherwise it goes straight into the palette,
  // so adding works without the page ever having been opened.
  if (TFormatPalManager* palette = FormatPalettePage())
    palette->AddFormat(&format);
  else
    FormatPalette().AddFormat(&format);
}

TSectionPanel* TControlBoard::SectionsPage() const { return dynamic_cast<TSectionPanel*>(contents_[2]); }
TListManager* TControlBoard::ListsPage() const { return dynamic_cast<TListManager*>(contents_[4]); }

int TControlBoard::HighlightedSection() {
  const TSectionPanel* sections = SectionsPage();
  return sections != nullptr ? sections->HighlightedSection() : -1;
}

int TControlBoard::HighlightedListPlace() {
  const TListManager* lists = ListsPage();
  return lists != nullptr ? lists->HighlightedList() : -1;
}

bool TControlBoard::ListsPageExists() { return ListsPage() != nullptr; }

std::int32_t TControlBoard::HighlightedList() {
  const TListManager* lists = ListsPage();
  TDoc* doc = GetActiveDoc();
  if (lists == nullptr || doc == nullptr) return 0;
  return doc->ListHandles.HandleOf(lists->HighlightedListObject());
}

// Every paragraph of the highlighted list lies in one of the selection's ranges (the caret's
// paragraph without a selection).
bool TControlBoard::HighlightedListInsideSelection(TDoc& doc) {
  const std::int32_t handle = HighlightedList();
  // Handle 0 stands for no list and would match paragraphs whose list is 0.
  if (handle == 0) return false;
  const auto inside = [&doc](std::int32_t par) {
    if (!doc.HasSelection()) return par == doc.Caret.Par;
    for (std::int32_t i = 0; i < doc.Selection.Count(); ++i) {
      const TDocRange* range = doc.Selection.GetRange(i);
      // Only paragraph numbers count, so a paragraph touched at one end of a range is inside it.
      // With a range over paragraphs 3 to 5, a list at 4 and 5 passes, while one at 4 and 9 fails
      // at 9.
      if (par >= range->Start.Par && par <= range->End.Par) return true;
    }
    return false;
  };
  bool any = false;
  for (std::int32_t p = 0; p < doc.ParCount(); ++p) {
    const TPar* par = doc.Par(p);
    if (par == nullptr || par->Format.List != handle) continue;
    if (!inside(p)) return false;
    any = true;
  }
  // Stays false when no paragraph carries the handle, so a list without paragraphs does not count
  // as inside.
  return any;
}

TDocMap* TControlBoard::DocMap() const {
  auto* page = dynamic_cast<TDocMapPage*>(contents_[0]);
  return page != nullptr ? page->Map : nullptr;
}

bool TControlBoard::DocMapShown() {
  const TDocMap* map = DocMap();
  return map != nullptr && Shown() && !map->Visible().empty();
}

std::int32_t TControlBoard::DocMapHeadingCount() {
  const TDocMap* map = DocMap();
  return map != nullptr && map->Items() != nullptr ? map->Items()->Count() : 0;
}

// This query also writes the preview levels of the selected headings; see TDocMap::CanShiftLevels.
bool TControlBoard::DocMapCanShiftHighlighted(int delta) {
  TDocMap* map = DocMap();
  return map != nullptr && map->CanShiftLevels(delta);
}

bool TControlBoard::StyleHighlighted() {
  const TStylePanel* styles = StylePage();
  return styles != nullptr && styles->Highlighted() >= 0;
}

std::int32_t TControlBoard::FormatPaletteCount() { return FormatPalette().Count(); }

bool TControlBoard::FormatPaletteModified() { return FormatPalette().Modified; }

QWidget* TControlBoard::Strip() const { return strip_.data(); }
QDockWidget* TControlBoard::Dock() const { return dock_.data(); }
