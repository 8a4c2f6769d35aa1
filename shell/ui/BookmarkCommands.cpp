// The bookmark commands: the moves to the previous and next bookmark (4510, 4511), the bookmark
// panel's commands (4530, 4532, 4533, 4536), the sort order of the bookmark lists (4534, 4535)
// and New bookmark (4531).
#include "docmanager/DocDisp.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/FieldMarks.h"
#include "document/Fields.h"
#include "document/ShellServices.h"
#include "foundation/Files.h"
#include "foundation/Options.h"
#include "foundation/Unicode.h"
#include "foundation/ui/StringEditors.h"
#include "resources/CommandIds.h"
#include "shell/BookmarkNames.h"
#include "shell/BrowseServices.h"
#include "shell/CommandManager.h"
#include "shell/ui/CommandBodies.h"

namespace {

constexpr std::int32_t kBookmarkNameLength = 40;

// The stored position of the document's bookmark panel is made invalid: n becomes -n-1.
void InvalidatePanelPosition(TDoc& doc) {
  IBookmarkPanelServices& panel = BookmarkPanelServicesSlot.Get();
  const std::int32_t position = panel.StoredPosition(doc);
  if (position >= 0) panel.SetStoredPosition(doc, -position - 1);
}

// 4534, 4535: every open document sorts its bookmark list again at its next field update.
void SetBookmarkSortOrder(std::uint8_t order) {
  if (TOptions* o = Options()) o->Internal.BkmkSort = order;
  if (TDocDispatcher* dispatcher = GetDocDispatcher()) {
    for (std::int32_t i = 0; i < dispatcher->DocCount(); ++i) {
      TDoc& doc = *dispatcher->Doc(i);
      doc.NoteFieldChange();  // the next update sorts the names again
      InvalidatePanelPosition(doc);
    }
  }
  ShellServices().RequestUIUpdate();
}

// The name the editor proposes for the selection's first range (the caret: the sentence from
// it on).
WideString ProposedBookmarkName(TDoc& doc) {
  TDocRange range{doc.Caret, doc.Caret};
  if (doc.HasSelection()) range = doc.Selection.First();
  return AnsiToWide(MakeBookmarkName(doc, range));
}

void AddBookmark() {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  TDoc* doc = dispatcher != nullptr ? dispatcher->GetActiveDoc() : nullptr;
  if (doc == nullptr) return;
  WideString name = ProposedBookmarkName(*doc);
  StringEditMaxLength = kBookmarkNameLength;
  bool accepted = false;
  try {
    accepted = ShowStringEditDialog(name, "New bookmark",
                                    [doc](const WideString& text) { return ValidateBookmarkName(doc, text); });
  } catch (...) {
    StringEditMaxLength = 0;
    throw;
  }
  StringEditMaxLength = 0;
  if (!accepted) return;
  TInsertBookmarkParams params;
  params.Name = BookmarkNameOf(name);
  doc->ExecuteOperation(ocInsertBookmark, &params);
  doc->UpdateFieldPositions();
  InvalidatePanelPosition(*doc);
  HighlightBookmark(*doc, params.Name);
}

}  // namespace

bool RunBookmarkCommand(TCommandId command, TDoc* doc, TCommandManager& /*manager*/) {
  switch (command) {
    case cmSortBookmarksByName:
    case cmSortBookmarksByLocation: SetBookmarkSortOrder(static_cast<std::uint8_t>(command - 4534)); return true;
    case cmNewBookmark: AddBookmark(); return true;
    case cmPreviousBookmark:
    case cmNextBookmark:
    case cmGoToBookmark:
    case cmRenameBookmark:
    case cmDeleteBookmark:
    case cmLinkToBookmark: break;
    default: return false;
  }
  if (doc == nullptr) return true;
  IBookmarkPanelServices& panel = BookmarkPanelServicesSlot.Get();
  switch (command) {
    case cmPreviousBookmark:
    case cmNextBookmark: GoToNextBookmark(*doc, command == cmNextBookmark); break;
    case cmGoToBookmark: panel.GoToHighlighted(*doc); break;
    case cmRenameBookmark: panel.RenameHighlighted(*doc); break;
    case cmDeleteBookmark: panel.DeleteHighlighted(*doc); break;
    default: panel.LinkSelectionToHighlighted(*doc); break;
  }
  return true;
}
