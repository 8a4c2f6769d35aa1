/*
 * Turns a document into a zipped e-book package: XHTML chapters, style sheets, images, embedded
 * fonts, a navigation map and a package document. TryWriteEbook first splits paragraphs at page
 * breaks and full-page pictures, then WritePasses runs one or more TEbookPass objects, each
 * writing the whole file anew with its own chapter size limit. Inside a pass the order matters:
 * fields are numbered and chapters divided, formats are counted, and the item numbers of those
 * counts become the class names that the style sheet defines and the chapters look up. Writing the
 * chapters also collects images and the cover's file name, so navigation map and package document
 * come last. The remaining functions find cover pictures and render them to bitmaps.
 */
#include "formats/Ebook.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <memory>
#include <unordered_map>
#include <vector>

#include "docfiles/DocSave.h"
#include "docfiles/HtmlWriter.h"
#include "document/Document.h"
#include "document/Dispatcher.h"
#include "document/FieldInstr.h"
#include "document/Fields.h"
#include "document/Lists.h"
#include "document/Operation.h"
#include "document/Paragraph.h"
#include "document/Pictures.h"
#include "formats/EbookChapters.h"
#include "formats/EbookFonts.h"
#include "foundation/ColorReduction.h"
#include "foundation/Content.h"
#include "foundation/Files.h"
#include "foundation/Fonts.h"
#include "foundation/FormatRecords.h"
#include "foundation/FrequencyMemList.h"
#include "foundation/StrUtils.h"
#include "foundation/Options.h"
#include "foundation/PNG.h"
#include "foundation/Unicode.h"
#include "foundation/Units.h"
#include "foundation/Zip.h"
#include "platform/BitmapCanvas.h"
#include "platform/Canvas.h"
#include "platform/Fonts.h"
#include "platform/AtomicFile.h"
#include "platform/Jpeg.h"
#include "platform/Locale.h"

namespace {

// The Windows charset value of symbol fonts. Their codes select glyphs of that one font, so such
// characters are drawn as images instead of being written as text.
constexpr std::int32_t SymbolCharset = 2;
constexpr std::uint8_t ftToc = 13;
// Bytes of finished chapter markup. WritePasses compares it with the book's total, to see whether
// splitting by size was needed at all, and with the largest file, to see whether to split finer.
constexpr std::int64_t ChapterSizeTarget = 250000;
constexpr const char* Crlf = "\r\n";

constexpr const char* OpfNamespace = "http://www.idpf.org/2007/opf";
constexpr const char* DcNamespace = "http://purl.org/dc/elements/1.1/";
constexpr const char* NcxNamespace = "http://www.daisy.org/z3986/2005/ncx/";
constexpr const char* ContainerNamespace = "urn:oasis:names:tc:opendocument:xmlns:container";

// Pairs a Windows primary language number with the language code written to the package.
struct TLanguageCode {
  int Id;
  const char* Code;
};
// Searched from the front by EbookLanguageTag, so of two entries with one number the first wins:
// 26 gives "hr".
constexpr TLanguageCode LanguageCodes[] = {
    {54, "af"}, {1, "ar"},  {77, "as"}, {44, "az"}, {35, "be"}, {2, "bg"},  {69, "bn"}, {3, "ca"},  {5, "cs"},
    {6, "da"},  {7, "de"},  {8, "el"},  {9, "en"},  {10, "es"}, {37, "et"}, {45, "eu"}, {41, "fa"}, {11, "fi"},
    {56, "fo"}, {12, "fr"}, {86, "gl"}, {71, "gu"}, {13, "he"}, {57, "hi"}, {26, "hr"}, {14, "hu"}, {43, "hy"},
    {33, "id"}, {15, "is"}, {16, "it"}, {17, "ja"}, {55, "ka"}, {63, "kk"}, {75, "kn"}, {18, "ko"}, {96, "ks"},
    {64, "ky"}, {39, "lt"}, {38, "lv"}, {47, "mk"}, {76, "ml"}, {80, "mn"}, {78, "mr"}, {62, "ms"}, {97, "ne"},
    {19, "nl"}, {20, "no"}, {72, "or"}, {21, "pl"}, {22, "pt"}, {24, "ro"}, {25, "ru"}, {79, "sa"}, {89, "sd"},
    {26, "sh"}, {27, "sk"}, {36, "sl"}, {28, "sq"}, {29, "sv"}, {65, "sw"}, {73, "ta"}, {74, "te"}, {30, "th"},
    {31, "tr"}, {68, "tt"}, {34, "uk"}, {32, "ur"}, {67, "uz"}, {42, "vi"}, {4, "zh"},
};

// Computes a * b / c, rounded to the nearest whole number with halves away from zero, for a
// positive c. The product is formed in 64 bits so that two 32-bit factors cannot overflow it.
// Example: 96 * 1000 / 1440 is 96000 + 720 = 96720, divided by 1440 gives 67. A zero divisor gives
// -1.
std::int32_t MulDivRound(std::int64_t a, std::int64_t b, std::int64_t c) {
  if (c == 0) return -1;
  const std::int64_t p = a * b;
  return static_cast<std::int32_t>((p >= 0 ? p + c / 2 : p - c / 2) / c);
}

AnsiString Utf8(const WideString& w) { return WideToUtf8(w); }

// Text for XML: the reserved characters as entities, the characters XML cannot hold left out.
WideString XmlSafeText(const WideString& text) {
  WideString clean;
  clean.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const WideChar c = text[i];
    // XML 1.0 allows no control characters below 0x20 except tab, line feed and carriage return,
    // not even as entities, and one such character would make the whole chapter unreadable to a
    // parser.
    if (c < 0x20 && c != 9 && c != 10 && c != 13) continue;
    if (c == 0xFFFE || c == 0xFFFF) continue;
    // A high surrogate is kept only together with the low one after it, and both are consumed
    // here. A lone half is dropped because it has no valid UTF-8 form: D83D DE00 stays, while D83D
    // followed by "A" leaves just the "A".
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        clean += c;
        clean += text[++i];
      }
      continue;
    }
    // A low surrogate that gets this far had no high one before it, since pairs are consumed
    // above.
    if (c >= 0xDC00 && c <= 0xDFFF) continue;
    clean += c;
  }
  return clean;
}

