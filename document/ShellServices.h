// What the document model asks of the application shell (main window, command manager).
// The shell registers its implementation at start-up; until then, and in tests that register
// none, a do-nothing implementation answers.
#pragma once

#include "platform/ServiceSlot.h"

class IShellServices {
 public:
  virtual ~IShellServices() = default;

  // Marks menus, toolbars and the status bar for refreshing at the next idle moment.
  virtual void RequestUIUpdate() {}
  // Refreshes menus, toolbars and the status bar at once.
  virtual void UpdateUI() {}
  // The application is shutting down (document windows are freed with their documents).
  virtual bool IsTerminating() { return false; }
  // The main window's overtype mode (toggled by the Insert key).
  virtual bool OvertypeMode() { return false; }
};

// The registered services, or the plain ones.
inline platform::TServiceSlot<IShellServices> ShellServicesSlot{
    "shell services", platform::PlainService};
inline IShellServices& ShellServices() { return ShellServicesSlot.Get(); }
