// The "Status Bar" dialog: the items of the status bar as a check list. Every click changes
// the shown set at once (the status bar follows); Cancel puts back the set the dialog found.
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/ui/Forms.h"

class QListWidget;
class QListWidgetItem;

class TCustomizeStatusBar : public TStdDlgForm {
  Q_OBJECT
 public:
  // panels: the set of shown items (bit i: item i), changed in place; changed: told after
  // every change of the set.
  TCustomizeStatusBar(QWidget* parent, std::uint16_t& panels, std::function<void()> changed);
  QListWidget* ChkLstBx;
  // The set the dialog found when it opened.
  std::uint16_t Remembered() const { return remembered_; }
  // Cancel: the remembered set again.
  void Revert();

 private:
  void ChkLstBxClickCheck(QListWidgetItem* item);
  std::uint16_t& panels_;
  std::function<void()> changed_;
  std::uint16_t remembered_;
  bool ready_ = false;
};

// The modal dialog over panels; true on OK (Cancel leaves the set as it was).
bool RunStatusBarDialog(QWidget* parent, std::uint16_t& panels, const std::function<void()>& changed);
