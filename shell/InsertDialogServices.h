// The dialogs of fields, tables of contents and notes that the Insert commands show. Without
// them their commands are disabled; calling one anyway throws.
#pragma once

#include <cstdint>

#include "document/Dispatcher.h"
#include "document/Section.h"
#include "foundation/OptionsState.h"
#include "platform/ServiceSlot.h"
#include "resources/CommandIds.h"
#include "shell/CommandServices.h"

class TDoc;
class TWideStringList;

// What the footnote dialog asks for.
inline constexpr int ndInsertNote = 0;
inline constexpr int ndCancel = 1;
inline constexpr int ndApplySettings = 2;

class IInsertDialogServices {
 public:
  virtual ~IInsertDialogServices() = default;
  // The Field dialog. fieldType: the type shown first (255: none), then the one chosen;
  // instructions: the instructions of the fields edited (one empty one for a new field), then
  // as edited. False when cancelled.
  virtual bool ExecuteFieldDialog(TDoc& /*doc*/, std::uint8_t& /*fieldType*/, TWideStringList& /*instructions*/) {
    throw EServiceNotSetUp("Field dialog");
  }
  // The table-of-contents dialog on the options; false when cancelled.
  virtual bool EditTableOfContents(TDoc& /*doc*/, TGenerateTOC_Options& /*options*/) {
    throw EServiceNotSetUp("table-of-contents dialog");
  }
  // The footnote dialog on the note settings of a section and the note to insert, with the
  // apply-to code chosen (at* of document/PageThumbnail.h): ndInsertNote, ndCancel or
  // ndApplySettings.
  virtual int EditNoteOptions(TDoc& /*doc*/, TNoteOptions& /*footnotes*/, TNoteOptions& /*endnotes*/,
                              TInsertNote_Options& /*note*/, std::uint8_t& /*applyTo*/) {
    throw EServiceNotSetUp("footnote dialog");
  }
};

inline platform::TServiceSlot<IInsertDialogServices> InsertDialogServicesSlot{"insertion dialogs",
                                                                             platform::PlainService};
// The Insert commands that need these dialogs.
inline bool NeedsInsertDialogs(TCommandId command) {
  return command == cmInsertField || command == cmTableOfContents || command == cmFieldModifyProperties || command == cmFootnote;
}
