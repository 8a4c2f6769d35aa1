/*
 * Builds Qt menus from binary menu data, draws their items itself and places popups on the screen.
 * Loading runs from a resource or customised data through BuildMenuFromData to BuildLevel, which
 * recurses into submenus and stores the command number in each action. A dynamic property marks
 * owner-drawn menus; it switches on the image column and is inherited by submenus created here.
 * TMenuStyle connects Qt to MeasureMenuItem and DrawMenuItem, and CorrectPopupPosition repeats the
 * same measurement to learn a menu's size before it is shown.
 */
#include "foundation/ui/Menus.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

#include <algorithm>

#include "foundation/Drawing.h"
#include "foundation/Resources.h"
#include "foundation/UiServices.h"
#include "foundation/ui/QtText.h"
#include "platform/CanvasRecorder.h"
#include "platform/qt/QtCanvas.h"
#include "resources/CommandIds.h"

using platform::GetSysColor;
using platform::TCanvas;

namespace {

// Set by SetMenuOwnerDraw and read by MenuIsOwnerDrawn.
const char* const kOwnerDrawProperty = "qvOwnerDraw";

// The caption without its accelerator marks ("&&" stays one "&"), and the position of the
// accelerator letter (-1 none).
WideString StripAccelerators(const WideString& text, int& accel) {
  // "Sa&ve" gives "Save" with accel 2, and "A && B" gives "A & B" with -1. The first marked letter
  // wins, and a single "&" at the very end stays in the text.
  WideString out;
  accel = -1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) {
      ++i;
      if (text[i] != u'&' && accel < 0) accel = static_cast<int>(out.size());
    }
    out += text[i];
  }
  return out;
}

void SplitAtTab(const WideString& caption, WideString& before, WideString& after, bool& hasTab) {
  // Splits at the first tab, so "Save\tCtrl+S" yields the caption and its shortcut text.
  std::size_t tab = caption.find(u'\t');
  hasTab = tab != WideString::npos;
  before = hasTab ? caption.substr(0, tab) : caption;
  after = hasTab ? caption.substr(tab + 1) : WideString();
}

int TextWidth(TCanvas& canvas, const platform::TFont& font, const WideString& text) {
  // The font stays selected in the canvas after the call.
  canvas.SelectFont(font);
  return canvas.TextExtent(text).cx;
}

}  // namespace

// A null item and an item without data both give 0.
TCommandId CommandOf(const QAction* item) { return item ? item->data().toInt() : 0; }

int GetImageIndex(const QAction* item) {
  int index = UiServices().ToolbarImageIndex(CommandOf(item));
  // Index 0 counts as no image, just like a negative one.
  return index > 0 ? index : -1;
}

int MenuItemHeight() { return ScaleToScreenDpi(19); }

// Computes an item's height and its width before padding; callers add 12 to the width. Unscaled, a
// popup item in a menu with images, with a caption of 40 and a shortcut of 50 pixels, gets 18 + 15
// + 40 + 15 + 50 + 7 = 145 by 20. The widths and gaps must suit the positions DrawMenuItem uses,
// or texts would overlap or be cut off.
void MeasureMenuItem(TCanvas& canvas, const platform::TFont& normal, const platform::TFont& bold,
                     const TMenuItemInfo& item, bool menuHasImages, int& width, int& height) {
  if (item.Separator) {
    height = item.TopLevel ? 8 : 9;
    // With the callers' 12 added this becomes 10, so a separator does not widen the menu.
    width = -2;
    return;
  }
  const platform::TFont& font = item.Default ? bold : normal;
  height = MenuItemHeight();
  // Popup items reserve the image column even without a picture, so that captions line up; a menu
  // bar item does so just for its own picture.
  bool glyphArea = menuHasImages && (item.HasPicture || !item.TopLevel);
  // The -7 cancels the 7 added to the text below, leaving the bare text width.
  width = glyphArea ? 18 : -7;
  if (glyphArea && !item.TopLevel) width += ScaleToScreenDpi(15);
  int accel;
  WideString before, after;
  bool hasTab;
  SplitAtTab(StripAccelerators(item.Caption, accel), before, after, hasTab);
  if (item.TopLevel) {
    // A menu bar item is measured as one run of text, with the tab put back in.
    width += TextWidth(canvas, font, hasTab ? before + u"\t" + after : before) + 7;
    return;
  }
  height += 1;
  if (hasTab)
    width += TextWidth(canvas, font, before) + 15 + TextWidth(canvas, font, after) + 7;
  else
    width += TextWidth(canvas, font, before) + 7;
}