// Escapes byte by byte after the conversion to UTF-8, which works because the four reserved
// characters are ASCII and cannot occur inside a multi-byte sequence. The double quote is escaped,
// so the result fits element text and double-quoted attributes. Text that already holds entities
// would be escaped a second time.
AnsiString XmlText(const WideString& text) {
  AnsiString out;
  const AnsiString utf8 = Utf8(XmlSafeText(text));
  out.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// The cast to unsigned char is needed because tolower is undefined for negative values, which
// plain char can give for bytes above 127.
AnsiString LowerAscii(AnsiString s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

TOptions* Opt() { return Options(); }

// An index outside the font table, or no font manager, gives 0, so an unknown font is treated as
// an ordinary text font and not as a symbol font.
std::int32_t FontCharset(std::int32_t font) {
  TFontManager* fm = FontManager();
  if (fm == nullptr || font < 0 || font >= fm->FontCount()) return 0;
  return fm->FontTable[static_cast<std::size_t>(font)]->Charset;
}
bool IsSymbolFont(std::int32_t font) { return FontCharset(font) == SymbolCharset; }

// An empty result means that the font is unknown; CharFormatToCss then writes no font family and
// EmbedFonts passes the format over.
AnsiString FaceNameOf(std::int32_t font) {
  TFontManager* fm = FontManager();
  if (fm == nullptr || font < 0 || font >= fm->FontCount()) return AnsiString();
  return fm->FaceName(font);
}

// One character of a symbol font drawn on white at its text extent.
bool DrawSymbol(const TCharFormat& f, WideChar c, TBitmap& out) {
  // Bold and italic count only when they are exactly 1, so an unset field draws upright and
  // regular.
  return DrawSymbolCharacter(FaceNameOf(f.Font), FontCharset(f.Font), f.FontSize, f.Bold == 1, f.Italic == 1,
                             f.TextColor, c, out);
}

// The character format fields the style sheet distinguishes, with the line height.
struct TCssCharFormat {
  // Items of this type are kept as raw bytes in TLevelFormats::Chars and copied back with memcpy,
  // so the fields must stay trivially copyable.
  TCharFormat Format;
  // Part of the key, so equal character formats in paragraphs of different line height get classes
  // of their own. It stays unset when the whole document has uniform spacing.
  std::int32_t LineHeight = NotSet;
};

// Unsets, by field index, what the paragraph rules do not express, so that paragraphs differing
// only in those fields share one class. The numbers follow the field order of TParFormat and must
// be changed together with it.
void ClearNonCssParFields(TParFormat& f) {
  for (int i = 6; i <= 18; ++i)
    if (i != 11 && i != 12) f[i] = NotSet;
}

// The formats used at one outline level, 0 for body text and 1 to 9 for headings. An item's index
// in Pars or Chars is also the number in its class name, so items must keep their places from the
// count until the last chapter is written.
struct TLevelFormats {
  TFrequencyMemList Pars{static_cast<std::int32_t>(sizeof(TParFormat))};
  TFrequencyMemList Chars{static_cast<std::int32_t>(sizeof(TCssCharFormat))};
  // Indexes of the formats that the level's own element rule carries; text or paragraphs with them
  // need no class. -1 until they are chosen, and still -1 for a level without text.
  std::int32_t BaseChar = -1;
  std::int32_t BasePar = -1;
  std::int32_t ZeroIndentItem = -1;  // the item whose only setting is a first-line indent of 0
  // Runs parallel to Chars.Items. True marks a format with nothing left after reduction against
  // the base: it has no rule, and WriteRun writes no span for it.
  std::vector<bool> Excluded;
  TCharFormat Base = DefaultCharFormat;
};

// Href is relative to the Ops folder, where the package document lies, while the keys of files_
// include that folder.
struct TManifestItem {
  AnsiString Id, Href, MediaType;
};

// Keeps the bytes so that AddImage can recognise a repeated picture. The Id "cover" marks the
// book's cover image.
struct TWrittenImage {
  AnsiString Name, Id;
  std::string Bytes;
};

// Run moves Bytes into the package's file map after the style sheet has been written, and File
// keeps the name for the manifest.
struct TEmbeddedFont {
  TInstalledFontFile File;
  std::string Bytes;
};

// The content of a paragraph as written: a list paragraph gets its label in front, followed by
// the tags that restore the paragraph's own start format.
const TMemory& ParagraphContent(TDoc& doc, TPar& p, TMemory& spliced, bool& labelled, bool htmlList) {
  // The returned reference points either into the paragraph or to the caller's spliced memory, so
  // spliced must live as long as the result is read.
  labelled = false;
  // A paragraph written as an HTML list item gets its marker from the reading program, so its
  // label text must not be put in front as well.
  const bool isList = !htmlList && p.Format.List != 0 && p.Format.List != NotSet;
  TPar* label = isList ? p.ListLabel.get() : nullptr;
  if (label == nullptr || label->CharCount() == 0) return p.Content;
  TCharFormat start;
  doc.GetCharFormatAtOffset(p, 0, start);
  // Replaying the label's tags from the default format gives the format in force at the label's
  // end. This matches the readers of the result, which also start from the default format.
  TCharFormat labelEnd = DefaultCharFormat;
  for (TContentCursor c(label->Content); !c.AtEnd(); c.Next())
    if (c.IsAttributeTag()) c.ApplyTo(labelEnd);
  spliced = TMemory();
  spliced.AppendMemory(label->Content);
  // Only fields in which the two formats differ get a tag. After a bold label in front of regular
  // text of the same font and size, a single tag turns bold off.
  for (int i = 0; i < CharFormatFieldCount; ++i)
    if (start[i] != labelEnd[i]) AppendTag(spliced, static_cast<std::uint8_t>(i), start[i]);
  spliced.AppendMemory(p.Content);
  labelled = true;
  return spliced;
}

// One complete attempt at writing the book with one chapter size limit. An object serves for a
// single Run: the tables, the manifest and the image list are filled but not emptied, so
// WritePasses makes a new one for each limit. The document and the options are held by reference
// and must outlive it.
class TEbookPass {
 public:
  TEbookPass(TDoc& doc, const TSaveDocAsEbook_Options& options, const AnsiString& identifier)
      : doc_(doc), options_(options), identifier_(identifier), rules_(doc) {}

  // Returns false when the file cannot be written. total and largest are byte counts of the
  // chapter files alone, without style sheets, images or fonts, and let the caller choose the next
  // limit.
  bool Run(std::int64_t limit, const AnsiString& fileName, std::int32_t& softStarts, std::int64_t& total,
           std::int64_t& largest);

 private:
  // ---- preparation
  void NumberFields();
  void FindCover();
  void FindGuideTargets();
  // ---- style sheet
  void CountFormats();
  void CountRun(int level, const TCharFormat& current, std::int64_t n, std::int32_t lineHeight);
  TCssCharFormat NormalizedForCss(const TCharFormat& f, std::int32_t lineHeight) const;
  std::int32_t LineHeightOf(const TPar& p) const;
  void ChooseBases();
  std::vector<TEmbeddedFont> EmbedFonts() const;
  void WriteStyleSheets();
  AnsiString ParFormatToCss(const TParFormat& f, std::int32_t base) const;
  AnsiString CharFormatToCss(const TCssCharFormat& f, bool baseRule, std::int32_t base) const;
  TParFormat WrittenParFormat(std::int32_t par, bool pictureChapter) const;
  // ---- chapters
  std::int64_t WriteChapter(std::size_t entry);
  void WriteParagraph(std::int32_t par, bool pictureChapter);
  void WriteContent(std::int32_t par, TPar& p);
  void Flush();
  void WriteRun(const WideString& text, const TCharFormat& f);
  // Text still pending comes before the markup in reading order, so it is flushed first, in the
  // format that is in force now.
  void Markup(const AnsiString& m) {
    Flush();
    line_ += m;
  }
  void WritePicture(std::int32_t handle, bool object, std::int32_t par);
  AnsiString SymbolImage(const TCharFormat& f, WideChar c);
  void WriteSymbolChar(WideChar c);
  AnsiString ChapterFileOf(std::int32_t par) const;
  // The level of a paragraph written as an item of a bulleted HTML list; -1 for any other.
  int HtmlListLevel(std::int32_t par) const;
  void ListMarkup(std::int32_t par);
  void CloseLists();
  // Both ends of the range count, and a negative FirstNoteChapter means that the book has no note
  // chapters.
  bool InNoteChapters() const {
    const auto e = static_cast<std::int32_t>(entry_);
    return division_.FirstNoteChapter >= 0 && e >= division_.FirstNoteChapter && e <= division_.LastNoteChapter;
  }
  AnsiString BookmarkLinkTarget(const AnsiString& name, bool always) const;
  AnsiString FieldLinkTarget(const TField* field, bool always) const;
  AnsiString NoteNumberText(const TField& reference) const;
  AnsiString AddImage(const std::string& bytes, const AnsiString& id, const char* ext, const char* type, bool dedupe);
  // ---- package
  AnsiString PackageDocument(bool withCover) const;
  AnsiString NavigationFile();
  void WriteNavPoint(AnsiString& out, int depth, std::size_t& next, int& count, int& greatest);

  TDoc& doc_;
  const TSaveDocAsEbook_Options& options_;
  AnsiString identifier_;
  TEbookChapterRules rules_;
  TEbookDivision division_;
  // Kept in ascending order of paragraph, as the binary search in ChapterFileOf needs. Merged
  // entries are left out, so their paragraphs resolve to the nearest file that starts before them.
  std::vector<std::pair<std::int32_t, AnsiString>> fileStarts_;  // first paragraph and name of every file
  AnsiString language_ = "en";
  std::map<AnsiString, std::string> files_;  // package path -> bytes
  std::vector<TManifestItem> manifest_;
  std::vector<TWrittenImage> images_;
  // The number of the last "img" file made; pictures and symbol images share the sequence.
  std::int32_t imageNumber_ = 0;
  // A field's place in the document's field list; it gives the anchor name, "a7" for number 7.
  std::unordered_map<const TField*, std::int32_t> anchorNumbers_;
  // The running count of automatically numbered note references in reading order, footnotes and
  // endnotes counted apart.
  std::unordered_map<const TField*, std::int32_t> runningNumbers_;
  // From a paragraph to the note whose text covers it, so that a number inside a note can find its
  // way back to the reference.
  std::unordered_map<std::int32_t, const TField*> noteTextOfPar_;
  // From the raw bytes of a reduced format plus the character to the image name. An empty name
  // records a symbol that could not be drawn, so it is not tried again.
  std::map<std::string, AnsiString> symbolImages_;
  TLevelFormats levels_[10];
  // True when each paragraph has line rule 1 with 240, that is single spacing; then no line height
  // is written for paragraphs or runs.
  bool uniformSpacing_ = true;
  // True writes list labels as ordinary text, and no paragraph becomes an HTML list item.
  bool manualLists_ = true;
  bool hasHtmlLists_ = false;
  int openListLevel_ = -1;  // the open list's level; -1 none
  bool openOrdered_ = false;
  // openCounter_ is the number the next item must carry to continue the open ordered list: 2 after
  // the first item, 3 after the second.
  std::int32_t openFormat_ = 0, openCounter_ = 0;
  std::set<std::int32_t> plainLists_;  // handles of the simple numbered lists written as ol
  // The pass's list formats: (left indent or NotSet, number format) pairs of the HTML list
  // paragraphs, each a class "l" + index unless it has no rule.
  TFrequencyMemList listFormats_{static_cast<std::int32_t>(2 * sizeof(std::int32_t))};
  // Runs parallel to the items of listFormats_ and is filled while the style sheet is written;
  // ListClass names no class for which this is false.
  std::vector<bool> listFormatHasRule_;
  std::array<std::int32_t, 2> ListFormatOf(std::int32_t par, int level) const;
  AnsiString ListClass(std::int32_t par, int level) const;
  void FindPlainNumberedLists();
  std::vector<TEmbeddedFont> fonts_;
  // cover
  TDocObject* cover_ = nullptr;
  std::int32_t coverPar_ = -1;
  // The file that holds a full-page cover; the package document takes it out of the linear reading
  // order and names it in the guide.
  AnsiString coverChapter_;
  // Bookmark names, not addresses. They are turned into links once the package document is made.
  AnsiString tocTarget_, startTarget_;
  const TField* tocField_ = nullptr;  // the table of contents when no bookmark names it
  // chapter state
  std::size_t entry_ = 0;
  bool coverChapter_now_ = false;
  bool pictureChapter_ = false;
  int level_ = 0;
  std::int32_t lineHeight_ = NotSet;
  // The format at the reading position. Pending text is written in it, so Flush must run before it
  // changes.
  TCharFormat current_ = DefaultCharFormat;
  int codePage_ = 1252;
  // Text collected since the last change of format or piece of markup, so that neighbouring pieces
  // share one span.
  WideString pending_;
  // Anchor names of hidden headings waiting for the next written paragraph, or for the end of the
  // chapter if none follows.
  std::vector<AnsiString> pendingAnchors_;
  const TField* link_ = nullptr;      // the field or note whose link is open
  bool linkDropsText_ = false;        // inside a NOTEREF to an auto-numbered note
  const TField* symbolField_ = nullptr;
  std::int32_t symbolFont_ = NotSet;
  AnsiString chapter_;
  // The element used for anchors left over at a chapter's end.
  AnsiString lastTag_ = "p";
  AnsiString line_;   // the paragraph's line being made
  AnsiString body_;   // the chapter's lines
};

// ---------------------------------------------------------------------------------------------
// Preparation

void TEbookPass::NumberFields() {
  // The start and end positions read here and by all link targets must be up to date before
  // anything is derived from them.
  doc_.UpdateFieldPositions();
  for (std::size_t i = 0; i < doc_.Fields.size(); ++i) {
    const TField* f = doc_.Fields[i].get();
    // The place in the whole document's field list makes an anchor name unique across the book, so
    // a link works from any chapter.
    anchorNumbers_[f] = static_cast<std::int32_t>(i);
    // A note may span several paragraphs, and each of them leads to the same field. The bounds
    // keep the range inside the document.
    if (f->Kind == fkNoteText)
      for (std::int32_t p = std::max(f->Start.Par, 0); p <= f->End.Par && p < doc_.ParCount(); ++p) noteTextOfPar_[p] = f;
  }
}

// A picture qualifies when it fills a page or measures at least 200 by 200 pixels at 96 per inch,
// with 1440 twips to the inch. The size is rounded before the test: a scaled width of 2993 twips
// gives 199.53 and passes as 200, while 2992 gives 199.47 and does not.
bool IsCoverCandidate(const TDocObject* o) {
  if (o == nullptr) return false;
  if (o->FitToPage != 0) return true;
  const std::int32_t w = MulDivRound(96, ScaleByPercent(o->ObjWidth, o->ScaleX), 1440);
  const std::int32_t h = MulDivRound(96, ScaleByPercent(o->ObjHeight, o->ScaleY), 1440);
  return w >= 200 && h >= 200;
}

// Compares without regard to ASCII case, which takes a scan of all bookmarks. If two names differ
// only in case, the one that comes first in the list is found. nullptr when there is none.
const TField* FindBookmark(TDoc& doc, const AnsiString& name) {
  const AnsiString lower = LowerAscii(name);
  for (const auto& [n, field] : doc.BookmarkNames)
    if (LowerAscii(n) == lower) return field;
  return nullptr;
}

// At most one candidate is marked as selected. Without one cover_ stays null, and the book gets
// neither a cover image nor a cover style sheet.
void TEbookPass::FindCover() {
  const std::vector<TAvailableCover> covers = ListCoverCandidates(doc_);
  for (std::size_t i = covers.size(); i-- > 0;)
    if (covers[i].Selected) {
      cover_ = covers[i].Picture;
      coverPar_ = covers[i].Paragraph;
      return;
    }
}

void TEbookPass::FindGuideTargets() {
  // The table of contents: the bookmark around the first TOC field's start.
  for (const auto& owned : doc_.Fields) {
    const TField* f = owned.get();
    if (f->Kind != fkField || f->FieldType != ftToc) continue;
    // Of the bookmarks that enclose the start of the table of contents the innermost is wanted, so
    // the one starting last is kept. Its Instruction serves as the name by which it is looked up
    // later.
    const TField* best = nullptr;
    for (const auto& [name, b] : doc_.BookmarkNames) {
      const bool before = b->Start.Par < f->Start.Par || (b->Start.Par == f->Start.Par && b->Start.Offset <= f->Start.Offset);
      const bool after = b->End.Par > f->Start.Par || (b->End.Par == f->Start.Par && b->End.Offset >= f->Start.Offset);
      if (before && after && (best == nullptr || b->Start.Par > best->Start.Par ||
                              (b->Start.Par == best->Start.Par && b->Start.Offset >= best->Start.Offset)))
        best = b;
    }
    // Without a bookmark around it the table of contents is reached by an anchor of its own.
    if (best != nullptr) tocTarget_ = best->Instruction;
    else tocField_ = f;
    // The first hyperlink inside the table of contents leads to its first entry, which is taken
    // for the beginning of the text. The search ends at that link even if it names no bookmark.
    for (const auto& inner : doc_.Fields) {
      const TField* h = inner.get();
      if (h->Kind != fkField || h->FieldType != ftHyperlink) continue;
      const bool inside = (h->Start.Par > f->Start.Par || (h->Start.Par == f->Start.Par && h->Start.Offset >= f->Start.Offset)) &&
                          (h->Start.Par < f->End.Par || (h->Start.Par == f->End.Par && h->Start.Offset <= f->End.Offset));
      if (!inside) continue;
      AnsiString address, bookmark, tip;
      ParseHyperlinkInstruction(h->Instruction, address, bookmark, tip);
      if (!bookmark.empty()) startTarget_ = bookmark;
      break;
    }
    // Only the first table of contents in the document is considered.
    break;
  }
  // Bookmarks the user named "toc" and "start", in any case, win over what was derived above, so
  // they are looked at last.
  if (FindBookmark(doc_, "toc") != nullptr) tocTarget_ = "toc";
  if (FindBookmark(doc_, "start") != nullptr) startTarget_ = "start";
}

// ---------------------------------------------------------------------------------------------
// Style sheet

std::int32_t TEbookPass::LineHeightOf(const TPar& p) const {
  // Gives a value only where the paragraph uses line rule 1, in which 240 is single spacing.
  // CharFormatToCss turns it into a percentage: 360 becomes 150%.
  if (uniformSpacing_) return NotSet;
  return p.Format.LineRule == 1 ? p.Format.LineSpacing : NotSet;
}

// Reduces a format to what the style sheet can tell apart. Counting and writing both go through
// here, because WriteRun finds a class by comparing bytes; a step done on one side alone would
// leave text without its class.
TCssCharFormat TEbookPass::NormalizedForCss(const TCharFormat& in, std::int32_t lineHeight) const {
  TCssCharFormat out;
  TCharFormat& f = out.Format;
  f = in;
  const TOptions* o = Opt();
  // Mode 0 drops font names, so the reading program chooses the font. Modes 1 and 2 keep them, and
  // with 2 Run also embeds the font files. Without options 1 applies.
  const int fontMode = o != nullptr ? o->LoadSave.EbookFntSave : 1;
  if (fontMode == 0) {
    f.Font = NotSet;
  } else if (f.Font != NotSet) {
    TFontManager* fm = FontManager();
    if (fm != nullptr && f.Font >= 0 && f.Font < fm->FontCount()) {
      // Table entries with the same FontId are folded into the one with the lowest charset, so
      // text that only switches between such entries keeps a single class.
      const std::int32_t id = fm->FontTable[static_cast<std::size_t>(f.Font)]->FontId;
      std::int32_t best = f.Font;
      for (int i = 0; i < fm->FontCount(); ++i) {
        const TRegFont& r = *fm->FontTable[static_cast<std::size_t>(i)];
        if (r.FontId == id && r.Charset < fm->FontTable[static_cast<std::size_t>(best)]->Charset) best = i;
      }
      f.Font = best;
    }
  }
  // Effects without a rule of their own are shown by the nearest one: double strike as strike,
  // shadow as bold. Embossed, engraved and automatically coloured text becomes colour 0.
  if (f.DoubleStrike == 1) f.Strike = 1;
  if (f.Shadow == 1) f.Bold = 1;
  if (f.TextColor == AutoColor || f.Emboss == 1 || f.Engrave == 1) f.TextColor = 0;
  // Cleared by index so that these fields cannot split one look into several classes. The numbers
  // follow the field order of TCharFormat.
  for (int i : {5, 7, 8, 9, 10, 11, 12, 13, 14, 18, 21, 22}) f[i] = NotSet;
  out.LineHeight = lineHeight;
  return out;
}

// Counts n characters of one format at its level. The weight is capped at 2^30 so that it fits 32
// bits.
void TEbookPass::CountRun(int level, const TCharFormat& current, std::int64_t n, std::int32_t lineHeight) {
  TCssCharFormat f = NormalizedForCss(current, lineHeight);
  levels_[level].Chars.Add(&f, static_cast<std::int32_t>(std::min<std::int64_t>(n, 1 << 30)));
  // Flush writes the lower-case letters of small capitals at 80 % of the size, so that size needs
  // an item too, or no class would be found for it. Size 24 gives (1920 + 50) / 100 = 19. Which
  // letters are lower case is not examined here, so both sizes get the full count.
  if (current.SmallCaps == 1 && f.Format.FontSize != NotSet) {
    f.Format.FontSize = MulDivRound(f.Format.FontSize, 80, 100);
    levels_[level].Chars.Add(&f, static_cast<std::int32_t>(std::min<std::int64_t>(n, 1 << 30)));
  }
}

// CountFormats and WriteParagraph both take a paragraph's format from here, because its class is
// found again by comparing the stored bytes.
TParFormat TEbookPass::WrittenParFormat(std::int32_t par, bool pictureParagraph) const {
  TParFormat f = doc_.Par(par)->Format;
  ClearNonCssParFields(f);
  // A picture paragraph is centred with no space around it, whatever the paragraph itself says.
  if (pictureParagraph) {
    f.SpaceBefore = 0;
    f.SpaceAfter = 0;
    f.Alignment = 1;
  }
  // Automatic spacing is no length.
  if (f.SpaceBefore == -20) f.SpaceBefore = 0;
  if (f.SpaceAfter == -20) f.SpaceAfter = 0;
  return f;
}

void TEbookPass::CountFormats() {
  // The range covers the main text and the note paragraphs, whichever of the two ends later.
  const std::int32_t last = std::max(rules_.NotesEnd(), rules_.MainCount() - 1);
  // The loop ends at the first paragraph that is not singly spaced. This must be settled before
  // the main loop, since LineHeightOf, called for each paragraph there, depends on the answer.
  uniformSpacing_ = true;
  for (std::int32_t par = 0; par <= last && uniformSpacing_; ++par) {
    const TParFormat& f = doc_.Par(par)->Format;
    uniformSpacing_ = f.LineRule == 1 && f.LineSpacing == 240;
  }
  std::int32_t notes[2] = {0, 0};
  for (std::int32_t par = 0; par <= last; ++par) {
    TPar& p = *doc_.Par(par);
    const int level = rules_.ParagraphLevel(par);
    // Each paragraph counts once for the paragraph formats, while character formats are weighted
    // by the length of their text. One long paragraph can therefore decide the base font but not
    // the base indents.
    const TParFormat pf = WrittenParFormat(par, division_.PictureParagraphs.count(par) != 0);
    levels_[level].Pars.Add(&pf, 1);
    TMemory spliced;
    bool labelled = false;
    // The same choice between label text and list item as in WriteContent, so that a label's
    // format is counted only when the label is really written.
    const TMemory& content = ParagraphContent(doc_, p, spliced, labelled, HtmlListLevel(par) >= 0);
    if (const int listLevel = HtmlListLevel(par); listLevel >= 0) {
      hasHtmlLists_ = true;
      const std::array<std::int32_t, 2> pair = ListFormatOf(par, listLevel);
      listFormats_.Add(pair.data(), 1);
    }
    const std::int32_t lineHeight = LineHeightOf(p);
    TCharFormat current = DefaultCharFormat;
    std::int64_t n = 0;
    for (TContentCursor c(content); !c.AtEnd(); c.Next()) {
      if (c.IsText()) {
        n += c.RunLength();
      } else if (c.IsCharacterTag()) {
        n += 1;
      } else if (c.IsAttributeTag()) {
        // A tag that repeats the value in force does not end the run; WriteContent passes over
        // such tags in the same way.
        if (current[c.Code()] == c.Value()) continue;
        if (n > 0) CountRun(level, current, n, lineHeight);
        n = 0;
        c.ApplyTo(current);
      } else if (c.IsExtentTag() && c.Code() == tcExtentStart) {
        const TField* f = doc_.FieldHandles.Resolve(c.Value());
        // References are met in reading order, so counting here gives the continuous numbers that
        // NoteNumberText may use. Index 0 counts footnotes, 1 endnotes.
        if (f != nullptr && f->Kind == fkNoteReference && f->AutoNumbered && f->NoteText != nullptr)
          runningNumbers_[f] = ++notes[f->NoteText->IsEndnote ? 1 : 0];
      }
    }
    // The last run has no tag after it to trigger its count.
    if (n > 0) CountRun(level, current, n, lineHeight);
  }
}

// Picks for each level the format its element rule will carry. The most frequent one is preferred,
// as each run in it is written without a span.
void TEbookPass::ChooseBases() {
  for (TLevelFormats& L : levels_) {
    if (L.Chars.Items.empty()) {
      L.Base = DefaultCharFormat;
      continue;
    }
    std::int32_t chosen = L.Chars.MaxIndex;
    // A base with underline or strike is avoided: in CSS a decoration drawn by the paragraph runs
    // on under its spans, and a span cannot take it away.
    auto decorated = [&](std::int32_t i) {
      TCssCharFormat f;
      std::memcpy(&f, L.Chars.Items[static_cast<std::size_t>(i)].data(), sizeof f);
      return (f.Format.Strike != 0 && f.Format.Strike != NotSet) || (f.Format.Underline != 0 && f.Format.Underline != NotSet);
    };
    if (decorated(chosen)) {
      std::int32_t best = -1;
      for (std::int32_t i = 0; i < static_cast<std::int32_t>(L.Chars.Items.size()); ++i) {
        if (decorated(i)) continue;
        // On equal counts the later item wins. If every format is decorated, best stays -1 and the
        // most frequent one is used after all.
        if (best < 0 || L.Chars.Counts[static_cast<std::size_t>(i)] >= L.Chars.Counts[static_cast<std::size_t>(best)]) best = i;
      }
      if (best >= 0) chosen = best;
    }
    L.BaseChar = chosen;
    TCssCharFormat f;
    std::memcpy(&f, L.Chars.Items[static_cast<std::size_t>(chosen)].data(), sizeof f);
    L.Base = f.Format;
    // Sized to the items that exist now. WriteRun indexes it with item numbers, so no character
    // format may be added to the level after this point.
    L.Excluded.assign(L.Chars.Items.size(), false);
  }
}

}  // namespace

static bool WritePasses(TDoc& doc, const AnsiString& fileName, const TSaveDocAsEbook_Options& options);

// Converts twips to em units of a font size given in half-points. One half-point is 10 twips, so
// 360 twips at size 24 are 360 / 24 * 0.1 = 1.5 and give "1.5em;". The result ends with the
// semicolon of the declaration.
AnsiString TwipsToEm(std::int32_t twips, std::int32_t baseHalfPoints) {
  const double s = baseHalfPoints == NotSet || baseHalfPoints <= 0 ? 24.0 : baseHalfPoints;
  const double v = twips / s * 0.1;
  char buf[32];
  // With two significant digits "%.2g" would switch to exponent form from 99.5 on, which rounds to
  // 1e+02, so larger values are printed as whole numbers.
  if (std::fabs(v) >= 99.5) std::snprintf(buf, sizeof buf, "%.0f", v);
  else std::snprintf(buf, sizeof buf, "%.2g", v);
  AnsiString text = buf;
  // Zero needs no unit in CSS, and a tiny negative value must not appear as "-0".
  if (text == "0" || text == "-0") return "0;";
  // The zero before the point is dropped to save space in the style sheet: "0.5" becomes ".5" and
  // "-0.5" becomes "-.5".
  if (text.size() > 2) {
    if (text.compare(0, 2, "0.") == 0) text.erase(0, 1);
    else if (text.compare(0, 3, "-0.") == 0) text.erase(1, 1);
  }
  return text + "em;";
}

// The last declaration before a closing brace needs no semicolon. Text made up of semicolons alone
// becomes empty.
AnsiString TrimSemicolons(const AnsiString& text) {
  std::size_t n = text.size();
  while (n > 0 && text[n - 1] == ';') --n;
  return text.substr(0, n);
}

// An unlisted language falls back to "en", so the book's language is not left empty.
AnsiString EbookLanguageTag(int primaryLanguage) {
  for (const TLanguageCode& l : LanguageCodes)
    if (l.Id == primaryLanguage) return l.Code;
  return "en";
}

// Accepts a year, a year and month, or a full date, by filling up the missing parts before one
// common check: "2020" is tested as "2020-01-01" and "2020-05" as "2020-05-01". The day is held to
// 1 to 31 whatever the month.
bool IsValidEbookDate(const WideString& date) {
  AnsiString d = WideToUtf8(date);
  if (d.size() == 4) d += "-01-01";
  else if (d.size() == 7) d += "-01";
  if (d.size() != 10 || d[4] != '-' || d[7] != '-') return false;
  auto number = [&](std::size_t from, std::size_t n, int& out) {
    out = 0;
    for (std::size_t i = from; i < from + n; ++i) {
      if (d[i] < '0' || d[i] > '9') return false;
      out = out * 10 + (d[i] - '0');
    }
    return true;
  };
  int y = 0, m = 0, day = 0;
  return number(0, 4, y) && number(5, 2, m) && number(8, 2, day) && y >= 1 && m >= 1 && m <= 12 && day >= 1 &&
         day <= 31;
}

// Builds the sorting form of an author's name: "First Middle Last" gives "Last, First Middle".
// Spaces and commas both separate words and runs of them count once. An empty name stays empty and
// a single word is returned as it is.
WideString MakeFileAsName(const WideString& name) {
  std::vector<WideString> words;
  WideString word;
  for (WideChar c : name) {
    if (c == u' ' || c == u',') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  if (words.empty()) return WideString();
  if (words.size() == 1) return words[0];
  auto upper = [](const WideString& w) {
    AnsiString a = WideToUtf8(w);
    for (char& c : a) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return a;
  };
  // The particles La and Le belong to the surname: "First La Last" gives "La Last, First". With
  // only two words the particle's place is taken by the first name, hence the test for more than
  // two.
  if (words.size() > 2) {
    const AnsiString u = upper(words[words.size() - 2]);
    if (u == "LA" || u == "LE") {
      words[words.size() - 2] += u" " + words.back();
      words.pop_back();
    }
  }
  // The surname is the last word unless that is a suffix: in "First Last Jr" word 1 is taken,
  // which gives "Last, First Jr".
  std::size_t surname = words.size() - 1;
  if (words.size() > 1) {
    const AnsiString u = upper(words.back());
    if (u == "JR" || u == "JR." || u == "II" || u == "III") surname = words.size() - 2;
  }
  // With two words of which the second is a suffix the surname is word 0, so word 1 follows the
  // comma: "Last Jr" gives "Last, Jr".
  WideString out = words[surname] + u", " + words[surname == 0 ? 1 : 0];
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i == surname || i == (surname == 0 ? 1u : 0u)) continue;
    out += u" " + words[i];
  }
  return out;
}

