/*
 * Runs interactive spellchecking with one dialog that is reused from word to word. RunSpellcheck
 * and SpellcheckWordAtCaret register the dialog service for the length of a run;
 * ShowSpellcheckDialog then loads a word into the form with Prepare, runs it and hands back the
 * result that a button stored through Finish. Words are held as bytes in the language's code page
 * and converted on their way into and out of the form's fields. A wish to check the whole document
 * travels back through the manager flag mfRecheckWholeDocument, as the dialog itself can only
 * report a result for one word.
 */
#include "dialogs/SpellcheckDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QHelpEvent>
#include <QPushButton>
#include <QToolTip>

#include <algorithm>
#include <map>

#include "dialogs/DefaultLanguageDialog.h"
#include "dialogs/SpellingActions.h"
#include "document/Document.h"
#include "document/LanguageServices.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/Unicode.h"
#include "foundation/ui/QtText.h"
#include "language/BackgroundSpellcheck.h"
#include "language/Spellcheck.h"
#include "dialogs/WordCaseDialog.h"

namespace {

// Replaces each %s with the next argument; when the arguments run out, it leaves nothing in its
// place. Other percent signs are copied as they are, and inserted text is not searched again, so a
// word containing %s does no harm.
AnsiString Fill(const char* pattern, const std::vector<AnsiString>& args) {
  AnsiString out;
  std::size_t next = 0;
  for (const char* p = pattern; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      if (next < args.size()) out += args[next++];
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

// A lexicon's file name without folder and extension.
AnsiString LexiconCaption(const AnsiString& path) {
  // Only the last extension goes: "dict/user.en.dic" becomes "user.en". A name that starts with
  // its only dot, such as ".dic", is kept whole, as it would otherwise be empty.
  AnsiString name = path;
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != AnsiString::npos) name.erase(0, slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != AnsiString::npos && dot > 0) name.erase(dot);
  return name;
}

AnsiString LanguageNameOf(std::int32_t language) {
  AnsiString name;
  GetLanguageName(language, name);
  return name;
}

// The lexicon chosen last with each spellchecker, for the rest of the program run.
std::map<const TSpellchecker*, int>& LastLexicons() {
  // Keyed by the spellchecker's address. A spellchecker not seen before gets index 0 from the
  // map's operator[].
  static std::map<const TSpellchecker*, int> last;
  return last;
}

}  // namespace

TSpellcheckForm::TSpellcheckForm(QWidget* parent) : TFormEx(parent) {
  setObjectName(QStringLiteral("SpellcheckForm"));
  setFixedSize(364, 176);
  const QFont arial(QStringLiteral("Arial"));
  MisspeltWordLbl = new QLabel(QStringLiteral("&Missing from the dictionary:"), this);
  MisspeltWordLbl->setGeometry(8, 6, 170, 16);
  MisspeltWordEdt = new QLineEdit(this);
  MisspeltWordEdt->setObjectName(QStringLiteral("MisspeltWordEdt"));
  MisspeltWordEdt->setGeometry(8, 22, 170, 22);
  MisspeltWordEdt->setReadOnly(true);
  MisspeltWordEdt->setMaxLength(63);
  MisspeltWordEdt->setFont(arial);
  MisspeltWordLbl->setBuddy(MisspeltWordEdt);
  auto* replacement = new QLabel(QStringLiteral("Suggested &replacement:"), this);
  replacement->setGeometry(8, 48, 170, 16);
  RplcWithEdt = new QLineEdit(this);
  RplcWithEdt->setObjectName(QStringLiteral("RplcWithEdt"));
  RplcWithEdt->setGeometry(8, 64, 170, 22);
  RplcWithEdt->setMaxLength(63);
  RplcWithEdt->setFont(arial);
  replacement->setBuddy(RplcWithEdt);
  SuggestLstBx = new QListWidget(this);
  SuggestLstBx->setObjectName(QStringLiteral("SuggestLstBx"));
  SuggestLstBx->setGeometry(8, 90, 170, 52);
  SuggestLstBx->setFont(arial);
  LexCmbBx = new QComboBox(this);
  LexCmbBx->setObjectName(QStringLiteral("LexCmbBx"));
  LexCmbBx->setGeometry(8, 148, 110, 22);
  EditLexBtn = new QPushButton(QStringLiteral("E&dit..."), this);
  EditLexBtn->setObjectName(QStringLiteral("EditLexBtn"));
  EditLexBtn->setGeometry(122, 147, 56, 24);

  // The tag given here is the case number in ButtonClick; the two lists must be kept in step.
  auto button = [this](QPushButton*& b, const char* name, const char* text, int tag, int x, int y, int w) {
    b = new QPushButton(QString::fromUtf8(text), this);
    b->setObjectName(QString::fromUtf8(name));
    b->setGeometry(x, y, w, 24);
    // Without this, a button that gets the focus would become the default one. Enter is meant for
    // ChangeBtn.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, tag] { ButtonClick(tag); });
  };
  button(ChangeBtn, "ChangeBtn", "&Change", 0, 186, 6, 84);
  button(ChangeAllBtn, "ChangeAllBtn", "C&hange All", 1, 274, 6, 84);
  button(IgnoreBtn, "IgnoreBtn", "&Ignore", 2, 186, 34, 84);
  button(IgnoreAllBtn, "IgnoreAllBtn", "Ignore A&ll", 3, 274, 34, 84);
  button(AddToLexBtn, "AddToLexBtn", "&Add Document Word to Dictionary", 4, 186, 62, 172);
  button(AddReplacementToLexBtn, "AddReplacementToLexBtn", "Add Sugg. R&eplacement to Dictionary", 5, 186, 90, 172);
  button(CancelBtn, "CancelBtn", "Cancel", 7, 274, 147, 84);
  ChangeBtn->setDefault(true);
  connect(EditLexBtn, &QPushButton::clicked, this, [this] { ButtonClick(6); });

  connect(SuggestLstBx, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    // The "(no suggestions)" row has no item flags, so this test keeps its text from becoming the
    // replacement.
    if (item != nullptr && (item->flags() & Qt::ItemIsEnabled)) RplcWithEdt->setText(item->text());
  });
  connect(SuggestLstBx, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    if (item == nullptr || !(item->flags() & Qt::ItemIsEnabled)) return;
    RplcWithEdt->setText(item->text());
    // A double click stands for choosing the suggestion and pressing Change.
    ButtonClick(0);
  });
  // The hints quote the replacement and depend on the chosen dictionary, so both controls renew
  // them.
  connect(RplcWithEdt, &QLineEdit::textChanged, this, [this] { UpdateHints(); });
  connect(LexCmbBx, &QComboBox::currentIndexChanged, this, [this] { UpdateHints(); });
}

