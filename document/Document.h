// TDoc: one open document in memory: its paragraphs of all four stories, sections, state
// flags, view state, caret and selection, and the objects it owns. One TDoc exists per open
// document; hidden documents serve as scratch copies (previews, clipboard conversion,
// templates).
//
// Stories: all paragraphs stand in one list in story order: main text (0), footnotes (1),
// endnotes (2), headers and footers (3). StoryCounts gives each story's paragraph count; a
// paragraph's index in the list is its global index (TPar::Index, TDocPosition::Par). A new
// document has one main-text paragraph and empty note and header/footer stories; the story
// functions accept empty stories.
//
// Ownership: the document owns what its lists hold. Objects of the subsystems whose types are
// not known here (fields, lists, pictures, operations, the layout, the style sheet) are held as
// TOwnedPtr, whose deleter the creating code supplies (MakeOwned), so that this header needs
// only their declarations. Content tags refer to sections, pictures and objects, fields and
// lists by 32-bit handles of the document's registries (document/Handles.h).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "document/DocView.h"
#include "document/DocumentFlags.h"
#include "document/FormatPool.h"
#include "document/Fragment.h"
#include "document/Handles.h"
#include "document/ParList.h"
#include "document/Paragraph.h"
#include "document/Positions.h"
#include "document/Section.h"
#include "document/UndoHistory.h"
#include "foundation/FormatRecords.h"
#include "foundation/Memory.h"
#include "foundation/Units.h"
#include "platform/Core.h"
#include "platform/ServiceSlot.h"

class TField;
class TFieldTypeSet;
class TAutoList;
class TDocObject;
class TDocPicture;
class TOperation;
class TSubOperation;
struct TOpParams;
struct TSpacingOptions;
struct TSmartSpacingResult;
class TDocLayout;
class TStyleList;
struct TFormatStyleListInfo;
struct TGenerateTOC_Options;
struct TDocOpeningOptions;
struct TDocSavingOptions;
class TDocMapItems;

// An owning pointer to an object whose type may be incomplete where it is freed: the deleter
// is bound where the object is created.
template <typename T>
struct TOwnedDeleter {
  void (*Free)(T*) = nullptr;
  void operator()(T* p) const {
    if (p != nullptr && Free != nullptr) Free(p);
  }
};
template <typename T>
using TOwnedPtr = std::unique_ptr<T, TOwnedDeleter<T>>;
template <typename T>
TOwnedPtr<T> MakeOwned(T* p) {
  return TOwnedPtr<T>(p, TOwnedDeleter<T>{[](T* q) { delete q; }});
}

// Date and time: days since 30 December 1899, the fraction the time of day (local time).
using TDateTime = double;
TDateTime DateTimeNow();

struct TDocProps {
  WideString Title;
  WideString Subject;
  WideString Author;
  WideString Operator;
  WideString Keywords;
  WideString Comments;
  TDateTime Created = 0;
  TDateTime Revised = 0;
  TDateTime Printed = 0;
  std::int32_t FileSize = 0;
};

// Stories.
inline constexpr int stMain = 0;
inline constexpr int stFootnotes = 1;
inline constexpr int stEndnotes = 2;
inline constexpr int stHeadersFooters = 3;
inline constexpr int StoryCount = 4;

// The counts the fields of the headers and footers show: taken once the pages are complete,
// so that a header laid out while pages are still being built shows the same as afterwards.
struct TStoredFieldCounts {
  bool Stored = false;
  bool Words = false;  // Words and Chars hold the main text's counts
  std::int32_t Pages = 0;
  std::int32_t WordCount = 0;
  std::int32_t CharCount = 0;               // without blanks
  std::vector<std::int32_t> SectionPages;  // by section index
  WideString PropertyTexts;                // the properties fields show, one after another
};

class TDoc {
 public:
  // TDoc.Create: an empty document (one paragraph without content, one section with the
  // defaults). A document that is not hidden asks the layout services for its window.
  explicit TDoc(bool hidden);
  ~TDoc();
  TDoc(const TDoc&) = delete;
  TDoc& operator=(const TDoc&) = delete;

  // Turns a freshly created (or loaded-from-template) document into a new untitled one.
  void InitAsNewDocument();
  // Loading and saving live with the document files (docfiles/DocLoad.cpp, DocSave.cpp):
  // programs that call them link that library.
  bool Load(TDocOpeningOptions& options);
  int SaveToFile(TDocSavingOptions& options);  // 0 saved, 2 not saved
  // The commands that write the document, safe copies and backups (docfiles/SaveCommands.cpp,
  // SafeCopies.cpp, Backups.cpp). Command results: 0 saved, 1 not saved (cancelled, or a
  // question stopped it), 2 cancelled at a file that could not be created.
  int Save();
  // folder: where the dialog starts, or nullptr.
  int SaveAs(const AnsiString& fileName, bool showDialog, const AnsiString* folder);
  int SaveCopyAs(const AnsiString& fileName, bool asWebPage);  // 0 or 2
  int SaveCopyAsCommand();
  int SaveAsTemplate();
  void WriteSafeCopy();
  // A backup of the source file under the document's name; false stops the save.
  bool CreateBackup(const AnsiString& documentName, const AnsiString& sourceFile);
  // False when the user cancelled the properties dialog.
  bool OfferDocumentProperties(bool force);
  // FileName lies in a temporary or cache folder.
  bool IsInTemporaryFolder() const;
  void ActivateWindow();
  // A document made without a window gets one of its own when it is first shown (the Zivire
  // Reza, which lives without one until the user shows it); nothing when it has one.
  void CreateOwnWindow();
  void BringWindowToFront();

