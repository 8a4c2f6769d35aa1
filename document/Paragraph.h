// One paragraph of a document: its format, its content stream with the plain-text array and
// the UTF-16 text beside it, its laid-out lines, its spelling marks and its list label.
//
// Content is the one source of truth. Whoever changes Content (and PlainText with it) calls
// Reformat (or MarkChanged), which drops the lines and the normal-form flag; the caches
// (normal form, UTF-16 text) are rebuilt on demand behind the flag bits. Text typed into or
// deleted from inside a text run (TextInsertedInRun, TextDeletedInRun) keeps the old lines
// (flag 0x04) for the reformat that follows the edit at once: it compares them with the new
// ones and patches the new lines into the old places on the pages; DropKeptLines discards
// what it did not take over. The paragraph remembers that one edit (KeptEdit), so that the
// reformat can break the lines again from the edit on and take the old lines after it over.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "document/LayoutServices.h"
#include "foundation/Content.h"
#include "foundation/FormatRecords.h"
#include "foundation/Memory.h"
#include "platform/Core.h"

class TDoc;
class TSection;

// Paragraph flag bits.
inline constexpr std::uint8_t pflLinesValid = 0x01;
inline constexpr std::uint8_t pflNormalForm = 0x02;
inline constexpr std::uint8_t pflLinesKept = 0x04;  // the lines show the text before the last edit
inline constexpr std::uint8_t pflIndividualChars = 0x08;  // symbol-font text, SYMBOL field, UTF-16
inline constexpr std::uint8_t pflWideTextValid = 0x10;
inline constexpr std::uint8_t pflWordListValid = 0x20;
inline constexpr std::uint8_t pflVertOffset = 0x40;

// Wavy-underline colours of spelling marks.
inline constexpr std::int32_t SpellColorMisspelled = 0x0000FF;  // red
inline constexpr std::int32_t SpellColorNoChecker = 0x800000;   // navy: language without spellchecker

struct TSpellMark {
  std::int32_t Start = 0;  // character offsets
  std::int32_t End = 0;
  std::int32_t Color = 0;
};

using TLineList = std::vector<std::unique_ptr<TLine>>;

// The edit kept lines do not show yet: removed characters from Char on replaced by inserted
// ones (one of the two is 0).
struct TKeptEdit {
  std::int32_t Char = 0;
  std::int32_t Removed = 0;
  std::int32_t Inserted = 0;
};

// Asked after each line built by TPar::RebuildLinesFrom: the index in old of the old line the
// built line can be replaced with, together with every old line after it, or -1.
using TRejoinTest = std::function<std::int32_t(const TLine& built, const TLineList& old)>;

// What SaveState hands out and RestoreState takes back.
struct TParSnapshot {
  TLineList Lines;  // taken over from the paragraph
  TMemory Content;
  TMemory PlainText;
  WideString WideText;  // the UTF-16 cache, so that a restored flag 0x10 stays true
  std::uint8_t Flags = 0;
};

// The word and phrase list of a paragraph; the overused-words code derives its list from this.
class TParWords {
 public:
  virtual ~TParWords() = default;
};

class TPar {
 public:
  explicit TPar(TDoc* doc);
  ~TPar();
  TPar(const TPar&) = delete;
  TPar& operator=(const TPar&) = delete;

  TDoc* Doc;
  // The index in the document's paragraph list (all stories); a list label answers its
  // owner's index. The document renumbers lazily: the value is brought up to date when read.
  std::int32_t Index() const;
  TParFormat Format = DefaultParFormat;
  std::int32_t SpaceBeforeInEffect = 0;  // twips, as pagination resolved them
  std::int32_t SpaceAfterInEffect = 0;
  TMemory Content;    // the content stream
  TMemory PlainText;  // one byte per character

