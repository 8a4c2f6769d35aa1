// The list commands in a real document window: Numbering and Bullets from the List Gallery
// (a second click takes the list off again), starting a new list and resuming the previous
// one, the bullet size, promoting and demoting items, the bullet symbol and the refusal on
// style-controlled lists; a numbered list made with the List dialog and saved as
// DOCX and RTF reads back in LibreOffice with the same number texts.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QTabBar>
#include <QToolButton>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <string>
#include <vector>

#include "dialogs/BulletPictureChooser.h"
#include "dialogs/BulletSymbolChooser.h"
#include "dialogs/LengthEdits.h"
#include "docfiles/DocSave.h"
#include "document/Fields.h"
#include "document/Document.h"
#include "document/Lists.h"
#include "document/Paragraph.h"
#include "document/Pictures.h"
#include "formats/Formats.h"
#include "platform/Clipboard.h"
#include "foundation/Styles.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "shell/ui/CommandBodies.h"
#include "shell/ui/ListCommands.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "tests/support/LibreOfficeSupport.h"
#include "tests/support/PictureSamples.h"
#include "tests/support/TestSupport.h"
#include "view/ui/DocForm.h"

namespace {

using Strings = std::vector<std::string>;

class ListCommandsTest : public shelluitest::CommandWindowFixture {
 protected:
  // The program's renumbering and list levels, as the program registers them.
  TFieldServicesScope fields;
  // The commands the lists panel enables run their bodies directly.
  void Run(TCommandId command) {
    ASSERT_TRUE(RunListCommand(command, *doc, CommandManager())) << command;
    doc->UpdateSelectionFormat();
  }
  void Type(const Strings& pars) { TypeParagraphs(pars); }
  void SelectAll() { QTest::keyClick(form, Qt::Key_A, Qt::ControlModifier); }
  Strings Numbers() {
    Strings out;
    for (std::int32_t p = 0; p < doc->ParCount(); ++p) {
      WideString text;
      doc->Par(p)->GetListNumberText(text);
      out.emplace_back(text.begin(), text.end());
    }
    return out;
  }
};

TEST_F(ListCommandsTest, GalleryListsStartNewListAndSize) {
  ASSERT_NE(form, nullptr);
  Type({"alpha", "beta", "gamma"});
  SelectAll();
  CommandManager().Execute(cmNumbering);
  EXPECT_EQ(Numbers(), (Strings{"1. ", "2. ", "3. "}));
  // A new list can start only after an earlier item, and an earlier equal list can be resumed
  // only once there is one.
  QTest::keyClick(form, Qt::Key_Home, Qt::ControlModifier);
  doc->UpdateSelectionFormat();
  EXPECT_FALSE(CommandManager().IsEnabled(cmStartNewList));
  // Starting a new list at the third paragraph numbers it from 1; resuming joins it again.
  QTest::keyClick(form, Qt::Key_End, Qt::ControlModifier);
  doc->UpdateSelectionFormat();
  EXPECT_FALSE(CommandManager().IsEnabled(cmResumePreviousList));
  ASSERT_TRUE(CommandManager().IsEnabled(cmStartNewList));
  CommandManager().Execute(cmStartNewList);
  EXPECT_EQ(Numbers(), (Strings{"1. ", "2. ", "1. "}));
  doc->UpdateSelectionFormat();
  ASSERT_TRUE(CommandManager().IsEnabled(cmResumePreviousList));
  CommandManager().Execute(cmResumePreviousList);
  EXPECT_EQ(Numbers(), (Strings{"1. ", "2. ", "3. "}));
  QTest::keyClick(form, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(form, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Numbers(), (Strings{"1. ", "2. ", "3. "}));

  // The number size grows in steps of at least two points, as long as it can.
  SelectAll();
  const std::int32_t list = doc->Par(0)->Format.List;
  ASSERT_TRUE(CommandManager().IsEnabled(cmIncreaseBulletNumberSize));
  CommandManager().Execute(cmIncreaseBulletNumberSize);
  const std::int32_t size = ResolveList(*doc, list)->Level(0).CharFormat.FontSize;
  EXPECT_GE(size, 24);
  ResolveList(*doc, list)->Levels[0].CharFormat.FontSize = 2000;
  EXPECT_FALSE(CommandManager().IsEnabled(cmIncreaseBulletNumberSize));
  EXPECT_TRUE(CommandManager().IsEnabled(cmDecreaseBulletNumberSize));
  ResolveList(*doc, list)->Levels[0].CharFormat.FontSize = size;

  // Numbering again on numbered paragraphs takes the list off; Bullets gives bullets.
  SelectAll();
  CommandManager().Execute(cmNumbering);
  EXPECT_EQ(Numbers(), (Strings{"", "", ""}));
  SelectAll();
  CommandManager().Execute(cmBullets);
  EXPECT_EQ(doc->Par(2)->Format.List != 0, true);
  EXPECT_TRUE(ResolveList(*doc, doc->Par(2)->Format.List)->IsBulletLevel(0));
  EXPECT_TRUE(presenter.Texts.empty()) << presenter.Texts.front();
}

// Promote and demote move an outline item between levels, each offered only where it can go.
TEST_F(ListCommandsTest, PromoteAndDemoteListItems) {
  ASSERT_NE(form, nullptr);
  Type({"alpha", "beta"});
  SelectAll();
  CommandManager().Execute(cmOutlineList);
  ASSERT_NE(doc->Par(1)->Format.List, 0);
  QTest::keyClick(form, Qt::Key_End, Qt::ControlModifier);
  doc->UpdateSelectionFormat();
  EXPECT_FALSE(CommandManager().IsEnabled(cmPromoteListItem));
  ASSERT_TRUE(CommandManager().IsEnabled(cmDemoteListItem));
  CommandManager().Execute(cmDemoteListItem);
  EXPECT_EQ(doc->Par(1)->Format.ListLevel, 1);
  EXPECT_EQ(doc->Par(0)->Format.ListLevel, 0);
  doc->UpdateSelectionFormat();
  ASSERT_TRUE(CommandManager().IsEnabled(cmPromoteListItem));
  CommandManager().Execute(cmPromoteListItem);
  EXPECT_EQ(doc->Par(1)->Format.ListLevel, 0);
}

// The bullet symbol chosen for the whole list changes the list; for part of it, the part gets
// a changed copy. Without a choice nothing changes.
TEST_F(ListCommandsTest, BulletSymbolForTheWholeListOrPart) {
  struct TChooser : IBulletSymbolChooser {
    char16_t Symbol = 0;
    bool ChooseSymbol(std::int32_t& font, char16_t& symbol) override {
      if (Symbol == 0) return false;
      font = 0;
      symbol = Symbol;
      return true;
    }
  } chooser;
  platform::TScopedService<IBulletSymbolChooser> scope{BulletSymbolChooserSlot, chooser};
  ASSERT_NE(form, nullptr);
  Type({"alpha", "beta"});
  SelectAll();
  CommandManager().Execute(cmBullets);
  const std::int32_t list = doc->Par(0)->Format.List;
  ASSERT_NE(list, 0);
  const std::size_t steps = doc->UndoHistory.size();
  Run(cmChooseBulletSymbol);
  EXPECT_EQ(doc->UndoHistory.size(), steps);

  chooser.Symbol = u'\u25BA';
  Run(cmChooseBulletSymbol);
  EXPECT_EQ(doc->Par(1)->Format.List, list);
  EXPECT_EQ(ResolveList(*doc, list)->Level(0).Text, WideString{u'\u25BA'});
  EXPECT_EQ(doc->UndoHistory.size(), steps + 1);

  chooser.Symbol = u'\u2713';
  doc->SetSelection(0, 0, 0, 1, 2);
  doc->UpdateSelectionFormat();
  Run(cmChooseBulletSymbol);
  EXPECT_EQ(doc->Par(1)->Format.List, list);
  ASSERT_NE(doc->Par(0)->Format.List, list);
  EXPECT_EQ(ResolveList(*doc, doc->Par(0)->Format.List)->Level(0).Text, WideString{u'\u2713'});
  EXPECT_EQ(ResolveList(*doc, list)->Level(0).Text, WideString{u'\u25BA'});
}

// The bullet picture chosen becomes the level's bullet, remembered for the next time; a file
// that is no picture, or no choice, leaves the list alone.
TEST_F(ListCommandsTest, BulletPictureFromAFile) {
  struct TChooser : IBulletPictureChooser {
    AnsiString File;
    AnsiString Offered;
    bool ChoosePictureFile(AnsiString& fileName) override {
      Offered = fileName;
      if (File.empty()) return false;
      fileName = File;
      return true;
    }
  } chooser;
  platform::TScopedService<IBulletPictureChooser> scope{BulletPictureChooserSlot, chooser};
  testsupport::TempDir folder;
  const std::string png = testsupport::PngBytes();
  std::ofstream(folder.File("bullet.png"), std::ios::binary).write(png.data(), static_cast<std::streamsize>(png.size()));
  std::ofstream(folder.File("broken.png"), std::ios::binary) << "no picture";
  ASSERT_NE(form, nullptr);
  Type({"alpha", "beta"});
  SelectAll();
  CommandManager().Execute(cmBullets);
  const std::int32_t list = doc->Par(0)->Format.List;
  ASSERT_NE(list, 0);
  const std::size_t steps = doc->UndoHistory.size();
  Run(cmChooseBulletPicture);
  chooser.File = folder.File("broken.png");
  Run(cmChooseBulletPicture);
  EXPECT_EQ(doc->UndoHistory.size(), steps);
  EXPECT_EQ(ResolveList(*doc, list)->Level(0).Picture, nullptr);

  chooser.File = folder.File("bullet.png");
  Run(cmChooseBulletPicture);
  EXPECT_EQ(chooser.Offered, folder.File("broken.png"));  // the last file chosen
  ASSERT_NE(ResolveList(*doc, list)->Level(0).Picture, nullptr);
  EXPECT_GT(ResolveList(*doc, list)->Level(0).Picture->ObjHeight, 0);
  EXPECT_EQ(doc->UndoHistory.size(), steps + 1);
  doc->Undo(false);
  EXPECT_EQ(ResolveList(*doc, list)->Level(0).Picture, nullptr);
}

// The bullet picture of the selected bullets goes to the clipboard as a picture of its own.
TEST_F(ListCommandsTest, BulletPictureGoesToTheClipboard) {
  platform::TFakeClipboard clipboard;
  platform::TScopedService<platform::IClipboard> clipboardScope{platform::ClipboardSlot, clipboard};
  platform::TScopedService pictures(ListPictureServicesSlot, PictureListServices());
  ASSERT_NE(form, nullptr);
  Type({"alpha"});
  SelectAll();
  CommandManager().Execute(cmBullets);
  TAutoList* list = ResolveList(*doc, doc->Par(0)->Format.List);
  ASSERT_NE(list, nullptr);
  const std::string png = testsupport::PngBytes();
  auto picture = NewPngPicture(doc, std::vector<std::uint8_t>(png.begin(), png.end()));
  ASSERT_NE(picture, nullptr);
  list->Levels[0].Picture = picture.get();
  AddDocObject(*doc, std::move(picture));
  Run(cmSendBulletPictureToClipboard);
  ASSERT_FALSE(clipboard.Offers().empty());
  bool picturePart = false;
  for (const auto& offer : clipboard.Offers())
    if (offer.second.find("\\pict") != std::string::npos) picturePart = true;
  EXPECT_TRUE(picturePart);
  EXPECT_EQ(doc->Par(0)->Format.List, doc->ListHandles.HandleOf(list));  // the document is left alone
}

// Edit list format shows the indents the list's paragraphs share, not the list's own, and a
// cancelled dialog leaves the list as it was.
TEST_F(ListCommandsTest, EditListFormatShowsTheListsRealIndents) {
  ASSERT_NE(form, nullptr);
  Type({"alpha", "beta"});
  SelectAll();
  CommandManager().Execute(cmNumbering);
  TAutoList* list = ResolveList(*doc, doc->Par(0)->Format.List);
  ASSERT_NE(list, nullptr);
  const TParFormat own = list->Level(0).ParFormat;
  for (std::int32_t p = 0; p < 2; ++p) {
    doc->Par(p)->Format.LeftIndent = 1134;  // 2 cm and 1 cm: exact in the dialog's unit
    doc->Par(p)->Format.FirstIndent = -567;
  }
  QTest::keyClick(form, Qt::Key_Home, Qt::ControlModifier);
  doc->UpdateSelectionFormat();
  std::int32_t shownText = 0, shownNumber = 0;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    ReadTwips(dialog->findChild<TUpDownEdit*>("IndentParTextUpDnEdt"), shownText);
    ReadTwips(dialog->findChild<TUpDownEdit*>("NumAlignUpDnEdt"), shownNumber);
    dialog->reject();
  });
  Run(cmEditListFormat);
  EXPECT_EQ(shownText, 1134);
  EXPECT_EQ(shownNumber, 567);
  EXPECT_EQ(list->Level(0).ParFormat, own);
}

