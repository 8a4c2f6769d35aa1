#include "shell/ui/MainMenu.h"

#include <QAction>

#include <algorithm>

#include "docmanager/DocDisp.h"
#include "document/Dispatcher.h"
#include "document/Operation.h"
#include "document/Document.h"
#include "document/Fields.h"
#include "document/Lists.h"
#include "document/Section.h"
#include "document/ShellServices.h"
#include "foundation/Files.h"
#include "foundation/Languages.h"
#include "foundation/Options.h"
#include "foundation/ui/Menus.h"
#include "foundation/ui/QtText.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "shell/CommandServices.h"
#include "shell/Toolbars.h"
#include "platform/Canvas.h"

namespace {

const TToolbarImageTable& MenuPictures() {
  static const TToolbarImageTable table;
  return table;
}

}  // namespace

int MenuPictureIndex(TCommandId command) {
  if (command <= 0) return 0;
  const int index = MenuPictures().IndexOfCommand(command);
  return index > 0 ? index : 0;
}

void DrawMenuPicture(platform::TCanvas& canvas, int index, int x, int y, bool grayed) {
  const TToolbarImageTable& pictures = MenuPictures();
  const TBitmap& strip = grayed ? pictures.Grayed16 : pictures.Normal16;
  if (index < 0 || strip.Empty() || (index + 1) * 16 > strip.Width()) return;
  for (int py = 0; py < 16 && py < strip.Height(); ++py)
    for (int px = 0; px < 16; ++px) {
      const std::uint32_t c = strip.PixelColor(index * 16 + px, py);
      if (c != ToolbarTransparentColor) canvas.SetPixel(x + px, y + py, platform::RGB(static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF)));
    }
}

bool MenusShowHotKeys() {
  const TOptions* options = Options();
  return options == nullptr || options->Internal.ShowHotKeys;
}

namespace {

const char* kBoundProperty = "qvBound";

QList<QAction*> ItemsOf(QWidget* menu) { return menu ? menu->actions() : QList<QAction*>{}; }

AnsiString OperationName(TDoc* doc, std::int32_t index) {
  if (!doc || index < 0 || static_cast<std::size_t>(index) >= doc->UndoHistory.size()) return {};
  const TOperation* op = doc->UndoHistory.At(static_cast<std::size_t>(index));
  return op ? UndoNameText(op->UndoName) : "";
}

// What the refresh needs of the target document and its selection. The list of recently
// inserted pictures, the spellchecker's ignored words and the items under the document
// window's popup position are not kept by this program yet: their items stay hidden and their
// captions plain.
void AddDocumentQueries(TDoc& doc, TMenuQueries& q) {
  q.HasDocument = true;
  q.HasBookmarks = std::any_of(doc.Fields.begin(), doc.Fields.end(),
                               [](const auto& field) { return field && field->Kind == fkBookmark; });
  GetLangManager().GetLanguageName(doc.GetLanguageAt(doc.Caret.Par, doc.Caret.Offset), q.CaretLanguage);
  if (doc.SelParFormat.ListLevel != NotSet) q.ListLevel = doc.SelParFormat.ListLevel;
  if (doc.SelParFormat.List != NotSet && doc.SelParFormat.List != 0)
    if (const TAutoList* list = ResolveList(doc, doc.SelParFormat.List))
      q.ListKind = !list->Simple ? 2 : list->IsBulletsOnly() ? 0 : 1;
  q.SingleObjectSelected = doc.IsSingleObjectSelected();
  if (doc.HasSelection())
    for (std::int32_t i = 0; i < doc.Selection.Count(); ++i)
      if (doc.IsSingleObjectRange(*doc.Selection.GetRange(i))) ++q.SelectedObjects;
  if (const TSection* section = doc.SectionOf(doc.Caret.Par)) q.CaretSectionBreak = section->Format.BreakKind;
}

TMenuQueries QueriesOf(TCommandManager& commands) {
  TMenuQueries q;
  q.IsEnabled = [&commands](TCommandId c) { return commands.IsEnabled(c); };
  q.IsChecked = [&commands](TCommandId c) { return commands.IsChecked(c); };
  q.HotKeyName = [](TCommandId c) { return MainWindowServices().FirstHotKeyName(c); };
  q.InsertMode = !ShellServices().OvertypeMode();
  q.ShowHotKeys = MenusShowHotKeys();
  q.FixedToolbarMenu = (commands.Flags & cfFixedToolbarMenu) != 0;
  TDoc* doc = commands.GetTargetDoc();
  if (doc != nullptr) {
    q.UndoName = OperationName(doc, doc->UndoIndex);
    q.RedoName = OperationName(doc, doc->UndoIndex + 1);
    AddDocumentQueries(*doc, q);
  }
  if (TDocDispatcher* d = GetDocDispatcher()) {
    q.SideBySide = d->SideBySideActive;
    q.OpenDocCount = d->DocCount();
    q.HasRecentPictures = !d->PictureFiles().Items.empty();
    if (q.OpenDocCount == 2) {
      TDoc* other = d->Doc(0) == doc ? d->Doc(1) : d->Doc(0);
      q.OtherDocName = ExtractFileName(other->FileName);
    }
  }
  return q;
}

void BindItem(QAction* item, TCommandManager& commands) {
  const TCommandId command = CommandOf(item);
  if (command == 0 || item->isSeparator()) return;
  if (!item->property(kBoundProperty).toBool()) {
    item->setProperty(kBoundProperty, true);
    QObject::connect(item, &QAction::triggered, item, [item, &commands] {
      bool fromPopup = true;
      for (QObject* p = item->parent(); p; p = p->parent())
        if (qobject_cast<QMenuBar*>(p)) fromPopup = false;
      commands.MenuItemClick(CommandOf(item), fromPopup);
    });
  }
  const bool show = MenusShowHotKeys();
  const AnsiString hotKey = show ? MainWindowServices().FirstHotKeyName(command) : AnsiString{};
  item->setText(AnsiToQ(BoundCaption(QToAnsi(item->text()), command, show, hotKey)));
}

}  // namespace

