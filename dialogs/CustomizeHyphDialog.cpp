#include "dialogs/CustomizeHyphDialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextStream>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

#include "foundation/DataFolders.h"
#include "foundation/MessageBox.h"

namespace dialogs {

namespace {
QString Q(const AnsiString& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }
AnsiString A(const QString& s) { return s.toLatin1().toStdString(); }
}  // namespace

QString HyphenationKey(const QString& form) {
  QString key = form;
  key.remove('-');
  return key.toLower();
}

TCustomizeHyphForm::TCustomizeHyphForm(QWidget* parent, const QString& languageName,
                                       const std::vector<AnsiString>& forms, const QString& text)
    : QDialog(parent) {
  setObjectName("CustomizeHyphForm");
  setWindowTitle(QString("Customize Hyphenation: %1").arg(languageName));
  auto* layout = new QVBoxLayout(this);
  auto* explanation = new QLabel(
      "Use this dialog to create custom lists of hyphenation patterns for specific words. The custom patterns "
      "found in the current list will substitute for the default patterns normally used or suggested by "
      "Automatic Hyphenation.");
  explanation->setWordWrap(true);
  layout->addWidget(explanation);
  layout->addWidget(new QLabel("Examples: com-bi-na-tion, draught."));
  auto* patternLbl = new QLabel("Hyphenation &pattern:");
  layout->addWidget(patternLbl);
  auto* grid = new QGridLayout;
  PatternEdt = new QLineEdit;
  PatternEdt->setFont(QFont("Arial"));
  patternLbl->setBuddy(PatternEdt);
  AddBtn = new QPushButton("&Add");
  AddBtn->setDefault(true);
  PatternLstBx = new QListWidget;
  PatternLstBx->setFont(QFont("Arial"));
  DelBtn = new QPushButton("&Delete");
  LoadBtn = new QPushButton("&Load from File...");
  SaveBtn = new QPushButton("&Save to File...");
  OkBtn = new QPushButton("OK");
  CancelBtn = new QPushButton("Cancel");
  auto* side = new QVBoxLayout;
  side->addWidget(DelBtn);
  side->addWidget(LoadBtn);
  side->addWidget(SaveBtn);
  side->addStretch(1);
  side->addWidget(OkBtn);
  side->addWidget(CancelBtn);
  grid->addWidget(PatternEdt, 0, 0);
  grid->addWidget(AddBtn, 0, 1);
  grid->addWidget(PatternLstBx, 1, 0);
  grid->addLayout(side, 1, 1);
  layout->addLayout(grid);

  std::vector<QString> qforms;
  for (const AnsiString& f : forms) qforms.push_back(Q(f));
  SetForms(qforms);
  PatternEdt->setText(text);

  connect(PatternEdt, &QLineEdit::textChanged, this, [this] { UpdateState(true); });
  connect(PatternLstBx, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    updating_ = true;
    PatternEdt->setText(item->text());
    updating_ = false;
    UpdateState(false);
  });
  connect(AddBtn, &QPushButton::clicked, this, [this] { AddBtnClick(); });
  connect(DelBtn, &QPushButton::clicked, this, [this] { DelBtnClick(); });
  connect(OkBtn, &QPushButton::clicked, this, [this] { OkBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
  connect(LoadBtn, &QPushButton::clicked, this, [this] {
    QFileDialog dialog(this, "Load Hyphenation Patterns", Q(ProgramLocation().Folder),
                       "Text Files (*.txt);;All Files (*.*)");
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix("txt");
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) LoadFrom(dialog.selectedFiles().front());
  });
  connect(SaveBtn, &QPushButton::clicked, this, [this] {
    // The program folder may not be writable: the user's data folder takes the lists then.
    QString folder = Q(ProgramLocation().Folder);
    if (folder.isEmpty() || !QFileInfo(folder).isWritable()) folder = Q(GetDataFolder(dfkUserAppData));
    QFileDialog dialog(this, "Save Hyphenation Patterns", QDir(folder).filePath(FreeSaveName(folder)),
                       "Text Files (*.txt)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("txt");
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() && !SaveTo(dialog.selectedFiles().front()))
      ShowError("Cannot create file \"" + dialog.selectedFiles().front().toStdString() + "\".");
  });
  UpdateState(true);
}

QString TCustomizeHyphForm::Pattern() const {
  QString p = PatternEdt->text();
  p.remove(' ');
  while (p.contains("--")) p.replace("--", "-");
  while (p.startsWith('-')) p.remove(0, 1);
  while (p.endsWith('-')) p.chop(1);
  return p;
}

void TCustomizeHyphForm::SetForms(const std::vector<QString>& forms) {
  std::vector<std::size_t> order(forms.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return HyphenationKey(forms[a]) < HyphenationKey(forms[b]); });
  keys_.clear();
  PatternLstBx->clear();
  for (std::size_t i : order) {
    if (forms[i].isEmpty()) continue;
    keys_.push_back(HyphenationKey(forms[i]));
    PatternLstBx->addItem(forms[i]);
  }
}

