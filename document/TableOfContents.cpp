// Tables of contents and outline levels: generating, updating and removing a table of contents,
// and setting the outline level of paragraphs.
#include "document/TableOfContents.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "document/Dispatcher.h"
#include "document/DocumentFlags.h"
#include "document/Editing.h"
#include "document/EditingSeams.h"
#include "document/FieldInstr.h"
#include "document/FieldMarks.h"
#include "document/Operation.h"
#include "document/PostActions.h"
#include "document/Fields.h"
#include "document/OperationBodies.h"
#include "document/Paragraph.h"
#include "document/Section.h"
#include "document/StyleBodies.h"
#include "foundation/CharClasses.h"
#include "foundation/Content.h"
#include "foundation/Files.h"
#include "foundation/FormatRecords.h"
#include "foundation/Options.h"
#include "foundation/Styles.h"
#include "foundation/TabTables.h"
#include "foundation/Unicode.h"

const char* const TableOfContentsBookmarkBase = "_Table_Of_Contents";

namespace {

// The most characters of a heading an entry copies.
constexpr std::int32_t MaxEntryChars = 256;

TDocPosition Pos(std::int32_t par, std::int32_t offset) {
  TDocPosition p;
  MakePosition(par, offset, p);
  return p;
}

TDocRange Range(std::int32_t sp, std::int32_t so, std::int32_t ep, std::int32_t eo) {
  TDocRange r;
  MakeRange(sp, so, ep, eo, r);
  return r;
}

// Characters before the paragraph mark.
std::int32_t TextLength(const TDoc& doc, std::int32_t par) {
  const TPar* p = doc.Par(par);
  return p == nullptr ? 0 : std::max(p->CharCount() - 1, 0);
}

std::int32_t BuiltInOf(const TDoc& doc, const TPar& par) {
  if (doc.Styles == nullptr || !doc.Styles->ValidIndex(par.Format.ParStyle)) return -1;
  return (*doc.Styles)[par.Format.ParStyle].BuiltInIndex;
}

std::int32_t StyleIndexOfBuiltIn(const TDoc& doc, std::int32_t builtIn) {
  return doc.Styles == nullptr ? -1 : doc.Styles->IndexOfBuiltIn(builtIn);
}

TMemory Bytes(const std::string& text) {
  TMemory m;
  m.AppendBlock(text.data(), static_cast<std::int32_t>(text.size()));
  return m;
}

TMemory Utf16(const WideString& text) {
  TMemory m;
  for (const WideChar c : text) {
    m.AppendByte(static_cast<std::uint8_t>(c & 0xFF));
    m.AppendByte(static_cast<std::uint8_t>(c >> 8));
  }
  return m;
}

// The paragraph style only, as paragraph formatting.
void SetParagraphStyle(TDoc& doc, std::int32_t par, std::int32_t style) {
  if (style < 0) return;
  TParFormat f;
  ClearParFormat(f);
  f.ParStyle = style;
  const TDocRange r = Range(par, 0, par, TextLength(doc, par));
  doc.FormatParagraphs(nullptr, &r, f);
}

// Plain text in at the position, through the insertion primitive with new text keeping its
// language (flag 43).
void InsertAt(TDoc& doc, const TMemory& text, std::int32_t par, std::int32_t offset, bool utf16) {
  if (text.Size() == 0) return;
  TFlagScope language(doc, dsKeepTypingLanguage, true);
  doc.InsertText(text, Pos(par, offset), utf16 ? ieUtf16 : 0);
}

// A paragraph break at offset 0 of the paragraph with the field and bookmark marks that stood
// there kept with the following text.
void InsertBreakBefore(TDoc& doc, std::int32_t par) {
  // After the paragraph before (unless that ends a section): the marks at the start of the
  // paragraph are not touched.
  if (par > doc.StoryStart(stMain) && !doc.Par(par - 1)->EndsInSectionBreak()) {
    InsertAt(doc, Bytes("\r"), par - 1, TextLength(doc, par - 1), false);
    return;
  }
  IEditingSeams& seams = EditingSeams();
  const TDocPosition at = Pos(par, 0);
  seams.BeginMarkRelocation(doc, at, at);
  {
    TFlagScope tracked(doc, dsInsertTracked, true);
    InsertAt(doc, Bytes("\r"), par, 0, false);
  }
  seams.EndMarkRelocation(doc, Pos(par + 1, 0));
}

// The bookmark names of the document while a table is built: names compared without case
// (names with characters beyond ASCII also as the document compares them), and for each base
// name the number its next free name is looked for from, so that many headings of one text
// do not search the same numbers again.
class TBookmarkNames {
 public:
  explicit TBookmarkNames(TDoc& doc) : doc_(doc) {
    for (const TOwnedPtr<TField>& f : doc.Fields)
      if (f->Kind == fkBookmark) taken_.insert(Key(f->Instruction));
  }
  bool Taken(const AnsiString& name) const {
    if (taken_.count(Key(name)) != 0) return true;
    const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return !ascii && doc_.BookmarkExists(name, nullptr);
  }
  void Add(const AnsiString& name) { taken_.insert(Key(name)); }
  // The first of base + "_" + n (n from 1) that no bookmark has.
  AnsiString FirstFree(const AnsiString& base) {
    std::int32_t& n = next_[Key(base)];
    if (n < 1) n = 1;
    for (;; ++n) {
      AnsiString name = base + "_" + std::to_string(n);
      if (!Taken(name)) return name;
    }
  }
  // The name a bookmark over the range gets: the range's text (at most 40 characters, else the
  // paragraph's list number) cleaned, made unique.
  AnsiString MakeName(const TDocRange& range) {
    AnsiString text;
    doc_.GetParagraphRangeText(range, text);
    if (text.size() > 40) text.resize(40);
    if (text.empty()) {
      WideString number;
      doc_.Par(range.Start.Par)->GetListNumberText(number);
      text = WideToAnsi(number);
      if (text.size() > 40) text.resize(40);
    }
    const AnsiString name = CleanBookmarkName(text);
    if (name.empty()) return FirstFree("Bookmark");
    return Taken(name) ? FirstFree(name) : name;
  }

