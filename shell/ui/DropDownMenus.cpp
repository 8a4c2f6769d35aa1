/*
 * Fills the drop-down menus of the toolbar buttons and, where a plain QMenu will not do, shows
 * them in columns or with drawn items. Install hooks two functions into the toolbar manager: one
 * fills a QMenu for a command, the other runs the colour palette. Filling leaves its marks outside
 * the menu's own model: a property on an action starts a new column, and a drawing function is
 * kept in ownerDraw_ for the menu. When either is present, a zero timer replaces the QMenu, once
 * it is visible, by a TColumnMenu over the same actions, so a pick triggers the same handlers in
 * both. The palette runs in a local event loop, and its click arrives in ColorSelected while that
 * loop is still running. ColorSelected tells the commands apart by colorCommand_, set before the
 * palette is shown.
 */
#include "shell/ui/DropDownMenus.h"

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyleOptionMenuItem>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <array>

#include "dialogs/FormatPalette.h"
#include "dialogs/ListGallery.h"
#include "dialogs/ListPreview.h"
#include "docmanager/DocDisp.h"
#include "docmanager/InsertFile.h"
#include "docfiles/DocLoad.h"
#include "document/ApplyTo.h"
#include "document/Dispatcher.h"
#include "document/Operation.h"
#include "document/Document.h"
#include "document/PageThumbnail.h"
#include "document/SectionColumns.h"
#include "foundation/Colors.h"
#include "foundation/DateTimeFormats.h"
#include "foundation/Drawing.h"
#include "foundation/FormatDescription.h"
#include "foundation/KeyboardLayouts.h"
#include "foundation/Languages.h"
#include "foundation/Options.h"
#include "foundation/Unicode.h"
#include "foundation/ui/Menus.h"
#include "foundation/ui/QtText.h"
#include "platform/qt/QtCanvas.h"
#include "view/Paint.h"
#include "shell/ui/ClipBankPart.h"
#include "shell/ui/CommandBodies.h"
#include "shell/ui/ColorPalette.h"
#include "shell/ui/EditCommands.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/MainMenu.h"
#include "shell/ui/ToolbarBoxes.h"
#include "shell/ui/ToolbarManager.h"

