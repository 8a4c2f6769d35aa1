// Line building with the Qt font backend and the project's fonts: a few numbers worked out
// from the font files themselves ('hmtx' advances x pixels per em / unitsPerEm, rounded;
// 'kern' pairs scaled the same way), every RTF file of the tests and of the shared corpus laid
// out completely, and a committed dump of a small document's lines that shows any change of
// line breaking as a diff.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "docfiles/DocLoad.h"
#include "document/Section.h"
#include "foundation/Fonts.h"
#include "foundation/ProcessRoot.h"
#include "platform/qt/QtFonts.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/view/ViewTestSupport.h"

namespace fs = std::filesystem;

namespace {

using namespace viewtest;

class QtLayoutTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::EnsureQtApplication(); }

  platform::TQtFontBackend qtFonts;
  TProcessRoot root{qtFonts};
  platform::TScopedService<ILayoutServices> layout{LayoutServicesSlot, view::LayoutServicesInstance()};

  bool Load(TDoc& doc, const std::string& path) {
    TDocOpeningOptions options;
    options.FileName = testsupport::PrivateCopy(path);
    options.WholeDocument = true;
    options.NoCopyQuestion = true;
    options.NoFormatQuestion = true;
    return ::Load(doc, options);
  }
  // Lays out every paragraph at the text width of its section.
  static void LayOutAll(TDoc& doc) {
    for (std::int32_t i = 0; i < doc.ParCount(); ++i) {
      TPar& par = *doc.Par(i);
      const TSection* section = doc.PageSetupSectionOf(i);
      std::int32_t width = 9360;
      if (section != nullptr) {
        const TPageSetup& ps = section->PageSetup;
        width = ps.PageWidth - ps.MarginLeft - ps.MarginRight;
        if (width < 720) width = 720;
      }
      par.Reformat(true, width);
    }
  }
  std::int32_t FontIndex(const char* name) { return FontManager()->FindOrAddFont(name, 0, false); }
};

TEST_F(QtLayoutTest, AvatarInLiberationSansWithAndWithoutKerning) {
  TDoc doc(true);
  for (bool kerning : {false, true}) {
    Content content;
    content.Tag(0, FontIndex("Liberation Sans")).Tag(1, 24);
    if (kerning) content.Tag(21, 2);
    content.Text("AVATAR").ParEnd();
    TPar* par = doc.AppendNewPar(stMain);
    par->SetContent(content.bytes);
    par->FormatLines(0, 100000);
    const view::TLine& line = LineOf(*par, 0);
    const std::vector<std::int32_t> all = line.XPositions().Values();
    const std::vector<std::int32_t> x(all.begin(), all.begin() + 7);
    // 12 pt at 8 x 96 dpi is 128 pixels per em; advances A 1366, V 1366, T 1251, R 1479 of
    // 2048 units give 85, 85, 78, 92; the pairs AV, VA, AT, TA are -152 units, -9.5 -> -10.
    if (kerning)
      EXPECT_EQ(x, (std::vector<std::int32_t>{0, 75, 150, 225, 293, 378, 470}));
    else
      EXPECT_EQ(x, (std::vector<std::int32_t>{0, 85, 170, 255, 333, 418, 510}));
    // usWinAscent 1854 and usWinDescent 434 of 2048 at 128 pixels per em: 116 and 27
    // layout units, about 14.5 and 3.4 pixels (the external leading is shared out above and
    // below).
    EXPECT_NEAR(line.LayoutAscent, 116, 2);
    EXPECT_NEAR(line.Ascent, 15, 1);
    EXPECT_NEAR(line.Descent, 4, 1);
  }
}

