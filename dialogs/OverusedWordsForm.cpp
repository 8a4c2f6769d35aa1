/*
 * Drives a floating window with three writing checks on the current document: repeated words, word
 * and phrase frequencies, and overlong sentences. Each check reads its settings from the shared
 * options, calls an analysis function, then shows the outcome by moving the caret, selecting
 * ranges or filling the list. Frequency results pass from a cache kept on the document into
 * items_, whose indexes match the list rows, and a snapshot of serials and options decides whether
 * a new count is needed. Button states are recomputed in one place, UpdateButtons, after each
 * change. A count stopped with Escape sets aborted_, which blocks further counting until Resume
 * clears it.
 */
#include "dialogs/OverusedWordsForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "docmanager/ClipboardManager.h"
#include "docmanager/DocDisp.h"
#include "document/Caret.h"
#include "document/Document.h"
#include "document/Statistics.h"
#include "foundation/Languages.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/OptionsHolder.h"
#include "foundation/OverusedWords.h"
#include "foundation/Unicode.h"
#include "foundation/UiServices.h"
#include "foundation/ui/QtText.h"
#include "foundation/ui/StringEditors.h"
#include "language/Repetitions.h"
#include "platform/Clipboard.h"
#include "view/ui/DocMouseServices.h"

namespace {

// Returns a reference into the program's options, so an assignment through it changes them at
// once; the form has no copy to apply or discard.
TOverusedWordsOptions& Settings() { return Options()->OverusedWords; }

QToolButton* ToggleButton(QWidget* parent, const char* text, const char* hint) {
  auto* b = new QToolButton(parent);
  b->setText(QString::fromLatin1(text));
  b->setToolTip(QString::fromLatin1(hint));
  b->setCheckable(true);
  return b;
}

// Takes apart the text of a grouped list item: "run / runs / running" gives three forms. A text
// without the separator, even an empty one, gives one element, so the result has at least one
// entry and callers may use front().
std::vector<AnsiString> SplitForms(const AnsiString& text) {
  std::vector<AnsiString> forms;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(" / ", start);
    forms.push_back(text.substr(start, at == AnsiString::npos ? AnsiString::npos : at - start));
    if (at == AnsiString::npos) break;
    start = at + 3;
  }
  return forms;
}

// Compares through the language's Fold instead of ==, so words count as listed under the same
// equality that AddOrRemoveUnwanted uses when it erases them.
bool Listed(const std::vector<AnsiString>& list, const AnsiString& word, const TOverusedWords_LangData& data) {
  return std::any_of(list.begin(), list.end(), [&](const AnsiString& w) { return data.Fold.Equal(w, word); });
}

AnsiString LanguageName(std::int32_t language) {
  AnsiString name;
  GetLangManager().GetLanguageName(language, name);
  return name;
}

// Whole lists through the string-list editor, one entry a line.
bool EditLines(std::vector<AnsiString>& lines, const AnsiString& caption, const AnsiString& label,
               const char* explanation, int pairsOrGroups) {
  TWideStringList list;
  for (const AnsiString& line : lines) list.Add(AnsiToWide(line));
  TTextValidator validator;
  // 0 checks each line as a pair, a positive number as a group, and a negative one leaves the
  // lines unchecked. EditCustomList passes its tag here (0, 1 or 2) and EditUnwantedWords passes
  // -1.
  if (pairsOrGroups >= 0)
    validator = [pairsOrGroups](const WideString& text) {
      return IsCustomListLineAccepted(WideToAnsi(text), pairsOrGroups == 0);
    };
  // Runs on the editor form to place the note under its list box. The notes use \r for line breaks
  // and QLabel needs \n. The form's height is raised if the note needs the room but is not
  // reduced.
  auto onCreate = [explanation](TStrLstEditForm& form) {
    if (explanation == nullptr) return;
    auto* note = new QLabel(QString::fromLatin1(explanation).replace('\r', '\n'), &form);
    note->setObjectName(QStringLiteral("ExplanationLbl"));
    note->move(form.StrLstBx->x(), form.StrLstBx->geometry().bottom() + 6);
    note->adjustSize();
    form.resize(form.width(), std::max(form.height(), note->geometry().bottom() + 50));
  };
  // Cancelling returns before lines is assigned, so the caller's list keeps its old content. The
  // edits live in the temporary list until then.
  if (!ShowStringListEditDialog(list, nullptr, caption, label, 0, 0, true, onCreate, validator, {})) return false;
  std::vector<AnsiString> result;
  for (std::int32_t i = 0; i < list.Count(); ++i) result.push_back(WideToAnsi(list.GetString(i)));
  lines = pairsOrGroups >= 0 ? CleanCustomListLines(result) : result;
  return true;
}

// Replaces the first %s and no other; a pattern without one comes back unchanged. The value is
// inserted as plain text, so a % inside a language name has no effect.
AnsiString Format(const char* pattern, const AnsiString& value) {
  AnsiString out = pattern;
  const std::size_t at = out.find("%s");
  if (at != AnsiString::npos) out.replace(at, 2, value);
  return out;
}