namespace {

// Writes a declaration only for fields that are set, so callers steer the rule by unsetting fields
// first. base is the font size in half-points to which the em lengths refer.
AnsiString TEbookPass::ParFormatToCss(const TParFormat& f, std::int32_t base) const {
  AnsiString css;
  if (f.FirstIndent != NotSet) css += "text-indent:" + TwipsToEm(f.FirstIndent, base);
  if (f.LeftIndent != NotSet) css += "margin-left:" + TwipsToEm(f.LeftIndent, base);
  // Under a non-zero line rule the value is a proportion of 240, so 360 gives 150%. Under rule 0 a
  // negative value is written as a length of its absolute size, and other values as a plain line
  // height of 1.
  if (f.LineSpacing != NotSet && !uniformSpacing_) {
    if (f.LineRule != 0 && f.LineRule != NotSet)
      css += "line-height:" + std::to_string(MulDivRound(f.LineSpacing, 100, 240)) + "%;";
    else if (f.LineSpacing < 0)
      css += "line-height:" + TwipsToEm(-f.LineSpacing, base);
    else
      css += "line-height:1;";
  }
  if (f.RightIndent != NotSet) css += "margin-right:" + TwipsToEm(f.RightIndent, base);
  if (f.Alignment != NotSet) {
    // The clamp keeps an unexpected alignment value inside the table.
    static const char* const names[4] = {"left", "center", "right", "justify"};
    css += AnsiString("text-align:") + names[std::clamp(f.Alignment, 0, 3)] + ";";
  }
  if (f.SpaceBefore != NotSet) css += "margin-top:" + TwipsToEm(f.SpaceBefore, base);
  if (f.SpaceAfter != NotSet) css += "margin-bottom:" + TwipsToEm(f.SpaceAfter, base);
  return css;
}

// Writes the declarations of the fields that are set. With baseRule the size is a percentage for
// the element itself; otherwise it is in em units relative to base, the size of the surrounding
// element.
AnsiString TEbookPass::CharFormatToCss(const TCssCharFormat& cf, bool baseRule, std::int32_t base) const {
  const TCharFormat& f = cf.Format;
  // r is the text size in twips, 10 for each half-point: size 24 gives 240. Raised or lowered text
  // shrinks to 65 %, here 156, which TwipsToEm against 24 writes as ".65em;".
  std::int32_t r = (f.FontSize != NotSet ? f.FontSize : base) * 10;
  if (f.SuperSub == 1 || f.SuperSub == 2) r = ScaleByPercent(r, 65);
  const std::int32_t against = std::max(1, base);
  AnsiString css;
  if (f.Font != NotSet) {
    const AnsiString face = FaceNameOf(f.Font);
    if (!face.empty()) {
      css += "font-family:" + CssFontFamily(face);
      TFontManager* fm = FontManager();
      if (fm != nullptr && f.Font >= 0 && f.Font < fm->FontCount() && !IsSymbolFont(f.Font)) {
        const TRegFont& reg = *fm->FontTable[static_cast<std::size_t>(f.Font)];
        if (reg.Installed && reg.FamilyIndex >= 0 && reg.FamilyIndex < fm->FamilyCount()) {
          static const char* const generic[6] = {nullptr, "serif", "sans-serif", "monospace", "cursive", "fantasy"};
          // The high four bits of PitchAndFamily hold the Windows font family, 1 for roman up to 5
          // for decorative, and index the table. The generic name gives the reading program a
          // similar fallback if the face itself is not available.
          const int family = (fm->Family(reg.FamilyIndex).PitchAndFamily >> 4) & 0x0F;
          if (family >= 1 && family <= 5) css += AnsiString(",") + generic[family];
        }
      }
      css += ";";
    }
  }
  if (f.FontSize != NotSet) {
    // The base size is expressed against 22 half-points, that is 11 points, as 100%: size 24 gives
    // (2400 + 11) / 22 = 109%.
    if (baseRule) css += "font-size:" + std::to_string(MulDivRound(100, f.FontSize, 22)) + "%;";
    else css += "font-size:" + TwipsToEm(r, against);
    // A percentage line height is inherited as a computed length, so a rule that changes the font
    // size states it again for the new size.
    if (cf.LineHeight != NotSet) css += "line-height:" + std::to_string(MulDivRound(cf.LineHeight, 100, 240)) + "%;";
  }
  if (f.Bold != NotSet) css += f.Bold != 0 ? "font-weight:bold;" : "font-weight:normal;";
  if (f.Italic != NotSet) css += f.Italic != 0 ? "font-style:italic;" : "font-style:normal;";
  if (f.TextColor != NotSet) css += "color:" + ColorToHtml(f.TextColor & 0xFFFFFF) + ";";
  if (f.Highlight != NotSet)
    css += "background:" + (f.Highlight == NoHighlight ? AnsiString("transparent") : ColorToHtml(f.Highlight & 0xFFFFFF)) + ";";
  if (f.SuperSub != NotSet) css += f.SuperSub == 0 ? "vertical-align:baseline;" : f.SuperSub == 1 ? "vertical-align:super;" : "vertical-align:sub;";
  // An em in this rule means the run's own size, not the paragraph's, so the spacing is measured
  // against r, which already includes the 65 % reduction. The minimum of 1 keeps the base
  // positive.
  if (f.CharSpacing != NotSet) css += "letter-spacing:" + TwipsToEm(f.CharSpacing, std::max(1, r / 10));
  if (f.VertOffset != NotSet)
    css += f.VertOffset == 0 ? AnsiString("vertical-align:baseline;") : "vertical-align:" + TwipsToEm(f.VertOffset * 20, std::max(1, r / 10));
  // Underline and strike must share one declaration, because a second text-decoration would
  // replace the first.
  if (f.Underline != NotSet || f.Strike != NotSet) {
    const bool u = f.Underline != NotSet && f.Underline > 0;
    const bool s = f.Strike != NotSet && f.Strike > 0;
    css += AnsiString("text-decoration:") + (!u && !s ? "none;" : s && !u ? "line-through;" : u && !s ? "underline;" : "underline line-through;");
  }
  return css;
}

// The font files of the faces the book names, in the styles it uses: a face in the exception
// list is never embedded, and a file that cannot be read is left out of the book altogether.
std::vector<TEmbeddedFont> TEbookPass::EmbedFonts() const {
  std::vector<TEmbeddedFont> fonts;
  const TOptions* o = Opt();
  std::vector<AnsiString> exceptions;
  if (o != nullptr) {
    const AnsiString& list = o->LoadSave.EbookFntEmbedEx;
    // Splits the exception list at "||". For "a||b" the parts start at 0 and 3, and after the
    // second one from is 6, past the length of 4, which ends the loop. Empty parts are skipped.
    std::size_t from = 0;
    while (from <= list.size()) {
      std::size_t bar = list.find("||", from);
      if (bar == AnsiString::npos) bar = list.size();
      if (bar > from) exceptions.push_back(LowerAscii(list.substr(from, bar - from)));
      from = bar + 2;
    }
  }
  std::vector<TInstalledFontFile> installed;
  // The installed fonts are listed at the first face that needs them, so a book whose faces are
  // all excepted does without the search.
  bool listed = false;
  for (const TLevelFormats& L : levels_) {
    for (const auto& item : L.Chars.Items) {
      TCssCharFormat f;
      std::memcpy(&f, item.data(), sizeof f);
      if (f.Format.Font == NotSet) continue;
      const AnsiString face = LowerAscii(WideToUtf8(AnsiToWide(FaceNameOf(f.Format.Font))));
      if (face.empty() || std::find(exceptions.begin(), exceptions.end(), face) != exceptions.end()) continue;
      if (!listed) {
        installed = ListInstalledFontFiles();
        listed = true;
      }
      // Bit 1 stands for bold and bit 2 for italic. The file's style must match exactly: bold
      // italic text needs a file of style 3, and a merely bold file is not taken in its place.
      const int style = (f.Format.Bold == 1 ? 1 : 0) + (f.Format.Italic == 1 ? 2 : 0);
      for (const TInstalledFontFile& file : installed) {
        if (LowerAscii(file.Family) != face || file.Style != style) continue;
        // Formats that differ only in size or colour lead to the same file, which is embedded
        // once.
        const bool known = std::any_of(fonts.begin(), fonts.end(), [&](const TEmbeddedFont& e) { return e.File.Path == file.Path; });
        if (known) break;
        TEmbeddedFont font;
        font.File = file;
        // 64 MiB, the size limit handed to the read.
        constexpr std::size_t MaxFontFile = 64u << 20;
        if (platform::ReadWholeFile(file.Path, MaxFontFile, font.Bytes) == 0 && !font.Bytes.empty()) fonts.push_back(std::move(font));
        // The search ends at the first matching file even if reading it failed; no other file is
        // tried for this format.
        break;
      }
    }
  }
  return fonts;
}

// Names a level both as element selector and as the stem of its paragraph classes: "p" for body
// text, "h3" for level 3, so item 5 there becomes class "h35".
AnsiString LevelSelector(int level) { return level == 0 ? AnsiString("p") : "h" + std::to_string(level); }
// The level's part in the name of a span class, empty for body text: item 5 is "t5" there and
// "th25" at level 2.
AnsiString LevelPart(int level) { return level == 0 ? AnsiString() : "h" + std::to_string(level); }

// Writes the rules and at the same time settles what the chapters need to know: the zero-indent
// items, the excluded character formats and which list formats have a rule. It must therefore run
// after ChooseBases and before any chapter.
void TEbookPass::WriteStyleSheets() {
  AnsiString css;
  const TOptions* o = Opt();
  for (const TEmbeddedFont& font : fonts_) {
    css += "@font-face{font-family:\"" + font.File.Family + "\";font-style:" + ((font.File.Style & 2) != 0 ? "italic" : "normal") +
           ";font-weight:" + ((font.File.Style & 1) != 0 ? "bold" : "normal") + ";src:url(fonts/" + font.File.FileName + ")}" + Crlf;
  }
  if (o != nullptr && o->LoadSave.EbookSaveMarg) {
    static const char* const units[6] = {"%", "in", "cm", "em", "pt", "px"};
    // An index beyond the table falls back to its last unit.
    const char* unit = units[std::min<int>(o->LoadSave.EbookMargUnit, 5)];
    // Cleans up a margin typed by the user: a decimal comma becomes a point, anything but digits,
    // points and minus signs is dropped, and nothing left means 0. "1,5 " with unit cm gives
    // "1.5cm".
    auto margin = [&](const AnsiString& v) {
      AnsiString out;
      for (char c : v) {
        if (c == ',') out += '.';
        else if ((c >= '0' && c <= '9') || c == '.' || c == '-') out += c;
      }
      if (out.empty()) out = "0";
      return out + unit;
    };
    css += "@page{margin-left:" + margin(o->LoadSave.EbookMargL) + ";margin-right:" + margin(o->LoadSave.EbookMargR) +
           ";margin-top:" + margin(o->LoadSave.EbookMargT) + ";margin-bottom:" + margin(o->LoadSave.EbookMargB) + "}" + Crlf;
    // Without this a reading program's own body margin would be added to the page margin.
    css += AnsiString("body{margin:0}") + Crlf;
  }
  for (int level = 0; level <= 9; ++level) {
    TLevelFormats& L = levels_[level];
    // A level without paragraphs gets no rules, and its BasePar stays -1.
    if (L.Pars.Items.empty()) continue;
    const std::int32_t baseSize = L.Base.FontSize == NotSet ? 24 : L.Base.FontSize;
    TParFormat b;
    std::memcpy(&b, L.Pars.Items[static_cast<std::size_t>(L.Pars.MaxIndex)].data(), sizeof b);
    L.BasePar = L.Pars.MaxIndex;
    TParFormat p = b;
    // Default values are taken out to keep the rule short, but indents and spacing are put back,
    // because reading programs give paragraphs and headings margins of their own that must be
    // overridden.
    ReduceParFormat(p, DefaultParFormat);
    p.FirstIndent = b.FirstIndent;
    p.LeftIndent = b.LeftIndent;
    p.RightIndent = b.RightIndent;
    p.SpaceBefore = b.SpaceBefore;
    p.SpaceAfter = b.SpaceAfter;
    TCssCharFormat c;
    c.Format = L.Base;
    ReduceCharFormat(c.Format, DefaultCharFormat);
    // Font and size are likewise stated even when they equal the defaults.
    c.Format.Font = L.Base.Font;
    c.Format.FontSize = L.Base.FontSize;
    // Headings are bold by default in reading programs, so a heading level that is not bold has to
    // say so.
    if (level > 0 && L.Base.Bold != 1) c.Format.Bold = 0;
    // Black is not written, which leaves the main text in the reading program's own colour.
    if (c.Format.TextColor == 0) c.Format.TextColor = NotSet;
    c.Format.SuperSub = NotSet;
    c.LineHeight = NotSet;
    // HTML has no heading elements beyond the sixth, so the rules of levels 7 to 9 are classes
    // that WriteParagraph puts on h6 elements.
    css += (level > 6 ? "." : "") + LevelSelector(level) + "{" + TrimSemicolons(ParFormatToCss(p, baseSize) + CharFormatToCss(c, true, baseSize)) + "}" + Crlf;
    // List items are written without a paragraph element and would miss the body text's character
    // rule, so first-level items get it through li1, and deeper ones inherit it. The linone
    // classes are for items without a marker that merely hold a deeper list.
    if (level == 0 && hasHtmlLists_) {
      css += ".li1{" + TrimSemicolons(CharFormatToCss(c, true, baseSize)) + "}" + Crlf;
      css += AnsiString(".linone{list-style-type:none}") + Crlf;
      css += ".linone1{" + CharFormatToCss(c, true, baseSize) + "list-style-type:none}" + Crlf;
    }
    // An item that sets nothing but a first-line indent of 0, for paragraphs in the base format
    // that are not indented. It is added with weight 0 to leave the counts as they are, and
    // IndexOf also finds it if such a format was there already.
    TParFormat zero;
    ClearParFormat(zero);
    zero.FirstIndent = 0;
    L.Pars.Add(&zero, 0);
    L.ZeroIndentItem = L.Pars.IndexOf(&zero);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(L.Pars.Items.size()); ++i) {
      if (i == L.BasePar) continue;
      TParFormat q;
      std::memcpy(&q, L.Pars.Items[static_cast<std::size_t>(i)].data(), sizeof q);
      // The first-line indent is stated in each class even when it equals the base, so reduction
      // must not remove it.
      const std::int32_t first = q.FirstIndent;
      ReduceParFormat(q, b);
      q.FirstIndent = first;
      css += "." + LevelSelector(level) + std::to_string(i) + "{" + TrimSemicolons(ParFormatToCss(q, baseSize)) + "}" + Crlf;
    }
  }
  // The list formats: the numbering style and the list's indent.
  listFormatHasRule_.assign(listFormats_.Items.size(), false);
  for (std::size_t k = 0; k < listFormats_.Items.size(); ++k) {
    std::array<std::int32_t, 2> pair;
    std::memcpy(pair.data(), listFormats_.Items[k].data(), sizeof pair);
    AnsiString text;
    // Formats without a case here keep the list element's own numbering style.
    switch (pair[1]) {
      case 1: text = "list-style-type:upper-roman;"; break;
      case 2: text = "list-style-type:lower-roman;"; break;
      case 3: text = "list-style-type:upper-alpha;"; break;
      case 4: text = "list-style-type:lower-alpha;"; break;
      case nfDecimalZero: text = "list-style-type:decimal-leading-zero;"; break;
      default: break;
    }
    if (pair[0] != NotSet && pair[0] > 0)
      text += "margin-left:" + TwipsToEm(pair[0], levels_[0].Base.FontSize == NotSet ? 24 : levels_[0].Base.FontSize);
    // Without a numbering style or a positive indent there is nothing to declare; the entry stays
    // false and the list is written without a class.
    if (text.empty()) continue;
    listFormatHasRule_[k] = true;
    css += ".l" + std::to_string(k) + "{" + TrimSemicolons(text) + "}" + Crlf;
  }
  for (int level = 0; level <= 9; ++level) {
    TLevelFormats& L = levels_[level];
    const std::int32_t baseSize = L.Base.FontSize == NotSet ? 24 : L.Base.FontSize;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(L.Chars.Items.size()); ++i) {
      if (i == L.BaseChar) continue;
      TCssCharFormat k;
      std::memcpy(&k, L.Chars.Items[static_cast<std::size_t>(i)].data(), sizeof k);
      // CharFormatToCss shrinks raised and lowered text only through the font size declaration.
      // Reduction removes a size equal to the base, so the size is put back for such text.
      const std::int32_t ownSize = k.Format.FontSize;
      ReduceCharFormat(k.Format, L.Base);
      if (k.Format.SuperSub == 1 || k.Format.SuperSub == 2) k.Format.FontSize = ownSize;
      // Nothing differs visibly from the base, so no rule is written, and the mark keeps WriteRun
      // from naming a class that does not exist.
      if (IsCharFormatUnset(k.Format)) {
        L.Excluded[static_cast<std::size_t>(i)] = true;
        continue;
      }
      css += ".t" + LevelPart(level) + std::to_string(i) + "{" + TrimSemicolons(CharFormatToCss(k, false, baseSize)) + "}" + Crlf;
    }
  }
  files_["Ops/style.css"] = css;
  // The cover file uses this small sheet in place of the main one, with a single class for its
  // paragraphs.
  if (cover_ != nullptr && cover_->FitToPage != 0)
    files_["Ops/cover.css"] = AnsiString("body{margin:0}") + Crlf + ".p0{text-indent:0;margin:0;text-align:center}" + Crlf;
}