std::vector<AnsiString> TCustomizeHyphForm::Forms() const {
  std::vector<AnsiString> out;
  for (int i = 0; i < PatternLstBx->count(); ++i) out.push_back(A(PatternLstBx->item(i)->text()));
  return out;
}

void TCustomizeHyphForm::UpdateState(bool scroll) {
  if (updating_) return;
  updating_ = true;
  const QString p = Pattern();
  const QString key = HyphenationKey(p);
  if (!key.isEmpty()) {
    for (std::size_t i = 0; i < keys_.size(); ++i) {
      if (!keys_[i].startsWith(key)) continue;
      PatternLstBx->setCurrentRow(static_cast<int>(i));
      if (scroll) PatternLstBx->scrollToItem(PatternLstBx->item(static_cast<int>(i)));
      break;
    }
  }
  bool listed = false;
  for (int i = 0; i < PatternLstBx->count(); ++i)
    if (PatternLstBx->item(i)->text() == p) listed = true;
  AddBtn->setEnabled(!p.isEmpty() && !listed);
  const int row = PatternLstBx->currentRow();
  const bool replaces = row >= 0 && keys_[static_cast<std::size_t>(row)] == key;
  AddBtn->setText(replaces ? "&Replace" : "&Add");
  DelBtn->setEnabled(row >= 0);
  updating_ = false;
}

void TCustomizeHyphForm::AddBtnClick() {
  const QString p = Pattern();
  if (p.isEmpty()) return;
  const QString key = HyphenationKey(p);
  const int row = PatternLstBx->currentRow();
  if (row >= 0 && keys_[static_cast<std::size_t>(row)] == key) {
    PatternLstBx->item(row)->setText(p);
  } else {
    const auto at = std::upper_bound(keys_.begin(), keys_.end(), key);
    const int index = static_cast<int>(at - keys_.begin());
    keys_.insert(at, key);
    PatternLstBx->insertItem(index, p);
    PatternLstBx->setCurrentRow(index);
  }
  UpdateState(true);
}

void TCustomizeHyphForm::DelBtnClick() {
  const int row = PatternLstBx->currentRow();
  if (row < 0) return;
  keys_.erase(keys_.begin() + row);
  delete PatternLstBx->takeItem(row);
  const int next = std::min(row, PatternLstBx->count() - 1);
  updating_ = true;
  if (next >= 0) {
    PatternLstBx->setCurrentRow(next);
    PatternEdt->setText(PatternLstBx->item(next)->text());
  } else {
    PatternEdt->clear();
  }
  updating_ = false;
  UpdateState(true);
}

void TCustomizeHyphForm::OkBtnClick() {
  if (AddBtn->isEnabled()) {
    const AnsiString p = A(Pattern());
    if (ShowMessageBox("Are you sure that you want to close this dialog without adding the \"" + p + "\" pattern?",
                       mkConfirmation, mbsYesNo) != mrYes)
      return;
  }
  accept();
}

bool TCustomizeHyphForm::LoadFrom(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  std::vector<QString> lines;
  for (const QByteArray& raw : file.readAll().split('\n')) {
    QString line = QString::fromLatin1(raw).trimmed();
    if (!line.isEmpty()) lines.push_back(line);
  }
  SetForms(lines);
  PatternEdt->clear();
  UpdateState(true);
  return true;
}

bool TCustomizeHyphForm::SaveTo(const QString& fileName) const {
  QFile file(fileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  for (int i = 0; i < PatternLstBx->count(); ++i) file.write((PatternLstBx->item(i)->text() + "\r\n").toLatin1());
  return file.flush();
}

QString TCustomizeHyphForm::FreeSaveName(const QString& folder) {
  for (int n = 1;; ++n) {
    const QString name = QString("Hyphenation Patterns %1.txt").arg(n);
    if (!QFileInfo::exists(QDir(folder).filePath(name))) return name;
  }
}

bool ShowCustomizeHyphenation(std::vector<AnsiString>& forms, const QString& languageName, const QString& text,
                              QWidget* parent) {
  TCustomizeHyphForm form(parent, languageName, forms, text);
  if (form.exec() != QDialog::Accepted) return false;
  forms = form.Forms();
  return true;
}

}  // namespace dialogs
