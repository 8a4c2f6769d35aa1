/*
 * Divides a document's paragraphs into an ordered list of chapter files for one size limit. The
 * constructor finds the story bounds and the highest heading level in use, which the later depth
 * tests rest on. Divide then works in passes over parallel lists: it cuts the main text, marks
 * entries to be merged with the name "#", numbers the files, and turns the marks into links into
 * the file before. That order matters, because a merged entry is known just by the "#" in its
 * name. Note files and a closing entry follow, so that an entry's end can be read from the next
 * one's start.
 */
#include "formats/EbookChapters.h"

#include <algorithm>
#include <limits>

#include "document/Document.h"
#include "document/Paragraph.h"
#include "document/Pictures.h"
#include "document/Section.h"
#include "foundation/Content.h"
#include "foundation/FormatRecords.h"
#include "foundation/Styles.h"

AnsiString ChapterFileName(std::int32_t number) {
  AnsiString digits = std::to_string(number);
  while (digits.size() < 3) digits.insert(digits.begin(), '0');
  return digits + ".html";
}

// Takes the low ten bits of a language id, which Divide cuts out with 0x3FF: 0x0407 becomes 7 and
// gives the German name. Languages without a case get the English one.
WideString TitlePageName(int primaryLanguage) {
  switch (primaryLanguage) {
    case 7: return u"Titelblatt";
    case 10: return u"T\u00EDtulo p\u00E1gina";
    case 12: return u"Page titre";
    case 16: return u"Titolo pagina";
    case 19: return u"Titelblad";
    case 20: return u"Tittelblad";
    case 22: return u"P\u00E1gina de t\u00EDtulo";
    case 29: return u"Titel siden";
    default: return u"Title page";
  }
}

TEbookChapterRules::TEbookChapterRules(TDoc& doc) : doc_(doc) {
  mainCount_ = doc.StoryEnd(stMain) + 1;
  notesEnd_ = doc.StoryEnd(stEndnotes);
  // Without notes the end is set to the last main paragraph, which makes HasNotes false and keeps
  // the loops over notes from running.
  if (notesEnd_ < mainCount_) notesEnd_ = mainCount_ - 1;
  // 9 stands for "no heading found", as real levels give 0 to 8. A document with Heading 2 and
  // Heading 3 alone gets base 1.
  int base = 9;
  for (std::int32_t p = 0; p <= std::max(notesEnd_, mainCount_ - 1); ++p) {
    const int level = ParagraphLevel(p);
    if (level != 0) base = std::min(base, level - 1);
  }
  headingBase_ = base == 9 ? 0 : base;
}

std::int64_t TEbookChapterRules::Size(std::int32_t par) const {
  const TPar* p = doc_.Par(par);
  return p == nullptr ? 0 : p->CharCount();
}

int TEbookChapterRules::ParagraphLevel(std::int32_t par) const {
  const TPar* p = doc_.Par(par);
  if (p == nullptr || doc_.Styles == nullptr) return 0;
  // A paragraph without a style counts as having style 0.
  const std::int32_t style = p->Format.ParStyle == NotSet ? 0 : p->Format.ParStyle;
  if (!doc_.Styles->ValidIndex(style)) return 0;
  const TStyle& s = (*doc_.Styles)[style];
  return s.IsHeading() ? s.BuiltInIndex : 0;
}

int TEbookChapterRules::HeadingDepth(std::int32_t par) const {
  const int level = ParagraphLevel(par);
  // With base 1, Heading 2 gives 2 - 1 - 1 = 0 and Heading 4 gives 2. The 9 for plain text ranks
  // below any heading.
  return level == 0 ? 9 : std::clamp(level - 1 - headingBase_, 0, 8);
}

