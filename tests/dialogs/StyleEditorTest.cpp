// The style editor: the name and hot-key checks on OK, the base styles it refuses, the built-in
// names it protects, and the list definitions put back on Cancel.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dialogs/FormatPalette.h"
#include "dialogs/StyleEditor.h"
#include "document/Lists.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/QtText.h"
#include "platform/KeyMap.h"
#include "resources/ProgramResources.h"
#include "shell/HotKeys.h"
#include "tests/dialogs/StyleDialogsTestSupport.h"

namespace {

using namespace styletest;

// Exercises the style editor on a copy of one style from a five-style sheet. Most tests build the
// form through Edit, set its widgets, then call CheckAndAccept or emit the widget's signal by
// hand, and read the outcome from copy and from the last recorded message. The last test runs the
// modal ExecuteStyleEditor with stub format dialogs, because Cancel there has to undo a change
// made in the document itself.
constexpr std::uint8_t Shift = 1, Alt = 2, Ctrl = 4;

class StyleEditor : public StyleDialogTest {
 protected:
  // Runs once, before the first fixture is constructed, so the program resources are registered by
  // the time the constructor loads the hot-key table.
  static void SetUpTestSuite() { resources::RegisterProgramResources(); }
  StyleEditor() { HotKeyManager().LoadDefaultTable(); }

  // The editor on a copy of the sheet's style.
  std::unique_ptr<TEditStyleForm> Edit(std::int32_t index, int mode = 0) {
    // The form writes its results into this copy and not into the sheet. Each call replaces the
    // copy, so a form from an earlier call must not be used after the next one.
    copy = TStyle::CreateCopy(doc->Styles.get(), (*doc->Styles)[index]);
    return std::make_unique<TEditStyleForm>(nullptr, *copy, index, mode);
  }
  // Gives an empty string when nothing was recorded, which lets accepted cases be compared with
  // "".
  AnsiString LastMessage() const { return presenter.Texts.empty() ? AnsiString() : presenter.Texts.back(); }

  // Belongs to the derived fixture, so it is destroyed before the base's doc, from whose sheet it
  // was made.
  std::unique_ptr<TStyle> copy;
};

TEST_F(StyleEditor, NameChecks) {
  (*doc->Styles)[Child].Name = "Stored";  // a stored name that differs from the shown one
  struct TCase {
    std::string name;
    bool accepted;
    std::string message;
  };
  // The limit is inclusive: 255 characters pass and 256 do not. Names are compared without regard
  // to case, against both the shown and the stored name. "stored" hits Child's stored name, so the
  // message adds the shown name in parentheses.
  const TCase cases[] = {
      {"", false, "Style name cannot be blank."},
      {std::string(256, 'x'), false, "Style name cannot be longer than 255 characters."},
      {std::string(255, 'x'), true, ""},
      {"BODY", false, "Style \"BODY\" is already present in the style list being edited."},
      {"stored", false, "Style \"stored(Child)\" is already present in the style list being edited."},
      {"Grandchild", true, ""},  // its own name
      {"Quote", true, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 20));
    presenter.Texts.clear();
    // A fresh form and copy for each case, so a name accepted in one row cannot affect the next.
    auto form = Edit(Grandchild);
    form->NameEdit->setText(AnsiToQ(c.name));
    EXPECT_EQ(form->CheckAndAccept(), c.accepted);
    EXPECT_EQ(LastMessage(), c.message);
    if (c.accepted) {
      EXPECT_EQ(copy->DisplayName, c.name);
    }
  }
}