// Paints in layers, each over the last: the row's background, the square behind a picture or
// check, the check mark, then the texts. The picture itself is not drawn here;
// TMenuStyle::drawControl adds it afterwards.
void DrawMenuItem(TCanvas& canvas, const platform::TFont& normal, const platform::TFont& bold,
                  const TMenuItemInfo& item, bool menuHasImages, const TRect& rect, bool selected,
                  bool showAccelerators) {
  using namespace platform;
  const int L = rect.left, T = rect.top, R = rect.right, B = rect.bottom, h = B - T;
  if (item.Separator) {
    canvas.FillSolidRect(rect, GetSysColor(COLOR_MENU));
    DrawEtchedLine(canvas, L, R, T + 4);
    return;
  }
  TColorRef back = selected ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(item.TopLevel ? COLOR_MENUBAR : COLOR_MENU);
  canvas.FillSolidRect(rect, back);
  bool glyphArea = menuHasImages && (item.HasPicture || !item.TopLevel);
  // As wide as the row is high; drawControl computes the same square to centre the picture.
  TRect square{L + 2, T, L + 2 + h, B};
  if (menuHasImages && (item.HasPicture || item.Checked)) {
    // Takes the highlight off the square, so a picture keeps the menu colour behind it in a
    // selected row.
    canvas.FillSolidRect(square, GetSysColor(COLOR_MENU));
    if (item.Checked) {
      if (selected)
        canvas.FillSolidRect(square, GetSysColor(COLOR_BTNFACE));
      else
        canvas.FillRect(square, TBrush::Halftone(GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_BTNFACE)));
      DrawFrame3D(canvas, square, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    } else if (selected && item.Enabled) {
      // The same two colours as for a checked item in the opposite order, which turns the frame's
      // relief around.
      DrawFrame3D(canvas, square, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    }
  }
  if (item.Checked && !item.HasPicture) {
    // A check mark of 7 x 7 pixels in the middle of the square (or of the item's left end in a
    // menu without images), three pixels thick.
    TRect area = menuHasImages ? square : TRect{L + 2, T, L + 2 + h, B};
    // For a square from 0 to 20 both values are 7, and the first stroke runs (7, 9), (9, 11), (14,
    // 6). The two others lie one and two pixels lower.
    int cx = (area.left + area.right) / 2 - 3, cy = (area.top + area.bottom) / 2 - 3;
    auto mark = [&](int dx, int dy, TColorRef color) {
      // The caller's pen is put back when the mark is done.
      TPen old = canvas.Pen();
      canvas.SetPen({TPenStyle::Solid, 1, color});
      for (int k = 0; k < 3; ++k) canvas.Polyline({{cx + dx, cy + dy + 2 + k}, {cx + dx + 2, cy + dy + 4 + k}, {cx + dx + 7, cy + dy - 1 + k}});
      canvas.SetPen(old);
    };
    if (item.Enabled) {
      mark(0, 0, GetSysColor(COLOR_WINDOWTEXT));
    } else {
      // The light copy, one pixel down and right, must come first so that the dark one covers it
      // and the mark looks engraved.
      mark(1, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
      mark(0, 0, GetSysColor(COLOR_BTNSHADOW));
    }
  }
  // In a popup row 20 high that starts at 0, the square ends at 22 and the text begins at 25.
  int x = (glyphArea ? square.right : L) + 1 + (item.TopLevel ? 0 : 2);
  const TFont& font = item.Default ? bold : normal;
  canvas.SelectFont(font);
  TTextMetrics tm = font.Metrics();
  int y = T + (h - tm.Height) / 2;
  int accel;
  WideString before, after;
  bool hasTab;
  SplitAtTab(StripAccelerators(item.Caption, accel), before, after, hasTab);
  canvas.SetBkMode(TBkMode::Transparent);
  canvas.SetTextAlign(TA_LEFT | TA_TOP);
  // The shortcut text ends 20 pixels before the right edge, clear of the submenu arrow that
  // drawControl puts in the last 15.
  int afterX = R - 20 - canvas.TextExtent(after).cx;
  auto text = [&](int dx, int dy, TColorRef color) {
    canvas.SetTextColor(color);
    canvas.TextOut(x + dx, y + dy, before);
    if (hasTab) canvas.TextOut(afterX + dx, y + dy, after);
    // An accelerator letter behind the tab gets no underline, because its position lies outside
    // the caption part.
    if (showAccelerators && accel >= 0 && accel < static_cast<int>(before.size())) {
      int ux = x + dx + canvas.TextExtent(before.substr(0, static_cast<std::size_t>(accel))).cx;
      int uw = canvas.TextExtent(before.substr(static_cast<std::size_t>(accel), 1)).cx;
      // The underline is a filled strip one pixel high just below the baseline, as wide as the
      // letter.
      canvas.FillSolidRect({ux, y + dy + tm.Ascent + 1, ux + uw, y + dy + tm.Ascent + 2}, color);
    }
  };
  if (item.Enabled) {
    text(0, 0, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
  } else {
    // When the highlight has the colour of disabled text, that text would vanish in a selected
    // row. It is then drawn in the highlighted text colour, without the light copy.
    bool same = GetSysColor(COLOR_HIGHLIGHT) == GetSysColor(COLOR_BTNSHADOW);
    if (!(selected && same)) text(1, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    text(0, 0, selected && same ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_BTNSHADOW));
  }
}

// ---------------------------------------------------------------------------------------------
// The style

struct TMenuStyle::Fonts {
  // The menu font and the backend from which the cached pair was made; MenuFont rebuilds both
  // fonts when either differs.
  QFont key;
  const platform::TFontBackend* backend = nullptr;
  std::unique_ptr<platform::TFont> normal;
  std::unique_ptr<platform::TFont> bold;
};

// What this style does not handle itself falls through to Fusion.
TMenuStyle::TMenuStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
TMenuStyle::~TMenuStyle() = default;

TMenuStyle& TMenuStyle::Instance() {
  static TMenuStyle* style = new TMenuStyle;  // lives as long as the application's widgets
  return *style;
}

// Returns the cached normal or bold menu font, creating the pair again after a change of the
// application's menu font or of the backend. A rebuild destroys the old pair, so callers must not
// keep the reference for later.
const platform::TFont& TMenuStyle::MenuFont(bool bold) const {
  QFont f = QApplication::font("QMenu");
  if (!fonts_ || !(fonts_->key == f) || fonts_->backend != &platform::FontBackend() || !fonts_->normal) {
    fonts_ = std::make_unique<Fonts>();
    fonts_->key = f;
    fonts_->backend = &platform::FontBackend();
    platform::TLogFont lf;
    // pixelSize() is -1 for a font set in points. A 9 point font at 96 pixels per inch becomes 12
    // pixels.
    int px = f.pixelSize() > 0 ? f.pixelSize() : static_cast<int>(f.pointSizeF() * platform::ScreenPixelsPerInch() / 72 + 0.5);
    // A negative height asks for the character height, as in Windows' LOGFONT. Zero would mean a
    // default size, hence the minimum of 1.
    lf.Height = -std::max(1, px);
    lf.FaceName = f.family().toUtf8().toStdString();
    fonts_->normal = platform::FontBackend().CreateFont(lf);
    lf.Weight = platform::FW_BOLD;
    fonts_->bold = platform::FontBackend().CreateFont(lf);
  }
  return bold ? *fonts_->bold : *fonts_->normal;
}

namespace {

TMenuItemInfo InfoOf(const QStyleOptionMenuItem& opt, bool topLevel) {
  TMenuItemInfo info;
  info.Caption = QToWide(opt.text);
  info.Separator = opt.menuItemType == QStyleOptionMenuItem::Separator;
  info.TopLevel = topLevel;
  info.Default = opt.menuItemType == QStyleOptionMenuItem::DefaultItem;
  // Qt can leave checked set on an item that is not checkable, so both are tested.
  info.Checked = opt.checkType != QStyleOptionMenuItem::NotCheckable && opt.checked;
  info.Enabled = opt.state & QStyle::State_Enabled;
  info.HasPicture = !opt.icon.isNull();
  return info;
}

}  // namespace

QSize TMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                   const QWidget* widget) const {
  auto* opt = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
  if ((type == CT_MenuItem || type == CT_MenuBarItem) && opt) {
    bool top = type == CT_MenuBarItem;
    // The canvas has no area because it serves text measurement, not drawing.
    platform::TRecordingCanvas measure(0, 0);
    int w = 0, h = 0;
    MeasureMenuItem(measure, MenuFont(false), MenuFont(true), InfoOf(*opt, top), MenuIsOwnerDrawn(widget), w, h);
    // The 12 pixels of padding appear in CorrectPopupPosition as well; the two must change
    // together.
    return QSize(std::max(0, w + 12), h);
  }
  return QProxyStyle::sizeFromContents(type, option, size, widget);
}

int TMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
  switch (metric) {
    // Panel width and margins add 2 x (3 + 1) = 8 to a popup's width and 2 x 3 = 6 to its height,
    // the amounts CorrectPopupPosition allows for.
    case PM_MenuPanelWidth: return 3;
    case PM_MenuHMargin: return 1;
    case PM_MenuVMargin: return 0;
    case PM_MenuBarPanelWidth:
    case PM_MenuBarItemSpacing:
    case PM_MenuBarHMargin:
    case PM_MenuBarVMargin: return 0;
    case PM_SmallIconSize: return 16;
    default: return QProxyStyle::pixelMetric(metric, option, widget);
  }
}

void TMenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
  auto* opt = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
  if ((element == CE_MenuItem || element == CE_MenuBarItem) && opt) {
    QRect r = opt->rect;
    if (r.isEmpty()) return;
    // The item is drawn on a canvas of its own starting at (0, 0) and then copied to its place, so
    // DrawMenuItem needs no knowledge of the painter.
    platform::TQtCanvas canvas(r.width(), r.height());
    TMenuItemInfo info = InfoOf(*opt, element == CE_MenuBarItem);
    bool selected = opt->state & State_Selected;
    bool showAccel = styleHint(SH_UnderlineShortcut, opt, widget) != 0;
    bool images = MenuIsOwnerDrawn(widget);
    DrawMenuItem(canvas, MenuFont(false), MenuFont(true), info, images, {0, 0, r.width(), r.height()}, selected, showAccel);
    painter->drawImage(r.topLeft(), canvas.Image());
    int h = r.height();
    if (opt->menuItemType == QStyleOptionMenuItem::SubMenu && element == CE_MenuItem) {
      QStyleOption arrow = *opt;
      // In a row 20 high the 9 x 9 arrow starts 5 pixels below the top.
      arrow.rect = QRect(r.right() - 14, r.top() + (h - 9) / 2, 9, 9);
      QColor color(platform::QRgbOf(GetSysColor(selected ? platform::COLOR_HIGHLIGHTTEXT : platform::COLOR_MENUTEXT)));
      // The base style chooses which palette role colours the arrow, so the three likely ones are
      // all set.
      arrow.palette.setColor(QPalette::ButtonText, color);
      arrow.palette.setColor(QPalette::WindowText, color);
      arrow.palette.setColor(QPalette::Text, color);
      baseStyle()->drawPrimitive(PE_IndicatorArrowRight, &arrow, painter, widget);
    }
    QRect square(r.left() + 2, r.top(), h, h);
    if (images && info.HasPicture) {
      QPixmap pm = opt->icon.pixmap(16, 16, info.Enabled ? QIcon::Normal : QIcon::Disabled);
      // In a checked item the picture moves one pixel right and down, as on a pressed button.
      QPoint at = square.center() - QPoint(pm.width() / 2, pm.height() / 2) + (info.Checked ? QPoint(1, 1) : QPoint());
      painter->drawPixmap(at, pm);
    }
    return;
  }
  if (element == CE_MenuBarEmptyArea || element == CE_MenuEmptyArea || element == CE_MenuHMargin ||
      element == CE_MenuVMargin) {
    // Fills the parts around the items with the same colours as the items, so no Fusion background
    // shows between them.
    TColorRef c = GetSysColor(element == CE_MenuBarEmptyArea ? platform::COLOR_MENUBAR : platform::COLOR_MENU);
    painter->fillRect(option->rect, QColor(platform::QRgbOf(c)));
    return;
  }
  QProxyStyle::drawControl(element, option, painter, widget);
}