QString TSpellcheckForm::FromLanguage(const AnsiString& text) const { return AnsiToQInCodePage(text, codePage_); }

AnsiString TSpellcheckForm::ToLanguage(const QString& text) const {
  AnsiString bytes;
  // Empty text is returned as empty bytes at once. If there is no code page, or the conversion
  // yields nothing, the general conversion below is used instead.
  if (codePage_ != 0 && (text.isEmpty() || WideToAnsiInCodePage(QToWide(text), codePage_, bytes) > 0)) return bytes;
  return QToAnsi(text);
}

AnsiString TSpellcheckForm::Replacement() const { return ToLanguage(RplcWithEdt->text()); }

void TSpellcheckForm::FillLexicons() {
  // Signals are blocked while the box is refilled, so callers have to run UpdateHints themselves
  // afterwards.
  LexCmbBx->blockSignals(true);
  LexCmbBx->clear();
  if (spellchecker_ != nullptr)
    for (const TLexiconName& name : spellchecker_->EditableLexiconNames)
      LexCmbBx->addItem(AnsiToQ(LexiconCaption(name.Path)));
  const int count = LexCmbBx->count();
  // The remembered index may be too high for the present list: a stored 3 with two dictionaries
  // becomes 1.
  if (count > 0) LexCmbBx->setCurrentIndex(std::clamp(LastLexicons()[spellchecker_], 0, count - 1));
  LexCmbBx->setEnabled(count > 0);
  EditLexBtn->setEnabled(count > 0);
  LexCmbBx->blockSignals(false);
}

