// The Style dialog: deleting from the edited sheet with and without the derived styles, the
// style to apply kept in step, re-basing, the tree, the duplicate-name and hot-key checks, and
// what OK, Apply and Cancel hand back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/StyleEditor.h"
#include "dialogs/StyleListEditor.h"
#include "document/Dispatcher.h"
#include "foundation/MessageBox.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/QtText.h"
#include "tests/dialogs/StyleDialogsTestSupport.h"

namespace {

using namespace styletest;

class StyleListEditor : public StyleDialogTest {
 protected:
  StyleListEditor() { BeginStyleListEdit(info, *doc->Styles); }
  TStyleList& Edited() { return *info.OtherStyles; }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < Edited().Count(); ++i) names.push_back(Edited()[i].DisplayName);
    return names;
  }

  TFormatStyleListInfo info;
};

using Ints = std::vector<std::int32_t>;
using NameList = std::vector<std::string>;

TEST_F(StyleListEditor, DeleteWithOrWithoutDerivedStyles) {
  struct TCase {
    std::int32_t style;
    TModalResult answer;
    bool deleted;
    NameList remaining;
    Ints removed, changed;
    std::int32_t highlighted;
  };
  // For a style with derived styles, Yes deletes them too, No deletes it alone and Cancel keeps
  // everything; for one without, No simply refuses. The removed and changed numbers are positions
  // in the source sheet: deleting Body alone reports Child and Grandchild as 3 and 4, although
  // they now stand at 2 and 3. After a deletion the highlight goes to the deleted style's base.
  const TCase cases[] = {
      // Alone: the derived styles move to Normal and count as changed.
      {Body, mrNo, true, {"Normal", "Heading 1", "Child", "Grandchild"}, {Body}, {Child, Grandchild}, Normal},
      {Body, mrYes, true, {"Normal", "Heading 1"}, {Body, Child, Grandchild}, {}, Normal},
      {Body, mrCancel, false, {"Normal", "Heading 1", "Body", "Child", "Grandchild"}, {}, {}, Body},
      {Grandchild, mrYes, true, {"Normal", "Heading 1", "Body", "Child"}, {Grandchild}, {}, Child},
      {Grandchild, mrNo, false, {"Normal", "Heading 1", "Body", "Child", "Grandchild"}, {}, {}, Grandchild},
      {Normal, mrYes, false, {"Normal", "Heading 1", "Body", "Child", "Grandchild"}, {}, {}, Normal},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.style) + " answer " + std::to_string(c.answer));
    TFormatStyleListInfo edit;
    BeginStyleListEdit(edit, *doc->Styles);
    // Gives info a fresh working copy for this case; the used one goes away with edit. The swap
    // moves only the sheet, so the two number lists are cleared at the end of the loop.
    std::swap(info.OtherStyles, edit.OtherStyles);
    presenter.Answer = c.answer;
    // Passed in as the style to delete and handed back as the style to highlight next.
    std::int32_t highlighted = c.style;
    EXPECT_EQ(DeleteStyleFromEditedList(info, highlighted), c.deleted);
    EXPECT_EQ(Names(), c.remaining);
    EXPECT_EQ(info.RemovedStyles, c.removed);
    EXPECT_EQ(info.ChangedStyles, c.changed);
    EXPECT_EQ(highlighted, c.highlighted);
    // The remaining styles must be renumbered without gaps, so that EditorIndex equals the
    // position again.
    for (std::int32_t i = 0; i < Edited().Count(); ++i) EXPECT_EQ(Edited()[i].EditorIndex, i);
    info.RemovedStyles.clear();
    info.ChangedStyles.clear();
  }
  // Relies on the Normal row being the last case, as the messages of all cases pile up in the
  // presenter.
  EXPECT_EQ(presenter.Texts.back(), "Style \"Normal\" is the default style and cannot be deleted.");
}