 private:
  static std::string Key(const AnsiString& name) {
    std::string key(name);
    for (char& c : key) c = LowerCaseChar(static_cast<unsigned char>(c));
    return key;
  }
  TDoc& doc_;
  std::unordered_set<std::string> taken_;
  std::unordered_map<std::string, std::int32_t> next_;
};

// The first bookmark starting in each paragraph that has one.
std::unordered_map<std::int32_t, AnsiString> FirstBookmarks(TDoc& doc) {
  doc.UpdateFieldPositions();
  std::unordered_map<std::int32_t, AnsiString> first;
  for (const TOwnedPtr<TField>& f : doc.Fields)
    if (f->Kind == fkBookmark && f->StartTag >= 0) first.emplace(f->Start.Par, f->Instruction);
  return first;
}

// The bookmark an entry links to: the first one starting in the heading, else a new one over
// the heading's text.
AnsiString HeadingBookmark(TDoc& doc, std::int32_t heading, TBookmarkNames& names,
                           const std::unordered_map<std::int32_t, AnsiString>& existing) {
  if (const auto found = existing.find(heading); found != existing.end()) return found->second;
  const TPar& par = *doc.Par(heading);
  const std::int32_t length = TextLength(doc, heading);
  std::int32_t from = 0;
  while (from < length && par.PlainText[from] >= 2 && par.PlainText[from] <= 8) ++from;
  const TDocRange range = Range(heading, from, heading, length);
  const AnsiString name = names.MakeName(range);
  const TCompoundFragment saved = doc.Selection;
  doc.Selection.SetSingleRange(heading, from, heading, length);
  InsertBookmark(doc, name);
  doc.Selection = saved;
  names.Add(name);
  return name;
}

// The text an entry shows: the list number, then the heading's first characters, with tabs and
// breaks made blanks and a blank at the very start dropped.
WideString EntryText(TDoc& doc, std::int32_t heading) {
  TPar& par = *doc.Par(heading);
  WideString text;
  if (par.IsNumbered()) par.GetListNumberText(text);
  WideString body;
  TDocSpan span;
  span.Start = Pos(heading, 0);
  span.Length = std::min(TextLength(doc, heading), MaxEntryChars);
  doc.GetSpanWideText(span, true, body);
  text += body;
  for (WideChar& c : text)
    if (c >= 6 && c <= 9) c = u' ';
  if (!text.empty() && text.front() == u' ') text.erase(0, 1);
  return text;
}

// One entry in the empty paragraph entry for the heading, linked to its bookmark.
void AddTocEntry(TDoc& doc, std::int32_t entry, std::int32_t heading, const AnsiString& bookmark,
                 const TGenerateTOC_Options& options) {
  const std::int32_t headingBuiltIn = BuiltInOf(doc, *doc.Par(heading));
  const WideString text = EntryText(doc, heading);
  InsertAt(doc, Utf16(text), entry, 0, true);
  const std::int32_t length = TextLength(doc, entry);
  if (options.PageNum) InsertAt(doc, Bytes(options.RightAlign ? "\t?" : " ?"), entry, length, false);
  if (options.PageNum) {
    TOwnedPtr<TField> pageRef = MakeField(fkField);
    pageRef->FieldType = ftPageRef;
    pageRef->Instruction = "PAGEREF " + bookmark;
    WrapRangeInField(doc, std::move(pageRef), Range(entry, length + 1, entry, length + 2));
  }
  TOwnedPtr<TField> link = MakeField(fkField);
  link->FieldType = ftHyperlink;
  link->Instruction = BuildHyperlinkInstruction("", bookmark, "");
  WrapRangeInField(doc, std::move(link), Range(entry, 0, entry, TextLength(doc, entry)));
  SetParagraphStyle(doc, entry, StyleIndexOfBuiltIn(doc, bsToc1 - 1 + headingBuiltIn));
}

// A TOC field whose start lies at or after the paragraph, other than except.
std::int32_t NextTableStart(TDoc& doc, std::int32_t from, const TField* except) {
  doc.UpdateFieldPositions();
  for (const TOwnedPtr<TField>& f : doc.Fields)
    if (f.get() != except && f->Kind == fkField && f->FieldType == ftTableOfContents && f->StartTag >= 0 &&
        f->Start.Par >= from)
      return f->Start.Par;
  return -1;
}

// The hand-made changes of the entries' styles become the styles; then the options the old
// table was made with, its leader and alignment.
void ReadExistingTable(TDoc& doc, TField& toc, const TDocRange& range, TGenerateTOC_Options& options) {
  const TCompoundFragment savedSelection = doc.Selection;
  const TDocPosition savedCaret = doc.Caret;
  std::vector<bool> done(10, false);
  for (std::int32_t p = range.Start.Par; p <= range.End.Par && p < doc.ParCount(); ++p) {
    const std::int32_t b = BuiltInOf(doc, *doc.Par(p));
    const std::int32_t slot = b == bsTocTitle ? 0 : b >= bsToc1 && b < bsToc1 + 9 ? b - bsToc1 + 1 : -1;
    if (slot < 0 || done[static_cast<std::size_t>(slot)]) continue;
    done[static_cast<std::size_t>(slot)] = true;
    TFlagScope quiet(doc, dsQuietClearSelection, true);
    const std::int32_t end = slot == 0 ? 0 : std::min(1, TextLength(doc, p));
    doc.Caret = Pos(p, end);
    doc.SetSelection(p, 0, p, end, 2 | 1);
    doc.UpdateSelectionFormat();
    doc.UpdateStyleFromSelection(doc.Par(p)->Format.ParStyle);
    doc.Caret = savedCaret;
    doc.Selection = savedSelection;
  }
  doc.UpdateSelectionFormat();

  ParseTocInstruction(toc.Instruction, options);
  options.PageNum = false;
  options.RightAlign = false;
  for (std::int32_t p = range.Start.Par; p <= range.End.Par && p < doc.ParCount(); ++p) {
    const TPar& par = *doc.Par(p);
    const std::int32_t b = BuiltInOf(doc, par);
    if (b < bsToc1 || b >= bsToc1 + 9) continue;
    const TTabTable* table = TabManager() != nullptr ? TabManager()->Table(par.Format.TabTable) : nullptr;
    bool hasTab = false;
    for (std::int32_t i = 0; i < par.CharCount(); ++i) hasTab = hasTab || par.PlainText[i] == 9;
    if (table != nullptr && hasTab)
      for (const TTabStop t : table->Tabs)
        if (TabKind(t) == tkRight) {
          options.RightAlign = true;
          options.TabLeader = static_cast<std::int8_t>(TabLeader(t));
        }
    break;
  }
  std::vector<TField*> inside;
  doc.GetFieldsOverlapping(range, inside);
  for (const TField* f : inside)
    if (f->Kind == fkField && f->FieldType == ftPageRef && !PositionBefore(f->Start, range.Start) &&
        PositionBefore(f->Start, range.End))
      options.PageNum = true;
}

// The width the page numbers are aligned to: the text width of the page, or of the first
// column of a section with several.
std::int32_t RightTabPosition(TDoc& doc, std::int32_t par) {
  TSection* section = doc.SectionOf(par);
  TSection* setupSection = doc.PageSetupSectionOf(par);
  TPageSetup setup;
  if (setupSection != nullptr) setup = setupSection->PageSetup;
  std::int32_t width = setup.PageWidth - setup.MarginLeft - setup.MarginRight;
  if (section != nullptr && section->Format.ColumnCount > 1) {
    TSectionFormat format = section->Format;
    FitColumnWidths(format, setup);
    width = format.Columns[0].Width;
  }
  return std::clamp(width, MinTabPosition, TabLimit);
}

// The paragraph has exactly one stop, a right tab at or left of width with that leader.
bool HasTocTab(const TTabTable* table, std::int32_t width, int leader) {
  if (table == nullptr || table->Count() != 1) return false;
  const TTabStop t = (*table)[0];
  return TabKind(t) == tkRight && TabPosition(t) <= width && TabLeader(t) == leader;
}

void GiveRightTabs(TDoc& doc, std::int32_t first, std::int32_t last, const TGenerateTOC_Options& options) {
  TTabManager* tabs = TabManager();
  if (tabs == nullptr) return;
  const std::int32_t width = RightTabPosition(doc, first);
  for (std::int32_t p = first; p <= last; ++p) {
    const TTabTable* table = tabs->Table(doc.Par(p)->Format.TabTable);
    int leader = static_cast<std::uint8_t>(options.TabLeader);
    if (leader == 255) leader = table != nullptr && !table->IsEmpty() ? TabLeader(table->Tabs.back()) : 1;
    leader = std::clamp(leader, 0, 3);
    if (HasTocTab(table, width, leader)) continue;
    TTabTable own;
    own.AddTab(MakeTabStop(width, tkRight, leader));
    TParFormat f;
    ClearParFormat(f);
    f.TabTable = tabs->AddTable(own);
    const TDocRange r = Range(p, 0, p, TextLength(doc, p));
    doc.FormatParagraphs(nullptr, &r, f);
  }
}

AnsiString FreeTableBookmarkName(TDoc& doc) {
  const AnsiString base = TableOfContentsBookmarkBase;
  if (!doc.BookmarkExists(base, nullptr)) return base;
  for (std::int32_t n = 2;; ++n) {
    const AnsiString name = base + "_" + std::to_string(n);
    if (!doc.BookmarkExists(name, nullptr)) return name;
  }
}

// The template documents the TOC styles may come from, handed back at the end.
struct TTemplates {
  TDoc* Chosen = nullptr;
  TDoc* Default = nullptr;
  bool DefaultOwned = false;
  ~TTemplates() {
    if (Chosen != nullptr) TableOfContentsServices().ReleaseTemplate(Chosen);
    if (DefaultOwned) delete Default;
  }
};

TField* TableAt(TDoc& doc, const TDocPosition& p, TDocRange* range) {
  return doc.UpdateFieldPositions().FindFieldAt(Pos(p.Par, std::max(p.Offset - 1, 0)), range, TFieldTypeSet{},
                                                ftTableOfContents, fkField);
}

}  // namespace

