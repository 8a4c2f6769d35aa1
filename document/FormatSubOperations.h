// Sub-operations that change formatting and document settings without adding or removing
// text: paragraph format fields, character formatting of a range, tab settings, the style
// sheet, list definitions and list levels, page setup, the default language and the
// hyphenation settings. Most of them keep the swap discipline (one routine both ways);
// TFormatFontOperation and TFormatStyleListOperation have a redo of their own.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "document/Document.h"
#include "document/DocumentFlags.h"
#include "document/Fragment.h"
#include "document/Lists.h"
#include "document/Operation.h"
#include "document/SubOperation.h"
#include "foundation/FormatRecords.h"
#include "foundation/Memory.h"
#include "platform/ServiceSlot.h"

class TStyleList;

// What the style bodies of the editing code offer the style-sheet change. Until they are
// registered the plain services change nothing.
class IStyleBodies {
 public:
  virtual ~IStyleBodies() = default;
  // Gives the paragraphs of the range (or of the fragment) the style; with reset they take the
  // style's formats, where charFormat and parFormat (when given) stand for the style's.
  virtual void ApplyStyle(TDoc& /*doc*/, const TCompoundFragment* /*fragment*/, const TDocRange* /*range*/,
                          std::int32_t /*styleIndex*/, bool /*reset*/, const TCharFormat* /*charFormat*/,
                          const TParFormat* /*parFormat*/) {}
  // Redefines a style (-1: the selection's) from the selection's formats.
  virtual void UpdateStyleFromSelection(TDoc& /*doc*/, std::int32_t /*styleIndex*/) {}
};
inline platform::TServiceSlot<IStyleBodies> StyleBodiesSlot{"style bodies", platform::PlainService};
inline IStyleBodies& StyleBodies() { return StyleBodiesSlot.Get(); }

// The lines of every paragraph are dropped, so that layout builds them again.
void InvalidateAllParagraphs(TDoc& doc);

// ---------------------------------------------------------------------------------------------
// Paragraph format fields. Groups: per paragraph its index (int32), the pair count n (int32) and
// n pairs of field index (0..18) and the value the next run puts into that field.
class TFormatParsOperation : public TSubOperation {
 public:
  explicit TFormatParsOperation(TDoc& doc) : TSubOperation(doc) {}
  void Undo() override;

  // Appends a group (the body's way of filling Groups).
  void AddGroup(std::int32_t par, const std::vector<std::pair<std::int32_t, std::int32_t>>& pairs);
  // Fields whose change renumbers lists, and fields that change pagination.
  static bool RenumbersLists(std::int32_t field);
  static bool AffectsPagination(std::int32_t field);

  TMemory Groups;
};

// ---------------------------------------------------------------------------------------------
// Character attributes over a range. Redo sets NewFormat's attributes (NotSet: left alone) and
// records the attribute tags it removes, per paragraph in Records:
//   paragraph index (int32), byte length of the entries (int32), then position entries:
//   character offset (int32), tag count (byte), per tag its code (byte) and value (int32).
// Undo takes the new tags away and puts the recorded ones back. Each forward run starts from
// empty Records, so repeated undo and redo neither grow nor replay stale sets.
class TFormatFontOperation : public TSubOperation {
 public:
  explicit TFormatFontOperation(TDoc& doc);
  void Undo() override;
  void Redo() override;

  TMemory Records;
  std::int32_t StartPar = 0;
  std::int32_t StartOffset = 0;
  std::int32_t EndPar = 0;
  std::int32_t EndOffset = 0;
  TCharFormat NewFormat;
  // After a forward run: every attribute's value in force at the range's end before the change.
  TCharFormat EndFormat;

 private:
  bool RangeValid() const;
  // The last paragraph the range covers with at least one character (EndPar, or the one before
  // when the range ends at offset 0 of EndPar).
  std::int32_t LastCoveredPar() const;
  void Prepare(bool several);
  void ApplyToParagraph(std::int32_t par, std::int32_t start, std::int32_t end);
  void RemoveNewTagsAt(TPar& par, std::int32_t charIndex);
  void RestoreAtEnd(TPar& par, std::int32_t end);
  void AfterSingleParagraph();
  void CheckLists();
  // Where the last forward run put the formats of the range's end back (-1: nowhere).
  std::int32_t restoredEnd_ = -1;
};

// ---------------------------------------------------------------------------------------------
// The default tab width and a tab table set on paragraphs. The first run that sets a tab table
// collects the paragraph changes in Nested; later runs replay it (its exchanges toggle).
class TFormatTabsOperation : public TSubOperation {
 public:
  // tabWidth NotSet keeps the document's default tab width; tabTable NotSet changes no paragraph.
  TFormatTabsOperation(TDoc& doc, std::int32_t tabWidth, std::int32_t tabTable, const TCompoundFragment& fragment);
  void Undo() override;

  std::unique_ptr<TOperation> Nested;
  std::uint8_t Applied = 0;
  std::int32_t TabWidth;
  std::int32_t TabTable;
  TCompoundFragment Fragment;
};

