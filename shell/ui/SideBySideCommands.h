// The View Side by Side commands (90400 to 90406) and the main window's answer to side by
// side: the MDI children tiled, given back and zoomed through the zoom command.
#pragma once

#include "docmanager/SideBySide.h"
#include "shell/CommandManager.h"

class TMainForm;

class TMainWindowTiling final : public ISideBySideHost {
 public:
  TMainWindowTiling(TMainForm& form, TCommandManager& commands) : form_(form), commands_(commands) {}
  TRect DocumentArea() override;
  std::uint8_t WindowState(TDoc& doc) override;
  TRect NormalRect(TDoc& doc) override;
  void PlaceWindow(TDoc& doc, const TRect& rect) override;
  void RestoreWindow(TDoc& doc, std::uint8_t state, const TRect& normal) override;
  void Zoom(TDoc& doc, std::int32_t percent, std::uint8_t kind) override;
  void BringToFront(TDoc& doc) override;
  void UpdateUI() override;

 private:
  TMainForm& form_;
  TCommandManager& commands_;
};

// True when the command is one of side by side's (and it ran).
bool RunSideBySideCommand(TCommandId command, TCommandManager& manager);
