// layoutdump IN [--qt] [--draft] [--no-runs] [--first-lines] [--page N]
//
// Loads IN (format detected), paginates it completely (or, with --page N, until page N
// exists) and prints the layout dump of tests/data/layout: pages, their lines and the runs of
// each line. Fonts are the fake test fonts unless --qt asks for the installed fonts through
// Qt (run with QT_QPA_PLATFORM=offscreen). --draft paginates in draft view, --no-runs prints
// each line's plain text instead of its runs, --first-lines only the first line of each page.
// Exit status: 0 printed, 1 the load failed, 64 bad arguments.
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "docfiles/DocLoad.h"
#include "document/Document.h"
#include "document/Fields.h"
#include "formats/Formats.h"
#include "foundation/ProcessRoot.h"
#include "platform/FakeFonts.h"
#include "platform/qt/QtFonts.h"
#include "view/LayoutDump.h"
#include "view/Line.h"
#include "view/Pagination.h"

int main(int argc, char** argv) {
  const char* input = nullptr;
  bool qt = false;
  bool draft = false;
  std::int32_t page = view::AllPages;
  view::TLayoutDumpOptions options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--qt") == 0) {
      qt = true;
    } else if (std::strcmp(argv[i], "--draft") == 0) {
      draft = true;
    } else if (std::strcmp(argv[i], "--no-runs") == 0) {
      options.Runs = false;
    } else if (std::strcmp(argv[i], "--first-lines") == 0) {
      options.FirstLineOnly = true;
    } else if (std::strcmp(argv[i], "--page") == 0 && i + 1 < argc) {
      page = std::atoi(argv[++i]);
    } else if (input == nullptr && argv[i][0] != '-') {
      input = argv[i];
    } else {
      input = nullptr;
      break;
    }
  }
  if (input == nullptr) {
    std::fprintf(stderr, "usage: layoutdump IN [--qt] [--draft] [--no-runs] [--first-lines] [--page N]\n");
    return 64;
  }
  std::unique_ptr<QGuiApplication> app;
  std::unique_ptr<platform::TFontBackend> fonts;
  if (qt) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    app = std::make_unique<QGuiApplication>(argc, argv);
    fonts = std::make_unique<platform::TQtFontBackend>();
  } else {
    fonts = std::make_unique<platform::TFakeFontBackend>();
  }
  TProcessRoot root(*fonts);
  root.Register(LayoutServicesSlot, view::LayoutServicesInstance());
  // Every format the program opens.
  RegisterFormats();
  TFieldServicesScope fields;
  TDoc doc(true);
  if (!LoadFile(doc, input, dfDetect, true)) {
    std::fprintf(stderr, "layoutdump: cannot load %s\n", input);
    return 1;
  }
  if (draft) doc.ViewMode = vmDraft;
  view::ResetPages(doc);
  if (page == view::AllPages)
    view::CompletePagination(doc);
  else
    view::Paginate(doc, 0, page, 0);
  const std::string dump = view::DumpLayout(doc, options);
  std::fwrite(dump.data(), 1, dump.size(), stdout);
  return 0;
}
