/*
 * Runs the side panel's list commands, turning each into a document operation, a paragraph
 * selection or a dialog. RunListPanelCommand rejects ids outside its range, runs the new-list
 * command without needing a highlight, and for the others resolves the list through
 * PanelHighlightedList before switching on the id. Commands that put the selection in a list first
 * call CheckListNotStyleControlled and stop when it returns false. The option LstMan_ShowLists
 * decides both which rows the highlight index counts and which kinds the List dialog offers.
 */
#include "shell/ui/ListPanelCommands.h"

#include <algorithm>

#include "dialogs/ListDialog.h"
#include "dialogs/ListGallery.h"
#include "dialogs/ListManager.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/ListOperations.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "shell/ui/ListCommands.h"
#include "shell/ui/ProgramParts.h"

namespace {

// Each operation gets its own parameter type, so the struct passed must match the code; a code
// other than the two apply ones runs with the detach parameters.
void ApplyList(TDoc& doc, TAutoList* list, TOperationCode code) {
  TApplyListParams apply;
  TApplyListCopyParams copy;
  TDetachListFromStylesParams detach;
  switch (code) {
    case ocApplyList: apply.List = list; doc.ExecuteOperation(code, &apply); break;
    case ocApplyListCopy: copy.List = list; doc.ExecuteOperation(code, &copy); break;
    default: detach.List = list; doc.ExecuteOperation(code, &detach); break;
  }
}

// The panel's List dialogs offer only the shown kind, unless the panel shows every kind.
std::uint8_t PanelDialogFlags() {
  return Options()->View.LstMan_ShowLists >= 3 ? ldLowerHalf : ldLowerHalf | ldCurrentKindOnly;
}

// 9332: a copy of the default gallery list of the page's kind (of the highlighted list's kind,
// or bulleted, when every kind is shown), edited in the List dialog and applied.
void NewListForSelection(TDoc& doc) {
  if (!CheckListNotStyleControlled(doc)) return;
  int kind = Options()->View.LstMan_ShowLists;
  if (kind >= 3) {
    const TAutoList* highlighted = PanelHighlightedList(doc);
    kind = highlighted != nullptr ? highlighted->GetKind() : lkBulleted;
  }
  TListGallery& gallery = LoadListGallery();
  const TAutoList* entry = gallery.DefaultList(kind);
  TOwnedPtr<TAutoList> start = NewAutoList();
  if (entry != nullptr) start->Assign(*entry);
  std::int32_t level = 0;
  TOwnedPtr<TAutoList> chosen;
  if (!ExecuteListDialog(doc, start.get(), level, "New List Format", chosen, nullptr, nullptr, PanelDialogFlags()) ||
      chosen == nullptr)
    return;
  // Taken before the move, which leaves chosen empty; the list joins the document before the
  // operation refers to it.
  TAutoList* list = chosen.get();
  AddList(doc, std::move(chosen));
  ApplyList(doc, list, ocApplyList);
}

// 9334: the List dialog on the highlighted list; its edited definition replaces the list's.
void EditHighlightedList(TDoc& doc, TAutoList& list) {
  std::int32_t level = 0;
  TOwnedPtr<TAutoList> chosen;
  if (!ExecuteListDialog(doc, &list, level, "Edit List Format", chosen, nullptr, nullptr, PanelDialogFlags()) ||
      chosen == nullptr)
    return;
  if (list.SameAs(*chosen, false)) return;
  // The new definition is only lent to the operation: chosen still owns it and frees it on return.
  TReplaceListDefinitionParams params;
  params.DocList = &list;
  params.NewDefinition = chosen.get();
  doc.ExecuteOperation(ocReplaceListDefinition, &params);
}

}  // namespace

TAutoList* PanelHighlightedList(TDoc& doc) {
  const int index = SidePanel().HighlightedListPlace();
  if (index >= 0) {
    // The index counts shown rows, so the same filter is collected again; option values above 3
    // count as 3, and an index past the end, such as 5 with 5 rows, gives nullptr.
    std::vector<TShownList> shown = CollectShownLists(doc, std::min<int>(Options()->View.LstMan_ShowLists, 3));
    return index < static_cast<int>(shown.size()) ? shown[static_cast<std::size_t>(index)].List : nullptr;
  }
  const std::int32_t handle = PanelServices().HighlightedList();
  return handle > 0 ? ResolveList(doc, handle) : nullptr;
}

bool HasListPanelCommandBody(TCommandId command) {
  // A range test, so the panel's command ids must stay consecutive between these two.
  return command >= cmSelectListInDocument && command <= cmRemoveHighlightedListFormat;
}

bool RunListPanelCommand(TCommandId command, TDoc& doc, TCommandManager& /*manager*/) {
  if (!HasListPanelCommandBody(command)) return false;
  if (command == cmNewListForSelection) {
    NewListForSelection(doc);
    doc.ActivateWindow();
    return true;
  }
  TAutoList* list = PanelHighlightedList(doc);
  // True means the command was recognised, so RunListCommand looks no further although nothing was
  // done.
  if (list == nullptr) return true;
  switch (command) {
    case cmSelectListInDocument: SelectListParagraphs(doc, *list); break;
    case cmAddSelectionToList:
      if (!CheckListNotStyleControlled(doc)) break;
      if (StyleUsesList(doc, *list))
        ShowMessageBox(StyleControlledListInclusionMessage, mkInformation, mbsOK);
      else
        ApplyList(doc, list, ocApplyList);
      break;
    case cmApplyListTemplate:
      if (!CheckListNotStyleControlled(doc)) break;
      ApplyList(doc, list, ocApplyListCopy);
      doc.PanelList = nullptr;
      break;
    case cmEditHighlightedListFormat: EditHighlightedList(doc, *list); break;
    case cmRemoveHighlightedListFormat: ApplyList(doc, list, ocDetachListFromStyles); break;
    default: break;
  }
  doc.ActivateWindow();
  return true;
}
