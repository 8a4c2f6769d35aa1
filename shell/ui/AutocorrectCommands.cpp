/*
 * Carries out the two AutoCorrect commands on the command manager's target document, using the one
 * manager that AutocorrectBodiesManager returns for both the availability test and the run.
 */
#include "shell/ui/AutocorrectCommands.h"

#include <QApplication>

#include "dialogs/AutocorrectDialogs.h"
#include "document/Document.h"
#include "document/ShellServices.h"
#include "language/AutocorrectDocument.h"
#include "language/AutocorrectEngine.h"
#include "shell/CommandManager.h"
#include "shell/ui/CommandBodies.h"

bool IsAutocorrectCommand(TCommandId command) {
  return command == cmAutoCorrectDocument || command == cmAutoCorrectOptions;
}

bool HasAutocorrectCommandBody(TCommandId command) {
  return IsAutocorrectCommand(command) && AutocorrectBodiesManager() != nullptr;
}

void RunAutocorrectCommand(TCommandId command, TCommandManager& manager) {
  TAutocorrectManager* autocorrect = AutocorrectBodiesManager();
  TDoc* doc = manager.GetTargetDoc();
  // Leaves without a UI update when either the manager or a target document is missing.
  if (autocorrect == nullptr || doc == nullptr) return;
  if (command == cmAutoCorrectDocument) {
    AutoCorrectDocument(*doc, *autocorrect);
    // The run may have changed the text, so the windows are repainted before the UI update below.
    RepaintOpenDocuments(false);
  } else {
    TCharFormat typing = doc->TypingFormat;
    std::int32_t language = typing.Language;
    // A typing format with no language set falls back to the language of the text at the caret;
    // the typing format itself stays unchanged.
    if (language == NotSet) {
      TCharFormat f;
      doc->GetCharFormatAt(doc->Caret, f);
      language = f.Language;
    }
    dialogs::ShowAutocorrectOptions(*autocorrect, language, std::nullopt, QApplication::activeWindow());
  }
  ShellServices().RequestUIUpdate();
}
