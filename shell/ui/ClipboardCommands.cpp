#include "shell/ui/ClipboardCommands.h"

#include <QApplication>
#include <QKeyEvent>

#include "docmanager/PasteOperations.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Editing.h"
#include "document/ShellServices.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "document/Operation.h"
#include "shell/CommandManager.h"
#include "shell/ui/MainForm.h"
#include "view/ui/DocForm.h"

namespace {

// Undo name of the Cut's deletion.
constexpr std::uint8_t unDeleteText = 20;
constexpr TCommandId cmCut = 3420, cmCopy = 3340, cmCopyAsHtml = 3345, cmPaste = 3360, cmPasteAsEnvironment = 3380;

// Copy and Cut: every format onto the clipboard; a failed rendering is reported and leaves the
// clipboard empty.
bool CopyToClipboard(TDoc& doc, TCommandManager& commands, bool asHtml) {
  TClipboardManager& manager = ClipboardManager();
  bool ok = false;
  {
    TClipboardOpen open(manager, 10000);
    manager.CopyAsHtml = asHtml || (commands.Flags & cfCopyAsHtml) != 0;
    try {
      ok = manager.CopySelection(doc, 0, nullptr);
    } catch (...) {
      ok = false;
    }
    manager.CopyAsHtml = false;
  }
  commands.Flags &= ~cfCopyAsHtml;
  commands.Flags |= cfClipboardChanged;
  if (!ok) ShowError(CopyErrorText);
  return ok;
}

}  // namespace

TProgramClipboardManager::TProgramClipboardManager() {
  RegisterPasteBodies(true);
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(&keys_);
}

TProgramClipboardManager::~TProgramClipboardManager() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(&keys_);
  RegisterPasteBodies(false);
}

bool TProgramClipboardManager::TClipboardKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || dynamic_cast<TDocForm*>(watched) == nullptr) return false;
  const auto& key = static_cast<const QKeyEvent&>(*event);
  const TCommandId command = TCommandForm::ClipboardCommand(key);
  if (command != cmCut && command != cmCopy && command != cmPaste) return false;
  TMainForm* form = GetMainForm();
  return form != nullptr && form->AppMessage(static_cast<int>(command));
}

bool TProgramClipboardManager::CanPaste() { return CanPasteClipboard() == TPasteAnswer::Yes; }

IClipboardServices::TPasteAnswer TProgramClipboardManager::CanPasteClipboard() {
  TClipboardOpen open(manager_, 0);
  if (!open) return TPasteAnswer::Busy;
  return ClipboardHasPasteData() ? TPasteAnswer::Yes : TPasteAnswer::No;
}

void TProgramClipboardManager::PasteFormat(TDoc& doc, std::int32_t format) {
  PasteClipboard(doc, false, static_cast<platform::TClipFormat>(format));
}

std::unique_ptr<IClipboardManager> MakeProgramClipboardManager() {
  return std::make_unique<TProgramClipboardManager>();
}

bool RunClipboardCommand(TCommandId command, TCommandManager& commands) {
  if (command != cmCut && command != cmCopy && command != cmCopyAsHtml && command != cmPaste &&
      command != cmPasteAsEnvironment)
    return false;
  TDoc* doc = commands.GetTargetDoc();
  if (doc == nullptr) return true;
  switch (command) {
    case cmCopy:
    case cmCopyAsHtml: CopyToClipboard(*doc, commands, command == cmCopyAsHtml); break;
    case cmCut: {
      // Nothing is deleted when the copy failed.
      if (!doc->HasSelection() || !CopyToClipboard(*doc, commands, false)) break;
      const TCompoundFragment fragment = doc->Selection;
      const bool wise = Options() == nullptr || Options()->Edit.WiseCutPaste;
      const std::uint16_t flags = wise ? static_cast<std::uint16_t>(ieSmartSpacing | ieSmartSpacingWholeWords) : 0;
      TDocChangeScope change(*doc);
      TRecordedOperation recorded(*doc, unDeleteText);
      doc->DeleteRanges(&fragment, fragment.First().Start, fragment.Last().End, flags);
      std::unique_ptr<TOperation> operation = recorded.Close();
      if (operation != nullptr && !operation->IsEmpty() && !doc->Flag(dsHidden)) {
        doc->ApplyPostActions();
        doc->CommitOperation(std::move(operation));
      }
      break;
    }
    case cmPaste: PasteClipboard(*doc, false, 0); break;
    case cmPasteAsEnvironment: PasteClipboard(*doc, true, 0); break;
    default: break;
  }
  ShellServices().RequestUIUpdate();
  return true;
}
