// The Insert commands of pictures, and those that turn hyperlinks, fields and tables of
// contents into other things: each is one call of the document's picture dialog or operation.
#include <algorithm>
#include <vector>

#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Fields.h"
#include "document/HyperlinkOps.h"
#include "foundation/Folders.h"
#include "foundation/Options.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "shell/ui/CommandBodies.h"
#include "view/ui/DocForm.h"

namespace {

// 3605: the clip library's picture folder, made when missing.
void InsertClipartPicture(TCommandManager& manager) {
  const TOptions* o = Options();
  if (o == nullptr || o->ClipLib.ClipLibraryFolder.empty()) return;
  const AnsiString folder = o->ClipLib.ClipLibraryFolder + platform::PathDelim + "Images";
  if (!CreateFolderPath(folder)) return;
  manager.ExecuteWithParam(cmInsertPictureFrom, &folder);
}

// The hyperlinks the document window listed at its last hit test that are still in the
// document.
std::vector<TField*> WindowHyperlinks(TDoc& doc) {
  std::vector<TField*> links;
  if (doc.Window == nullptr) return links;
  for (TField* f : DocFormOf(doc)->HitLists.Hyperlinks)
    if (std::any_of(doc.Fields.begin(), doc.Fields.end(), [f](const auto& owned) { return owned.get() == f; }))
      links.push_back(f);
  return links;
}

}  // namespace

bool RunMoreInsertCommand(TCommandId command, TDoc& doc, TCommandManager& manager) {
  switch (command) {
    case cmInsertPicture: {
      const AnsiString asLastTime;
      manager.ExecuteWithParam(cmInsertPictureFrom, &asLastTime);
      return true;
    }
    case cmInspicClipartGallery: InsertClipartPicture(manager); return true;
    case cmHlinkDeactivate: {
      // The links under the pointer (the window's list), else those of the selection.
      const std::vector<TField*> links = WindowHyperlinks(doc);
      TListedHyperlinksParams params;
      params.Links = links.empty() ? nullptr : &links;
      doc.ExecuteOperation(ocDeactivateHyperlinks, &params);
      return true;
    }
    case cmHlinkConvertToURL: {
      const std::vector<TField*> links = WindowHyperlinks(doc);
      TListedHyperlinkAddressesParams params;
      params.Links = links.empty() ? nullptr : &links;
      doc.ExecuteOperation(ocShowHyperlinkAddresses, &params);
      return true;
    }
    case cmTocConvertToText: doc.ExecuteOperation(ocRemoveTableOfContents, nullptr); return true;
    case cmFieldConvertToText: doc.ExecuteOperation(ocRemoveFields, nullptr); return true;
    default: return RunNoteFieldCommand(command, doc, manager);
  }
}