// ---------------------------------------------------------------------------------------------
// Chapters

AnsiString TEbookPass::ChapterFileOf(std::int32_t par) const {
  // The last entry of Chapters is a mere end mark whose First lies behind the last paragraph of
  // the book. Paragraphs from there on belong to no file and give an empty name.
  if (division_.Chapters.empty() || par >= division_.Chapters.back().First || par < 0) return AnsiString();
  // Finds the first file that starts after the paragraph and steps back one. With files starting
  // at 0, 12 and 30, paragraph 15 stops at 30 and so lies in the file that starts at 12.
  const auto after = std::upper_bound(fileStarts_.begin(), fileStarts_.end(), par,
                                      [](std::int32_t p, const std::pair<std::int32_t, AnsiString>& f) { return p < f.first; });
  return after == fileStarts_.begin() ? AnsiString() : std::prev(after)->second;
}

// Gives the address of a field's anchor, or an empty string if the field is unknown or lies in no
// file. Within the current chapter "#a7" is enough; with always set the file name is included, as
// the package document needs, since it belongs to no chapter.
AnsiString TEbookPass::FieldLinkTarget(const TField* field, bool always) const {
  if (field == nullptr) return AnsiString();
  const auto it = anchorNumbers_.find(field);
  if (it == anchorNumbers_.end()) return AnsiString();
  const AnsiString file = ChapterFileOf(field->Start.Par);
  if (file.empty()) return AnsiString();
  const AnsiString anchor = "#a" + std::to_string(it->second);
  return always || file != chapter_ ? file + anchor : anchor;
}

AnsiString TEbookPass::BookmarkLinkTarget(const AnsiString& name, bool always) const {
  return FieldLinkTarget(FindBookmark(doc_, name), always);
}

// Chooses the number shown for a note. Continuous numbers come first if the option asks for them
// or there are no options, then the reference's own number text. Without such text the running
// number is used, and for a reference that was not counted its Number.
AnsiString TEbookPass::NoteNumberText(const TField& reference) const {
  const TOptions* o = Opt();
  const auto it = runningNumbers_.find(&reference);
  if ((o == nullptr || o->LoadSave.EbookNoteContNum) && it != runningNumbers_.end()) return std::to_string(it->second);
  if (!reference.NumberText.empty()) return reference.NumberText;
  return it != runningNumbers_.end() ? std::to_string(it->second) : std::to_string(reference.Number);
}

