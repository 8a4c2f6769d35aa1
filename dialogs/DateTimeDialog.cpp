#include "dialogs/DateTimeDialog.h"

#include "dialogs/EditDialogServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

#include "document/Document.h"
#include "foundation/CharClasses.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Languages.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/Unicode.h"
#include "platform/Locale.h"

namespace {

QString Q(const WideString& text) { return QString::fromStdU16String(text); }
QString Q(const AnsiString& text) { return Q(AnsiToWide(text)); }

struct TLegendEntry {
  const char* Element;
  const char* First;
  const char* Second;
};
constexpr TLegendEntry LegendEntries[] = {
    {"d", "Day of month as digits with no leading zero for", "single-digit days (e.g. \"2\", or \"27\")."},
    {"dd", "Day of month as digits with leading zero for", "single-digit days (e.g. \"02\", or \"27\")."},
    {"ddd", "Day of week as a three-letter abbreviation (e.g.", "\"Tue\", or \"Sat\")."},
    {"dddd", "Day of week as its full name (e.g. \"Tuesday\", or", "\"Saturday\")."},
    {"M", "Month as digits with no leading zero for single-", "digit months (e.g. \"2\", or \"11\")."},
    {"MM", "Month as digits with leading zero for single-digit", "months (e.g. \"02\", or \"11\")."},
    {"MMM", "Month as a three-letter abbreviation (e.g. \"Feb\",", "or \"Nov\")."},
    {"MMMM", "Month as its full name (e.g. \"February\", or", "\"November\")."},
    {"y", "Year as last two digits, but with no leading zero", "for years less than 10 (e.g. \"4\", or \"17\")."},
    {"yy", "Year as last two digits, but with leading zero for", "years less than 10 (e.g. \"04\", or \"17\")."},
    {"yyyy", "Year represented by full four digits (e.g. \"2008\",", "or \"2017\")."},
    {"h", "Hours with no leading zero for single-digit hours;", "12-hour clock (e.g. \"2\", or \"11\")."},
    {"hh", "Hours with leading zero for single-digit hours;", "12-hour clock (e.g. \"02\", or \"11\")."},
    {"H", "Hours with no leading zero for single-digit hours;", "24-hour clock (e.g. \"2\", or \"23\")."},
    {"HH", "Hours with leading zero for single-digit hours;", "24-hour clock (e.g. \"02\", or \"23\")."},
    {"m", "Minutes with no leading zero for single-digit", "minutes (e.g. \"7\", or \"42\")."},
    {"mm", "Minutes with leading zero for single-digit minutes", "(e.g. \"07\", or \"42\")."},
    {"s", "Seconds with no leading zero for single-digit", "seconds (e.g. \"5\", or \"35\")."},
    {"ss", "Seconds with leading zero for single-digit seconds", "(e.g. \"05\", or \"35\")."},
    {"t", "One character time marker, such as A or P.", nullptr},
    {"tt", "Multicharacter time marker, such as AM or PM.", nullptr},
};
constexpr int FirstTimeEntry = 11;

}  // namespace

WideString ApplyDateCase(const WideString& text, int letterCase) {
  switch (letterCase) {
    case 1: return platform::UpperCaseWide(text);
    case 2: return platform::LowerCaseWide(text);
    case 3: {
      WideString out = text;
      if (!out.empty()) out[0] = platform::UpperCaseWide(out.substr(0, 1))[0];
      return out;
    }
    case 4: {
      WideString out = platform::LowerCaseWide(text);
      bool inWord = false;
      for (char16_t& c : out) {
        const bool separator = c < 256 && IsWordSeparator(static_cast<unsigned char>(c));
        if (!separator && !inWord) c = platform::UpperCaseWide(WideString(1, c))[0];
        inWord = !separator;
      }
      return out;
    }
    default: return text;
  }
}

AnsiString DateTimeLegend(bool timeOnly) {
  AnsiString out;
  const int first = timeOnly ? FirstTimeEntry : 0;
  const int count = static_cast<int>(std::size(LegendEntries));
  for (int i = first; i < count; ++i) {
    const TLegendEntry& e = LegendEntries[i];
    if (i > first) out += i == FirstTimeEntry ? "\r\n\r\n\r\n" : "\r\n\r\n";
    out += AnsiString(e.Element) + "\t" + e.First;
    if (e.Second != nullptr) out += AnsiString("\r\n\t") + e.Second;
  }
  out += "\r\n\r\n\r\nNote that the elements must be in uppercase or lowercase as shown.\r\n\r\n"
         "Characters that are enclosed in single quotation marks will appear in the same location and unchanged in "
         "the final date/time string.";
  return out;
}