namespace {

// Name of the dynamic property that marks an action as the first item of a new column. QMenu
// itself takes no notice of it; ColumnBreaksOf and TColumnMenu::Layout read it.
constexpr const char* kColumnBreak = "qvColumnBreak";

// Names that come from outside must pass through here before they become captions, or Qt takes an
// ampersand as the mark of a shortcut letter: "R&D.txt" becomes "R&&D.txt" and is shown as
// "R&D.txt".
QString EscapeAccelerators(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

// The clipboard formats of the Paste drop-down: identifier and caption.
struct TPasteFormat {
  // The key ClipboardHas tests, and also the value handed to command 203500 when the item is
  // picked.
  std::int32_t Id;
  const char* Caption;
};
// The order counts: it is the order of the menu, and the first format present becomes the default
// item. Identifiers 1 and 13 rest on the same test, so they appear together.
constexpr TPasteFormat kPasteFormats[] = {{1, "Plain Text"}, {13, "Plain UNICODE Text"}, {0, "Rich Text Format"},
                                          {14, "Metafile"},  {2, "Bitmap"},               {15, "Files"}};

// Tells whether a format can be offered now. Rich text and metafiles each go by two MIME names,
// either of which will do; an unknown identifier or a missing clipboard content counts as absent.
bool ClipboardHas(const QMimeData* data, std::int32_t id) {
  if (data == nullptr) return false;
  switch (id) {
    case 1:
    case 13: return data->hasText();
    case 0: return data->hasFormat(QStringLiteral("text/rtf")) || data->hasFormat(QStringLiteral("application/rtf"));
    case 14: return data->hasFormat(QStringLiteral("image/x-wmf")) || data->hasFormat(QStringLiteral("image/x-emf"));
    case 2: return data->hasImage();
    case 15: return data->hasUrls();
    default: return false;
  }
}

// A separator of an owner-drawn menu: an etched line across the middle.
void DrawEtchedLine(QPainter& p, const QRect& rect) {
  const QPalette& pal = QApplication::palette();
  // The darker line lies on the middle row and the lighter one just below it: an item 10 pixels
  // high starting at 0 gets them on rows 4 and 5.
  const int y = rect.center().y();
  p.setPen(pal.color(QPalette::Mid));
  p.drawLine(rect.left() + 2, y, rect.right() - 2, y);
  p.setPen(pal.color(QPalette::Light));
  p.drawLine(rect.left() + 2, y + 1, rect.right() - 2, y + 1);
}

// Must stay in step with kColumnItemPresets below, entry by entry: item 1 is "3 columns" and takes
// preset 2. The first four form the left column of the menu, as FillColumnsMenu starts the second
// one at item 4.
constexpr const char* kColumnCaptions[8] = {"1 column", "3 columns", "5 columns", "Left",
                                            "2 columns", "4 columns", "6 columns", "Right"};
// The presets in item order (indexes into ColumnPresets()).
constexpr int kColumnItemPresets[8] = {0, 2, 4, cpLeft, 1, 3, 5, cpRight};

}  // namespace

// Draws one item in one of three forms over a common background: a separator line, a centred
// caption for a negative tag, or else a sample of the underline kind given by the tag.
void DrawUnderlineMenuItem(QPainter& p, const QRect& rect, bool separator, int tag, const QString& caption, bool checked,
                           bool highlighted) {
  const QPalette& pal = QApplication::palette();
  const QColor window = pal.color(QPalette::Base);
  p.fillRect(rect, highlighted ? pal.color(QPalette::Highlight) : window);
  if (checked) {
    // A sunken frame round a fill, dotted with the window colour while not highlighted.
    const QRect frame = rect.adjusted(1, 1, -2, -2);
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(frame.topLeft(), frame.topRight());
    p.drawLine(frame.topLeft(), frame.bottomLeft());
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(frame.bottomLeft(), frame.bottomRight());
    p.drawLine(frame.topRight(), frame.bottomRight());
    const QRect fill = rect.adjusted(2, 2, -2, -2);
    p.fillRect(fill, pal.color(highlighted ? QPalette::Highlight : QPalette::Button));
    if (!highlighted) {
      p.setPen(window);
      // Odd rows start one pixel further right, which makes a checkerboard: counted from the
      // corner of the fill, row 0 has dots at 0, 2, 4 and row 1 at 1, 3, 5.
      for (int y = fill.top(); y <= fill.bottom(); ++y)
        for (int x = fill.left() + ((y - fill.top()) & 1); x <= fill.right(); x += 2) p.drawPoint(x, y);
    }
  }
  const QColor ink = pal.color(highlighted ? QPalette::HighlightedText : QPalette::Text);
  if (separator) {
    DrawEtchedLine(p, rect);
    return;
  }
  if (tag < 0) {
    p.setPen(ink);
    p.drawText(rect, Qt::AlignCenter, caption);
    return;
  }
  // A checked item's sample moves one pixel right and down, as on a pressed button. Both edges
  // move together, so its size does not change: an item 100 pixels wide leaves 88 either way.
  const int shift = checked ? 1 : 0;
  const QRect sampleRect = rect.adjusted(6 + shift, shift, -6 + shift, shift);
  // An image without width or height cannot be painted on, so very small items end with their
  // background alone.
  if (sampleRect.width() <= 0 || sampleRect.height() <= 0) return;
  // The sample is drawn on a transparent image, so the highlight or the dotted fill stays visible
  // between its lines. The block around the canvas ends its work on the image before the image is
  // copied to the item.
  QImage sample(sampleRect.size(), QImage::Format_ARGB32_Premultiplied);
  sample.fill(Qt::transparent);
  {
    platform::TQtCanvas canvas(&sample);
    canvas.SetBrush(platform::TBrush::SolidColor(platform::ColorRefOf(ink.rgb())));
    canvas.SetTextColor(platform::ColorRefOf(ink.rgb()));
    DrawUnderlineSample(canvas, TRect{0, 0, sample.width(), sample.height()}, tag, false);
  }
  p.drawImage(sampleRect.topLeft(), sample);
}

// Returns the indexes at which the second and later columns start, the items spread evenly instead
// of filling the first column to the full. With 30 items of 23 pixels and 600 usable, 25 rows fit,
// two columns are needed and each takes 15, so the result is {15}. Ten items with room for four
// rows give {4, 8}.
std::vector<int> MenuColumnStarts(int count, int usableHeight, int itemHeight) {
  std::vector<int> starts;
  if (count <= 0 || itemHeight <= 0) return starts;
  // Six pixels go to the menu's frame. At least one row is assumed even when the room is smaller
  // than an item, which also keeps the division below from dividing by zero.
  const int rows = std::max(1, (usableHeight - 6) / itemHeight);
  const int columns = (count + rows - 1) / rows;
  const int perColumn = (count + columns - 1) / columns;
  for (int i = perColumn; i < count; i += perColumn) starts.push_back(i);
  return starts;
}

// The larger of the room below the button and the room above it, the latter counted from screen
// row 0. With the work area ending at 1040, a button from 100 to 130 gives 910, and one from 900
// to 930 gives 900.
int UsableMenuHeight(int workAreaBottom, int buttonTop, int buttonBottom) {
  return std::max(workAreaBottom - buttonBottom, buttonTop);
}

// Marks the last entry as a column start once more than 25 entries have followed the last mark, or
// have gathered with no mark at all. With 26 unmarked entries index 25 is marked, and the next
// mark can come at index 51 at the earliest. Earlier entries are never changed, so the caller runs
// this while the list grows, at the places where a break may fall.
void CheckColumnBreak(std::vector<bool>& breaks) {
  if (breaks.empty()) return;
  int last = -1;
  for (int i = static_cast<int>(breaks.size()) - 1; i >= 0; --i)
    if (breaks[static_cast<std::size_t>(i)]) {
      last = i;
      break;
    }
  const int following = last < 0 ? static_cast<int>(breaks.size()) : static_cast<int>(breaks.size()) - 1 - last;
  if (following > 25) breaks.back() = true;
}

// The indexes count separators and hidden actions too, as they are positions in the menu's action
// list. An empty result means that the plain QMenu can show the menu, unless its items are drawn.
std::vector<int> ColumnBreaksOf(const QMenu& menu) {
  std::vector<int> breaks;
  const QList<QAction*> actions = menu.actions();
  for (int i = 0; i < actions.size(); ++i)
    if (actions[i]->property(kColumnBreak).toBool()) breaks.push_back(i);
  return breaks;
}

// The toolbar manager is the parent object and deletes this one. The functions assigned below are
// the ways by which the menus reach the rest of the program; the filling code calls them and not
// the program's services directly, so they can be replaced one by one.
TDropDownMenus::TDropDownMenus(TToolbarManager& manager) : QObject(&manager), manager_(manager) {
  RunParam = [this](TCommandId command, const void* param) { manager_.Commands().ExecuteWithParam(command, param); };
  Run = [this](TCommandId command) { manager_.Commands().MenuItemClick(command, true); };
  // Pairs the current date or time, written in each format of the typing language, with that
  // format's index. The clock is read once, so the entries of a menu agree with each other.
  DateTimeItems = [](TCommandId command) {
    std::vector<std::pair<AnsiString, std::int32_t>> items;
    TDoc* doc = GetActiveDoc();
    const std::int32_t language = doc != nullptr ? doc->GetTypingLanguage() : 1033;
    const TLangDateTimeFormatInfo& info = DateTimeFormatInfo().GetLanguageInfo(language);
    const TDateTime now = CurrentDateTime();
    for (const TDateTimeFormatEntry& e : info.GetFormatList(command == 3540 ? dtkDates : dtkTimes, true, now))
      items.emplace_back(WideToUtf8(FormatDateTimeInLanguage(Utf8ToWide(e.Format), language, now)), e.Index);
    return items;
  };
  // Command 3600 gets the recent pictures, any other the recently inserted documents; without a
  // dispatcher the list is empty.
  RecentInserted = [](TCommandId command) {
    TDocDispatcher* d = GetDocDispatcher();
    if (d == nullptr) return std::vector<AnsiString>{};
    return (command == 3600 ? d->PictureFiles() : d->InsertDocFiles()).Items;
  };
  // A picture goes in by one call that also sees to its recent list. A document is added to its
  // list here, and only after the insertion succeeded, so a file that could not be inserted does
  // not move up.
  InsertRecent = [](TCommandId command, const AnsiString& file) {
    TDoc* doc = GetActiveDoc();
    if (doc == nullptr) return;
    if (command == 3600) {
      InsertPictureFileAtSelection(*doc, file, 10);  // the picture's type detected; it moves to the top
    } else if (InsertDocumentFile(*doc, file, dfDetect, editcommands::WiseCutPaste())) {
      if (TDocDispatcher* d = GetDocDispatcher()) d->InsertDocFiles().AddRecent(file);
    }
  };
  // Looked up at each call instead of once, since the main form or its menu may not exist yet when
  // this object is made. On null the three functions below fall back to an empty list, to the link
  // itself as its name, and to doing nothing.
  const auto sources = []() -> const TMenuSources* {
    const TMainForm* form = GetMainForm();
    return form != nullptr && form->MainMenu() != nullptr ? &form->MainMenu()->Sources() : nullptr;
  };
  FavoriteLinks = [sources] {
    const TMenuSources* s = sources();
    return s != nullptr && s->FavoriteLinks ? s->FavoriteLinks() : std::vector<AnsiString>{};
  };
  FavoriteName = [sources](const AnsiString& link) {
    const TMenuSources* s = sources();
    return s != nullptr && s->FavoriteName ? s->FavoriteName(link) : link;
  };
  OpenFavorite = [sources](const AnsiString& link) {
    if (const TMenuSources* s = sources(); s != nullptr && s->OpenFavorite) s->OpenFavorite(link);
  };
  // The list is refreshed before it is read, so layouts added or removed since the last opening
  // are taken into account. Without a layout manager the names are empty and the active index is
  // 0.
  KeyboardLayouts = [](int& active) {
    std::vector<AnsiString> names;
    active = 0;
    if (TLayoutManager* layouts = LayoutManager()) {
      layouts->Refresh();
      for (const auto& l : layouts->Layouts) names.push_back(l->Name);
      active = layouts->ActiveIndex;
    }
    return names;
  };
}

// The palette is made without a parent widget, so Qt does not delete it for us.
TDropDownMenus::~TDropDownMenus() { delete palette_; }

// Until this runs the toolbar manager does not know this object. Both functions hold a plain
// pointer to it, so it has to live as long as the manager can call them.
void TDropDownMenus::Install() {
  manager_.MenuFiller = [this](QMenu& menu, TCommandId command) { DropDownPopup(menu, command); };
  manager_.ColorDropDown = [this](TToolbarButton& button) { ShowColorDropDown(button.Tag, &button); };
}

// The tag in the action's data is not always a command: the drawing and measuring functions also
// find a preset number, a gallery index or a negated language there, depending on which function
// filled the menu.
QAction* TDropDownMenus::AddMenuItem(QMenu& menu, const QString& caption, TCommandId tag) {
  QAction* a = menu.addAction(caption);
  a->setData(tag);
  return a;
}

// An empty menu gets no separator, so a group can ask for one without knowing whether anything
// stands above it.
void TDropDownMenus::AddSeparator(QMenu& menu) {
  if (!menu.isEmpty()) menu.addSeparator();
}

QWidget* TDropDownMenus::OpeningButton(TCommandId command) {
  // The shown button of the command on the toolbars (the columns fit the room beside it).
  QWidget* area = manager_.Host().ToolbarArea();
  if (area == nullptr) return nullptr;
  // Buttons are found by object name, such as "ToolbarButton9320". The command may stand on
  // several toolbars, some of them hidden, so the first visible one is taken. On null
  // FitMenuColumns reckons with the whole work area.
  for (QWidget* w : area->findChildren<QWidget*>(QStringLiteral("ToolbarButton%1").arg(command)))
    if (w->isVisible()) return w;
  return nullptr;
}

// Marks the column starts for items of one common height. To be called after the last item is
// added, since the count decides the columns; 600 pixels are assumed when there is no screen to
// ask.
void TDropDownMenus::FitMenuColumns(QMenu& menu, QWidget* button, int itemHeight) {
  const QList<QAction*> actions = menu.actions();
  int usable = 600;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect work = screen->availableGeometry().isValid() ? screen->availableGeometry() : screen->geometry();
    if (button != nullptr) {
      const QPoint top = button->mapToGlobal(QPoint(0, 0));
      usable = UsableMenuHeight(work.bottom(), top.y(), top.y() + button->height());
    } else {
      usable = work.height();
    }
  }
  for (int start : MenuColumnStarts(static_cast<int>(actions.size()), usable, itemHeight))
    actions[start]->setProperty(kColumnBreak, true);
}

