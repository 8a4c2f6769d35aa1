// What the operation machinery asks of the editing subsystem: the operation bodies the
// dispatcher runs, registered by opcode, and the services of fields, lists, spell checking and
// the main window that sub-operations, the undo history and the dispatcher call. The editing
// code registers its bodies and services at start-up; until then the plain services answer
// (no fields, no lists, nothing shown) and an opcode without a body is refused with
// EOperationNotBuilt.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include "document/LanguageServices.h"
#include "document/Positions.h"
#include "foundation/FormatRecords.h"
#include "platform/Core.h"
#include "platform/ServiceSlot.h"

class TDoc;
class TField;
class TWideStringList;
struct TOpParams;

using TOperationCode = std::uint8_t;

// What a body reports back to the dispatcher.
struct TOperationBodyResult {
  bool Sorted = false;         // opcode 21: some paragraphs were sorted
  std::int32_t Entries = 0;    // opcode 37: entries of the new table of contents
  TField* NewField = nullptr;  // opcode 39: the inserted field
};

// A body changes the document only through sub-operations handed to TDoc::AddSubOperation and
// records the caret, selection and first paragraph to reformat in the pending post actions.
// params is the opcode's parameter record (nullptr for opcodes without parameters).
using TOperationBody = std::function<void(TDoc& doc, const TOpParams* params, TOperationBodyResult& result)>;

// Registers the body of an opcode (an empty function removes it).
void RegisterOperationBody(TOperationCode code, TOperationBody body);
// The registered body, or nullptr.
const TOperationBody* FindOperationBody(TOperationCode code);

// A valid opcode whose body is not registered: the command cannot run. Raised by the
// dispatcher, which leaves the document and its history unchanged.
class EOperationNotBuilt : public std::logic_error {
 public:
  explicit EOperationNotBuilt(const std::string& what) : std::logic_error(what) {}
};

class IOperationServices {
 public:
  virtual ~IOperationServices() = default;

  // ---- fields
  // Brings the field positions up to date.
  virtual void UpdateFieldPositions(TDoc& /*doc*/) {}
  // The innermost field of the type (255 any) and kind (255: all but 1, 2 and 5) holding the
  // position; its range when range is given.
  virtual TField* FindFieldAt(TDoc& /*doc*/, const TDocPosition& /*position*/, TDocRange* /*range*/,
                              std::uint8_t /*fieldType*/, std::uint8_t /*kind*/) {
    return nullptr;
  }
  // Start and end of a field (end after its end tag); false when unknown.
  virtual bool GetFieldRange(TDoc& /*doc*/, TField* /*field*/, TDocRange& /*range*/) { return false; }
  // A bookmark of that name (compared without case) is in the document.
  virtual bool BookmarkExists(TDoc& /*doc*/, const AnsiString& /*name*/) { return false; }
  // The note reference of a note text (field kind 2), nullptr when it is not in the document.
  virtual TField* NoteReferenceOf(TDoc& /*doc*/, TField* /*noteText*/) { return nullptr; }
  // The first page whose header or footer container is the field; NotSet when none.
  virtual std::int32_t FirstPageOfHeaderFooter(TDoc& /*doc*/, TField* /*container*/) { return NotSet; }
  // The result texts of the updatable fields of a header/footer container, each with its field.
  virtual void CollectFieldTexts(TDoc& /*doc*/, TField* /*container*/, TWideStringList& /*texts*/) {}
  // Puts collected texts back as field results and refreshes the container's fields.
  virtual void RestoreFieldTexts(TDoc& /*doc*/, TField* /*container*/, const TWideStringList& /*texts*/) {}
  // The header/footer container on a page that holds the caret (footer when the caret is in
  // the footer's range, else the header); nullptr when none.
  virtual TField* HeaderFooterOnPage(TDoc& /*doc*/, std::int32_t /*page*/) { return nullptr; }
  // Refreshes the fields of the updatable types in the edited header or footer.
  virtual void UpdateHeaderFooterFields(TDoc& /*doc*/) {}
  // Opcode 38: the names of the bookmarks that belong to the window's first table of contents.
  virtual std::vector<AnsiString> CollectTableOfContentsBookmarks(TDoc& /*doc*/) { return {}; }

  // ---- lists, spelling
  virtual void UpdateListNumbers(TDoc& /*doc*/) {}
  // After a change that left the paragraphs before firstPar as they were.
  virtual void UpdateListNumbersFrom(TDoc& doc, std::int32_t /*firstPar*/) { UpdateListNumbers(doc); }
  virtual void RestartBackgroundSpellcheck(TDoc& doc) { LanguageServices().RestartBackgroundSpellcheck(doc); }

  // ---- main window
  virtual bool MainWindowShowsProgress() { return false; }
  virtual void BeginProgress(const AnsiString& /*text*/, std::int32_t /*max*/) {}
  virtual void StepProgress() {}
  virtual void EndProgress() {}
  // Brings the document's window to the front at the next idle moment.
  virtual void ActivateDocumentLater(TDoc* /*doc*/) {}
  // Lays out all document windows again at the next idle moment.
  virtual void RelayoutWindowsLater() {}
  // Clears the cached drawing state of the document window's rulers.
  virtual void ClearRulerCaches(TDoc& /*doc*/) {}
  // The main window restores its cursor; toolbars close their overflow drop-downs.
  virtual void RestoreCursorLater() {}
  virtual void CloseToolbarDropDowns() {}
  // At its next idle moment the main window refreshes what the bits name (rp*).
  virtual void RefreshPanelsLater(std::uint8_t /*panels*/) {}
};

// What RefreshPanelsLater refreshes.
inline constexpr std::uint8_t rpUserInterface = 0x01;
inline constexpr std::uint8_t rpListsPanel = 0x02;
inline constexpr std::uint8_t rpStylesPanel = 0x04;
inline constexpr std::uint8_t rpSectionsPanel = 0x08;

// The registered services, or the plain ones.
inline platform::TServiceSlot<IOperationServices> OperationServicesSlot{
    "operation services", platform::PlainService};
inline IOperationServices& OperationServices() { return OperationServicesSlot.Get(); }