TField* ITableOfContentsServices::PointedTableOfContents(TDoc& doc) { return TableAt(doc, doc.Caret, nullptr); }

std::int32_t OutlineLevelOf(const TDoc& doc, const TPar& par) {
  std::int32_t level = par.Format.OutlineLevel;
  if ((level < 0 || level > 9) && doc.Styles != nullptr && doc.Styles->ValidIndex(par.Format.ParStyle))
    level = (*doc.Styles)[par.Format.ParStyle].ParFormat.OutlineLevel;
  return level >= 0 && level <= 8 ? level : 9;
}

std::int32_t GenerateTableOfContents(TDoc& doc, const TGenerateTOC_Options& requested, TDoc* styleSource) {
  if (doc.ParCount() == 0 || doc.Styles == nullptr) return 0;
  TGenerateTOC_Options options = requested;
  options.Levels = std::clamp(options.Levels, 1, 9);
  if (options.TabLeader < -1 || options.TabLeader > 3) options.TabLeader = 1;

  // 1. The table the position lies in, if any.
  TDocPosition p = doc.HasSelection() ? doc.Selection.First().Start : doc.Caret;
  if (doc.StoryOf(p.Par) != stMain) return 0;
  TDocRange oldRange;
  TField* old = TableAt(doc, p, &oldRange);
  AnsiString instruction;
  bool replaced = false;
  if (old != nullptr) {
    instruction = old->Instruction;
    // 2. Updating: the old table's choices.
    if (options.UpdateExisting != 0) {
      ReadExistingTable(doc, *old, oldRange, options);
      options.Levels = std::clamp(options.Levels, 1, 9);
    }
    // 3. The old table goes as whole paragraphs.
    const std::int32_t first = oldRange.Start.Par;
    std::int32_t last = oldRange.End.Par;
    if (oldRange.End.Offset == 0 && last > first) --last;
    const std::int32_t mainEnd = doc.StoryEnd(stMain);
    const TDocPosition to = last < mainEnd ? Pos(last + 1, 0) : Pos(last, TextLength(doc, last));
    doc.DeleteRanges(nullptr, Pos(first, 0), to, 0);
    replaced = last < mainEnd;
    p = Pos(first, 0);
  }

  // 4. Where the headings end: the main text's end or the next table.
  p.Offset = 0;
  doc.Selection.Clear();
  std::int32_t last = doc.StoryEnd(stMain);
  const std::int32_t nextTable = NextTableStart(doc, p.Par, nullptr);
  if (nextTable >= 0) last = std::min(last, nextTable - 1);

  // 5. The headings, each with the bookmark its entry links to.
  std::vector<std::int32_t> headings;
  for (std::int32_t h = p.Par; h <= last && h < doc.ParCount(); ++h) {
    const TPar& par = *doc.Par(h);
    const std::int32_t b = BuiltInOf(doc, par);
    if (b >= bsHeading1 && b < bsHeading1 + options.Levels && (par.CharCount() > 1 || par.IsNumbered()))
      headings.push_back(h);
  }
  if (headings.empty()) return 0;

  // 6. The table's paragraphs before the first heading's paragraph: the title, then all the
  // entries' paragraphs in one insertion (each paragraph inserted on its own would move every
  // mark of the document again), then an empty paragraph in the style the text had. Each
  // heading gets the bookmark its entry links to before the entries go in.
  TTemplates templates;
  const std::int32_t top = p.Par;
  // The note texts are put in the order of their references once, after the last insertion.
  std::optional<TFlagScope> noteSort(std::in_place, doc, dsNoteSortSuspended, true);
  ITableOfContentsServices& services = TableOfContentsServices();
  if (options.UpdateExisting == 0 && !options.Template.empty())
    templates.Chosen = services.TemplateDocument(doc, options.Template);
  templates.Default = StyleSeams().DefaultTemplateDoc(doc, templates.DefaultOwned);
  if (templates.Default == &doc && !templates.DefaultOwned) templates.Default = nullptr;
  doc.EnsureTocStyles(styleSource, templates.Chosen, templates.Default, options, options.UpdateExisting != 0);
  const std::int32_t formerStyle = doc.Par(top)->Format.ParStyle;
  InsertBreakBefore(doc, top);
  const TDocRange empty = Range(top, 0, top, 0);
  doc.ApplyStyle(nullptr, &empty, std::max(StyleIndexOfBuiltIn(doc, bsNormal), 0), true, nullptr, nullptr);
  if (doc.Par(top + 1)->Format.ParStyle != formerStyle) {
    const TDocRange after = Range(top + 1, 0, top + 1, TextLength(doc, top + 1));
    doc.ApplyStyle(nullptr, &after, formerStyle, true, nullptr, nullptr);
  }
  std::int32_t count = 0;
  if (options.ShowTitle) {
    InsertAt(doc, Bytes(options.Title + "\r"), top, 0, false);
    SetParagraphStyle(doc, top, StyleIndexOfBuiltIn(doc, bsTocTitle));
    count = 1;
  }
  for (std::int32_t& h : headings) h += 1 + count;
  std::vector<AnsiString> bookmarks;
  bookmarks.reserve(headings.size());
  {
    TBookmarkNames names(doc);
    const std::unordered_map<std::int32_t, AnsiString> existing = FirstBookmarks(doc);
    for (const std::int32_t h : headings) bookmarks.push_back(HeadingBookmark(doc, h, names, existing));
  }
  const auto entries = static_cast<std::int32_t>(headings.size());
  std::string breaks;
  for (std::int32_t i = 0; i < entries; ++i) breaks += "\r\n";  // (two CRs in a row make one break)
  InsertAt(doc, Bytes(breaks), top + count, 0, false);
  // Each heading now lies below all the entries' paragraphs.
  for (std::int32_t i = 0; i < entries; ++i)
    AddTocEntry(doc, top + count + i, headings[static_cast<std::size_t>(i)] + entries,
                bookmarks[static_cast<std::size_t>(i)], options);
  count += entries;
  noteSort.reset();
  EditingSeams().SortNoteTexts(doc);

  // 7. The entries formatted by their styles, aligned, wrapped in the field and marked.
  const std::int32_t end = top + count - 1;
  const TDocRange r = Range(top, 0, end, TextLength(doc, end));
  doc.ResetToStyle(nullptr, &r, false);
  doc.ResetToStyle(nullptr, &r, true);
  if (options.PageNum && options.RightAlign) GiveRightTabs(doc, top, end, options);
  TOwnedPtr<TField> field = MakeField(fkField);
  field->FieldType = ftTableOfContents;
  field->Instruction = options.UpdateExisting != 0 && !instruction.empty() ? instruction : BuildTocInstruction(options);
  WrapRangeInField(doc, std::move(field), r);
  if (replaced && end + 1 < doc.StoryEnd(stMain) && TextLength(doc, end + 1) == 0)
    doc.DeleteRanges(nullptr, Pos(end + 1, 0), Pos(end + 2, 0), 0);
  doc.UpdateFieldPositions();
  const AnsiString name = FreeTableBookmarkName(doc);
  const TCompoundFragment saved = doc.Selection;
  doc.Selection.SetSingleRange(r.Start.Par, r.Start.Offset, r.End.Par, r.End.Offset);
  InsertBookmark(doc, name);
  doc.Selection = saved;
  doc.Selection.Clear();
  doc.PendingPostActions.Selection.Clear();
  doc.PendingPostActions.Caret = r.End;
  doc.PendingPostActions.Caret.Line = 0;
  doc.RequestReformatFrom(top);
  doc.MergePostActions();
  return count;
}

