// The Go To window: a modeless, stay-on-top window that moves the caret of the active document
// to a page, section, paragraph, line, bookmark, footnote or endnote, by number, by an offset
// ("+n", "-n") or step by step (Next, Previous). Made once and kept for the program's run.
#pragma once

#include <cstdint>
#include <vector>

#include "document/Positions.h"
#include "foundation/ui/Forms.h"
#include "platform/Core.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class TDoc;
class TField;

enum TGoToKind : std::uint8_t {
  gkPage = 0,
  gkSection = 1,
  gkParagraph = 2,
  gkLine = 3,
  gkBookmark = 4,
  gkFootnote = 5,
  gkEndnote = 6,
};

// The 0-based target of the number box's text from the current item (0-based; -1 none) and
// the number of items: empty: the next one; "+n" forwards and "-n" backwards by n (kept inside
// 1..maximum); "n" the n-th. False for a text that is no whole number of 1 or more.
bool GoToTarget(const AnsiString& text, std::int32_t current, std::int32_t maximum, std::int32_t& target);

// Where the kinds' items of a document lie, in order (positions of their starts), and which
// one holds a position. Pages and lines come from the pagination.
class TGoToItems {
 public:
  TGoToItems(TDoc& doc, TGoToKind kind);
  std::int32_t Count() const { return static_cast<std::int32_t>(starts_.size()); }
  // The index of the item at the position (-1 for a note kind outside every note).
  std::int32_t IndexAt(const TDocPosition& position) const;
  // The start of the item; for pages the first page from index on that has lines.
  bool StartOf(std::int32_t index, TDocPosition& start) const;

 private:
  TGoToKind kind_;
  std::vector<TDocPosition> starts_;
  std::vector<TDocPosition> ends_;  // note kinds
  std::vector<bool> hasLines_;      // pages
};

class TGoToForm : public TFormEx {
  Q_OBJECT
 public:
  explicit TGoToForm(QWidget* parent = nullptr);

  QListWidget* GoToLstBx;
  QLabel* NumLbl;
  QLineEdit* NumUpDnEdt;
  QComboBox* NameCmbBx;
  QLabel* SortByLbl;
  QRadioButton* SortByNameRadBtn;
  QRadioButton* SortByLocatRadBtn;
  QPushButton* PrevBtn;
  QPushButton* GoToBtn;
  QPushButton* CloseBtn;

  // The document the window works on (the active one).
  void SetDoc(TDoc* doc) { doc_ = doc; }
  TDoc* Doc() const;
  TGoToKind Kind() const;
  void SelectKind(std::uint8_t kind);
  void Refresh();
  void GoOrNext();
  void Previous();
  std::int32_t Current() const { return current_; }
  std::int32_t Maximum() const { return maximum_; }

 protected:
  // While the window is active the document keeps its caret drawn, so the place it moves to
  // is seen.
  void changeEvent(QEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void KeepDocCaretShown(bool keep);
  void MoveCaret(const TDocPosition& at);
  void SortChosen(bool byLocation);
  TDoc* doc_ = nullptr;
  std::int32_t current_ = -1;
  std::int32_t maximum_ = 0;
  bool refreshing_ = false;
};

// Leaves header and footer editing, makes the window once, refreshes it, shows it and focuses
// the number box.
void ShowGoToForm(TDoc& doc);
// The kind selected (the first item when it is not listed) and the window refreshed.
void SelectGoToKind(std::uint8_t kind);
// Refreshes the window when it is open (the main window's refresh of the user interface).
void RefreshGoToForm();
// The window, nullptr before it is first shown (and after the program freed it).
TGoToForm* GoToForm();
void FreeGoToForm();