// A main-text heading is hidden when its first character after leading page breaks is struck out.
// An empty heading is not hidden.
bool TEbookChapterRules::IsHiddenHeading(std::int32_t par) const {
  if (par >= mainCount_ || !IsHeading(par)) return false;
  TPar* p = doc_.Par(par);
  const std::int32_t n = p->CharCount();
  const std::uint8_t* plain = p->PlainText.Data();
  std::int32_t i = 0;
  while (i < n && plain[i] == pcPageBreak) ++i;
  if (i >= n || plain[i] == pcParEnd) return false;
  TCharFormat f;
  doc_.GetCharFormatAtOffset(*p, i + 1, f);
  return f.Strike != 0 && f.Strike != NotSet;
}

bool TEbookChapterRules::StartsFullPagePicture(std::int32_t par) const {
  const TPar* p = doc_.Par(par);
  if (p == nullptr || p->CharCount() == 0 || p->PlainText.Data()[0] != pcPicture) return false;
  const TDocObject* object = doc_.GetObjectAt(par, 0);
  return object != nullptr && object->FitToPage != 0;
}

bool TEbookChapterRules::HasForcedBreakBefore(std::int32_t par) const {
  const TPar* p = doc_.Par(par);
  if (p == nullptr) return false;
  if (p->Format.PageBreakBefore != 0 && p->Format.PageBreakBefore != NotSet) return true;
  if (p->CharCount() > 0) {
    const std::uint8_t first = p->PlainText.Data()[0];
    if (first == pcColumnBreak || first == pcPageBreak) return true;
  }
  if (par > 0) {
    const TPar* before = doc_.Par(par - 1);
    // The break stands at the end of the paragraph before, so its kind has to be looked up there.
    if (before != nullptr && before->EndsInSectionBreak()) {
      const TSection* section = before->GetSectionBreak();
      if (section != nullptr && section->Format.BreakKind >= 1 && section->Format.BreakKind <= 3) return true;
    }
  }
  // A heading that ends the main text before notes counts as a forced start. It so keeps an entry
  // of its own, which the notes step can take over as the title of the notes file.
  return HasNotes() && par == mainCount_ - 1 && IsHeading(par);
}

bool TEbookChapterRules::IsMergedChapter(const TEbookDivision& d, std::size_t entry) {
  return entry < d.Chapters.size() && d.Chapters[entry].Name.find('#') != AnsiString::npos;
}

bool TEbookChapterRules::IsPictureChapter(const TEbookDivision& d, std::size_t entry) const {
  if (entry >= d.Chapters.size()) return false;
  const std::int32_t p = d.Chapters[entry].First;
  return d.PictureParagraphs.count(p) != 0 || (IsHiddenHeading(p) && d.PictureParagraphs.count(p + 1) != 0);
}

// Merged entries after this one lie in its file and are skipped. With starts 0, 5 (merged) and 9,
// entry 0 ends at paragraph 8. The closing entry's empty name stops the search.
std::int32_t TEbookChapterRules::ChapterLastParagraph(const TEbookDivision& d, std::size_t entry) {
  std::size_t next = entry + 1;
  while (next < d.Chapters.size() && IsMergedChapter(d, next)) ++next;
  if (next >= d.Chapters.size()) return d.Chapters.empty() ? -1 : d.Chapters.back().First - 1;
  return d.Chapters[next].First - 1;
}

// The archive holds at most 65535 entries; pictures, fonts and the package's own files need
// the rest.
constexpr std::size_t MaxChapterFiles = 30000;

