// Field results: what each field type the program evaluates shows, and their update as one
// undoable step. A result that keeps its length and is made of ASCII letters and digits is
// swapped in place; any other is replaced between the field's marks, which stay where they
// were among the marks beside them.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "document/Dispatcher.h"
#include "document/Fields.h"
#include "document/Positions.h"
#include "foundation/FormatRecords.h"
#include "platform/Core.h"

class TDoc;
class TField;
class TCompoundFragment;
class TSection;
class IReformatServices;
class TWideStringList;

// The types whose results depend on the pages.
extern const TFieldTypeSet LayoutDependentFieldTypes;
// Types whose results depend on word counts.
extern const TFieldTypeSet StatisticsFieldTypes;

// One evaluated field: its new result and the range it had.
struct TFieldUpdateInfo {
  TField* Field = nullptr;
  WideString Value;
  TDocRange Range;
  TCharFormat CharFormat;  // given to the new result; NotSet fields keep the old result's
  bool FastReplace = false;
};

// The words and the characters without blanks of the main text (quick statistics).
void CountMainText(TDoc& doc, std::int32_t& words, std::int32_t& charsWithoutBlanks);

// Evaluates fields of one document; the word counts are made once, when the first field that
// needs them is evaluated.
class TFieldEvaluator {
 public:
  // pages: where pages and positions on them are looked up (nullptr: the registered reformat
  // services).
  explicit TFieldEvaluator(TDoc& doc, IReformatServices* pages = nullptr);
  // The result of a field of an updatable type (cut to 256 characters, case switches applied).
  // format (when given): what the result's format becomes (NOTEREF "\f": the note
  // reference's; STYLEREF: the language of the paragraph found); its other fields are NotSet.
  WideString Evaluate(TField& field, TCharFormat* format = nullptr);

 private:
  WideString Compute(TField& field, TCharFormat& format);
  // Page, word and character counts come from the document's stored counts (when it has them):
  // in the headers and footers, and wherever flag 22 asks for them.
  bool UsesStoredCounts(const TField& field) const;
  WideString StyleRef(TField& field, TCharFormat& format);
  WideString PageRef(TField& field);
  TField* FindBookmark(const AnsiString& name);
  // The number the page of this index shows in the section, and its number style: a section
  // that restarts its numbering counts from its start on its first page, one that continues
  // takes the running number of the section before it.
  std::int32_t PageNumber(std::int32_t pageIndex, const TSection* section, std::int32_t& style);
  // The section of the field, or of the page a header or footer is laid out for.
  const TSection* CurrentSection(const TField& field);

  TDoc& doc_;
  IReformatServices& pages_;
  bool counted_ = false;
  std::int32_t words_ = 0;
  std::int32_t chars_ = 0;
  bool bookmarksIndexed_ = false;
  std::unordered_map<AnsiString, TField*> bookmarks_;
};

// The update of fields (opcode 40): the fields of the types overlapping the range (or every
// range of the fragment, or of the selection) get their new results.
void UpdateFields(TDoc& doc, const TCompoundFragment* fragment, const TDocRange* range, const TFieldTypeMask& types);
// Opcode 49: each field gets the type and its name with the argument text as instruction, and
// is updated.
void ChangeFieldTypes(TDoc& doc, const std::vector<TField*>& fields, std::uint8_t type, const TWideStringList* arguments);
