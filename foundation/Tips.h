// Three small shared objects: the tip-of-the-day store with its history, the status bar's
// pictures, and the bitmap from which the document window shapes its caret.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/Memory.h"
#include "foundation/Resources.h"
#include "platform/Canvas.h"

struct TTip {
  AnsiString Text;
  std::int32_t HelpContext = 0;  // 0: none
};

// The tips of the "TIPS" resource: one text, tips separated by carriage returns, each may
// end with "#" and the decimal help context.
class TTipManager {
 public:
  // random(n) gives a number in 0..n-1; without one a seeded generator of the manager.
  explicit TTipManager(std::function<int(int)> random = {});
  TTipManager(const TResourceBlock& tips, std::function<int(int)> random);

  int Count() const { return static_cast<int>(TipStarts.size()); }
  void GetTip(int index, TTip& tip) const;
  // The next tip of the history, or a new one drawn among those not shown this round (the
  // round starts again once every tip was shown). Without tips an empty tip.
  void NextTip(TTip& tip);
  // The tip before the one shown; offered while CanGoBack.
  void PreviousTip(TTip& tip);
  bool CanGoBack() const { return HistoryPosition >= 0; }

  TMemory Text;
  std::vector<std::int32_t> TipStarts;
  std::vector<std::int32_t> History;
  std::int32_t HistoryPosition = -1;  // the tip shown is History[HistoryPosition + 1]
  std::vector<std::int32_t> ShownThisRound;

 private:
  void Load(const TResourceBlock& tips);
  std::function<int(int)> random_;
};

// The status bar's pictures, drawn by the program on first use: the three pictures of the
// status-icons field and the spellcheck-status picture, 16 x 16.
class TStatusBarIcons {
 public:
  static constexpr int kSize = 16;
  // Index 0..2; nullptr for another index.
  const platform::TCanvas* GetIcon(int index);
  const platform::TCanvas* GetSpellcheckIcon();

 private:
  std::unique_ptr<platform::TCanvas> icons_[3];
  std::unique_ptr<platform::TCanvas> spellcheck_;
};

// The one-bit bitmap of the caret: a memory canvas of the size asked last (black 0, white 1),
// made anew only when the size changes; the caller draws the caret's shape into it.
class TCaretBitmap {
 public:
  platform::TCanvas& SetSize(int width, int height);
  platform::TCanvas* Canvas() const { return canvas_.get(); }

 private:
  std::unique_ptr<platform::TCanvas> canvas_;
  int width_ = -1;
  int height_ = -1;
};