// Works in two stages. The first switch serves the menus that are filled entirely by a function of
// their own and return from there, so they see to an "(Empty)" item themselves where they need
// one. The second loads menu resources or builds items in place and ends in the common last lines.
void TDropDownMenus::DropDownPopup(QMenu& menu, TCommandId command) {
  manager_.DropDownCommand = command;
  menu.clear();
  // The drawing function of the previous filling holds pictures for items that clear() has just
  // removed, so it must go with them.
  SetOwnerDraw(menu, {});
  TCommandManager& commands = manager_.Commands();
  switch (command) {
    case 702:
      FillFormatPaletteMenu(menu);
      ShowInColumnsWhenNeeded(menu);
      return;
    case 704:
    case 705:
    case 12150: return;  // the palette opens instead
    case 12160:
      FillUnderlineMenu(menu);
      ShowInColumnsWhenNeeded(menu);
      return;
    case 12440:
    case 12445:
      FillLanguageMenu(menu, command);
      ShowInColumnsWhenNeeded(menu);
      return;
    case 15600:
      FillColumnsMenu(menu);
      ShowInColumnsWhenNeeded(menu);
      return;
    default: break;
  }
  SetMenuOwnerDraw(&menu, true);
  // Loads a resource and connects it to the commands. Passing false leaves the commands' state
  // unread for the moment: the picture and file menus call UpdateMenu themselves after adding
  // their files.
  auto load = [&](const char* resource, bool update) {
    LoadMenuResource(&menu, resource, true);
    BindMenu(&menu, commands);
    if (update) UpdateMenu(&menu, commands, false);
  };
  auto setDefault = [&menu](TCommandId tag) {
    if (QAction* a = FindMenuItemByCommand(&menu, tag)) menu.setDefaultAction(a);
  };
  switch (command) {
    case 100:
      load("NEW", false);
      setDefault(1000);
      break;
    case 120: {
      load("OPEN", true);
      TDocDispatcher* d = GetDocDispatcher();
      // The recent files take the place of the item with command 1300. They go in before the item
      // that follows it, which keeps their order; when the marker is missing or stands last, that
      // item is null and insertAction appends them.
      QAction* marker = FindMenuItemByCommand(&menu, 1300);
      const QList<QAction*> all = menu.actions();
      const int at = marker != nullptr ? static_cast<int>(all.indexOf(marker)) : -1;
      QAction* before = at >= 0 && at + 1 < all.size() ? all[at + 1] : nullptr;
      if (d != nullptr) {
        const std::vector<AnsiString> names = d->RecentDocFiles().Items;
        for (std::size_t i = 0; i < names.size(); ++i) {
          auto* a = new QAction(EscapeAccelerators(AnsiToQ(names[i])), &menu);
          // The click happens long after this loop, so the handler keeps a copy of the name and
          // asks for the dispatcher again.
          const AnsiString name = names[i];
          connect(a, &QAction::triggered, this, [name] {
            if (TDocDispatcher* dd = GetDocDispatcher()) dd->OpenDoc(name, dfDetect, 0);
          });
          menu.insertAction(before, a);
        }
      }
      // The marker has served its purpose as a place and is hidden; the separators are tidied
      // after that, as a group may now have nothing to show.
      if (marker != nullptr) marker->setVisible(false);
      RemoveRedundantSeparators(&menu);
      break;
    }
    case 200: load("SAVEDOCAS", true); break;
    case 300:
      load("EMAIL", false);
      setDefault(command);
      break;
    case 1260: {
      load("FAVORITES", true);
      const std::vector<AnsiString> links = FavoriteLinks();
      // Items and click handler are made from the same copy of the links, so an index still means
      // the link that was shown, even if the favourites change while the menu is open.
      RebuildGeneratedList(&menu, cmFavoritesList, cmFavoritesListEnd, FavoritesItems(links, FavoriteName), commands,
                           [this, links](int index) {
                             if (index >= 0 && static_cast<std::size_t>(index) < links.size())
                               OpenFavorite(links[static_cast<std::size_t>(index)]);
                           });
      RemoveRedundantSeparators(&menu);
      break;
    }
    case 3360: {
      const QMimeData* data = QGuiApplication::clipboard() != nullptr ? QGuiApplication::clipboard()->mimeData() : nullptr;
      // Lists just the formats on the clipboard at this moment. With none of them and no history
      // the menu ends up with "(Empty)".
      for (const TPasteFormat& f : kPasteFormats) {
        if (!ClipboardHas(data, f.Id)) continue;
        QAction* a = AddMenuItem(menu, QString::fromLatin1(f.Caption), f.Id);
        const std::int32_t id = f.Id;
        // The command receives a pointer to the identifier held by the handler itself; it is valid
        // during the call.
        connect(a, &QAction::triggered, this, [this, id] { RunParam(203500, &id); });
        // The first format offered becomes the default: text together with a picture gives "Plain
        // Text", a picture alone gives "Bitmap".
        if (menu.defaultAction() == nullptr && f.Id != 13) menu.setDefaultAction(a);
      }
      if (TProgramClipBank* bank = ProgramClipBank()) {
        const std::vector<AnsiString> history = bank->HistoryCaptions();
        if (!history.empty()) {
          AddSeparator(menu);
          for (std::size_t i = 0; i < history.size(); ++i) {
            // The click hands over the position in the history, not the caption, and looks up both
            // the clip bank and the active document anew.
            QAction* a = AddMenuItem(menu, EscapeAccelerators(AnsiToQ(history[i])), static_cast<TCommandId>(i));
            connect(a, &QAction::triggered, this, [i] {
              TProgramClipBank* b = ProgramClipBank();
              if (TDoc* doc = GetActiveDoc(); b != nullptr && doc != nullptr) b->PasteHistoryItem(*doc, i);
            });
          }
          AddSeparator(menu);
          QAction* clear = AddMenuItem(menu, QStringLiteral("Clear Clipboard History"), 355);
          connect(clear, &QAction::triggered, this, [this] { Run(355); });
        }
      }
      break;
    }
    case 3485: load("CLIPPYBANKCOLLECTSDATA", true); break;
    case 3540:
    case 3560: {
      const auto items = DateTimeItems(command);
      TDoc* doc = GetActiveDoc();
      // Stays null without a document: the formats are still listed, but none is marked as the
      // default.
      const TLangDateTimeFormatInfo* info =
          doc != nullptr ? &DateTimeFormatInfo().GetLanguageInfo(doc->GetTypingLanguage()) : nullptr;
      // The dates and times are drawn in Arial, whose faces cover the scripts of the typing
      // languages (its metric-compatible face where it is missing).
      QFont arial = menu.font();
      arial.setFamily(QStringLiteral("Arial"));
      for (const auto& [text, index] : items) {
        // The format's index is added to a base command, so the entry with index 3 runs command
        // 4263.
        const TCommandId tag = 4260 + index;
        QAction* a = AddMenuItem(menu, EscapeAccelerators(AnsiToQ(text)), tag);
        a->setFont(arial);
        connect(a, &QAction::triggered, this, [this, tag] { Run(tag); });
        if (info != nullptr && index == (command == 3540 ? info->DefDateFmt : info->DefTimeFmt)) menu.setDefaultAction(a);
      }
      // Dates are split into two columns by half: of nine items the first column gets four and the
      // second five. The item positions equal the action positions because the menu holds nothing
      // else here.
      if (command == 3540 && items.size() > 1) menu.actions()[static_cast<int>(items.size() / 2)]->setProperty(kColumnBreak, true);
      break;
    }
    case 3580: load("SYMBOL", true); break;
    case 3600:
    case 3620: {
      const std::vector<AnsiString> files = RecentInserted(command);
      // Without recent files command 3620 skips its resource and shows "(Empty)", while 3600 still
      // offers the fixed items of its own.
      if (command == 3620 && files.empty()) break;
      load(command == 3600 ? "INSPIC" : "INSFILE", false);
      // Remembered before the loop: inserting each file before the resource's first item puts the
      // files on top in the order of the list.
      QAction* first = menu.actions().isEmpty() ? nullptr : menu.actions().front();
      const QFontMetrics metrics(menu.font());
      for (std::size_t i = 0; i < files.size(); ++i) {
        // The path fitted to 300 pixels.
        const QString path = metrics.elidedText(AnsiToQ(files[i]), Qt::ElideMiddle, 300);
        auto* a = new QAction(EscapeAccelerators(path), &menu);
        a->setData(static_cast<int>(i));
        a->setToolTip(AnsiToQ(files[i]));
        const AnsiString file = files[i];
        connect(a, &QAction::triggered, this, [this, command, file] { InsertRecent(command, file); });
        menu.insertAction(first, a);
      }
      UpdateMenu(&menu, commands, false);
      break;
    }
    // Offers each ordered pair of different keyboard layouts as source and target, so three
    // layouts make six items. Fewer than two make none.
    case 3960: {
      int active = 0;
      const std::vector<AnsiString> names = KeyboardLayouts(active);
      const int n = static_cast<int>(names.size());
      if (n < 2) break;
      // The index of the active layout is forced into the range of the names before it is compared
      // with them. The default target is the layout before the source, going round at the start:
      // with three layouts source 0 goes with 2, and source 2 with 1.
      const int defaultSource = std::clamp(active, 0, n - 1);
      const int defaultTarget = defaultSource == 0 ? n - 1 : defaultSource - 1;
      for (int i = 0; i < n; ++i) {
        // From three layouts on, a line divides the groups that share a source; with two there are
        // just two items and no line.
        if (n > 2) AddSeparator(menu);
        for (int j = 0; j < n; ++j) {
          if (j == i) continue;
          const QString caption = QStringLiteral("%1 >>> %2").arg(AnsiToQ(names[static_cast<std::size_t>(i)]),
                                                                  AnsiToQ(names[static_cast<std::size_t>(j)]));
          // Source and target are packed into one tag: source 1 and target 2 give 258.
          QAction* a = AddMenuItem(menu, EscapeAccelerators(caption), j + 256 * i);
          // The handler holds the record, with source and target in its last two places, so the
          // pointer passed to command 204000 stays valid for the call.
          const std::array<std::int32_t, 3> record{2, i, j};
          connect(a, &QAction::triggered, this, [this, record] { RunParam(204000, record.data()); });
          if (i == defaultSource && j == defaultTarget) menu.setDefaultAction(a);
          // A break is tried only at the item with target 0, the first of its group, so that
          // groups are not torn apart. The first group has no such item and is never tested. With
          // six layouts the last group comes after 30 entries, separators included, and starts the
          // second column at index 30.
          if (j == 0) {
            std::vector<bool> breaks;
            for (QAction* item : menu.actions()) breaks.push_back(item->property(kColumnBreak).toBool());
            CheckColumnBreak(breaks);
            if (breaks.back()) menu.actions().back()->setProperty(kColumnBreak, true);
          }
        }
      }
      break;
    }
    case 4020:
      load("CASE", false);
      setDefault(4020);
      break;
    case 9320:
    case 9321:
    case 9322: FillListGalleryMenu(menu, command, OpeningButton(command)); break;
    case 15670: load("INSSECTBREAK", true); break;
    case 15810: load("FMTPALEDIT", true); break;
    default: break;
  }
  // Reached with no items when a list had nothing to offer. The disabled entry lets the menu open
  // and say so.
  if (menu.isEmpty()) menu.addAction(QStringLiteral("(Empty)"))->setEnabled(false);
  ShowInColumnsWhenNeeded(menu);
}