TEST_F(StyleListEditor, DeletingKeepsTheStyleToApplyInStep) {
  presenter.Answer = mrNo;
  info.StyleToApply = Child;
  std::int32_t highlighted = Child;
  ASSERT_TRUE(DeleteStyleFromEditedList(info, highlighted));
  // Deleting the very style that was to be applied leaves none, shown as -1.
  EXPECT_EQ(info.StyleToApply, -1);

  // Starts again from the document's sheet, so Child is back and the positions match the enum.
  BeginStyleListEdit(info, *doc->Styles);
  info.StyleToApply = Grandchild;
  highlighted = Body;
  ASSERT_TRUE(DeleteStyleFromEditedList(info, highlighted));
  // Body was at 2, so Grandchild moves from 4 to 3 and the index to apply moves with it.
  EXPECT_EQ(info.StyleToApply, Grandchild - 1);
  EXPECT_EQ(Edited()[info.StyleToApply].DisplayName, "Grandchild");
}

TEST_F(StyleListEditor, Rebasing) {
  struct TCase {
    std::int32_t dragged, target;
    bool accepted;
  };
  const TCase cases[] = {
      {Body, Grandchild, false},  // its own descendant
      {Body, Child, false},
      {Body, Normal, false},  // its base already
      {Body, Body, false},
      {Body, -1, false},
      {Child, Heading1, true},
  };
  // The cases share one info. The refused ones must not record anything, or the final list of
  // changed styles would hold more than the last case's entries.
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.dragged) + " onto " + std::to_string(c.target));
    EXPECT_EQ(RebaseEditedStyle(info, c.dragged, c.target), c.accepted);
  }
  EXPECT_EQ(Edited()[Child].BasedOn, Heading1);
  // Grandchild counts as changed as well, because it is based on the style that got a new base.
  EXPECT_EQ(info.ChangedStyles, (Ints{Child, Grandchild}));
}

TEST_F(StyleListEditor, NewStyleTakesTheFirstFreeNumber) {
  // One number is taken through the shown name and the other through the stored name. Both count
  // as used, so the first free one is 3.
  Edited()[Body].DisplayName = "Style 1";
  Edited()[Child].Name = "Style 2";
  const std::int32_t index = AddNewEditedStyle(Edited());
  EXPECT_EQ(Edited()[index].DisplayName, "Style 3");
  EXPECT_EQ(Edited()[index].BasedOn, Normal);
  EXPECT_EQ(Edited()[index].NextStyle, index);
  // No style of the document's sheet lies behind a new one, hence -1.
  EXPECT_EQ(Edited()[index].EditorSourceIndex, -1);
}

// Finds the row by the style index kept in the first column's user data, not by its text, which
// changes when the style is marked for applying. Returns null if no row has that index.
QTreeWidgetItem* ItemOf(QTreeWidget& tree, std::int32_t style) {
  for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it)
    if ((*it)->data(0, Qt::UserRole).toInt() == style) return *it;
  return nullptr;
}

TEST_F(StyleListEditor, TreeOrListAndTheStyleToApply) {
  info.StyleToApply = Child;
  TEditStyleListForm form(nullptr, info);
  EXPECT_EQ(form.Highlighted(), Child);  // the preselected style
  form.ViewAsTree->setChecked(true);
  ASSERT_NE(ItemOf(*form.Tree, Grandchild), nullptr);
  EXPECT_EQ(ItemOf(*form.Tree, Grandchild)->parent(), ItemOf(*form.Tree, Child));
  EXPECT_EQ(ItemOf(*form.Tree, Child)->parent(), ItemOf(*form.Tree, Body));
  // Every style goes back to Normal, so the tree has one root; the flat list below has all five at
  // the top level.
  EXPECT_EQ(form.Tree->topLevelItemCount(), 1);
  EXPECT_EQ(form.Tree->currentItem(), ItemOf(*form.Tree, Child));
  form.ViewAsList->setChecked(true);
  EXPECT_EQ(form.Tree->topLevelItemCount(), 5);
  EXPECT_EQ(Options()->Internal.StyleListViewKind, 1);

  // Apply marks the highlighted style; a refill shows it.
  form.Buttons()->Buttons[2]->Click();
  // Button 2 is Apply and ends with the same result as OK. What tells them apart is StyleToApply,
  // which OK leaves at -1 in the last test.
  EXPECT_EQ(form.ModalResult(), mrOk);
  EXPECT_EQ(info.StyleToApply, Child);
  form.Fill();
  EXPECT_EQ(ItemOf(*form.Tree, Child)->text(0), ">>> Child <<<");
  EXPECT_EQ(form.Description->text(), StyleDescription(Edited()[Child]));
}