TEST_F(QtLayoutTest, FormattingSampleBreaksAsTheAdvancesGive) {
  TDoc doc(true);
  ASSERT_TRUE(Load(doc, QV_TEST_DATA_DIR "/rtf/lo-formatting.rtf"));
  TPar& par = *doc.Par(1);
  ASSERT_EQ(testsupport::Bytes(par.PlainText).substr(0, 9), "The first");
  // 6.5 inches: one line; the text ends at the sum of the Liberation Serif advances of its
  // regular, bold and italic runs.
  par.FormatLines(0, 4992);
  ExpectInvariants(par);
  ASSERT_EQ(par.LineCount(), 1);
  EXPECT_EQ(LineOf(par, 0).XPositions()[static_cast<std::size_t>(par.CharCount()) - 1], 3676);
  // Two inches and one and a half inches.
  par.FormatLines(0, 1024);
  EXPECT_EQ(LineTexts(par),
            (Strings{"The first paragraph ", "has bold words, ", "italic words and ", "underlined words.\x02"}));
  par.FormatLines(0, 768);
  EXPECT_EQ(LineTexts(par), (Strings{"The first ", "paragraph has ", "bold words, ", "italic words ",
                                      "and underlined ", "words.\x02"}));
}

TEST_F(QtLayoutTest, EveryRtfFileLaysOutCompletely) {
  std::vector<std::string> files;
  for (const char* dir : {QV_TEST_DATA_DIR "/rtf", QV_SHARED_DIR "/corpus"}) {
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
      if (entry.is_regular_file() && entry.path().extension() == ".rtf") files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    TDoc doc(true);
    if (!Load(doc, path)) continue;
    LayOutAll(doc);
    for (std::int32_t i = 0; i < doc.ParCount(); ++i) {
      TPar& par = *doc.Par(i);
      ExpectInvariants(par, path + " paragraph " + std::to_string(i));
      for (int zoom : {50, 100, 150, 500}) {
        doc.Zoom = doc.ZoomY = zoom;
        for (std::int32_t l = 0; l < par.LineCount(); ++l) {
          view::TLine& line = LineOf(par, l);
          line.ComputeZoomedWidths();
          std::int64_t sum = static_cast<std::int64_t>(line.XPositions().front()) * zoom / 800;
          for (std::int32_t w : line.ZoomedWidths) sum += w;
          const std::int64_t end = static_cast<std::int64_t>(line.XPositions().back()) * zoom / 800;
          EXPECT_LE(std::llabs(sum - end), 1) << "paragraph " << i << " line " << l << " zoom " << zoom;
        }
      }
      doc.Zoom = doc.ZoomY = 100;
    }
  }
}

// paragraph, line, first character, count, content offset and length, x positions, ascent,
// descent, height.
std::string DumpLines(TDoc& doc) {
  std::ostringstream out;
  for (std::int32_t i = 0; i < doc.ParCount(); ++i) {
    TPar& par = *doc.Par(i);
    for (std::int32_t l = 0; l < par.LineCount(); ++l) {
      const view::TLine& line = LineOf(par, l);
      out << i << ' ' << l << " first " << line.FirstChar << " count " << line.CharCount << " content "
          << line.ContentOffset << '+' << line.ContentLength << " x";
      for (std::int32_t x : line.XPositions().Values()) out << ' ' << x;
      out << " ascent " << line.Ascent << " descent " << line.Descent << " height " << line.Height << '\n';
    }
  }
  return out.str();
}

TEST_F(QtLayoutTest, DumpOfTheFormattingSampleAtThreeInches) {
  TDoc doc(true);
  ASSERT_TRUE(Load(doc, QV_TEST_DATA_DIR "/rtf/lo-formatting.rtf"));
  for (std::int32_t i = 0; i < doc.ParCount(); ++i) doc.Par(i)->Reformat(true, 4320);
  const std::string dump = DumpLines(doc);
  const std::string reference = QV_TEST_DATA_DIR "/view/lo-formatting-lines.txt";
  if (std::getenv("QV_UPDATE_REFERENCES")) {
    fs::create_directories(fs::path(reference).parent_path());
    std::ofstream(reference) << dump;
  }
  EXPECT_EQ(dump, testsupport::ReadFile(reference));
}

}  // namespace
