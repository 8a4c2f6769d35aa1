// Following a document's hyperlinks and walking its link history: what the hyperlink commands
// of the context menu and of the Web toolbar need of the part of the program that opens files,
// web addresses and bookmarks. Without it those commands are disabled; calling one anyway
// throws.
#pragma once

#include "platform/ServiceSlot.h"
#include "shell/CommandServices.h"

class TDoc;
class TField;

class IHyperlinkServices {
 public:
  virtual ~IHyperlinkServices() = default;
  // Plays the link sound and opens the hyperlink field's target (a file, a web address, or a
  // bookmark in this or another document), recording the link in the document's history.
  virtual void FollowHyperlink(TDoc& /*doc*/, TField& /*link*/) { throw EServiceNotSetUp("hyperlink following"); }
  // One step back or forward through the links the document has followed.
  virtual void HistoryBack(TDoc& /*doc*/) { throw EServiceNotSetUp("hyperlink history"); }
  virtual void HistoryForward(TDoc& /*doc*/) { throw EServiceNotSetUp("hyperlink history"); }
};

inline platform::TServiceSlot<IHyperlinkServices> HyperlinkServicesSlot{"hyperlink services", platform::PlainService};