  // ---- stories and paragraphs
  std::int32_t ParCount() const { return Pars.Size(); }
  TPar* Par(std::int32_t index) const {  // nullptr outside 0..ParCount()-1
    return index < 0 || index >= ParCount() ? nullptr : Pars.At(index);
  }
  // Story 0..3 holding the paragraph; an index past all stories gives 3.
  int StoryOf(std::int32_t parIndex) const;
  // Global index of the story's first paragraph (sum of the counts before it).
  std::int32_t StoryStart(int story) const;
  // Global index of its last paragraph (StoryStart - 1 for an empty story).
  std::int32_t StoryEnd(int story) const;
  // Inserts a paragraph into a story at a global index (StoryStart(story) ..
  // StoryEnd(story) + 1) and renumbers the paragraphs after it. Returns the paragraph.
  TPar* InsertPar(int story, std::int32_t index, std::unique_ptr<TPar> par);
  // Appends a paragraph at the end of a story.
  TPar* AppendPar(int story, std::unique_ptr<TPar> par);
  // A new paragraph of this document with DefaultParFormat and empty content, appended to
  // the story.
  TPar* AppendNewPar(int story);
  // Removes count paragraphs from index on (cut to the paragraphs that exist; a stretch may
  // cross stories) and returns them; the story counts follow.
  std::vector<std::unique_ptr<TPar>> RemovePars(std::int32_t index, std::int32_t count);
  // The paragraph list changes only through these and the three above. They leave the story
  // counts to the caller (the text sub-operations keep them).
  void InsertParsAt(std::int32_t index, std::vector<std::unique_ptr<TPar>> pars);
  void ErasePars(std::int32_t index, std::int32_t count);  // frees them
  // Paragraph indices from index on are renumbered when they are next read.
  void RenumberPars(std::int32_t from = 0);
  // Reordering whole paragraphs (sorting and moving them): two entries of the list exchanged,
  // and a block of count paragraphs from first put in front of target (outside the block). The
  // story counts are the caller's.
  void ExchangePars(std::int32_t a, std::int32_t b);
  void MoveParBlock(std::int32_t first, std::int32_t count, std::int32_t target);
  // TPar::Index of a paragraph of the list: the paragraphs in front of the watermark are
  // numbered; reading one behind it numbers up to it.
  std::int32_t IndexOfPar(const TPar& par) const;

  // False with flag 3 or in print preview; otherwise true for header/footer paragraphs while
  // no header or footer is edited, and for all other paragraphs while one is.
  bool IsParInactive(std::int32_t parIndex) const;

  // ---- sections
  // Adds a section (registered for tags) at the end of Sections; marks the index stale.
  TSection* AddSection(std::unique_ptr<TSection> section);
  TSection* InsertSection(std::int32_t index, std::unique_ptr<TSection> section);
  // Takes a section out of Sections (nullptr for a bad index). Its handle stays registered,
  // so tags that name it still resolve while a sub-operation holds it; whoever frees it
  // unregisters it (SectionHandles.UnregisterObject).
  std::unique_ptr<TSection> RemoveSection(std::int32_t index);
  // The section of a handle (content tag 25), nullptr for 0 and unknown handles.
  TSection* ResolveSection(std::int32_t handle) const { return SectionHandles.Resolve(handle); }
  std::int32_t SectionHandleOf(const TSection* section) const {
    return SectionHandles.HandleOf(section);
  }
  std::int32_t SectionCount() const { return static_cast<std::int32_t>(Sections.size()); }

  // With flag 23: assigns every section its index and paragraphs from the section breaks of
  // the main story, rebuilds SortedSections and the largest page extent; clears the flag.
  // The paragraphs ending in a section break are kept in an ordered index as paragraphs come
  // and go and as their content changes (TPar::Reformat reports it), so the update walks the
  // sections, not the paragraphs. Code that changes a paragraph's plain text without
  // Reformat (readers filling a paragraph) leaves it to InsertPar, which makes the next update
  // scan the main story once, or calls InvalidateSectionEnds.
  void UpdateSectionIndex();
  void InvalidateSectionEnds();
  // A paragraph of the list came to end, or stopped ending, in a section break.
  void NoteSectionEndChange(TPar& par);
  // The section a paragraph belongs to (header/footer paragraphs: the last section).
  TSection* SectionOf(std::int32_t parIndex);
  // The first section of the run joined by continuous breaks that holds the paragraph.
  TSection* PageSetupSectionOf(std::int32_t parIndex);
  // The page-setup section of a page (the last section when no page holds a line).
  TSection* PageSetupSectionOfPage(std::int32_t pageIndex);
  // The first section of the page-setup group of a section.
  TSection* PageSetupSectionOfSection(TSection* section) const;
  void GetCaretPageSetup(TPageSetup& out);
  // The sections from that of the range's start to that of its end, in order.
  std::vector<TSection*> GetSectionsOf(const TDocRange& range);
  // The sections touched by any range, each once, in order of first appearance.
  std::vector<TSection*> GetSectionsOfFragment(const TCompoundFragment& fragment);
  void GetSelectionSectionFormat(TSectionFormat& out);
  // Refreshes the section index and copies MaxPageExtent.
  void GetMaxPageExtent(TMaxPageExtent& out);
  // MaxPageExtent over every page-setup group.
  void ComputeMaxPageExtent();