// Menus without drawn items get a reference to one shared empty value, which callers test like a
// bool. A reference to a real entry lasts until the next SetOwnerDraw, which may move or erase it;
// take a copy to keep it longer.
const TDropDownMenus::TOwnerDraw& TDropDownMenus::OwnerDrawOf(const QMenu& menu) const {
  static const TOwnerDraw none;
  for (const auto& entry : ownerDraw_)
    if (entry.first.data() == &menu) return entry.second;
  return none;
}

// Replaces the menu's entry, or just removes it when the new one is empty. Entries of menus
// deleted in the meantime are swept out on the same pass, so the list does not grow with them.
void TDropDownMenus::SetOwnerDraw(QMenu& menu, TOwnerDraw draw) {
  std::erase_if(ownerDraw_, [&menu](const auto& entry) { return entry.first.isNull() || entry.first.data() == &menu; });
  if (draw) ownerDraw_.emplace_back(&menu, std::move(draw));
}

void TDropDownMenus::ShowInColumnsWhenNeeded(QMenu& menu) {
  // A menu with neither column marks nor a drawing function stays the ordinary QMenu.
  if (ColumnBreaksOf(menu).empty() && !OwnerDrawOf(menu)) return;
  // The menu opening now gives way to the popup that can show its columns and draw its items.
  QPointer<QMenu> m = &menu;
  // The menu is being filled and is not on the screen yet, so the exchange waits for the event
  // loop to come round. By then the menu may have been deleted or closed again, and nothing is
  // shown in that case.
  QTimer::singleShot(0, this, [this, m] {
    if (m.isNull() || !m->isVisible()) return;
    // The position is read while the menu is still shown, so the new popup opens exactly where it
    // stood.
    const QPoint at = m->pos();
    m->hide();
    (new TColumnMenu(*m, OwnerDrawOf(*m)))->Popup(at);
  });
}

// ---- the list galleries (9320 bullets, 9321 numbering, 9322 outline lists)

namespace {

// The size of a whole item, frames included; the preview inside it is 6 pixels smaller each way,
// so a bullet item of 70 by 50 holds a picture of 64 by 44.
QSize ListGalleryItemSize(TCommandId command) {
  return command == 9320 ? QSize(70, 50) : command == 9321 ? QSize(90, 120) : QSize(120, 200);
}

QColor QColorOfRef(TColorRef c) { return QColor(platform::QRgbOf(c)); }

}  // namespace

void TDropDownMenus::FillListGalleryMenu(QMenu& menu, TCommandId command, QWidget* button) {
  TListGallery& gallery = LoadListGallery();
  // Without the gallery's document there is nothing to draw from: the menu stays empty and
  // DropDownPopup adds its "(Empty)" item.
  if (gallery.Doc == nullptr) return;
  const std::size_t kind = static_cast<std::size_t>(command - 9320);
  const std::vector<TAutoList*> group = gallery.Groups[kind];
  const QSize size = ListGalleryItemSize(command);
  // The list at the caret, and for outline lists its level.
  const TAutoList* caretList = nullptr;
  // Remains -1 when no level is to be shown: for bullets and numbering, for a caret outside a
  // list, and for a selection whose level is not set.
  std::int32_t caretLevel = -1;
  if (TDoc* doc = GetActiveDoc()) {
    caretList = ResolveList(*doc, doc->SelParFormat.List);
    if (caretList != nullptr && command == 9322 && doc->SelParFormat.ListLevel != NotSet) caretLevel = doc->SelParFormat.ListLevel;
  }
  const TDoc& galleryDoc = *gallery.Doc;
  // The previews are painted now, while the gallery is at hand. The reference to its document is
  // used during the filling alone; the drawing function further down works on copies of the
  // finished pictures.
  auto preview = [&galleryDoc, size, caretLevel](const TAutoList* list) {
    return DrawListPreview(list, list != nullptr ? TPreviewSubject::List : TPreviewSubject::NoList, caretLevel, galleryDoc,
                           nullptr, 0, 0, size - QSize(6, 6));
  };
  std::vector<QImage> pictures;
  std::vector<bool> current;
  // Starts at -1 for the "None" entry, which comes first. The tag is therefore one less than the
  // position in pictures and current.
  for (int i = -1; i < static_cast<int>(group.size()); ++i) {
    const TAutoList* list = i < 0 ? nullptr : group[static_cast<std::size_t>(i)];
    pictures.push_back(preview(list));
    // "None" is marked when the caret is in no list. Other entries are compared by content with
    // SameAs, since the document's list and the gallery's are different objects.
    current.push_back(list == nullptr ? caretList == nullptr : caretList != nullptr && list->SameAs(*caretList, true));
    QAction* a = AddMenuItem(menu, QString(), i);
    a->setIcon(QIcon(QPixmap::fromImage(pictures.back())));
    a->setToolTip(i < 0 ? QStringLiteral("None") : QString());
    connect(a, &QAction::triggered, this, [this, command, i] { ListGalleryClick(command, i); });
  }
  FitMenuColumns(menu, button, size.height());
  TOwnerDraw draw;
  draw.Measure = [size](QAction&) { return size; };
  draw.Draw = [pictures, current](QPainter& p, QAction& item, const QRect& rect, bool highlighted) {
    // Turns the tag back into a position: -1, the "None" entry, becomes 0.
    const std::size_t index = static_cast<std::size_t>(item.data().toInt() + 1);
    if (index >= pictures.size()) return;
    p.fillRect(rect, QColorOfRef(ActiveSchemeColor(csPageBackground)));
    p.drawImage(rect.topLeft() + QPoint(3, 3), pictures[index]);
    p.setBrush(Qt::NoBrush);
    // The item's frame, and two inner frames marking the list at the caret.
    p.setPen(QColorOfRef(view::ApplySmartColor(highlighted ? platform::RGB(0, 0, 255) : platform::RGB(192, 192, 192))));
    p.drawRect(rect.adjusted(0, 0, -1, -1));
    // The two inner frames are drawn for the other items too, in the page colour, where they do
    // not show.
    p.setPen(current[index] ? QColor(0, 255, 255) : QColorOfRef(ActiveSchemeColor(csPageBackground)));
    p.drawRect(rect.adjusted(1, 1, -2, -2));
    p.drawRect(rect.adjusted(2, 2, -3, -3));
  };
  SetOwnerDraw(menu, std::move(draw));
}