TEST_F(ListCommandsTest, StyleControlledListsAreRefused) {
  ASSERT_NE(form, nullptr);
  Type({"alpha"});
  SelectAll();
  CommandManager().Execute(cmNumbering);
  const std::int32_t list = doc->Par(0)->Format.List;
  ASSERT_NE(list, 0);
  TStyle& style = (*doc->Styles)[doc->Par(0)->Format.ParStyle];
  style.ParFormat.List = list;
  doc->UpdateSelectionFormat();
  Run(cmRemoveBulletsNumbers);
  EXPECT_EQ(doc->Par(0)->Format.List, list);
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_NE(presenter.Texts.front().find("style-controlled"), std::string::npos);
  style.ParFormat.List = 0;
}

// A numbered list made with the List dialog: upper-case letters from "C".
TEST_F(ListCommandsTest, NumberedListReadsBackInLibreOffice) {
  ASSERT_NE(form, nullptr);
  RegisterFormats();
  Type({"alpha", "beta", "gamma"});
  SelectAll();
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    // Nothing is listed yet: the numbered tab makes a numbered list current.
    auto* tabs = dialog->findChild<QTabBar*>("KindTabs");
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(lkNumbered).center());
    EXPECT_EQ(dialog->findChild<QComboBox*>("ApplyCmbBx"), nullptr);  // no list to change
    auto* style = dialog->findChild<QComboBox*>("NumStyleCmbBx");
    const int index = style->findData(nfUpperLetter);
    style->setCurrentIndex(index);
    emit style->activated(index);
    dialog->findChild<QSpinBox*>("StartAtUpDnEdt")->setValue(3);
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  CommandManager().Execute(cmList);
  ASSERT_EQ(Numbers(), (Strings{"C. ", "D. ", "E. "}));
  ASSERT_EQ(SaveDocumentToFile(*doc, home.Dir().File("list-docx.docx"), dfWordDocx), srSaved);
  ASSERT_EQ(SaveDocumentToFile(*doc, home.Dir().File("list-rtf.rtf"), dfRtf), srSaved);
  if (!testsupport::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  ASSERT_TRUE(
      testsupport::LibreOfficeConvert(home.Dir(), {"list-docx.docx", "list-rtf.rtf"}, "txt:Text (encoded):UTF8"));
  const std::string docx = testsupport::LibreOfficeText(home.Dir().File("list-docx.txt"));
  const std::string rtf = testsupport::LibreOfficeText(home.Dir().File("list-rtf.txt"));
  EXPECT_EQ(docx, rtf);
  std::size_t at = 0;
  for (const char* line : {"C.", "alpha", "D.", "beta", "E.", "gamma"}) {
    at = docx.find(line, at);
    EXPECT_NE(at, std::string::npos) << line << " in " << docx;
  }
}