void TSpellcheckForm::Prepare(TSpellchecker& spellchecker, const AnsiString& word,
                              const std::vector<AnsiString>& suggestions, bool doubled, bool limited,
                              const AnsiString& replacement) {
  // The form is reused, so whatever the last word left behind must be set anew here. The
  // spellchecker is kept as a pointer and has to outlive the dialog's run.
  spellchecker_ = &spellchecker;
  word_ = word;
  limited_ = limited;
  // Stands until Finish stores something else, so a dialog closed in another way counts as
  // cancelled.
  result_ = SpellDlgCancel;
  // Must precede the calls of FromLanguage below, which convert with this code page.
  codePage_ = GetLanguageCodePage(spellchecker.LangId);
  setWindowTitle(AnsiToQ(Fill("Spellcheck - %s", {LanguageNameOf(spellchecker.LangId)})));
  MisspeltWordLbl->setText(doubled ? QStringLiteral("&Doubled words:") : QStringLiteral("&Missing from the dictionary:"));
  MisspeltWordEdt->setText(FromLanguage(word));
  // The hints would otherwise be built with the previous dictionary list; they are renewed once at
  // the end.
  RplcWithEdt->blockSignals(true);
  RplcWithEdt->setText(FromLanguage(replacement));
  RplcWithEdt->blockSignals(false);
  RplcWithEdt->selectAll();
  SuggestLstBx->clear();
  // For a doubled word, the list holds just the proposed replacement and the suggestions are
  // ignored.
  const std::vector<AnsiString> items = doubled ? std::vector<AnsiString>{replacement} : suggestions;
  for (const AnsiString& s : items) {
    SuggestLstBx->addItem(FromLanguage(s));
    // Selects the first suggestion equal to the replacement; later duplicates do not move the
    // selection.
    if (s == replacement && SuggestLstBx->currentRow() < 0) SuggestLstBx->setCurrentRow(SuggestLstBx->count() - 1);
  }
  if (items.empty()) {
    auto* none = new QListWidgetItem(QStringLiteral("(no suggestions)"), SuggestLstBx);
    none->setFlags(Qt::NoItemFlags);
    none->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
  }
  SuggestLstBx->setEnabled(!items.empty());
  IgnoreBtn->setEnabled(!limited);
  // Comes before UpdateHints, which reads the dictionary box.
  FillLexicons();
  UpdateHints();
  RplcWithEdt->setFocus();
}

void TSpellcheckForm::UpdateHints() {
  const AnsiString word = ToLanguage(MisspeltWordEdt->text());
  const AnsiString replacement = Replacement();
  // Without a dictionary, the two Add buttons get an empty hint, and TSlowHints shows none for
  // them.
  const bool lexicon = LexCmbBx->isEnabled() && LexCmbBx->currentIndex() >= 0;
  ChangeBtn->setToolTip(FromLanguage(Fill("Replace current document occurence of \"%s\" with \"%s\"", {word, replacement})));
  ChangeAllBtn->setToolTip(FromLanguage(Fill("Replace all document occurences of \"%s\" with \"%s\"", {word, replacement})));
  IgnoreBtn->setToolTip(FromLanguage(Fill("Ignore current document occurence of \"%s\"", {word})));
  IgnoreAllBtn->setToolTip(FromLanguage(Fill("Ignore all document occurences of \"%s\"", {word})));
  AddToLexBtn->setToolTip(lexicon ? FromLanguage(Fill("Add document word \"%s\" to current user dictionary", {word})) : QString());
  AddReplacementToLexBtn->setToolTip(
      lexicon && !replacement.empty()
          ? FromLanguage(Fill("Suggested replacement \"%s\"\nis added to the current user dictionary\nand substitutes for "
                         "the document word",
                         {replacement}))
          : QString());
}

// Both Add buttons go through here. The result is true only if there is a dictionary to write to,
// whether it was there before or has just been created with the user's consent.
bool TSpellcheckForm::EnsureUserDictionary() {
  if (spellchecker_ == nullptr) return false;
  if (!spellchecker_->EditableLexiconNames.empty()) return true;
  const AnsiString question = Fill(
      "No custom dictionary is currently available for this language (%s). Would you like to create one?",
      {LanguageNameOf(spellchecker_->LangId)});
  if (ShowMessageBox(question, mkConfirmation, mbsYesNo) != mrYes) return false;
  spellchecker_->AddLexicon(GetNewUserDictionaryFileName(*spellchecker_), LexEditableCreate);
  // Points at the last entry, so that FillLexicons selects the new dictionary. Had none been added
  // to an empty list, this would be -1, which the clamp in FillLexicons later turns into 0.
  LastLexicons()[spellchecker_] = static_cast<int>(spellchecker_->EditableLexiconNames.size()) - 1;
  FillLexicons();
  UpdateHints();
  // The list is asked again instead of assuming that the creation worked.
  return !spellchecker_->EditableLexiconNames.empty();
}

void TSpellcheckForm::Finish(int result) {
  result_ = result;
  // The dictionary choice is remembered on cancel as well.
  if (spellchecker_ != nullptr && LexCmbBx->currentIndex() >= 0) LastLexicons()[spellchecker_] = LexCmbBx->currentIndex();
  if (result == SpellDlgCancel)
    QDialog::done(QDialog::Rejected);
  else
    QDialog::done(QDialog::Accepted);
}