// Applies one gallery entry, -1 meaning none, by running the ordinary list command with a borrowed
// default.
void TDropDownMenus::ListGalleryClick(TCommandId command, int entry) {
  TListGallery& gallery = LoadListGallery();
  const std::size_t kind = static_cast<std::size_t>(command - 9320);
  // The subtraction is unsigned, so a command below 9320 wraps round to a huge number and is
  // turned away by the same test.
  if (kind > 2) return;
  // The command applies its kind's default entry: the chosen one stands in for it meanwhile.
  TCommandManager& commands = manager_.Commands();
  const std::int32_t remembered = gallery.Defaults[kind];
  const bool modified = gallery.Modified;
  gallery.Defaults[kind] = entry;
  // The flag is set for the length of the command and tells it that the call comes from the
  // gallery. The lines after the run put back the default and the modified mark, so that a pick
  // leaves no trace in the gallery's own settings.
  commands.Flags |= cfGalleryClick;
  Run(command);
  commands.Flags &= ~cfGalleryClick;
  gallery.Defaults[kind] = remembered;
  gallery.Modified = modified;
}

// Entry 0 of the palette is left out; the tags are the negated entry numbers, from -1 on.
void TDropDownMenus::FillFormatPaletteMenu(QMenu& menu) {
  TFormatPalette& palette = FormatPalette();
  const bool hotKeys = manager_.Settings.ShowHotKeys;
  for (std::int32_t i = 1; i < palette.Count(); ++i) {
    // The picture is as wide as its text needs, but between 50 and 300 pixels. The hot-key setting
    // goes into measuring and drawing alike, or the text would not fit its picture.
    const int width = std::clamp(palette.MeasureFormat(i, hotKeys), 50, 300);
    // The entry is its picture: its text drawn in its own format.
    QAction* a = AddMenuItem(menu, QString(), -i);
    a->setToolTip(AnsiToQ(palette.ItemText(i, hotKeys)));
    a->setIcon(QIcon(QPixmap::fromImage(palette.DrawFormat(i, width, 23, 0, hotKeys, palette.MatchesCurrentFormat(i), false))));
    connect(a, &QAction::triggered, this, [i] { ApplyFormatPaletteItem(i); });
  }
  // 23 is the height of the pictures drawn above, so the two have to change together.
  FitMenuColumns(menu, OpeningButton(702), 23);
  // This menu returns early from DropDownPopup and does not reach the "(Empty)" item there.
  if (menu.isEmpty()) menu.addAction(QStringLiteral("(Empty)"))->setEnabled(false);
}

// The longer side of the page becomes 72 pixels and the other follows in proportion, with 20 more
// below for the caption. A page of 600 by 800 gives 54 by 92, one of 800 by 600 gives 72 by 74. A
// caption wider than the page widens the item.
QSize ColumnsItemSize(const TPageSetup& setup, int captionWidth) {
  // Guards the divisions below against a page setup without a size.
  const int w = std::max(1, setup.PageWidth), h = std::max(1, setup.PageHeight);
  QSize size = w <= h ? QSize(72 * w / h, 92) : QSize(72, 72 * h / w + 20);
  size.setWidth(std::max(size.width(), captionWidth + 4));
  return size;
}

void TDropDownMenus::FillColumnsMenu(QMenu& menu) {
  TPageSetup setup;
  if (TDoc* doc = GetActiveDoc()) {
    doc->UpdateSectionIndex();
    if (const TSection* group = doc->PageSetupSectionOf(doc->Caret.Par)) setup = group->PageSetup;
  }
  // Worked out before the setup is handed on to the presets: a page 600 wide with margins of 50 on
  // both sides leaves 500 for the text.
  setup.TextWidth = setup.PageWidth - setup.MarginLeft - setup.MarginRight;
  UpdateColumnPresets(setup);
  for (int i = 0; i < 8; ++i) {
    QAction* a = AddMenuItem(menu, QString::fromLatin1(kColumnCaptions[i]), kColumnItemPresets[i]);
    const int preset = kColumnItemPresets[i];
    connect(a, &QAction::triggered, this, [this, preset] { ApplyColumnsPreset(preset); });
    // Two columns of four are fixed here, whatever the height of the screen.
    if (i == 4) a->setProperty(kColumnBreak, true);
  }
  // Every item is a page of the caret's page setup with the preset's columns, its caption below.
  QFont bold = menu.font();
  bold.setBold(true);
  TOwnerDraw draw;
  // Measured in bold because the captions are drawn in bold; the plain font of the menu would come
  // out too narrow.
  draw.Measure = [setup, bold](QAction& item) { return ColumnsItemSize(setup, QFontMetrics(bold).horizontalAdvance(item.text())); };
  draw.Draw = [setup, bold](QPainter& p, QAction& item, const QRect& rect, bool highlighted) {
    const int preset = item.data().toInt();
    // The inner area loses 4 pixels each way and the caption takes 20 of the height, so anything
    // not larger than this leaves no room for the page image.
    if (preset < 0 || preset >= ColumnPresetCount || rect.width() <= 4 || rect.height() <= 24) return;
    const QPalette& pal = QApplication::palette();
    const QColor back = pal.color(highlighted ? QPalette::Highlight : QPalette::Window);
    p.fillRect(rect, back);
    const QRect inner = rect.adjusted(2, 2, -2, -2);
    QImage page(inner.width(), inner.height() - 20, QImage::Format_RGB32);
    page.fill(back);
    {
      platform::TQtCanvas canvas(&page);
      canvas.SetBrush(platform::TBrush::SolidColor(platform::ColorRefOf(back.rgb())));
      DrawPageThumbnail(canvas, TRect{0, 0, page.width(), page.height()}, setup, ptFrame, atNone, nullptr,
                        &ColumnPresets()[static_cast<std::size_t>(preset)]);
    }
    p.save();
    p.setClipRect(inner);
    p.drawImage(inner.topLeft(), page);
    p.setFont(bold);
    p.setPen(pal.color(highlighted ? QPalette::HighlightedText : QPalette::WindowText));
    // QRect's bottom() is the last row inside, hence the + 1. In an item 92 pixels high at row 0
    // the page fills rows 2 to 69 and the caption rows 70 to 89.
    p.drawText(QRect(inner.left(), inner.bottom() + 1 - 20, inner.width(), 20), Qt::AlignCenter, item.text());
    p.restore();
  };
  SetOwnerDraw(menu, std::move(draw));
}

