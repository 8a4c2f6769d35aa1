// The Bookmarks page of the side panel: the active document's bookmarks in a list with an
// incremental search (the letters typed so far drawn in red), hints for names wider than the
// list, and the page's commands: go to, rename (offering to retarget the hyperlinks that used
// the old name), delete and link the selection to the highlighted bookmark.
#pragma once

#include <QLabel>
#include <QListWidget>

#include <map>
#include <vector>

#include "dialogs/SidePanelPage.h"
#include "platform/Core.h"
#include "platform/ServiceSlot.h"
#include "shell/BrowseServices.h"

class TDoc;
class TField;

// Word separators and quotation characters become "_".
AnsiString ReplaceBookmarkDelimiters(const AnsiString& name);
// The rename check: empty, reserved and digit-first names are refused; after the delimiters
// are replaced, a name another entry of names (not the highlighted one) has, ignoring case.
// Shows the refusal's message; true when the name may be taken.
bool ValidateBookmarkRename(const std::vector<AnsiString>& names, std::int32_t highlighted, const AnsiString& name);

// The hint over an item whose name does not fit the list.
class TBookmarkPanelHintWindow : public QLabel {
 public:
  explicit TBookmarkPanelHintWindow(QWidget* parent);
};

class TBookmarkPanel : public QListWidget {
 public:
  explicit TBookmarkPanel(QWidget* parent);
  AnsiString SearchPrefix;
  // Delete was pressed in the list (the side panel keeps the focus when no bookmark is left).
  bool DeletedFromKeyboard = false;
  TBookmarkPanelHintWindow* Hint() const { return hint_; }
  // The hint for the item at the viewport point (hidden when its name fits).
  void ShowHintAt(const QPoint& point);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void ClearPrefix();
  TBookmarkPanelHintWindow* hint_;
};

class TBookmarkPage : public TSidePanelPage, public IBookmarkPanelServices {
 public:
  explicit TBookmarkPage(QWidget* parent);

  void RefreshPage(TSidePanelRefresh& refresh) override;
  void ForgetItems() override;

  TBookmarkPanel* List;
  // The highlighted bookmark (nullptr: none).
  TField* Highlighted() const;
  TDoc* Doc() const { return doc_; }

  // The page's commands.
  void GoToHighlighted(TDoc& doc) override;
  void RenameHighlighted(TDoc& doc) override;
  void DeleteHighlighted(TDoc& doc) override;
  void LinkSelectionToHighlighted(TDoc& doc) override;
  std::int32_t StoredPosition(TDoc& doc) override;
  void SetStoredPosition(TDoc& doc, std::int32_t position) override;
  // The new name of the highlighted bookmark (what the rename editor's OK gives).
  void RenameHighlightedTo(TDoc& doc, const AnsiString& typed);

 private:
  void Fill(TDoc& doc);
  TDoc* doc_ = nullptr;
  std::vector<TField*> fields_;
  bool filling_ = false;
  std::map<const TDoc*, std::int32_t> positions_;
  platform::TScopedService<IBookmarkPanelServices> registration_;
};