// ---------------------------------------------------------------------------------------------
// Building

void SetMenuOwnerDraw(QWidget* menu, bool ownerDraw) {
  if (!menu) return;
  menu->setProperty(kOwnerDrawProperty, ownerDraw);
  // Turning owner drawing off clears the mark but does not take away a style set earlier.
  if (ownerDraw) {
    menu->setStyle(&TMenuStyle::Instance());
    menu->setAttribute(Qt::WA_TranslucentBackground, false);
  }
}

bool MenuIsOwnerDrawn(const QWidget* menu) { return menu && menu->property(kOwnerDrawProperty).toBool(); }

namespace {

// Remembers how many items a resource-filled submenu had before the data's own children were
// added. The QPointer becomes null if the action is deleted.
struct TNote {
  QPointer<QAction> Item;
  int Children;
};

QMenu* SubMenuOf(QAction* item, QWidget* owner) {
  if (!item->menu()) {
    auto* sub = new QMenu(owner);
    // A new submenu takes over the owner's drawing mode, which BuildLevel then reads for its
    // items.
    SetMenuOwnerDraw(sub, MenuIsOwnerDrawn(owner));
    item->setMenu(sub);
  }
  return item->menu();
}

QIcon CommandIcon(TCommandId command) {
  int index = UiServices().ToolbarImageIndex(command);
  // The empty icon makes InfoOf report no picture.
  if (index <= 0) return {};
  QIcon icon;
  // Both states are painted on the menu colour, so the pixmaps are opaque squares.
  for (bool grayed : {false, true}) {
    platform::TQtCanvas canvas(16, 16);
    canvas.FillSolidRect({0, 0, 16, 16}, GetSysColor(platform::COLOR_MENU));
    UiServices().DrawToolbarImage(canvas, index, 0, 0, grayed);
    icon.addPixmap(QPixmap::fromImage(canvas.Image()), grayed ? QIcon::Disabled : QIcon::Normal);
  }
  return icon;
}

// Adds one level of entries to the menu and recurses for children. In customization mode
// placeholder commands appear as items with their hint as caption, and empty placeholders as a
// disabled "(Empty)"; otherwise empty placeholders are skipped and the two resource submenus are
// filled in.
void BuildLevel(QWidget* menu, const std::vector<TMenuEntry>& entries, std::vector<TNote>& notes) {
  bool customizing = UiServices().MenuCustomizationMode();
  for (const TMenuEntry& e : entries) {
    QString caption = AnsiToQ(e.Caption);
    bool enabled = true;
    if (customizing) {
      if (UiServices().IsPlaceholderCommand(e.Command)) caption = AnsiToQ(UiServices().CommandHint(e.Command));
      if (e.Command == cmEmptyPlaceholder) {
        caption = QStringLiteral("(Empty)");
        enabled = false;
      }
    } else if (e.Command == cmEmptyPlaceholder) {
      continue;
    }
    // The menu owns the action, and the data set next is what CommandOf later reads.
    auto* item = new QAction(caption, menu);
    item->setData(e.Command);
    item->setEnabled(enabled);
    if (e.Caption == "-") item->setSeparator(true);
    if (MenuIsOwnerDrawn(menu)) item->setIcon(CommandIcon(e.Command));
    menu->addAction(item);
    if (!customizing && (e.Command == cmDocumentProject || e.Command == cmToolbarOptions)) {
      item->setText(e.Command == cmDocumentProject ? QStringLiteral("Document Project") : QStringLiteral("Toolbars"));
      LoadSubMenu(item, e.Command == cmDocumentProject ? "DOCPROJECT" : "TLBAR");
      // The count must be taken here, after the resource items are in and before the entry's own
      // children follow.
      notes.push_back({item, item->menu() ? static_cast<int>(item->menu()->actions().size()) : 0});
    }
    if (!e.Children.empty()) BuildLevel(SubMenuOf(item, menu), e.Children, notes);
  }
}

}  // namespace

