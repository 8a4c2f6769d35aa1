// The Date & Time dialog: a date or time format of a language chosen (and the language's
// default formats marked, formats edited or restored, the letter case and whether the date
// updates itself set), and the Edit Date/Time Format dialog with its live preview and legend.
// Samples are rendered by the program's own formatter of the date and time pictures.
#pragma once

#include <QDialog>

#include <cstdint>
#include <vector>

#include "foundation/DateTimeFormats.h"
#include "shell/CommandServices.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TDoc;

// The sample text changed by the case choice (0 original, 1 upper, 2 lower, 3 first capital,
// 4 title case: every word's first character upper case, words being runs of characters that
// separate no words).
WideString ApplyDateCase(const WideString& text, int letterCase);
// The legend of the format elements (from the hour entries on when timeOnly).
AnsiString DateTimeLegend(bool timeOnly);

class TDateTimeForm : public QDialog {
 public:
  TDateTimeForm(std::int32_t language, QWidget* parent = nullptr);

  // The language shown and the format index chosen.
  std::int32_t Language() const;
  std::int32_t FormatIndex() const;
  // OK: the settings copied back to the program's.
  void Commit();

  QListWidget* Formats = nullptr;
  QPushButton* DefaultDate = nullptr;
  QPushButton* DefaultTime = nullptr;
  QPushButton* Edit = nullptr;
  QPushButton* Restore = nullptr;
  QComboBox* Languages = nullptr;
  QComboBox* CaseList = nullptr;
  QCheckBox* AutoUpdate = nullptr;

  void Refresh();
  void EditSelected();
  void RestoreFormats();

 private:
  TLangDateTimeFormatInfo& Info();
  std::vector<TDateTimeFormatEntry> entries_;
  TDateTimeFormatInfo copy_;
  TDateTime moment_;
};

class TEditDateFmtForm : public QDialog {
 public:
  TEditDateFmtForm(const AnsiString& format, bool timeOnly, std::int32_t language, QWidget* parent = nullptr);
  AnsiString Format() const;

  QLineEdit* FormatEdit = nullptr;
  QLineEdit* Preview = nullptr;
  QPlainTextEdit* Legend = nullptr;

 private:
  void done(int result) override;
  std::int32_t language_;
  TDateTime moment_;
};

// The format edited; false when cancelled or unchanged.
bool EditDateTimeFormat(AnsiString& format, bool timeOnly, std::int32_t language);

