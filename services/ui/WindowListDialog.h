// The window-list dialog: the open documents' names in a list, one to choose with OK or a
// double click (Window > Activate Document, View Side by Side with more than two documents).
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

#include "foundation/ui/Forms.h"

class QListWidget;

class TWindowListForm : public TStdDlgForm {
  Q_OBJECT
 public:
  TWindowListForm(QWidget* parent, const QString& caption, const std::vector<QString>& names, std::int32_t helpContext);
  QListWidget* List() const { return list_; }
  void DlgButtonsClick(QObject* sender) override;

 private:
  QListWidget* list_;
};

// The index of the chosen name; -1 when cancelled or nothing was chosen.
int ExecuteWindowListDialog(QWidget* parent, const QString& caption, const std::vector<QString>& names,
                            std::int32_t helpContext);
