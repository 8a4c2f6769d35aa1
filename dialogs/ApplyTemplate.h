// The Apply Document Template dialog: the styles and page settings of another document or
// template applied to the active document. With preview on each pick is applied at once as a
// real undoable operation (the one before undone first), so the document behind the dialog
// shows it; Cancel undoes it, OK keeps it.
#pragma once

#include <QCheckBox>
#include <QListWidget>

#include <vector>

#include "dialogs/ImportStyles.h"
#include "foundation/ui/Forms.h"

class TDoc;
class TDocDispatcher;

// The template applied to a document as one operation at a time.
class TTemplateApplication {
 public:
  explicit TTemplateApplication(TDoc& doc) : doc_(doc) {}
  // Undoes an application before (leaving no redo step), then applies source's first page
  // setup and every style of source (replacing those of the same name) as one operation.
  void Apply(TDoc& source);
  // Undoes the application with reformatting and leaves no redo step.
  void Unapply();
  bool Applied() const { return applied_; }

 private:
  void UndoEarlier(bool reformat);
  TDoc& doc_;
  bool applied_ = false;
};

class TApplyTemplateForm : public TStdDlgForm {
  Q_OBJECT
 public:
  TApplyTemplateForm(QWidget* parent, TDocDispatcher& dispatcher, TDoc& doc);
  ~TApplyTemplateForm() override;

  void DlgButtonsClick(QObject* sender) override;
  // The preview state after a change of source or of the check box.
  void ApplyPreviewState();
  const TTemplateApplication& Application() const { return application_; }
  const std::vector<TStyleSource>& Sources() const { return sources_; }

  QListWidget* DocList;
  QCheckBox* Preview;

 private:
  bool ApplyChosen();
  TDocDispatcher& dispatcher_;
  TDoc& doc_;
  std::vector<TStyleSource> sources_;
  TDoc* source_ = nullptr;
  TTemplateApplication application_;
  bool events_ = false;
};

// The dialog on the active document; true on OK.
bool ShowApplyTemplateDialog(TDocDispatcher& dispatcher, TDoc& doc);
