// The commands that open the style dialogs: the Style dialog on the document's style sheet,
// committed as one operation, Apply Document Template, and the toolbars' style box.
#include <memory>

#include "dialogs/ApplyTemplate.h"
#include "dialogs/StyleListEditor.h"
#include "docmanager/DocDisp.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/DocumentFlags.h"
#include "resources/CommandIds.h"
#include "shell/ui/CommandBodies.h"
#include "shell/ui/ProgramParts.h"

namespace {

void ShowStyleListDialog(TDoc& doc) {
  if (doc.Styles == nullptr) return;
  auto info = std::make_unique<TFormatStyleListInfo>();
  const std::int32_t style = doc.SelParFormat.ParStyle;
  info->StyleToApply = doc.Styles->ValidIndex(style) ? style : -1;
  if (!ExecuteStyleListEditor(*info, *doc.Styles)) return;
  TFlagScope progress(doc, dsShowStyleProgress, true);
  TChangeStyleListParams params;
  params.Info = info.release();  // the operation takes it over
  doc.ExecuteOperation(ocChangeStyleList, &params);
}

}  // namespace

bool IsStyleCommand(TCommandId command) {
  return command == cmStyle || command == cmApplyDocumentTemplate || command == cmOpenStyleListBox;
}

bool RunStyleCommand(TCommandId command, TDoc& doc) {
  if (command == cmOpenStyleListBox) {
    ToolbarManager().OpenToolbarControl(cmSetStyle);  // nothing when no shown toolbar has the box
    return true;
  }
  if (command == cmStyle) {
    ShowStyleListDialog(doc);
    return true;
  }
  if (command == cmApplyDocumentTemplate) {
    if (TDocDispatcher* dispatcher = GetDocDispatcher()) ShowApplyTemplateDialog(*dispatcher, doc);
    return true;
  }
  return false;
}