TEST_F(StyleEditor, HotKeyChecks) {
  (*doc->Styles)[Body].HotKey = static_cast<std::int32_t>(MakeHotKey(Ctrl | Shift, 'B'));
  const THotKeyCode commandKey = MakeHotKey(Ctrl, 'E');
  // The command case needs a key that the default table really assigns; the assertion stops the
  // test if Ctrl+E has no command.
  const TCommandId command = HotKeyManager().FindCommand(commandKey);
  ASSERT_GT(command, 0);
  struct TCase {
    THotKeyCode key;
    bool accepted;
    const char* message;  // the start of the message
  };
  // Whether a key is reserved depends on its modifiers too: Alt+Home is accepted, Ctrl+Home is
  // not. A key of 0 means no hot key and passes.
  const TCase cases[] = {
      {MakeHotKey(Alt, platform::VK_HOME), true, ""},
      {MakeHotKey(Ctrl, platform::VK_HOME), false, "The \"Ctrl+Home\" hot key is reserved."},
      {MakeHotKey(Shift, platform::VK_LEFT), false, "The \"Shift+Left\" hot key is reserved."},
      {MakeHotKey(Ctrl, platform::VK_NEXT), false, "The \"Ctrl+PgDn\" hot key is reserved."},
      {MakeHotKey(Ctrl | Shift, 'B'), false,
       "The \"Ctrl+Shift+B\" hot key is already assigned to style \"Body\" in the style list being edited."},
      {commandKey, false, "The \"Ctrl+E\" hot key is already assigned to the \""},  // answered No
      {0, true, ""},
  };
  presenter.Answer = mrNo;
  for (const TCase& c : cases) {
    SCOPED_TRACE(THotKeyManager::KeyToText(c.key));
    presenter.Texts.clear();
    auto form = Edit(Grandchild);
    form->HotKey->SetHotKey(c.key);
    EXPECT_EQ(form->CheckAndAccept(), c.accepted);
    // Only the beginning is compared, because the row for the command key leaves out the command's
    // name.
    EXPECT_EQ(LastMessage().substr(0, std::string(c.message).size()), c.message);
    if (c.accepted) {
      EXPECT_EQ(copy->HotKey, static_cast<std::int32_t>(c.key));
    }
  }
  // After No the command still has its key.
  EXPECT_EQ(HotKeyManager().FindCommand(commandKey), command);

  // Yes takes the key from the command.
  presenter.Answer = mrYes;
  auto form = Edit(Grandchild);
  form->HotKey->SetHotKey(commandKey);
  EXPECT_TRUE(form->CheckAndAccept());
  EXPECT_EQ(copy->HotKey, static_cast<std::int32_t>(commandKey));
  EXPECT_NE(HotKeyManager().FindCommand(commandKey), command);
  // Yes changed the hot-key manager's table, so the command's override is deleted again before the
  // test ends.
  HotKeyManager().DeleteOverride(command);
}

// A key a Format Palette item carries is asked about; Yes takes it from the item.
TEST_F(StyleEditor, AHotKeyOfAFormatPaletteItemIsReassignedOnYes) {
  const THotKeyCode key = MakeHotKey(Ctrl | Alt | Shift, 'Q');
  // The key must be free of commands, or the question would name a command instead of the palette
  // item.
  ASSERT_LE(HotKeyManager().FindCommand(key), 0);
  // Frees the palette on every way out of the test, a failed assertion included. Being declared
  // first, it is destroyed after the service registration and the services.
  struct TPaletteFreed {
    ~TPaletteFreed() { FreeFormatPalette(); }
  } freed;
  TFormatPaletteServices services;
  platform::TScopedService<IFormatPaletteServices> registered{FormatPaletteServicesSlot, services};
  TFormatPalette& palette = FormatPalette();
  ASSERT_GE(palette.Count(), 1);
  palette.Item(1).HotKey = static_cast<std::int32_t>(key);
  const std::string question = "The \"Ctrl+Shift+Alt+Q\" hot key is already assigned to the \"Format Palette item (" +
                               std::string(palette.Item(1).Name) + ")\" command.";
  // No has to come first: Yes takes the key from the item, and there would be nothing left to ask
  // about.
  for (const int answer : {mrNo, mrYes}) {
    presenter.Answer = answer;
    presenter.Texts.clear();
    auto form = Edit(Grandchild);
    form->HotKey->SetHotKey(key);
    EXPECT_EQ(form->CheckAndAccept(), answer == mrYes);
    EXPECT_EQ(LastMessage().substr(0, question.size()), question);
    // Items count from 1 here, so 0 means that no item has the key.
    EXPECT_EQ(palette.ItemOfHotKey(key), answer == mrYes ? 0 : 1);
  }
  EXPECT_EQ(copy->HotKey, static_cast<std::int32_t>(key));
}

