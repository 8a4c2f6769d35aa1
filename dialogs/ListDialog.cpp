#include "dialogs/ListDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

#include "dialogs/ListGallery.h"
#include "foundation/StrUtils.h"

namespace {

// Placeholders of levels 1-9 are shown in the text box as circled digits.
constexpr char16_t FirstShownPlaceholder = u'\u2460';

QString ShowLevelText(const WideString& text) {
  QString shown;
  for (const char16_t c : text)
    shown += QChar(c < ListLevelCount ? static_cast<char16_t>(FirstShownPlaceholder + c) : c);
  return shown;
}

WideString ReadLevelText(const QString& shown) {
  WideString text;
  for (const QChar c : shown) {
    const char16_t u = c.unicode();
    text += u >= FirstShownPlaceholder && u < FirstShownPlaceholder + ListLevelCount
                ? static_cast<char16_t>(u - FirstShownPlaceholder)
                : u;
  }
  return text;
}

bool IsSeparator(char16_t c) { return c < 128 && c > 32 && !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')); }

struct TNumberStyle {
  std::int32_t Format;
  QString Text;
};

std::vector<TNumberStyle> NumberStyles() {
  std::vector<TNumberStyle> styles = {{nfNone, "(None)"},          {nfDecimal, "1, 2, 3, ..."},
                                      {nfUpperRoman, "I, II, III, ..."}, {nfLowerRoman, "i, ii, iii, ..."},
                                      {nfUpperLetter, "A, B, C, ..."}, {nfLowerLetter, "a, b, c, ..."}};
  for (const std::int32_t format : {nfOrdinal, nfCardinalText, nfOrdinalText}) {
    QString text;
    for (int n = 1; n <= 3; ++n) {
      WideString number;
      FormatLevelNumber(n, format, LANG_ENGLISH, number);
      text += QString::fromStdU16String(number) + ", ";
    }
    styles.push_back({format, text + "..."});
  }
  styles.push_back({nfDecimalZero, "01, 02, 03, ..."});
  return styles;
}

class TListForm : public QDialog {
 public:
  TListForm(TDoc& doc, const TAutoList* list, int level, const AnsiString& caption, bool applyTo, QWidget* parent)
      : QDialog(parent), level_(std::clamp(level, 0, ListLevelCount - 1)) {
    setObjectName("ListForm");
    setWindowTitle(QString::fromStdString(caption));
    TListGallery& gallery = ProgramListGallery();
    gallery.Load(AnsiString(), false);
    for (int kind = 0; kind < 3; ++kind) {
      working_[static_cast<std::size_t>(kind)] = NewAutoList();
      TAutoList& w = *working_[static_cast<std::size_t>(kind)];
      if (list != nullptr && list->GetKind() == kind)
        w.CopyInto(*list, doc);
      else if (const TAutoList* def = gallery.DefaultList(kind))
        w.CopyInto(*def, doc);
      else
        w.Simple = kind != lkMultilevel;
    }
    kind_ = list != nullptr ? list->GetKind() : -1;
    if (kind_ != lkMultilevel) level_ = 0;

    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabBar(this);
    tabs_->setObjectName("KindTabs");
    tabs_->addTab("   Simple bulleted   ");
    tabs_->addTab("   Simple numbered   ");
    tabs_->addTab("      Outline      ");
    layout->addWidget(tabs_);
    auto* row = new QHBoxLayout;
    levels_ = new QListWidget(this);
    levels_->setObjectName("LvlLstBx");
    for (int i = 1; i <= ListLevelCount; ++i) levels_->addItem(QString::number(i));
    row->addWidget(levels_);
    auto* form = new QFormLayout;
    style_ = new QComboBox(this);
    style_->setObjectName("NumStyleCmbBx");
    for (const TNumberStyle& s : NumberStyles()) style_->addItem(s.Text, s.Format);
    form->addRow("Number st&yle:", style_);
    start_ = new QSpinBox(this);
    start_->setObjectName("StartAtUpDnEdt");
    start_->setRange(0, 32767);
    form->addRow("&Start at:", start_);
    text_ = new QLineEdit(this);
    text_->setObjectName("LevelTextEdit");
    text_->setMaxLength(255);
    form->addRow("&Text:", text_);
    inserter_ = new QComboBox(this);
    inserter_->setObjectName("PrevLvlNumCmbBx");
    form->addRow("Insert level numb&er:", inserter_);
    follow_ = new QComboBox(this);
    follow_->setObjectName("FollowCmbBx");
    follow_->addItems({"Tab", "Space", "Nothing"});
    form->addRow("Follow number with:", follow_);
    alignment_ = new QComboBox(this);
    alignment_->setObjectName("NumAlignCmbBx");
    alignment_->addItems({"Number left-aligned at:", "Number center-aligned at:", "Number right-aligned at:"});
    numberAt_ = new QSpinBox(this);
    numberAt_->setObjectName("NumAlignUpDnEdt");
    numberAt_->setRange(-31680, 31680);
    form->addRow(alignment_, numberAt_);
    textAt_ = new QSpinBox(this);
    textAt_->setObjectName("IndentParTextUpDnEdt");
    textAt_->setRange(-31680, 31680);
    form->addRow("Indent paragraph te&xt at:", textAt_);
    restart_ = new QCheckBox("&Restart after higher level", this);
    restart_->setObjectName("RestartChkBx");
    form->addRow(restart_);
    legal_ = new QCheckBox("Le&gal style numbering", this);
    legal_->setObjectName("LegalNumChkBx");
    form->addRow(legal_);
    row->addLayout(form);
    layout->addLayout(row);
    preview_ = new QLabel(this);
    preview_->setObjectName("ListPreview");
    layout->addWidget(preview_);
    if (applyTo) {
      apply_ = new QComboBox(this);
      apply_->setObjectName("ApplyCmbBx");
      apply_->addItems({doc.HasSelection() ? "selected paragraphs" : "current paragraph", "whole list"});
      auto* applyRow = new QFormLayout;
      applyRow->addRow("&Apply changes to:", apply_);
      layout->addLayout(applyRow);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    tabs_->setCurrentIndex(kind_ < 0 ? lkNumbered : kind_);
    if (kind_ < 0) kind_ = lkNumbered;
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
      kind_ = index;
      if (kind_ != lkMultilevel) level_ = 0;
      Fill();
    });
    connect(levels_, &QListWidget::currentRowChanged, this, [this](int row) {
      if (filling_ || row < 0) return;
      level_ = row;
      Fill();
    });
    connect(style_, QOverload<int>::of(&QComboBox::activated), this, [this](int index) { StyleChosen(index); });
    connect(start_, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int value) {
      if (filling_) return;
      Level().Start = value;
      Preview();
    });
    connect(text_, &QLineEdit::textEdited, this, [this](const QString& shown) { TextEdited(shown); });
    // A level text holds at most 255 items; the 256th is refused with a beep.
    connect(text_, &QLineEdit::inputRejected, this, [] { QApplication::beep(); });
    connect(inserter_, QOverload<int>::of(&QComboBox::activated), this, [this](int index) { InsertPlaceholder(index); });
    connect(follow_, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
      Level().Follow = static_cast<std::uint8_t>(index);
      Preview();
    });
    connect(alignment_, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
      Level().Alignment = static_cast<std::uint8_t>(index);
      Preview();
    });
    connect(numberAt_, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int value) {
      if (filling_) return;
      TParFormat& f = Level().ParFormat;
      f.FirstIndent = value - (f.LeftIndent == NotSet ? 0 : f.LeftIndent);
    });
    connect(textAt_, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int value) {
      if (filling_) return;
      TParFormat& f = Level().ParFormat;
      const std::int32_t at = (f.LeftIndent == NotSet ? 0 : f.LeftIndent) + (f.FirstIndent == NotSet ? 0 : f.FirstIndent);
      f.LeftIndent = value;
      f.FirstIndent = at - value;
    });
    connect(restart_, &QCheckBox::toggled, this, [this](bool on) {
      if (filling_) return;
      Level().NoRestart = on ? 0 : 1;
      Preview();
    });
    connect(legal_, &QCheckBox::toggled, this, [this](bool on) {
      if (filling_) return;
      Level().Legal = on ? 1 : 0;
      Fill();
    });
    Fill();
  }

  TOwnedPtr<TAutoList> TakeResult() { return std::move(working_[static_cast<std::size_t>(kind_)]); }
  int CurrentLevel() const { return kind_ == lkMultilevel ? level_ : 0; }
  std::uint8_t ApplyTo() const { return apply_ != nullptr ? static_cast<std::uint8_t>(std::max(0, apply_->currentIndex())) : 0; }

 private:
  TAutoList& List() { return *working_[static_cast<std::size_t>(kind_)]; }
  TListLevel& Level() { return List().Level(level_); }
  int OwnPlaceholder() const { return kind_ == lkMultilevel ? level_ : 0; }

  void Fill() {
    filling_ = true;
    const bool outline = kind_ == lkMultilevel;
    levels_->setVisible(outline);
    levels_->setCurrentRow(level_);
    TListLevel& l = Level();
    const bool bullet = IsBulletNumberFormat(l.NumberFormat);
    const int styleIndex = style_->findData(l.NumberFormat);
    style_->setCurrentIndex(bullet ? -1 : styleIndex);
    style_->setEnabled(!bullet && !(outline && l.Legal));
    if (l.NumberFormat >= nfUpperRoman && l.NumberFormat <= nfOrdinalText && l.Start == 0) l.Start = 1;
    start_->setValue(l.Start);
    start_->setEnabled(!bullet && l.NumberFormat != nfNone);
    text_->setText(ShowLevelText(l.Text));
    inserter_->clear();
    for (int i = 1; i <= level_ + 1 && outline; ++i) inserter_->addItem(QString("Level %1").arg(i));
    inserter_->setCurrentIndex(-1);
    inserter_->setVisible(outline);
    follow_->setCurrentIndex(std::min<int>(l.Follow, 2));
    alignment_->setCurrentIndex(std::min<int>(l.Alignment, 2));
    const std::int32_t left = l.ParFormat.LeftIndent == NotSet ? 0 : l.ParFormat.LeftIndent;
    const std::int32_t first = l.ParFormat.FirstIndent == NotSet ? 0 : l.ParFormat.FirstIndent;
    numberAt_->setValue(left + first);
    textAt_->setValue(left);
    restart_->setVisible(outline && level_ > 0);
    restart_->setChecked(l.NoRestart == 0);
    legal_->setVisible(outline);
    legal_->setChecked(l.Legal != 0);
    filling_ = false;
    Preview();
  }

  void Preview() {
    QString shown;
    for (int i = 0; i < List().UsedLevelCount(); ++i) {
      WideString text;
      FormatListNumberText(List(), i, LANG_ENGLISH, text);
      shown += QString(i * 2, ' ') + QString::fromStdU16String(text) + "\n";
    }
    preview_->setText(shown);
  }

  void StyleChosen(int index) {
    if (index < 0) return;
    TListLevel& l = Level();
    l.NumberFormat = style_->itemData(index).toInt();
    const auto own = static_cast<char16_t>(OwnPlaceholder());
    if (l.NumberFormat == nfNone)
      l.Text.erase(std::remove(l.Text.begin(), l.Text.end(), own), l.Text.end());
    else
      InsertOwnPlaceholder(l.Text, OwnPlaceholder());
    Fill();
  }

  void TextEdited(const QString& shown) {
    TListLevel& l = Level();
    l.Text = ReadLevelText(shown);
    if (l.Text.find(static_cast<char16_t>(OwnPlaceholder())) == WideString::npos && l.NumberFormat != nfNone) {
      l.NumberFormat = nfNone;
      style_->setCurrentIndex(style_->findData(nfNone));
      start_->setEnabled(false);
    }
    Preview();
  }

  void InsertPlaceholder(int index) {
    if (index < 0) return;
    TListLevel& l = Level();
    const auto placeholder = static_cast<char16_t>(index);
    std::size_t caret = static_cast<std::size_t>(std::max(0, text_->cursorPosition()));
    const auto found = l.Text.find(placeholder);
    if (found != WideString::npos) {
      l.Text.erase(found, 1);
      if (found < caret) --caret;
    }
    caret = std::min(caret, l.Text.size());
    l.Text.insert(caret, 1, placeholder);
    if (index == OwnPlaceholder() && l.NumberFormat == nfNone) l.NumberFormat = nfDecimal;
    Fill();
    text_->setCursorPosition(static_cast<int>(caret + 1));
    text_->setFocus();
  }

  std::array<TOwnedPtr<TAutoList>, 3> working_;
  int kind_ = lkNumbered;
  int level_ = 0;
  bool filling_ = false;
  QTabBar* tabs_ = nullptr;
  QListWidget* levels_ = nullptr;
  QComboBox* style_ = nullptr;
  QSpinBox* start_ = nullptr;
  QLineEdit* text_ = nullptr;
  QComboBox* inserter_ = nullptr;
  QComboBox* follow_ = nullptr;
  QComboBox* alignment_ = nullptr;
  QSpinBox* numberAt_ = nullptr;
  QSpinBox* textAt_ = nullptr;
  QCheckBox* restart_ = nullptr;
  QCheckBox* legal_ = nullptr;
  QLabel* preview_ = nullptr;
  QComboBox* apply_ = nullptr;
};

}  // namespace

void InsertOwnPlaceholder(WideString& text, int level) {
  const auto own = static_cast<char16_t>(std::clamp(level, 0, ListLevelCount - 1));
  if (text.find(own) != WideString::npos) return;
  const std::size_t n = text.size();
  if (n > 0 && IsSeparator(text[n - 1]) && (n == 1 || IsSeparator(text[n - 2])))
    text.insert(n - 1, 1, own);
  else
    text += own;
}

bool ExecuteListDialog(TDoc& doc, const TAutoList* list, std::int32_t& level, const AnsiString& caption,
                       TOwnedPtr<TAutoList>& chosen, std::uint8_t* applyTo, QWidget* parent) {
  TListForm form(doc, list, level, caption, applyTo != nullptr, parent);
  if (form.exec() != QDialog::Accepted) return false;
  level = form.CurrentLevel();
  if (applyTo != nullptr) *applyTo = form.ApplyTo();
  chosen = form.TakeResult();
  return true;
}
