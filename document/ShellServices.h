// What the document model asks of the application shell (main window, command manager).
// The shell registers its implementation at start-up; until then, and in tests that register
// none, a do-nothing implementation answers.
#pragma once

#include "platform/ServiceSlot.h"

class TDoc;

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

// The watch over documents' lives: the command manager registers it, so that a document
// that is freed stops being the commands' target at once.
class IDocLifetimeServices {
 public:
  virtual ~IDocLifetimeServices() = default;
  // Called from the document's destructor, before its contents are freed.
  virtual void DocDestroyed(TDoc* /*doc*/) {}
};

inline platform::TServiceSlot<IDocLifetimeServices> DocLifetimeServicesSlot{
    "document lifetime watch", platform::PlainService};
inline IDocLifetimeServices& DocLifetimeServices() { return DocLifetimeServicesSlot.Get(); }
