/*
 * Loads a file into a private document and renders its first page to a bitmap. LoadFile, or a
 * caller assigning Doc and Loaded itself, comes first; DrawFirstPage then paginates if needed and
 * paints on a memory canvas. While painting it changes the program's view options for a moment and
 * restores them.
 */
#include "view/ui/DocPreviewer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "document/Document.h"
#include "document/DocumentFlags.h"
#include "foundation/Colors.h"
#include "foundation/Options.h"
#include "platform/BitmapCanvas.h"
#include "platform/Canvas.h"
#include "view/Page.h"
#include "view/PaintPage.h"
#include "view/Paint.h"
#include "view/Pagination.h"

TDocPreviewer::TDocPreviewer() = default;

TDocPreviewer::~TDocPreviewer() { FreeDocument(); }

void TDocPreviewer::FreeDocument() {
  Doc.reset();
  Loaded = false;
}

bool TDocPreviewer::LoadFile(const AnsiString& fileName, TDocFormat format) {
  // Dropped before the checks, so a failed load leaves no document and not the previous one.
  FreeDocument();
  // A clip that is not there shows nothing (and no message).
  struct stat st{};
  // Directories and other special files are refused as well.
  if (::stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  auto doc = std::make_unique<TDoc>(true);
  doc->SetFlag(dsNoLoadQuestions, true);
  TDocOpeningOptions options;
  options.Source = dsFile;
  options.FileName = fileName;
  options.Format = format;
  options.WholeDocument = true;
  options.NoFormatQuestion = true;
  options.NoCopyQuestion = true;
  // Doc is assigned only after success; on failure the local pointer frees the half-loaded
  // document.
  if (!doc->Load(options)) return false;
  Doc = std::move(doc);
  Loaded = true;
  return true;
}

bool TDocPreviewer::DrawFirstPage(TBitmap& bitmap, std::int32_t screenWidth, std::int32_t screenHeight) {
  if (!Loaded || Doc == nullptr) return false;
  TDoc& doc = *Doc;
  if (doc.Zoom != 100) doc.SetZoom(100);
  if (view::PageCount(doc) == 0) view::Paginate(doc, 0, 0, 0);
  TPage* page = view::PageAt(doc, 0);
  if (page == nullptr) return false;
  const TPageSetup& setup = doc.PageSetupSectionOfPage(0)->PageSetup;
  const std::int32_t pageWidth = std::max(1, doc.TwipsToPixelsX(setup.PageWidth));
  const std::int32_t pageHeight = std::max(1, doc.TwipsToPixelsY(setup.PageHeight));
  // A page 794 wide on a 1024 screen gives 1024; one 1200 wide gives 1220.
  const std::int32_t width = std::max(screenWidth, pageWidth + 20);
  const std::int32_t height = std::max(screenHeight, pageHeight + 20);
  std::unique_ptr<platform::TCanvas> canvas = platform::CreateMemoryCanvas(width, height);
  if (canvas == nullptr) return false;
  canvas->FillSolidRect({0, 0, width, height}, view::PaletteColor(csPageBackground));
  // No field shading and no formatting marks in the picture, unless the document asks.
  TOptions* o = Options();
  TViewOptions saved;
  if (o != nullptr) {
    // These options are shared with the rest of the program, so they are copied here and put back
    // after drawing. The failure returns all lie above this point.
    saved = o->View;
    if (!doc.Flag(dsShadeInRendering)) {
      o->View.FldShading = 0;
      o->View.SpecSymbols = false;
    }
  }
  // The earlier value is kept, not assumed false, so a flag already set stays set.
  const bool rendering = doc.Flag(dsRendering);
  doc.SetFlag(dsRendering, true);
  view::DrawPage(*page, *canvas, 0, NotSet, 0);
  doc.SetFlag(dsRendering, rendering);
  if (o != nullptr) o->View = saved;
  return platform::CanvasToBitmap(*canvas, bitmap);
}
