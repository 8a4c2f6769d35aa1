// What browsing by object (commands 4225 and 4226) asks of the find and replace form and of
// the overused-words tool, and what the bookmark commands ask of the bookmark panel. Until
// those parts register theirs, the commands that need them are disabled and calling them
// anyway throws EServiceNotSetUp; the panel's stored position has a plain answer (none).
#pragma once

#include <cstdint>

#include "platform/ServiceSlot.h"
#include "shell/CommandServices.h"

class TDoc;
class TField;

// The find and replace form as browsing by find uses it.
class IFindBrowseServices {
 public:
  virtual ~IFindBrowseServices() = default;
  // The form is switched to its Find page.
  virtual void ShowFindPage() { throw EServiceNotSetUp("find and replace form"); }
  // A search has been set up in the form.
  virtual bool HasSearchItem() { throw EServiceNotSetUp("find and replace form"); }
  // The form's search-upwards option.
  virtual bool SearchUpwards() { throw EServiceNotSetUp("find and replace form"); }
  virtual void SetSearchUpwards(bool /*upwards*/) { throw EServiceNotSetUp("find and replace form"); }
  // One search in the form's current direction.
  virtual void SearchOnce() { throw EServiceNotSetUp("find and replace form"); }
};

inline platform::TServiceSlot<IFindBrowseServices> FindBrowseServicesSlot{"find and replace form (browsing)",
                                                                           platform::PlainService};

// The overused-words tool, created on demand by the service.
class IOverusedWordsServices {
 public:
  virtual ~IOverusedWordsServices() = default;
  // Page 0 repetitions, 1 overlong sentences; then its previous or next button is pressed.
  virtual void StepOnPage(int /*page*/, bool /*next*/) { throw EServiceNotSetUp("overused-words tool"); }
};

inline platform::TServiceSlot<IOverusedWordsServices> OverusedWordsServicesSlot{"overused-words tool",
                                                                                platform::PlainService};

// The bookmark panel of the side panel: its highlighted bookmark and its stored position.
class IBookmarkPanelServices {
 public:
  virtual ~IBookmarkPanelServices() = default;
  virtual void GoToHighlighted(TDoc& /*doc*/) { throw EServiceNotSetUp("bookmark panel"); }
  virtual void RenameHighlighted(TDoc& /*doc*/) { throw EServiceNotSetUp("bookmark panel"); }
  virtual void DeleteHighlighted(TDoc& /*doc*/) { throw EServiceNotSetUp("bookmark panel"); }
  // The selection becomes a hyperlink to the highlighted bookmark.
  virtual void LinkSelectionToHighlighted(TDoc& /*doc*/) { throw EServiceNotSetUp("bookmark panel"); }
  // The index of the document's list the panel last stood on; negative when invalid.
  virtual std::int32_t StoredPosition(TDoc& /*doc*/) { return -1; }
  virtual void SetStoredPosition(TDoc& /*doc*/, std::int32_t /*position*/) {}
};

inline platform::TServiceSlot<IBookmarkPanelServices> BookmarkPanelServicesSlot{"bookmark panel",
                                                                                platform::PlainService};