void BindMenu(QWidget* menu, TCommandManager& commands) {
  QList<QAction*> items = ItemsOf(menu);
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if ((*it)->menu()) BindMenu((*it)->menu(), commands);
    BindItem(*it, commands);
  }
}

namespace {

void UpdateLevel(QWidget* menu, const TMenuQueries& q, bool mainMenu) {
  for (QAction* item : ItemsOf(menu)) {
    if (item->menu()) UpdateLevel(item->menu(), q, mainMenu);
    const TCommandId command = CommandOf(item);
    if (command == 0) continue;
    const TMenuItemState s = RefreshMenuItem(command, QToAnsi(item->text()), mainMenu, q);
    item->setEnabled(s.Enabled);
    if (s.Checkable) {
      item->setCheckable(true);
      item->setChecked(s.Checked);
    }
    item->setVisible(s.Visible);
    if (s.CaptionChanged) item->setText(AnsiToQ(s.Caption));
    if (s.Default)
      if (auto* owner = qobject_cast<QMenu*>(menu)) owner->setDefaultAction(item);
  }
}

}  // namespace

void UpdateMenu(QWidget* menu, TCommandManager& commands, bool mainMenu) {
  if (!menu) return;
  UpdateLevel(menu, QueriesOf(commands), mainMenu);
}

void RemoveRedundantSeparators(QWidget* parent) {
  if (!parent) return;
  QList<QAction*> items = parent->actions();
  std::vector<TSeparatorProbe> probes;
  for (QAction* a : items) probes.push_back({a->isSeparator(), CommandOf(a)});
  for (std::size_t i : RedundantSeparators(probes)) {
    QAction* a = items[static_cast<qsizetype>(i)];
    parent->removeAction(a);
    delete a;
  }
}

namespace {

// One generated item (with its submenu) owned by parent.
QAction* MakeGeneratedItem(const TGeneratedMenuItem& g, QWidget* parent, const std::function<void(int)>& onListItem) {
  auto* a = new QAction(AnsiToQ(g.Caption), parent);
  a->setData(g.Command);
  a->setSeparator(g.Separator);
  a->setVisible(g.Visible);
  a->setEnabled(g.Enabled);
  if (g.ListIndex >= 0) {
    a->setProperty(kBoundProperty, true);
    const int index = g.ListIndex;
    QObject::connect(a, &QAction::triggered, a, [onListItem, index] {
      if (onListItem) onListItem(index);
    });
  }
  if (g.Checked) {
    a->setCheckable(true);
    a->setChecked(true);
  }
  if (!g.Children.empty()) {
    auto* sub = new QMenu(parent);
    for (const TGeneratedMenuItem& child : g.Children) sub->addAction(MakeGeneratedItem(child, sub, onListItem));
    a->setMenu(sub);
    a->setProperty(kBoundProperty, true);
    QObject::connect(a, &QObject::destroyed, sub, &QObject::deleteLater);
  }
  return a;
}

}  // namespace

