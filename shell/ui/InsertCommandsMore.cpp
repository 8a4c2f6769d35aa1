// The Insert commands of pictures, and those that turn hyperlinks, fields and tables of
// contents into other things: each is one call of the document's picture dialog or operation.
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "foundation/Folders.h"
#include "foundation/Options.h"
#include "shell/CommandManager.h"
#include "shell/ui/CommandBodies.h"

namespace {

constexpr TCommandId cmInsertPictureFrom = 204500;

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
    case 3600: {
      const AnsiString asLastTime;
      manager.ExecuteWithParam(cmInsertPictureFrom, &asLastTime);
      return true;
    }
    case 3605: InsertClipartPicture(manager); return true;
    case 4560: doc.ExecuteOperation(ocDeactivateHyperlinks, nullptr); return true;
    case 4561: doc.ExecuteOperation(ocShowHyperlinkAddresses, nullptr); return true;
    case 4650: doc.ExecuteOperation(ocRemoveTableOfContents, nullptr); return true;
    case 4920: doc.ExecuteOperation(ocRemoveFields, nullptr); return true;
    default: return false;
  }
}