bool BuildMenuFromData(QWidget* menu, const std::uint8_t* data, std::size_t size, bool* damaged) {
  std::vector<TMenuEntry> entries;
  // What the parser put into entries is built even when it reports failure; damaged passes that on
  // to a caller who asks.
  bool whole = ParseMenuData(data, size, entries);
  if (damaged) *damaged = !whole;
  std::vector<TNote> notes;
  BuildLevel(menu, entries, notes);
  bool trimmed = false;
  for (const TNote& n : notes) {
    if (!n.Item || !n.Item->menu()) continue;
    QMenu* sub = n.Item->menu();
    // If the resource gave 5 items and the data added 2 more, the last 2 are removed and the
    // result is true. Customization mode records no notes, so nothing is trimmed there.
    while (sub->actions().size() > n.Children) {
      QAction* last = sub->actions().back();
      sub->removeAction(last);
      delete last;
      trimmed = true;
    }
  }
  return trimmed;
}

void LoadMenuResource(QWidget* menu, const AnsiString& name, bool ownerDraw) {
  SetMenuOwnerDraw(menu, ownerDraw);
  if (!ownerDraw) menu->setProperty(kOwnerDrawProperty, false);
  TResourceBlock block = GetResourceData(name, "_MENU");
  // Without the resource the menu keeps its items, though its drawing mode has already been set.
  if (!block.Data) return;
  BuildMenuFromData(menu, block.Data, block.Size);
}