TEbookDivision TEbookChapterRules::Divide(std::int64_t limit, const WideString& bookTitle) const {
  TEbookDivision d;
  const std::int32_t n = mainCount_;
  auto beginsWithHeading = [&](std::size_t e) { return IsHeading(d.Chapters[e].First); };
  auto forced = [&](std::size_t e) { return HasForcedBreakBefore(d.Chapters[e].First); };

  // 1. Cut the main text.
  std::int32_t w = 1;
  for (std::int32_t i = 0; i < n;) {
    const std::int32_t start = i;
    std::int64_t c = Size(i);
    const bool picture = StartsFullPagePicture(i);
    ++i;
    if (!picture) {
      while (i < n && !IsHeading(i)) {
        // The first paragraph is taken before this test, so one larger than the limit still gets
        // an entry and the loop moves on.
        if (c + Size(i) > limit || StartsFullPagePicture(i) || HasForcedBreakBefore(i)) break;
        c += Size(i);
        ++i;
      }
      // A hidden heading with nothing after it but a full-page picture takes the picture into its
      // entry, whatever the limit. IsPictureChapter knows the pair again by the recorded picture
      // paragraph.
      if (i == start + 1 && IsHiddenHeading(start) && i < n && StartsFullPagePicture(i)) {
        d.PictureParagraphs.insert(i);
        c += Size(i);
        ++i;
      }
    }
    d.Chapters.push_back({ChapterFileName(w), start});
    d.Sizes.push_back(c);
    ++w;
    WideString title;
    if (picture) {
      d.PictureParagraphs.insert(start);
    } else if (IsHeading(start) && !IsPictureChapter(d, d.Chapters.size() - 1)) {
      doc_.GetParagraphDisplayText(start, title);
    }
    d.Titles.push_back(title);
  }
  const std::size_t mainEntries = d.Chapters.size();

  // 2. A heading directly followed by a deeper one shares its file.
  for (std::size_t c = mainEntries; c-- > 1;) {
    const std::int32_t first = d.Chapters[c].First;
    if (IsPictureChapter(d, c) || IsPictureChapter(d, c - 1)) continue;
    // Paragraph first - 1 is the last one of the entry before; if it is a heading, no text stands
    // between the two headings.
    if (!IsHeading(first - 1) || !IsHeading(first)) continue;
    if (HeadingDepth(first - 1) >= HeadingDepth(first) || HasForcedBreakBefore(first)) continue;
    d.Chapters[c].Name = "#";
    d.AnchorParagraphs.insert(first);
  }

  // 3. Join by size.
  bool groupTooLarge = false;
  auto joinsRun = [&](std::size_t e) { return e > 0 && !IsPictureChapter(d, e) && !IsPictureChapter(d, e - 1) && !forced(e); };
  // The sum of a run is largest from its first entry on: only those are measured.
  bool runsFit = true;
  std::int64_t sum = 0;
  bool inRun = false;
  for (std::size_t a = 0; a < mainEntries && runsFit; ++a) {
    if (IsPictureChapter(d, a)) {
      inRun = false;
      continue;
    }
    if (!inRun || forced(a)) {
      sum = d.Sizes[a];
      inRun = true;
      continue;
    }
    sum += d.Sizes[a];
    runsFit = sum <= limit;
  }
  // When every run between forced breaks and pictures fits the limit, a whole run becomes one
  // file. Sizes 40, 30 and 20 with limit 100 add up to 90 and share one.
  if (runsFit) {
    for (std::size_t e = 1; e < mainEntries; ++e) {
      if (!joinsRun(e)) continue;
      d.Chapters[e].Name = "#";
      d.AnchorParagraphs.insert(d.Chapters[e].First);
    }
  } else {
    std::vector<std::pair<std::size_t, std::size_t>> groups;
    bool fits = true;
    // Otherwise entries are grouped from a heading up to the next heading of depth 0. One group
    // over the limit cancels the joining of all groups, and just the merges of step 2 stay.
    for (std::size_t a = 0; a < mainEntries && fits;) {
      if (!beginsWithHeading(a) || IsPictureChapter(d, a)) {
        ++a;
        continue;
      }
      std::int64_t sum = d.Sizes[a];
      std::size_t b = a + 1;
      for (; b < mainEntries; ++b) {
        if (IsPictureChapter(d, b) || forced(b) || HeadingDepth(d.Chapters[b].First) == 0) break;
        sum += d.Sizes[b];
        if (sum > limit) {
          fits = false;
          break;
        }
      }
      groups.emplace_back(a, b);
      a = std::max(b, a + 1);
    }
    if (fits) {
      for (const auto& [a, b] : groups)
        for (std::size_t e = a + 1; e < b; ++e) {
          d.Chapters[e].Name = "#";
          d.AnchorParagraphs.insert(d.Chapters[e].First);
        }
    } else {
      groupTooLarge = true;
    }
  }

  // So many files would not fit in the archive: files are filled up to the limit instead.
  std::size_t files = 0;
  for (std::size_t e = 0; e < mainEntries; ++e) files += IsMergedChapter(d, e) ? 0 : 1;
  if (files > MaxChapterFiles) {
    groupTooLarge = false;
    std::int64_t fileSize = 0;
    for (std::size_t e = 0; e < mainEntries; ++e) {
      // Entries merged earlier must stay with their file even when it passes the limit; others
      // join while the sum still fits.
      if (IsMergedChapter(d, e) || (joinsRun(e) && fileSize + d.Sizes[e] <= limit)) {
        if (!IsMergedChapter(d, e)) {
          d.Chapters[e].Name = "#";
          d.AnchorParagraphs.insert(d.Chapters[e].First);
        }
        fileSize += d.Sizes[e];
      } else {
        fileSize = d.Sizes[e];
      }
    }
  }

  // 4. File names.
  if (!groupTooLarge) {
    // Numbers run without gaps here. When a group was too large, the names given while cutting
    // stay, with gaps at merged entries.
    std::int32_t number = 1;
    for (std::size_t e = 0; e < mainEntries; ++e)
      if (!IsMergedChapter(d, e)) d.Chapters[e].Name = ChapterFileName(number++);
  }

  // 5. Soft starts.
  for (std::size_t e = 1; e < mainEntries; ++e)
    if (!IsPictureChapter(d, e) && !forced(e)) ++d.SoftStarts;

  // 6. Merged entries point into the file before them.
  AnsiString file;
  for (std::size_t e = 0; e < mainEntries; ++e) {
    // An entry starting at paragraph 12 and merged into "002.html" becomes "002.html#ncx12". This
    // needs the final file names, so it follows the numbering.
    if (!IsMergedChapter(d, e)) file = d.Chapters[e].Name;
    else d.Chapters[e].Name = file + "#ncx" + std::to_string(d.Chapters[e].First);
  }

  // 7. Title page.
  // A book that opens with a picture (its cover) has no title page in its table of contents.
  if (!d.Chapters.empty() && d.Titles[0].empty() && !IsHiddenHeading(d.Chapters[0].First) && !IsPictureChapter(d, 0))
    d.Titles[0] = mainEntries == 1 ? bookTitle : TitlePageName(doc_.DefaultLanguage & 0x3FF);

  // 8. Notes.
  if (HasNotes()) {
    std::int32_t start = n;
    WideString title;
    if (!d.Chapters.empty()) {
      const std::size_t last = d.Chapters.size() - 1;
      bool allHeadings = true;
      // If the last entry holds nothing but headings up to the end of the main text, it is taken
      // off the list, and its start and title go to the first notes file.
      for (std::int32_t p = d.Chapters[last].First; p < n && allHeadings; ++p) allHeadings = IsHeading(p);
      // The entry goes only when it stands for a file of its own.
      if (allHeadings && !IsMergedChapter(d, last) && last > 0) {
        start = d.Chapters[last].First;
        title = d.Titles[last];
        d.Chapters.pop_back();
        d.Titles.pop_back();
        d.Sizes.pop_back();
      }
    }
    std::int32_t group = 1;
    for (std::int32_t p = n; p <= notesEnd_;) {
      std::int64_t size = Size(p);
      std::int32_t q = p + 1;
      while (q <= notesEnd_ && size + Size(q) <= limit) size += Size(q++);
      const AnsiString name = group == 1 ? AnsiString("notes.html") : "notes" + std::to_string(group) + ".html";
      if (group == 1) d.FirstNoteChapter = static_cast<std::int32_t>(d.Chapters.size());
      d.LastNoteChapter = static_cast<std::int32_t>(d.Chapters.size());
      d.Chapters.push_back({name, group == 1 ? start : p});
      d.Titles.push_back(group == 1 ? title : WideString());
      ++group;
      p = q;
    }
  }

  // 9. The closing entry.
  d.Chapters.push_back({AnsiString(), std::max(notesEnd_, n - 1) + 1});
  d.Titles.emplace_back();
  return d;
}