  // ---- state flags
  bool Flag(int code) const {
    QV_ASSERT(code >= 0 && code < StateFlagCount);
    return StateFlags[static_cast<std::size_t>(code)] != 0;
  }
  void SetFlag(int code, bool on) {
    QV_ASSERT(code >= 0 && code < StateFlagCount);
    StateFlags[static_cast<std::size_t>(code)] = on ? 1 : 0;
  }
  // Push the code with its current value, then set (clear) the flag.
  void PushFlagOn(int code);
  void PushFlagOff(int code);
  void PopFlag() { PopFlags(1); }
  // Restores count pushed values, most recent first; popping more than was pushed stops at
  // the bottom of the stack.
  void PopFlags(std::int32_t count);
  std::int32_t FlagStackDepth() const { return static_cast<std::int32_t>(FlagStack.size()); }

  // ---- changes, saving state, names
  void BeginChange();
  void EndChange();
  void SetModified(bool modified);
  bool NeedsSaving() const;
  bool IsTemplateFile() const;
  bool IsHidden() const { return Flag(dsHidden); }
  // "DocNN.ext" in the initial document folder, not the name of an open document.
  void MakeUntitledFileName(AnsiString& out);
  // A file name from the first sentence of the main text (defaultName when there is none).
  void SuggestFileName(const AnsiString& defaultName, bool raw, AnsiString& out);
  // The default extension of the document's format, without the dot ("rtf").
  AnsiString DefaultExtension() const;

  // ---- view state, zoom and unit conversion (DocView.cpp)
  void SetZoom(std::int32_t percent) { ChangeZoom(percent, nullptr); }
  void ChangeZoom(std::int32_t percent, const TZoomAnchor* anchor);
  std::int32_t ComputeModeZoom();
  void SetZoomSettings(const TZoomSettings& settings);
  void RestoreViewSettings();
  void ApplyPreviewViewSettings();
  void SetViewMode(std::uint8_t mode);
  void SetPreviewMode(bool on);
  void UpdatePixelMetrics();
  void ScrollTo(TPoint point);
  void ClampScrollPosition(TPoint& point);
  // The zoom values the layout unit conversions take.
  TLayoutZoom LayoutZoom() const;

  std::int32_t TwipsToPixelsY(std::int32_t twips) const;
  std::int32_t TwipsToPixelsX(std::int32_t twips) const;
  std::int32_t TwipsToScreenPixels(std::int32_t twips) const;
  std::int32_t ScaledTwipsToPixelsY(std::int32_t twips, std::int32_t percent) const;
  std::int32_t ScaledTwipsToPixelsX(std::int32_t twips, std::int32_t percent) const;
  std::int32_t ScaledTwipsToScreenPixels(std::int32_t twips, std::int32_t percent) const;
  std::int32_t ScreenPixelsToTwips(std::int32_t pixels) const;
  std::int32_t PixelsToTwipsY(std::int32_t pixels) const;
  std::int32_t ScaleByZoom(std::int32_t value) const;
  std::int32_t ScaleByZoomY(std::int32_t value) const;
  std::int32_t FontSizeToHeight(std::int32_t halfPoints) const;
  std::int32_t FontSizeToZoomedHeight(std::int32_t halfPoints) const;

  // ==== formats at a position, selection and caret (CharFormatAt.cpp, Selection.cpp,
  // Caret.cpp; services in CharFormatAt.h and Caret.h) ====
  // -- formats at a position
  // The format at a position: the attributes of the character before it (at offset 0 the
  // first character), then, unless flag 81, the field-edge rules.
  void GetCharFormatAt(const TDocPosition& position, TCharFormat& out);
  void GetCharFormatAtOffset(TPar& par, std::int32_t offset, TCharFormat& out);
  std::int32_t GetLanguageAt(std::int32_t parIndex, std::int32_t offset);
  std::int32_t IsItalicAt(std::int32_t parIndex, std::int32_t offset);
  // Paragraph fields that differ over the range's paragraphs become NotSet; without merge the
  // first paragraph's format is the start.
  void GetRangeParFormat(const TDocRange& range, TParFormat& format, bool merge);
  // The format at the range's start merged over every attribute inside the range.
  void GetRangeCharFormat(const TDocRange& range, TCharFormat& format, bool merge);
  // Some attribute of the range differs from the format (recompute after a shrink).
  bool RangeChangesCharFormat(const TDocRange& range, const TCharFormat& format);
  void UpdateSelectionFormat();
  // CharFormatBefore, CharFormatAfter and TypingFormat for a position (the caret or another).
  void UpdateTypingFormat(const TDocPosition& position, bool atPosition);
  void SaveRangeEdgeFormats(const TDocRange& range);
  std::int32_t ApplyLineSpacing(std::int32_t height, std::int32_t naturalHeight,
                                const TParFormat& format) const;

