// Two documents side by side: their windows tiled in halves of the document area (left and
// right, or one above the other), zoomed alike, with the "View Side by Side" palette shown;
// ending it gives both windows back their state, place and zoom of before. The functions are
// the dispatcher's (TDocDispatcher::SetSideBySide); what they need of the windows they ask of
// ISideBySideHost, whose plain answers do nothing.
#pragma once

#include <cstdint>

#include "platform/Core.h"
#include "platform/ServiceSlot.h"

class TDoc;

class ISideBySideHost {
 public:
  virtual ~ISideBySideHost() = default;
  // The area left for document windows.
  virtual TRect DocumentArea() { return TRect{}; }
  // 0 normal, 1 minimised, 2 maximised.
  virtual std::uint8_t WindowState(TDoc& /*doc*/) { return 0; }
  // The window's place in the normal state.
  virtual TRect NormalRect(TDoc& /*doc*/) { return TRect{}; }
  // The window in the normal state at rect.
  virtual void PlaceWindow(TDoc& /*doc*/, const TRect& /*rect*/) {}
  // The window given back its normal place and its state.
  virtual void RestoreWindow(TDoc& /*doc*/, std::uint8_t /*state*/, const TRect& /*normal*/) {}
  // The zoom command run on the document.
  virtual void Zoom(TDoc& /*doc*/, std::int32_t /*percent*/, std::uint8_t /*kind*/) {}
  virtual void BringToFront(TDoc& /*doc*/) {}
  // b scrolled to a's position.
  virtual void ScrollLike(TDoc& /*a*/, TDoc& /*b*/) {}
  virtual void ShowPalette(bool /*show*/) {}
  virtual void UpdateUI() {}
};
inline platform::TServiceSlot<ISideBySideHost> SideBySideHostSlot{"side by side host", platform::PlainService};
inline ISideBySideHost& SideBySideHost() { return SideBySideHostSlot.Get(); }

// What side by side keeps of each window to give back at its end.
struct TSideBySideSaved {
  std::uint8_t State = 0;
  TRect Normal;
  std::int32_t Zoom = 100;
  std::uint8_t ZoomMode = 0;
  std::uint8_t ViewMode = 0;
};
