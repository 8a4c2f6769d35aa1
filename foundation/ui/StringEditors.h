// The one-line string editor and the editor of a list of strings (Add, Delete, Delete All,
// loading from and saving to text files); both standard dialogs whose callers may check the
// input before the dialog closes.
#pragma once

#include <QLabel>
#include <QPushButton>

#include <functional>
#include <vector>

#include "foundation/WideStringList.h"
#include "foundation/ui/Forms.h"
#include "foundation/ui/NumericEdits.h"
#include "foundation/ui/UnicodeControls.h"

using TTextValidator = std::function<bool(const WideString& text)>;

// The longest text the next string editor accepts (0: no limit); the caller resets it.
extern std::int32_t StringEditMaxLength;
// Put into the edit of the next list editor when it opens, then cleared.
extern WideString StringListEditInitialText;

class TStrEditForm : public TStdDlgForm {
  Q_OBJECT
 public:
  explicit TStrEditForm(QWidget* parent = nullptr);
  TEditW* StrEdt;
  TTextValidator Validator;
  void DlgButtonsClick(QObject* sender) override;
};

// True on OK: text becomes the edit's text. A validator that rejects the text keeps the
// dialog open with the edit focused. onShown, when given, runs once the dialog shows (tests
// drive it from there).
bool ShowStringEditDialog(WideString& text, const AnsiString& caption, const TTextValidator& validator,
                          const std::function<void(TStrEditForm&)>& onShown = {});

class TStrLstEditForm : public TStdDlgForm {
  Q_OBJECT
 public:
  explicit TStrLstEditForm(QWidget* parent = nullptr);

  TLabelW* MainLbl;
  TEditW* StrEdt;
  TAdvComboBox* PredefCmbBx;
  QListWidget* StrLstBx;
  QPushButton* AddBtn;
  QPushButton* DelBtn;
  QPushButton* DelAllBtn;
  QPushButton* LoadBtn;
  QPushButton* SaveBtn;
  TTextValidator ItemValidator;
  std::function<bool()> CloseCheck;
  int ListCodePage = 1252;

  // Fills the editor: the list sorted, the predefined items (nullptr: free typing).
  void Setup(const std::vector<WideString>& items, const std::vector<WideString>* predefined);
  std::vector<WideString> Items() const;
  void UpdateButtons();
  void Add();
  void Delete();
  void DeleteAll();
  // Loading and saving without the file dialogs.
  bool LoadFromFile(const AnsiString& path);
  bool SaveToFile(const AnsiString& path) const;
  // The file name Save To File proposes: the caption without ":" and ".txt".
  AnsiString DefaultSaveName() const;
  void DlgButtonsClick(QObject* sender) override;

 private:
  void ListClicked();
  int IndexOfExact(const QString& text) const;
  void InsertSorted(const QString& text);
  bool ready_ = false;
  bool fillingEdit_ = false;
  bool predefined_ = false;
};

// True on OK: list becomes the editor's items. onCreate runs with the new editor before it
// is shown.
bool ShowStringListEditDialog(TWideStringList& list, const TWideStringList* predefined, const AnsiString& caption,
                              const AnsiString& labelText, int fontLanguage, std::int32_t helpContext,
                              bool showLoadSave, const std::function<void(TStrLstEditForm&)>& onCreate,
                              const TTextValidator& itemValidator, const std::function<bool()>& closeCheck);