  // List numbering (filled by the list-numbering code).
  std::int32_t ListLevelInUse = 0;
  std::int32_t ListNumber = 0;
  std::unique_ptr<TPar> ListLabel;  // the laid-out number: UTF-16 tags + follower
  // Label paragraphs only.
  std::int32_t LabelShift = 0;
  std::int32_t BulletRaise = 0;
  std::int32_t BulletRaise2 = 0;
  std::uint8_t LabelAlignment = 0;  // 0 left, 1 centre, 2 right
  TPar* LabelOwner = nullptr;

  std::unique_ptr<TParWords> Words;  // word and phrase list

  // --- flags and text ---
  std::uint8_t Flags() const { return flags_; }
  void SetFlagBits(std::uint8_t bits) { flags_ |= bits; }
  void ClearFlagBits(std::uint8_t bits) { flags_ &= static_cast<std::uint8_t>(~bits); }
  std::int32_t CharCount() const { return PlainText.Size(); }
  // Replaces the content (a copy of the bytes), rebuilds the plain text, marks the change.
  void SetContent(const std::uint8_t* data, std::int32_t size);
  void SetContent(const TMemory& content) { SetContent(content.Data(), content.Size()); }
  // Rebuilds PlainText from Content and marks the change.
  void RebuildPlainText();
  // Content changed: lines dropped, flags 0x01 and 0x02 cleared (Reformat without layout).
  void MarkChanged() { Reformat(false, 0); }
  // The last character is a section break (plain code 3).
  bool EndsInSectionBreak() const;

  // Normal form unless already in it; recomputes flags 0x08 and 0x40; clears 0x10 and 0x20.
  void NormalizeTags();
  // Normal form, then the UTF-16 text (one unit per character) unless it is valid.
  void BuildWideText();
  // The UTF-16 text (built on demand).
  const WideString& WideText();

  // --- layout ---
  // Frees all lines; with layOut: normal form and lines built from line 0 in availableWidth
  // (twips) less the right indent, flag 0x01 set; without: flags 0x01 and 0x02 cleared.
  void Reformat(bool layOut, std::int32_t availableWidth);
  // Builds lines from firstLine on (line width in 1/8 screen pixels).
  void FormatLines(std::int32_t firstLine, std::int32_t lineWidth);
  // The line width (1/8 screen pixels) Reformat lays out at for the available width in twips.
  std::int32_t LineWidthFor(std::int32_t availableWidth) const;
  // Builds lines from firstLine on as FormatLines does, the old lines held aside. Once rejoin
  // names an old line for a built one, the built line goes and that old line and all after it
  // follow the built lines, their offsets moved by the distance between the two lines' starts
  // and their indices renumbered; they were finished before and are not finished again.
  // Answers the old lines not taken over, in order, still placed where they were (the caller
  // frees them). Without rejoin the old lines are freed before building, as by FormatLines,
  // and none is answered.
  TLineList RebuildLinesFrom(std::int32_t firstLine, std::int32_t lineWidth, const TRejoinTest& rejoin);
  // The edit the kept lines do not show; nullptr when the lines are not kept or more than one
  // edit went by since they were laid out.
  const TKeptEdit* KeptEdit() const {
    return (flags_ & pflLinesKept) != 0 && keptEditKnown_ ? &keptEdit_ : nullptr;
  }
  std::int32_t LineCount() const { return static_cast<std::int32_t>(lines_.size()); }
  TLine* Line(std::int32_t index) const;  // nullptr out of range
  const TLineList& Lines() const { return lines_; }
  // Appends a line the caller built (layout code and tests).
  void AppendLine(std::unique_ptr<TLine> line);
  // Frees all lines (kept ones too).
  void FreeLines();
  // Lines kept from before an edit inside a text run are freed and marked invalid; lines laid
  // out since stay.
  void DropKeptLines();
  // The line holding the character offset; hint and preferPrevious choose at a boundary.
  std::int32_t LineOfOffset(std::int32_t offset, std::int32_t lineHint, bool preferPrevious) const;
  // Lines valid and the last line placed on a page.
  bool IsLaidOutOnPages() const;