// An item of the word list: the count right-aligned in bold, the text from 4 pixels (red for
// unwanted words), shortened with "..." where it would run into the count.
class TWordItemDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Draws from the three data roles that ShowItems fills: UserRole is the count, +1 the unwanted
  // flag, +2 the text without the count. The item's own display text holds both parts joined by a
  // tab and is not used here.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    painter->save();
    painter->fillRect(option.rect, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    const QString count = index.data(Qt::UserRole).toString();
    QFont bold = option.font;
    bold.setBold(true);
    const int countWidth = QFontMetrics(bold).horizontalAdvance(count);
    QColor colour = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    // Red replaces the highlight text colour too, so an unwanted word stays red while selected.
    // The count gets its own pen below and keeps the normal colour.
    if (index.data(Qt::UserRole + 1).toBool()) colour = Qt::red;
    painter->setPen(colour);
    painter->setFont(option.font);
    // The 15 pixels are the 4 on the left, the 4 on the right and a gap of 7. With a row 200 wide
    // and a count 20 wide, the text may fill 4 to 169 and the count starts at 176. A very narrow
    // row makes this negative, hence the max with 0 below.
    const int room = option.rect.width() - countWidth - 15;
    const QString text =
        QFontMetrics(option.font).elidedText(index.data(Qt::UserRole + 2).toString(), Qt::ElideRight, std::max(0, room));
    painter->drawText(option.rect.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    painter->setFont(bold);
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(option.rect.adjusted(0, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, count);
    painter->restore();
  }
};

}  // namespace

