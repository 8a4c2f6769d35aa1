// The small dialogs of the Options dialog: "Optional Messages" (which optional messages are
// asked and which answer is assumed for the others), "Font Sizes" (the sizes the font-size
// boxes offer) and "Document Formats & Templates" (the template of each kind of new document
// and the default format of new documents).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/Memory.h"
#include "foundation/OptionsProgram.h"
#include "foundation/ui/Forms.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TUpDownEdit;

class TOptionalMessagesForm : public TStdDlgForm {
  Q_OBJECT
 public:
  TOptionalMessagesForm(QWidget* parent, const TMemory& answers);
  std::vector<std::uint8_t> Answers;  // one byte a table row
  QListWidget* ChkLstBx = nullptr;
  QLabel* Lbl2 = nullptr;
  QComboBox* AnswerCmbBx = nullptr;
  // The table row of a list item.
  static int RowOfItem(int item);

 private:
  void ShowAnswer();
  bool refreshing_ = false;
};

class TFontSizesForm : public TStdDlgForm {
  Q_OBJECT
 public:
  TFontSizesForm(QWidget* parent, const std::vector<std::int32_t>& sizes);
  std::vector<std::int32_t> Sizes;
  QListWidget* LstBx = nullptr;
  TUpDownEdit* UpDnEdt = nullptr;  // tenths of a point
  QPushButton* AddBtn = nullptr;
  QPushButton* RemoveBtn = nullptr;
  QPushButton* RestoreBtn = nullptr;
  void Add();
  void Remove();
  void Restore();

 private:
  void Fill(int selected);
};

class TDocFmtAssocForm : public TStdDlgForm {
  Q_OBJECT
 public:
  TDocFmtAssocForm(QWidget* parent, const TDefDocTemplates& templates);
  TDefDocTemplates Templates;
  QListWidget* DocFmtLstBx = nullptr;
  QLineEdit* TemplateEdt = nullptr;
  QPushButton* ChangeBtn = nullptr;
  QComboBox* DocFmtCmbBx = nullptr;

 private:
  void ShowTemplate(bool report);
};

// The template chooser of "Change Template...": the chosen file name, empty when cancelled.
extern std::function<AnsiString(QWidget*, const AnsiString& current)> ChooseTemplateForKind;

bool ExecuteOptionalMessagesDialog(QWidget* parent, TMemory& answers);
bool ExecuteFontSizesDialog(QWidget* parent, std::vector<std::int32_t>& sizes);
bool ExecuteFormatsTemplatesDialog(QWidget* parent, TDefDocTemplates& templates);
