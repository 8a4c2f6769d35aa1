// The web-page writer: a range of a document as UTF-8 HTML with inline CSS, one p element per
// paragraph, pictures as image files beside the page, the notes gathered after the body. It
// also gives the "HTML Format" clipboard text (fragment markers, absolute picture addresses,
// picture files moved instead of copied).
//
// A list paragraph is written with its label (number text or picture bullet, and the follower)
// in front of its text. Tabs are filled with spaces or their leader characters as many as span
// the tab in its laid-out line (the layout services measure them; one fill when nothing is
// laid out). Symbol-font characters become small PNG images, one file per character and font,
// size, weight, slant and colour, drawn on a memory canvas; without a drawing backend that
// keeps pixels they are written as their private-use characters.
//
// Everything that comes from the document or the file system (text, font names, bookmark
// names, link targets, file names) is escaped for the place it goes: text and attribute values
// with entities, CSS names quoted with CSS escapes, addresses percent-encoded. A link target
// that is neither a web address nor a fragment is a file: one whose first path segment holds a
// ":" ("javascript:...") gets "./" in front, so that it can never be read as a scheme.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "docfiles/DocSave.h"
#include "foundation/FormatRecords.h"
#include "platform/Core.h"

class TBitmap;

// One picture to be written as an image file for a web page: the chosen format, the output
// file name and the temporary file of each format made. The destructor deletes the
// temporary files.
class TImageInfo {
 public:
  // fmtPng 0, fmtGif 1, fmtJpeg 2; ChooseFormat also takes fmtSmallest 3.
  static constexpr int fmtPng = 0, fmtGif = 1, fmtJpeg = 2, fmtSmallest = 3;

  TImageInfo(const TSavedPicture& picture, const AnsiString& outputFileName);
  ~TImageInfo();
  TImageInfo(const TImageInfo&) = delete;
  TImageInfo& operator=(const TImageInfo&) = delete;

  // Writes the temporary file(s) and gives the output name the chosen format's extension.
  // The smallest format writes all three and takes PNG, then GIF when its file is smaller and
  // the picture has at most 256 colours, then JPEG (the kept one, or one made at quality 70)
  // when its file is smaller still; equal sizes keep the earlier format.
  // A format the picture cannot give falls back to one it can (GIF, when the picture cannot be
  // drawn as a bitmap, and PNG to JPEG for a picture kept as JPEG, else to PNG). False when
  // there is none.
  bool ChooseFormat(int format);

  int Format = fmtPng;
  // Known once the PNG file was made: 256 for a picture of at most 256 colours (the smallest
  // format may then be GIF), 0xFFFFFF for more; NotSet before.
  std::int32_t ColourCount = static_cast<std::int32_t>(0x80000000u);
  AnsiString OutputFileName;
  AnsiString TempFiles[3];
  std::int32_t WidthTwips = 0, HeightTwips = 0, ScaleX = 100, ScaleY = 100;

 private:
  // The temporary file of the format (written once); false when the picture cannot give it.
  bool WriteTemporaryFile(int format);
  TSavedPicture picture_;
  std::size_t tempSizes_[3] = {0, 0, 0};
};

// What the web page save gives the writer besides the document: the web fields and the image
// description of each picture (by picture handle). Set for the time of one save.
struct TWebPageJob {
  WideString Title, Keywords, Author;
  std::int32_t ImageCount = 0;
  AnsiString BackgroundFile;  // set by the writer
  bool ForClipboard = false;  // the "HTML Format" clipboard text
  std::map<std::int32_t, std::unique_ptr<TImageInfo>> Images;
};

// The job of the save in progress; nullptr outside a web page save.
TWebPageJob* CurrentWebPageJob();
class TScopedWebPageJob {
 public:
  explicit TScopedWebPageJob(TWebPageJob& job);
  ~TScopedWebPageJob();
  TScopedWebPageJob(const TScopedWebPageJob&) = delete;
  TScopedWebPageJob& operator=(const TScopedWebPageJob&) = delete;

 private:
  TWebPageJob* previous_;
};

// For the time of a web page save: notes numbered on through the whole document (a page has
// no pages of its own to restart on). When the main text holds a note reference, every
// section's footnotes and endnotes are set to continuous numbering and the automatically
// numbered references numbered again in document order, each kind from the first section's
// start number; all of it is set back at the end of the scope.
class TContinuousNoteNumbers {
 public:
  explicit TContinuousNoteNumbers(TDoc& doc);
  ~TContinuousNoteNumbers();
  TContinuousNoteNumbers(const TContinuousNoteNumbers&) = delete;
  TContinuousNoteNumbers& operator=(const TContinuousNoteNumbers&) = delete;

 private:
  struct TSavedNumber {
    class TField* Reference;
    std::int32_t Number;
    AnsiString Text;
  };
  TDoc& doc_;
  std::vector<std::pair<std::uint8_t, std::uint8_t>> restarts_;
  std::vector<TSavedNumber> numbers_;
};

// Registers WriteHtml as the web-page writer of SaveToFile.
void RegisterHtmlWriter();
int WriteHtml(TSaveContext& ctx);

// The "Save As Web Page" save without its dialog: fills the web fields from the document's
// properties and the options, describes every picture of the range as an image (options'
// DefImgFmt) and saves a copy of the document as the page. srSaved or srNotSaved.
int SaveAsWebPage(TDoc& doc, const AnsiString& pageFileName, bool forClipboard = false);

// ---- the pieces, for the writer and its tests
// A colour's HTML name or "#rrggbb".
AnsiString ColorToHtml(std::int32_t color);
// Automatic is black; with smart colours and a background set, adapted to the background.
std::int32_t HtmlColor(std::int32_t color);
std::int32_t TwipsToWebPixels(std::int32_t twips);
// Up to 15 significant digits, no trailing zeros, "." whatever the locale.
AnsiString CssNumber(double value);
// A font family name for CSS: as it is when it is plain words, else quoted with CSS escapes.
AnsiString CssFontFamily(const AnsiString& faceName8bit);
// Text content: runs of spaces as &nbsp; but the last, the reserved characters as entities,
// UTF-8.
AnsiString HtmlText(const WideString& text);
// An attribute value (to go between double quotes): &, <, > and " as entities, UTF-8.
AnsiString HtmlAttribute(const WideString& text);
// A URL for an attribute: backslashes as "/", spaces, quotes, angle brackets, controls and
// non-ASCII bytes (UTF-8) percent-encoded. With path every character that would change the
// meaning of a file path in a URL ("%", "#", "?", ";") is encoded too.
// One character drawn in the font (size in half-points) on a white bitmap of its text extent,
// reduced to a palette (symbol characters of web pages and e-books). False without a canvas that
// keeps pixels, or for an empty or absurd extent.
bool DrawSymbolCharacter(const AnsiString& face, std::int32_t charset, std::int32_t halfPoints, bool bold,
                         bool italic, std::int32_t color, WideChar c, TBitmap& out);
AnsiString UrlEscape(const AnsiString& utf8, bool path = false);
AnsiString ParFormatToCss(const TParFormat& format, bool asAttribute);
// cssOnly: the declarations without the last ";"; else the markup that opens and closes it.
void CharFormatToCss(const TCharFormat& format, bool cssOnly, std::int32_t baseFontSize,
                     AnsiString& open, AnsiString& close);
// The address a link target gets: web addresses with a scheme, "#..." as it is, anything else
// a file path made relative to pageFolder, resolved against documentFolder.
AnsiString ResolveLinkTarget(const AnsiString& target, const AnsiString& documentFolder,
                             const AnsiString& pageFolder);