// Gives the preset to the part of the document that GetApplyToChoices puts into code, with the
// caret's section supplying what the preset does not decide.
void TDropDownMenus::ApplyColumnsPreset(int preset) {
  TDoc* doc = GetActiveDoc();
  if (doc == nullptr || preset < 0 || preset >= ColumnPresetCount) return;
  std::uint8_t code = 255;
  GetApplyToChoices(*doc, 1, code);
  // A copy, since the next lines change it and the shared presets must stay as they are for the
  // other menus. The line between columns is taken over from the caret's section, so choosing a
  // number of columns does not switch it on or off.
  TSectionFormat format = ColumnPresets()[static_cast<std::size_t>(preset)];
  if (const TSection* section = doc->SectionOf(doc->Caret.Par)) format.LineBetweenColumns = section->Format.LineBetweenColumns;
  format.BreakKind = 255;
  TPageSetup setup;
  if (const TSection* group = doc->PageSetupSectionOf(doc->Caret.Par)) setup = group->PageSetup;
  setup.TextWidth = setup.PageWidth - setup.MarginLeft - setup.MarginRight;
  // The widths are fitted to the text width of the caret's page, so this has to come after
  // TextWidth is computed and before the format is applied.
  FitColumnWidths(format, setup);
  ApplyToSections(*doc, code, nullptr, nullptr, nullptr, &format, skSectionFormat);
}

