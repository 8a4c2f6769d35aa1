// The character grid of the Insert Symbol window: the characters of one font (or a given set,
// or favourites each in its own font) in cells of 16 columns with a vertical scroll bar,
// keyboard and mouse selection with a drag that scrolls past the edges, a magnified preview of
// the selected character while the mouse is held or the keyboard moves, and hints on the
// favourites. The main map lists the Unicode blocks of its characters as subsets.
#pragma once

#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Core.h"

class QScrollBar;

namespace dialogs {

class TSymbolPreview;

class TCharMap : public QWidget {
  Q_OBJECT

 public:
  static constexpr int Columns = 16;
  explicit TCharMap(bool favourites, QWidget* parent = nullptr);
  ~TCharMap() override;

  // A subset of the main map: a Unicode block's name and index (-1 for "Specials").
  struct TSubset {
    QString Name;
    int Block = -1;
  };

  // Main map: the font's characters (from its character table), or exactly the marked ones.
  void SetFont(const QString& fontName, const std::vector<char32_t>* marked = nullptr);
  // Main map with characters given directly (fonts the system lacks, tests).
  void SetChars(const std::vector<char32_t>& chars, bool hasCmap);
  // Favourites: each character with its own font.
  void SetFavourites(const std::vector<std::pair<char32_t, QString>>& favourites);

  const std::vector<char32_t>& Chars() const { return chars_; }
  const std::vector<QString>& Fonts() const { return fonts_; }
  const QString& FontName() const { return fontName_; }
  bool HasCmap() const { return hasCmap_; }
  const std::vector<TSubset>& Subsets() const { return subsets_; }

  int VisibleRows() const { return visibleRows_; }
  int RowCount() const;
  int TopRow() const { return topRow_; }
  QScrollBar* ScrollBar() const { return scroll_; }
  int CellWidth() const { return cellWidth_; }
  int CellHeight() const { return cellHeight_; }

  // The selected character (nullopt when the map is empty), its font (favourites) and index.
  std::optional<char32_t> SelectedChar() const { return selected_; }
  const QString& SelectedFont() const { return selectedFont_; }
  int SelectedIndex() const { return selectedIndex_; }
  bool Contains(char32_t c, const QString& font = QString()) const;

  // Selects a character (the first one when the map lacks it); a showIndex keeps that index's
  // row in view as far as possible.
  void Select(char32_t c, const QString& font = QString(), int showIndex = -1, bool showPreview = false);
  // The first character of a subset, with the rest of its block in view.
  void SelectSubset(int subset);
  // The index of the character at the point; -1 beyond the last one unless nearest.
  int HitTest(QPoint point, bool nearest) const;
  bool PreviewShown() const { return previewShown_; }
  QWidget* Preview() const;
  // Whether the selection is drawn in the highlight colours (the window's active map).
  void SetActive(bool active);

  QSize sizeHint() const override;

 signals:
  void SelectionChanged();
  void SubsetsChanged();
  // A double click or Enter: the window inserts the character.
  void Activated();
  void FocusEntered();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void Rebuild();
  void UpdateRows();
  void SelectIndex(int index, bool preview, int showIndex = -1);
  void PlacePreview();
  QFont CellFont(int index, int points) const;
  QString HintAt(QPoint point) const;

  bool favourites_;
  int visibleRows_;
  int cellWidth_;
  int cellHeight_;
  std::vector<char32_t> chars_;
  std::vector<QString> fonts_;
  QString fontName_;
  bool hasCmap_ = false;
  std::vector<TSubset> subsets_;
  int topRow_ = 0;
  std::optional<char32_t> selected_;
  QString selectedFont_;
  int selectedIndex_ = 0;
  bool previewShown_ = false;
  bool dragging_ = false;
  bool active_ = true;
  bool movingScroll_ = false;
  QScrollBar* scroll_;
  TSymbolPreview* preview_;
};

// The code points a font covers, as the map lists them: from the font's character table
// (code points from 32, without 0x80..0xA0 and 0xAD); hasCmap false when the table is missing
// or damaged (then 32..255 less those).
std::vector<char32_t> FontCodePoints(const QString& fontName, bool& hasCmap);

}  // namespace dialogs
