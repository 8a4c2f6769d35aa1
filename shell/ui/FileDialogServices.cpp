#include "shell/ui/FileDialogServices.h"

#include "dialogs/DocPropertiesDialog.h"
#include "dialogs/PageSettingsDialog.h"
#include "document/Document.h"
#include "resources/CommandIds.h"
#include "shell/ui/EnvelopeCommands.h"
#include "shell/ui/MainForm.h"

bool TFileDialogServices::Offers(TCommandId command) const {
  return command == cmDocumentProperties || command == cmPageSettings || command == cmEnvelopes;
}

bool TFileDialogServices::EditDocProperties(TDoc& doc) { return ExecuteDocPropertiesDialog(GetMainForm(), doc.Props); }

bool TFileDialogServices::EditPageSetup(TDoc& doc, TPageSetup& setup, std::uint8_t& code, TDocRange& range) {
  return ExecutePageSettingsDialog(doc, setup, code, range, 0);
}

void TFileDialogServices::ShowEnvelopes() { ShowEnvelopesDialog(); }

TFileDialogServices& FileDialogServices() {
  static TFileDialogServices services;
  return services;
}