  // -- selection
  // The one way the selection changes; flags: 1 no UI refresh request, 2 replace (and no
  // comparison with the old selection), 4 add a range, 8 keep overlaps / no comparison,
  // 16 add the range first. Paragraph indices and offsets are clamped to the document.
  void SetSelection(std::int32_t startPar, std::int32_t startOffset, std::int32_t endPar,
                    std::int32_t endOffset, std::uint8_t flags);
  bool HasSelection() const { return !Selection.IsCaretOnly(); }
  bool HasSingleRangeSelection() const {
    return Selection.Count() == 1 && !IsRangeEmpty(Selection.First());
  }
  bool IsPositionSelected(const TDocPosition& position) const;
  bool IsSelectionContiguous() const;
  void JoinAdjacentRanges(TCompoundFragment& fragment) const;
  void ClearSelection(std::uint8_t flags);
  void SelectAll();
  void PutCaretAtSelectionStart();
  void GoToSelection();
  void InvertFragment(TCompoundFragment& fragment);
  bool IsSingleObjectRange(const TDocRange& range) const;
  bool IsSingleObjectSelected() const;
  std::uint8_t GetSelectionStory() const;  // 255: ranges in different stories
  bool IsSelectionInNotes() const;
  // Objects of the selected picture and object characters, with their paragraphs.
  bool SelectionHasObjects(std::vector<std::pair<TDocObject*, std::int32_t>>* list);
  TDocObject* GetObjectAt(std::int32_t parIndex, std::int32_t offset) const;
  bool SelectionHasHeading();
  bool IsWholeWordRange(const TDocRange& range) const;
  bool IsWholeWordFragment(const TCompoundFragment& fragment) const;
  bool RangeHasSpecialCharacters(const TDocRange& range) const;
  // Notes and fields across paragraphs, found through their extent tags (kinds from the edit
  // services). A range that starts or ends in a note story holds the final paragraph mark
  // (the last character) of a note text.
  bool RangeIncludesNoteEndMark(const TDocRange& range) const;
  // The same for the selection, when some range starts or ends in a note story.
  bool SelectionIncludesNoteEndMark() const;
  // The range's start is the last character of the innermost note text holding it.
  bool IsAtNoteTextEnd(const TDocRange& range) const;
  // A note text: its field handle and its range (after its start tag to after its end tag).
  struct TNoteTextExtent {
    std::int32_t Field = 0;
    TDocRange Range;
  };
  // The note texts of the footnote (1) or endnote (2) story in order: the one holding the
  // story's first paragraph, then the one holding the paragraph after its end, and so on.
  void ListNoteTexts(std::vector<TNoteTextExtent>& list, int story) const;
  // A copy of the selection, or an empty range at offset 0 of the caret's paragraph.
  std::unique_ptr<TCompoundFragment> CreateSelectionFragment() const;
  void GetDocumentRange(TDocRange& out) const;
  void GetMainTextRange(TDocRange& out) const;
  void GetEditedHeaderFooterRange(TDocRange& out) const;
  void GetCaretStoryRange(TDocRange& out) const;
  void GetTextAndNotesRange(TDocRange& out) const;
  void RepaintRange(const TDocRange& range);
  void RepaintSelectionChange(const TDocRange& oldRange);
  bool IsMouseTracking();
  bool IsMouseDragHidingCaret();

  // -- caret (every caret change goes through these three)
  // flags: 1 only recompute the coordinates when nothing changed, 2 no step-back before
  // breaks, 4 also clear the selection.
  void PlaceCaret(const TDocPosition& position, std::uint8_t flags);
  void SetCaret(std::int32_t parIndex, std::int32_t offset, std::int32_t lineHint, std::uint8_t flags);
  void MoveCaretTo(const TDocPosition& position, bool collapse, std::uint16_t key);
  void MoveSystemCaret();
  void GetNavigationRange(TDocRange& out) const;
  void GetPrevWordStart(const TDocPosition& from, TDocPosition& to);
  void GetNextWordStart(const TDocPosition& from, TDocPosition& to);

  std::int32_t CaretX = 0;  // view pixels, computed by layout
  std::int32_t CaretY = 0;
  // Side-panel items last chosen (bookmark, list, style, section); forgotten on every caret
  // or selection change outside panel navigation.
  const void* PanelBookmark = nullptr;
  const void* PanelList = nullptr;
  const void* PanelStyle = nullptr;
  const void* PanelSection = nullptr;
  struct TPendingSpellWord {
    std::int32_t Par = 0;
    std::int32_t Start = 0;
    std::int32_t Length = 0;
    std::uint8_t Pending = 0;
  } PendingSpellWord;
  std::uint8_t FindInSelection = 0;
  std::uint8_t SelectionIsMatch = 0;
  std::uint8_t OverusedWordMark = 0;
  TCharFormat EdgeFormatStart;
  TCharFormat EdgeFormatEnd;
  // ==== end of formats, selection and caret ====

  // ==== operations, undo history, dispatcher and post actions (Operation.cpp,
  // Dispatcher.cpp, PostActions.cpp; types in Operation.h, Dispatcher.h, PostActions.h) ====
  // CurrentOperation (below) never owns: the opener of an operation owns it until it commits
  // or frees it; the history owns committed operations.
  void BeginOperation(TOperation* operation);  // nullptr: the following changes go unrecorded
  // Appends to the current operation; with none open the sub-operation is freed at once.
  void AddSubOperation(std::unique_ptr<TSubOperation> subOperation);
  void EndOperation();
  // Takes the operation: an empty one is freed, any other enters the history.
  void CommitOperation(std::unique_ptr<TOperation> operation);
  std::int32_t GetLastOperationSerial() const;
  std::int32_t GetRedoSerial() const;
  bool CanUndo() const { return UndoIndex >= 0; }
  bool CanRedo() const { return UndoIndex < static_cast<std::int32_t>(UndoHistory.size()) - 1; }
  TOperation* HistoryOperation(std::int32_t index) const;  // nullptr outside the history
  void Undo(bool reformat);
  void Redo();
  void UndoAll();
  void RedoAll();
  void ClearUndoHistory();
  void ClearRedoHistory();
  void MergePostActions();
  void PushPostActions();
  void PopPostActions();
  // Runs an opcode as one undoable operation; params must be the opcode's record (or nullptr
  // for opcodes without parameters).
  void ExecuteOperation(std::uint8_t opcode, const TOpParams* params);
  void GoToLastEdit();
  void RequestReformatFrom(std::int32_t parIndex);
  void ApplyPostActions();

