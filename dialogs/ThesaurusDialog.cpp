/*
 * Shows the thesaurus entries of a word and lets the user carry one synonym over as the
 * replacement. The lists are chained by signals: LookUp fills the meanings and selects the first,
 * which makes ShowSynonyms fill the synonyms and select the first, which puts its word into
 * ReplaceEdt. ShowThesaurus runs the form and must test DataDamaged before exec, because the
 * constructor already does the first lookup.
 */
#include "dialogs/ThesaurusDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "foundation/MessageBox.h"
#include "foundation/Unicode.h"
#include "foundation/ui/DlgButtons.h"

namespace {

QString Text(const AnsiString& text) { return QString::fromStdString(WideToUtf8(AnsiToWide(text))); }
AnsiString Ansi(const QString& text) { return WideToAnsi(Utf8ToWide(text.toStdString())); }

}  // namespace

AnsiString WordOfSynonym(const AnsiString& synonym) {
  AnsiString word = synonym;
  if (!word.empty() && word.back() == ')') {
    // The last " (" is taken, so one note is removed: "set (up) (verb)" gives "set (up)". A text
    // that starts with " (" is kept whole, as cutting it would leave nothing.
    const std::size_t open = word.rfind(" (");
    if (open != AnsiString::npos && open > 0) word.erase(open);
  }
  return word;
}

TThesaurusForm::TThesaurusForm(QWidget* parent, const AnsiString& word, bool mayReplace)
    : TStdDlgForm(parent, 420, 262) {
  setObjectName(QStringLiteral("ThesaurusForm"));
  setWindowTitle(QStringLiteral("Thesaurus"));
  auto* lookedUp = new QLabel(QStringLiteral("&Looked up:"), this);
  lookedUp->setGeometry(9, 12, 120, 16);
  LookedUpEdt = new QLineEdit(this);
  LookedUpEdt->setObjectName(QStringLiteral("LookedUpEdt"));
  LookedUpEdt->setGeometry(9, 30, 200, 22);
  LookedUpEdt->setMaxLength(63);
  lookedUp->setBuddy(LookedUpEdt);
  auto* replace = new QLabel(QStringLiteral("Replace &with:"), this);
  replace->setGeometry(216, 12, 120, 16);
  ReplaceEdt = new QLineEdit(this);
  ReplaceEdt->setObjectName(QStringLiteral("ReplaceEdt"));
  ReplaceEdt->setGeometry(216, 30, 116, 22);
  ReplaceEdt->setMaxLength(254);
  replace->setBuddy(ReplaceEdt);
  LookUpBtn = new QPushButton(QStringLiteral("Look &Up"), this);
  LookUpBtn->setObjectName(QStringLiteral("LookUpBtn"));
  LookUpBtn->setGeometry(338, 29, 75, 24);
  auto* meanings = new QLabel(QStringLiteral("&Meanings:"), this);
  meanings->setGeometry(9, 60, 120, 16);
  MeaningsLstBx = new QListWidget(this);
  MeaningsLstBx->setObjectName(QStringLiteral("MeaningsLstBx"));
  MeaningsLstBx->setGeometry(9, 78, 200, 176);
  meanings->setBuddy(MeaningsLstBx);
  auto* synonyms = new QLabel(QStringLiteral("&Synonyms:"), this);
  synonyms->setGeometry(216, 60, 120, 16);
  SynonymsLstBx = new QListWidget(this);
  SynonymsLstBx->setObjectName(QStringLiteral("SynonymsLstBx"));
  SynonymsLstBx->setGeometry(216, 78, 197, 176);
  synonyms->setBuddy(SynonymsLstBx);
  Buttons()->Buttons[0]->setText(QStringLiteral("&Replace"));
  Buttons()->Buttons[0]->setEnabled(mayReplace);

  connect(MeaningsLstBx, &QListWidget::currentRowChanged, this, [this] { ShowSynonyms(); });
  connect(SynonymsLstBx, &QListWidget::currentTextChanged, this, [this](const QString& text) {
    // Clearing the list reports an empty text, which must not wipe the replacement.
    if (!text.isEmpty()) ReplaceEdt->setText(Text(WordOfSynonym(Ansi(text))));
  });
  // A double click on a synonym looks it up in turn.
  connect(SynonymsLstBx, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    // The word is copied out of the item before the call, since LookUp clears the list and deletes
    // the item.
    if (item != nullptr) LookUp(WordOfSynonym(Ansi(item->text())));
  });
  connect(LookUpBtn, &QPushButton::clicked, this, [this] { LookUp(Ansi(ReplaceEdt->text().trimmed())); });
  // Comes after the connections, because the first fill depends on them to reach the synonyms and
  // ReplaceEdt.
  LookUp(word);
}

bool TThesaurusForm::LookUp(const AnsiString& word) {
  LookedUpEdt->setText(Text(word));
  MeaningsLstBx->clear();
  SynonymsLstBx->clear();
  AnsiString error;
  if (!ThesaurusServicesSlot.Get().Lookup(word, meanings_, error)) {
    meanings_.clear();
    // reject() closes a dialog that is running but does not stop a later exec, so a failure inside
    // the constructor is passed on through this flag.
    DataDamaged = true;
    ShowError(error);
    reject();
    return false;
  }
  // A word without entries is not a failure. The note takes the place of the meanings in a
  // disabled list, and ReplaceEdt keeps its text.
  if (meanings_.empty()) {
    MeaningsLstBx->addItem(word.empty() ? QStringLiteral("(no word)") : QStringLiteral("(not found)"));
    MeaningsLstBx->setEnabled(false);
    return true;
  }
  MeaningsLstBx->setEnabled(true);
  for (const TThesaurusMeaning& m : meanings_) {
    const AnsiString first = m.Synonyms.empty() ? AnsiString() : m.Synonyms.front();
    MeaningsLstBx->addItem(Text(m.PartOfSpeech + " " + first));
  }
  MeaningsLstBx->setCurrentRow(0);
  return true;
}

void TThesaurusForm::ShowSynonyms() {
  SynonymsLstBx->clear();
  const int row = MeaningsLstBx->currentRow();
  // Row -1 occurs while the meanings are being cleared; the upper test covers the "(not found)"
  // row, which has no entry in meanings_.
  if (row < 0 || row >= static_cast<int>(meanings_.size())) return;
  for (const AnsiString& s : meanings_[static_cast<std::size_t>(row)].Synonyms) SynonymsLstBx->addItem(Text(s));
  if (SynonymsLstBx->count() > 0) SynonymsLstBx->setCurrentRow(0);
}

AnsiString TThesaurusForm::Replacement() const { return Ansi(ReplaceEdt->text().trimmed()); }

bool ShowThesaurus(QWidget* parent, const AnsiString& word, bool mayReplace, AnsiString& replacement) {
  TThesaurusForm form(parent, word, mayReplace);
  PlaceDialogWhenShown(&form);
  if (form.DataDamaged) return false;
  if (form.exec() != mrOk || !mayReplace) return false;
  replacement = form.Replacement();
  // An emptied "Replace with" counts as no replacement, even after OK.
  return !replacement.empty();
}
