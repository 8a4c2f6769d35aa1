/*
 * Connects the program's clipboard manager to the rest of the shell. While the object lives, the
 * paste bodies are registered and an application-wide event filter hands clipboard keys from
 * document windows to the main form. Copying turns the command manager's flags into settings of
 * the clipboard manager for one call, and pasting passes to the free paste functions. The paste
 * queries open the clipboard briefly, so they can also answer that it is busy.
 */
#include "shell/ui/ClipboardCommands.h"

#include <QApplication>
#include <QKeyEvent>

#include "docmanager/DocDisp.h"
#include "docmanager/PasteOperations.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Editing.h"
#include "document/ShellServices.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "document/Operation.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "shell/ui/MainForm.h"
#include "view/ui/DocForm.h"

namespace {

constexpr std::int32_t kDefaultClipboardWaitMs = 10000;

}  // namespace

// Copy and Cut: every format onto the clipboard; a failed rendering leaves the clipboard empty
// and answers false (the command reports it).
bool TProgramClipboardManager::CopySelection(TDoc& doc, std::int32_t timeoutMs) {
  TCommandManager& commands = CommandManager();
  TClipboardManager& manager = ClipboardManager();
  bool ok = false;
  {
    // A timeout of zero or less becomes 10000 ms. The inner block closes the clipboard before the
    // change flag is set below.
    TClipboardOpen open(manager, timeoutMs > 0 ? timeoutMs : kDefaultClipboardWaitMs);
    manager.CopyAsHtml = (commands.Flags & cfCopyAsHtml) != 0;
    manager.PlainCopy = (commands.Flags & cfPlainCopy) != 0;
    try {
      ok = manager.CopySelection(doc, 0, nullptr);
    } catch (...) {
      // Swallowing the exception lets the two resets below run, so neither format setting leaks
      // into the next copy.
      ok = false;
    }
    manager.CopyAsHtml = false;
    manager.PlainCopy = false;
  }
  commands.Flags |= cfClipboardChanged;
  return ok;
}

void TProgramClipboardManager::PasteClipboard(TDoc& doc, bool plainText) { ::PasteClipboard(doc, plainText, 0); }

TProgramClipboardManager::TProgramClipboardManager() {
  RegisterPasteBodies(true);
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(&keys_);
}

TProgramClipboardManager::~TProgramClipboardManager() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(&keys_);
  RegisterPasteBodies(false);
}

bool TProgramClipboardManager::TClipboardKeys::eventFilter(QObject* watched, QEvent* event) {
  // The filter sees the events of every object in the application, so this test comes first; it
  // also makes the cast to QKeyEvent valid.
  if (event->type() != QEvent::KeyPress || dynamic_cast<TDocForm*>(watched) == nullptr) return false;
  const auto& key = static_cast<const QKeyEvent&>(*event);
  const TCommandId command = TCommandForm::ClipboardCommand(key);
  if (command != cmCut && command != cmCopy && command != cmPaste) return false;
  TMainForm* form = GetMainForm();
  return form != nullptr && form->AppMessage(static_cast<int>(command));
}

bool TProgramClipboardManager::CanPaste() { return CanPasteClipboard() == TPasteAnswer::Yes; }

IClipboardServices::TPasteAnswer TProgramClipboardManager::CanPasteClipboard() {
  // A wait of 0 suits a state query; a clipboard that can't be opened yields Busy, which CanPaste
  // reports as false.
  TClipboardOpen open(manager_, 0);
  if (!open) return TPasteAnswer::Busy;
  return ClipboardHasPasteData() ? TPasteAnswer::Yes : TPasteAnswer::No;
}

void TProgramClipboardManager::PasteFormat(TDoc& doc, std::int32_t format) {
  ::PasteClipboard(doc, false, static_cast<platform::TClipFormat>(format));
}

bool TProgramClipboardManager::ClippyBankWindowVisible() {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  return clipBank_.HasClippyBank() && dispatcher != nullptr && dispatcher->IsOpenDoc(clipBank_.BankDoc());
}

std::unique_ptr<IClipboardManager> MakeProgramClipboardManager() {
  return std::make_unique<TProgramClipboardManager>();
}