void TSpellcheckForm::ButtonClick(int tag) {
  // Before the first Prepare there is no word to act on.
  if (spellchecker_ == nullptr) return Finish(SpellDlgCancel);
  const AnsiString replacement = Replacement();
  switch (tag) {
    case 0: return Finish(SpellDlgChange);
    case 1:
      // In a limited check, Change All cannot be carried out. With the user's agreement the flag
      // is left for the code that started the run and the dialog closes as cancelled; with a No
      // the dialog stays open.
      if (limited_) {
        if (ShowMessageBox("This function requires spellchecking of the entire document.\r\rDo you want Quorvell to "
                           "start spellchecking the whole document?",
                           mkConfirmation, mbsYesNo) == mrYes) {
          spellchecker_->Manager().ManagerFlags |= mfRecheckWholeDocument;
          Finish(SpellDlgCancel);
        }
        return;
      }
      // The pair serves the occurrences still to come; the current one is replaced through the
      // Change result.
      AddChangeAllPair(*spellchecker_, word_, replacement);
      // With "Spellchecker's Change All adds to this list" the pair joins AutoCorrect too.
      if (const TOptions* o = Options(); o != nullptr && o->Autocorrect.SplChkrAdds)
        AddAutoCorrectPair(spellchecker_->LangId, word_, replacement);
      return Finish(SpellDlgChange);
    case 2: return Finish(SpellDlgIgnore);
    case 3:
      spellchecker_->IgnoreAll(word_);
      // The background check's display is renewed, so that the word is no longer marked where it
      // was before.
      spellchecker_->Manager().Background().RepaintAll();
      return Finish(SpellDlgIgnore);
    case 4:
      // The dialog closes only when the word was really added; a refusal or failure leaves it open
      // for another choice. An index of -1 is raised to 0.
      if (EnsureUserDictionary() && spellchecker_->AddUserWord(word_, std::max(LexCmbBx->currentIndex(), 0)))
        Finish(SpellDlgIgnore);
      return;
    case 5:
      if (replacement.empty()) {
        RplcWithEdt->setFocus();
        ShowInformation("Please specify the word you want added to the dictionary.");
        return;
      }
      if (EnsureUserDictionary() && spellchecker_->AddUserWord(replacement, std::max(LexCmbBx->currentIndex(), 0)))
        Finish(SpellDlgChange);
      return;
    case 6:
      // Editing a dictionary decides nothing about the word, so the dialog stays open.
      if (LexCmbBx->currentIndex() >= 0) spellchecker_->EditUserDictionary(LexCmbBx->currentIndex());
      return;
    default: return Finish(SpellDlgCancel);
  }
}

// Delays the hints of the form's push buttons by filtering their events. Buttons added to the form
// later are not covered.
TSlowHints::TSlowHints(QWidget* form) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] { Show(); });
  rest_.start();
  for (QPushButton* button : form->findChildren<QPushButton*>()) {
    button->installEventFilter(this);
    watched_.emplace_back(button);
  }
}

TSlowHints::~TSlowHints() {
  // The pointers are guarded and become null when a button is destroyed, so such entries are
  // skipped.
  for (const QPointer<QWidget>& w : watched_)
    if (w) w->removeEventFilter(this);
}

int TSlowHints::DelayLeft(bool hintShown, qint64 restedMs) {
  // Time the mouse has already rested counts towards the pause. If the pause were 1000 ms, 700 ms
  // of rest would leave 300, and 1200 ms would leave 0, meaning at once. The shorter pause applies
  // when a hint is already on screen.
  const qint64 left = (hintShown ? ShortPause : Pause) - restedMs;
  return left > 0 ? static_cast<int>(left) : 0;
}

void TSlowHints::Show() {
  // Checked again here because the timer may fire later, when the button is hidden or its hint has
  // been emptied.
  if (pending_ == nullptr || !pending_->isVisible() || pending_->toolTip().isEmpty()) return;
  QToolTip::showText(globalPos_, pending_->toolTip(), pending_, QRect(), HidePause);
}