void TDropDownMenus::FillLanguageMenu(QMenu& menu, TCommandId command) {
  TLangManager& languages = GetLangManager();
  // The command returns from DropDownPopup straight after this function, so the disabled entry is
  // added here.
  if (languages.History.empty()) {
    menu.addAction(QStringLiteral("(Empty)"))->setEnabled(false);
    return;
  }
  LoadMenuResource(&menu, "LNGHIST", false);
  BindMenu(&menu, manager_.Commands());
  // The languages are inserted before the first item of the resource and so stand above it, in the
  // order of the history.
  QAction* first = menu.actions().isEmpty() ? nullptr : menu.actions().front();
  for (platform::LangId id : languages.History) {
    AnsiString name;
    languages.GetLanguageName(static_cast<std::int32_t>(id), name);
    auto* a = new QAction(EscapeAccelerators(AnsiToQ(name)), &menu);
    // The negative sign marks the item as a language for the measuring and drawing functions
    // below, which treat other tags as ordinary items.
    a->setData(-static_cast<int>(id));
    const std::int32_t language = static_cast<std::int32_t>(id);
    connect(a, &QAction::triggered, this, [command, language] {
      TDoc* doc = GetActiveDoc();
      if (doc == nullptr) return;
      // Command 12445 changes the document's default language. Otherwise the language is applied
      // as character formatting: the format is cleared first and carries the language alone, so
      // the other attributes of the text are not touched.
      if (command == 12445) {
        TChangeDefaultLanguageParams params;
        params.Language = language;
        doc->ExecuteOperation(ocChangeDefaultLanguage, &params);
      } else {
        TCharFormat format;
        ClearCharFormat(format);
        format.Language = language;
        TFormatFontParams params;
        params.Format = format;
        doc->ExecuteOperation(ocFormatFont, &params);
      }
      GetLangManager().AddToHistory(static_cast<platform::LangId>(language));
    });
    menu.insertAction(first, a);
  }
  TOwnerDraw draw;
  draw.Measure = [font = menu.font()](QAction& item) {
    const QFontMetrics metrics(font);
    if (item.isSeparator()) return QSize(60, 10);
    const int height = std::max(metrics.height() + 5, 20);
    int width = metrics.horizontalAdvance(item.text()) + 10;
    const int language = item.data().toInt();
    // The low ten bits of a Windows language identifier are its primary language, so regional
    // variants share the answer: 1033 and 2057 both give 9. A language with a spellchecker gets
    // extra width equal to the item's height, for the picture.
    if (language < 0 && SpellcheckerInfo().HasSpellchecker(-language & 0x3FF)) width += height;
    return QSize(width, height);
  };
  draw.Draw = [](QPainter& p, QAction& item, const QRect& rect, bool highlighted) {
    const QPalette& pal = QApplication::palette();
    const QColor back = pal.color(highlighted && item.isEnabled() ? QPalette::Highlight : QPalette::Window);
    // Disabled items keep the plain background even under the mouse, and their text is drawn in
    // the weaker colour.
    const QColor ink = pal.color(!item.isEnabled() ? QPalette::Mid : highlighted ? QPalette::HighlightedText : QPalette::WindowText);
    p.fillRect(rect, back);
    if (item.isSeparator()) {
      DrawEtchedLine(p, rect);
      return;
    }
    const int language = item.data().toInt();
    if (language < 0) {
      // A language: drawn by the language manager, with the spell-check picture when it has a spellchecker.
      QImage image(rect.size(), QImage::Format_RGB32);
      image.fill(back);
      {
        platform::TQtCanvas canvas(&image);
        canvas.SetBrush(platform::TBrush::SolidColor(platform::ColorRefOf(back.rgb())));
        canvas.SetTextColor(platform::ColorRefOf(ink.rgb()));
        GetLangManager().DrawLanguageItem(-language, canvas, TRect{0, 0, image.width(), image.height()}, false);
      }
      p.drawImage(rect.topLeft(), image);
      return;
    }
    p.setPen(ink);
    p.drawText(rect.adjusted(5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, item.text());
  };
  SetOwnerDraw(menu, std::move(draw));
}

void TDropDownMenus::FillUnderlineMenu(QMenu& menu) {
  const TCharFormat* format = nullptr;
  // While the format brush is active, the check mark shows the brush's underline and not that of
  // the selection. With neither brush nor document the value is NotSet.
  if (manager_.Host().FormatBrushActive()) {
    format = &CharFormatClipboard().CharFormat;
  } else if (TDoc* doc = GetActiveDoc()) {
    format = &doc->SelCharFormat;
  }
  const std::int32_t current = format != nullptr ? format->Underline : NotSet;
  const QPalette& pal = QApplication::palette();
  for (int kind : UnderlineKinds) {
    QAction* a = AddMenuItem(menu, QStringLiteral(" "), kind);
    a->setCheckable(true);
    a->setChecked(kind == current);
    // This icon serves the plain QMenu for the moment before the column popup replaces it; the
    // popup draws its samples itself through DrawUnderlineMenuItem.
    QImage sample(88, 14, QImage::Format_RGB32);
    sample.fill(pal.color(QPalette::Base));
    {
      platform::TQtCanvas canvas(&sample);
      const QColor ink = pal.color(QPalette::Text);
      canvas.SetBrush(platform::TBrush::SolidColor(platform::ColorRefOf(ink.rgb())));
      canvas.SetTextColor(platform::ColorRefOf(ink.rgb()));
      DrawUnderlineSample(canvas, TRect{6, 0, 82, 14}, kind, false);
    }
    a->setIcon(QIcon(QPixmap::fromImage(sample)));
    connect(a, &QAction::triggered, this, [this, kind] {
      const std::int32_t value = kind;
      RunParam(212400, &value);
    });
  }
  // Without this Qt would shrink the wide samples to the usual small icon size.
  menu.setStyleSheet(QStringLiteral("QMenu { icon-size: 88px; }"));
  TOwnerDraw draw;
  draw.Measure = [font = menu.font()](QAction& item) {
    const QFontMetrics metrics(font);
    if (item.isSeparator()) return QSize(100, 10);
    // Items with a negative tag show their caption and are as wide as it needs; samples get 100
    // pixels, of which DrawUnderlineMenuItem leaves 6 free at each side.
    const int width = item.data().toInt() < 0 ? metrics.horizontalAdvance(item.text()) + 10 : 100;
    return QSize(width, std::max(metrics.height() + 6, 20));
  };
  draw.Draw = [](QPainter& p, QAction& item, const QRect& rect, bool highlighted) {
    DrawUnderlineMenuItem(p, rect, item.isSeparator(), item.data().toInt(), item.text(), item.isChecked(), highlighted);
  };
  SetOwnerDraw(menu, std::move(draw));
}

// Made at the first use and kept for the following ones, so the click handler is connected just
// once.
TColorPalForm& TDropDownMenus::Palette() {
  if (palette_ == nullptr) {
    palette_ = new TColorPalForm(nullptr);
    palette_->SpecialValues[0] = AutomaticColor;
    palette_->OnColorClick = [this](TColorPalButton& b) { ColorSelected(b); };
  }
  return *palette_;
}

// Sets up the palette for one of the colour commands, places it at the button and returns only
// after it has closed.
void TDropDownMenus::ShowColorDropDown(TCommandId command, QWidget* button) {
  TColorPalForm& palette = Palette();
  // A second call while the palette is open comes from inside the first call's event loop. It just
  // closes the palette, so the loops never nest and a second click on the button works as a close.
  if (loopRunning_) {
    palette.CloseUp();
    return;
  }
  TToolbarManager::PopupOpen = true;
  // ColorSelected gets no more than the clicked button and reads from here which command the
  // colour is for.
  colorCommand_ = command;
  const bool brush = manager_.Host().FormatBrushActive();
  const TCharFormat& brushFormat = CharFormatClipboard().CharFormat;
  TDoc* doc = GetActiveDoc();
  const TOptions* o = Options();
  palette.ExtraSpecial = 0;
  palette.SpecialValues[0] = AutomaticColor;
  // For 704 and 705 the current colour is the brush's or the one kept in the options, not that of
  // the text at the caret; the underline colour is taken from the selection.
  switch (command) {
    case 704:
      palette.SpecialSwatches[0] = ActiveSchemeColor(csPageBackground);
      palette.SpecialCaptions[0] = "(None)";
      palette.CurrentColor = brush ? static_cast<TColorRef>(brushFormat.Highlight)
                                   : static_cast<TColorRef>(o != nullptr ? o->Internal.HiliteCol : 0xFFFF);
      break;
    case 705:
      palette.SpecialSwatches[0] = ActiveSchemeColor(csAutoText);
      palette.SpecialCaptions[0] = "Auto";
      palette.CurrentColor = brush ? static_cast<TColorRef>(brushFormat.TextColor)
                                   : static_cast<TColorRef>(o != nullptr ? o->Internal.FontCol : 0xFF0000);
      break;
    default: {
      // An automatic underline follows the text, so its swatch shows the selection's text colour,
      // or the scheme's colour when that is automatic or mixed.
      const std::int32_t text = doc != nullptr ? doc->SelCharFormat.TextColor : NotSet;
      palette.SpecialSwatches[0] =
          text == NotSet || text == AutoColor ? ActiveSchemeColor(csAutoText) : static_cast<TColorRef>(text);
      palette.SpecialCaptions[0] = "Auto";
      palette.CurrentColor = doc != nullptr ? static_cast<TColorRef>(doc->SelCharFormat.UnderlineColor) : NoColor;
      break;
    }
  }
  auto* toolButton = qobject_cast<QAbstractButton*>(button);
  if (command == 12150 && toolButton != nullptr) toolButton->setDown(true);
  // Built before it is placed, because the placing below reads the palette's width and height.
  palette.BuildPalette(command == 704 || command == 705 ? command : 0);
  if (button != nullptr) {
    const QPoint below = button->mapToGlobal(QPoint(0, button->height()));
    const QPoint above = button->mapToGlobal(QPoint(0, 0));
    QRect work(0, 0, 4000, 4000);
    if (const QScreen* s = QGuiApplication::primaryScreen()) work = s->availableGeometry();
    // Keeps the right edge inside the work area; QRect's right() is the last column inside, hence
    // the + 1. With columns 0 to 1919 and a palette 200 wide, a button at 1800 gets its palette at
    // 1720.
    const int left = std::min(below.x(), work.right() + 1 - palette.width());
    int top = below.y();
    // Where the room below the button is too small, the palette stands on the button's upper edge
    // instead.
    if (top + palette.height() > work.bottom() + 1) top = above.y() - palette.height();
    palette.move(left, top);
  }
  manager_.Flags |= TToolbarManager::tmfPopupOpening;
  QEventLoop loop;
  // The handler refers to a local loop, so it must be taken off again before this function
  // returns; a later closing would otherwise reach a loop that is gone.
  palette.OnClosed = [&loop] { loop.quit(); };
  palette.show();
  loopRunning_ = true;
  // If the palette has already been closed during show(), the quit has come too early to count,
  // and entering the loop now would wait for a closing that never comes.
  if (palette.isVisible()) loop.exec();
  loopRunning_ = false;
  palette.OnClosed = nullptr;
  if (command == 12150 && toolButton != nullptr) toolButton->setDown(false);
  manager_.Flags &= ~TToolbarManager::tmfPopupOpening;
}

void TDropDownMenus::ColorSelected(TColorPalButton& button) {
  // Read before the palette closes, as the button is part of it.
  const TColorRef color = button.Tag;
  const std::int32_t value = static_cast<std::int32_t>(color);
  const bool brush = manager_.Host().FormatBrushActive();
  TCharFormat& brushFormat = CharFormatClipboard().CharFormat;
  auto repaint = [] { MainWindowServices().RepaintFormatControls(); };
  // Closed first: the commands may open windows of their own.
  Palette().CloseUp();
  switch (colorCommand_) {
    case 12150: {
      // With the brush active the colour goes into the brush's format and the document stays as it
      // is.
      if (brush) {
        brushFormat.UnderlineColor = value;
        DropFormatClipboardStyleName();
        repaint();
        break;
      }
      TDoc* doc = GetActiveDoc();
      // The state of the undo history is noted so that it can be seen afterwards whether the
      // command changed the document; a difference in the index or in the length counts.
      const std::int32_t before = doc != nullptr ? doc->UndoIndex : -1;
      const std::size_t sizeBefore = doc != nullptr ? doc->UndoHistory.size() : 0;
      RunParam(212500, &value);
      // The command may have led to another active document, or to the closing of this one, so the
      // old pointer is compared and not followed.
      if (doc == nullptr || GetActiveDoc() != doc) break;
      const bool changed = doc->UndoIndex != before || doc->UndoHistory.size() != sizeBefore;
      // A colour on text without an underline would not be seen, so a single underline is added.
      // With a selection this needs a real change by the first command; with a bare caret it is
      // done in any case.
      if ((changed || !doc->HasSelection()) && doc->SelCharFormat.Underline == 0) {
        // The position after the colour step. The link below is set only if the colour left a step
        // and the underline moved on from here; otherwise the underline would be tied to some
        // older, unrelated change.
        const std::int32_t middle = doc->UndoIndex;
        const std::int32_t single = 1;
        RunParam(212400, &single);
        // Both steps go with one Undo.
        if (changed && doc->UndoIndex != middle && doc->UndoIndex >= 0)
          if (TOperation* op = doc->UndoHistory.At(static_cast<std::size_t>(doc->UndoIndex))) op->UndoWithPrevious = 1;
      }
      break;
    }
    case 704:
    case 705: {
      if (brush) {
        (colorCommand_ == 704 ? brushFormat.Highlight : brushFormat.TextColor) = value;
        repaint();
        DropFormatClipboardStyleName();
        break;
      }
      // Run carries no colour, so it has to be in the options before the command starts, and the
      // controls are repainted to show it.
      if (TOptions* o = Options()) (colorCommand_ == 704 ? o->Internal.HiliteCol : o->Internal.FontCol) = value;
      repaint();
      const TMainForm* form = GetMainForm();
      const std::uint8_t mode = colorCommand_ == 704 ? 4 : 5;
      TDoc* doc = GetActiveDoc();
      // Unless the main window is already in the mouse mode of this colour, the button's own
      // command is run. In that mode the command is not repeated; a selection, if there is one,
      // gets its colour through 12500 or 12520.
      if (form == nullptr || form->MouseModeValue != mode)
        Run(colorCommand_);
      else if (doc != nullptr && doc->HasSelection())
        Run(colorCommand_ == 704 ? 12500 : 12520);
      break;
    }
    default: break;
  }
  // The breaks above leave the switch alone, so the request is made on each of these paths, also
  // when nothing was changed.
  manager_.Host().RequestUIUpdate();
}

void InstallToolbarControls(TToolbarManager& manager) {
  (new TToolbarBoxes(manager))->Install();
  (new TDropDownMenus(manager))->Install();
}

// ---- TColumnMenu

TColumnMenu::TColumnMenu(QMenu& menu, TDropDownMenus::TOwnerDraw ownerDraw)
    : QWidget(menu.parentWidget(), Qt::Popup | Qt::FramelessWindowHint), menu_(&menu), ownerDraw_(std::move(ownerDraw)) {
  setObjectName(QStringLiteral("ColumnMenu"));
  // Nobody keeps a pointer to the popup after Popup(), so it deletes itself on closing.
  setAttribute(Qt::WA_DeleteOnClose);
  // Keeps Qt from passing the press that closes the popup on to the widget below; otherwise a
  // click on the toolbar button would close the menu and open it again at once.
  setAttribute(Qt::WA_NoMouseReplay);
  // Without tracking, Qt reports mouse moves only while a button is held, and the highlight would
  // not follow the pointer.
  setMouseTracking(true);
  setFont(menu.font());
  // The actions still belong to the menu and are just referred to here, so the menu has to keep
  // them while the popup is open. The font is set before Layout, which measures the captions with
  // it.
  for (QAction* a : menu.actions()) actions_.push_back(a);
  Layout();
}

// Splits the actions into columns, then gives each item a rectangle as wide as the widest item of
// its column. Highlighting and ItemAt both go by these rectangles, so the whole width of a column
// reacts.
void TColumnMenu::Layout() {
  rects_.assign(actions_.size(), QRect());
  const int frame = 3;
  std::vector<std::vector<int>> columns(1);
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    // A mark on the very first action is ignored, as it would leave an empty column in front.
    if (i > 0 && actions_[i]->property(kColumnBreak).toBool()) columns.emplace_back();
    columns.back().push_back(static_cast<int>(i));
  }
  QStyleOptionMenuItem option;
  option.initFrom(this);
  int x = frame, height = 0;
  for (const std::vector<int>& column : columns) {
    int width = 0;
    std::vector<QSize> sizes;
    for (int i : column) {
      QAction* a = actions_[static_cast<std::size_t>(i)];
      if (ownerDraw_) {
        // Drawn items state their size themselves; the others are measured by the widget style,
        // from the text and an icon of at most 128 pixels a side.
        sizes.push_back(ownerDraw_.Measure(*a));
        width = std::max(width, sizes.back().width());
        continue;
      }
      option.text = a->text();
      option.icon = a->icon();
      option.menuItemType = a->isSeparator() ? QStyleOptionMenuItem::Separator : QStyleOptionMenuItem::Normal;
      const QSize content(fontMetrics().horizontalAdvance(a->text()) + (a->icon().isNull() ? 0 : a->icon().actualSize(QSize(128, 128)).width() + 8),
                          std::max(fontMetrics().height(), a->icon().isNull() ? 0 : a->icon().actualSize(QSize(128, 128)).height()));
      const QSize size = style()->sizeFromContents(QStyle::CT_MenuItem, &option, content, this);
      sizes.push_back(size);
      width = std::max(width, size.width());
    }
    int y = frame;
    for (std::size_t k = 0; k < column.size(); ++k) {
      rects_[static_cast<std::size_t>(column[k])] = QRect(x, y, width, sizes[k].height());
      y += sizes[k].height();
    }
    height = std::max(height, y);
    // One pixel stays free between columns and belongs to no item.
    x += width + 1;
  }
  // The last column has added a gap that is not needed, hence the - 1: columns of 100 and 80
  // pixels give 3 + 100 + 1 + 80 + 3 = 187.
  resize(x + frame - 1, height + frame);
}