bool LoadMainMenu(QMenuBar* bar, const std::vector<std::uint8_t>& customised, bool ownerDraw) {
  SetMenuOwnerDraw(bar, ownerDraw);
  if (!customised.empty()) {
    std::vector<TMenuEntry> probe;
    // Parsed once as a trial, because BuildMenuFromData would add the entries of damaged data to
    // the bar as well.
    if (ParseMenuData(customised.data(), customised.size(), probe)) {
      BuildMenuFromData(bar, customised.data(), customised.size());
      return true;
    }
  }
  LoadMenuResource(bar, "MAIN", ownerDraw);
  // False tells the caller that customised data was given but could not be used, so the standard
  // menu was loaded.
  return customised.empty();
}

// Loads a menu resource in front of whatever the item's submenu already holds, creating the
// submenu if needed. The items are first built in a temporary menu and then moved, which lets the
// ordinary loader do the work.
void LoadSubMenu(QAction* item, const AnsiString& name) {
  QMenu temp;
  SetMenuOwnerDraw(&temp, true);
  TResourceBlock block = GetResourceData(name, "_MENU");
  if (block.Data) BuildMenuFromData(&temp, block.Data, block.Size);
  QWidget* owner = item->parent() ? qobject_cast<QWidget*>(item->parent()) : nullptr;
  QMenu* sub = item->menu();
  if (!sub) {
    sub = new QMenu(owner);
    SetMenuOwnerDraw(sub, owner ? MenuIsOwnerDrawn(owner) : true);
    item->setMenu(sub);
  }
  QList<QAction*> moved = temp.actions();
  // Inserting before one fixed action keeps the order: a, b, c ahead of x gives a, b, c, x. With
  // null, insertAction appends.
  QAction* before = sub->actions().isEmpty() ? nullptr : sub->actions().front();
  for (QAction* a : moved) {
    temp.removeAction(a);
    // The temporary menu deletes its children when it goes out of scope, so moved actions and
    // their submenus need a new parent.
    a->setParent(sub);
    // Setting a widget's parent without flags would clear its window flags and turn the popup into
    // an embedded child, so they are passed along.
    if (a->menu()) a->menu()->setParent(sub, a->menu()->windowFlags());
    sub->insertAction(before, a);
  }
}