// The List dialog of a listed selection offers "(No list)" first in its gallery; loading it
// and OK remove the list.
TEST_F(ListCommandsTest, TheNoListItemOfTheListDialogRemovesTheList) {
  ASSERT_NE(form, nullptr);
  Type({"alpha", "beta"});
  SelectAll();
  CommandManager().Execute(cmNumbering);
  ASSERT_EQ(Numbers().size(), 2u);
  ASSERT_FALSE(Numbers()[0].empty());
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto* apply = dialog->findChild<QComboBox*>("ApplyCmbBx");
    ASSERT_NE(apply, nullptr);
    EXPECT_EQ(apply->itemText(0), "selected paragraphs");
    EXPECT_FALSE(apply->isEnabled());  // the whole list is selected
    auto* box = dialog->findChild<QListWidget*>("GalleryLstBx");
    EXPECT_EQ(box->item(0)->data(Qt::AccessibleTextRole).toString(), "(No list)");
    box->setCurrentRow(0);
    dialog->findChild<QToolButton*>("GalleryCmd9501")->click();
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  CommandManager().Execute(cmList);
  EXPECT_EQ(Numbers(), (Strings{"", ""}));
}

// A selection of listed and unlisted text opens the List dialog on "(None)"; OK without a
// choice leaves the paragraphs as they were.
TEST_F(ListCommandsTest, TheListDialogOnAMixedSelectionChangesNothingUnlessAsked) {
  ASSERT_NE(form, nullptr);
  Type({"alpha", "beta"});
  QTest::keyClick(form, Qt::Key_Home, Qt::ControlModifier);
  CommandManager().Execute(cmNumbering);
  SelectAll();
  doc->UpdateSelectionFormat();
  ASSERT_EQ(doc->SelParFormat.List, NotSet);
  const Strings before = Numbers();
  ASSERT_FALSE(before[0].empty());
  ASSERT_TRUE(before[1].empty());
  QString shown;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    shown = dialog->findChild<QLabel*>("ListPreview")->accessibleDescription();
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  CommandManager().Execute(cmList);
  EXPECT_EQ(shown, "(None)");
  EXPECT_EQ(Numbers(), before);
}