void RemoveTableOfContents(TDoc& doc, TField& toc) {
  TDocRange range;
  doc.GetFieldRange(toc, range);
  RemoveField(doc, toc);
  std::vector<TField*> inside;
  doc.GetFieldsOverlapping(range, inside);
  for (TField* f : inside)
    if (f->Kind == fkField && (f->FieldType == ftPageRef || f->FieldType == ftHyperlink) &&
        !PositionBefore(f->Start, range.Start) && PositionBefore(f->Start, range.End))
      RemoveField(doc, *f);
  doc.PendingPostActions.Caret = doc.Caret;
  doc.PendingPostActions.Selection.Assign(doc.Selection);
  doc.RequestReformatFrom(range.Start.Par);
  doc.MergePostActions();
}

std::vector<AnsiString> TableOfContentsBookmarks(TDoc& doc, TField& toc) {
  std::vector<AnsiString> names;
  TDocRange range;
  doc.GetFieldRange(toc, range);
  auto add = [&](const AnsiString& name) {
    if (name.empty()) return;
    for (const AnsiString& n : names)
      if (SameTextIgnoreCase(n, name)) return;
    if (doc.BookmarkExists(name, nullptr)) names.push_back(name);
  };
  std::vector<TField*> inside;
  doc.GetFieldsOverlapping(range, inside);
  for (const TOwnedPtr<TField>& f : doc.Fields)
    if (f->Kind == fkBookmark && f->StartTag >= 0 && f->Start.Par == range.Start.Par &&
        f->Start.Offset == range.Start.Offset)
      add(f->Instruction);
  for (const TField* f : inside) {
    if (f->Kind != fkField || f->FieldType != ftHyperlink || PositionBefore(f->Start, range.Start) ||
        !PositionBefore(f->Start, range.End))
      continue;
    AnsiString address, bookmark, tip;
    ParseHyperlinkInstruction(f->Instruction, address, bookmark, tip);
    if (address.empty()) add(bookmark);
  }
  return names;
}

