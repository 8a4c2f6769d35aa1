// The style editor's Font, Paragraph, Tabs and List buttons open the program's own dialogs: what OK
// leaves in each comes back for the style, and Cancel leaves it as it was.
#include <QDialog>

#include "dialogs/FontDialog.h"
#include "dialogs/ListDialog.h"
#include "dialogs/ParagraphDialog.h"
#include "dialogs/StyleFormatDialogs.h"
#include "dialogs/TabsDialog.h"
#include "document/Lists.h"
#include "foundation/TabTables.h"
#include "foundation/ui/DlgButtons.h"
#include "tests/dialogs/StyleDialogsTestSupport.h"

namespace {

using styletest::StyleDialogTest;

template <typename TForm>
void Press(TForm& form, int button) {
  form.Buttons()->Buttons[button]->Click();
}

TEST_F(StyleDialogTest, TheFormatButtonsOpenTheProgramsDialogs) {
  IStyleFormatDialogs& dialogs = StyleFormatDialogs();

  // The Font dialog opens with every field allowed to stay not set.
  TCharFormat font = (*doc->Styles)[styletest::Body].CharFormat;
  bool undefined = false;
  WhenShown<TFontFormatForm>([&](TFontFormatForm& form) {
    undefined = (form.Options & fdoUndefinedMode) != 0;
    Press(form, 0);
  });
  EXPECT_TRUE(dialogs.EditFont(nullptr, font, 9000));
  EXPECT_TRUE(undefined);
  EXPECT_EQ(font.Italic, 1);
  WhenShown<TFontFormatForm>([&](TFontFormatForm& form) { Press(form, 1); });
  EXPECT_FALSE(dialogs.EditFont(nullptr, font, 9000));

  // The Paragraph dialog gives back the format it was opened on.
  TParFormat par = (*doc->Styles)[styletest::Body].ParFormat;
  const TParFormat before = par;
  WhenShown<TParFormatForm>([&](TParFormatForm& form) { Press(form, 0); });
  EXPECT_TRUE(dialogs.EditParagraph(nullptr, par, doc->Sections.front()->PageSetup, 1, 15000));
  EXPECT_EQ(par.LeftIndent, before.LeftIndent);

  // A stop added in the Tabs dialog comes back as a shared table of the tab manager.
  std::int32_t table = -1;
  WhenShown<TEditTabsForm>([&](TEditTabsForm& form) {
    EXPECT_FALSE(form.DefTabStopUpDnEdt->isVisible());
    form.AskPosition = [](std::int32_t& tab) {
      tab = MakeTabStop(1440, tkLeft, 0);
      return true;
    };
    form.AddStop();
    Press(form, 0);
  });
  ASSERT_TRUE(dialogs.EditTabs(nullptr, *doc, table));
  ASSERT_GE(table, 0);
  EXPECT_EQ(TabManager()->Table(table)->Count(), 1);

  // The List dialog's answer is one of the document's lists, or none; Cancel keeps the list.
  std::int32_t list = 0, level = 0;
  WhenShown<QDialog>([&](QDialog& form) { form.accept(); });
  ASSERT_TRUE(dialogs.EditList(nullptr, *doc, (*doc->Styles)[styletest::Body], styletest::Body, list, level));
  EXPECT_EQ(list == 0, ResolveList(*doc, list) == nullptr);
  const std::int32_t kept = list;
  WhenShown<QDialog>([&](QDialog& form) { form.reject(); });
  EXPECT_FALSE(dialogs.EditList(nullptr, *doc, (*doc->Styles)[styletest::Body], styletest::Body, list, level));
  EXPECT_EQ(list, kept);
}

}  // namespace