// Builds the three tabs first, connects the signals next and loads the settings last.
// UpdateControls touches widgets from several tabs, so it can run only once they all exist.
TOverusedWordsForm::TOverusedWordsForm(QWidget* parent) : TFloatingNonModalForm(parent) {
  setObjectName(QStringLiteral("OverusedWordsForm"));
  setWindowTitle(QStringLiteral("Overused Words"));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  SetHelpContext(20020);
  auto* outer = new QVBoxLayout(this);
  PgCtrl = new QTabWidget(this);
  outer->addWidget(PgCtrl);

  // " Repetitions "
  TooCloseTabSheet = new QWidget;
  {
    auto* g = new QGridLayout(TooCloseTabSheet);
    InflectChkBx = new QCheckBox(QStringLiteral("Report in&flected forms"));
    InflectBtn = new QPushButton(QStringLiteral("&Custom..."));
    InflectBtn->setProperty("tag", 1);
    HomophoneChkBx = new QCheckBox(QStringLiteral("Report &homophones"));
    HomophoneBtn = new QPushButton(QStringLiteral("C&ustom..."));
    HomophoneBtn->setProperty("tag", 2);
    auto* distLbl = new QLabel(QStringLiteral("Ign&ore repetitions\nseparated by at least"));
    MinDistUpDnEdt = new QSpinBox;
    // UpdateControls clamps the stored distance to these same limits; change both together.
    MinDistUpDnEdt->setRange(1, 500);
    distLbl->setBuddy(MinDistUpDnEdt);
    PrevBtn = new QPushButton(QStringLiteral("&Previous"));
    NextBtn = new QPushButton(QStringLiteral("&Next"));
    NextBtn->setDefault(true);
    IgnoreBtn = new QPushButton(QStringLiteral("Always &Ignore"));
    IgnoredBtn = new QPushButton(QStringLiteral("Words to I&gnore..."));
    IgnoredBtn->setProperty("tag", 0);
    g->addWidget(InflectChkBx, 0, 0);
    g->addWidget(InflectBtn, 0, 1);
    g->addWidget(HomophoneChkBx, 1, 0);
    g->addWidget(HomophoneBtn, 1, 1);
    g->addWidget(distLbl, 2, 0);
    g->addWidget(MinDistUpDnEdt, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("words")), 2, 2);
    g->addWidget(PrevBtn, 0, 3);
    g->addWidget(NextBtn, 1, 3);
    g->addWidget(IgnoreBtn, 2, 3);
    g->addWidget(IgnoredBtn, 3, 3);
  }
  PgCtrl->addTab(TooCloseTabSheet, QStringLiteral(" Repetitions "));

  // " Frequencies "
  StatsTabSheet = new QWidget;
  {
    auto* v = new QVBoxLayout(StatsTabSheet);
    auto* bar = new QHBoxLayout;
    auto* listLbl = new QLabel(QStringLiteral("&Words && phrases:"));
    bar->addWidget(listLbl);
    SortAZBtn = ToggleButton(StatsTabSheet, "A-Z", "Sort in alphabetical order");
    Sort90Btn = ToggleButton(StatsTabSheet, "9-0", "Sort by frequency");
    UnwantedToTopBtn = ToggleButton(StatsTabSheet, "!", "Bring unwanted words to top");
    InflectedBtn = ToggleButton(StatsTabSheet, "~", "Group inflected forms");
    NumeralsBtn = ToggleButton(StatsTabSheet, "123", "Report numerals");
    PhrasesBtn = ToggleButton(StatsTabSheet, "\"..\"", "Report phrases");
    SortAZBtn->setProperty("tag", 3930);
    Sort90Btn->setProperty("tag", 150340);
    UnwantedToTopBtn->setProperty("tag", 895);
    InflectedBtn->setProperty("tag", 896);
    NumeralsBtn->setProperty("tag", 897);
    PhrasesBtn->setProperty("tag", 898);
    for (QToolButton* b : {SortAZBtn, Sort90Btn, UnwantedToTopBtn, InflectedBtn, NumeralsBtn, PhrasesBtn})
      bar->addWidget(b);
    bar->addStretch();
    v->addLayout(bar);
    auto* row = new QHBoxLayout;
    WordLstBx = new QListWidget;
    WordLstBx->setFont(QFont(QStringLiteral("Arial")));
    WordLstBx->setContextMenuPolicy(Qt::CustomContextMenu);
    // setItemDelegate does not take ownership, so the list is given as the parent and deletes the
    // delegate with itself.
    WordLstBx->setItemDelegate(new TWordItemDelegate(WordLstBx));
    WordLstBx->setUniformItemSizes(true);
    listLbl->setBuddy(WordLstBx);
    row->addWidget(WordLstBx, 1);
    // A child of the list that sits in no layout, so it can cover the list's rows. Its size
    // therefore has to be set by hand, which UpdateButtons does while it is shown.
    AbortedPanel = new QWidget(WordLstBx);
    {
      auto* a = new QVBoxLayout(AbortedPanel);
      auto* text = new QLabel(QStringLiteral("Operation aborted by user."));
      QFont bold = text->font();
      bold.setBold(true);
      text->setFont(bold);
      text->setObjectName(QStringLiteral("AbortedLbl"));
      ResumeBtn = new QPushButton(QStringLiteral("Resume"));
      a->addWidget(text);
      a->addWidget(ResumeBtn);
    }
    AbortedPanel->hide();
    auto* buttons = new QVBoxLayout;
    PrevOccBtn = new QPushButton(QStringLiteral("&Previous Occurence"));
    NextOccBtn = new QPushButton(QStringLiteral("&Next Occurence"));
    SelectAllOccBtn = new QPushButton(QStringLiteral("Select &All Occurences"));
    UnwantedBtn = new QPushButton(QStringLiteral("&Unwanted Words && Phrases..."));
    AddUnwantedBtn = new QPushButton(QStringLiteral("+"));
    AddUnwantedBtn->setToolTip(QStringLiteral("Add highlighted item to Unwanted Words & Phrases"));
    RemoveUnwantedBtn = new QPushButton(QString(QChar(0x2013)));
    RemoveUnwantedBtn->setToolTip(QStringLiteral("Remove highlighted item from Unwanted Words & Phrases"));
    AddUnwantedBtn->setFont(QFont(QStringLiteral("Times New Roman")));
    RemoveUnwantedBtn->setFont(QFont(QStringLiteral("Times New Roman")));
    for (QPushButton* b : {PrevOccBtn, NextOccBtn, SelectAllOccBtn, UnwantedBtn}) buttons->addWidget(b);
    auto* plusMinus = new QHBoxLayout;
    plusMinus->addWidget(AddUnwantedBtn);
    plusMinus->addWidget(RemoveUnwantedBtn);
    buttons->addLayout(plusMinus);
    buttons->addStretch();
    row->addLayout(buttons);
    v->addLayout(row);
  }
  PgCtrl->addTab(StatsTabSheet, QStringLiteral(" Frequencies "));

  // "Overlong Sentences"
  SentTabSheet = new QWidget;
  {
    auto* g = new QGridLayout(SentTabSheet);
    auto* lbl = new QLabel(QStringLiteral("&Sentences of at least"));
    SentSizeEdt = new QSpinBox;
    SentSizeEdt->setRange(2, 500);
    lbl->setBuddy(SentSizeEdt);
    SentPrevBtn = new QPushButton(QStringLiteral("&Previous"));
    SentNextBtn = new QPushButton(QStringLiteral("&Next"));
    SentNextBtn->setDefault(true);
    g->addWidget(lbl, 0, 0);
    g->addWidget(SentSizeEdt, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("words are overlong")), 0, 2);
    g->addWidget(SentPrevBtn, 0, 3);
    g->addWidget(SentNextBtn, 1, 3);
  }
  PgCtrl->addTab(SentTabSheet, QStringLiteral("Overlong Sentences"));

  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  CloseBtn = new QPushButton(QStringLiteral("Close"));
  bottom->addWidget(CloseBtn);
  outer->addLayout(bottom);
  resize(529, 178 + 60);

  SavedLeft = Settings().x;
  SavedTop = Settings().y;

  // Counting starts when the Frequencies tab is opened, not when the window is. The connection is
  // made after the addTab calls because adding the first tab already emits currentChanged.
  connect(PgCtrl, &QTabWidget::currentChanged, this, [this] { RefreshFrequencies(false); });
  connect(InflectChkBx, &QCheckBox::toggled, this, [this](bool on) {
    // Set while UpdateControls loads the boxes from the settings; without this test, loading would
    // run the handler as if the user had clicked.
    if (updating_) return;
    Settings().ReportInflected = on;
    UpdateButtons();
  });
  connect(HomophoneChkBx, &QCheckBox::toggled, this, [this](bool on) {
    if (updating_) return;
    Settings().ReportHomophones = on;
    UpdateButtons();
  });
  connect(InflectBtn, &QPushButton::clicked, this, [this] { EditCustomList(1); });
  connect(HomophoneBtn, &QPushButton::clicked, this, [this] { EditCustomList(2); });
  connect(IgnoredBtn, &QPushButton::clicked, this, [this] { EditCustomList(0); });
  connect(PrevBtn, &QPushButton::clicked, this, [this] { FindRepetition(false); });
  connect(NextBtn, &QPushButton::clicked, this, [this] { FindRepetition(true); });
  connect(IgnoreBtn, &QPushButton::clicked, this, [this] { AlwaysIgnore(); });
  connect(SentPrevBtn, &QPushButton::clicked, this, [this] { FindOverlongSentence(false); });
  connect(SentNextBtn, &QPushButton::clicked, this, [this] { FindOverlongSentence(true); });
  // Stores the position and hides the window. The form object lives on with its list and snapshot
  // until FreeOverusedWordsForm.
  connect(CloseBtn, &QPushButton::clicked, this, [this] {
    Settings().x = x();
    Settings().y = y();
    hide();
  });
  connect(ResumeBtn, &QPushButton::clicked, this, [this] { Resume(); });
  connect(PrevOccBtn, &QPushButton::clicked, this, [this] { GoToOccurrence(false); });
  connect(NextOccBtn, &QPushButton::clicked, this, [this] { GoToOccurrence(true); });
  connect(SelectAllOccBtn, &QPushButton::clicked, this, [this] { SelectAllOccurrences(); });
  connect(WordLstBx, &QListWidget::itemDoubleClicked, this, [this] { SelectAllOccurrences(); });
  connect(WordLstBx, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
  connect(UnwantedBtn, &QPushButton::clicked, this, [this] { EditUnwantedWords(); });
  connect(AddUnwantedBtn, &QPushButton::clicked, this, [this] { AddOrRemoveUnwanted(true); });
  connect(RemoveUnwantedBtn, &QPushButton::clicked, this, [this] { AddOrRemoveUnwanted(false); });
  connect(WordLstBx, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    menu.addAction(QStringLiteral("Send to &Clipboard"), this, [this] { SendToClipboard(); });
    menu.exec(WordLstBx->mapToGlobal(at));
  });
  // A click has already flipped the checkable button, so UpdateButtons runs even when the order is
  // unchanged: clicking "A-Z" while it is down would otherwise leave both sort buttons up. A real
  // change reorders the stored result without a new count.
  auto sortClicked = [this](bool alpha) {
    const bool changed = Settings().AlphaSort != alpha;
    Settings().AlphaSort = alpha;
    UpdateButtons();
    if (changed) RefreshFrequencies(true);
  };
  // The tool buttons use clicked, not toggled, because UpdateButtons calls setChecked on them.
  // That emits toggled but not clicked, so refreshing the buttons does not start another refresh.
  connect(SortAZBtn, &QToolButton::clicked, this, [sortClicked] { sortClicked(true); });
  connect(Sort90Btn, &QToolButton::clicked, this, [sortClicked] { sortClicked(false); });
  // Takes a pointer to the option's member so that one lambda serves four buttons. The flipped
  // option no longer matches the snapshot, so RefreshFrequencies(false) does not return early. The
  // connections capture this lambda by copy, as it is a local that they outlive.
  auto toggle = [this](bool TOverusedWordsOptions::*field) {
    Settings().*field = !(Settings().*field);
    UpdateButtons();
    RefreshFrequencies(false);
  };
  connect(UnwantedToTopBtn, &QToolButton::clicked, this,
          [toggle] { toggle(&TOverusedWordsOptions::BringUnwantedToTop); });
  connect(InflectedBtn, &QToolButton::clicked, this, [toggle] { toggle(&TOverusedWordsOptions::GroupInflected); });
  connect(NumeralsBtn, &QToolButton::clicked, this, [toggle] { toggle(&TOverusedWordsOptions::ReportNumerals); });
  connect(PhrasesBtn, &QToolButton::clicked, this, [toggle] { toggle(&TOverusedWordsOptions::ReportPhrases); });
  UpdateControls();
}