  std::int32_t KeptMarksHandover = NotSet;
  std::uint8_t UndoNameOverride = 255;
  // Fields a freed sub-operation held while the link history still names them.
  std::vector<TOwnedPtr<TField>> RetainedFields;
  // ==== end of operations ====

  // ==== formatting bodies the sub-operations call (FormatSubOperations.cpp) ====
  // One TFormatParsOperation over the paragraphs of the range (else of the fragment, else of
  // the selection): a group per paragraph with a pair per field of format that is set and
  // differs; run once and added to the current operation.
  void FormatParagraphs(const TCompoundFragment* fragment, const TDocRange* range, const TParFormat& format);
  // Through the registered style bodies (StyleBodiesSlot).
  void ApplyStyle(const TCompoundFragment* fragment, const TDocRange* range, std::int32_t styleIndex, bool reset,
                  const TCharFormat* charFormat, const TParFormat* parFormat);
  void UpdateStyleFromSelection(std::int32_t styleIndex);
  // The style bodies (StyleBodies.cpp, StyleBodies.h): commits an edited style sheet and its
  // list definitions (takes the change set); brings built-in styles into the document; gives a
  // list definition new contents undoably (takes the new definition).
  void ChangeStyleList(const TCompoundFragment* fragment, const TDocRange* range,
                       std::unique_ptr<TFormatStyleListInfo> info);
  // The table of contents' levels (options.Levels, 1 to 9); keepExisting: styles of the same
  // name in the document are not replaced.
  void EnsureTocStyles(TDoc* source1, TDoc* source2, TDoc* source3, const TGenerateTOC_Options& options,
                       bool keepExisting);
  void EnsureHeaderFooterStyles();
  void EnsureBuiltInStyle(std::uint8_t builtInIndex);
  void ReplaceListDefinition(TAutoList& list, std::unique_ptr<TAutoList> newDefinition);
  // ==== end of formatting bodies ====

  // ==== editing primitives: insertion streams, typing, deleting and replacing, formatting
  // (InsertStream.cpp, Typing.cpp, FormatOperations.cpp; flags and helpers in Editing.h) ====
  // Inserts an insertion stream (copied) with its paragraph-break count at the position of the
  // story as one TInsDelOperation; the caret goes to its end (ieSelectInserted: selected).
  void InsertStream(const TMemory& stream, const TDocPosition& position, std::int32_t breaks, std::uint8_t story,
                    std::uint16_t flags);
  // Plain 8-bit text, or UTF-16 text with ieUtf16 (two bytes a unit, low byte first), turned
  // into a stream in the typing format and inserted.
  void InsertText(const TMemory& text, const TDocPosition& position, std::uint16_t flags);
  // The name of a font that shows the UTF-16 unit, the format's own first; empty when none.
  void FindFontForCharacter(WideChar c, const TCharFormat& format, AnsiString& name);
  // The first wholePars main-text paragraphs of source as whole paragraphs and the content of
  // the next one, for this document (plain-text sources: CR LF text). Source is consumed.
  void BuildStreamFromDocument(TDoc& source, std::int32_t wholePars, TMemory& stream);
  // The ranges of the fragment from the last to the first, or (fragment nullptr) start..end.
  void DeleteRanges(const TCompoundFragment* fragment, const TDocPosition& start, const TDocPosition& end,
                    std::uint16_t flags);
  void ReplaceRangeWithStream(const TDocPosition& start, const TDocPosition& end, std::uint16_t flags,
                              std::int32_t breaks, const TMemory& stream);
  void ReplaceRangeWithText(const TDocPosition& start, const TDocPosition& end, std::uint16_t flags,
                            const TMemory& text);
  void ReplaceSelectionWithStream(const TMemory& stream, std::int32_t breaks, std::uint16_t flags);
  void ReplaceSelectionWithText(const TMemory& text, std::uint16_t flags);
  std::int32_t GetTypingLanguage();
  // Nothing with flag 43 (both outputs keep what they hold).
  void ChooseTypingLanguageAndFont(std::int32_t font, std::int32_t& language, std::int32_t& outFont);
  // The language a command supplies for new text (with flag 42).
  std::int32_t CommandLanguage = 0;
  // Sections and fields a built stream names that are not in this document's lists yet: the
  // next InsertStream hands them to its sub-operation, which enters them with the content.
  std::vector<std::unique_ptr<TSection>> PendingStreamSections;
  std::vector<TOwnedPtr<TField>> PendingStreamFields;

  void ChangePageSettings(const TPageSetup& changes, const TDocRange& range);
  // Flags bit 0: only the caret is restored afterwards.
  void FormatFont(const TCompoundFragment* fragment, const TDocRange* range, const TCharFormat& format,
                  std::uint8_t flags);
  void StepCharAttribute(const TCompoundFragment* fragment, const TDocRange* range, std::int32_t attribute,
                         std::int32_t step);
  void ApplyFormatBrush(const TCharFormat& charFormat, const TParFormat& parFormat, const AnsiString* styleName);
  void ShrinkPageCount();
  void FormatTabs(std::int32_t defaultTabWidth, std::int32_t tabTable);
  void ResetToStyle(const TCompoundFragment* fragment, const TDocRange* range, bool characterFormatting);
  void StepParAttribute(const TCompoundFragment* fragment, const TDocRange* range, std::uint8_t kind,
                        std::int32_t step);
  // ==== end of editing primitives ====