  // --- content walking ---
  // Byte offset in Content where the character starts (index clamped to the characters).
  // Long paragraphs keep sparse checkpoints (a character's offset and the format in effect
  // there) so that the walk starts near the character; any change through Reformat or the
  // normal form drops them, and so does a change of either size behind their back.
  std::int32_t ContentOffsetOf(std::int32_t charIndex) const;
  // Text bytes (no tag) inserted at the content offset of character charIndex, or count
  // characters deleted from charIndex, inside one text run with text on both sides: the
  // normal form and the flags it found stay true, so the paragraph is marked changed without
  // being normalised again and the checkpoints move instead of going. The caller has changed
  // Content and PlainText already.
  void TextInsertedInRun(std::int32_t charIndex, std::int32_t count);
  void TextDeletedInRun(std::int32_t charIndex, std::int32_t count);
  // A join: Content and PlainText are now the first headChars characters of this paragraph (in
  // normal form before, with no extent tag, no individual character and no vertical offset),
  // the attribute tags from groupStart on up to the next character, and the content of another
  // paragraph of that kind. headFormat is the format in effect at character headChars - 1 and
  // tailFormat the one at the other paragraph's first character. Marks the change and, when
  // the tags at the joint alone need normalising, brings them into normal form and keeps the
  // checkpoints in front of the joint (valid for the sizes given); false when the whole
  // paragraph must be normalised again.
  bool NormalizeJoint(std::int32_t headChars, std::int32_t groupStart, const TCharFormat& headFormat,
                      const TCharFormat& tailFormat, std::int32_t oldContentSize, std::int32_t oldPlainSize);
  // In normal form with no extent tag, no individual character and no vertical offset.
  bool IsPlainNormalForm() const {
    return (flags_ & pflNormalForm) != 0 && noExtents_ && (flags_ & (pflIndividualChars | pflVertOffset)) == 0;
  }
  // DefaultCharFormat with the attribute tags before the first character applied.
  void GetStartCharFormat(TCharFormat& format) const;
  // The character format in effect at the character (attribute tags before it applied).
  void GetCharFormatAt(std::int32_t charIndex, TCharFormat& format) const;
  // Handle of the section whose break ends this paragraph, 0 when none.
  std::int32_t SectionBreakHandle() const;
  // That section, resolved through the document; nullptr when none.
  TSection* GetSectionBreak() const;
  // The plain text holds an automatic note number.
  bool HasNoteMark() const;
  // Some extent tag (field, bookmark, note, header/footer mark) may stand in the content:
  // false only when the normal form found none and the content kept its normal form since.
  bool MayHoldExtents() const { return (flags_ & pflNormalForm) == 0 || !noExtents_; }
  // Characters drawn one by one; empty when flag 0x08 is clear.
  std::vector<std::int32_t> GetIndividualCharIndices() const;
  // The byte is a word separator, or an apostrophe in French or Italian text at the offset.
  bool IsWordDelimiterAt(std::uint8_t c, std::int32_t offset) const;

  // --- snapshots ---
  void SaveState(TParSnapshot& snapshot);
  void RestoreState(TParSnapshot& snapshot);

  // --- counts ---
  // The paragraph's own counts for the status bar (characters without spaces, characters with
  // spaces, words), each stored plus 1; 0: not counted. Changing or reformatting clears them.
  std::array<std::int32_t, 3> CountsCache{};

  // --- spelling marks ---
  std::int32_t SpellStamp = 0;
  std::int32_t CheckedFrom = 0;
  std::int32_t CheckedTo = 0;
  std::uint8_t HasMisspellings = 0;
  std::uint8_t HasUnknownLanguage = 0;
  std::int32_t SpellMarkCount() const {
    return extras_ != nullptr ? static_cast<std::int32_t>(extras_->SpellMarks.size()) : 0;
  }
  const TSpellMark& SpellMark(std::int32_t index) const;
  void ResetSpellMarksIfStale();
  void ExtendCheckedSpan(std::int32_t from, std::int32_t to);
  void AddSpellMark(std::int32_t start, std::int32_t end, std::int32_t color);
  bool IsSpellChecked(std::int32_t from, std::int32_t to) const;