QAction* FindMenuItemByCommand(QWidget* menu, TCommandId command) {
  if (!menu) return nullptr;
  QList<QAction*> items = menu->actions();
  // Searches from the last item back and looks into a submenu before its own item, so of several
  // matches the last one is found.
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (QAction* found = FindMenuItemByCommand((*it)->menu(), command)) return found;
    if (CommandOf(*it) == command) return *it;
  }
  return nullptr;
}

// Copies an item with its state and submenus into another menu. The state is a snapshot: later
// changes to the source do not reach the copy.
QAction* CopyMenuItem(QMenu* dest, QAction* source) {
  auto* copy = new QAction(source->icon(), source->text(), dest);
  copy->setSeparator(source->isSeparator());
  copy->setCheckable(source->isCheckable());
  copy->setChecked(source->isChecked());
  copy->setEnabled(source->isEnabled());
  copy->setVisible(source->isVisible());
  copy->setData(source->data());
  QPointer<QAction> origin(source);
  QObject::connect(copy, &QAction::triggered, copy, [origin] {
    // A click on the copy runs the source's own handlers; if the source has been deleted, nothing
    // happens.
    if (origin) origin->trigger();
  });
  dest->addAction(copy);
  auto* owner = qobject_cast<QMenu*>(source->parent());
  // The default item belongs to the menu rather than the action, so it has to be carried over
  // separately.
  if (owner && owner->defaultAction() == source) dest->setDefaultAction(copy);
  if (source->menu()) {
    auto* sub = new QMenu(dest);
    SetMenuOwnerDraw(sub, MenuIsOwnerDrawn(dest));
    copy->setMenu(sub);
    for (QAction* child : source->menu()->actions()) CopyMenuItem(sub, child);
  }
  return copy;
}