  // ==== fields and bookmarks (Fields.cpp; types in Fields.h) ====
  // Field positions follow the edits: paragraphs that come, go or change places move the
  // positions of the tags after them, and a paragraph whose content changed (TPar reports it)
  // is rescanned alone at the next update, which also keeps Fields in the order of the starts
  // and the bookmark names. Flag 83 asks for a full rescan (a new or loaded document, or a
  // caller that cannot tell what changed); while it is set nothing is kept.
  TDoc& UpdateFieldPositions();
  // A paragraph of the list may hold its extent tags elsewhere now.
  void NoteFieldParChange(TPar& par);
  // A field's name changed without a change of content.
  void NoteFieldChange() { fieldsChanged_ = true; }
  // The fields, in the order of their starts, with Start <= range.End and range.Start < End;
  // positions brought up to date first.
  void GetFieldsOverlapping(const TDocRange& range, std::vector<TField*>& out);
  // Positions brought up to date, then the field's start and end (after its end tag).
  void GetFieldRange(const TField& field, TDocRange& range);
  // Indexes into the sorted Fields of the fields that may overlap the range (-1, -1: none).
  void FindFieldSpan(const TDocRange& range, std::int32_t& first, std::int32_t& last);
  // The innermost field holding the position (Start <= position < End) of the type (255 any)
  // and kind (255: every kind but bookmark, note text and header/footer container), whose type
  // is not excluded; its range when range is given.
  TField* FindFieldAt(const TDocPosition& position, TDocRange* range, const TFieldTypeSet& excluded,
                      std::uint8_t fieldType, std::uint8_t kind);
  // The main-text paragraph of the reference of the note text that holds a note paragraph;
  // -1 when there is none (no note text there, or a damaged link).
  std::int32_t NoteReferenceParOf(std::int32_t notePar);
  // A bookmark of that name (without regard to case) is in the document or in extra.
  bool BookmarkExists(const AnsiString& name, const std::vector<TField*>* extra);
  // Recomputes the results of the fields in the selection fragment or the range (one of them
  // given), pagination completed first for the page numbers: one undoable operation.
  void RefreshFields(const TCompoundFragment* fragment, const TDocRange* range);
  // After the pages changed (flag 104, unless flag 105 holds it back): the counts the fields of
  // the headers and footers show are taken again, and the pages laid out anew when one changed
  // (PageFieldUpdate.cpp).
  void UpdatePageDependentFields();
  // ==== end of fields ====

  // ==== text of a range, words, links and sentences (RangeText.cpp, RangeText.h) ====
  // Spans lie in one paragraph (Start.Par); offsets outside it are cut to it.
  // Plain text: codes 6-9, 12, 19-21 a space, 13 "-", 14 and 15 the dashes 151 and 150,
  // 32..255 kept, every other code below 32 dropped.
  void GetSpanText(const TDocSpan& span, AnsiString& out);
  // UTF-16 text; with flag 117 the find dialog's notation for breaks, tabs, dashes and
  // objects; flatten turns breaks, tabs and fixed spaces into spaces.
  void GetSpanWideText(const TDocSpan& span, bool flatten, WideString& out);
  // The range's text up to the end of its first paragraph (without the paragraph mark).
  void GetParagraphRangeText(const TDocRange& range, AnsiString& out);
  void GetParagraphRangeWideText(const TDocRange& range, bool flatten, WideString& out);
  // The paragraph as lists of paragraphs show it: list number first, capitals applied,
  // trimmed.
  void GetParagraphDisplayText(std::int32_t parIndex, WideString& out);
  // Length 0 when there is nothing of the kind at the position.
  void GetWordAt(const TDocPosition& position, TDocSpan& out);
  void FindUrlAt(const TDocPosition& position, TDocSpan& out);
  void FindFilePathAt(const TDocPosition& position, TDocSpan& out);  // none: empty at the position
  void GetLinkAt(const TDocPosition& position, TDocSpan& out);
  void GetLinkOrWordAt(const TDocPosition& position, TDocSpan& out);
  // The span (whose text is given) is a list enumerator: 1. a) IV. at a paragraph or line start.
  bool IsEnumeratorAt(const TDocSpan& span, const AnsiString& text);
  bool IsSentenceStart(const TDocPosition& position);
  void GetSentenceAt(const TDocPosition& position, TDocRange& out);
  // ==== end of text of a range ====

  // ==== smart spacing and paragraph operations (SmartSpacing.cpp, ParagraphOperations.cpp) ====
  // The five context bytes of smart spacing at a position: the class of the character before
  // it and of the one at it, whether the one at it is in SepL, whether the position is the
  // paragraph end or the character at it is in SepR, neither of those. options nullptr: those
  // of the language at the position.
  void GetSmartSpacingContext(std::int32_t parIndex, std::int32_t offset, std::array<std::uint8_t, 5>& out,
                              const TSpacingOptions* options);
  // Adds a missing space or removes surplus ordinary spaces at the seam, inside the current
  // operation; out tells what changed.
  void ApplySmartSpacing(const TDocPosition& position, TSmartSpacingResult& out);
  // A field or bookmark spanning several paragraphs overlaps the range and starts or ends
  // within the range's paragraphs (sorting or moving them would cut it).
  bool RangeCutsComplexExtent(const TDocRange& range) const;
  // The bodies of opcodes 19-22: first and last paragraph of the selection.
  void JoinParagraphs(std::int32_t first, std::int32_t last);
  void SplitParagraphs(std::int32_t first, std::int32_t last);
  bool SortParagraphs(std::int32_t first, std::int32_t last, bool descending);
  void MoveParagraphs(std::int32_t direction);  // below 0: up
  // ==== end of smart spacing and paragraph operations ====

