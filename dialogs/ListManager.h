// The Lists page of the side panel: a preview of each list the active document uses (or of
// one kind of list), "List %d" in order of first use, in one column on a narrow page and in
// columns of 140 pixels on a wider one; selecting the highlighted list's paragraphs in the
// document.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "dialogs/SectionPanelPage.h"
#include "document/Lists.h"
#include "platform/Core.h"

class QComboBox;
class QLabel;
class QListWidget;

inline constexpr const char* NoListInDocumentText = "<No list in document>";
extern const char* const ListWithoutParagraphsMessage;

// One list shown on the page: the document's definition, how paragraphs use it, and the copy
// kept to notice changes.
struct TShownList {
  TAutoList* List = nullptr;
  bool UsedDirectly = false;       // by a paragraph whose style has no list
  bool UsedThroughStyle = false;   // by a paragraph whose style has a list
  std::int32_t Style = -1;         // the first such style
  TOwnedPtr<TAutoList> Copy;
};

// The distinct lists of the document in order of first use (main-text paragraphs, then the
// styles with lists) whose kind is the show mode's (mode 3: every kind).
std::vector<TShownList> CollectShownLists(TDoc& doc, int showMode);

// Selects every paragraph of the list (in the edited header or footer, else in the text before
// the headers and footers); says so when there is none.
void SelectListParagraphs(TDoc& doc, const TAutoList& list);

class TListManager : public TDocumentPanelPage {
 public:
  explicit TListManager(QWidget* parent = nullptr);
  ~TListManager() override;

  void RepaintList() override;
  void ForgetItems() override;

  // The highlighted list (its place among the shown lists), -1 when none.
  int HighlightedList() const;
  TAutoList* HighlightedListObject() const;
  // Selects every paragraph of the highlighted list (the edited header or footer, else the
  // text before the headers and footers); says so when there is none.
  void SelectListInDocument();

  const std::vector<TShownList>& ShownLists() const { return shown_; }
  QListWidget* ListBox() const { return box_; }
  QComboBox* ShowBox() const { return showBox_; }
  int ColumnCount() const { return columns_; }
  int ItemHeight() const { return itemHeight_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class TListItemDelegate;
  // Fills the list box with the document's lists of the shown kind.
  void Fill(TSidePanelRefresh& refresh) override;
  void LayOut();

  QLabel* showLabel_;
  QComboBox* showBox_;
  QListWidget* box_;
  std::vector<TShownList> shown_;
  int columns_ = 1;
  int itemHeight_ = 150;
  int shownMode_ = -1;
  bool filling_ = false;
};

std::unique_ptr<TSidePanelPage> MakeListsPage(QWidget* parent);