// DocumentOf, when set, takes precedence over the active document. The result can be null, so
// callers test it before use.
TDoc* TOverusedWordsForm::Doc() const { return DocumentOf ? DocumentOf() : GetActiveDoc(); }

// The mark alone is not enough: it stays set if the selection is changed elsewhere, so the two
// ranges are checked as well. FindRepetition sets both, and AlwaysIgnore clears both.
bool TOverusedWordsForm::PairShown() const {
  TDoc* doc = Doc();
  return doc != nullptr && doc->OverusedWordMark != 0 && doc->Selection.Count() == 2;
}

// Loads the settings into the controls, with updating_ held so that the check box handlers do not
// write back. A stored value outside the range is shown at the nearest limit: a MinDistance of 900
// appears as 500, and the setting itself stays 900 until StoreOptions runs.
void TOverusedWordsForm::UpdateControls() {
  updating_ = true;
  const TOverusedWordsOptions& s = Settings();
  InflectChkBx->setChecked(s.ReportInflected);
  HomophoneChkBx->setChecked(s.ReportHomophones);
  MinDistUpDnEdt->setValue(std::clamp(s.MinDistance, 1, 500));
  SentSizeEdt->setValue(std::clamp(s.SentSize, 2, 500));
  updating_ = false;
  UpdateButtons();
}

// Works out the button states afresh from the settings, the shown pair, aborted_, items_ and the
// current row. It starts no count, so it can be called from any handler, including the list's own
// row change signal.
void TOverusedWordsForm::UpdateButtons() {
  const TOverusedWordsOptions& s = Settings();
  InflectBtn->setEnabled(InflectChkBx->isChecked());
  HomophoneBtn->setEnabled(HomophoneChkBx->isChecked());
  IgnoreBtn->setEnabled(PairShown());
  SortAZBtn->setChecked(s.AlphaSort);
  Sort90Btn->setChecked(!s.AlphaSort);
  UnwantedToTopBtn->setChecked(s.BringUnwantedToTop);
  InflectedBtn->setChecked(s.GroupInflected);
  NumeralsBtn->setChecked(s.ReportNumerals);
  PhrasesBtn->setChecked(s.ReportPhrases);
  AbortedPanel->setVisible(aborted_);
  if (aborted_) AbortedPanel->setGeometry(WordLstBx->rect());
  const bool haveItems = !aborted_ && !items_.empty();
  PrevOccBtn->setEnabled(haveItems);
  NextOccBtn->setEnabled(haveItems);
  SelectAllOccBtn->setEnabled(haveItems);
  UnwantedBtn->setEnabled(!aborted_);
  const TFrequencyItem* item = SelectedItem();
  // For a selected item exactly one of the two flags ends up true, so one of "+" and the minus
  // button is offered. A group such as "run / runs / running" with just "runs" listed can be
  // removed but not added.
  bool anyListed = false;
  bool allUnlisted = true;
  if (item != nullptr) {
    // Uses the language found by the last count, not ToolLanguage(), because the rows belong to
    // the counted text and the caret may since have moved into another language.
    const TOverusedWords_LangData& data = OptionsHolder().GetOverusedWordsData(analysedLanguage_);
    for (const AnsiString& form : SplitForms(item->Text)) {
      const bool listed = Listed(data.UnwantedWords, form, data);
      anyListed = anyListed || listed;
      allUnlisted = allUnlisted && !listed;
    }
  }
  AddUnwantedBtn->setEnabled(haveItems && item != nullptr && allUnlisted);
  RemoveUnwantedBtn->setEnabled(haveItems && item != nullptr && anyListed);
}

