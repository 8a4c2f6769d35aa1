// The side panel's commands: View > Control Board shows or hides the panel, the document map's
// level commands choose how many heading levels it lists, the commands of the panel's pages
// (the Styles and Format Palette pages) run in the panel, and the Format Palette's pointer tool
// (706, pick a new format from the document; 700 back to editing) is switched.
#include "document/Document.h"
#include "document/ShellServices.h"
#include "foundation/Options.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "shell/CommandServices.h"
#include "shell/ui/CommandBodies.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/ProgramParts.h"
#include "view/ui/DocForm.h"
#include "view/ui/DocWindows.h"

namespace {

// The main window's mouse mode for 700 (normal editing) and 706 (pick a format): choosing the
// active mode again returns to normal editing.
void SetPaletteMouseMode(TCommandId command) {
  TMainForm* main = GetMainForm();
  if (main == nullptr) return;
  const auto mode = static_cast<std::uint8_t>(command - cmPointerToolOff);
  main->MouseModeValue = main->MouseModeValue == mode ? 0 : mode;
  ShellServices().RequestUIUpdate();
}

}  // namespace

bool IsSidePanelCommand(TCommandId command) {
  // 700 is the panel's while the pick tool is on; the other pointer tools are not built yet.
  if (command == cmPickNewFormatFromDocument) return true;
  if (command == cmPointerToolOff && MainWindowServices().MouseMode() == 6) return true;
  return command == cmControlBoard || (command >= cmDocmap1Only && command <= cmDocmapAll) ||
         SidePanel().HasPageCommand(command);
}

bool RunSidePanelCommand(TCommandId command, TCommandManager& manager) {
  TOptions* o = Options();
  if (o == nullptr) return false;
  if (command == cmControlBoard) {
    o->View.ControlBoard = !o->View.ControlBoard;
    if (!o->View.ControlBoard) {
      if (TDoc* doc = manager.GetTargetDoc())
        if (TDocForm* form = TDocWindows::FormOf(*doc)) form->setFocus();
      // Picking a format from the document needs the panel.
      if (MainWindowServices().MouseMode() == 6) manager.Execute(cmPointerToolOff);
    }
    ShellServices().UpdateUI();
    return true;
  }
  if (command == cmPickNewFormatFromDocument || command == cmPointerToolOff) {
    SetPaletteMouseMode(command);
    return true;
  }
  if (command >= cmDocmap1Only && command <= cmDocmapAll) {
    o->View.DocMap_Lvls = static_cast<std::uint8_t>(command - cmDocmap1Only);
    ShellServices().RequestUIUpdate();
    return true;
  }
  const bool ran = SidePanel().RunPageCommand(command);
  ShellServices().RequestUIUpdate();
  return ran;
}
