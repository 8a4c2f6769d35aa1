// The system caret of a window: the blinking bar that marks the insertion point. A window has
// at most one; it is created with a size (and optionally slanted for italic text), moved,
// and shown and hidden by counts: a new caret starts hidden once, every Hide must be matched
// by a Show before it is visible again.
//
// The document window implements this on its own widget; until a window exists, the
// recording caret below stands in (it keeps the state and a log of the calls for tests).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class ISystemCaret {
 public:
  virtual ~ISystemCaret() = default;

  // Replaces any existing caret by a new one of this size in pixels, hidden once. slant:
  // the caret leans right by that many pixels over its height (0 upright).
  virtual void Create(int width, int height, int slant) = 0;
  // Removes the caret (nothing when there is none).
  virtual void Destroy() = 0;
  // Top-left corner in window client coordinates.
  virtual void SetPos(int x, int y) = 0;
  // One Hide less; visible when the count reaches 0. Without a caret nothing happens.
  virtual void Show() = 0;
  // One more Hide. Without a caret nothing happens.
  virtual void Hide() = 0;
  virtual bool Exists() const = 0;
  virtual bool IsVisible() const = 0;
};

// Keeps the state and records every call as a short text ("create 2x16/0", "pos 10,20",
// "show", "hide", "destroy").
class TRecordingCaret : public ISystemCaret {
 public:
  void Create(int width, int height, int slant) override;
  void Destroy() override;
  void SetPos(int x, int y) override;
  void Show() override;
  void Hide() override;
  bool Exists() const override { return exists_; }
  bool IsVisible() const override { return exists_ && hideCount_ == 0; }

  int Width() const { return width_; }
  int Height() const { return height_; }
  int X() const { return x_; }
  int Y() const { return y_; }
  int Slant() const { return slant_; }
  int HideCount() const { return hideCount_; }

  std::vector<std::string> Calls;

 private:
  bool exists_ = false;
  int width_ = 0;
  int height_ = 0;
  int slant_ = 0;
  int x_ = 0;
  int y_ = 0;
  int hideCount_ = 0;
};

}  // namespace platform
