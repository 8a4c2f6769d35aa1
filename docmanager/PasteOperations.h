// Paste, drag move and duplicate: bringing existing content to the caret as one undoable
// operation each. Paste reads the clipboard (or a drop's data) through the clipboard manager
// and fills the selection, range by range from the last when several are selected;
// TDoc.MoveText (opcode 17) and TDoc.DuplicateText (opcode 18) move or copy a range to a
// target inside the document.
//
// A paste whose read fails after some ranges are already filled keeps what it pasted as one
// undo step: the operation is finished and committed as after a full paste, the change
// bracket ended and the clipboard closed.
//
// Calls into parts of the program built later go through IPasteSeams; OpenSeams names those
// still answered by the plain implementation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "docmanager/ClipboardManager.h"
#include "document/Positions.h"
#include "platform/ServiceSlot.h"
#include "platform/SoundEvents.h"

class TDoc;
class TCompoundFragment;

// The information box when a paste would take the last paragraph mark of a note.
extern const char* const NoteEndMarkPasteText;
// Undo names.
inline constexpr std::uint8_t unPaste = 13;

class IPasteSeams {
 public:
  virtual ~IPasteSeams() = default;
  virtual std::vector<std::string> OpenSeams() const;
  // TDocDispatcher.DropFiles in mode 1: the files inserted at the caret; false when nothing was
  // inserted. While this seam is open a file list counts as nothing to paste.
  virtual bool DropFiles(TDoc& /*doc*/, const std::vector<std::string>& /*uris*/) { return false; }
  virtual bool CanDropFiles() const { return false; }
  // A dropped or pasted address: a web or mail address becomes a hyperlink to itself, other
  // text is inserted as it is.
  virtual void InsertHyperlink(TDoc& doc, const AnsiString& url);
};
inline platform::TServiceSlot<IPasteSeams> PasteSeamsSlot{"paste seams", platform::PlainService};
inline IPasteSeams& PasteSeams() { return PasteSeamsSlot.Get(); }

// TDoc.PasteClipboard: plain text when asked and text is offered; format 0 the best one.
// selectPasted: the command manager asks to select what was pasted.
void PasteClipboard(TDoc& doc, bool asPlainText, platform::TClipFormat format, bool selectPasted = false);
// The Paste command's enable test: the clipboard (opened without waiting) holds something
// Paste can insert; false also while another program holds it.
bool ClipboardHasPasteData();

// TDoc.MoveText and TDoc.DuplicateText: the bodies of opcodes 17 and 18, inside the open
// operation. dragged: the selection moved (nullptr or one range: start..end).
void MoveText(TDoc& doc, const TCompoundFragment* dragged, TDocPosition start, TDocPosition end,
              TDocPosition target, std::uint16_t flags);
void DuplicateText(TDoc& doc, const TCompoundFragment* dragged, TDocPosition start, TDocPosition end,
                   TDocPosition target, std::uint16_t flags);

// Registers (on false: removes) the bodies of opcodes 17 and 18.
void RegisterPasteBodies(bool on = true);