// The commands on list labels picked with the mouse wait for bullet-selection mode; removing
// the lists ends it.
TEST_F(ListCommandsTest, BulletSelectionModeEnablesTheLabelCommands) {
  ASSERT_NE(form, nullptr);
  Type({"alpha", "beta"});
  SelectAll();
  CommandManager().Execute(cmBullets);
  ASSERT_NE(doc->Par(0)->Format.List, 0);
  const TCommandId labelCommands[] = {cmRemoveBulletsNumbers, cmEditListFormat, cmChooseBulletSymbol,
                                      cmChooseBulletPicture};
  for (const TCommandId command : labelCommands) EXPECT_FALSE(CommandManager().IsEnabled(command)) << command;
  doc->SetFlag(dsBulletSelection, true);
  doc->UpdateSelectionFormat();
  for (const TCommandId command : labelCommands) EXPECT_TRUE(CommandManager().IsEnabled(command)) << command;
  EXPECT_FALSE(CommandManager().IsEnabled(cmSendBulletPictureToClipboard));  // no picture bullet
  CommandManager().Execute(cmRemoveBulletsNumbers);
  EXPECT_EQ(doc->Par(0)->Format.List, 0);
  EXPECT_EQ(doc->Par(1)->Format.List, 0);
  EXPECT_FALSE(doc->Flag(dsBulletSelection));
  EXPECT_FALSE(CommandManager().IsEnabled(cmRemoveBulletsNumbers));
}

}  // namespace
