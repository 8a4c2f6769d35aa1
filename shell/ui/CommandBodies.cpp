#include "shell/ui/CommandBodies.h"

#include "docmanager/DocDisp.h"
#include "document/ShellServices.h"
#include "platform/Sound.h"
#include "shell/CommandManager.h"
#include "shell/ui/ClipboardCommands.h"
#include "shell/ui/DocWindows.h"

namespace {

constexpr TCommandId cmClose = 140;
constexpr TCommandId cmZoomIn = 6196;
constexpr TCommandId cmZoomStep = 206200;

// Sound events: closing a document; zooming in.
constexpr std::int32_t seCloseDoc = 2040;
constexpr std::int32_t seZoomIn = 10120;

}  // namespace

void TProgramCommandBodies::Run(TBlock block, TCommandId command, TCommandManager& manager) {
  if (RunClipboardCommand(command, manager)) return;
  switch (block) {
    case TBlock::File: RunFileCommand(command, manager); break;
    case TBlock::View: RunViewCommand(command, manager); break;
    default: break;
  }
}

void TProgramCommandBodies::RunFileCommand(TCommandId command, TCommandManager& manager) {
  switch (command) {
    case cmClose: {
      TDoc* doc = manager.GetTargetDoc();
      TDocDispatcher* dispatcher = GetDocDispatcher();
      if (doc == nullptr || dispatcher == nullptr) return;
      // The window asks about saving first; a refusal keeps the document open.
      if (!DocWindowWidgets().CloseQuery(*doc)) return;
      dispatcher->CloseDoc(doc, false);
      platform::PlaySoundEvent(seCloseDoc);
      break;
    }
    default: return;
  }
  ShellServices().RequestUIUpdate();
}

void TProgramCommandBodies::RunViewCommand(TCommandId command, TCommandManager& manager) {
  switch (command) {
    case cmZoomIn: {
      // One step of 10 % around the centre of the view, clamped like every zoom change.
      TZoomStepParam step;
      step.Increase = true;
      step.Anchor.Page = NotSet;
      step.Step = 10;
      manager.ExecuteWithParam(cmZoomStep, &step);
      platform::PlaySoundEvent(seZoomIn);
      break;
    }
    default: return;
  }
  ShellServices().RequestUIUpdate();
}