// The distance box has no change handler, so its value reaches the settings here, at the start of
// each repetition search.
void TOverusedWordsForm::StoreOptions() {
  Settings().MinDistance = MinDistUpDnEdt->value();
  Settings().ReportInflected = InflectChkBx->isChecked();
  Settings().ReportHomophones = HomophoneChkBx->isChecked();
}

// Remembers the text even when no mouse service is registered to display it. An empty text clears
// the status.
void TOverusedWordsForm::ShowStatus(const AnsiString& text) {
  LastStatusText = text;
  if (DocMouseServicesSlot.IsRegistered()) DocMouseServices().ShowStatusText(text);
}

// Chooses the language whose word lists the repetition tools use. With a pair on show it is the
// one at the first word, asked one offset past its start; otherwise it is that of the caret's
// format. 9 is the fallback without a document or when the format's language is NotSet.
std::int32_t TOverusedWordsForm::ToolLanguage() {
  TDoc* doc = Doc();
  if (doc == nullptr) return 9;
  if (PairShown()) {
    const TDocRange& first = doc->Selection.First();
    return doc->GetLanguageAt(first.Start.Par, first.Start.Offset + 1);
  }
  const std::int32_t language = doc->SelCharFormat.Language;
  return language == NotSet ? 9 : language;
}

// Searches from the shown pair if there is one, else from the caret's word, and selects both words
// of the hit. When nothing is found, the caret, the selection and the mark stay as they were.
void TOverusedWordsForm::FindRepetition(bool next) {
  TDoc* doc = Doc();
  if (doc == nullptr) return;
  StoreOptions();
  TRepetitionOptions options;
  options.MinDistance = Settings().MinDistance;
  options.ReportInflected = Settings().ReportInflected;
  options.ReportHomophones = Settings().ReportHomophones;
  TDocPosition from = doc->Caret;
  bool afterStart = false;
  if (PairShown()) {
    from = doc->Selection.First().Start;
    afterStart = true;  // the shown pair is not found again
  } else {
    // Moves the start to a word boundary. For a word at offset 10 of length 5 with the caret at
    // 12, searching forward starts at 15 and searching back at 10. With the caret exactly at 10, a
    // forward search stays there, so that word still takes part.
    TDocSpan word;
    doc->GetWordAt(doc->Caret, word);
    if (word.Length > 0) {
      if (!next)
        from = word.Start;
      else if (word.Start.Offset != doc->Caret.Offset)
        from.Offset = word.Start.Offset + word.Length;
    }
  }
  TRepetition found;
  // The leading :: selects the free function; inside this method the member of the same name would
  // hide it.
  if (!::FindRepetition(*doc, from, next, afterStart, options, found)) {
    if (!MessageBoxesSuppressed) ShowInformation("No word repetitions.");
    return;
  }
  doc->PlaceCaret(found.First.Start, 4);
  doc->SetSelection(found.First.Start.Par, found.First.Start.Offset, found.First.End.Par, found.First.End.Offset, 2);
  doc->SetSelection(found.Second.Start.Par, found.Second.Start.Offset, found.Second.End.Par, found.Second.End.Offset,
                    4);
  doc->UpdateSelectionFormat();
  CaretServices().ScrollCaretIntoView(*doc, 1);
  // With the two ranges just selected this makes PairShown true: Always Ignore becomes available,
  // ToolLanguage follows the first word, and the next search continues from this pair.
  doc->OverusedWordMark = 1;
  UpdateButtons();
}

void TOverusedWordsForm::AlwaysIgnore() {
  TDoc* doc = Doc();
  if (doc == nullptr || !PairShown()) return;
  const TDocRange first = doc->Selection.First();
  const TDocRange second = doc->Selection.Last();
  AnsiString a, b;
  doc->GetParagraphRangeText(first, a);
  doc->GetParagraphRangeText(second, b);
  // ToolLanguage must be asked while the pair is still selected, because it takes the language
  // from the first range. After ClearSelection it would use the caret's format instead.
  TOverusedWords_LangData& data = OptionsHolder().GetOverusedWordsData(ToolLanguage());
  // Written in the form the list editor accepts, for example "problem,problematic", then sorted as
  // EditCustomList does for this list.
  data.IgnoredPairs.push_back(a + "," + b);
  std::sort(data.IgnoredPairs.begin(), data.IgnoredPairs.end());
  doc->ClearSelection(0);
  doc->OverusedWordMark = 0;
  UpdateButtons();
}