// ---------------------------------------------------------------------------------------------
// The change set of a style-sheet edit, owned by the operation once it is pushed.
struct TFormatStyleListInfo {
  TFormatStyleListInfo();
  ~TFormatStyleListInfo();
  TFormatStyleListInfo(const TFormatStyleListInfo&) = delete;
  TFormatStyleListInfo& operator=(const TFormatStyleListInfo&) = delete;

  // The sheet to put in force; after a run, the one it replaced.
  TOwnedPtr<TStyleList> OtherStyles;
  // Indexes, in the sheet in force before the change, of styles that no longer exist.
  std::vector<std::int32_t> RemovedStyles;
  // Indexes of styles whose formats changed.
  std::vector<std::int32_t> ChangedStyles;
  std::int32_t StyleToApply = -1;
  std::uint8_t UpdateStyle = 0;
  std::uint8_t KeepDirectFormatting = 0;
  // The document's list definitions as they were before a dialog edited them in place (one
  // copy per definition, in the document's order), or empty.
  std::vector<std::unique_ptr<TAutoList>> EarlierLists;
};

// How the paragraphs of one style of the replaced sheet follow the new sheet.
struct TStyleRemap {
  std::int32_t Index = -1;   // style in the new sheet; -1: its paragraphs are left alone
  std::uint8_t Reapply = 0;  // re-applied with reset of direct formatting
  std::int32_t Mark = -1;    // -1 unchanged, 0 removed, 1 changed
};
// The remapping of every style of old (the sheet being replaced) for a change set.
std::vector<TStyleRemap> ComputeStyleRemap(const TStyleList& old, const TStyleList& now,
                                           const TFormatStyleListInfo& info);

// Exchanges the style sheet and re-applies styles; the first redo computes the change inside
// Nested, later runs replay it.
class TFormatStyleListOperation : public TSubOperation {
 public:
  TFormatStyleListOperation(TDoc& doc, std::unique_ptr<TFormatStyleListInfo> info);
  ~TFormatStyleListOperation() override;
  void Undo() override;
  void Redo() override;

  std::unique_ptr<TOperation> Nested;
  std::uint8_t Applied = 0;
  std::unique_ptr<TFormatStyleListInfo> Info;

 private:
  void Reapply(const TStyleList& old);
  void RefreshPanels();
};

// ---------------------------------------------------------------------------------------------
// The character format of one level of a list definition (its number or bullet).
class TFormatListLevelOperation : public TSubOperation {
 public:
  explicit TFormatListLevelOperation(TDoc& doc) : TSubOperation(doc) {}
  void Undo() override;

  TAutoList* List = nullptr;  // the document's
  std::int32_t Level = 0;
  TCharFormat LevelCharFormat;
};

// A whole list definition.
class TFormatAutoListOperation : public TSubOperation {
 public:
  explicit TFormatAutoListOperation(TDoc& doc) : TSubOperation(doc) {}
  ~TFormatAutoListOperation() override;
  void Undo() override;

  TAutoList* DocList = nullptr;  // the document's
  std::unique_ptr<TAutoList> OtherDefinition;
};

// ---------------------------------------------------------------------------------------------
// Page setups of the sections of a range. ChangeKind 0..5 exchange one margin or distance, 6
// turns the orientation (undo puts the saved setups back), 7 exchanges the whole setup.
inline constexpr std::uint8_t pkMarginLeft = 0;
inline constexpr std::uint8_t pkMarginRight = 1;
inline constexpr std::uint8_t pkMarginTop = 2;
inline constexpr std::uint8_t pkMarginBottom = 3;
inline constexpr std::uint8_t pkHeaderDistance = 4;
inline constexpr std::uint8_t pkFooterDistance = 5;
inline constexpr std::uint8_t pkOrientation = 6;
inline constexpr std::uint8_t pkWholeSetup = 7;

class TChangePageParamsOperation : public TSubOperation {
 public:
  explicit TChangePageParamsOperation(TDoc& doc) : TSubOperation(doc) {}
  void Undo() override;

  // One setup per section of Range (TDoc::GetSectionsOf), in that order.
  std::vector<TPageSetup> SavedSetups;
  TDocRange Range;
  std::uint8_t ChangeKind = pkWholeSetup;
};

// The document's default language.
class TChangeDefLangOperation : public TSubOperation {
 public:
  explicit TChangeDefLangOperation(TDoc& doc) : TSubOperation(doc) {}
  void Undo() override;

  std::int32_t Language = 0;
};

// The document's four hyphenation settings.
class TChangeHyphOptionsOperation : public TSubOperation {
 public:
  explicit TChangeHyphOptionsOperation(TDoc& doc) : TSubOperation(doc) {}
  void Undo() override;

  std::uint8_t AutoHyphenate = 0;
  std::uint8_t HyphenateCaps = 0;
  std::int32_t HyphenationZone = 0;
  std::int32_t HyphenationLimit = 0;
};
