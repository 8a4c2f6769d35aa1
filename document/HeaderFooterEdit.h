// Editing headers and footers in place on a page of the print layout: entering (the first
// section's missing containers made in one operation), leaving, moving to another page,
// keeping the edited container consistent after changes, and page numbers put into every
// header or every footer at once.
#pragma once

#include <cstdint>

#include "document/Document.h"
#include "document/PageThumbnail.h"
#include "platform/ServiceSlot.h"

class TField;

extern const char* const NonEmptyHeadersMessage;

// What header/footer editing asks of the shell, the dialogs and the page layout. The plain
// services run no command, show no dialog (page numbers are cancelled) and answer the page
// questions from the sections.
class IHeaderFooterServices {
 public:
  virtual ~IHeaderFooterServices() = default;
  // The page-number dialog; false when cancelled.
  virtual bool AskPageNumberSettings(TDoc& /*doc*/, TPageNumberSettings& /*settings*/) { return false; }
  virtual void RunCommand(TDoc& /*doc*/, int /*command*/) {}
  // White space between pages is hidden in the document's window.
  virtual bool WhiteSpaceHidden(TDoc& /*doc*/) { return false; }
  // The Go To window and the overused-words window close.
  virtual void CloseNavigationWindows() {}
  // The first position of the page's body text; false when unknown.
  virtual bool FirstPositionOfPage(TDoc& /*doc*/, std::int32_t /*page*/, TDocPosition& /*position*/) { return false; }
  // The header (or footer) container the page shows; nullptr when none.
  virtual TField* ContainerOnPage(TDoc& doc, std::int32_t page, bool header);
};
inline platform::TServiceSlot<IHeaderFooterServices> HeaderFooterServicesSlot{"header and footer services",
                                                                           platform::PlainService};
inline IHeaderFooterServices& HeaderFooterServices() { return HeaderFooterServicesSlot.Get(); }

// Slots of a position: headers (0) 1, 0, 4; footers (1) 3, 2, 5.
bool IsHeaderSlotIndex(int slot);

// Leaves editing when a container is edited (the caret goes to caret when given, else back to
// where it was), otherwise enters it on the page (container nullptr: the header the caret's
// page shows). True when entering committed an operation (containers were made).
bool ToggleHeaderFooterEditing(TDoc& doc, TField* container, std::int32_t page, const TDocPosition* caret);
// Makes the container on the page the edited one.
void EditHeaderFooterOfPage(TDoc& doc, TField* container, std::int32_t page);
// After changes or pagination: ends editing when the page no longer shows the container, else
// updates its page fields and lays it out again.
void RefreshEditedHeaderFooter(TDoc& doc);
// Asks for the page-number settings and puts a PAGE field into every header or every footer;
// one undo takes all of it back.
void InsertPageNumbers(TDoc& doc);
