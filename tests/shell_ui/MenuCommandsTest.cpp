// The main menu as a user meets it with a document open: every enabled command has a body,
// the commands without one are disabled and their hot keys do nothing visible, the checks
// show what is on the screen, and the Font, Paragraph and View commands built on the
// document's operations and view options do their work through their keys.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <set>
#include <vector>

#include "document/Document.h"
#include "document/Paragraph.h"
#include "foundation/Options.h"
#include "resources/CommandIds.h"
#include "shell/MenuBinding.h"
#include "shell/ui/MainMenu.h"
#include "tests/shell_ui/ShellUiTestSupport.h"

namespace {

std::string FirstParText(TDoc& doc) {
  const TPar* p = doc.Par(0);
  return std::string(reinterpret_cast<const char*>(p->PlainText.Data()), static_cast<std::size_t>(p->PlainText.Size()));
}

class MenuCommandsTest : public shelluitest::CommandWindowFixture {
 protected:
  struct TItem {
    TCommandId Command;
    bool Enabled, Checked;
  };
  // Every command item of the main menu (sub-menus refreshed as they open), in menu order.
  std::vector<TItem> MenuItems() {
    std::vector<TItem> items;
    TMainMenu& menu = *GetMainForm()->MainMenu();
    auto walk = [&](auto& self, QMenu* popup) -> void {
      menu.PopupMenuOnPopup(popup);
      for (QAction* a : popup->actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        if (a->menu() != nullptr) {
          self(self, a->menu());
          continue;
        }
        const TCommandId command = a->data().toInt();
        if (command > 0 && !IsMenuPlaceholder(command)) items.push_back({command, a->isEnabled(), a->isChecked()});
      }
    };
    for (QAction* top : menu.Bar().actions())
      if (top->menu() != nullptr) walk(walk, top->menu());
    return items;
  }
};

TEST_F(MenuCommandsTest, EnabledCommandsHaveBodiesAndTheOthersAreDisabled) {
  ASSERT_NE(form, nullptr);
  // Commands of the menu that do nothing yet: the Format dialogs without a body, Tools, the web
  // site (the build names none), and the commands whose operations are missing (Update Fields).
  // Spellcheck (800) goes to the next misspelling until its dialog is there.
  const std::set<TCommandId> missing = {850, 860, 870, 641, 101120, 5000};
  const std::vector<TItem> items = MenuItems();
  ASSERT_GT(items.size(), 100u);
  std::set<TCommandId> seen;
  for (const TItem& item : items) {
    seen.insert(item.Command);
    if (item.Enabled) {
      EXPECT_TRUE(bodies.HasBody(item.Command)) << item.Command << " is enabled without a body";
    }
    if (missing.count(item.Command) != 0) {
      EXPECT_FALSE(item.Enabled) << item.Command << " has no body yet";
    }
    // No toolbar, status bar or document bar is on the screen: none is checked.
    if ((item.Command >= 6040 && item.Command <= 6042) || item.Command == 6100 || item.Command == 6140) {
      EXPECT_FALSE(item.Checked) << item.Command;
    }
  }
  for (TCommandId command : missing) EXPECT_EQ(seen.count(command), 1u) << command << " is not in the menu";
  // The view commands built on the view options are enabled and show the document's view.
  for (TCommandId command : {8100, 8101, 6000, 6020}) EXPECT_TRUE(CommandManager().IsEnabled(command)) << command;
}

TEST_F(MenuCommandsTest, HotKeysOfDisabledCommandsShowNoBox) {
  ASSERT_NE(form, nullptr);
  const std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys = {
      {Qt::Key_F9, Qt::ShiftModifier},  // Update Fields
      {Qt::Key_F9, Qt::NoModifier},     // Full Screen
      {Qt::Key_F1, Qt::NoModifier},     // Help
      {Qt::Key_F7, Qt::NoModifier},     // Spellcheck
  };
  doc->SetSelection(0, 0, 0, 3, 2);
  const std::string before = FirstParText(*doc);
  for (const auto& [key, modifiers] : keys) {
    QTest::keyClick(form, key, modifiers);
    EXPECT_TRUE(presenter.Texts.empty()) << key << ": " << (presenter.Texts.empty() ? "" : presenter.Texts[0]);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << key;
  }
  EXPECT_EQ(FirstParText(*doc), before);
  EXPECT_FALSE(doc->CanUndo());
}

TEST_F(MenuCommandsTest, FormatKeysChangeTheSelectionAndUndo) {
  ASSERT_NE(form, nullptr);
  doc->SetSelection(0, 0, 0, 3, 2);
  ASSERT_EQ(doc->SelCharFormat.Bold, 0);
  const std::int32_t size = doc->SelCharFormat.FontSize;
  const std::int32_t alignment = doc->SelParFormat.Alignment;
  ASSERT_NE(alignment, 1);

  QTest::keyClick(form, Qt::Key_B, Qt::ControlModifier);  // bold
  EXPECT_EQ(doc->SelCharFormat.Bold, 1);
  QTest::keyClick(form, Qt::Key_B, Qt::ControlModifier);  // and off again
  EXPECT_EQ(doc->SelCharFormat.Bold, 0);
  QTest::keyClick(form, Qt::Key_I, Qt::ControlModifier);
  EXPECT_EQ(doc->SelCharFormat.Italic, 1);
  QTest::keyClick(form, Qt::Key_U, Qt::ControlModifier);
  EXPECT_EQ(doc->SelCharFormat.Underline, 1);
  QTest::keyClick(form, Qt::Key_BracketRight, Qt::ControlModifier);  // grow
  EXPECT_GT(doc->SelCharFormat.FontSize, size);
  QTest::keyClick(form, Qt::Key_BracketLeft, Qt::ControlModifier);  // shrink back
  EXPECT_EQ(doc->SelCharFormat.FontSize, size);
  QTest::keyClick(form, Qt::Key_E, Qt::ControlModifier);  // centred
  EXPECT_EQ(doc->SelParFormat.Alignment, 1);
  EXPECT_TRUE(CommandManager().IsChecked(9081));
  QTest::keyClick(form, Qt::Key_R, Qt::ControlModifier);  // right
  EXPECT_EQ(doc->SelParFormat.Alignment, 2);
  EXPECT_TRUE(presenter.Texts.empty());

  // Each key was one step of the history.
  for (int i = 0; i < 8; ++i) CommandManager().Execute(cmUndo);
  EXPECT_FALSE(doc->CanUndo());
  EXPECT_EQ(doc->SelCharFormat.Bold, 0);
  EXPECT_EQ(doc->SelCharFormat.Italic, 0);
  EXPECT_EQ(doc->SelCharFormat.Underline, 0);
  EXPECT_EQ(doc->SelCharFormat.FontSize, size);
  EXPECT_EQ(doc->SelParFormat.Alignment, alignment);
}

TEST_F(MenuCommandsTest, ViewCommandsSwitchTheViewAndTheirChecksFollow) {
  ASSERT_NE(form, nullptr);
  TCommandManager& commands = CommandManager();
  CommandManager().Execute(cmDraftView);
  EXPECT_EQ(doc->ViewMode, vmDraft);
  EXPECT_TRUE(commands.IsChecked(8100));
  EXPECT_FALSE(commands.IsChecked(8101));
  commands.Execute(cmPrintLayoutView);
  EXPECT_EQ(doc->ViewMode, vmPrintLayout);
  EXPECT_TRUE(commands.IsChecked(8101));

  TViewOptions& view = Options()->View;
  const bool marks = view.SpecSymbols, borders = view.MarginBorders;
  QTest::keyClick(form, Qt::Key_8, Qt::ControlModifier | Qt::ShiftModifier);  // Special Symbols
  EXPECT_EQ(view.SpecSymbols, !marks);
  EXPECT_EQ(commands.IsChecked(6000), !marks);
  commands.Execute(cmPageMarginBorders);
  EXPECT_EQ(view.MarginBorders, !borders);
  EXPECT_EQ(commands.IsChecked(6020), !borders);
  commands.Execute(cmShowSpecialSymbols);
  commands.Execute(cmPageMarginBorders);
  EXPECT_EQ(view.SpecSymbols, marks);
  EXPECT_EQ(view.MarginBorders, borders);
  EXPECT_TRUE(presenter.Texts.empty());
}

}  // namespace
