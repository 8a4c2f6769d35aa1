// A document file loaded into a document of its own, never shown, and its first page painted
// into a bitmap: the preview of a clip of the clip-name list and of the clip library.
#pragma once

#include <cstdint>
#include <memory>

#include "docfiles/DocLoad.h"
#include "platform/Bitmap.h"
#include "platform/Core.h"

class TDoc;

class TDocPreviewer {
 public:
  TDocPreviewer();
  ~TDocPreviewer();
  TDocPreviewer(const TDocPreviewer&) = delete;
  TDocPreviewer& operator=(const TDocPreviewer&) = delete;

  // The previewed document; a caller may build one itself, assign it and set Loaded.
  std::unique_ptr<TDoc> Doc;
  bool Loaded = false;

  // Loads the file (format dfDetect: detected) without any question; false (and no
  // document) when it cannot be read.
  bool LoadFile(const AnsiString& fileName, TDocFormat format = dfDetect);
  // Paints the first page at 100 % into bitmap, which becomes at least the screen's size and
  // at least the page and 20 pixels each way, the page at the top left. Field shading and
  // formatting marks are left out unless the document asks for shading while rendering.
  // False without a loaded document.
  bool DrawFirstPage(TBitmap& bitmap, std::int32_t screenWidth, std::int32_t screenHeight);
  void FreeDocument();
};
