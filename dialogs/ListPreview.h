// The list preview: a miniature of a list definition drawn for the List dialog, its gallery
// items and the Bullet Picture Size dialog. Each shown level is a line with its label (bullet,
// number text or picture bullet) at the level's indent, a grey bar for the first text line and
// a second bar for the continuation line. The whole picture is built in one image, so that
// lists of many previews do not flicker.
#pragma once

#include <QImage>
#include <QSize>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include <QPoint>

#include "document/Document.h"
#include "document/Lists.h"
#include "platform/ServiceSlot.h"

class QPainter;
class QWidget;

// What a caller keeps of a drawn preview: whether it was truncated (the full-size popup should
// be offered) and the size the full preview needs.
struct TListPreviewHint {
  bool NeedsPopup = false;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t ScrollOffset = 0;  // pixel offset of the first shown level in the full preview
  std::int32_t ListItem = 0;      // set by the caller
};

// Flags of DrawListPreview.
inline constexpr std::uint8_t lpDefaultMarker = 1;  // a "D" in the kind's colour in the corner
inline constexpr std::uint8_t lpCentredLabel = 2;   // the label alone, centred (the bullet box)

// What stands in for a list: a real list, none ("(No list)") or a mixed selection ("(None)").
enum class TPreviewSubject : std::uint8_t { List, NoList, Mixed };

// Style names to print beside the levels: each name with the level it belongs to (0 for every
// name of a single-level list).
using TListStyleNames = std::vector<std::pair<AnsiString, std::int32_t>>;

// Draws the preview of list (ignored unless subject is List) into an image of size, with
// selectedLevel's bar in black for a multilevel list. levelCount 0 fits as many levels as the
// height allows. hint, when given, receives the full size. styleNames, when given, are printed
// in small grey letters at the start of their levels' first bars.
QImage DrawListPreview(const TAutoList* list, TPreviewSubject subject, std::int32_t selectedLevel, const TDoc& doc,
                       TListPreviewHint* hint, std::uint8_t flags, std::int32_t levelCount, QSize size,
                       const TListStyleNames* styleNames = nullptr);

// The pixel size of a picture bullet beside a label of labelHeight pixels (the font height of
// the label size): 85 % of that height, the width in the picture's proportions (its size in
// twips), shrunk into the box when larger; both whole pixels and at least 2.
QSize PreviewPictureSize(std::int32_t labelHeight, std::int32_t pictureWidth, std::int32_t pictureHeight, QSize box);

// The marker colour of a kind's default list (bulleted red, numbered green, outline blue) and
// the colours of levels 1-9 used by the list editors, as Qt colours.
QColor DefaultListMarkerColor(int kind);
QColor ListLevelColor(int level);

// A control of truncated list previews that offers the main window's full-preview popup: for
// a screen point over Control, Query gives the popup button's place, the hint record of the
// preview there (its ListItem says which) and the screen point where that preview begins;
// Paint draws the preview of a hint at its full size.
struct TListPreviewPopup {
  QWidget* Control = nullptr;
  std::function<bool(QPoint screen, QPoint& button, TListPreviewHint& hint, QPoint& anchor)> Query;
  std::function<void(QPainter& painter, const TListPreviewHint& hint)> Paint;
};
// The main window's popup; the plain service offers none.
class IListPreviewPopups {
 public:
  virtual ~IListPreviewPopups() = default;
  virtual void Add(TListPreviewPopup* /*popup*/) {}
  virtual void Remove(TListPreviewPopup* /*popup*/) {}
};
inline platform::TServiceSlot<IListPreviewPopups> ListPreviewPopupsSlot{"list preview popups", platform::PlainService};