  // --- lists and notes ---
  bool IsNumbered() const;
  void GetListNumberText(WideString& text) const;
  // Renumbers automatic note references from the line on; true when a number text changed.
  bool UpdateNoteNumbers(std::int32_t firstLine, std::int32_t& nextFootnote, std::int32_t& nextEndnote);
  // Gives every note-number mark started here the reference's number text; true when one
  // changed.
  bool UpdateNoteNumberMarks(std::int32_t noteReference);
  // From content offset pos, the offset of the character `needed` characters on (pos stands
  // at a character or at the tags in front of one); with format, the attribute tags passed on
  // the way are applied to it. A damaged tag ends the walk at it; past the last character the
  // content's size.
  std::int32_t WalkToChar(std::int32_t pos, std::int32_t needed, TCharFormat* format) const;

 private:
  friend class TDoc;
  // Tells the document when the paragraph, in its list, came to end or stopped ending in a
  // section break since the document last looked.
  void NoteEndMarkChange();
  // Tells the document that the extent tags of the paragraph, in its list, may stand elsewhere
  // now: the field positions rescan it at their next update.
  void NoteExtentChange();

  struct TOffsetCheckpoint {
    std::int32_t Char;
    std::int32_t Offset;
    TCharFormat Format;  // in effect at the character
  };
  // The checkpoint at or before the character, building them first; nullptr when the
  // paragraph is too short to keep any.
  const TOffsetCheckpoint* CheckpointBefore(std::int32_t charIndex) const;
  void DropCheckpoints() const {
    if (extras_ != nullptr) extras_->Checkpoints.clear();
  }
  // Checkpoints stand for the content and plain text of the given sizes.
  bool CheckpointsFor(std::int32_t contentSize, std::int32_t plainSize) const {
    return extras_ != nullptr && !extras_->Checkpoints.empty() && extras_->CheckpointContentSize == contentSize &&
           extras_->CheckpointPlainSize == plainSize;
  }
  // The checkpoints now stand for the current content.
  void CheckpointsAreCurrent() const {
    extras_->CheckpointContentSize = Content.Size();
    extras_->CheckpointPlainSize = PlainText.Size();
  }
  // Checkpoints every CheckpointSpacing characters after the given one, to the end.
  void AppendCheckpointsAfter(TOffsetCheckpoint at) const;
  // The UTF-16 cache and the word list go; the normal form stays, and so do the lines, marked
  // as kept for the reformat that follows (DropKeptLines).
  void MarkTextChanged();
  // MarkTextChanged for an edit inside a text run, remembered while it is the only one the
  // kept lines miss.
  void MarkRunEdited(const TKeptEdit& edit);

  // What few paragraphs need, made on first need: the offset checkpoints of a long paragraph,
  // the UTF-16 cache and the spelling marks.
  struct TExtras {
    std::vector<TOffsetCheckpoint> Checkpoints;
    std::int32_t CheckpointContentSize = -1;  // the sizes the checkpoints were made for
    std::int32_t CheckpointPlainSize = -1;
    WideString WideText;
    std::vector<TSpellMark> SpellMarks;
  };
  TExtras& Extras() const;

  mutable std::unique_ptr<TExtras> extras_;
  // HasNoteMark's answer and the plain-text size it was found for (-1: not known).
  mutable std::int32_t noteMarkPlainSize_ = -1;
  mutable bool hasNoteMark_ = false;
  bool noExtents_ = false;  // found by the last normalisation
  std::uint8_t flags_ = 0;
  // The document's bookkeeping: the index as last numbered, whether the paragraph stands in
  // the document's list, whether the section-break index holds it, and whether it waits for
  // that index (or the field positions) to look at it again.
  mutable std::int32_t index_ = 0;
  bool inList_ = false;
  bool endsSection_ = false;
  bool sectionPending_ = false;
  bool fieldsPending_ = false;  // waits for the field positions to rescan it
  TLineList lines_;
  TKeptEdit keptEdit_;
  bool keptEditKnown_ = false;
};