// Registers an image in the image list, the package files and the manifest together, so the three
// agree. With dedupe a picture with identical bytes returns the earlier name and registers
// nothing.
AnsiString TEbookPass::AddImage(const std::string& bytes, const AnsiString& id, const char* ext, const char* type, bool dedupe) {
  if (dedupe)
    for (const TWrittenImage& image : images_)
      if (image.Bytes == bytes) return image.Name;
  const AnsiString name = id + ext;
  images_.push_back({name, id, bytes});
  files_["Ops/images/" + name] = bytes;
  manifest_.push_back({id, "images/" + name, type});
  return name;
}

void TEbookPass::WritePicture(std::int32_t handle, bool object, std::int32_t par) {
  TDocObject* o = doc_.ObjectHandles.Resolve(handle);
  TSavedPicture picture;
  bool described = false;
  if (object) {
    // An object is shown either by a picture it refers to, described in a second step, or by an
    // image that comes with its own description.
    TSavedObject so;
    if (SaveServices().DescribeObject(doc_, handle, so)) {
      if (so.Picture != 0) described = SaveServices().DescribePicture(doc_, so.Picture, picture, spPngRendering);
      else {
        picture = so.Image;
        described = true;
      }
    }
  } else {
    described = SaveServices().DescribePicture(doc_, handle, picture, spPngRendering);
  }
  if (!described) return;  // a picture that cannot be decoded is left out
  const bool isCover = o != nullptr && o == cover_;
  std::string bytes;
  const char* ext = ".png";
  const char* type = "image/png";
  std::int32_t pixelW = 0, pixelH = 0;
  // JPEG data goes into the book unchanged and is decoded only to learn its pixel size. If that
  // fails, the size stays 0 by 0, and the tag then carries an explicit width and height.
  if (!picture.Jpeg.empty()) {
    bytes = picture.Jpeg;
    ext = ".jpg";
    type = "image/jpeg";
    TBitmap probe;
    if (DecodeJpeg(picture.Jpeg.data(), picture.Jpeg.size(), probe)) {
      pixelW = probe.Width();
      pixelH = probe.Height();
    }
  } else if (!picture.Png.empty()) {
    TPNGImage png;
    if (!png.LoadFromMemory(picture.Png.data(), picture.Png.size()) || png.Empty()) return;
    pixelW = png.Width();
    pixelH = png.Height();
    // A cover is registered as a JPEG file below, so a PNG cover is converted here to match that
    // name and type.
    if (isCover) {
      std::vector<std::uint8_t> jpeg;
      if (!EncodeJpeg(png, 70, jpeg)) return;
      bytes.assign(jpeg.begin(), jpeg.end());
      ext = ".jpg";
      type = "image/jpeg";
    } else {
      bytes = picture.Png;
    }
  } else {
    return;
  }
  AnsiString name;
  if (isCover) {
    // The cover image is added once; a later meeting with the same picture uses the file already
    // there.
    const auto known = std::find_if(images_.begin(), images_.end(), [](const TWrittenImage& i) { return i.Id == "cover"; });
    name = known != images_.end() ? known->Name : AddImage(bytes, "cover", ".jpg", "image/jpeg", false);
    if (pictureChapter_ && cover_->FitToPage != 0) coverChapter_ = chapter_;
  } else {
    // The number is used up only if the image was really added. If img3 would be next and the
    // bytes equal those of img1.png, that name comes back and img3 remains free for the next
    // picture.
    name = AddImage(bytes, "img" + std::to_string(imageNumber_ + 1), ext, type, !pictureChapter_);
    if (name == "img" + std::to_string(imageNumber_ + 1) + ext) ++imageNumber_;
  }
  const std::int32_t scaleX = o != nullptr ? o->ScaleX : picture.ScaleX;
  const std::int32_t scaleY = o != nullptr ? o->ScaleY : picture.ScaleY;
  const std::int32_t width = o != nullptr ? o->ObjWidth : picture.WidthTwips;
  const std::int32_t height = o != nullptr ? o->ObjHeight : picture.HeightTwips;
  AnsiString tag = "<img src=\"images/" + name + "\"";
  // On a picture page the longer side fills the page and the other is limited to it. Comparing
  // width times horizontal scale with height times vertical scale takes a scaled shape into
  // account without a division.
  if (pictureChapter_) {
    if (static_cast<std::int64_t>(width) * scaleX < static_cast<std::int64_t>(height) * scaleY)
      tag += " style=\"height:100%;max-width:100%\"";
    else
      tag += " style=\"width:100%;max-height:100%\"";
  } else {
    // The size on paper in pixels at 96 per inch. The attributes are left out when they equal the
    // image's own size or when a side rounds to 0.
    const std::int32_t w = MulDivRound(96, ScaleByPercent(width, scaleX), 1440);
    const std::int32_t h = MulDivRound(96, ScaleByPercent(height, scaleY), 1440);
    if (w > 0 && h > 0 && (w != pixelW || h != pixelH))
      tag += " width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\"";
  }
  (void)par;
  tag += " alt=\"" + name + "\"/>";
  Flush();
  Markup(tag);
}

AnsiString TEbookPass::SymbolImage(const TCharFormat& format, WideChar c) {
  // The key is cleared first and then given only the five fields that influence the drawing. Other
  // differences, such as underline, thus lead to the same image instead of a new one.
  TCharFormat key;
  ClearCharFormat(key);
  key.Font = format.Font;
  key.FontSize = format.FontSize;
  key.Bold = format.Bold;
  key.Italic = format.Italic;
  key.TextColor = format.TextColor;
  // The lookup string is the raw bytes of the key followed by the character.
  std::string lookup(reinterpret_cast<const char*>(&key), sizeof key);
  lookup.append(reinterpret_cast<const char*>(&c), sizeof c);
  const auto known = symbolImages_.find(lookup);
  if (known != symbolImages_.end()) return known->second;
  AnsiString name;
  TBitmap bitmap;
  // Limits how many different symbols are drawn for one book. Past it, and when drawing fails, the
  // empty name is stored and the character is written as text.
  constexpr std::size_t MaxSymbolImages = 4096;
  if (symbolImages_.size() < MaxSymbolImages && DrawSymbol(key, c, bitmap)) {
    TPNGImage png(bitmap);
    const std::vector<std::uint8_t> bytes = png.SaveToMemory();
    const AnsiString id = "img" + std::to_string(++imageNumber_);
    name = AddImage(std::string(bytes.begin(), bytes.end()), id, ".png", "image/png", false);
  }
  symbolImages_.emplace(std::move(lookup), name);
  return name;
}

void TEbookPass::WriteSymbolChar(WideChar c) {
  TCharFormat f = current_;
  if (symbolFont_ != NotSet) f.Font = symbolFont_;
  const AnsiString name = SymbolImage(f, c);
  Flush();
  // Without an image the character goes back to the text stream and comes out with the next flush.
  if (name.empty()) {
    pending_ += c;
    return;
  }
  Markup("<img src=\"images/" + name + "\" alt=\"" + name + "\"/>");
}

// The pending text through the span rule; with small capitals its lower-case runs are written
// at 80 % of the size.
void TEbookPass::Flush() {
  if (pending_.empty()) return;
  // Taking the text over empties the buffer before anything is written, so the same text cannot
  // come out twice.
  WideString text;
  text.swap(pending_);
  // Inside a NOTEREF to an auto-numbered note the field's own result gives way to the number.
  if (linkDropsText_) return;
  TCharFormat f = current_;
  if (symbolFont_ != NotSet) f.Font = symbolFont_;
  const bool caps = current_.AllCaps == 1 || current_.SmallCaps == 1;
  // The capitals are converted in a buffer of the same length, so position i in both strings is
  // the same character. The splitting below relies on that.
  WideString upper(text);
  if (caps) UpperCaseInLanguageW(text.data(), upper.data(), static_cast<int>(text.size()), platform::UserDefaultLanguage());
  if (current_.SmallCaps != 1 || f.FontSize == NotSet) {
    WriteRun(caps ? upper : text, f);
    return;
  }
  // Letters that change when capitalised are the lower-case ones. "Ab1" is written as "A" in full
  // size, "B" at 80 % and "1" in full size again. The small size uses the same formula as
  // CountRun, so its class exists.
  TCharFormat small = f;
  small.FontSize = MulDivRound(f.FontSize, 80, 100);
  std::size_t from = 0;
  while (from < text.size()) {
    const bool lower = text[from] != upper[from];
    std::size_t to = from + 1;
    while (to < text.size() && (text[to] != upper[to]) == lower) ++to;
    WriteRun(upper.substr(from, to - from), lower ? small : f);
    from = to;
  }
}

// One run of text in a span of its format's class, unless the level's base format fits it.
void TEbookPass::WriteRun(const WideString& text, const TCharFormat& f) {
  const TCssCharFormat css = NormalizedForCss(f, lineHeight_);
  const TLevelFormats& L = levels_[level_];
  const std::int32_t k = L.Chars.IndexOf(&css);
  // No span is written for a format without an item, for the base format, for one without a rule,
  // and in the cover chapter, whose style sheet has no span classes.
  const bool span = k >= 0 && k != L.BaseChar && !L.Excluded[static_cast<std::size_t>(k)] && !coverChapter_now_;
  AnsiString out;
  if (span) out += "<span class=\"t" + LevelPart(level_) + std::to_string(k) + "\">";
  out += HtmlText(XmlSafeText(text));
  if (span) out += "</span>";
  line_ += out;
}

// Decides whether a paragraph is written as an HTML list item. It reads manualLists_ and
// plainLists_, so both must be settled before the formats are counted, and its answer must stay
// the same until the chapters are written.
int TEbookPass::HtmlListLevel(std::int32_t par) const {
  if (manualLists_ || par > std::max(rules_.NotesEnd(), rules_.MainCount() - 1)) return -1;
  const TPar* p = doc_.Par(par);
  if (p == nullptr || p->Format.List == 0 || p->Format.List == NotSet || rules_.IsHeading(par)) return -1;
  const TAutoList* list = ResolveList(doc_, p->Format.List);
  if (list == nullptr) return -1;
  // A simple list has one level whatever the paragraph says; otherwise the level is held to 0 to
  // 8.
  const int level = list->Simple ? 0 : std::clamp(p->Format.ListLevel == NotSet ? 0 : p->Format.ListLevel, 0, 8);
  if (list->IsBulletLevel(level)) return level;
  // Numbered lists qualify at their first level only, and only those that FindPlainNumberedLists
  // accepted.
  return level == 0 && plainLists_.count(p->Format.List) != 0 ? 0 : -1;
}

// Lists numbered 1., 2., 3. ... (decimal, roman or letters, the number, a point and a tab) are
// written as ordered lists; a list that continues after another list, or is used deeper than
// its first level, or whose paragraphs do not hang their number, keeps its numbers as text.
void TEbookPass::FindPlainNumberedLists() {
  plainLists_.clear();
  if (manualLists_) return;
  const std::int32_t last = std::max(rules_.NotesEnd(), rules_.MainCount() - 1);
  // One unsuitable paragraph rules out the whole list, even if earlier ones were accepted, so
  // rejected lists are gathered separately and taken out at the end.
  std::set<std::int32_t> dropped;
  for (std::int32_t par = 0; par <= last; ++par) {
    const TPar* p = doc_.Par(par);
    const std::int32_t handle = p->Format.List;
    if (handle == 0 || handle == NotSet) continue;
    const TAutoList* list = ResolveList(doc_, handle);
    if (list == nullptr) continue;
    const TListLevel& l0 = list->Level(0);
    const std::int32_t f = l0.NumberFormat;
    const bool plain = (f >= 0 && f <= 4) || f == nfDecimalZero;
    // The label pattern must be exactly the number's placeholder, a zero character, followed by a
    // point. An ordered HTML list shows just that, starting from 1.
    if (!plain || l0.Start != 1 || l0.Text != WideString(u"\u0000.", 2) || l0.Follow != 0) {
      dropped.insert(handle);
      continue;
    }
    const std::int32_t level = p->Format.ListLevel == NotSet ? 0 : p->Format.ListLevel;
    const TPar* before = par > 0 ? doc_.Par(par - 1) : nullptr;
    // A number above 1 right after an item of another list means the count continues across that
    // list. A new HTML list would start at 1 again, so such a list keeps its numbers as text.
    const bool afterOther = before != nullptr && before->Format.List != handle && before->Format.List != 0 && before->Format.List != NotSet;
    if ((!list->Simple && level > 0) || p->Format.FirstIndent >= 0 || (p->ListNumber > 1 && afterOther))
      dropped.insert(handle);
    else
      plainLists_.insert(handle);
  }
  for (std::int32_t h : dropped) plainLists_.erase(h);
}

// The left indent is recorded for first-level items and simple lists. Deeper levels get their
// indent from the nesting of the lists, so theirs stays unset.
std::array<std::int32_t, 2> TEbookPass::ListFormatOf(std::int32_t par, int level) const {
  const TPar* p = doc_.Par(par);
  const TAutoList* list = ResolveList(doc_, p->Format.List);
  std::array<std::int32_t, 2> pair{NotSet, list != nullptr ? list->Level(level).NumberFormat : nfBullet};
  if (list == nullptr || list->Simple || level == 0) pair[0] = p->Format.LeftIndent;
  return pair;
}

// The class attribute of a list's start tag; empty when its format has no rule.
AnsiString TEbookPass::ListClass(std::int32_t par, int level) const {
  // Looks up the same pair that CountFormats stored for the paragraph, which is why both sides use
  // ListFormatOf.
  const std::array<std::int32_t, 2> pair = ListFormatOf(par, level);
  const std::int32_t k = listFormats_.IndexOf(pair.data());
  if (k < 0 || static_cast<std::size_t>(k) >= listFormatHasRule_.size() || !listFormatHasRule_[static_cast<std::size_t>(k)]) return {};
  return " class=\"l" + std::to_string(k) + "\"";
}

void TEbookPass::CloseLists() {
  if (openListLevel_ < 0) return;
  AnsiString markup;
  // Each open level has an open item and an open list, closed from the inside out. Only the
  // outermost list can be an ordered one.
  for (int k = openListLevel_; k >= 0; --k) markup += k == 0 && openOrdered_ ? "</li></ol>" : "</li></ul>";
  body_ += markup + Crlf;
  openListLevel_ = -1;
}

