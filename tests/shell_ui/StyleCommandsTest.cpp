// The Style command in the program: a paragraph centred with Ctrl+E and given 12 points
// before becomes the style "Quote", made in the Style dialog's style editor, which the dialog's
// Apply then gives another paragraph; the DOCX saved, as LibreOffice reads it, has both
// paragraphs centred with 12 points before and the second one in "Quote".
#include <QTest>

#include <cstdlib>
#include <regex>
#include <string>

#include "dialogs/StyleEditor.h"
#include "dialogs/StyleListEditor.h"
#include "docmanager/DocDisp.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Fragment.h"
#include "formats/Formats.h"
#include "foundation/ui/DlgButtons.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "tests/support/LibreOfficeSupport.h"
#include "tests/support/ModalDialogs.h"

namespace {

using shelluitest::App;
using testsupport::WhenModalShown;

class StyleCommandEndToEndTest : public shelluitest::ProgramRunFixture {
 protected:
  StyleCommandEndToEndTest() {
    setup.Arguments = {file};
    RegisterFormats();  // the DOCX writer, as the program registers it
  }

  const std::string file = home.Copy("lo-paragraphs.rtf", "styled.rtf");
  TEditingBodiesScope editingBodies;
};

// The style named on the fodt paragraph that starts with text ("" when none).
std::string StyleNameOfParagraph(const std::string& fodt, const std::string& text) {
  std::smatch m;
  return std::regex_search(fodt, m, std::regex("<text:p text:style-name=\"([^\"]+)\">" + text)) ? m[1].str() : "";
}

// The style element of that name (its attributes and properties), "" when none.
std::string StyleElement(const std::string& fodt, const std::string& name) {
  const std::size_t start = fodt.find("<style:style style:name=\"" + name + "\"");
  if (start == std::string::npos) return "";
  const std::size_t end = fodt.find("</style:style>", start);
  return fodt.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string Attribute(const std::string& element, const std::string& name) {
  std::smatch m;
  return std::regex_search(element, m, std::regex(name + "=\"([^\"]*)\"")) ? m[1].str() : "";
}

// The paragraph style of the paragraph: its automatic style's parent, or the style itself.
std::string StyleOfParagraph(const std::string& fodt, const std::string& text) {
  const std::string name = StyleNameOfParagraph(fodt, text);
  const std::size_t start = fodt.find("<office:automatic-styles>");
  const std::size_t end = fodt.find("</office:automatic-styles>");
  if (start == std::string::npos || end == std::string::npos) return name;
  const std::string automatic = StyleElement(fodt.substr(start, end - start), name);
  return automatic.empty() ? name : Attribute(automatic, "style:parent-style-name");
}

// A paragraph property as the paragraph has it: from its own style, else from the parent.
std::string ParagraphProperty(const std::string& fodt, const std::string& text, const std::string& property) {
  const std::string own = StyleElement(fodt, StyleNameOfParagraph(fodt, text));
  const std::string value = Attribute(own, property);
  if (!value.empty()) return value;
  return Attribute(StyleElement(fodt, Attribute(own, "style:parent-style-name")), property);
}

// A length of the fodt in points.
double Points(const std::string& length) {
  const double value = std::atof(length.c_str());
  if (length.find("in") != std::string::npos) return value * 72;
  if (length.find("cm") != std::string::npos) return value * 72 / 2.54;
  if (length.find("mm") != std::string::npos) return value * 72 / 25.4;
  return value;
}

TEST_F(StyleCommandEndToEndTest, StyleMadeFromAParagraphIsAppliedToAnotherAndSaved) {
  shelluitest::TAcceptingSaveDialog saveDialog;
  saveDialog.target = home.Dir().File("saved.docx");
  saveDialog.type = dfWordDocx;
  std::int32_t quote = -1;
  setup.OnStarted = [&] {
    TDoc* doc = ShownDoc();
    ASSERT_NE(doc, nullptr);
    auto* window = static_cast<QWidget*>(DocFormOf(*doc));
    QTest::keyClick(window, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(doc->Par(0)->Format.Alignment, 1);
    {
      const std::unique_ptr<TCompoundFragment> selection = doc->CreateSelectionFragment();
      TFormatParagraphsParams params;
      params.Fragment = selection.get();
      ClearParFormat(params.Format);
      params.Format.SpaceBefore = 240;
      doc->ExecuteOperation(ocFormatParagraphs, &params);
    }

    // New style "Quote" in the Style dialog, then redefined from the paragraph.
    const std::int32_t styles = doc->Styles->Count();
    WhenModalShown<TEditStyleListForm>([](TEditStyleListForm& list) {
      WhenModalShown<TEditStyleForm>([](TEditStyleForm& editor) {
        editor.NameEdit->setText("Quote");
        editor.Buttons()->Buttons[0]->Click();
      });
      list.NewButton->click();
      list.Buttons()->Buttons[0]->Click();
    });
    CommandManager().Execute(cmStyle);
    ASSERT_EQ(doc->Styles->Count(), styles + 1);
    quote = doc->Styles->IndexOfDisplayName("Quote");
    ASSERT_NE(quote, -1);
    TUpdateStyleParams update;
    update.Style = quote;
    doc->ExecuteOperation(ocUpdateStyle, &update);
    EXPECT_EQ((*doc->Styles)[quote].ParFormat.Alignment, 1);

    // Applied to the next paragraph with the dialog's Apply.
    QTest::keyClick(window, Qt::Key_Down);
    ASSERT_EQ(doc->Caret.Par, 1);
    WhenModalShown<TEditStyleListForm>([quote](TEditStyleListForm& list) {
      list.SetHighlighted(quote);
      list.Buttons()->Buttons[2]->Click();
    });
    CommandManager().Execute(cmStyle);
    EXPECT_EQ(doc->Par(1)->Format.ParStyle, quote);
    EXPECT_EQ(doc->Par(1)->Format.Alignment, 1);
    EXPECT_EQ(doc->Par(1)->Format.SpaceBefore, 240);

    platform::TScopedService<ISaveCommandServices> saveScope(SaveCommandServicesSlot, saveDialog);
    CommandManager().Execute(cmSaveDocumentAs);
    EXPECT_FALSE(doc->NeedsSaving());
    EXPECT_EQ(doc->FileName, saveDialog.target);
    GetMainForm()->close();
  };
  EXPECT_EQ(RunProgram(App(), setup), 0);
  EXPECT_TRUE(presenter.Texts.empty()) << (presenter.Texts.empty() ? std::string() : presenter.Texts[0]);
  ASSERT_NE(quote, -1);

  if (!testsupport::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  ASSERT_TRUE(testsupport::LibreOfficeConvert(home.Dir(), {"saved.docx"}, "fodt"));
  ASSERT_FALSE(testsupport::ReadFile(home.Dir().File("saved.fodt")).empty());
  const std::string fodt = testsupport::ReadFile(home.Dir().File("saved.fodt"));
  EXPECT_NE(fodt.find("style:name=\"Quote\""), std::string::npos);
  EXPECT_EQ(StyleOfParagraph(fodt, "cherry pie"), "Quote");
  EXPECT_NE(StyleOfParagraph(fodt, "one two three"), "Quote");
  // Both centred with 12 points before, directly or through "Quote".
  for (const char* text : {"one two three", "cherry pie"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ParagraphProperty(fodt, text, "fo:text-align"), "center");
    EXPECT_NEAR(Points(ParagraphProperty(fodt, text, "fo:margin-top")), 12.0, 0.1);
  }
}

}  // namespace
