// Insert Page Numbers: the dialog on the program's page-number options, its "&Format..." through
// the Page Numbering Format command.
#include "dialogs/PageNumbersDialog.h"
#include "document/Document.h"
#include "document/DocumentFlags.h"
#include "foundation/Options.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "shell/ui/HeaderFooterCommands.h"

// Seeds the settings from the stored options and writes them back only on OK; without options the
// caller's values stand.
bool TProgramHeaderFooterServices::AskPageNumberSettings(TDoc& doc, TPageNumberSettings& settings) {
  TOptions* o = Options();
  if (o != nullptr) {
    settings.Position = o->PageNumPos;
    settings.Alignment = o->PageNumAlign;
    settings.ShowOnFirstPage = o->FirstPage;
  }
  TPageSetup setup;
  if (const TSection* group = doc.PageSetupSectionOf(doc.Caret.Par)) setup = group->PageSetup;
  const bool ok = ExecutePageNumbersDialog(settings, setup, [&] {
    // The flag is cleared before the format command runs, so the result tells whether this run
    // committed an operation, not an earlier one. The dialog gets it as the callback's answer.
    doc.SetFlag(dsOperationCommitted, false);
    commands_.Execute(cmPageNumberingFormat);
    return doc.Flag(dsOperationCommitted);
  });
  if (ok && o != nullptr) {
    o->PageNumPos = settings.Position;
    o->PageNumAlign = settings.Alignment;
    o->FirstPage = settings.ShowOnFirstPage;
  }
  return ok;
}
