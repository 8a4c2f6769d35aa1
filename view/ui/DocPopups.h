// The two small lists that appear under the caret while the user types: the word-completion
// list and the clip-name list. They stay on top, never take the keyboard focus from the
// document window, and are driven by its keyboard handler, which moves their highlight and
// inserts the chosen entry on Enter.
#pragma once

#include <QFrame>
#include <QPixmap>

#include <vector>

#include "platform/Core.h"

class QLabel;
class QListWidget;
class QToolButton;
class TDocForm;

class TDocPopupList : public QFrame {
  Q_OBJECT
 public:
  // withLabel: the clip-name list's line above the entries.
  TDocPopupList(TDocForm& owner, bool withLabel);
  ~TDocPopupList() override;

  // The entries, the one highlighted, and the text above them.
  void SetItems(const std::vector<AnsiString>& items, std::int32_t index);
  void SetLabel(const QString& text);
  const std::vector<AnsiString>& Items() const { return items_; }
  std::int32_t Index() const { return index_; }
  void SetIndex(std::int32_t index);
  const AnsiString& Current() const;
  // Rows shown at once: two fifths of the screen height, at most every entry.
  std::int32_t VisibleRows() const;
  // Sizes the list for its entries in the font, at most visibleRows of them shown.
  void Arrange(const QFont& font);
  QListWidget& List() { return *list_; }

  // The clip-name list: its entries show their names (no folder, no extension), 40-pixel rows
  // with thumbnails when asked, and the Preview button beside the label for clips.
  void SetThumbnails(bool on) { thumbnails_ = on; }
  bool Thumbnails() const { return thumbnails_; }
  void SetPreviewShown(bool shown);
  QToolButton* PreviewButton() const { return preview_; }
  // While the highlighted clip is previewed the list stays.
  bool Previewing() const { return previewing_; }
  // The name an entry shows: a folder's last name, or a file's name without its extension.
  static QString EntryName(const AnsiString& entry);
  // The Preview button's picture ("PREVSMALL"), drawn here.
  static QPixmap PrevSmallPicture();

 private:
  void PreviewClicked();
  TDocForm& owner_;
  QLabel* label_ = nullptr;
  QToolButton* preview_ = nullptr;
  QListWidget* list_ = nullptr;
  bool clipNames_ = false;
  bool thumbnails_ = false;
  bool folders_ = false;  // the entries are folders, with their pictures
  bool previewing_ = false;
  std::vector<AnsiString> items_;
  std::int32_t index_ = 0;
};