  // ---- fields (in the order of the document object)
  std::uint8_t Modified = 0;
  TZoomSettings SavedViewZoom;
  TPoint SavedScroll;
  std::vector<std::int32_t> FlagStack;
  TMemory PageRects;
  AnsiString SafeCopyName;
  int SafeCopyHandle = -1;
  std::int32_t DocNumber = 0;
  std::vector<TOwnedPtr<TDocObject>> Pictures;
  // The picture list: AddPicture appends the object and makes this document its owner (the
  // object gets its handle, which it returns); DeletePicture removes the object and frees it.
  std::int32_t AddPicture(std::unique_ptr<TDocObject> object);
  void DeletePicture(TDocObject* object);
  // Loads a picture file (type pftDetect: by its first bytes, else by its extension) into a new
  // picture in the picture list; nullptr on failure, with an error box unless flags bit 0.
  TDocPicture* InsertPictureFile(const AnsiString& fileName, std::uint8_t type, std::uint32_t flags);
  std::array<std::int32_t, StoryCount> StoryCounts{};
  // What layout keeps of the document beyond the lines of its paragraphs (the pages built so
  // far); layout creates it on first use (view::Pages), and it goes with the contents.
  TOwnedPtr<TDocLayout> Layout;
  std::uint8_t ViewMode = vmPrintLayout;
  std::uint8_t PreviewMode = 0;
  std::uint8_t SavedViewMode = vmPrintLayout;
  std::int32_t Zoom = 100;
  AnsiString FileName;
  // The encryption password of an encrypted document, kept obscured in memory; empty otherwise.
  AnsiString Password;
  int FileHandle = -1;
  std::int32_t Format = 0;  // TDocFormat
  TDocWindowLink* Window = nullptr;  // the document window; nullptr for hidden documents
  TDocProps Props;
  TOwnedPtr<TStyleList> Styles;
  std::int32_t ZoomY = 100;
  std::int32_t ZoomedDpiY = 96;
  std::int32_t ZoomedDpiX = 96;
  std::int32_t ScreenDpi = 96;
  TCharFormat DefaultCharFmt;
  std::int32_t DefaultLanguage = 0;
  std::uint8_t AutoHyphenate = 0;
  std::uint8_t HyphenateCaps = 1;
  std::int32_t HyphenationZone = 360;
  std::int32_t HyphenationLimit = 0;
  TRect DocExtent;
  TScrollOrigin ScrollOrigin;
  std::uint8_t ZoomMode = zmNone;
  TMaxPageExtent MaxPageExtent;
  TDocPosition Caret;
  TCompoundFragment Selection;  // at most MaxSelectionRanges ranges
  TParFormat SelParFormat;
  TCharFormat SelCharFormat;
  TDocPosition Anchor;
  std::array<std::uint8_t, StateFlagCount> StateFlags{};
  TRect UpdateRegion;  // the region to repaint, kept as its bounding rectangle
  std::vector<std::unique_ptr<TPostActions>> PostActionStack;
  std::unique_ptr<TPostActions> SparePostActions[2];
  TMemory RepaintLines;
  TUndoHistory UndoHistory{*this};
  std::int32_t UndoIndex = -1;
  std::int32_t SavedMarker = -1;
  std::int32_t SafeCopyMarker = NotSet;
  std::int32_t BackupMarker = NotSet;
  TDateTime LastBackupTime = 0;  // when the last backup was made
  TPostActions PostActions;
  TPostActions PendingPostActions;
  TOperation* CurrentOperation = nullptr;  // not owned: names the top of the nesting
  std::vector<TOperation*> OperationNesting;
  std::int32_t DefaultTab = 720;
  std::vector<std::unique_ptr<TSection>> Sections;
  std::vector<TSection*> SortedSections;
  TCharFormat FootnoteMarkFormat;
  TCharFormat EndnoteMarkFormat;
  std::vector<TOwnedPtr<TField>> Fields;
  std::vector<TField*> LinkHistory;
  std::int32_t LinkHistoryIndex = -1;
  std::vector<std::pair<AnsiString, TField*>> BookmarkNames;  // document order; by name with BkmkSort 0
  TSection* PageFieldSection = nullptr;
  std::int32_t PageFieldNumber = 0;
  TStoredFieldCounts StoredFieldCounts;  // what header and footer fields show
  std::vector<TOwnedPtr<TAutoList>> Lists;
  // The handles of the lists the insertions since the last MergeInsertedLists brought in.
  std::vector<std::int32_t> InsertedLists;
  TCharFormat CharFormatBefore;
  TCharFormat CharFormatAfter;
  TCharFormat TypingFormat;
  TField* EditedHeaderFooter = nullptr;
  std::int32_t EditedPage = 0;
  TDocPosition SavedCaret;
  TCompoundFragment FindFragment;
  std::int64_t EditingTime = 0;    // milliseconds spent editing (document/Statistics.h)
  std::int32_t TypingCount = 0;
  std::uint32_t LastEditTick = 0;  // tick count of the last editing command, 0 none
  // The last word-frequency result (document/Statistics.h), nullptr when none.
  std::shared_ptr<struct TWordFrequencies> WordFrequencyResult;
  // The document map's items with their collapsed and selected states (DocMapItems.h).
  TOwnedPtr<TDocMapItems> MapItems;
  // Layout's working state: its zoomed measuring pass is running.
  std::uint8_t ZoomedMeasuring = 0;
  // The character formats laid-out lines start with, and the hyphenation inquiry.
  TFormatPool FormatPool;
  THyphenationInquiry HyphenationInquiry;
  // A line's starting format: its index in the pool (appended when no equal record is there),
  // and a copy of a pooled record at the document's scale (TFormatPool::GetPooled).
  std::int32_t InternCharFormat(const TCharFormat& format) { return FormatPool.Intern(format); }
  void GetPooledCharFormat(std::int32_t index, TCharFormat& format) const { FormatPool.GetPooled(index, format); }

