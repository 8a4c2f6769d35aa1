// The Style dialog: the whole style sheet of the active document edited on a copy, shown as a
// tree by base or as a list, with New, Modify, Delete and Import, re-basing by drag and drop,
// and OK or Apply. The document is left alone: the caller commits the change set (opcode 10).
// The delete and import steps on an edited sheet serve the side panel's Styles page too.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "document/FormatSubOperations.h"
#include "foundation/Styles.h"
#include "foundation/ui/Forms.h"

class TListSnapshot;

// Starts an edit: info's sheet becomes a copy of docStyles (of the same document), each style
// knowing its index before the edit and its index now.
void BeginStyleListEdit(TFormatStyleListInfo& info, const TStyleList& docStyles);
// Renumbers the styles' current indexes.
void RenumberEditedStyles(TStyleList& list);
// Adds the style's index before the edit to the changed ones (once), and with derived those of
// the styles based on it, recursively; styles the edit added count for nothing.
void MarkEditedStyleChanged(TFormatStyleListInfo& info, std::int32_t index, bool derived);
// A new style "Style n" (the smallest n that names no style) based on style 0 and followed
// by itself, appended; its index.
std::int32_t AddNewEditedStyle(TStyleList& list);
// Whether dragged may be re-based onto target: not itself, its base or one of its descendants.
bool CanRebaseStyle(const TStyleList& list, std::int32_t dragged, std::int32_t target);
// Re-bases dragged onto target when it may; the change is marked. False when refused.
bool RebaseEditedStyle(TFormatStyleListInfo& info, std::int32_t dragged, std::int32_t target);
// Deletes the highlighted style of the edited sheet after asking (with its derived styles on
// Yes); highlighted becomes the deleted style's base. False when refused or cancelled.
bool DeleteStyleFromEditedList(TFormatStyleListInfo& info, std::int32_t& highlighted);
// The Import Styles dialog and the import into the edited sheet (replace mode); highlighted
// becomes the first added style, else the first replaced one. False when cancelled.
bool ImportStylesIntoEditedList(TFormatStyleListInfo& info, std::int32_t& highlighted);
// Whether the edit changed anything: a style removed or changed, or a different count.
bool EditedStyleListChanged(const TFormatStyleListInfo& info, const TStyleList& docStyles);

class TEditStyleListForm;

// The tree of the dialog (and of the side panel's Styles page): a left-button press starts
// dragging the style under it; a drop on another style re-bases the dragged one.
class TStyleTreeView : public QTreeWidget {
  Q_OBJECT
 public:
  explicit TStyleTreeView(TEditStyleListForm* form);
  // The sheet whose styles the nodes are (nullptr: none), and what a drop that the sheet
  // allows does.
  TStyleTreeView(QWidget* parent, std::function<const TStyleList*()> sheet,
                 std::function<void(std::int32_t dragged, std::int32_t target)> drop);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  std::int32_t StyleAt(const QPoint& pos) const;
  bool Accepts(std::int32_t dragged, std::int32_t target) const;
  std::function<const TStyleList*()> sheet_;
  std::function<void(std::int32_t, std::int32_t)> drop_;
  std::int32_t pressed_ = -1;
  QPoint pressPos_;
};

class TEditStyleListForm : public TStdDlgForm {
  Q_OBJECT
 public:
  TEditStyleListForm(QWidget* parent, TFormatStyleListInfo& info);

  void DlgButtonsClick(QObject* sender) override;
  // The OK and Apply checks: duplicate names, then shared hot keys. False keeps it open.
  bool CheckNames();
  void Fill();
  std::int32_t Highlighted() const { return highlighted_; }
  void SetHighlighted(std::int32_t index);
  void NewStyle();
  void ModifyStyle();
  void DeleteStyle();
  void ImportStyles();
  // A drop in the tree (the tree checks that the target accepts).
  void DropStyle(std::int32_t dragged, std::int32_t target);
  TStyleList& Edited() { return *info_.OtherStyles; }

  TStyleTreeView* Tree;
  QRadioButton* ViewAsTree;
  QRadioButton* ViewAsList;
  QLabel* Description;
  QPushButton* NewButton;
  QPushButton* ModifyButton;
  QPushButton* DeleteButton;
  QPushButton* ImportButton;

 private:
  void Describe();
  void ViewKindChosen();

  TFormatStyleListInfo& info_;
  std::int32_t highlighted_ = 0;
  bool filling_ = false;
};

// The Style dialog on info (StyleToApply may preselect a style) and the document's sheet. On
// OK or Apply true with info filled: its sheet nullptr when nothing changed, StyleToApply the
// highlighted style on Apply, -1 on OK, the list definitions as they were before in
// EarlierLists. Cancel puts the document's list definitions back.
bool ExecuteStyleListEditor(TFormatStyleListInfo& info, const TStyleList& docStyles);