void SetOutlineLevel(TDoc& doc, std::int32_t first, std::int32_t last, std::int32_t level) {
  const TPar* firstPar = doc.Par(first);
  if (firstPar == nullptr || doc.Styles == nullptr || level < 0 || level > 9) return;
  last = std::clamp(last, first, doc.ParCount() - 1);
  const TDocRange range = Range(first, 0, last, 1);
  const std::int32_t s = firstPar->Format.ParStyle;
  const TStyle* style = doc.Styles->ValidIndex(s) ? &(*doc.Styles)[s] : nullptr;
  auto setLevel = [&](std::int32_t value) {
    TParFormat f;
    ClearParFormat(f);
    f.OutlineLevel = value;
    doc.FormatParagraphs(nullptr, &range, f);
  };
  if (level == 9) {
    const std::int32_t styleLevel = style != nullptr ? style->ParFormat.OutlineLevel : NotSet;
    if (styleLevel != NotSet && styleLevel != 9)
      doc.ApplyStyle(nullptr, &range, std::max(StyleIndexOfBuiltIn(doc, bsNormal), 0), true, nullptr, nullptr);
    if (doc.Par(first)->Format.OutlineLevel != 9) setLevel(9);
    return;
  }
  if (style != nullptr && style->IsHeading()) {
    if (StyleIndexOfBuiltIn(doc, bsHeading1 + level) < 0) doc.EnsureBuiltInStyle(static_cast<std::uint8_t>(bsHeading1 + level));
    const std::int32_t target = StyleIndexOfBuiltIn(doc, bsHeading1 + level);
    if (target >= 0) doc.ApplyStyle(nullptr, &range, target, true, nullptr, nullptr);
    return;
  }
  const std::int32_t own = firstPar->Format.OutlineLevel;
  if (style != nullptr && own != 9 && own >= 0 && own <= 8 && !style->Name.empty() &&
      style->Name.back() == static_cast<char>('1' + own)) {
    AnsiString sibling = style->Name;
    sibling.back() = static_cast<char>('1' + level);
    const std::int32_t target = doc.Styles->IndexOfName(sibling);
    if (target >= 0 && (*doc.Styles)[target].ParFormat.OutlineLevel == level) {
      doc.ApplyStyle(nullptr, &range, target, true, nullptr, nullptr);
      return;
    }
  }
  setLevel(level);
}