void RebuildGeneratedList(QWidget* menu, TCommandId marker, TCommandId endMarker,
                          const std::vector<TGeneratedMenuItem>& generated, TCommandManager& commands,
                          const std::function<void(int)>& onListItem) {
  if (!menu) return;
  QList<QAction*> items = menu->actions();
  for (QAction* a : items)
    if (a->menu()) RebuildGeneratedList(a->menu(), marker, endMarker, generated, commands, onListItem);
  // Children from the last to the first: an end marker remembers where the old list ends.
  qsizetype end = -1;
  bool built = false;
  for (qsizetype i = items.size(); i-- > 0;) {
    const TCommandId command = CommandOf(items[i]);
    if (command == endMarker) {
      end = i;
    } else if (command == marker) {
      if (end >= 0)
        for (qsizetype j = i + 1; j <= end; ++j) {
          menu->removeAction(items[j]);
          delete items[j];
        }
      end = -1;
      QList<QAction*> now = menu->actions();
      const qsizetype at = now.indexOf(items[i]) + 1;
      QAction* before = at < now.size() ? now[at] : nullptr;
      for (const TGeneratedMenuItem& g : generated) menu->insertAction(before, MakeGeneratedItem(g, menu, onListItem));
      built = true;
    }
  }
  if (built) {
    BindMenu(menu, commands);
    RemoveRedundantSeparators(menu);
  }
}

TMainMenu::TMainMenu(QMenuBar& bar, TCommandManager& commands, TMenuSources sources)
    : bar_(bar), commands_(commands), sources_(std::move(sources)) {}

void TMainMenu::BuildMainMenu(bool upgrade) {
  TOptions* options = Options();
  std::vector<std::uint8_t> block = options != nullptr ? options->Internal.MainMenu : std::vector<std::uint8_t>{};
  if (upgrade && !block.empty()) {
    std::vector<TMenuEntry> entries;
    const auto caption = [this](TCommandId command) {
      const AnsiString hotKey = MainWindowServices().FirstHotKeyName(command);
      return BoundCaption(commands_.GetCaption(command, true), command, !hotKey.empty(), hotKey);
    };
    // A damaged block is refused below and the built-in menu used; it is not rewritten.
    if (ParseMenuData(block.data(), block.size(), entries) &&
        UpgradeMainMenu(entries, options->Internal.LastRunVer, caption)) {
      block = SerializeMenu(entries);
      options->Internal.MainMenu = block;
    }
  }
  bar_.clear();
  LoadMainMenu(&bar_, block, true);
  BindMenu(&bar_, commands_);
  HookPopups(&bar_);
  commands_.Flags |= cfRecentDocsChanged | cfWindowListChanged;
  clipHistoryVersion_ = 0xFFFFFFFFu;
  // The document bar's menu is drawn like the main menu, the status bar's is plain.
  QMenu* docBar = GetPopupMenu("DOCBAR", true);
  QMenu* statusBar = GetPopupMenu("STATBAR", false);
  if (sources_.BarMenusMade) sources_.BarMenusMade(docBar, statusBar);
}

void TMainMenu::HookPopups(QWidget* menu) {
  for (QAction* a : ItemsOf(menu)) {
    QMenu* sub = a->menu();
    if (!sub) continue;
    if (!sub->property(kBoundProperty).toBool()) {
      sub->setProperty(kBoundProperty, true);
      QObject::connect(sub, &QMenu::aboutToShow, sub, [this, sub] { PopupMenuOnPopup(sub); });
    }
    HookPopups(sub);
  }
}

void TMainMenu::PopupMenuOnPopup(QMenu* menu) {
  TCommandManager::TTargetDocScope scope(commands_, commands_.GetTargetDoc());
  UpdateMenu(menu, commands_, true);
}

QMenu* TMainMenu::GetPopupMenu(const AnsiString& resourceName, bool ownerDraw) {
  QPointer<QMenu>& menu = popups_[resourceName];
  if (menu) return menu;
  menu = new QMenu(bar_.window());
  LoadMenuResource(menu, resourceName, ownerDraw);
  QMenu* created = menu;
  QObject::connect(created, &QMenu::aboutToShow, created, [this, created] { PopupOnPopup(created, -1); });
  BindMenu(created, commands_);
  return created;
}

