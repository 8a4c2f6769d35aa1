// The Insert commands of pictures, and those that turn hyperlinks, fields and tables of
// contents into other things: each is one call of the document's picture dialog or operation.
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "foundation/Folders.h"
#include "foundation/Options.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "shell/ui/CommandBodies.h"

namespace {

// 3605: the clip library's picture folder, made when missing.
void InsertClipartPicture(TCommandManager& manager) {
  const TOptions* o = Options();
  if (o == nullptr || o->ClipLib.ClipLibraryFolder.empty()) return;
  const AnsiString folder = o->ClipLib.ClipLibraryFolder + platform::PathDelim + "Images";
  if (!CreateFolderPath(folder)) return;
  manager.ExecuteWithParam(cmInsertPictureFrom, &folder);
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
    case cmHlinkDeactivate: doc.ExecuteOperation(ocDeactivateHyperlinks, nullptr); return true;
    case cmHlinkConvertToURL: doc.ExecuteOperation(ocShowHyperlinkAddresses, nullptr); return true;
    case cmTocConvertToText: doc.ExecuteOperation(ocRemoveTableOfContents, nullptr); return true;
    case cmFieldConvertToText: doc.ExecuteOperation(ocRemoveFields, nullptr); return true;
    default: return RunNoteFieldCommand(command, doc, manager);
  }
}
