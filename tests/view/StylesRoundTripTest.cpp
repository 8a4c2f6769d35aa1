// A style applied with reset to a paragraph of a file LibreOffice wrote, saved and read back by
// LibreOffice: the paragraph is in the new style, its bold word and its link's colour kept.
#include <gtest/gtest.h>

#include <string>

#include "docfiles/DocLoad.h"
#include "docfiles/DocSave.h"
#include "document/Dispatcher.h"
#include "document/Editing.h"
#include "document/Fields.h"
#include "foundation/Options.h"
#include "foundation/Styles.h"
#include "tests/support/LibreOfficeSupport.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// The text:style-name of the element that opens before the text (the nearest one).
std::string StyleOfElementBefore(const std::string& xml, std::size_t at, const std::string& element) {
  const std::size_t open = xml.rfind("<" + element + " ", at);
  if (open == std::string::npos) return std::string();
  const std::string key = "text:style-name=\"";
  const std::size_t name = xml.find(key, open);
  if (name == std::string::npos || name > at) return std::string();
  const std::size_t end = xml.find('"', name + key.size());
  return xml.substr(name + key.size(), end - name - key.size());
}

// The value of an attribute in the automatic style of that name.
std::string StyleAttribute(const std::string& xml, const std::string& style, const std::string& attribute) {
  const std::size_t at = xml.find("style:name=\"" + style + "\"");
  if (at == std::string::npos) return std::string();
  const std::size_t end = xml.find("</style:style>", at);
  const std::size_t a = xml.find(attribute + "=\"", at);
  if (a == std::string::npos || a > end) return std::string();
  const std::size_t v = a + attribute.size() + 2;
  return xml.substr(v, xml.find('"', v) - v);
}

TEST(StylesRoundTrip, HeadingWithResetKeepsTheBoldWordAndTheLinkColour) {
  if (!testsupport::HaveLibreOffice())
    GTEST_SKIP() << "LibreOffice (soffice) is not installed; the interchange check is skipped";
  testsupport::ScopedProcessRoot root;
  root.Options().LoadSave.SuperCmpctSave = false;
  TEditingBodiesScope bodies;
  TFieldServicesScope fields;
  TDoc doc(false);
  ASSERT_TRUE(LoadFile(doc, testsupport::PrivateCopy(std::string(QV_TEST_DATA_DIR "/rtf/lo-styles.rtf")), dfRtf, true));
  std::int32_t target = -1;
  for (std::int32_t p = 0; p < doc.ParCount() && target < 0; ++p) {
    AnsiString text;
    doc.GetParagraphRangeText(TDocRange{TDocPosition{p, 0, 0, 0}, TDocPosition{p, doc.Par(p)->CharCount(), 0, 0}}, text);
    if (text.find("bold") != AnsiString::npos) target = p;
  }
  ASSERT_GE(target, 0);
  ASSERT_NE(doc.Styles, nullptr);
  std::int32_t heading = doc.Styles->IndexOfBuiltIn(bsHeading1);
  if (heading < 0) {
    StyleManager()->EnsureNormalStyle(*doc.Styles);
    TImportStylesInfo info(&StyleManager()->Default);
    info.ToImport.push_back(StyleManager()->Default.IndexOfBuiltIn(bsHeading1));
    ASSERT_TRUE(doc.Styles->ImportStyles(info, false));
    heading = doc.Styles->IndexOfBuiltIn(bsHeading1);
  }
  ASSERT_GE(heading, 0);
  doc.Caret = TDocPosition{target, 0, 0, 0};
  doc.SetSelection(target, 0, target, doc.Par(target)->CharCount() - 1, 2);
  TApplyStyleParams apply;
  apply.Style = heading;
  apply.ResetDirect = 1;
  doc.ExecuteOperation(ocApplyStyle, &apply);
  ASSERT_EQ(doc.Par(target)->Format.ParStyle, heading);

  testsupport::TempDir dir;
  ASSERT_EQ(SaveDocumentToFile(doc, dir.File("styled.rtf")), srSaved);
  ASSERT_TRUE(testsupport::LibreOfficeConvert(dir, {"styled.rtf"}, "fodt"));
  const std::string xml = testsupport::ReadFile(dir.File("styled.fodt"));
  const std::size_t bold = xml.find(">bold<");
  ASSERT_NE(bold, std::string::npos) << xml;
  // The paragraph is a heading of level 1 (or a paragraph whose style is Heading 1).
  const std::size_t h = xml.rfind("<text:h ", bold), p = xml.rfind("<text:p ", bold);
  const bool isHeading = h != std::string::npos && (p == std::string::npos || h > p);
  const std::string parStyle = StyleOfElementBefore(xml, bold, isHeading ? "text:h" : "text:p");
  const bool headingStyle = parStyle == "Heading_20_1" || StyleAttribute(xml, parStyle, "style:parent-style-name") == "Heading_20_1";
  EXPECT_TRUE(headingStyle) << parStyle;
  // The bold word keeps its weight.
  const std::string span = StyleOfElementBefore(xml, bold, "text:span");
  EXPECT_EQ(StyleAttribute(xml, span, "fo:font-weight"), "bold") << span;
  // The link keeps its colour (navy in the file LibreOffice wrote) and its underline.
  const std::size_t link = xml.find("link here");
  ASSERT_NE(link, std::string::npos);
  EXPECT_NE(xml.rfind("<text:a ", link), std::string::npos);
  const std::string linkSpan = StyleOfElementBefore(xml, link, "text:span");
  EXPECT_EQ(StyleAttribute(xml, linkSpan, "fo:color"), "#000080") << linkSpan;
  EXPECT_EQ(StyleAttribute(xml, linkSpan, "style:text-underline-style"), "solid") << linkSpan;
}

}  // namespace