// ---------------------------------------------------------------------------------------------
// Date & Time

TDateTimeForm::TDateTimeForm(std::int32_t language, QWidget* parent) : QDialog(parent), moment_(CurrentDateTime()) {
  setWindowTitle("Date & Time");
  copy_.Assign(DateTimeFormatInfo());
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel("Available &formats:"), 0, 0);
  Formats = new QListWidget;
  grid->addWidget(Formats, 1, 0, 6, 1);
  DefaultDate = new QPushButton("Default &Date");
  DefaultTime = new QPushButton("Default &Time");
  Edit = new QPushButton("&Edit...");
  Restore = new QPushButton("&Restore...");
  grid->addWidget(DefaultDate, 1, 1);
  grid->addWidget(DefaultTime, 2, 1);
  grid->addWidget(Edit, 3, 1);
  grid->addWidget(Restore, 4, 1);
  grid->addWidget(new QLabel("&Language:"), 7, 0);
  Languages = new QComboBox;
  const TLangManager& manager = GetLangManager();
  for (const auto& [name, id] : manager.Languages) Languages->addItem(Q(name), static_cast<int>(id));
  int at = Languages->findData(static_cast<int>(language));
  if (at < 0) at = Languages->findData(static_cast<int>(platform::UserDefaultLanguage()));
  if (at < 0 && Languages->count() == 0) Languages->addItem("", static_cast<int>(language));
  Languages->setCurrentIndex(std::max(at, 0));
  grid->addWidget(Languages, 8, 0);
  grid->addWidget(new QLabel("F&ormatting:"), 9, 0);
  CaseList = new QComboBox;
  CaseList->addItems({"Original case", "Uppercase", "Lowercase", "First capital", "Title case"});
  const TOptions* o = Options();
  CaseList->setCurrentIndex(o != nullptr ? std::clamp(o->LastUsedDateTimeCaseFormat, 0, 4) : 0);
  grid->addWidget(CaseList, 10, 0);
  AutoUpdate = new QCheckBox("&Update automatically");
  AutoUpdate->setChecked(o != nullptr && o->UpdDtTm);
  grid->addWidget(AutoUpdate, 11, 0);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  grid->addWidget(buttons, 12, 0, 1, 2);

  connect(Formats, &QListWidget::currentRowChanged, this, [this] { Refresh(); });
  connect(Formats, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  connect(Languages, &QComboBox::currentIndexChanged, this, [this] {
    Formats->setCurrentRow(-1);
    Refresh();
    Formats->setFocus();
  });
  connect(CaseList, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
  connect(DefaultDate, &QPushButton::clicked, this, [this] {
    Info().DefDateFmt = FormatIndex();
    Info().Changed = 1;
    Refresh();
  });
  connect(DefaultTime, &QPushButton::clicked, this, [this] {
    Info().DefTimeFmt = FormatIndex();
    Info().Changed = 1;
    Refresh();
  });
  connect(Edit, &QPushButton::clicked, this, [this] { EditSelected(); });
  connect(Restore, &QPushButton::clicked, this, [this] {
    if (ShowMessageBox("Do you want to restore the original date/time formats for the selected language?", mkConfirmation,
                       mbsYesNo) == mrYes)
      RestoreFormats();
  });
  Refresh();
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].Index == Info().LastDateFmt) Formats->setCurrentRow(static_cast<int>(i));
  Refresh();
}

std::int32_t TDateTimeForm::Language() const { return Languages->currentData().toInt(); }

TLangDateTimeFormatInfo& TDateTimeForm::Info() { return copy_.GetLanguageInfo(Language()); }

std::int32_t TDateTimeForm::FormatIndex() const {
  const int row = Formats->currentRow();
  return row >= 0 && row < static_cast<int>(entries_.size()) ? entries_[static_cast<std::size_t>(row)].Index : 0;
}

