// The Zivire Reza, the clipboard manager's clip bank, and the manager's clipboard history.
//
// The Zivire Reza: the clipboard manager's clip bank, a document of its own that collects
// selections appended to it (and, while its collecting switch is on, whatever is copied to the
// clipboard). Its commands reach it through this service; while nothing is registered they
// are disabled, and running one anyway throws.
#pragma once

#include "platform/ServiceSlot.h"
#include "shell/CommandServices.h"

class TDoc;

class IClippyBankServices {
 public:
  virtual ~IClippyBankServices() = default;
  // Appends the document's selection to the Zivire Reza, which is created when there is none;
  // false when nothing reached it.
  virtual bool AppendSelection(TDoc& /*doc*/) { throw EServiceNotSetUp("Zivire Reza"); }
  // Empties the Zivire Reza: one undoable operation in its document.
  virtual void Empty() { throw EServiceNotSetUp("Zivire Reza"); }
  // Turns the collecting switch over (IClipboardServices::ClippyBankCollects answers it).
  virtual void ToggleCollecting() { throw EServiceNotSetUp("Zivire Reza"); }
};

inline platform::TServiceSlot<IClippyBankServices> ClippyBankServicesSlot{"Zivire Reza", platform::PlainService};

// The clipboard manager's history of copied texts (the paste drop-down's list).
class IClipHistoryServices {
 public:
  virtual ~IClipHistoryServices() = default;
  // Empties the history, freeing every item.
  virtual void Clear() { throw EServiceNotSetUp("clipboard history"); }
};

inline platform::TServiceSlot<IClipHistoryServices> ClipHistoryServicesSlot{"clipboard history",
                                                                           platform::PlainService};
