// A paragraph formatted by the keys and the Paragraph dialog in a real document window, saved
// as DOCX and read back by LibreOffice: centred, with 12 pt before.
#include <QApplication>
#include <QTest>

#include <regex>
#include <string>

#include "dialogs/ParagraphDialog.h"
#include "docfiles/DocLoad.h"
#include "docfiles/SaveCommands.h"
#include "document/Document.h"
#include "document/Paragraph.h"
#include "formats/DocxWriter.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "tests/support/LibreOfficeSupport.h"

namespace {

using ParagraphEndToEndTest = shelluitest::CommandWindowFixture;

// The definition of the style of the paragraph holding text, in a flat ODT.
std::string ParagraphStyleOf(const std::string& fodt, const std::string& text) {
  // The angle brackets make the match cover the element's whole text, not a phrase inside a longer
  // one.
  const std::size_t at = fodt.find(">" + text + "<");
  if (at == std::string::npos) return {};
  // Searching backwards from the text finds the paragraph tag it lies in, even when a span stands
  // between; the first style name after that is the paragraph's own.
  const std::size_t open = fodt.rfind("<text:p ", at);
  std::smatch name;
  const std::string tag = fodt.substr(open, at - open);
  if (!std::regex_search(tag, name, std::regex("text:style-name=\"([^\"]+)\""))) return {};
  const std::size_t style = fodt.find("<style:style style:name=\"" + name[1].str() + "\"");
  if (style == std::string::npos) return {};
  return fodt.substr(style, fodt.find("</style:style>", style) - style);
}

// A length of the style ("0.1665in", "0.423cm", "12pt") in points; -1 when missing.
double LengthPt(const std::string& style, const std::string& attribute) {
  std::smatch m;
  if (!std::regex_search(style, m, std::regex(attribute + "=\"([-0-9.]+)(in|cm|mm|pt)\""))) return -1;
  const double v = std::stod(m[1].str());
  const std::string unit = m[2].str();
  // An inch is 72 points: "0.1665in" gives 11.99 and "0.423cm" also 11.99, which is why the caller
  // compares with a tolerance.
  return unit == "in" ? v * 72 : unit == "cm" ? v * 72 / 2.54 : unit == "mm" ? v * 72 / 25.4 : v;
}

TEST_F(ParagraphEndToEndTest, CentredWithTwelvePointsBeforeSurvivesDocx) {
  ASSERT_NE(form, nullptr);
  QTest::keyClick(form, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(form, Qt::Key_Delete);
  QTest::keyClicks(form, "Quoted words");
  QTest::keyClick(form, Qt::Key_Return);
  QTest::keyClicks(form, "Plain words");
  // The caret goes back to the first paragraph, with nothing selected, so the commands below must
  // leave "Plain words" as it is.
  QTest::keyClick(form, Qt::Key_Home, Qt::ControlModifier);
  const std::int32_t steps = doc->UndoIndex;

  QTest::keyClick(form, Qt::Key_E, Qt::ControlModifier);
  EXPECT_EQ(doc->Par(0)->Format.Alignment, 1);
  bool shown = false;
  // Queued before the keys that open the dialog, because that keyClick comes back only after the
  // dialog has closed.
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(shelluitest::RunLoopUntil([] { return qobject_cast<TParFormatForm*>(QApplication::activeModalWidget()); }));
    auto* dialog = qobject_cast<TParFormatForm*>(QApplication::activeModalWidget());
    shown = true;
    EXPECT_EQ(dialog->AlignCmbBx->currentText(), "Centered");
    // Typed in points and stored in twips: 12 * 20 = 240.
    dialog->SpaceBeforeUpDnEdt->setText("12");
    dialog->Buttons()->Buttons[0]->Click();
  });
  QTest::keyClick(form, Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(shown);
  EXPECT_EQ(doc->Par(0)->Format.SpaceBefore, 240);
  EXPECT_EQ(doc->Par(0)->Format.Alignment, 1);
  EXPECT_EQ(doc->Par(1)->Format.Alignment, 0);
  EXPECT_EQ(doc->UndoIndex, steps + 2);  // one step each

  struct TDocxWriterScope {
    // The initializer runs before the constructor's body: it empties the slot and keeps the writer
    // that was there, then RegisterDocxWriter fills the slot, and the destructor puts the old
    // writer back, also when an assertion or the skip below leaves the test early.
    TDocWriter previous = SetDocWriter(dwWordDocx, nullptr);
    TDocxWriterScope() { RegisterDocxWriter(); }
    ~TDocxWriterScope() { SetDocWriter(dwWordDocx, previous); }
  } docxWriter;
  shelluitest::TAcceptingSaveDialog saveDialog;
  saveDialog.target = home.Dir().File("quote.docx");
  saveDialog.type = dfWordDocx;
  platform::TScopedService<ISaveCommandServices> saveScope(SaveCommandServicesSlot, saveDialog);
  CommandManager().Execute(cmSaveDocumentAs);
  ASSERT_FALSE(doc->NeedsSaving());
  // front() is evaluated only when the check fails, and then there is a text to show.
  EXPECT_TRUE(presenter.Texts.empty()) << presenter.Texts.front();

  // Skipping only here keeps the checks on the document and on saving in force without
  // LibreOffice.
  if (!testsupport::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  ASSERT_TRUE(testsupport::LibreOfficeConvert(home.Dir(), {"quote.docx"}, "fodt"));
  const std::string fodt = testsupport::ReadFile(home.Dir().File("quote.fodt"));
  const std::string quoted = ParagraphStyleOf(fodt, "Quoted words");
  ASSERT_FALSE(quoted.empty()) << fodt;
  EXPECT_NE(quoted.find("fo:text-align=\"center\""), std::string::npos) << quoted;
  EXPECT_NEAR(LengthPt(quoted, "fo:margin-top"), 12.0, 0.1) << quoted;
  const std::string plain = ParagraphStyleOf(fodt, "Plain words");
  EXPECT_EQ(plain.find("fo:text-align=\"center\""), std::string::npos) << plain;
}

}  // namespace