void TMainMenu::PopupOnPopup(QMenu* menu, int toolbarTag) {
  if (toolbarTag > 2) commands_.Flags |= cfFixedToolbarMenu;
  {
    TCommandManager::TTargetDocScope scope(commands_, commands_.GetTargetDoc());
    UpdateMenu(menu, commands_, false);
  }
  commands_.Flags &= ~cfFixedToolbarMenu;
}

void TMainMenu::RebindAllMenus() {
  BindMenu(&bar_, commands_);
  for (auto& [name, menu] : popups_)
    if (menu) BindMenu(menu, commands_);
}

bool TMainMenu::OpenBarMenu(int key) {
  for (QAction* a : bar_.actions()) {
    if (a->menu() == nullptr || !a->isVisible() || !a->isEnabled()) continue;
    if (key != 0) {
      const QKeySequence letter = QKeySequence::mnemonic(a->text());
      if (letter.isEmpty() || letter[0].key() != key) continue;
    }
    bar_.setActiveAction(a);
    return true;
  }
  return false;
}

void TMainMenu::Update() {
  UpdateMenu(&bar_, commands_, true);
  UpdateFavoritesMenu();
  UpdateRecentDocsMenu();
  UpdateWindowListMenu();
  UpdateClipHistoryMenu();
}

void TMainMenu::UpdateClipHistoryMenu() {
  if (!sources_.ClipHistory || !sources_.ClipHistoryVersion) return;
  const std::uint32_t version = sources_.ClipHistoryVersion();
  if (version == clipHistoryVersion_) return;
  clipHistoryVersion_ = version;
  const std::vector<AnsiString> captions = sources_.ClipHistory();
  std::vector<TGeneratedMenuItem> items;
  for (std::size_t i = 0; i < captions.size(); ++i) {
    // The first nine are reached by their number.
    const AnsiString number = i < 9 ? "&" + std::to_string(i + 1) + " " : AnsiString();
    TGeneratedMenuItem item{number + EscapeMenuText(captions[i]), -static_cast<TCommandId>(i)};
    item.ListIndex = static_cast<std::int32_t>(i);
    items.push_back(std::move(item));
  }
  items.push_back({"?", cmClipHistoryListEnd, false, false, false});
  RebuildGeneratedList(&bar_, cmClipHistoryList, cmClipHistoryListEnd, items, commands_, sources_.PasteClipHistory);
}

void TMainMenu::UpdateFavoritesMenu() {
  if (!(commands_.Flags & cfFavoritesChanged) || !sources_.FavoriteLinks) return;
  commands_.Flags &= ~cfFavoritesChanged;
  favoriteLinks_ = sources_.FavoriteLinks();
  RebuildGeneratedList(&bar_, cmFavoritesList, cmFavoritesListEnd,
                       FavoritesItems(favoriteLinks_, sources_.FavoriteName), commands_, [this](int index) {
                         if (index >= 0 && static_cast<std::size_t>(index) < favoriteLinks_.size() && sources_.OpenFavorite)
                           sources_.OpenFavorite(favoriteLinks_[static_cast<std::size_t>(index)]);
                       });
}

void TMainMenu::UpdateRecentDocsMenu() {
  if (!(commands_.Flags & cfRecentDocsChanged) || !sources_.RecentDocs) return;
  commands_.Flags &= ~cfRecentDocsChanged;
  RebuildGeneratedList(&bar_, cmRecentDocsList, cmRecentDocsListEnd, RecentDocsItems(sources_.RecentDocs()),
                       commands_, sources_.OpenRecentDoc);
}

void TMainMenu::UpdateWindowListMenu() {
  if (!(commands_.Flags & cfWindowListChanged)) return;
  commands_.Flags &= ~cfWindowListChanged;
  const std::vector<AnsiString> captions = sources_.WindowCaptions ? sources_.WindowCaptions() : std::vector<AnsiString>{};
  const int active = sources_.ActiveWindow ? sources_.ActiveWindow() : -1;
  RebuildGeneratedList(&bar_, cmWindowList, cmWindowListEnd, WindowListItems(captions, active), commands_, {});
}