TEST_F(StyleListEditor, NamesDifferingInCaseCannotBothBeKept) {
  Edited()[Grandchild].DisplayName = "BODY";
  TEditStyleListForm form(nullptr, info);
  bool editorOpened = false;
  // CheckNames opens the style editor on the second of the two styles, with its name open to
  // change. Cancelling leaves the duplicate in place, so the check must fail.
  WhenShown<TEditStyleForm>([&](TEditStyleForm& editor) {
    editorOpened = editor.NameEdit->isEnabled() && editor.NameEdit->text() == "BODY";
    editor.Buttons()->Buttons[1]->Click();
  });
  EXPECT_FALSE(form.CheckNames());
  EXPECT_TRUE(editorOpened);
  EXPECT_EQ(form.Highlighted(), Grandchild);
  EXPECT_EQ(presenter.Texts.front(),
            "The style list being edited contains several styles with the same \"Body\" name. Duplicate names are "
            "not allowed. Please rename style(s).");
}

TEST_F(StyleListEditor, SharedHotKeysAskToIgnore) {
  Edited()[Body].HotKey = Edited()[Child].HotKey = 0x4104;  // Ctrl+A
  TEditStyleListForm form(nullptr, info);
  presenter.Answer = mrCancel;
  // Cancel fails the check, while Ignore below lets both styles keep the key.
  EXPECT_FALSE(form.CheckNames());
  EXPECT_EQ(presenter.Texts.back(), "Styles \"Body\" and \"Child\" have same hot key (Ctrl+A).");
  presenter.Answer = mrIgnore;
  EXPECT_TRUE(form.CheckNames());
}

TEST_F(StyleListEditor, WhatTheDialogHandsBack) {
  TFormatStyleListInfo untouched;
  WhenShown<TEditStyleListForm>([](TEditStyleListForm& form) { form.Buttons()->Buttons[0]->Click(); });
  ASSERT_TRUE(ExecuteStyleListEditor(untouched, *doc->Styles));
  // OK without a change returns true but hands back no sheet, so the caller can tell that there is
  // nothing to execute.
  EXPECT_EQ(untouched.OtherStyles, nullptr);  // nothing to commit
  EXPECT_EQ(untouched.StyleToApply, -1);

  TFormatStyleListInfo cancelled;
  WhenShown<TEditStyleListForm>([](TEditStyleListForm& form) { form.Buttons()->Buttons[1]->Click(); });
  EXPECT_FALSE(ExecuteStyleListEditor(cancelled, *doc->Styles));
  EXPECT_EQ(cancelled.OtherStyles, nullptr);

  // Delete Body alone, then Apply on Child: committed as one operation.
  presenter.Answer = mrNo;
  auto edit = std::make_unique<TFormatStyleListInfo>();
  // Preselects Body, which is the style the Delete button then acts on.
  edit->StyleToApply = Body;
  WhenShown<TEditStyleListForm>([](TEditStyleListForm& form) {
    form.DeleteButton->click();
    // With Body gone, Child stands at 2 instead of 3.
    form.SetHighlighted(Child - 1);
    form.Buttons()->Buttons[2]->Click();
  });
  ASSERT_TRUE(ExecuteStyleListEditor(*edit, *doc->Styles));
  ASSERT_NE(edit->OtherStyles, nullptr);
  EXPECT_EQ(edit->StyleToApply, Child - 1);
  EXPECT_EQ(doc->Styles->Count(), 5);  // the document waits for the commit
  doc->Caret.Par = 1;
  // Puts the selection in the second paragraph, the one that is to receive the style.
  doc->SetSelection(1, 0, 1, 0, 0);
  const std::int32_t undoBefore = doc->UndoIndex;
  TChangeStyleListParams params;
  // edit gives up ownership here and is null afterwards.
  params.Info = edit.release();
  doc->ExecuteOperation(ocChangeStyleList, &params);
  EXPECT_EQ(doc->Styles->Count(), 4);
  // Deleting the style and applying Child make one undo step, so the single Undo below brings back
  // all five styles.
  EXPECT_EQ(doc->UndoIndex, undoBefore + 1);
  EXPECT_EQ((*doc->Styles)[doc->Par(1)->Format.ParStyle].DisplayName, "Child");
  doc->Undo(true);
  EXPECT_EQ(doc->Styles->Count(), 5);
}

}  // namespace