// Opens, continues or closes lists ahead of a paragraph. The item opened here is left open after
// its text, because a deeper list must be nested inside it; the next item or CloseLists closes it.
// It writes to body_, as the paragraph's own line has not begun yet.
void TEbookPass::ListMarkup(std::int32_t par) {
  const int d = coverChapter_now_ ? -1 : HtmlListLevel(par);
  if (d < 0) {
    CloseLists();
    return;
  }
  const TPar* p = doc_.Par(par);
  const TAutoList* list = ResolveList(doc_, p->Format.List);
  const std::int32_t format = list != nullptr ? list->Level(d).NumberFormat : nfBullet;
  const bool ordered = !IsBulletNumberFormat(format);
  // A numbered item that does not continue the open list's count starts a list of its own.
  if (openListLevel_ >= 0 && (ordered != openOrdered_ || (ordered && (format != openFormat_ || openCounter_ != p->ListNumber))))
    CloseLists();
  AnsiString markup;
  if (openListLevel_ >= 0) {
    if (ordered) ++openCounter_;
    // Going deeper opens one list per level inside the current item. From level 0 to level 2 the
    // list at level 1 gets an item without a marker, and the paragraph's own item follows at level
    // 2.
    if (d > openListLevel_) {
      for (int k = openListLevel_ + 1; k <= d; ++k) markup += k == d ? "<ul><li>" : "<ul><li class=\"linone\">";
    } else {
      // Going back up closes the deeper lists first, then the previous item at the target level,
      // and opens its successor. On the same level the loop does nothing.
      for (int k = openListLevel_; k > d; --k) markup += "</li></ul>";
      markup += d == 0 ? "</li><li class=\"li1\">" : "</li><li>";
    }
  } else {
    openOrdered_ = ordered;
    openFormat_ = format;
    // The item being opened counts as 1, so the next one must carry 2 to stay in this list.
    openCounter_ = 2;
    const AnsiString tag = ordered ? "ol" : "ul";
    if (d == 0) {
      markup += "<" + tag + ListClass(par, 0) + ">";
    } else {
      // A list that begins at a deeper level needs all outer lists as well, each with an item that
      // shows no marker.
      for (int k = 0; k <= d; ++k) {
        markup += "<" + tag + ">";
        if (k < d) markup += k == 0 ? "<li class=\"linone1\">" : "<li class=\"linone\">";
      }
    }
    markup += d == 0 ? "<li class=\"li1\">" : "<li>";
  }
  openListLevel_ = d;
  body_ += markup + Crlf;
}

