// Convert Between Keyboard Layouts: which installed layout was wrongly used to type the text
// and which one was meant. The two lists never show the same layout chosen.
#pragma once

#include <cstdint>

#include "document/TextConversions.h"
#include "foundation/ui/Forms.h"

class QListWidget;

class TChooseKeyLayoutForm : public TStdDlgForm {
  Q_OBJECT
 public:
  // source and target: indexes into the layout manager's layouts.
  TChooseKeyLayoutForm(QWidget* parent, std::int32_t source, std::int32_t target);
  QListWidget* SrcLayoutLstBx;
  QListWidget* DestLayoutLstBx;
  std::int32_t Source;
  std::int32_t Target;

  void SrcLayoutLstBxClick();
  void DestLayoutLstBxClick();

 private:
  // The first layout of the list that is not the given one.
  std::int32_t OtherLayout(std::int32_t layout) const;
  void SyncLists();
  bool updating_ = false;
};

// True on OK with the chosen pair; the pair is unchanged otherwise.
bool ChooseKeyLayouts(QWidget* parent, std::int32_t& source, std::int32_t& target);

// The program's chooser: the dialog over the active window.
class TKeyLayoutDialogChooser : public IKeyLayoutChooser {
 public:
  bool ChooseKeyLayouts(std::int32_t& source, std::int32_t& target) override;
};