// Edits one of three lists of the current tool language: tag 0 is the ignored pairs, 1 the
// inflected forms, 2 the homophones. Any other tag falls through to the ignored pairs set up as
// defaults.
void TOverusedWordsForm::EditCustomList(int tag) {
  const std::int32_t language = ToolLanguage();
  TOverusedWords_LangData& data = OptionsHolder().GetOverusedWordsData(language);
  const AnsiString name = LanguageName(language);
  std::vector<AnsiString>* list = &data.IgnoredPairs;
  const char* caption = "Words to ignore: %s";
  const char* label = "Word to &ignore:";
  const char* note = "Enter word pairs.\rSeparate words with a comma.\r\rExample: problem,problematic";
  if (tag == 1) {
    list = &data.UserInflectedGroups;
    caption = "Inflected forms: %s";
    label = "&Inflected forms:";
    note = "Enter sets of two or more words.\rSeparate words with a comma.\r\rExamples:\rclose,closing\rbad,worse,worst";
  } else if (tag == 2) {
    list = &data.UserHomophoneGroups;
    caption = "Homophones: %s";
    label = "&Homophones:";
    note = "Enter sets of two or more words.\rSeparate words with a comma.\r\rExamples:\rI,eye\rallusion,elusion,"
           "illusion";
  }
  if (!EditLines(*list, Format(caption, name), label, note, tag)) return;
  // Only the ignored pairs are sorted; the two group lists keep the order that EditLines returned.
  if (tag == 0) std::sort(list->begin(), list->end());
  // Runs after an accepted edit of any of the three lists, and is skipped on cancel because the
  // lists did not change.
  data.BuildUserIndexes();
}

void TOverusedWordsForm::FindOverlongSentence(bool next) {
  TDoc* doc = Doc();
  if (doc == nullptr) return;
  Settings().SentSize = SentSizeEdt->value();
  const bool selection = doc->HasSelection();
  TDocRange current;
  doc->GetSentenceAt(selection ? doc->Selection.First().Start : doc->Caret, current);
  // A range of zero length means that GetSentenceAt found no sentence; the search then starts at
  // the caret.
  const bool none = current.Start.Par == current.End.Par && current.Start.Offset == current.End.Offset;
  TDocPosition from = doc->Caret;
  const bool startsAfterCaret = current.Start.Par > doc->Caret.Par ||
                                (current.Start.Par == doc->Caret.Par && current.Start.Offset >= doc->Caret.Offset);
  // Starts past the current sentence so that it is not found again. The exception is a forward
  // search with nothing selected and the sentence starting at or after the caret. With the caret
  // at 0 before a sentence spanning 0 to 80, the search starts at 0 and can report it; once it is
  // selected, the next search starts at 80.
  if (!none && !(!selection && next && startsAfterCaret)) from = next ? current.End : current.Start;
  TDocRange sentence;
  std::int32_t words = 0;
  if (!::FindOverlongSentence(*doc, from, next, Settings().SentSize, sentence, words)) {
    if (!MessageBoxesSuppressed) ShowInformation("No overlong sentences.");
    return;
  }
  doc->PlaceCaret(sentence.Start, 4);
  doc->SetSelection(sentence.Start.Par, sentence.Start.Offset, sentence.End.Par, sentence.End.Offset, 2);
  CaretServices().ScrollCaretIntoView(*doc, 1);
  ShowStatus("Words in sentence: " + std::to_string(words));
}

// Installed on the application only while a count runs. It turns Escape into the flag that the
// count's callback returns, and swallows the key so that it does not also reach the focused
// widget.
bool TOverusedWordsForm::eventFilter(QObject* watched, QEvent* e) {
  if (retrieving_ && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
    escapePressed_ = true;
    return true;
  }
  return TFloatingNonModalForm::eventFilter(watched, e);
}

// On activation the list is brought up to date, which costs little if the snapshot still matches.
// On deactivation the sentence word count is cleared from the status.
void TOverusedWordsForm::changeEvent(QEvent* e) {
  TFloatingNonModalForm::changeEvent(e);
  if (e->type() == QEvent::ActivationChange) {
    if (isActiveWindow())
      RefreshFrequencies(false);
    else
      ShowStatus({});
  }
}

// Depends on ShowItems adding one row per item in the same order. The upper bound matters while
// the list is being refilled, when rows and items_ may differ in number. The pointer goes stale as
// soon as items_ is rebuilt.
const TFrequencyItem* TOverusedWordsForm::SelectedItem() const {
  const int row = WordLstBx->currentRow();
  if (row < 0 || row >= static_cast<int>(items_.size())) return nullptr;
  return &items_[static_cast<std::size_t>(row)];
}