// ---------------------------------------------------------------------------------------------
// Popups

QPoint CorrectPopupPosition(QMenu* menu, QPoint requested, int anchorTop) {
  // Estimates the menu's size from its visible items and shifts the position to fit. With a right
  // limit of 1000 and a menu 150 wide, x = 900 becomes 850.
  const TMenuStyle& style = TMenuStyle::Instance();
  platform::TRecordingCanvas measure(0, 0);
  int column = 0, height = 0;
  for (QAction* a : menu->actions()) {
    if (!a->isVisible()) continue;
    TMenuItemInfo info;
    info.Caption = QToWide(a->text());
    info.Separator = a->isSeparator();
    info.Checked = a->isChecked();
    info.Enabled = a->isEnabled();
    info.Default = menu->defaultAction() == a;
    info.HasPicture = !a->icon().isNull();
    int w = 0, h = 0;
    MeasureMenuItem(measure, style.MenuFont(false), style.MenuFont(true), info, MenuIsOwnerDrawn(menu), w, h);
    column = std::max(column, ScaleToScreenDpi(w + 12));
    height += h;
  }
  int totalWidth = column + ScaleToScreenDpi(8);
  int totalHeight = height + ScaleToScreenDpi(6);
  TPoint origin = UiServices().MainScreenOrigin(), screen = UiServices().PrimaryScreenSize();
  TRect work = UiServices().PrimaryWorkArea();
  QPoint p = requested;
  p.setX(std::min(p.x(), work.right + origin.x - totalWidth));
  // Moves the menu above the anchor when it would run off the bottom and there is room above. With
  // an anchor at 700, a height of 200 and a screen 768 high, y = 720 becomes 500. A negative
  // anchorTop leaves y as requested.
  if (anchorTop >= 0 && anchorTop > totalHeight) {
    if (p.y() + totalHeight > screen.y || p.y() + totalHeight > work.bottom + origin.y) p.setY(anchorTop - totalHeight);
  }
  return p;
}

void PopupMenu(QMenu* menu, QPoint at, QWidget* anchor) {
  // Handlers may fill or change the menu, so they must run before it is measured. QMenu::popup
  // emits the signal again, so they have to bear running twice for one showing.
  emit menu->aboutToShow();
  if (MenuIsOwnerDrawn(menu)) at = CorrectPopupPosition(menu, at, anchor ? anchor->mapToGlobal(QPoint(0, 0)).y() : -1);
  menu->popup(at);
}

QMenu* ShowCombinedPopupMenu(QPoint at, const std::vector<QMenu*>& menus, QWidget* anchor) {
  // The combined menu has no parent; it lives until the next call deletes it, and the returned
  // pointer is good until then.
  static QPointer<QMenu> previous;
  delete previous.data();
  auto* combined = new QMenu;
  previous = combined;
  SetMenuOwnerDraw(combined, true);
  std::size_t count = menus.size();
  while (count > 0 && !menus[count - 1]) --count;
  for (std::size_t i = 0; i < count; ++i) {
    if (!menus[i]) {
      combined->addSeparator();
      continue;
    }
    // Lets each source menu bring its items up to date before their state is copied.
    emit menus[i]->aboutToShow();
    for (QAction* a : menus[i]->actions()) CopyMenuItem(combined, a);
  }
  PopupMenu(combined, at, anchor);
  return combined;
}
