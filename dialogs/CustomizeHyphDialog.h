// Customize Hyphenation: the user's own hyphenated words of a language, each written with "-"
// at every allowed break ("com-bi-na-tion"; a word without "-" is never broken). The list is
// kept in the order of its keys (the words without "-", ignoring case); a typed pattern
// selects the first entry its key begins, and Add puts it in key order or replaces the entry
// of the same word. Lists load from and save to text files, one pattern a line.
#pragma once

#include <QDialog>

#include <vector>

#include "platform/Core.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace dialogs {

class TCustomizeHyphForm : public QDialog {
  Q_OBJECT

 public:
  TCustomizeHyphForm(QWidget* parent, const QString& languageName, const std::vector<AnsiString>& forms,
                     const QString& text);

  QLineEdit* PatternEdt;
  QPushButton* AddBtn;
  QListWidget* PatternLstBx;
  QPushButton* DelBtn;
  QPushButton* LoadBtn;
  QPushButton* SaveBtn;
  QPushButton* OkBtn;
  QPushButton* CancelBtn;

  // The edit's pattern: no spaces, no doubled or outer "-".
  QString Pattern() const;
  // The list's entries, in key order.
  std::vector<AnsiString> Forms() const;
  // Replaces the list with a file's lines (false when it cannot be read).
  bool LoadFrom(const QString& fileName);
  bool SaveTo(const QString& fileName) const;
  // "Hyphenation Patterns %d.txt" with the first number that names no file in the folder.
  static QString FreeSaveName(const QString& folder);

  void AddBtnClick();
  void DelBtnClick();
  void OkBtnClick();

 private:
  void SetForms(const std::vector<QString>& forms);
  void UpdateState(bool scroll);
  std::vector<QString> keys_;  // sorted, lower case
  bool updating_ = false;
};

// The dialog on the forms of a language; on OK the forms (in key order) come back and the
// answer is true.
bool ShowCustomizeHyphenation(std::vector<AnsiString>& forms, const QString& languageName, const QString& text,
                              QWidget* parent = nullptr);

// The key of a hyphenated form: the word without "-", in lower case.
QString HyphenationKey(const QString& form);

}  // namespace dialogs
