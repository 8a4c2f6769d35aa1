// The "File Associations" dialog: makes the program the desktop's default application for a
// file extension of the user's choice, or gives such an association up, over the per-user
// desktop entries and defaults. The program never asks for raised rights: the per-user
// associations need none.
#pragma once

#include "foundation/ui/Forms.h"

class QComboBox;
class QListWidget;
class QPushButton;

class TAssociateForm : public TStdDlgForm {
  Q_OBJECT
 public:
  explicit TAssociateForm(QWidget* parent);
  QComboBox* CmbBx = nullptr;
  QPushButton* AssocBtn = nullptr;
  QListWidget* LstBx = nullptr;
  QPushButton* UnAssocBtn = nullptr;
  void RefreshLists();
  void Associate();
  void Dissociate();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

void ExecuteAssociateDialog(QWidget* parent);