std::int64_t TEbookPass::WriteChapter(std::size_t entry) {
  entry_ = entry;
  chapter_ = division_.Chapters[entry].Name;
  const std::int32_t first = division_.Chapters[entry].First;
  const std::int32_t last = TEbookChapterRules::ChapterLastParagraph(division_, entry);
  pictureChapter_ = rules_.IsPictureChapter(division_, entry);
  // The chapter is the cover when it starts with the paragraph of a full-page cover picture, or
  // with a hidden heading directly before it.
  coverChapter_now_ = cover_ != nullptr && cover_->FitToPage != 0 &&
                      (first == coverPar_ || (first + 1 == coverPar_ && rules_.IsHiddenHeading(first)));
  if (coverChapter_now_) coverChapter_ = chapter_;
  AnsiString out;
  out += AnsiString("<?xml version=\"1.0\" encoding=\"utf-8\"?>") + Crlf;
  out += AnsiString("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" \"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">") + Crlf;
  out += "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"" + language_ + "\">" + Crlf;
  out += AnsiString("<head>") + Crlf;
  out += AnsiString("<meta http-equiv=\"Content-Type\" content=\"application/xhtml+xml; charset=utf-8\"/>") + Crlf;
  out += AnsiString("<meta name=\"Generator\" content=\"Quorvell Word Processor 1.6.5.10\"/>") + Crlf;
  out += AnsiString("<link rel=\"stylesheet\" type=\"text/css\" href=\"") + (coverChapter_now_ ? "cover.css" : "style.css") + "\"/>" + Crlf;
  out += "<title>" + XmlText(division_.Titles[entry]) + "</title>" + Crlf;
  out += AnsiString("</head>") + Crlf + "<body>" + Crlf;
  // From here on body_ holds the file's head, and the paragraphs and list tags are appended to it.
  body_.swap(out);
  pendingAnchors_.clear();
  openListLevel_ = -1;
  for (std::int32_t p = first; p <= last && p < doc_.ParCount(); ++p) WriteParagraph(p, pictureChapter_);
  CloseLists();
  // Hidden headings at the chapter's end leave anchors with no paragraph after them. They get an
  // element of their own, so links to them still have a target in this file.
  if (!pendingAnchors_.empty()) {
    AnsiString anchors;
    for (const AnsiString& a : pendingAnchors_) anchors += "<a id=\"" + a + "\"></a>";
    body_ += "<" + lastTag_ + ">" + anchors + "</" + lastTag_ + ">" + Crlf;
    pendingAnchors_.clear();
  }
  body_ += AnsiString("</body>") + Crlf + "</html>" + Crlf;
  // The size is taken before the text is moved away; the string's content is unspecified
  // afterwards, hence the clear below.
  const std::int64_t size = static_cast<std::int64_t>(body_.size());
  files_["Ops/" + chapter_] = std::move(body_);
  body_.clear();
  return size;
}

void TEbookPass::WriteParagraph(std::int32_t par, bool pictureChapter) {
  TPar& p = *doc_.Par(par);
  p.NormalizeTags();
  // A hidden heading writes no text, but links and the navigation may point at it. Its anchors,
  // those of the bookmarks and note references in it included, are handed on to the next written
  // paragraph.
  if (rules_.IsHiddenHeading(par)) {
    if (division_.AnchorParagraphs.count(par) != 0) pendingAnchors_.push_back("ncx" + std::to_string(par));
    for (TContentCursor c(p.Content); !c.AtEnd(); c.Next()) {
      if (!c.IsExtentTag() || c.Code() != tcExtentStart) continue;
      const TField* f = doc_.FieldHandles.Resolve(c.Value());
      if (f == nullptr || (f->Kind != fkBookmark && f->Kind != fkNoteReference)) continue;
      const auto it = anchorNumbers_.find(f);
      if (it != anchorNumbers_.end()) pendingAnchors_.push_back("a" + std::to_string(it->second));
    }
    return;
  }
  // List tags must be in body_ before this paragraph's line is built. Afterwards an open list
  // means that the paragraph is an item.
  ListMarkup(par);
  const bool item = openListLevel_ >= 0;
  level_ = rules_.ParagraphLevel(par);
  // HTML ends at h6, so levels 7 to 9 share that element.
  const AnsiString tag = level_ == 0 ? AnsiString("p") : "h" + std::to_string(std::min(level_, 6));
  lastTag_ = tag;
  lineHeight_ = LineHeightOf(p);
  const TParFormat copy = WrittenParFormat(par, pictureChapter);
  line_.clear();
  if (item) {
    // A list item has no element of its own.
  } else if (coverChapter_now_) {
    line_ = "<" + tag + " class=\"p0\">";
  } else {
    const TLevelFormats& L = levels_[level_];
    std::int32_t i = L.Pars.IndexOf(&copy);
    const AnsiString cls = LevelSelector(level_);
    AnsiString classes;
    // Levels 7 to 9 are written as h6 and keep their level's rule as a class.
    if (level_ > 6) classes = cls;
    // The base format with an indent, or with none set, is fully covered by the element rule. With
    // an indent of exactly 0 the zero-indent item is named instead, and so it is for a format that
    // was not counted.
    if (!(i == L.BasePar && copy.FirstIndent != 0)) {
      if (i == L.BasePar || i < 0) i = L.ZeroIndentItem;
      classes += (classes.empty() ? "" : " ") + cls + std::to_string(i);
    }
    line_ = classes.empty() ? "<" + tag + ">" : "<" + tag + " class=\"" + classes + "\">";
  }
  for (const AnsiString& a : pendingAnchors_) line_ += "<a id=\"" + a + "\"></a>";
  pendingAnchors_.clear();
  if (division_.AnchorParagraphs.count(par) != 0) line_ += "<a id=\"ncx" + std::to_string(par) + "\"></a>";
  const std::int32_t n = p.CharCount();
  const std::uint8_t* plain = p.PlainText.Data();
  const bool isList = p.Format.List != 0 && p.Format.List != NotSet;
  // The character count includes the paragraph mark. A paragraph with no text, or with a column or
  // page break alone, takes the other branch; a list paragraph does not, since it may still have a
  // label to write.
  if (n > 2 || (n == 2 && plain[0] != pcColumnBreak && plain[0] != pcPageBreak) || isList) {
    WriteContent(par, p);
  } else {
    for (TContentCursor c(p.Content); !c.AtEnd(); c.Next()) {
      if (!c.IsExtentTag() || c.Code() != tcExtentStart) continue;
      const TField* f = doc_.FieldHandles.Resolve(c.Value());
      if (f == nullptr || f->Kind != fkBookmark) continue;
      const auto it = anchorNumbers_.find(f);
      if (it != anchorNumbers_.end()) line_ += "<a id=\"a" + std::to_string(it->second) + "\"></a>";
    }
    // An empty element would collapse to no height, so a no-break space is written in the format
    // of the paragraph's end, which gives the blank line its proper height.
    TCharFormat end;
    doc_.GetCharFormatAtOffset(p, n, end);
    const TCssCharFormat css = NormalizedForCss(end, lineHeight_);
    const TLevelFormats& L = levels_[level_];
    const std::int32_t k = L.Chars.IndexOf(&css);
    if (k >= 0 && k != L.BaseChar && !L.Excluded[static_cast<std::size_t>(k)] && !coverChapter_now_)
      line_ += "<span class=\"t" + LevelPart(level_) + std::to_string(k) + "\">&nbsp;</span>";
    else
      line_ += "&nbsp;";
  }
  if (!item) line_ += "</" + tag + ">";
  body_ += line_ + Crlf;
  line_.clear();
}

void TEbookPass::WriteContent(std::int32_t par, TPar& p) {
  TMemory spliced;
  bool labelled = false;
  // Chosen with the same arguments as in CountFormats, so each run met here was also counted.
  const TMemory& content = ParagraphContent(doc_, p, spliced, labelled, HtmlListLevel(par) >= 0);
  // The reading state starts afresh for each paragraph, because its content carries all tags that
  // depart from the default format.
  current_ = DefaultCharFormat;
  codePage_ = GetFontCodePage(current_.Font);
  link_ = nullptr;
  linkDropsText_ = false;
  symbolField_ = nullptr;
  symbolFont_ = NotSet;
  pending_.clear();
  bool afterBreak = true;  // at the paragraph start or after a break character
  for (TContentCursor c(content); !c.AtEnd(); c.Next()) {
    if (c.IsText()) {
      const std::int32_t n = c.RunLength();
      const char* run = reinterpret_cast<const char*>(c.RunData());
      std::int32_t lead = 0;
      // XHTML collapses spaces at the start of a line, so leading ones become no-break spaces. "
      // x" is written as two no-break spaces and the letter.
      if (afterBreak)
        while (lead < n && run[lead] == ' ') {
          pending_ += u'\u00A0';
          ++lead;
        }
      afterBreak = false;
      const std::int32_t font = symbolFont_ != NotSet ? symbolFont_ : current_.Font;
      if (IsSymbolFont(font)) {
        // Symbol fonts place their glyphs in the private range from 0xF000 on, so the byte 0x41 is
        // drawn as 0xF041.
        for (std::int32_t k = lead; k < n; ++k) WriteSymbolChar(static_cast<WideChar>(0xF000 + static_cast<std::uint8_t>(run[k])));
      } else {
        WideString w;
        AnsiToWideInCodePage(AnsiString(run + lead, static_cast<std::size_t>(n - lead)), codePage_, w);
        pending_ += w;
      }
      continue;
    }
    if (c.IsAttributeTag()) {
      // A tag that changes nothing must not flush, or a run of one format would be cut into
      // several spans.
      if (current_[c.Code()] == c.Value()) continue;
      Flush();
      c.ApplyTo(current_);
      // A symbol font leaves the code page alone, since its characters are drawn and not
      // converted.
      if (c.Code() == cfFont && !IsSymbolFont(c.Value())) codePage_ = CharsetToCodePage(FontCharset(c.Value()));
      continue;
    }
    if (c.IsExtentTag()) {
      const TField* f = doc_.FieldHandles.Resolve(c.Value());
      if (f == nullptr) continue;
      const auto number = anchorNumbers_.find(f);
      const AnsiString anchor = number != anchorNumbers_.end() ? "a" + std::to_string(number->second) : AnsiString();
      if (c.Code() == tcExtentStart) {
        // The attribute tags right after the start apply to what the start writes.
        TContentCursor ahead = c;
        ahead.Next();
        while (!ahead.AtEnd() && ahead.IsAttributeTag()) {
          // Text collected so far belongs to the old format and must go out before the value
          // changes.
          if (current_[ahead.Code()] != ahead.Value()) Flush();
          ahead.ApplyTo(current_);
          ahead.Next();
        }
        if (f == tocField_ && !anchor.empty()) Markup("<a id=\"" + anchor + "\"></a>");
        if (f->Kind == fkBookmark || f->Kind == fkNoteText) {
          if (!anchor.empty()) Markup("<a id=\"" + anchor + "\"></a>");
        } else if (f->Kind == fkNoteReference) {
          if (!anchor.empty()) Markup("<a id=\"" + anchor + "\"></a>");
          // Links cannot be nested in XHTML, so one that is still open ends before the note's own
          // link begins.
          if (link_ != nullptr) Markup("</a>");
          const AnsiString target = FieldLinkTarget(f->NoteText, false);
          // Without a target an anchor element without an address is written, so that the closing
          // tag still has a partner.
          Markup(target.empty() ? AnsiString("<a>") : "<a href=\"" + target + "\">");
          // An automatic number is not in the text and is written here, complete in its link. For
          // other references the field's content follows as ordinary text, and the link and the
          // brace are closed at the field's end.
          if (f->AutoNumbered) {
            pending_ += AnsiToWide("{" + NoteNumberText(*f) + "}");
            Markup("</a>");
            link_ = nullptr;
          } else {
            pending_ += u"{";
            link_ = f;
          }
        } else if (f->Kind == fkNoteNumberMark) {
          // Leads from the note's text back to its reference. This is done in note chapters alone,
          // and only if the paragraph belongs to a note.
          const auto note = noteTextOfPar_.find(par);
          const TField* ref = note != noteTextOfPar_.end() ? note->second->NoteReference : nullptr;
          if (ref != nullptr && InNoteChapters()) {
            if (link_ != nullptr) Markup("</a>");
            const AnsiString target = FieldLinkTarget(ref, true);
            Markup(target.empty() ? AnsiString("<a>") : "<a href=\"" + target + "\">");
            if (ref->AutoNumbered) {
              pending_ += AnsiToWide("{" + NoteNumberText(*ref) + "}");
              Markup("</a>");
              link_ = nullptr;
              linkDropsText_ = true;  // the mark's own number text gives way
            } else {
              pending_ += u"{";
              link_ = f;
            }
          }
        } else if (f->Kind == fkField && link_ == nullptr) {
          AnsiString target;
          bool noteRef = false;
          if (f->FieldType == ftHyperlink) {
            AnsiString address, bookmark, tip;
            ParseHyperlinkInstruction(f->Instruction, address, bookmark, tip);
            if (!bookmark.empty() && address.empty()) {
              target = BookmarkLinkTarget(bookmark, false);
            } else {
              const AnsiString head = LowerAscii(address.substr(0, 4));
              if (head == "www.") target = "http://" + address;
              else if (head == "http") target = address;
            }
            if (!target.empty()) target = UrlEscape(WideToUtf8(AnsiToWide(target)));
          } else if (f->FieldType == ftPageRef && f->HasHyperlinkSwitch()) {
            bool hyperlink = false, pageFlag = false;
            AnsiString bookmark;
            ParsePageRefInstruction(f->Instruction, hyperlink, pageFlag, bookmark);
            target = BookmarkLinkTarget(bookmark, false);
          } else if (f->FieldType == ftNoteRef && f->HasHyperlinkSwitch()) {
            const TField* ref = f->FindNoteReference(doc_);
            if (ref != nullptr) {
              target = FieldLinkTarget(ref->NoteText, false);
              noteRef = !target.empty();
              if (noteRef && ref->AutoNumbered) {
                Markup("<a href=\"" + target + "\">");
                pending_ += AnsiToWide("{" + NoteNumberText(*ref) + "}");
                // Once linkDropsText_ is set, Flush discards pending text, so the number must be
                // written out before the flag is raised.
                Flush();
                link_ = f;
                linkDropsText_ = true;
                continue;
              }
            }
          } else if (f->FieldType == ftSymbol) {
            AnsiString fontName;
            ParseSymbolInstruction(f->Instruction, fontName);
            // The start of a symbol field switches the font until the field ends. If the named
            // font is not in the table, the font of the surrounding text applies.
            symbolField_ = f;
            TFontManager* fm = FontManager();
            if (!fontName.empty() && fm != nullptr)
              for (int i = 0; i < fm->FontCount(); ++i)
                if (LowerAscii(fm->FaceName(i)) == LowerAscii(fontName)) {
                  symbolFont_ = i;
                  break;
                }
          }
          if (!target.empty()) {
            Markup("<a href=\"" + XmlText(AnsiToWide(target)) + "\">");
            if (noteRef) pending_ += u"{";
            link_ = f;
          }
        }
      } else {
        // Flush still needs the field's font for the pending text, so it runs before the font is
        // released.
        if (f == symbolField_) {
          Flush();
          symbolField_ = nullptr;
          symbolFont_ = NotSet;
        }
        const bool endsLink = link_ != nullptr && (f == link_ || (link_->Kind == fkNoteNumberMark && f == link_));
        if (endsLink) {
          linkDropsText_ = false;
          // Closes the brace opened at the field's start. Automatic numbers were written with both
          // braces at once and get none here.
          if (link_->Kind == fkNoteReference || link_->Kind == fkNoteNumberMark) pending_ += u"}";
          else if (link_->Kind == fkField && link_->FieldType == ftNoteRef) {
            const TField* ref = link_->FindNoteReference(doc_);
            if (ref == nullptr || !ref->AutoNumbered) pending_ += u"}";
          }
          Markup("</a>");
          link_ = nullptr;
        } else if (f->Kind == fkNoteNumberMark && linkDropsText_) {
          linkDropsText_ = false;
        }
      }
      continue;
    }
    if (!c.IsCharacterTag()) continue;
    const std::uint8_t code = c.PlainCode();
    // After a character with one of these codes leading spaces are kept again, as at the start of
    // the paragraph.
    afterBreak = code >= 2 && code <= 8;
    switch (c.Code()) {
      case tcSpecialChar:
        switch (code) {
          case pcLineBreak:
          case pcColumnBreak:
          case pcPageBreak:
            // A break at the start of the paragraph is where its file begins.
            if (code == pcLineBreak) Markup("<br/>");
            break;
          case pcTab: pending_ += u' '; break;
          case pcNoBreakSpace: pending_ += u'\u00A0'; break;
          case pcNoBreakHyphen: pending_ += u'-'; break;
          case pcEmDash: Markup("&mdash;"); break;
          case pcEnDash: Markup("&ndash;"); break;
          case pcEnSpace:
          case pcEmSpace:
          case pcQuarterEmSpace: pending_ += u' '; break;
          case pcNoteNumber:
            // A note's number that no number mark encloses links back all the same.
            if (link_ == nullptr && !linkDropsText_ && InNoteChapters()) {
              const auto note = noteTextOfPar_.find(par);
              const TField* ref = note != noteTextOfPar_.end() ? note->second->NoteReference : nullptr;
              const AnsiString target = ref != nullptr ? FieldLinkTarget(ref, true) : AnsiString();
              if (!target.empty()) {
                Markup("<a href=\"" + target + "\">");
                pending_ += AnsiToWide("{" + NoteNumberText(*ref) + "}");
                Markup("</a>");
              }
            }
            break;
          default: break;
        }
        break;
      case tcWideChar: {
        // The halves of a surrogate pair come as two characters. They meet in pending_, where
        // XmlSafeText later sees them as a pair.
        const WideChar u = static_cast<WideChar>(c.Value() & 0xFFFF);
        const std::int32_t font = symbolFont_ != NotSet ? symbolFont_ : current_.Font;
        if (IsSymbolFont(font)) WriteSymbolChar(u);
        else pending_ += u;
        break;
      }
      case tcPicture: WritePicture(c.Value(), false, par); break;
      case tcObject: WritePicture(c.Value(), true, par); break;
      default: break;
    }
  }
  Flush();
  // A link may run on into the next paragraph, but an element has to end inside the one it began
  // in, so it is closed here.
  if (link_ != nullptr) {
    line_ += "</a>";
    link_ = nullptr;
  }
  linkDropsText_ = false;
}

// ---------------------------------------------------------------------------------------------
// Package

AnsiString TEbookPass::PackageDocument(bool withCover) const {
  AnsiString out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  out += AnsiString(Crlf) + "<package xmlns=\"" + OpfNamespace + "\" version=\"2.0\" unique-identifier=\"BookId\">";
  out += AnsiString(Crlf) + "<metadata xmlns:dc=\"" + DcNamespace + "\" xmlns:opf=\"" + OpfNamespace + "\">";
  // Optional metadata is left out when empty; the caller supplies replacements for title and
  // author.
  auto element = [&](const char* name, const WideString& value) {
    if (!value.empty()) out += AnsiString(Crlf) + "<" + name + ">" + XmlText(value) + "</" + name + ">";
  };
  element("dc:title", options_.Title.empty() ? WideString(u"Untitled") : options_.Title);
  const WideString author = options_.Author.empty() ? WideString(u"Anonymous") : options_.Author;
  out += AnsiString(Crlf) + "<dc:creator opf:file-as=\"" + XmlText(MakeFileAsName(author)) + "\" opf:role=\"aut\">" +
         XmlText(author) + "</dc:creator>";
  element("dc:subject", options_.Subject);
  element("dc:description", options_.Description);
  element("dc:publisher", options_.Publisher);
  element("dc:date", options_.Date);
  out += AnsiString(Crlf) + "<dc:identifier id=\"BookId\">" + XmlText(AnsiToWide(identifier_)) + "</dc:identifier>";
  out += AnsiString(Crlf) + "<dc:language>" + language_ + "</dc:language>";
  element("dc:coverage", options_.Coverage);
  element("dc:rights", options_.Rights);
  if (!options_.Price.empty()) out += AnsiString(Crlf) + "<meta name=\"price\" content=\"" + XmlText(options_.Price) + "\"/>";
  // The content value is the manifest id that AddImage was given for the cover image.
  if (withCover) out += AnsiString(Crlf) + "<meta name=\"cover\" content=\"cover\"/>";
  out += AnsiString(Crlf) + "</metadata>";
  out += AnsiString(Crlf) + "<manifest>";
  for (const TManifestItem& item : manifest_)
    out += AnsiString(Crlf) + "<item id=\"" + item.Id + "\" href=\"" + XmlText(AnsiToWide(item.Href)) + "\" media-type=\"" + item.MediaType + "\"/>";
  out += AnsiString(Crlf) + "</manifest>";
  out += AnsiString(Crlf) + "<spine toc=\"ncx\">";
  // The spine gives the reading order. The last entry of Chapters is the end mark, and merged
  // entries have no file of their own.
  for (std::size_t e = 0; e + 1 < division_.Chapters.size(); ++e) {
    if (TEbookChapterRules::IsMergedChapter(division_, e)) continue;
    // The reference must equal the manifest id made in Run, "id" and the file name without its
    // extension. The cover file is marked as lying outside the linear reading order.
    const AnsiString& name = division_.Chapters[e].Name;
    out += AnsiString(Crlf) + "<itemref idref=\"id" + name.substr(0, name.rfind('.')) + "\"" +
           (name == coverChapter_ ? " linear=\"no\"" : "") + "/>";
  }
  out += AnsiString(Crlf) + "</spine>";
  // A bookmark is preferred to the table of contents' own anchor. Full addresses are asked for
  // because the package document is not a chapter.
  const AnsiString toc = !tocTarget_.empty() ? BookmarkLinkTarget(tocTarget_, true)
                                              : tocField_ != nullptr ? FieldLinkTarget(tocField_, true) : AnsiString();
  const AnsiString start = startTarget_.empty() ? AnsiString() : BookmarkLinkTarget(startTarget_, true);
  if (!coverChapter_.empty() || !toc.empty()) {
    out += AnsiString(Crlf) + "<guide>";
    if (!coverChapter_.empty()) out += AnsiString(Crlf) + "<reference type=\"cover\" title=\"Cover\" href=\"" + coverChapter_ + "\"/>";
    if (!toc.empty()) out += AnsiString(Crlf) + "<reference type=\"toc\" title=\"Table of Contents\" href=\"" + toc + "\"/>";
    if (!start.empty()) out += AnsiString(Crlf) + "<reference type=\"text\" title=\"Beginning\" href=\"" + start + "\"/>";
    out += AnsiString(Crlf) + "</guide>";
  }
  out += AnsiString(Crlf) + "</package>";
  return out;
}

// Writes the entry at next and, inside it, the following entries with deeper headings. next, count
// and greatest are shared by the whole recursion: next moves through the chapters, count numbers
// the points, greatest becomes the stated depth. Heading depths 1, 2, 2, 1 give a point with two
// children and then a second outer point.
void TEbookPass::WriteNavPoint(AnsiString& out, int depth, std::size_t& next, int& count, int& greatest) {
  const std::size_t e = next++;
  const WideString& title = division_.Titles[e];
  // An untitled entry gets no point, but next has already moved on, so the caller's loop still
  // makes progress.
  if (title.empty()) return;
  greatest = std::max(greatest, depth);
  ++count;
  out += AnsiString(Crlf) + "<navPoint id=\"navpoint-" + std::to_string(count) + "\" playOrder=\"" + std::to_string(count) + "\">";
  out += AnsiString(Crlf) + "<navLabel>" + Crlf + "<text>" + XmlText(title) + "</text>" + Crlf + "</navLabel>";
  out += AnsiString(Crlf) + "<content src=\"" + division_.Chapters[e].Name + "\"/>";
  const std::int32_t depthHere = rules_.HeadingDepth(division_.Chapters[e].First);
  // An untitled entry also ends the list of children; it is then consumed by the caller's loop at
  // the outermost level.
  while (next + 1 < division_.Chapters.size() && rules_.HeadingDepth(division_.Chapters[next].First) > depthHere &&
         !division_.Titles[next].empty())
    WriteNavPoint(out, depth + 1, next, count, greatest);
  out += AnsiString(Crlf) + "</navPoint>";
}

AnsiString TEbookPass::NavigationFile() {
  AnsiString map;
  std::size_t next = 0;
  // The depth starts at 1, which also fits the single substitute point below.
  int count = 0, greatest = 1;
  while (next + 1 < division_.Chapters.size()) WriteNavPoint(map, 1, next, count, greatest);
  if (count == 0) {
    // A navigation map needs one point: the book's first file.
    count = 1;
    map += AnsiString(Crlf) + "<navPoint id=\"navpoint-1\" playOrder=\"1\">" + Crlf + "<navLabel>" + Crlf + "<text>" +
           XmlText(options_.Title.empty() ? WideString(u"Untitled") : options_.Title) + "</text>" + Crlf + "</navLabel>" + Crlf +
           "<content src=\"" + division_.Chapters[0].Name + "\"/>" + Crlf + "</navPoint>";
  }
  AnsiString out = AnsiString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + Crlf +
                   "<!DOCTYPE ncx PUBLIC \"-//NISO//DTD ncx 2005-1//EN\" \"http://www.daisy.org/z3986/2005/ncx-2005-1.dtd\">";
  out += AnsiString(Crlf) + "<ncx xmlns=\"" + NcxNamespace + "\" xml:lang=\"" + language_ + "\" version=\"2005-1\">";
  out += AnsiString(Crlf) + "<head>";
  // Must be the same identifier as in the package document, because reading programs match the
  // two.
  out += AnsiString(Crlf) + "<meta name=\"dtb:uid\" content=\"" + XmlText(AnsiToWide(identifier_)) + "\"/>";
  out += AnsiString(Crlf) + "<meta name=\"dtb:depth\" content=\"" + std::to_string(greatest) + "\"/>";
  out += AnsiString(Crlf) + "<meta name=\"dtb:totalPageCount\" content=\"0\"/>";
  out += AnsiString(Crlf) + "<meta name=\"dtb:maxPageNumber\" content=\"0\"/>";
  out += AnsiString(Crlf) + "</head>";
  out += AnsiString(Crlf) + "<docTitle>" + Crlf + "<text>" + XmlText(options_.Title.empty() ? WideString(u"Untitled") : options_.Title) +
         "</text>" + Crlf + "</docTitle>";
  out += AnsiString(Crlf) + "<navMap>" + map + Crlf + "</navMap>";
  out += AnsiString(Crlf) + "</ncx>";
  return out;
}

bool TEbookPass::Run(std::int64_t limit, const AnsiString& fileName, std::int32_t& softStarts, std::int64_t& total,
                     std::int64_t& largest) {
  // The low ten bits of a Windows language id are its primary language: 0x0409 gives 9, which is
  // "en".
  language_ = EbookLanguageTag(doc_.DefaultLanguage & 0x3FF);
  NumberFields();
  division_ = rules_.Divide(limit, options_.Title);
  softStarts = division_.SoftStarts;
  for (std::size_t e = 0; e + 1 < division_.Chapters.size(); ++e)
    if (!TEbookChapterRules::IsMergedChapter(division_, e)) fileStarts_.emplace_back(division_.Chapters[e].First, division_.Chapters[e].Name);
  FindCover();
  FindGuideTargets();
  const TOptions* o = Opt();
  manualLists_ = (o != nullptr && o->LoadSave.EbookForceManualLists) || doc_.Lists.empty();
  // Needs manualLists_, and must precede the count of formats, because that asks for each
  // paragraph whether it is a list item.
  FindPlainNumberedLists();
  CountFormats();
  ChooseBases();
  // The faces come from the counted formats, and the style sheet then declares the files that
  // could be read.
  if (o != nullptr && o->LoadSave.EbookFntSave == 2) fonts_ = EmbedFonts();
  WriteStyleSheets();
  // The id "ncx" is the one the spine refers to as its table of contents.
  manifest_.push_back({"ncx", "toc.ncx", "application/x-dtbncx+xml"});
  manifest_.push_back({"style", "style.css", "text/css"});
  if (cover_ != nullptr && cover_->FitToPage != 0) manifest_.push_back({"coverstyle", "cover.css", "text/css"});
  for (std::size_t e = 0; e + 1 < division_.Chapters.size(); ++e) {
    if (TEbookChapterRules::IsMergedChapter(division_, e)) continue;
    const AnsiString& name = division_.Chapters[e].Name;
    manifest_.push_back({"id" + name.substr(0, name.rfind('.')), name, "application/xhtml+xml"});
  }
  for (std::size_t i = 0; i < fonts_.size(); ++i) {
    // The bytes are moved, not copied, out of fonts_ in the next statement; only the names are
    // still needed after that.
    manifest_.push_back({"idfont" + std::to_string(i + 1), "fonts/" + fonts_[i].File.FileName, "application/vnd.ms-opentype"});
    files_["Ops/fonts/" + fonts_[i].File.FileName] = std::move(fonts_[i].Bytes);
  }
  total = 0;
  largest = 0;
  for (std::size_t e = 0; e + 1 < division_.Chapters.size(); ++e) {
    if (TEbookChapterRules::IsMergedChapter(division_, e)) continue;
    const std::int64_t size = WriteChapter(e);
    total += size;
    largest = std::max(largest, size);
  }
  // Known only now, because the cover image is added when its paragraph is written.
  const bool withCover = std::any_of(images_.begin(), images_.end(), [](const TWrittenImage& i) { return i.Id == "cover"; });
  files_["META-INF/container.xml"] =
      AnsiString("<?xml version=\"1.0\"?><container version=\"1.0\" xmlns=\"") + ContainerNamespace +
      "\"><rootfiles><rootfile full-path=\"Ops/content.opf\" media-type=\"application/oebps-package+xml\"/></rootfiles></container>";
  files_["Ops/toc.ncx"] = NavigationFile();
  files_["Ops/content.opf"] = PackageDocument(withCover);

  TZipFile zip;
  if (!zip.Open(fileName)) return false;
  // The format wants the mimetype entry first in the archive, uncompressed and without a
  // terminating zero, so that the file type can be read at a fixed place. It is therefore written
  // before the files of the map.
  zip.Stored = true;
  static const char mime[] = "application/epub+zip";
  bool ok = zip.AddBlock(mime, sizeof mime - 1, "mimetype");
  zip.Stored = false;
  for (const auto& [path, bytes] : files_) ok = ok && zip.AddBlock(bytes.data(), bytes.size(), path);
  // Close stands first so that it runs even after a failed entry.
  ok = zip.Close() && ok && !zip.Failed;
  return ok;
}

}  // namespace