// With resortOnly the list is rebuilt from the stored result without a count. Otherwise the text
// is counted again, unless document, serials and options all match the last run. Nothing is
// counted while another tab is open or after an abort, so activating the window does not restart a
// count the user stopped.
void TOverusedWordsForm::RefreshFrequencies(bool resortOnly) {
  TDoc* doc = Doc();
  if (PgCtrl->currentWidget() != StatsTabSheet || doc == nullptr || aborted_) {
    UpdateButtons();
    return;
  }
  TFrequencyOptions options;
  options.AlphaSort = Settings().AlphaSort;
  options.BringUnwantedToTop = Settings().BringUnwantedToTop;
  options.GroupInflected = Settings().GroupInflected;
  options.ReportNumerals = Settings().ReportNumerals;
  options.ReportPhrases = Settings().ReportPhrases;
  // Read before the count, which processes events as it runs. If a serial moves in the meantime,
  // the snapshot stored below is already out of date and the next refresh counts again.
  const std::int32_t operation = doc->GetLastOperationSerial();
  const std::int32_t redo = doc->GetRedoSerial();
  const auto& cache = doc->WordFrequencyResult;
  // AlphaSort is left out of the comparison because a change of order comes in with resortOnly set
  // and needs no new count.
  if (!resortOnly && snapshotDoc_ == doc && cache && cache->OperationSerial == operation &&
      cache->RedoSerial == redo && snapshotOperation_ == operation && snapshotRedo_ == redo &&
      snapshotOptions_.BringUnwantedToTop == options.BringUnwantedToTop &&
      snapshotOptions_.GroupInflected == options.GroupInflected &&
      snapshotOptions_.ReportNumerals == options.ReportNumerals &&
      snapshotOptions_.ReportPhrases == options.ReportPhrases) {
    UpdateButtons();
    return;
  }
  CaretServices().CompletePagination(*doc);
  AnsiString keep;
  // Copies the first form before items_ is replaced, so the selection can be found again even when
  // grouping changes: "run / runs" is remembered as "run".
  if (const TFrequencyItem* item = SelectedItem()) keep = SplitForms(item->Text).front();
  if (!resortOnly) {
    // Cleared before the filter goes in, or an Escape left over from an aborted count would stop
    // this one at its first step.
    escapePressed_ = false;
    retrieving_ = true;
    qApp->installEventFilter(this);
    UiServices().RegisterEscapeHotKey();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The callback returns true to stop the count. Escape can arrive only because processEvents
    // runs here; without it the key would wait until the count had finished.
    const bool done = ComputeWordFrequencies(*doc, [this] {
      if (OnRetrievalStep) OnRetrievalStep();
      QCoreApplication::processEvents();
      return escapePressed_;
    });
    // Undone before the result is looked at, so an aborted count also restores the cursor and
    // gives up the hot key and the filter.
    QApplication::restoreOverrideCursor();
    UiServices().UnregisterEscapeHotKey();
    qApp->removeEventFilter(this);
    retrieving_ = false;
    if (!done || !doc->WordFrequencyResult) {
      // Emptied before the widget, so a row change signalled by clear() finds no item to work on.
      items_.clear();
      WordLstBx->clear();
      aborted_ = true;
      // Forgetting the document makes sure that the refresh after Resume counts instead of
      // returning early.
      snapshotDoc_ = nullptr;
      UpdateButtons();
      return;
    }
    analysedLanguage_ = doc->WordFrequencyResult->Language;
  }
  // Reached with resortOnly when the document has no stored result; the rows on show are left
  // alone.
  if (!doc->WordFrequencyResult) return;
  const TOverusedWords_LangData& data = OptionsHolder().GetOverusedWordsData(analysedLanguage_);
  items_ = BuildFrequencyList(*doc->WordFrequencyResult, options, &data);
  // A phrase met once is listed only while it is unwanted.
  std::erase_if(items_, [](const TFrequencyItem& i) { return i.Phrase && i.Count() == 1 && !i.Unwanted; });
  ShowItems(keep);
  if (!resortOnly) {
    snapshotDoc_ = doc;
    snapshotOperation_ = operation;
    snapshotRedo_ = redo;
    snapshotOptions_ = options;
    raise();
  }
  UpdateButtons();
}

// Refills the list while keeping the remembered word selected and at the same distance from the
// top of the view. The old row and top row must be read before clear(), and repainting is off in
// between so the refill is not seen.
void TOverusedWordsForm::ShowItems(const AnsiString& keep) {
  const int oldRow = WordLstBx->currentRow();
  const int oldTop = WordLstBx->indexAt(QPoint(1, 1)).row();
  WordLstBx->setUpdatesEnabled(false);
  WordLstBx->clear();
  int select = -1;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const TFrequencyItem& item = items_[i];
    auto* row = new QListWidgetItem(AnsiToQ(item.Text) + QLatin1Char('\t') + QString::number(item.Count()));
    if (item.Unwanted) row->setForeground(Qt::red);
    row->setData(Qt::UserRole, QString::number(item.Count()));
    row->setData(Qt::UserRole + 1, item.Unwanted);
    row->setData(Qt::UserRole + 2, AnsiToQ(item.Text));
    row->setToolTip(AnsiToQ(item.Text) + QStringLiteral("  ") + QString::number(item.Count()));
    WordLstBx->addItem(row);
    // Takes the first item that has the kept text among its forms, so a single word is also found
    // inside a group. With no match the first row is selected, and in an empty list none.
    if (select < 0 && !keep.empty()) {
      for (const AnsiString& form : SplitForms(item.Text))
        if (form == keep) select = static_cast<int>(i);
    }
  }
  if (select < 0 && !items_.empty()) select = 0;
  WordLstBx->setCurrentRow(select);
  if (select >= 0 && oldRow >= 0 && oldTop >= 0) {
    // If row 12 was selected with row 10 at the top, the distance is 2; when the word is now in
    // row 30, row 28 goes to the top. For new row 1 the result would be -1, so it is held at 0.
    const int distance = oldRow - oldTop;
    const int top = std::max(0, select - distance);
    WordLstBx->scrollToItem(WordLstBx->item(top), QAbstractItemView::PositionAtTop);
  }
  WordLstBx->setUpdatesEnabled(true);
}

// The flag has to be cleared first, because RefreshFrequencies returns without counting while it
// is set.
void TOverusedWordsForm::Resume() {
  aborted_ = false;
  RefreshFrequencies(false);
}