void TDateTimeForm::Refresh() {
  TLangDateTimeFormatInfo& info = Info();
  const auto dates = info.GetFormatList(dtkDates, false, moment_);
  entries_ = info.GetFormatList(dtkDates | dtkTimes, false, moment_);
  const std::int32_t language = Language();
  const QSignalBlocker block(Formats);
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const TDateTimeFormatEntry& e = entries_[i];
    QString marks = e.Index == info.DefDateFmt ? "D " : e.Index == info.DefTimeFmt ? "T " : "  ";
    const QString text = marks + Q(ApplyDateCase(FormatDateTimeInLanguage(AnsiToWide(e.Format), language, moment_), CaseList->currentIndex()));
    if (static_cast<int>(i) < Formats->count())
      Formats->item(static_cast<int>(i))->setText(text);
    else
      Formats->addItem(text);
  }
  while (Formats->count() > static_cast<int>(entries_.size())) delete Formats->takeItem(Formats->count() - 1);
  if (Formats->currentRow() < 0 && Formats->count() > 0) Formats->setCurrentRow(0);
  const bool isTime = Formats->currentRow() >= static_cast<int>(dates.size());
  DefaultDate->setEnabled(!isTime);
  DefaultTime->setEnabled(isTime);
  Edit->setEnabled(FormatIndex() > 1);
  Restore->setEnabled(std::any_of(info.Overrides.begin(), info.Overrides.end(), [](const AnsiString& s) { return !s.empty(); }));
}

void TDateTimeForm::EditSelected() {
  const int row = Formats->currentRow();
  if (row < 0 || row >= static_cast<int>(entries_.size())) return;
  AnsiString format = entries_[static_cast<std::size_t>(row)].Format;
  const bool isTime = DefaultTime->isEnabled();
  if (!EditDateTimeFormat(format, isTime, Language())) return;
  TLangDateTimeFormatInfo& info = Info();
  const auto index = static_cast<std::size_t>(FormatIndex());
  if (index >= info.Overrides.size()) info.Overrides.resize(index + 1);
  info.Overrides[index] = format;
  info.Changed = 1;
  Refresh();
}

void TDateTimeForm::RestoreFormats() {
  for (AnsiString& s : Info().Overrides) s.clear();
  Info().Changed = 1;
  Refresh();
}

void TDateTimeForm::Commit() {
  Info().LastDateFmt = FormatIndex();
  Info().Changed = 1;
  DateTimeFormatInfo().Assign(copy_);
  if (TOptions* o = Options()) {
    o->LastUsedDateTimeCaseFormat = CaseList->currentIndex();
    o->UpdDtTm = AutoUpdate->isChecked();
  }
}

// ---------------------------------------------------------------------------------------------
// Edit Date/Time Format

TEditDateFmtForm::TEditDateFmtForm(const AnsiString& format, bool timeOnly, std::int32_t language, QWidget* parent)
    : QDialog(parent), language_(language), moment_(CurrentDateTime()) {
  setWindowTitle("Edit Date/Time Format");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("&Format:"));
  FormatEdit = new QLineEdit(Q(format));
  FormatEdit->setMaxLength(100);
  layout->addWidget(FormatEdit);
  layout->addWidget(new QLabel("Preview:"));
  Preview = new QLineEdit;
  Preview->setReadOnly(true);
  layout->addWidget(Preview);
  layout->addWidget(new QLabel("Use the following &elements to construct a date/time format:"));
  Legend = new QPlainTextEdit(Q(DateTimeLegend(timeOnly)).replace("\r\n", "\n"));
  Legend->setReadOnly(true);
  layout->addWidget(Legend);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  auto preview = [this] {
    const WideString text = FormatEdit->text().toStdU16String();
    Preview->setText(text.empty() ? QString() : Q(FormatDateTimeInLanguage(text, language_, moment_)));
  };
  connect(FormatEdit, &QLineEdit::textChanged, this, preview);
  preview();
}

AnsiString TEditDateFmtForm::Format() const { return WideToAnsi(FormatEdit->text().toStdU16String()); }

void TEditDateFmtForm::done(int result) {
  if (result == QDialog::Accepted && FormatEdit->text().isEmpty()) {
    ShowInformation("Please specify a non-blank format.");
    FormatEdit->setFocus();
    return;
  }
  QDialog::done(result);
}

bool EditDateTimeFormat(AnsiString& format, bool timeOnly, std::int32_t language) {
  TEditDateFmtForm form(format, timeOnly, language);
  if (form.exec() != QDialog::Accepted || form.Format() == format) return false;
  format = form.Format();
  return true;
}

bool TEditDialogServices::ChooseDateTimeFormat(TDoc& doc, std::int32_t& language, std::int32_t& index) {
  TDateTimeForm form(doc.GetTypingLanguage());
  if (form.exec() != QDialog::Accepted) return false;
  form.Commit();
  language = form.Language();
  index = form.FormatIndex();
  return true;
}

TEditDialogServices& EditDialogServices() {
  static TEditDialogServices services;
  return services;
}