namespace {

// The preparation: a page break inside a paragraph begins a paragraph of its own, and a
// full-page picture in a longer main-text paragraph is made a paragraph of its own, so that the
// division can put them at the start of files. Recorded as one operation; false when nothing
// had to change.
bool PrepareDocument(TDoc& doc) {
  // Created at the first split, so a document that needs none gets no change recorded.
  std::unique_ptr<TOperation> operation;
  auto split = [&](std::int32_t par, std::int32_t offset) {
    if (!operation) {
      doc.BeginChange();
      operation = std::make_unique<TOperation>(doc, 0);
      doc.BeginOperation(operation.get());
    }
    TMemory cr;
    cr.AppendBlock("\r", 1);
    TDocPosition at;
    at.Par = par;
    at.Offset = offset;
    doc.PushFlagOn(43);
    doc.InsertText(cr, at, 0);
    doc.PopFlag();
  };
  const std::int32_t mainEnd = doc.StoryEnd(stMain);
  // Working from the end towards the start keeps the positions not yet visited valid, since a
  // split moves only what lies behind it.
  for (std::int32_t par = mainEnd; par >= 0; --par) {
    // Starts before the paragraph mark and stops at 1, because a break at offset 0 already begins
    // its paragraph.
    for (std::int32_t i = doc.Par(par)->CharCount() - 2; i >= 1; --i) {
      TPar* p = doc.Par(par);
      const std::uint8_t c = p->PlainText.Data()[i];
      if (c == pcPageBreak) {
        split(par, i);
      } else if (c == pcPicture && p->CharCount() >= 3) {
        const TDocObject* o = doc.GetObjectAt(par, i);
        if (o == nullptr || o->FitToPage == 0) continue;
        // Takes two steps when text follows the picture. With "a", picture, "b" and the mark, i is
        // 1 and 2 < 3 splits behind the picture; at the same offset 2 < 2 then fails, and the
        // second split puts the picture into a paragraph of its own.
        if (i + 1 < p->CharCount() - 1) {
          split(par, i + 1);
          ++i;  // the same offset again: the picture now ends its paragraph
        } else {
          split(par, i);
        }
      }
    }
  }
  // The answer tells TryWriteEbook whether there is an operation to undo.
  if (!operation) return false;
  doc.EndOperation();
  doc.CommitOperation(std::move(operation));
  doc.EndChange();
  return true;
}

}  // namespace

// Renders a document picture as a 24-bit bitmap. out is touched only after decoding has succeeded,
// so on false it keeps its former content.
bool CoverPictureBitmap(TDoc& doc, TDocObject& picture, TBitmap& out) {
  TSavedPicture saved;
  if (!SaveServices().DescribePicture(doc, doc.ObjectHandles.HandleOf(&picture), saved, spPngRendering)) return false;
  TBitmap bitmap;
  if (!saved.Jpeg.empty()) {
    if (!DecodeJpeg(saved.Jpeg.data(), saved.Jpeg.size(), bitmap)) return false;
  } else if (!saved.Png.empty()) {
    TPNGImage png;
    if (!png.LoadFromMemory(saved.Png.data(), saved.Png.size()) || png.Empty()) return false;
    bitmap = png;
  } else {
    return false;
  }
  if (bitmap.Width() <= 0 || bitmap.Height() <= 0) return false;
  out.SetPixelFormat(24);
  out.SetSize(bitmap.Width(), bitmap.Height());
  for (std::int32_t y = 0; y < bitmap.Height(); ++y)
    for (std::int32_t x = 0; x < bitmap.Width(); ++x) out.SetPixelColor(x, y, bitmap.PixelColor(x, y));
  return true;
}

// The file is inserted into a temporary document, so it is read just as a picture inserted by the
// user. The pixels are copied to out before that document goes away. Any standard exception counts
// as failure.
bool LoadCoverPictureFile(const AnsiString& fileName, TBitmap& out) {
  TDoc scratch(true);
  TDocPicture* picture = nullptr;
  try {
    picture = scratch.InsertPictureFile(fileName, pftDetect, 1);
  } catch (const std::exception&) {
    return false;
  }
  return picture != nullptr && CoverPictureBitmap(scratch, *picture, out);
}

std::vector<TAvailableCover> ListCoverCandidates(TDoc& doc) {
  std::vector<TAvailableCover> list;
  // The bookmark list is made again: an undone field change does not mark it stale.
  doc.NoteFieldChange();
  doc.UpdateFieldPositions();
  const std::int32_t mainEnd = doc.StoryEnd(stMain);
  for (std::int32_t par = 0; par <= mainEnd; ++par) {
    const TPar* p = doc.Par(par);
    const std::uint8_t* plain = p->PlainText.Data();
    for (std::int32_t i = 0; i < p->CharCount(); ++i) {
      if (plain[i] != pcPicture) continue;
      TDocObject* o = doc.GetObjectAt(par, i);
      if (IsCoverCandidate(o)) list.push_back({o, par, i, false, {}});
    }
  }
  // The bookmark "_ebook_cover" records an explicit choice. An empty bookmark, whose end equals
  // its start, chooses nothing, and then no picture is selected at all, not even the first.
  if (const TField* mark = FindBookmark(doc, "_ebook_cover")) {
    const TPar* p = doc.Par(mark->Start.Par);
    const bool covers = mark->End.Par > mark->Start.Par || mark->End.Offset > mark->Start.Offset;
    if (p != nullptr && covers && mark->Start.Par <= mainEnd && mark->Start.Offset < p->CharCount() &&
        p->PlainText.Data()[mark->Start.Offset] == pcPicture) {
      TDocObject* o = doc.GetObjectAt(mark->Start.Par, mark->Start.Offset);
      auto it = std::find_if(list.begin(), list.end(), [&](const TAvailableCover& c) {
        return c.Paragraph == mark->Start.Par && c.Offset == mark->Start.Offset;
      });
      // A chosen picture is accepted even if it is too small to be a candidate; it is then added
      // at the end of the list.
      if (it != list.end()) it->Selected = true;
      else if (o != nullptr) list.push_back({o, mark->Start.Par, mark->Start.Offset, true, {}});
    }
  } else if (!list.empty()) {
    // Only without the bookmark is the first candidate taken as the default cover.
    list.front().Selected = true;
  }
  return list;
}

// The picture a book opens with: the one the bookmark "_ebook_cover" covers when it stands
// alone in its paragraph, else a candidate alone in the first paragraph (the second after a
// hidden heading). nullptr when there is none.
TDocObject* OpeningCover(TDoc& doc) {
  doc.UpdateFieldPositions();
  auto alone = [&](std::int32_t par) {
    const TPar* p = doc.Par(par);
    // Two characters mean the picture and the paragraph mark, nothing else.
    return p != nullptr && par <= doc.StoryEnd(stMain) && p->CharCount() == 2 && p->PlainText.Data()[0] == pcPicture;
  };
  if (const TField* mark = FindBookmark(doc, "_ebook_cover")) {
    const bool covers = mark->End.Par > mark->Start.Par || mark->End.Offset > mark->Start.Offset;
    // A bookmark that does not lead to a lone picture gives none; the first paragraph is not tried
    // instead.
    return covers && alone(mark->Start.Par) ? doc.GetObjectAt(mark->Start.Par, 0) : nullptr;
  }
  const std::int32_t first = TEbookChapterRules(doc).IsHiddenHeading(0) ? 1 : 0;
  if (!alone(first)) return nullptr;
  TDocObject* o = doc.GetObjectAt(first, 0);
  return IsCoverCandidate(o) ? o : nullptr;
}

bool TryWriteEbook(TDoc& doc, const AnsiString& fileName, const TSaveDocAsEbook_Options& options) {
  // An open document is left as it was; a hidden one (batch conversion, the tools) keeps the
  // preparation, as it is discarded afterwards.
  const bool open = !doc.IsHidden();
  const bool prepared = PrepareDocument(doc);
  // A cover that opens the book fills its page.
  TDocObject* cover = OpeningCover(doc);
  // Only a cover that did not fill the page already is changed, so setting it back to 0 restores
  // exactly what was there.
  const bool fitted = cover != nullptr && cover->FitToPage == 0;
  if (fitted) cover->FitToPage = 1;
  const bool written = WritePasses(doc, fileName, options);
  if (fitted && open) cover->FitToPage = 0;
  // The preparation is one recorded operation, so one undo takes it back. Clearing the redo
  // history keeps it from being offered to the user as something to redo.
  if (prepared && open) {
    doc.Undo(true);
    doc.ClearRedoHistory();
  }
  return written;
}

static bool WritePasses(TDoc& doc, const AnsiString& fileName, const TSaveDocAsEbook_Options& options) {
  // Made once for all passes, so a rewritten file keeps the identifier of the first one.
  const AnsiString identifier = options.Identifier.empty() ? "QZW-" + NewGuidString() : WideToUtf8(options.Identifier);
  std::int64_t limit = 245000;
  std::int32_t soft = 0;
  std::int64_t total = 0, largest = 0;
  bool ok = TEbookPass(doc, options, identifier).Run(limit, fileName, soft, total, largest);
  if (!ok) return false;
  // If the whole book fits into one file of the target size, splitting by size was needless, so it
  // is written again with practically no limit.
  if (total <= ChapterSizeTarget && soft > 1) {
    std::int32_t s = 0;
    std::int64_t t = 0, l = 0;
    return TEbookPass(doc, options, identifier).Run(std::numeric_limits<std::int32_t>::max(), fileName, s, t, l);
  }
  // Each round lowers the limit in proportion to the excess: a largest file of 500000 bytes at
  // limit 245000 gives 245000 * 249000 / 500000 = 122010. As largest is above 250000 here, the
  // limit falls each time and the loop must end.
  while (largest > ChapterSizeTarget && limit > 1) {
    limit = std::max<std::int64_t>(1, static_cast<std::int64_t>(limit) * 249000 / largest);
    std::int32_t s = 0;
    std::int64_t t = 0, l = 0;
    if (!TEbookPass(doc, options, identifier).Run(limit, fileName, s, t, l)) return false;
    // A finer limit that leaves the largest file unchanged does not help, so the last result is
    // kept as it is.
    if (l == largest) break;
    largest = l;
  }
  return true;
}

// Drops the outcome; TryWriteEbook returns it to callers that need to know.
void WriteEbook(TDoc& doc, const AnsiString& fileName, const TSaveDocAsEbook_Options& options) {
  TryWriteEbook(doc, fileName, options);
}
