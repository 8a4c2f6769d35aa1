#include "shell/ui/HyperlinkCommands.h"

#include "document/Document.h"
#include "dialogs/GoToDialog.h"
#include "document/HyperlinkOps.h"
#include "shell/ui/MainForm.h"

void TProgramHyperlinkServices::FollowHyperlink(TDoc& doc, TField& link) { ::FollowHyperlink(doc, link); }

void TProgramHyperlinkServices::HistoryBack(TDoc& doc) { LinkHistoryBack(doc); }

void TProgramHyperlinkServices::HistoryForward(TDoc& doc) { LinkHistoryForward(doc); }

TProgramHyperlinkServices& ProgramHyperlinkServices() {
  static TProgramHyperlinkServices services;
  return services;
}

// 203600: the Go To window on the kind the parameter names.
void TMainForm::ShowGoToWindow(TDoc& doc, std::uint8_t itemKind) {
  ShowGoToForm(doc);
  SelectGoToKind(itemKind);
}