bool TSlowHints::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr) return false;
  switch (event->type()) {
    case QEvent::Enter:
    case QEvent::MouseMove:
      // Movement starts the rest anew, except on the button whose hint is already waiting for the
      // timer.
      if (widget != pending_ || !timer_.isActive()) rest_.restart();
      return false;
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
      // Leaving or pressing the button drops the waiting hint, so that it does not appear over
      // something else.
      timer_.stop();
      pending_ = nullptr;
      return false;
    case QEvent::ToolTip: {
      const auto* help = static_cast<QHelpEvent*>(event);
      pending_ = widget;
      globalPos_ = help->globalPos();
      const int left = DelayLeft(QToolTip::isVisible(), rest_.elapsed());
      if (left == 0)
        Show();
      else
        timer_.start(left);
      // Reporting the event as handled stops Qt from showing the hint itself without the longer
      // delay.
      return true;
    }
    default: return false;
  }
}

int TSpellcheckDialogService::ShowSpellcheckDialog(TSpellchecker& spellchecker, const AnsiString& word,
                                                   const std::vector<AnsiString>& suggestions, bool doubled,
                                                   bool limited, AnsiString& replacement) {
  // Created at the first word, with the window active at that moment as its parent, and then kept.
  if (form_ == nullptr) form_ = new TSpellcheckForm(QApplication::activeWindow());
  form_->Prepare(spellchecker, word, suggestions, doubled, limited, replacement);
  // Centred over the main window, its bottom on the window's bottom edge.
  if (QWidget* main = form_->parentWidget() != nullptr ? form_->parentWidget()->window() : nullptr) {
    const QRect r = main->frameGeometry();
    form_->move(r.center().x() - form_->width() / 2, r.bottom() - form_->frameGeometry().height());
  }
  {
    // Lives just as long as the dialog runs; its destructor takes the event filters off the form's
    // buttons again.
    TSlowHints hints(form_);
    form_->exec();
  }
  const int result = form_->Result();
  // Written only for Change, so for other results the caller keeps the replacement it passed in.
  // The field is read after the dialog has closed, which works because the form still exists.
  if (result == SpellDlgChange) replacement = form_->Replacement();
  return result;
}

bool TSpellcheckDialogService::ChooseLanguage(std::int32_t& language) {
  std::int32_t chosen = NotSet;
  // The caller's language is left untouched on cancel or when nothing was chosen.
  if (!RunLanguageChooser(QApplication::activeWindow(), "Language", 16000, chosen) || chosen == NotSet) return false;
  language = chosen;
  return true;
}

namespace {

TSpellcheckDialogService& DialogService() {
  // One instance for the whole program run, which is what lets the form be reused.
  static TSpellcheckDialogService service;
  return service;
}

}  // namespace

void RunSpellcheck(TDoc& doc) {
  LanguageServices().CheckPendingWord(doc, true);
  // The service is registered until the function returns; the check below finds the dialog through
  // it.
  platform::TScopedService<ISpellcheckDialog> scope(SpellcheckDialogSlot, DialogService());
  TDialogLanguageSeamsScope seams;
  TSpellcheckManager& manager = GetSpellcheckManager();
  // Clears a request left over from an earlier run.
  manager.ManagerFlags &= static_cast<std::uint8_t>(~mfRecheckWholeDocument);
  CheckDocument(manager, doc, scmInteractive);
}

void ReplaceWordWithSuggestion(TDoc& doc, const AnsiString& suggestion) {
  // Replaces directly and needs no dialog, so no service is registered here.
  CheckDocument(GetSpellcheckManager(), doc, scmReplaceWord, suggestion);
}

void SpellcheckWordAtCaret(TDoc& doc, const TDocRange& word) {
  LanguageServices().CheckPendingWord(doc, true);
  platform::TScopedService<ISpellcheckDialog> scope(SpellcheckDialogSlot, DialogService());
  TDialogLanguageSeamsScope seams;
  TSpellcheckManager& manager = GetSpellcheckManager();
  manager.ManagerFlags &= static_cast<std::uint8_t>(~mfRecheckWholeDocument);
  // The word is selected before the check and the selection removed afterwards, with the caret
  // going back to the word's start.
  doc.SetSelection(word.Start.Par, word.Start.Offset, word.End.Par, word.End.Offset, 2);
  TSpellcheckRun(manager, doc).CheckInteractively(true);
  doc.ClearSelection(1);
  doc.PlaceCaret(word.Start, 4);
  // Set when the user agreed in Change All to check the whole document. The flag is cleared before
  // the full check starts, so that the request is carried out once.
  if ((manager.ManagerFlags & mfRecheckWholeDocument) != 0) {
    manager.ManagerFlags &= static_cast<std::uint8_t>(~mfRecheckWholeDocument);
    CheckDocument(manager, doc, scmInteractive);
  }
}
