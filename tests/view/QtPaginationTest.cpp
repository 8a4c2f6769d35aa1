// Pagination end to end with the Qt fonts and the project's font files: the formatting sample
// and a 50-page document from the benchmark generator, loaded and paginated completely; the
// page count and each page's first line are compared with committed dumps
// (QV_UPDATE_REFERENCES=1 rewrites them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "docfiles/DocLoad.h"
#include "document/Fields.h"
#include "foundation/ProcessRoot.h"
#include "platform/qt/QtFonts.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/view/ViewTestSupport.h"
#include "view/LayoutDump.h"
#include "view/Page.h"
#include "view/Pagination.h"

namespace fs = std::filesystem;

namespace {

class QtPaginationTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::EnsureQtApplication(); }

  platform::TQtFontBackend qtFonts;
  TProcessRoot root{qtFonts};
  platform::TScopedService<ILayoutServices> layout{LayoutServicesSlot, view::LayoutServicesInstance()};
  TFieldServicesScope fields;

  bool Load(TDoc& doc, const std::string& path) {
    TDocOpeningOptions options;
    options.FileName = testsupport::PrivateCopy(path);
    options.WholeDocument = true;
    options.NoCopyQuestion = true;
    options.NoFormatQuestion = true;
    return ::Load(doc, options);
  }
  void ExpectReference(const std::string& name, const std::string& dump) {
    const std::string reference = QV_TEST_DATA_DIR "/layout/" + name;
    if (std::getenv("QV_UPDATE_REFERENCES")) std::ofstream(reference, std::ios::binary) << dump;
    EXPECT_EQ(dump, testsupport::ReadFile(reference));
  }
  static std::string FirstLines(TDoc& doc) {
    view::TLayoutDumpOptions o;
    o.Runs = false;
    o.FirstLineOnly = true;
    return view::DumpLayout(doc, o);
  }
};

TEST_F(QtPaginationTest, FormattingSample) {
  TDoc doc(true);
  ASSERT_TRUE(Load(doc, QV_TEST_DATA_DIR "/rtf/lo-formatting.rtf"));
  view::ResetPages(doc);
  view::Paginate(doc, 0, 0, 0);
  EXPECT_GE(view::PageCount(doc), 1);
  view::CompletePagination(doc);
  EXPECT_TRUE(doc.Flag(view::dsPagesComplete));
  ExpectReference("lo-formatting-pages.txt", FirstLines(doc));
}

TEST_F(QtPaginationTest, FiftyPagesOfTheBenchmarkDocument) {
  const fs::path file = fs::temp_directory_path() / "quorvell-pagination-50.rtf";
  const std::string command = "python3 '" QV_SOURCE_DIR "/bench/make_big_rtf.py' '" + file.string() + "' 0.2";
  ASSERT_EQ(std::system(command.c_str()), 0);
  TDoc doc(true);
  ASSERT_TRUE(Load(doc, file.string()));
  fs::remove(file);
  view::ResetPages(doc);
  // Asking for page 0 builds one page (and what keep rules pull in).
  view::Paginate(doc, 0, 0, 0);
  EXPECT_LE(view::PageCount(doc), 2);
  EXPECT_FALSE(doc.Flag(view::dsPagesComplete));
  view::CompletePagination(doc);
  EXPECT_TRUE(doc.Flag(view::dsPagesComplete));
  EXPECT_GE(view::PageCount(doc), 30);
  ExpectReference("big-50-pages.txt", FirstLines(doc));
}

}  // namespace