  // Handles that content tags and streams hold (never reused while the document lives).
  THandleRegistry<TSection> SectionHandles;  // tag 25
  THandleRegistry<TDocObject> ObjectHandles; // tags 28 and 29
  THandleRegistry<TField> FieldHandles;      // tags 30 and 31
  THandleRegistry<TAutoList> ListHandles;    // TParFormat::List

 private:
  void FreeContents();
  void RefitColumnWidths();
  // Takes paragraphs out of the list with their index bookkeeping (story counts untouched).
  std::vector<std::unique_ptr<TPar>> DetachPars(std::int32_t index, std::int32_t count);
  // Brings sectionEnds_ up to date: the pending paragraphs, or a scan when it is not exact.
  void ResolveSectionEnds();
  std::vector<std::int32_t> ScanSectionEnds() const;
  // Field positions (Fields.cpp). Positions of paragraphs [From, To) move by Delta.
  struct TParShift {
    std::int32_t From;
    std::int32_t To;
    std::int32_t Delta;
  };
  // The positions of every registered field move; starts in paragraphs [goneFrom, goneTo) are
  // gone with them.
  void ShiftFieldPositions(std::initializer_list<TParShift> shifts, std::int32_t goneFrom = 0,
                           std::int32_t goneTo = 0);
  // The positions and nesting of the tags of one paragraph.
  void ScanFieldTags(std::int32_t parIndex);
  // Fields in the order of their starts (flag 84 cleared).
  void SortFields();
  // BookmarkNames again when the bookmarks, their order, their names or the sort order changed.
  void UpdateBookmarkNames(bool rebuild);

  TParList Pars;  // paragraphs of all stories
  mutable std::int32_t indexWatermark_ = 0;
  // Indices of the paragraphs that end in a section break, ascending; exact unless a change
  // the document cannot follow made it stale.
  std::vector<std::int32_t> sectionEnds_;
  bool sectionEndsExact_ = false;
  std::vector<TPar*> pendingSectionEnds_;
  // The paragraphs the field positions rescan at their next update; a shift or a renamed field
  // since then; the bookmarks BookmarkNames was made from, in document order, with their names
  // and the sort order; the latest end of the fields up to each one of Fields (empty: not made).
  std::vector<TPar*> pendingFieldPars_;
  bool fieldsChanged_ = false;
  std::vector<std::pair<AnsiString, TField*>> bookmarkOrder_;
  bool bookmarksByName_ = false;
  std::vector<std::int64_t> fieldEndsUpTo_;
  // A selection change with flag 8 left SelParFormat and SelCharFormat as they were.
  bool selectionFormatsStale_ = false;
};

// A state flag pushed on (or off) for the life of the guard.
class TFlagScope {
 public:
  TFlagScope(TDoc& doc, int code, bool on) : doc_(doc) {
    if (on)
      doc.PushFlagOn(code);
    else
      doc.PushFlagOff(code);
  }
  ~TFlagScope() { doc_.PopFlag(); }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  TDoc& doc_;
};

// BeginChange for the life of the guard, EndChange at its end.
class TDocChangeScope {
 public:
  explicit TDocChangeScope(TDoc& doc) : doc_(doc) { doc.BeginChange(); }
  ~TDocChangeScope() { doc_.EndChange(); }
  TDocChangeScope(const TDocChangeScope&) = delete;
  TDocChangeScope& operator=(const TDocChangeScope&) = delete;

 private:
  TDoc& doc_;
};

// The number the last document got (DocNumber); the first document of a run is 1.
std::int32_t LastDocNumber();

// Rules the subsystems built on the document core may refine. The plain answers are simple
// rules; the subsystem that owns one registers its own.
class IDocCoreRules {
 public:
  virtual ~IDocCoreRules() = default;
  // The paragraph a note paragraph (story 1 or 2) takes its section from: that of its note
  // reference. Plain: the paragraph of the note's reference, else the last main-text
  // paragraph.
  virtual std::int32_t NoteReferencePar(TDoc& doc, std::int32_t notePar);
  // The 8-bit text of the first sentence of a paragraph (with its closing marks). Plain: the
  // plain text up to the first sentence end followed by a blank, or up to the end mark.
  virtual AnsiString FirstSentence(TDoc& doc, std::int32_t parIndex);
};

inline platform::TServiceSlot<IDocCoreRules> DocCoreRulesSlot{"document core rules", platform::PlainService};
inline IDocCoreRules& DocCoreRules() { return DocCoreRulesSlot.Get(); }