bool ApplyOutlineLevels(TDoc& doc, const std::vector<std::pair<std::int32_t, std::int32_t>>& levels,
                        std::uint8_t undoName) {
  const TDocPosition caret = doc.Caret;
  const TCompoundFragment selection = doc.Selection;
  return RunRecordedOperation(
      doc, undoName,
      [&] {
        for (const auto& [par, level] : levels) SetOutlineLevel(doc, par, par, level);
      },
      [&](TPostActions& post) {
        post.Caret = caret;
        post.Selection.Assign(selection);
      },
      false);
}

void RegisterTableOfContentsBodies(bool on) {
  if (!on) {
    RegisterOperationBody(ocInsertTableOfContents, nullptr);
    RegisterOperationBody(ocRemoveTableOfContents, nullptr);
    return;
  }
  RegisterOperationBody(ocInsertTableOfContents, [](TDoc& doc, const TOpParams* p, TOperationBodyResult& result) {
    const auto& params = static_cast<const TInsertTableOfContentsParams&>(*p);
    if (params.Options == nullptr) return;
    result.Entries = GenerateTableOfContents(doc, *params.Options, params.StyleSource);
  });
  RegisterOperationBody(ocRemoveTableOfContents, [](TDoc& doc, const TOpParams*, TOperationBodyResult&) {
    if (TField* toc = TableOfContentsServices().PointedTableOfContents(doc)) RemoveTableOfContents(doc, *toc);
  });
}

// The dispatcher's question before opcode 38: the bookmarks of the table it removes.
std::vector<AnsiString> TFieldOperationServices::CollectTableOfContentsBookmarks(TDoc& doc) {
  TField* toc = TableOfContentsServices().PointedTableOfContents(doc);
  return toc != nullptr ? TableOfContentsBookmarks(doc, *toc) : std::vector<AnsiString>{};
}
