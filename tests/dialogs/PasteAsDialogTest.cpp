// Paste Special on the program's clipboard manager over a fake clipboard: the formats the
// clipboard holds in the table's order, the last choice selected, a refill when the clipboard
// changes, and OK only for something that can be pasted.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>

#include <string>
#include <utility>
#include <vector>

#include "dialogs/PasteAsDialog.h"
#include "docmanager/ClipboardManager.h"
#include "foundation/Options.h"
#include "foundation/ui/DlgButtons.h"
#include "platform/Clipboard.h"
#include "tests/dialogs/DialogTestSupport.h"

namespace {

// Each test fills a fake clipboard, builds the real form over it and compares the rows and the OK
// button with what was offered. The form finds the fake and the clipboard manager through service
// slots, so both stand in their slots before a form is made. Members are built in the order
// written and destroyed in reverse, so the manager lives wholly within the time the fake is in
// place.
class PasteAsDialogTest : public dialogtest::DialogFixture {
 protected:
  void Offer(const std::vector<std::pair<std::string, std::string>>& offers) { clipboard.SetForeignContent(offers); }
  static std::vector<QString> Names(const TPasteSpecialForm& form) {
    std::vector<QString> names;
    for (int i = 0; i < form.FormatLstBx->count(); ++i) names.push_back(form.FormatLstBx->item(i)->text());
    return names;
  }

  platform::TFakeClipboard clipboard;
  platform::TScopedService<platform::IClipboard> clipboardScope{platform::ClipboardSlot, clipboard};
  TClipboardManager manager;
  platform::TScopedService<TClipboardManager> managerScope{ClipboardManagerSlot, manager};
};

TEST_F(PasteAsDialogTest, ListsWhatTheClipboardHoldsAndSelectsTheLastChoice) {
  // Three offers give two rows: the EMF one is not listed, and plain text comes before RTF
  // although it was offered after it.
  Offer({{"text/rtf", "{\\rtf1 x}"}, {"text/plain;charset=utf-8", "x"}, {"image/x-emf", "EMF"}});
  // Set before the form is built, because the row is already selected when the constructor
  // returns.
  Options()->Internal.PasteSpec_Fmt = static_cast<std::int32_t>(platform::CF_UNICODETEXT);
  TPasteSpecialForm form(nullptr);
  EXPECT_EQ(Names(form), (std::vector<QString>{"Plain UNICODE Text", "Rich Text Format"}));
  EXPECT_EQ(form.ChosenFormat(), platform::CF_UNICODETEXT);
  EXPECT_TRUE(form.Buttons()->Buttons[0]->isEnabled());
  // Row 1 is Rich Text Format. OK is what stores the choice, as the id the manager gives for RTF.
  form.FormatLstBx->setCurrentRow(1);
  form.DlgButtonsClick(form.Buttons()->Buttons[0]);
  EXPECT_EQ(Options()->Internal.PasteSpec_Fmt, static_cast<std::int32_t>(manager.RtfFormat()));
}

TEST_F(PasteAsDialogTest, BitmapAloneIsListedAndChosenAndAChangeRefillsTheList) {
  Offer({{"image/png", "PNG"}});
  TPasteSpecialForm form(nullptr);
  EXPECT_EQ(Names(form), std::vector<QString>{"Bitmap"});
  EXPECT_EQ(form.ChosenFormat(), platform::CF_BITMAP);
  Offer({{"text/uri-list", "file:///tmp/a.txt\r\n"}});
  // The content changed in the fake, not in Qt's clipboard, so the signal that makes the form
  // refill is emitted by hand.
  emit QGuiApplication::clipboard()->dataChanged();
  EXPECT_EQ(Names(form), std::vector<QString>{"Files"});
  Offer({});
  emit QGuiApplication::clipboard()->dataChanged();
  EXPECT_TRUE(Names(form).empty());
  EXPECT_FALSE(form.Buttons()->Buttons[0]->isEnabled());
}

}  // namespace
