// How an e-book's paragraphs go into chapter files: headings begin files, full-page pictures
// stand in files of their own, page and section breaks start new files, and a file holds at
// most the pass's size limit of characters unless one paragraph alone is larger. Also the
// chapters' titles for the table of contents and where the notes go.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "platform/Core.h"

class TDoc;

// One entry of the chapter list: a file name, or for a chapter merged into the one before it
// a name holding "#" (the file's name, "#ncx" and the first paragraph's index).
struct TEbookChapter {
  AnsiString Name;
  std::int32_t First = 0;
};

// The division of one writing pass.
struct TEbookDivision {
  std::vector<TEbookChapter> Chapters;  // ends with the closing entry (empty name)
  std::vector<std::int64_t> Sizes;      // characters, one per main-text entry
  std::vector<WideString> Titles;       // parallel to Chapters; empty: no navigation point
  std::set<std::int32_t> PictureParagraphs;
  std::set<std::int32_t> AnchorParagraphs;
  std::int32_t FirstNoteChapter = -1, LastNoteChapter = -1;
  std::int32_t SoftStarts = 0;
};

// "001.html", "002.html", ..., "1234.html".
AnsiString ChapterFileName(std::int32_t number);

// The rules of the division over one document; the heading-level base is found on creation.
class TEbookChapterRules {
 public:
  explicit TEbookChapterRules(TDoc& doc);

  std::int32_t MainCount() const { return mainCount_; }  // N: the first note paragraph
  std::int32_t NotesEnd() const { return notesEnd_; }    // the last endnote paragraph
  bool HasNotes() const { return notesEnd_ >= mainCount_; }
  std::int32_t HeadingBase() const { return headingBase_; }

  std::int64_t Size(std::int32_t par) const;
  // 1..9 for Heading 1..9, else 0.
  int ParagraphLevel(std::int32_t par) const;
  bool IsHeading(std::int32_t par) const { return ParagraphLevel(par) != 0; }
  // 0 for the highest heading level used; 9 for paragraphs that are no heading.
  int HeadingDepth(std::int32_t par) const;
  bool IsHiddenHeading(std::int32_t par) const;
  bool StartsFullPagePicture(std::int32_t par) const;
  bool HasForcedBreakBefore(std::int32_t par) const;

  // The division with the size limit; title page names by the document's language and the
  // book's title.
  TEbookDivision Divide(std::int64_t limit, const WideString& bookTitle) const;

  static bool IsMergedChapter(const TEbookDivision& d, std::size_t entry);
  bool IsPictureChapter(const TEbookDivision& d, std::size_t entry) const;
  static std::int32_t ChapterLastParagraph(const TEbookDivision& d, std::size_t entry);

 private:
  TDoc& doc_;
  std::int32_t mainCount_ = 0, notesEnd_ = -1;
  int headingBase_ = 0;
};

// The name of the title page by the primary language id.
WideString TitlePageName(int primaryLanguage);