void TOverusedWordsForm::GoToOccurrence(bool next) {
  TDoc* doc = Doc();
  const TFrequencyItem* item = SelectedItem();
  if (doc == nullptr || item == nullptr) return;
  // The occurrence is looked for relative to the caret, so repeated clicks step through the
  // records from wherever the last one put it. A negative index means there is none in that
  // direction, and the caret stays.
  const std::int32_t index = FindOccurrence(*item, doc->Caret, next);
  if (index < 0) return;
  const TWordEntry& e = item->Records[static_cast<std::size_t>(index)];
  doc->PlaceCaret(TDocPosition{e.Par, e.Start, 0, 0}, 4);
  CaretServices().ScrollCaretIntoView(*doc, 1);
}

void TOverusedWordsForm::SelectAllOccurrences() {
  TDoc* doc = Doc();
  const TFrequencyItem* item = SelectedItem();
  if (doc == nullptr || item == nullptr || item->Records.empty()) return;
  bool first = true;
  for (const TWordEntry& e : item->Records) {
    // Passes 2 for the first range and 4 for the following ones, the same sequence that
    // FindRepetition uses for its pair.
    doc->SetSelection(e.Par, e.Start, e.Par, e.End, first ? 2 : 4);
    first = false;
  }
  CaretServices().ScrollCaretIntoView(*doc, 1);
  doc->PutCaretAtSelectionStart();
}

void TOverusedWordsForm::EditUnwantedWords() {
  TOverusedWords_LangData& data = OptionsHolder().GetOverusedWordsData(analysedLanguage_);
  if (!EditLines(data.UnwantedWords, Format("Unwanted words: %s", LanguageName(analysedLanguage_)),
                 "&Unwanted words && phrases:", nullptr, -1))
    return;
  std::sort(data.UnwantedWords.begin(), data.UnwantedWords.end());
  for (TDoc* doc : {Doc()})
    if (doc != nullptr) doc->WordFrequencyResult.reset();
  snapshotDoc_ = nullptr;
  RefreshFrequencies(false);
}

// Changes the word list and then corrects the flags in the stored result, so the display can be
// rebuilt without counting the text again. All forms of a grouped item are handled in one go.
void TOverusedWordsForm::AddOrRemoveUnwanted(bool add) {
  TDoc* doc = Doc();
  const TFrequencyItem* item = SelectedItem();
  if (item == nullptr) return;
  TOverusedWords_LangData& data = OptionsHolder().GetOverusedWordsData(analysedLanguage_);
  const std::vector<AnsiString> forms = SplitForms(item->Text);
  for (const AnsiString& form : forms) {
    const bool listed = Listed(data.UnwantedWords, form, data);
    if (add && !listed) data.UnwantedWords.push_back(form);
    // Erases every entry that is equal under Fold, so spellings the language treats as the same
    // word go together.
    if (!add && listed)
      std::erase_if(data.UnwantedWords, [&](const AnsiString& w) { return data.Fold.Equal(w, form); });
    // Without a stored result there are no flags to correct, but the remaining forms must still be
    // added or removed, hence continue and not return.
    if (doc == nullptr || !doc->WordFrequencyResult) continue;
    TWordFrequencies& cache = *doc->WordFrequencyResult;
    for (std::size_t p = 0; p < cache.Phrases.size(); ++p) {
      if (!data.Fold.Equal(cache.Phrases[p].first, form)) continue;
      // Each phrase holds the index of its first record, and that record's Count gives the length
      // of the run. An index of 40 with a Count of 3 marks records 40, 41 and 42. A Count below 1
      // still marks the first one, and an index outside the records is skipped.
      const auto first = static_cast<std::size_t>(cache.Phrases[p].second);
      if (first >= cache.Records.size()) continue;
      const std::size_t end = first + static_cast<std::size_t>(std::max(1, cache.Records[first].Count));
      for (std::size_t r = first; r < end && r < cache.Records.size(); ++r) cache.Records[r].Entry.Unwanted = add;
    }
  }
  std::sort(data.UnwantedWords.begin(), data.UnwantedWords.end());
  // Rebuilds items_, so item must not be used after this call.
  RefreshFrequencies(true);
}

void TOverusedWordsForm::SendToClipboard() {
  // Covers the whole list, not just the selected row. The text is made before the clipboard is
  // opened, and if it cannot be opened nothing is sent.
  const AnsiString text = FrequencyListText(items_);
  TClipboardManager& manager = ClipboardManager();
  TClipboardOpen open(manager, 10000);
  if (!open) return;
  std::vector<std::pair<std::string, std::string>> offers;
  offers.emplace_back("text/plain", WideToUtf8(AnsiToWide(text)));
  platform::Clipboard().SetContent(offers);
}

namespace {
// Sole owner of the form, which is created without a Qt parent so that no other object deletes it
// too.
std::unique_ptr<TOverusedWordsForm> TheForm;
}

// Creates the form on first use and returns the same one until FreeOverusedWordsForm; a call after
// that builds a new form.
TOverusedWordsForm& OverusedWordsForm() {
  if (!TheForm) TheForm = std::make_unique<TOverusedWordsForm>(nullptr);
  return *TheForm;
}

void ShowOverusedWordsForm() {
  TOverusedWordsForm& form = OverusedWordsForm();
  // An existing form may have been hidden for a while, so its controls are reloaded from the
  // settings before it appears.
  form.UpdateControls();
  form.ShowFloating();
}

// References obtained from OverusedWordsForm() are invalid afterwards. Call it while the
// QApplication exists; otherwise the static pointer would destroy a widget after the application
// object is gone.
void FreeOverusedWordsForm() { TheForm.reset(); }
