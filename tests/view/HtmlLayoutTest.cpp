// The web-page writer over real layout and drawing: tab fills measured from lines the view
// built (fake fonts, whose every character has one width), and symbol-font characters drawn
// as images on the Qt canvas.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <set>

#include "docfiles/DocSave.h"
#include "docfiles/HtmlWriter.h"
#include "foundation/Options.h"
#include "foundation/PNG.h"
#include "foundation/ProcessRoot.h"
#include "foundation/TabTables.h"
#include "platform/Canvas.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtFonts.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/view/ViewTestSupport.h"

namespace {

using namespace viewtest;

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

class HtmlTabsTest : public FakeLayoutTest {
 protected:
  std::string Save() {
    RegisterHtmlWriter();
    const std::string page = dir.File("tabs.html");
    EXPECT_EQ(SaveAsWebPage(doc, page), srSaved);
    return testsupport::ReadFile(page);
  }
  testsupport::TempDir dir;
};

// "ab", a tab to the stop at 1 inch, "c": the fills span the tab in the font in effect.
TEST_F(HtmlTabsTest, FillsSpanTheTabInItsLine) {
  struct Case {
    int leader;
    std::int32_t fontSize;  // half-points
    const char* fill;
    bool laidOut;  // else the writer has it laid out
  } cases[] = {{1, 24, ".", true}, {2, 24, "-", true}, {3, 48, "_", true}, {0, 24, "&nbsp;", false}};
  std::vector<std::string> runs;
  for (const Case& c : cases) {
    TTabTable table;
    table.AddTab(MakeTabStop(1440, 0, c.leader));
    TParFormat format = DefaultParFormat;
    format.TabTable = TabManager()->AddTable(table);
    Content content;
    content.Tag(cfFontSize, c.fontSize).Text("ab").Special(pcTab).Text("c").ParEnd();
    if (c.laidOut) {
      ExpectInvariants(Lay(content, 8 * 96 * 6, &format));
    } else {
      TPar* par = doc.AppendNewPar(stMain);
      par->Format = format;
      par->SetContent(content.bytes);
    }
    const std::int32_t w = CharWidth() * c.fontSize / 24;  // the fake font is proportional
    const std::int32_t expected = (view::TwipsToLayoutX(doc, 1440) - 2 * w) / w;
    ASSERT_GT(expected, 2);
    std::string run;
    for (std::int32_t i = 0; i < expected; ++i) run += c.fill;
    runs.push_back(run);
  }
  const std::string html = Save();
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_NE(html.find("ab" + runs[i] + "c"), std::string::npos) << cases[i].fill << "\n" << html;
    EXPECT_EQ(html.find("ab" + runs[i] + cases[i].fill + "c"), std::string::npos) << cases[i].fill;
  }
}

// Symbol-font characters drawn with the Qt canvas: one image per character and format, used
// again wherever the same character comes back in the same format.
class HtmlSymbolsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::EnsureQtApplication(); }
  void SetUp() override {
    canvases.emplace();
    root.Options().SaveAsWeb.SepFldr = true;
    RegisterHtmlWriter();
  }
  void TearDown() override { canvases.reset(); }

  platform::TQtFontBackend qtFonts;
  TProcessRoot root{qtFonts};
  std::optional<platform::TQtCanvasScope> canvases;
  testsupport::TempDir dir;
};

TEST_F(HtmlSymbolsTest, SymbolCharactersBecomeImagesDrawnOnce) {
  TDoc doc(true);
  const std::int32_t symbol = FontManager()->FindOrAddFont("Symbol", 2, false);
  Content content;
  content.Text("x ").Tag(cfFont, symbol).Text("ab").Tag(tcWideChar, 0xF061).Tag(cfBold, 1).Text("a").ParEnd();
  doc.Par(0)->SetContent(content.bytes);
  const std::string page = dir.File("sym.html");
  ASSERT_EQ(SaveAsWebPage(doc, page), srSaved);
  const std::string html = testsupport::ReadFile(page);
  std::vector<std::string> sources;
  const std::regex img("<img border=0 src=\"([^\"]+)\">");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), img); it != std::sregex_iterator(); ++it)
    sources.push_back((*it)[1].str());
  ASSERT_EQ(sources.size(), 4u) << html;
  EXPECT_EQ(sources[0], sources[2]);  // "a" and U+F061 are one character of the font
  EXPECT_EQ(std::set<std::string>(sources.begin(), sources.end()).size(), 3u);
  for (const std::string& src : sources) {
    EXPECT_EQ(src.rfind("sym_files/symbol", 0), 0u) << src;
    const std::string bytes = testsupport::ReadFile(dir.File(src));
    TPNGImage png;
    ASSERT_TRUE(png.LoadFromMemory(bytes.data(), bytes.size())) << src;
    EXPECT_GT(png.Width(), 0);
    EXPECT_GT(png.Height(), 0);
    bool inked = false;
    TBitmap rgb = png;
    rgb.SetPixelFormat(24);
    for (std::int32_t y = 0; y < rgb.Height() && !inked; ++y)
      for (std::int32_t x = 0; x < rgb.Width() && !inked; ++x) inked = rgb.PixelValue(x, y) != 0xFFFFFF;
    EXPECT_TRUE(inked) << src;
  }
  EXPECT_EQ(Count(html, "\xEF\x81"), 0);  // no private-use character left as text

  // The clipboard form refers to the images by absolute addresses.
  ASSERT_EQ(SaveAsWebPage(doc, dir.File("clip.htm"), true), srSaved);
  const std::string clip = testsupport::ReadFile(dir.File("clip.htm"));
  EXPECT_EQ(Count(clip, "src=\"file://" + UrlEscape(dir.File("clip_files/symbol"), true)), 4) << clip;
}

}  // namespace
