// Save As Web Page without widgets: the names of the image files a page's pictures become
// ("Img00001.png" beside the page, numbered by a counter that the program keeps from save to
// save), the pictures of a document collected once each with their image descriptions, the
// format of each chosen, and the page saved with them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "docfiles/HtmlWriter.h"
#include "platform/Core.h"

class TDoc;

inline constexpr std::int32_t MaxWebImageNumber = 99999;
// ".png", ".gif", ".jpg" for the formats 0 to 2.
const char* WebImageExtension(int format);

// The numbering of the image files of one page.
struct TWebImageNaming {
  AnsiString Folder;        // the page's folder, with its trailing "/"
  bool Restart = false;     // "RestartImgNum" or "SepFldr": numbers from 1, existing files not looked at
  bool Clipboard = false;   // the clipboard's page: the tick count leads every number
  std::uint64_t Tick = 0;
  std::int32_t Counter = 1;  // the next number, 1 to 99999
};

// The next image file name: Folder + "Img" + the counter to five digits + "." (the extension
// follows the format). The counter advances and wraps from 99999 to 1; unless Restart is on,
// numbers whose file exists with any of the three extensions are passed over.
AnsiString NextImageFileName(TWebImageNaming& naming);

struct TWebImage {
  std::int32_t Handle = 0;  // the picture's handle in the document
  std::unique_ptr<TImageInfo> Info;
};

class TWebPagePlan {
 public:
  TWebImageNaming Naming;
  std::vector<TWebImage> Images;

  // Every picture and object of the paragraphs (the range's when given, else those of the main
  // text, the footnotes and the endnotes), each picture once, a paragraph's picture bullet
  // before its content; each named by NextImageFileName.
  void Collect(TDoc& doc, const TDocRange* range = nullptr);
  // Every image gets the format (0 PNG, 1 GIF, 2 JPEG, 3 the smallest).
  void ChooseAll(int format);
  // The images in list order named Folder + "Img00001", "Img00002", ... with their extensions.
  void NumberFromOne();
  // The typed name (its format's extension added when it has none) for the image at index;
  // any other image of that name gets new names from NextImageFileName. False when no file of
  // that name can be created (the name stays).
  bool Rename(std::size_t index, const AnsiString& typed);
  // The page saved as a copy of the document, with these images and web fields.
  int Save(TDoc& doc, const AnsiString& pageFileName, const WideString& title, const WideString& keywords,
           const WideString& author);
};