void TColumnMenu::Popup(const QPoint& at) {
  move(at);
  show();
}

// Returns -1 on the frame, in the gap between columns and below the end of a short column.
int TColumnMenu::ItemAt(const QPoint& pos) const {
  for (std::size_t i = 0; i < rects_.size(); ++i)
    if (rects_[i].contains(pos)) return static_cast<int>(i);
  return -1;
}

void TColumnMenu::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Window));
  QStyleOptionFrame frame;
  frame.initFrom(this);
  frame.lineWidth = 1;
  style()->drawPrimitive(QStyle::PE_FrameMenu, &frame, &p, this);
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    QAction* a = actions_[i];
    if (ownerDraw_) {
      // Each item is confined to its rectangle, and its pens, fonts and clipping are undone
      // afterwards, so one item's drawing cannot affect the next.
      p.save();
      p.setClipRect(rects_[i]);
      ownerDraw_.Draw(p, *a, rects_[i], static_cast<int>(i) == hot_ && a->isEnabled() && !a->isSeparator());
      p.restore();
      continue;
    }
    QStyleOptionMenuItem option;
    option.initFrom(this);
    option.rect = rects_[i];
    option.text = a->text();
    option.icon = a->icon();
    option.maxIconWidth = a->icon().isNull() ? 0 : a->icon().actualSize(QSize(128, 128)).width() + 4;
    option.menuItemType = a->isSeparator() ? QStyleOptionMenuItem::Separator
                          : menu_ != nullptr && menu_->defaultAction() == a ? QStyleOptionMenuItem::DefaultItem
                                                                            : QStyleOptionMenuItem::Normal;
    option.checkType = a->isCheckable() ? QStyleOptionMenuItem::NonExclusive : QStyleOptionMenuItem::NotCheckable;
    option.checked = a->isChecked();
    option.state = QStyle::State_None;
    if (a->isEnabled()) option.state |= QStyle::State_Enabled;
    // A disabled item may be under the pointer but is not shown as selected.
    if (static_cast<int>(i) == hot_ && a->isEnabled()) option.state |= QStyle::State_Selected;
    if (option.menuItemType == QStyleOptionMenuItem::DefaultItem) {
      QFont bold = font();
      bold.setBold(true);
      option.font = bold;
    } else {
      option.font = font();
    }
    style()->drawControl(QStyle::CE_MenuItem, &option, &p, this);
  }
}

void TColumnMenu::mouseMoveEvent(QMouseEvent* event) {
  const int hot = ItemAt(event->position().toPoint());
  // Repaints only when the pointer reaches another item; leaving the items gives -1 and clears the
  // highlight, also one set by the keyboard.
  if (hot != hot_) {
    hot_ = hot;
    update();
  }
}

void TColumnMenu::mouseReleaseEvent(QMouseEvent* event) {
  const int index = ItemAt(event->position().toPoint());
  if (index < 0) return;
  QPointer<QAction> a = actions_[static_cast<std::size_t>(index)];
  // A release on a separator or a disabled item does nothing, and the popup stays open.
  if (a.isNull() || a->isSeparator() || !a->isEnabled()) return;
  // Closed before the action runs, so the popup no longer holds the mouse and the keyboard if the
  // command opens a window. Deletion on closing is deferred by Qt, so the function may still
  // finish.
  close();
  a->trigger();
}

void TColumnMenu::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  const int n = static_cast<int>(actions_.size());
  auto usable = [this](int i) { return !actions_[static_cast<std::size_t>(i)]->isSeparator() && actions_[static_cast<std::size_t>(i)]->isEnabled(); };
  if ((event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) && n > 0) {
    const int step = event->key() == Qt::Key_Down ? 1 : -1;
    // With nothing highlighted the start lies just outside the list, so that the first step lands
    // on item 0 for Down and on the last item for Up.
    int next = hot_ < 0 ? (step > 0 ? -1 : n) : hot_;
    // Goes round at the ends and passes over separators and disabled items. The order is that of
    // the actions, so Down at the foot of one column continues at the top of the next. At most n
    // steps are made, which ends the search in a menu with nothing to choose; the highlight then
    // stays as it was.
    for (int k = 0; k < n; ++k) {
      next = (next + step + n) % n;
      if (usable(next)) break;
    }
    if (next >= 0 && next < n && usable(next)) hot_ = next;
    update();
    return;
  }
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && hot_ >= 0 && hot_ < n && usable(hot_)) {
    // The action is watched through a QPointer because closing the popup may lead to the menu
    // giving up its items before the trigger.
    QPointer<QAction> a = actions_[static_cast<std::size_t>(hot_)];
    close();
    if (!a.isNull()) a->trigger();
    return;
  }
  QWidget::keyPressEvent(event);
}
