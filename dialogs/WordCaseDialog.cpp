/*
 * Asks under which capitalisation a word enters a user dictionary, and answers the language tools'
 * requests with dialogs. A request reaches TDialogLanguageSeams, which calls the free
 * ChooseWordCase; that works out the word's forms, runs the modal form when a question is needed
 * and writes the picked form back. String lists are edited in a wide-character copy, and the other
 * requests go on to the seams registered earlier.
 */
#include "dialogs/WordCaseDialog.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QRadioButton>

#include "foundation/MessageBox.h"
#include "foundation/Unicode.h"
#include "foundation/WideStringList.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/QtText.h"
#include "foundation/ui/StringEditors.h"
#include "language/Spellcheck.h"

namespace {

QString Lines(std::initializer_list<AnsiString> forms) {
  QStringList out;
  for (const AnsiString& f : forms) out << AnsiToQ(f);
  return out.join(QLatin1Char('\n'));
}

}  // namespace

TAdjustWordCaseFrm::TAdjustWordCaseFrm(QWidget* parent, const TWordCaseForms& forms)
    : TStdDlgForm(parent, 480, 250) {
  setObjectName(QStringLiteral("AdjustWordCaseFrm"));
  setWindowTitle(QStringLiteral("Add Word To Dictionary"));
  auto* intro = new QLabel(
      QStringLiteral("You are about to add a word containing capital letters to the current user dictionary. It is "
                     "important to add this word with proper capitalization. Otherwise, Quorvell might not be able "
                     "to detect wrongly capitalized forms of this word nor suggest proper replacements in the "
                     "future. Please select one of the following options, then click OK:"),
      this);
  intro->setWordWrap(true);
  intro->setGeometry(9, 8, 462, 64);
  // Position i ties together the text, caption, button and label of one choice, and Choice()
  // reports it as i + 1, so these arrays must keep the same order.
  const char* texts[] = {
      "This word can be written entirely in &lower case, and three capitalization patterns are possible for this "
      "word:",
      "The &first letter of this word is always in upper case, and only two capitalization patterns are possible "
      "for this word:",
      "This word is always written entirely in &upper case:"};
  const QString captions[] = {Lines({forms.Lower, forms.Capital, forms.Upper}), Lines({forms.Capital, forms.Upper}),
                              Lines({forms.Upper})};
  QRadioButton** buttons[] = {&RadBtn1, &RadBtn2, &RadBtn3};
  QLabel** labels[] = {&L1, &L2, &L3};
  QFont bold(QStringLiteral("Arial"));
  bold.setBold(true);
  for (int i = 0; i < 3; ++i) {
    auto* b = new QRadioButton(QString::fromUtf8(texts[i]), this);
    b->setObjectName(QStringLiteral("RadBtn%1").arg(i + 1));
    b->setGeometry(9 + i * 156, 78, 150, 64);
    *buttons[i] = b;
    auto* l = new QLabel(captions[i], this);
    l->setObjectName(QStringLiteral("L%1").arg(i + 1));
    l->setFont(bold);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l->setGeometry(9 + i * 156, 146, 150, 56);
    // A QLabel does nothing on a click by itself; the filter makes it act for the button above it.
    l->installEventFilter(this);
    *labels[i] = l;
  }
  RadBtn1->installEventFilter(this);
  (forms.Preselected == 3 ? RadBtn3 : forms.Preselected == 1 ? RadBtn1 : RadBtn2)->setChecked(true);
}

int TAdjustWordCaseFrm::Choice() const { return RadBtn1->isChecked() ? 1 : RadBtn3->isChecked() ? 3 : 2; }

// A press on a caption checks and focuses its button; a double click also goes on to
// DlgButtonsClick without a sender. Handled events return true and go no further, the rest pass to
// the base form.
bool TAdjustWordCaseFrm::eventFilter(QObject* watched, QEvent* event) {
  const bool press = event->type() == QEvent::MouseButtonPress;
  const bool dbl = event->type() == QEvent::MouseButtonDblClick;
  if (press || dbl) {
    QRadioButton* target = watched == L1 ? RadBtn1 : watched == L2 ? RadBtn2 : watched == L3 ? RadBtn3 : nullptr;
    if (target != nullptr) {
      target->setChecked(true);
      target->setFocus();
    }
    if (dbl && (target != nullptr || watched == RadBtn1)) {
      // The filter sees this event before the button and swallows it, so the button has to be
      // checked here.
      if (watched == RadBtn1) RadBtn1->setChecked(true);
      DlgButtonsClick(nullptr);
      return true;
    }
    if (target != nullptr) return true;
  }
  return TStdDlgForm::eventFilter(watched, event);
}

// True with the word unchanged when there is nothing to ask; a cancelled form leaves the word as
// it was too.
bool ChooseWordCase(QWidget* parent, AnsiString& word, std::int32_t language) {
  const TLexiconCollation collation(language);
  const TWordCaseForms forms = WordCaseForms(collation, word, language);
  if (!forms.Ask) return true;
  TAdjustWordCaseFrm form(parent, forms);
  if (form.exec() != mrOk) return false;
  word = form.Choice() == 1 ? forms.Lower : form.Choice() == 3 ? forms.Upper : forms.Capital;
  return true;
}

bool TDialogLanguageSeams::ChooseWordCase(TSpellchecker& spellchecker, AnsiString& word) {
  // The :: is needed: the bare name would find this member, which hides the free function.
  return ::ChooseWordCase(QApplication::activeWindow(), word, spellchecker.LangId);
}

bool TDialogLanguageSeams::EditStringList(std::vector<AnsiString>& words, std::int32_t language,
                                          const AnsiString& label, const AnsiString& title) {
  TWideStringList list;
  for (const AnsiString& w : words) list.Add(AnsiToWide(w));
  if (!ShowStringListEditDialog(list, nullptr, title, label, language, 0, true, {}, {}, {})) return false;
  // Reached only once the editor was confirmed, so a cancelled edit leaves the caller's words
  // intact. Entries left empty are dropped.
  words.clear();
  for (std::int32_t i = 0; i < list.Count(); ++i) {
    const AnsiString w = WideToAnsi(list.GetString(i));
    if (!w.empty()) words.push_back(w);
  }
  return true;
}

std::vector<AnsiString> TDialogLanguageSeams::AutocorrectExceptions(std::int32_t language) {
  return Next().AutocorrectExceptions(language);
}

std::vector<std::pair<AnsiString, std::int32_t>> TDialogLanguageSeams::AutocorrectReplacementKeys(std::int32_t language) {
  return Next().AutocorrectReplacementKeys(language);
}

bool TDialogLanguageSeams::AcceptUnaccentedCapitals(std::int32_t language) {
  return Next().AcceptUnaccentedCapitals(language);
}

// seams_ takes what the slot holds at this moment, and only then does scope_ register seams_. The
// declaration order in the class fixes this, and also destroys scope_ before the seams it refers
// to.
TDialogLanguageSeamsScope::TDialogLanguageSeamsScope()
    : seams_(LanguageToolSeamsSlot.Registered()), scope_(LanguageToolSeamsSlot, seams_) {}