TEST_F(StyleEditor, DerivedStylesCannotBecomeTheBase) {
  auto form = Edit(Body);
  const int grandchild = form->BasedOnBox->findData(Grandchild);
  ASSERT_GE(grandchild, 0);
  form->BasedOnBox->setCurrentIndex(grandchild);
  // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test sends it
  // itself.
  emit form->BasedOnBox->activated(grandchild);
  EXPECT_EQ(LastMessage(),
            "Style \"Grandchild\" is derived from style \"Body\" and cannot be specified as base style for style "
            "\"Body\".");
  // Grandchild rests on Child and Child on Body, so accepting it would close a loop. The refusal
  // must leave the style's base alone and also move the box back to Normal.
  EXPECT_EQ(copy->BasedOn, Normal);
  EXPECT_EQ(form->BasedOnBox->currentData().toInt(), Normal);

  const int heading = form->BasedOnBox->findData(Heading1);
  emit form->BasedOnBox->activated(heading);
  EXPECT_EQ(copy->BasedOn, Heading1);
  EXPECT_EQ(form->BasedOnBox->findData(Body), -1);  // never its own base
  EXPECT_FALSE(Edit(Normal)->BasedOnBox->isEnabled());
}

TEST_F(StyleEditor, BuiltInNamesAreFixedUnlessAfterADuplicate) {
  // An index of -1 marks a style that is not built in. Without this check the next line could fail
  // merely because "heading 1" was not recognised.
  ASSERT_NE((*doc->Styles)[Heading1].BuiltInIndex, -1);
  EXPECT_FALSE(Edit(Heading1)->NameEdit->isEnabled());
  EXPECT_TRUE(Edit(Heading1, StyleEditorNameEditable)->NameEdit->isEnabled());
  EXPECT_TRUE(Edit(Body)->NameEdit->isEnabled());
  EXPECT_EQ(Edit(Body, StyleEditorNew)->windowTitle(), "New Style");
  EXPECT_EQ(Edit(Body)->windowTitle(), "Edit Style");
}

TEST_F(StyleEditor, NameEditFollowsInNextStyleBox) {
  auto form = Edit(Child);
  form->NameEdit->setText("Renamed");
  // setText does not emit textEdited, so the signal of a user typing is sent by hand.
  emit form->NameEdit->textEdited("Renamed");
  EXPECT_EQ(copy->DisplayName, "Renamed");
  // In the test sheet each style is its own next style, so the renamed entry is also the selected
  // one and must stay selected.
  EXPECT_EQ(form->NextStyleBox->itemText(form->NextStyleBox->findData(Child)), "Renamed");
  EXPECT_EQ(form->NextStyleBox->currentData().toInt(), Child);
}

// The List dialog edits the document's list definitions in place: Cancel puts them back.
struct TListEditingDialogs : IStyleFormatDialogs {
  // Stands in for the List dialog. It needs at least one list in the document, since it changes
  // the first one directly and returns that list's handle.
  bool EditList(QWidget*, TDoc& doc, const TStyle&, std::int32_t, std::int32_t& list, std::int32_t& level) override {
    doc.Lists.front()->Levels[0].Start = 7;
    list = doc.ListHandles.HandleOf(doc.Lists.front().get());
    level = 0;
    return true;
  }
  bool EditFont(QWidget*, TCharFormat& format, std::int32_t) override {
    format.Bold = 1;
    format.Language = 1033;
    return true;
  }
};

TEST_F(StyleEditor, CancelRestoresTheListDefinitions) {
  AddList(*doc, MakeOwned(new TAutoList()));
  TListEditingDialogs dialogs;
  platform::TScopedService<IStyleFormatDialogs> scope(StyleFormatDialogsSlot, dialogs);
  copy = TStyle::CreateCopy(doc->Styles.get(), (*doc->Styles)[Body]);
  // Button 1 cancels and button 0 accepts. The steps are registered first because
  // ExecuteStyleEditor blocks while the form is open.
  WhenShown<TEditStyleForm>([](TEditStyleForm& form) {
    form.ListButton->click();
    form.Buttons()->Buttons[1]->Click();
  });
  EXPECT_FALSE(ExecuteStyleEditor(*copy, Body, 0));
  // The stub had set 7; the new list's own start value of 1 is back.
  EXPECT_EQ(doc->Lists.front()->Levels[0].Start, 1);

  WhenShown<TEditStyleForm>([](TEditStyleForm& form) {
    form.FontButton->click();
    form.ListButton->click();
    form.Buttons()->Buttons[0]->Click();
  });
  EXPECT_TRUE(ExecuteStyleEditor(*copy, Body, 0));
  EXPECT_EQ(doc->Lists.front()->Levels[0].Start, 7);
  EXPECT_NE(copy->ParFormat.List, 0);
  EXPECT_EQ(copy->CharFormat.Bold, 1);
  EXPECT_EQ(copy->CharFormat.Language, NotSet);  // the Font dialog's language is not the style's
}

}  // namespace
