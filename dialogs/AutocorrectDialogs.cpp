/*
 * Provides the windows of autocorrection: the popup that asks about one correction, the host that
 * serves a whole run, and the option dialogs. During a run the host disables the other windows,
 * passes the questions to one shared popup and shows progress in the main window's status bar; the
 * popup's buttons store an answer that a local event loop waits for. The options dialog edits the
 * live options directly and keeps copies to put back on Cancel. Its list rows mirror the
 * replacement lines one to one, and a loading flag keeps changes made by code from being taken for
 * the user's.
 */
#include "dialogs/AutocorrectDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

#include "dialogs/InsertSymbolForm.h"
#include "document/Document.h"
#include "foundation/Languages.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/Unicode.h"
#include "foundation/UiServices.h"
#include "foundation/WideStringList.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/QtText.h"
#include "foundation/ui/StringEditors.h"
#include "foundation/CharClasses.h"
#include "language/AutocorrectEngine.h"
#include "language/AutocorrectLists.h"
#include "language/Spellcheck.h"

namespace dialogs {

namespace {

QString Cp1252ToQ(const AnsiString& text) {
  WideString wide;
  AnsiToWideInCodePage(text, 1252, wide);
  return WideToQ(wide);
}

AnsiString QToCp1252(const QString& text) {
  AnsiString out;
  WideToAnsiInCodePage(QToWide(text), 1252, out);
  return out;
}

AnsiString LanguageName(std::int32_t language) {
  AnsiString name;
  GetLangManager().GetLanguageName(language, name);
  return name;
}

// Null when the program has no main window; the callers test for that and then go without
// centring, progress or activation.
QMainWindow* MainWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* main = qobject_cast<QMainWindow*>(w)) return main;
  return nullptr;
}

QPushButton* Button(QWidget* parent, const char* name, const char* text, int x, int y, int w = 100, int h = 22) {
  auto* b = new QPushButton(QString::fromUtf8(text), parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setGeometry(x, y, w, h);
  // Qt would otherwise let a focused button of a dialog take over the Enter key; this way Enter
  // stays with the button explicitly made the default.
  b->setAutoDefault(false);
  return b;
}

QCheckBox* Check(QWidget* parent, const char* name, const char* text, int x, int y, int w) {
  auto* c = new QCheckBox(QString::fromUtf8(text), parent);
  c->setObjectName(QString::fromLatin1(name));
  c->setGeometry(x, y, w, 19);
  return c;
}

QToolButton* CharMapButton(QWidget* parent, const char* name, int x, int y) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setText(QStringLiteral("\u03A9"));
  b->setToolTip(QStringLiteral("Character map"));
  b->setGeometry(x, y, 22, 22);
  return b;
}

// Created at the first question and reused for later ones; null before that and after
// FreeAutocorrectPopup.
TAutocorrectForm* Popup = nullptr;

}  // namespace

// ---- the question popup

TAutocorrectForm::TAutocorrectForm(QWidget* parent) : TFormEx(parent) {
  setObjectName(QStringLiteral("AutocorrectForm"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(474, 87);
  auto* label = new QLabel(QStringLiteral("Suggested correction:"), this);
  label->setGeometry(7, 11, 198, 16);
  AddExceptSpdBtn = new QToolButton(this);
  AddExceptSpdBtn->setObjectName(QStringLiteral("AddExceptSpdBtn"));
  AddExceptSpdBtn->setGeometry(209, 7, 22, 22);
  AddExceptSpdBtn->setText(QStringLiteral("+"));
  OptSpdBtn = new QToolButton(this);
  OptSpdBtn->setObjectName(QStringLiteral("OptSpdBtn"));
  OptSpdBtn->setGeometry(234, 7, 22, 22);
  OptSpdBtn->setText(QStringLiteral("\u2026"));
  OptSpdBtn->setToolTip(QStringLiteral("Options"));
  auto* bevel = new QLabel(this);
  bevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  bevel->setGeometry(7, 34, 250, 47);
  Correct2Lbl = new QLabel(this);
  Correct2Lbl->setObjectName(QStringLiteral("Correct2Lbl"));
  Correct2Lbl->setGeometry(11, 35, 242, 45);
  QFont bold(QStringLiteral("Arial"));
  bold.setBold(true);
  Correct2Lbl->setFont(bold);
  Correct2Lbl->setWordWrap(true);
  AcceptBtn = Button(this, "AcceptBtn", "&Accept", 263, 7);
  AcceptBtn->setDefault(true);
  AcceptAllBtn = Button(this, "AcceptAllBtn", "Accept A&ll", 263, 33);
  AutoCorrAllBtn = Button(this, "AutoCorrAllBtn", "A&utoCorrect All", 263, 59);
  RejectBtn = Button(this, "RejectBtn", "&Reject", 367, 7);
  RejectAllBtn = Button(this, "RejectAllBtn", "R&eject All", 367, 33);
  CancelBtn = Button(this, "CancelBtn", "Cancel", 367, 59);
  // The answers are numbered upwards from acaAccept, so the order of the buttons in this list must
  // match the order of the answer constants. AcceptAllBtn, the second, gives acaAccept + 1. A new
  // button in the middle would shift the ones after it.
  std::uint8_t tag = acaAccept;
  for (QPushButton* b : {AcceptBtn, AcceptAllBtn, AutoCorrAllBtn, RejectBtn, RejectAllBtn, CancelBtn}) {
    const std::uint8_t answer = tag++;
    // A click just stores the answer and leaves the window open; the loop in
    // AskAutocorrectQuestion sees the value and ends.
    connect(b, &QPushButton::clicked, this, [this, answer] { Answer = answer; });
  }
  connect(AddExceptSpdBtn, &QToolButton::clicked, this, [this] { AddException(); });
  connect(OptSpdBtn, &QToolButton::clicked, this, [this] {
    if (TAutocorrectManager* manager = AutocorrectBodiesManager()) ShowAutocorrectOptions(*manager, Language, std::nullopt, this);
  });
  BlinkTimer = new QTimer(this);
  BlinkTimer->setInterval(200);
  connect(BlinkTimer, &QTimer::timeout, this, [this] { BlinkTick(); });
  // Centred over the main window, its bottom on the main window's (above the status bar).
  if (QMainWindow* main = MainWindow()) {
    // A main window 1000 wide at left 100 puts the 474 wide popup at 100 + (1000 - 474) / 2 = 363.
    const QRect frame = main->frameGeometry();
    int bottom = frame.bottom();
    if (main->statusBar() != nullptr && main->statusBar()->isVisible()) bottom -= main->statusBar()->height();
    move(frame.left() + (frame.width() - width()) / 2, bottom - frameGeometry().height());
  }
}

void TAutocorrectForm::ShowQuestion(TDoc* doc, std::int32_t language, const WideString& word, bool busy,
                                    const WideString& description) {
  // A busy call leaves the document, word and description of the last question alone and disables
  // the buttons; a question call fills them in and starts the blinking.
  Busy = busy;
  if (!busy) {
    SetHelpContext(20100);
    doc_ = doc;
    Language = language;
    Word = word;
    setWindowTitle(AnsiToQ("AutoCorrect: " + LanguageName(language)));
    AddExceptSpdBtn->setToolTip(QStringLiteral("Add \"%1\" to the exceptions").arg(WideToQ(word)));
    AddExceptSpdBtn->setVisible(!word.empty());
    // The description separates its lines with carriage returns, while the label breaks at line
    // feeds.
    Correct2Lbl->setText(WideToQ(description).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    // blinkState_ false means that the correction is in the document, true that BlinkTick has
    // undone it for the moment. A question starts with the correction in place.
    blinkCounter_ = 0;
    blinkState_ = false;
    BlinkTimer->start();
  }
  // CancelBtn is left out on purpose of this list: it stays enabled while busy, so that a long run
  // can be stopped.
  for (QWidget* w : std::initializer_list<QWidget*>{AddExceptSpdBtn, OptSpdBtn, AcceptBtn, AcceptAllBtn, AutoCorrAllBtn,
                                                    RejectBtn, RejectAllBtn})
    w->setEnabled(!busy);
  OptSpdBtn->setVisible(!busy);
  // Zero stands for "no answer yet". It has to be cleared before the waiting loop starts, or the
  // answer to the previous question would end it at once.
  Answer = 0;
  show();
}

void TAutocorrectForm::HideQuestion() {
  // Despite its name this leaves the window on the screen, so it does not flicker between
  // questions; EndRun hides it. What it ends is the blinking, and a busy call has started none.
  if (Busy) return;
  BlinkTimer->stop();
  // If the answer came while the correction was undone, it is redone here, so the caller gets the
  // document back with the correction in it whatever the moment of the click.
  if (blinkState_ && doc_ != nullptr) doc_->Redo();
  blinkState_ = false;
  blinkCounter_ = 0;
}

void TAutocorrectForm::BlinkTick() {
  // One cycle is seven ticks of 200 ms, 1.4 seconds. The tick that reaches 6 undoes the correction
  // and the next, wrapping to 0, redoes it: the old text shows for 200 ms and the corrected one
  // for the other 1200.
  blinkCounter_ = (blinkCounter_ + 1) % 7;
  if (doc_ == nullptr) return;
  // The state is set together with a real undo, so a redo happens only to match one made here.
  // With nothing to undo the text simply stays as it is.
  if (blinkCounter_ == 6 && !blinkState_ && doc_->CanUndo()) {
    doc_->Undo(true);
    blinkState_ = true;
  } else if (blinkCounter_ == 0 && blinkState_) {
    doc_->Redo();
    blinkState_ = false;
  }
}

// Stores the word in the code page of its language, as the exception lists hold bytes and not wide
// text. A word already listed is not added twice, and the list is sorted again after the addition.
void TAutocorrectForm::AddException() {
  if (TAutocorrectManager* manager = AutocorrectBodiesManager(); manager != nullptr && !Word.empty()) {
    TAutocorrectLangOptions& o = manager->GetLangOptions(Language);
    AnsiString word;
    WideToAnsiInCodePage(Word, o.CodePage(), word);
    if (!o.IsOtherException(word)) {
      o.OtherEx.push_back(word);
      SortListLines(o.OtherEx, false);
    }
  }
  // Making an exception also answers the question: it goes through the Reject button, even if the
  // word was already in the list.
  RejectBtn->click();
}

void TAutocorrectForm::closeEvent(QCloseEvent* e) {
  // The waiting loop needs an answer when the user closes the window, and closing counts as
  // Cancel.
  Answer = acaCancel;
  e->accept();
}

void TAutocorrectForm::keyPressEvent(QKeyEvent* e) {
  // Handled here and not passed on, so the base class does not act on Escape as well; the stored
  // answer is enough to end the loop.
  if (e->key() == Qt::Key_Escape) {
    Answer = acaCancel;
    e->accept();
    return;
  }
  TFormEx::keyPressEvent(e);
}

TAutocorrectForm* AutocorrectPopup() { return Popup; }

void FreeAutocorrectPopup() {
  delete Popup;
  Popup = nullptr;
}

// Works like a modal dialog without exec: a question pumps events until a button, Escape or
// closing has set an answer. A busy call returns after one round of events.
std::uint8_t AskAutocorrectQuestion(TDoc* doc, const WideString& description, const WideString& word,
                                    std::int32_t language, bool busy) {
  if (Popup == nullptr) Popup = new TAutocorrectForm(nullptr);
  Popup->ShowQuestion(doc, language, word, busy, description);
  if (busy) {
    // One round lets the window paint itself and a click on Cancel arrive. The result is 0 if
    // nothing was pressed, which tells the run to go on.
    QApplication::processEvents();
  } else {
    Popup->AcceptBtn->setFocus();
    while (Popup->Answer == 0 && Popup->isVisible()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The loop also ends when the window is hidden without an answer. That counts as Cancel, so a
    // question itself does not return 0.
    if (Popup->Answer == 0) Popup->Answer = acaCancel;
  }
  // Called before the answer is returned, so that the caller acts on a document whose correction
  // is no longer blinking.
  Popup->HideQuestion();
  return Popup->Answer;
}

namespace {

// The run's host in the program: the popup for the questions, the main window's status bar
// for the progress, the other windows disabled meanwhile.
class TAutocorrectRunWindows : public IAutocorrectRunHost {
 public:
  // Remembers just the windows that it disables itself. One that was already disabled or hidden is
  // not in the list, so EndRun cannot enable it by mistake.
  void BeginRun() override {
    disabled_.clear();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != Popup && w->isEnabled() && w->isVisible()) {
        w->setEnabled(false);
        disabled_.push_back(w);
      }
  }
  void EndRun() override {
    // The pointers are guarded: a window destroyed during the run reads as null here and is
    // skipped.
    for (const QPointer<QWidget>& w : disabled_)
      if (w != nullptr) w->setEnabled(true);
    disabled_.clear();
    if (Popup != nullptr) Popup->hide();
    if (QMainWindow* main = MainWindow()) main->activateWindow();
  }
  std::uint8_t Ask(TDoc& doc, const WideString& description, const WideString& word, std::int32_t language,
                   bool busy) override {
    return AskAutocorrectQuestion(&doc, description, word, language, busy);
  }
  void StartProgress(const AnsiString& text, std::int32_t total) override {
    total_ = total;
    step_ = 0;
    QMainWindow* main = MainWindow();
    // Without a main window there is no bar, and StepProgress then returns at once.
    if (main == nullptr) return;
    QStatusBar* status = main->statusBar();
    // Kept for EndProgress, which hides the status bar again if it was shown merely for the
    // progress.
    wasHidden_ = status->isHidden();
    text_ = new QLabel(AnsiToQ(text), status);
    bar_ = new QProgressBar(status);
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    bar_->setMaximumWidth(200);
    status->addWidget(text_);
    status->addWidget(bar_, 1);
    status->show();
  }
  void StepProgress(std::int32_t done) override {
    if (bar_ == nullptr || total_ <= 0) return;
    // A whole percentage, rounded down: 30 of 400 gives 7. The product is formed in 64 bits, since
    // done * 100 would pass the 32-bit range from 21474837 on.
    const int step = static_cast<int>(static_cast<std::int64_t>(done) * 100 / total_);
    // The bar is touched only when the percentage grows, so many small steps cause at most 100
    // updates and the bar does not run backwards.
    if (step <= step_) return;
    step_ = step;
    bar_->setValue(step);
  }
  void EndProgress(bool showFull) override {
    if (bar_ != nullptr && showFull) bar_->setValue(100);
    if (QMainWindow* main = MainWindow()) {
      QStatusBar* status = main->statusBar();
      for (QWidget* w : {static_cast<QWidget*>(text_), static_cast<QWidget*>(bar_)})
        if (w != nullptr) {
          // In Qt, removeWidget takes the widget out of the status bar but does not destroy it,
          // hence the delete. The guarded members become null by that, ready for the next
          // StartProgress.
          status->removeWidget(w);
          delete w;
        }
      if (wasHidden_) status->hide();
    }
    total_ = 0;
  }
  bool FormattingMarksShown() override {
    const TOptions* o = Options();
    return o == nullptr || o->View.SpecSymbols;
  }
  void ToggleFormattingMarks() override { UiServices().ExecuteCommand(6000); }

 private:
  std::vector<QPointer<QWidget>> disabled_;
  QPointer<QLabel> text_;
  QPointer<QProgressBar> bar_;
  std::int32_t total_ = 0;
  int step_ = 0;
  bool wasHidden_ = false;
};

}  // namespace

IAutocorrectRunHost& AutocorrectRunWindows() {
  static TAutocorrectRunWindows host;
  return host;
}

// ---- the options dialog

namespace {

// The pairs' list: the key at the left, the replacement at half the width, "^s^" shown as a
// degree sign and the part after "^^" smaller and higher.
class TPairDelegate : public QStyledItemDelegate {
 public:
  TPairDelegate(QObject* parent, TAutocorrectLangOptions& options) : QStyledItemDelegate(parent), options_(options) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    painter->save();
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
    painter->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
    TReplaceText_Pair pair;
    // The text comes from the options by row number and not from the list item, which is why row i
    // must stand for line i of RplcTxt. A row past the end is drawn without text.
    if (index.row() < static_cast<int>(options_.RplcTxt.size())) options_.GetPair(index.row(), pair);
    QRect r = option.rect;
    painter->drawText(r.adjusted(1, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, Cp1252ToQ(pair.Replace));
    QString with = WideToQ(pair.With);
    with.replace(QStringLiteral("^s^"), QStringLiteral("\u00B0"));
    const int x = r.left() + r.width() / 2;
    // For "m^^2" split is 1: "m" is drawn normally and "2" after it, one pixel further on, two
    // pixels higher and one point smaller. Without "^^" the whole replacement is drawn in one go.
    const int split = with.indexOf(QStringLiteral("^^"));
    const QString first = split < 0 ? with : with.left(split);
    painter->drawText(QRect(x, r.top(), r.width() - r.width() / 2, r.height()), Qt::AlignVCenter | Qt::AlignLeft, first);
    if (split >= 0) {
      const int w = painter->fontMetrics().horizontalAdvance(first) + 1;
      QFont small = painter->font();
      small.setPointSizeF(std::max(1.0, small.pointSizeF() - 1));
      painter->setFont(small);
      painter->drawText(QRect(x + w, r.top() - 2, r.width(), r.height()), Qt::AlignVCenter | Qt::AlignLeft,
                        with.mid(split + 2));
    }
    painter->restore();
  }

 private:
  TAutocorrectLangOptions& options_;
};

}  // namespace

// options_ refers to the manager's live options, so each edit works at once; kept_ is the copy
// taken before the first edit, for Cancel. keptSwitches_ does the same for the switches that are
// common to the languages.
TAutocorrectOptionsForm::TAutocorrectOptionsForm(QWidget* parent, TAutocorrectManager& manager, std::int32_t language)
    : TStdDlgForm(parent, 582, 431), options_(manager.GetLangOptions(language)), kept_(options_) {
  setObjectName(QStringLiteral("AutocorrectOptionsForm"));
  SetHelpContext(20150);
  setWindowTitle(AnsiToQ("AutoCorrect Options: " + LanguageName(language)));
  if (const TOptions* o = Options()) keptSwitches_ = o->Autocorrect;
  // Sorts the extensions in the kept copy, so after Cancel the list comes back in sorted order.
  SortListLines(keptSwitches_.FileExts, false);

  AsYouTypeChkBx = Check(this, "AsYouTypeChkBx", "Autocorrect as you &type", 8, 8, 280);
  InitCapsChkBx = Check(this, "InitCapsChkBx", "Correct TWo INitial CApita&ls", 8, 30, 280);
  CapSentChkBx = Check(this, "CapSentChkBx", "Capitalize first letter of &sentences", 8, 54, 212);
  CapSentExceptBtn = Button(this, "CapSentExceptBtn", "Except&ions...", 222, 52, 72);
  CapsLockChkBx = Check(this, "CapsLockChkBx", "Correct accidental use of &cAPS LOCK key", 8, 78, 280);
  RmvSpacesChkBx = Check(this, "RmvSpacesChkBx", "Smart space &management", 8, 102, 210);
  RulesBtn = Button(this, "RulesBtn", "Rules...", 220, 100, 64);
  RplcQuotesChkBx = Check(this, "RplcQuotesChkBx", "Replace \"quotes\" with", 8, 126, 160);
  // The position in this array is the value stored in options_.Quotes, so the texts, the names and
  // the radio arrays in ControlChange and UpdateControls must keep the same order.
  const char* quoteTexts[] = {"\u201C \u201D", "\u00AB \u00BB", "\u201E \u201C", "\u00BB \u00AB"};
  const char* quoteNames[] = {"SmartQuotesRadBtn", "FrQuotesRadBtn", "GerQuotesRadBtn", "GerGuillQuotesRadBtn"};
  QRadioButton* radios[4];
  for (int i = 0; i < 4; ++i) {
    radios[i] = new QRadioButton(QString::fromUtf8(quoteTexts[i]), this);
    radios[i]->setObjectName(QString::fromLatin1(quoteNames[i]));
    radios[i]->setFont(QFont(QStringLiteral("Times New Roman")));
    radios[i]->setGeometry(170 + i * 60, 126, 58, 19);
  }
  SmartQuotesRadBtn = radios[0];
  FrQuotesRadBtn = radios[1];
  GerQuotesRadBtn = radios[2];
  GerGuillQuotesRadBtn = radios[3];
  FmtUrlChkBx = Check(this, "FmtUrlChkBx", "Format Internet addresses with &hyperlinks", 296, 8, 280);
  OrdinalChkBx = Check(this, "OrdinalChkBx", "Format ordinals (&1st, 2nd, etc) with superscript", 8, 150, 400);
  OrdinalBtn = Button(this, "OrdinalBtn", "Ordi&nals...", 420, 148, 90);
  C = Button(this, "C", "Supp&orted File Extensions...", 296, 52, 188);
  FractChkBx = Check(this, "FractChkBx", "Format fractions (1/2) with s&uperscript and subscript (\u00BD)", 8, 172, 560);
  D = Button(this, "D", "Other E&xceptions...", 296, 28, 140);
  NumberingChkBx = Check(this, "NumberingChkBx", "Replace manual &bulleting or numbering with automatic", 8, 194, 560);

  RplcGrpBx = new QGroupBox(this);
  RplcGrpBx->setObjectName(QStringLiteral("RplcGrpBx"));
  RplcGrpBx->setGeometry(8, 218, 566, 162);
  RplcChkBx = Check(RplcGrpBx, "RplcChkBx", "R&eplace text", 8, 0, 120);
  auto* rplcLbl = new QLabel(QStringLiteral("&Replace:"), RplcGrpBx);
  rplcLbl->setGeometry(8, 20, 120, 16);
  RplcEdt = new QLineEdit(RplcGrpBx);
  RplcEdt->setObjectName(QStringLiteral("RplcEdt"));
  RplcEdt->setGeometry(8, 38, 120, 22);
  RplcEdt->setMaxLength(32);
  RplcEdt->setFont(QFont(QStringLiteral("Arial")));
  rplcLbl->setBuddy(RplcEdt);
  auto* withLbl = new QLabel(QStringLiteral("&With:"), RplcGrpBx);
  withLbl->setGeometry(136, 20, 200, 16);
  WithEdt = new QLineEdit(RplcGrpBx);
  WithEdt->setObjectName(QStringLiteral("WithEdt"));
  WithEdt->setGeometry(136, 38, 300, 22);
  WithEdt->setFont(QFont(QStringLiteral("Arial")));
  withLbl->setBuddy(WithEdt);
  CharMapSpdBtn = CharMapButton(RplcGrpBx, "CharMapSpdBtn", 440, 38);
  RplcLstBx = new QListWidget(RplcGrpBx);
  RplcLstBx->setObjectName(QStringLiteral("RplcLstBx"));
  RplcLstBx->setGeometry(8, 64, 428, 90);
  RplcLstBx->setFont(QFont(QStringLiteral("Arial")));
  // The delegate holds a reference to the same options that the form edits, so it draws a changed
  // replacement at the next paint.
  RplcLstBx->setItemDelegate(new TPairDelegate(RplcLstBx, options_));
  RplcLstBx->setUniformItemSizes(true);
  AddBtn = Button(RplcGrpBx, "AddBtn", "&Add", 444, 60, 114);
  RplcBtn = Button(RplcGrpBx, "RplcBtn", "Re&place", 444, 84, 114);
  DelBtn = Button(RplcGrpBx, "DelBtn", "&Delete", 444, 108, 114);
  RestoreBtn = Button(RplcGrpBx, "RestoreBtn", "Restore De&fault...", 444, 132, 114);  // at the list's bottom
  SplchkChkBx = Check(this, "SplchkChkBx", "Spellchec&ker's \"Change All\" automatically adds associated words to this list",
                      8, 382, 566);
  MoreOptBtn = Button(this, "MoreOptBtn", "More Options...", 8, 404, 120);

  // All of this runs before the signals are connected, so filling the controls does not write back
  // to the options. With no row current, ListClick leaves both fields empty.
  FillList();
  UpdateControls();
  RplcLstBx->setCurrentRow(-1);
  ListClick();

  for (QCheckBox* c : {AsYouTypeChkBx, InitCapsChkBx, CapSentChkBx, CapsLockChkBx, RmvSpacesChkBx, RplcQuotesChkBx,
                       FmtUrlChkBx, OrdinalChkBx, FractChkBx, NumberingChkBx, RplcChkBx, SplchkChkBx})
    connect(c, &QCheckBox::toggled, this, [this, c] { ControlChange(c); });
  for (QRadioButton* r : radios) connect(r, &QRadioButton::toggled, this, [this, r] { ControlChange(r); });
  connect(RplcEdt, &QLineEdit::textChanged, this, [this] { ControlChange(RplcEdt); });
  connect(WithEdt, &QLineEdit::textChanged, this, [this] { ControlChange(WithEdt); });
  // Needed besides currentRowChanged, since a click on the row that is already current changes no
  // row but should still load its pair into the fields.
  connect(RplcLstBx, &QListWidget::itemClicked, this, [this] { ListClick(); });
  connect(RplcLstBx, &QListWidget::currentRowChanged, this, [this] {
    // Rows that the methods set themselves are ignored here, as they clear loaded_ first and call
    // ListClick or UpdateControls when they are done.
    if (loaded_) ListClick();
  });
  RplcEdt->installEventFilter(this);
  connect(AddBtn, &QPushButton::clicked, this, [this] { AddPair(); });
  connect(RplcBtn, &QPushButton::clicked, this, [this] { ReplacePair(); });
  connect(DelBtn, &QPushButton::clicked, this, [this] { DeletePair(); });
  connect(RestoreBtn, &QPushButton::clicked, this, [this] { RestoreDefaultPairs(); });
  for (QPushButton* b : {CapSentExceptBtn, D, OrdinalBtn, C})
    connect(b, &QPushButton::clicked, this, [this, b] { EditList(b); });
  connect(RulesBtn, &QPushButton::clicked, this, [this] { ShowSmartSpaceRules(options_, this); });
  connect(MoreOptBtn, &QPushButton::clicked, this, [this] {
    ChooseLangSpecificFlags("AutoCorrect - Additional Options", options_.LangFlagsRow, options_.Language, options_.Flags,
                            this);
  });
  connect(CharMapSpdBtn, &QToolButton::clicked, this, [this] {
    AnsiString font = "Arial";
    const std::int32_t code = ChooseCharacter(font, 0, nullptr, 1, this);
    // Only a code that fits one UTF-16 unit is inserted; larger ones would be cut off by the
    // conversion to a single QChar.
    if (code > 0 && code < 0x10000) WithEdt->insert(QString(QChar(static_cast<char16_t>(code))));
    WithEdt->setFocus();
  });
}

// Gives the key in the language's code page, the form in which it is stored, so it can be compared
// with keys in RplcTxt and passed to FindPair.
AnsiString TAutocorrectOptionsForm::ReplaceText() const {
  AnsiString out;
  WideToAnsiInCodePage(QToWide(RplcEdt->text()), options_.CodePage(), out);
  return out;
}

AnsiString TAutocorrectOptionsForm::WithLine() const {
  // Builds the stored form of a pair: key, tab, mark, then the replacement as hexadecimal digits
  // of its wide text. Thus a replacement may contain characters that the code page lacks.
  return ReplaceText() + "\t" + AnsiString(EncodedMark) + HexOfWide(QToWide(WithEdt->text()));
}

// Makes one item for each line in the order of the lines, the correspondence that the delegate,
// ListClick and DeletePair build on.
void TAutocorrectOptionsForm::FillList() {
  RplcLstBx->clear();
  for (const AnsiString& line : options_.RplcTxt) RplcLstBx->addItem(Cp1252ToQ(AnsiString(KeyOfLine(line))));
}

void TAutocorrectOptionsForm::ControlChange(QObject* sender) {
  // UpdateControls, ListClick and the pair methods change controls by code with loaded_ off.
  // Without this test a half-filled form would be copied into the options.
  if (!loaded_) return;
  if (TOptions* o = Options()) {
    TAutocorrectOptions& a = o->Autocorrect;
    a.AsYouType = AsYouTypeChkBx->isChecked();
    a.IniCaps = InitCapsChkBx->isChecked();
    a.CapSent = CapSentChkBx->isChecked();
    a.CapsLock = CapsLockChkBx->isChecked();
    a.RmvSpcs = RmvSpacesChkBx->isChecked();
    a.FmtURL = FmtUrlChkBx->isChecked();
    // With no ordinals the box is disabled and shown unchecked. Storing that would lose the user's
    // switch, so the option keeps its value until the list has entries again.
    if (OrdinalChkBx->isEnabled()) a.SuperscriptOrdinals = OrdinalChkBx->isChecked();
    a.ScriptFract = FractChkBx->isChecked();
    a.AutoLists = NumberingChkBx->isChecked();
    a.ReplTxt = RplcChkBx->isChecked();
    a.SplChkrAdds = SplchkChkBx->isChecked();
  }
  options_.AllowQuotes = RplcQuotesChkBx->isChecked();
  const QRadioButton* radios[] = {SmartQuotesRadBtn, FrQuotesRadBtn, GerQuotesRadBtn, GerGuillQuotesRadBtn};
  for (std::uint8_t i = 0; i < 4; ++i)
    if (radios[i]->isChecked()) options_.Quotes = i;
  // Typing a replacement while the key field is empty turns the search round: the list then
  // scrolls to the pair whose replacement fits best.
  searchByReplacement_ = sender == WithEdt && RplcEdt->text().isEmpty() && !WithEdt->text().isEmpty();
  UpdateControls();
}

// Sets the controls from the options and then works out the scroll position and which buttons
// apply. It ends with loaded_ true whatever it was before, so a caller that needs it off must
// clear it afterwards.
void TAutocorrectOptionsForm::UpdateControls() {
  loaded_ = false;
  TAutocorrectOptions a;
  if (const TOptions* o = Options()) a = o->Autocorrect;
  AsYouTypeChkBx->setChecked(a.AsYouType);
  InitCapsChkBx->setChecked(a.IniCaps);
  CapSentChkBx->setChecked(a.CapSent);
  CapSentExceptBtn->setEnabled(a.CapSent);
  CapsLockChkBx->setChecked(a.CapsLock);
  RmvSpacesChkBx->setChecked(a.RmvSpcs);
  RulesBtn->setEnabled(a.RmvSpcs);
  RplcQuotesChkBx->setChecked(options_.AllowQuotes);
  QRadioButton* radios[] = {SmartQuotesRadBtn, FrQuotesRadBtn, GerQuotesRadBtn, GerGuillQuotesRadBtn};
  for (int i = 0; i < 4; ++i) {
    radios[i]->setChecked(options_.Quotes == i);
    radios[i]->setEnabled(options_.AllowQuotes);
  }
  FmtUrlChkBx->setChecked(a.FmtURL);
  OrdinalChkBx->setEnabled(!options_.Ordinals.empty());
  OrdinalChkBx->setChecked(a.SuperscriptOrdinals && !options_.Ordinals.empty());
  OrdinalBtn->setVisible(options_.OrdinalsFromSettings);
  FractChkBx->setChecked(a.ScriptFract);
  NumberingChkBx->setChecked(a.AutoLists);
  RplcChkBx->setChecked(a.ReplTxt);
  SplchkChkBx->setChecked(a.SplChkrAdds);
  MoreOptBtn->setVisible(options_.LangFlagsRow >= 0);
  const AnsiString replace = ReplaceText();
  // Skipped when the fields were filled from the list itself; otherwise a clicked row would jump
  // to the top under the mouse.
  if (!syncingFromList_ && RplcLstBx->count() > 0) {
    int top = -1;
    if (searchByReplacement_) {
      const WideString with = QToWide(WithEdt->text());
      std::size_t best = 0;
      // Looks for the longest common beginning of replacements and typed text. For "ther", "the"
      // scores 3 and "there" 4, so "there" wins. The loop runs backwards and needs a strictly
      // better score, so on a tie the lowest line in the list stays; without a common first
      // character nothing scrolls.
      for (int i = static_cast<int>(options_.RplcTxt.size()); i-- > 0;) {
        TReplaceText_Pair pair;
        options_.GetPair(i, pair);
        const std::size_t n = std::min(pair.With.size(), with.size());
        std::size_t k = 0;
        while (k < n && pair.With[k] == with[k]) ++k;
        if (k > best) {
          best = k;
          top = i;
        }
      }
    } else if (!replace.empty()) {
      // The first pass wants the typed bytes exactly at the start of a key, and the second, run
      // only if none was found, compares with CompareListText. Typing "te" thus finds "teh", while
      // keys shorter than the typed text are passed over. The first hit in list order wins.
      for (int pass = 0; pass < 2 && top < 0; ++pass)
        for (int i = 0; i < static_cast<int>(options_.RplcTxt.size()); ++i) {
          const std::string_view key = KeyOfLine(options_.RplcTxt[static_cast<std::size_t>(i)]);
          if (key.size() < replace.size()) continue;
          const std::string_view head = key.substr(0, replace.size());
          if (pass == 0 ? head == replace : CompareListText(head, replace, false) == 0) {
            top = i;
            break;
          }
        }
    }
    if (top >= 0) RplcLstBx->scrollToItem(RplcLstBx->item(top), QAbstractItemView::PositionAtTop);
  }
  // An existing key can be replaced but not added, a new one added but not replaced, so no key is
  // entered twice. An empty key allows neither.
  const std::int32_t found = replace.empty() ? -1 : options_.FindPair(replace);
  AddBtn->setEnabled(!replace.empty() && found < 0);
  // Compares whole stored lines, so the button stays off while key and replacement are just what
  // the list already holds.
  RplcBtn->setEnabled(found >= 0 && options_.RplcTxt[static_cast<std::size_t>(found)] != WithLine());
  DelBtn->setEnabled(RplcLstBx->currentRow() >= 0);
  loaded_ = true;
}

// Lets the arrow and page keys work the list while the focus stays in the key field. The first
// press goes to the row of the typed key if that is not current; later ones are passed to the
// list. Returning true keeps them from the field.
bool TAutocorrectOptionsForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == RplcEdt && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const int k = key->key();
    if (k == Qt::Key_PageUp || k == Qt::Key_PageDown || k == Qt::Key_Up || k == Qt::Key_Down) {
      const AnsiString replace = ReplaceText();
      const std::int32_t found = replace.empty() ? -1 : options_.FindPair(replace);
      if (found >= 0 && RplcLstBx->currentRow() != found) {
        RplcLstBx->setCurrentRow(found);
        return true;
      }
      QApplication::sendEvent(RplcLstBx, event);
      return true;
    }
  }
  return TStdDlgForm::eventFilter(watched, event);
}

void TAutocorrectOptionsForm::ListClick() {
  // Tells UpdateControls not to scroll. It is reset after that call, so typing in the fields
  // searches the list again.
  syncingFromList_ = true;
  const bool wasLoaded = loaded_;
  // Both setText calls would otherwise run ControlChange, the first with the new key beside the
  // old replacement.
  loaded_ = false;
  const int row = RplcLstBx->currentRow();
  if (row >= 0 && row < static_cast<int>(options_.RplcTxt.size())) {
    TReplaceText_Pair pair;
    options_.GetPair(row, pair);
    RplcEdt->setText(Cp1252ToQ(pair.Replace));
    WithEdt->setText(WideToQ(pair.With));
  } else {
    RplcEdt->clear();
    WithEdt->clear();
  }
  loaded_ = wasLoaded;
  UpdateControls();
  syncingFromList_ = false;
  // The constructor calls this before the window is shown, when the focus should not be moved yet.
  if (isVisible()) {
    RplcEdt->setFocus();
    RplcEdt->selectAll();
  }
}

// Relies on AddBtn being enabled just for a key that is not empty and not yet in the list; it does
// not test that again.
void TAutocorrectOptionsForm::AddPair() {
  const AnsiString line = WithLine();
  options_.RplcTxt.push_back(line);
  SortListLines(options_.RplcTxt, true);
  // Sorting moves lines, so the pair index has to be rebuilt before the next FindPair. The same
  // goes for every method here that changes RplcTxt.
  options_.RebuildPairIndex();
  // The whole line is searched for after the sort to learn where it went, and the item is inserted
  // at the same place, so rows and lines still agree.
  const auto it = std::find(options_.RplcTxt.begin(), options_.RplcTxt.end(), line);
  const int index = static_cast<int>(it - options_.RplcTxt.begin());
  // Inserting and selecting send row changes; with loaded_ off they are ignored, and ListClick
  // runs once when everything is in place.
  loaded_ = false;
  RplcLstBx->insertItem(index, Cp1252ToQ(ReplaceText()));
  RplcLstBx->setCurrentRow(index);
  loaded_ = true;
  ListClick();
}

void TAutocorrectOptionsForm::ReplacePair() {
  const std::int32_t found = options_.FindPair(ReplaceText());
  if (found < 0) return;
  // Overwrites the line found for the key, then sorts and looks the key up again, since the line
  // may have moved.
  options_.RplcTxt[static_cast<std::size_t>(found)] = WithLine();
  SortListLines(options_.RplcTxt, true);
  options_.RebuildPairIndex();
  const std::int32_t now = options_.FindPair(ReplaceText());
  loaded_ = false;
  RplcLstBx->setCurrentRow(now);
  loaded_ = true;
  // No item is rebuilt. The delegate reads the pair from the options, so a repaint is enough to
  // show the new replacement.
  RplcLstBx->viewport()->update();
  UpdateControls();
}

void TAutocorrectOptionsForm::DeletePair() {
  const int row = RplcLstBx->currentRow();
  if (row < 0 || row >= static_cast<int>(options_.RplcTxt.size())) return;
  options_.RplcTxt.erase(options_.RplcTxt.begin() + row);
  options_.RebuildPairIndex();
  loaded_ = false;
  // takeItem hands over the item without destroying it, so it is deleted here, in step with the
  // line erased above.
  delete RplcLstBx->takeItem(row);
  // Selects the pair that moved up into the gap. Deleting row 4 of 5 (counted from 0) leaves 4
  // items and selects min(4, 3) = 3; deleting the only one gives -1, and ListClick empties the
  // fields.
  RplcLstBx->setCurrentRow(std::min(row, RplcLstBx->count() - 1));
  loaded_ = true;
  ListClick();
}

void TAutocorrectOptionsForm::RestoreDefaultPairs() {
  if (ShowMessageBox("Do you want to restore the default \"Replace With\" pairs?", mkConfirmation, mbsYesNo) != mrYes)
    return;
  TAnsiLines pairs = options_.BuiltInPairs();
  // The built-in lines are turned into the encoded form that WithLine makes, so that RplcBtn's
  // comparison of whole lines works on them too.
  for (AnsiString& l : pairs) l = EncodeReplacementLine(l, options_.CodePage());
  SortListLines(pairs, true);
  // The user's own pairs are dropped here, but Cancel of the dialog still brings them back from
  // kept_.
  options_.RplcTxt = std::move(pairs);
  options_.RebuildPairIndex();
  loaded_ = false;
  FillList();
  RplcLstBx->setCurrentRow(-1);
  loaded_ = true;
  ListClick();
}

// Serves four buttons with one editor: a branch picks the list, its texts and an optional check of
// entries. Three lists belong to the language and are reached through list; the file extensions
// are common to the languages and are reached through exts. Just one of the two pointers is set.
void TAutocorrectOptionsForm::EditList(QPushButton* button) {
  TAnsiLines* list = nullptr;
  std::vector<AnsiString>* exts = nullptr;
  AnsiString caption = "AutoCorrect Exceptions", label;
  std::int32_t help = 0;
  TTextValidator check;
  int fontLanguage = options_.Language;
  if (button == CapSentExceptBtn) {
    list = &options_.CapSentEx;
    label = "Do&n't capitalize after:";
    // An entry needs at least two characters and must end in a full stop, exclamation or question
    // mark. Before that, hyphens and full stops are allowed but other word separators are not:
    // "e.g." passes, while "etc" fails for its last letter and "." for its length. Characters from
    // 256 up are not tested.
    check = [](const WideString& text) {
      if (text.size() < 2) return false;
      const char16_t last = text.back();
      if (last != u'.' && last != u'!' && last != u'?') return false;
      for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'-' || c == u'.') continue;
        if (c < 256 && IsWordSeparator(static_cast<unsigned char>(c))) return false;
      }
      return true;
    };
  } else if (button == D) {
    list = &options_.OtherEx;
    label = "Do&n't correct:";
  } else if (button == OrdinalBtn) {
    list = &options_.Ordinals;
    caption = "AutoCorrect Ordinals";
    label = "&Superscript ordinals terminated with:";
    help = 20200;
  } else {
    TOptions* o = Options();
    if (o == nullptr) return;
    exts = &o->Autocorrect.FileExts;
    caption = "Supported File Extensions";
    label = "File e&xtensions:";
    // Extensions are entered without the dot: "txt" is accepted, ".txt" and an empty text are not.
    check = [](const WideString& text) { return !text.empty() && text[0] != u'.'; };
    fontLanguage = 0;
  }
  const int cp = options_.CodePage();
  // The editor works on a wide copy of the lines, so cancelling it leaves the stored list
  // untouched.
  TWideStringList items;
  for (const AnsiString& line : list != nullptr ? *list : *exts) {
    WideString w;
    AnsiToWideInCodePage(line, cp, w);
    items.Add(w);
  }
  if (!ShowStringListEditDialog(items, nullptr, caption, label, fontLanguage, help, true, {}, check, {})) return;
  TAnsiLines result;
  for (std::int32_t i = 0; i < items.Count(); ++i) {
    AnsiString a;
    WideToAnsiInCodePage(items.GetString(i), cp, a);
    // Entries that come out empty from the conversion to the code page are dropped and do not
    // become blank lines.
    if (!a.empty()) result.push_back(a);
  }
  if (list != nullptr) {
    // Ordinals keep the order in which the user left them; clearing OrdinalsSorted below records
    // that this order is not a sorted one. The other lists are stored sorted.
    if (button != OrdinalBtn) SortListLines(result, false);
    *list = std::move(result);
    if (button == OrdinalBtn) options_.OrdinalsSorted = false;
  } else {
    SortListLines(result, false);
    *exts = std::move(result);
  }
  // The ordinals box depends on whether its list is empty, so the controls are refreshed after an
  // edit.
  UpdateControls();
}

void TAutocorrectOptionsForm::DlgButtonsClick(QObject* sender) {
  // Anything but the second button counts as OK, including a sender that is no button of the row.
  const bool ok = sender != Buttons()->Buttons[1];
  // An enabled AddBtn means that a new pair is typed but not yet in the list. On "No" the result
  // is reset to mrNone and the base class is not called, so the dialog stays open with the text.
  if (ok && AddBtn->isEnabled()) {
    const AnsiString text =
        "Are you sure that you want close this dialog without adding \"" + QToAnsi(RplcEdt->text()) + "\" to the list?";
    if (ShowOptionalMessage(text, mkConfirmation, 42) == mrNo) {
      SetModalResult(mrNone);
      return;
    }
  }
  if (ok) {
    // The options already hold every edit, so OK has nothing to store and just has the
    // spellcheckers reloaded.
    GetSpellcheckManager().ReloadSpellcheckers();
  } else {
    // Puts back the complete copies from the constructor. That also reverts what was confirmed in
    // the dialogs opened from here, such as the rules, flags and exception lists, since they write
    // to the same objects.
    options_ = kept_;
    if (TOptions* o = Options()) o->Autocorrect = keptSwitches_;
  }
  TStdDlgForm::DlgButtonsClick(sender);
}

bool ShowAutocorrectOptions(TAutocorrectManager& manager, std::int32_t languageId, const std::optional<AnsiString>& replaceText,
                            QWidget* parent) {
  TAutocorrectOptionsForm form(parent, manager, languageId);
  if (replaceText) {
    // The signals are connected by now, so setting the key runs ControlChange: the list scrolls to
    // a fitting key and the Add and Replace buttons are set. The user can go on with the
    // replacement.
    form.RplcEdt->setText(Cp1252ToQ(*replaceText));
    form.WithEdt->setFocus();
  }
  PlaceDialogWhenShown(&form);
  return form.exec() == mrOk;
}

// ---- the smart-space rules

bool IsConfigurableSeparator(int code) {
  static constexpr std::uint8_t extra[] = {0x80, 0x82, 0x84, 0x85, 0x93, 0x94, 0x99, 0xA9, 0xAB, 0xAE, 0xBB};
  // Codes 14 and 15 stand for the em dash and the en dash, as the display code below shows. Of the
  // ASCII signs "&", the apostrophe and the grave accent are left out, like letters, digits and
  // the space.
  if (code == 14 || code == 15) return true;
  if (code >= 33 && code < 127) return std::string_view("!\"#$%()*+,-./:;<=>?@[\\]^_{|}~").find(static_cast<char>(code)) !=
                                        std::string_view::npos;
  return std::find(std::begin(extra), std::end(extra), code) != std::end(extra);
}

namespace {

// The configurable characters of a set whose entry is 0, in code order, separated by spaces.
QString SpacedCharacters(const std::array<std::uint8_t, 256>& set) {
  QString out;
  for (int c = 0; c < 256; ++c) {
    // An entry of 0 means that the character is listed in the field, 1 that it is not. With 0 just
    // for "!" and "," the text is "! ,".
    if (!IsConfigurableSeparator(c) || set[static_cast<std::size_t>(c)] != 0) continue;
    if (!out.isEmpty()) out += QLatin1Char(' ');
    out += c == 14 ? QStringLiteral("\u2014") : c == 15 ? QStringLiteral("\u2013") : Cp1252ToQ(AnsiString(1, static_cast<char>(c)));
  }
  return out;
}

// The reverse of SpacedCharacters: an entry becomes 0 if its character occurs anywhere in the
// text, else 1. The order and repeats do not matter, and the spaces between the characters are not
// looked at, as the loop starts at 33.
void ReadSpacedCharacters(const QString& text, std::array<std::uint8_t, 256>& set) {
  const AnsiString chars = QToCp1252(text);
  for (int c = 33; c < 256; ++c) {
    // Windows-1252 has the en dash at 0x96 and the em dash at 0x97, but the sets keep them at 15
    // and 14. An en dash typed in the field thus clears entry 15.
    const int entry = c == 0x96 ? 15 : c == 0x97 ? 14 : c;
    if (!IsConfigurableSeparator(entry)) {
      // Characters that cannot be configured get 0 whatever the text says; SpacedCharacters skips
      // them, so they do not show up in the field.
      if (entry >= 33) set[static_cast<std::size_t>(entry)] = 0;
      continue;
    }
    set[static_cast<std::size_t>(entry)] = chars.find(static_cast<char>(c)) == AnsiString::npos ? 1 : 0;
  }
}

}  // namespace

// Unlike the main options dialog, this one writes to the options on OK alone, so it needs no copy
// for Cancel. RightAdjEdt belongs to SepR and LeftAdjEdt to SepL, here and in DlgButtonsClick.
TAutocorrectRulesForm::TAutocorrectRulesForm(QWidget* parent, TAutocorrectLangOptions& options)
    : TStdDlgForm(parent, 380, 219), options_(options) {
  setObjectName(QStringLiteral("AutocorrectRulesForm"));
  setWindowTitle(QStringLiteral("Smart Space Management"));
  SetHelpContext(20175);
  QFont times(QStringLiteral("Times New Roman"));
  times.setPixelSize(13);
  auto* before = new QLabel(QStringLiteral("Space &BEFORE the following punctuation signs:"), this);
  before->setGeometry(12, 10, 356, 16);
  RightAdjEdt = new QLineEdit(this);
  RightAdjEdt->setObjectName(QStringLiteral("RightAdjEdt"));
  RightAdjEdt->setGeometry(12, 28, 330, 22);
  RightAdjEdt->setFont(times);
  before->setBuddy(RightAdjEdt);
  RightAdjSpdBtn = CharMapButton(this, "RightAdjSpdBtn", 346, 28);
  auto* after = new QLabel(QStringLiteral("Space &AFTER the following punctuation signs:"), this);
  after->setGeometry(12, 60, 356, 16);
  LeftAdjEdt = new QLineEdit(this);
  LeftAdjEdt->setObjectName(QStringLiteral("LeftAdjEdt"));
  LeftAdjEdt->setGeometry(12, 78, 330, 22);
  LeftAdjEdt->setFont(times);
  after->setBuddy(LeftAdjEdt);
  LeftAdjSpdBtn = CharMapButton(this, "LeftAdjSpdBtn", 346, 78);
  TwoSpacesChkBx = Check(this, "TwoSpacesChkBx", "Allow double &space between sentences", 12, 112, 356);
  NonbrSpcsChkBx = Check(this, "NonbrSpcsChkBx", "Use &nonbreaking spaces when required", 12, 136, 356);
  RightAdjEdt->setText(SpacedCharacters(options.SepR));
  LeftAdjEdt->setText(SpacedCharacters(options.SepL));
  TwoSpacesChkBx->setChecked(options.TwoSentSpcs);
  NonbrSpcsChkBx->setChecked(options.NonbrSpcs);
  connect(RightAdjSpdBtn, &QToolButton::clicked, this, [this] { ChooseCharacter(RightAdjEdt); });
  connect(LeftAdjSpdBtn, &QToolButton::clicked, this, [this] { ChooseCharacter(LeftAdjEdt); });
  if (Buttons() != nullptr && Buttons()->Buttons[0] != nullptr) Buttons()->Buttons[0]->setFocus();
}

void TAutocorrectRulesForm::ChooseCharacter(QLineEdit* edit) {
  // Collects the configurable characters as Unicode codes, for the character map to mark; the two
  // dashes have to be translated from their codes 14 and 15.
  std::vector<char32_t> marked;
  for (int c = 0; c < 256; ++c)
    if (IsConfigurableSeparator(c)) {
      const QString q = c == 14 ? QStringLiteral("\u2014") : c == 15 ? QStringLiteral("\u2013") : Cp1252ToQ(AnsiString(1, static_cast<char>(c)));
      marked.push_back(q.at(0).unicode());
    }
  AnsiString font = "Times New Roman";
  // The qualifier is needed: inside the class the member of the same name hides the free function.
  const std::int32_t code = dialogs::ChooseCharacter(font, 0, &marked, 1, this);
  // Drops control characters, the space, which merely separates in these fields, and codes that
  // need more than one UTF-16 unit.
  if (code <= 32 || code >= 0x10000) return;
  // Only what Windows-1252 can hold.
  const AnsiString ansi = QToCp1252(QString(QChar(static_cast<char16_t>(code))));
  if (ansi.size() != 1 || ansi[0] == '?') return;
  AddCharacter(edit, static_cast<char16_t>(code));
}

void TAutocorrectRulesForm::AddCharacter(QLineEdit* edit, char16_t character) {
  edit->setFocus();
  const QChar ch(character);
  QString text = edit->text();
  // A character already there is not added again, just selected. Adding ";" to "! ," gives "! , ;"
  // with the selection on position 4.
  if (!text.contains(ch)) {
    if (!text.isEmpty() && !text.endsWith(QLatin1Char(' '))) text += QLatin1Char(' ');
    text += ch;
    edit->setText(text);
  }
  edit->setSelection(static_cast<int>(text.indexOf(ch)), 1);
}

void TAutocorrectRulesForm::DlgButtonsClick(QObject* sender) {
  // Must happen before the base class closes the dialog; the second button leaves the options as
  // they were.
  if (sender != Buttons()->Buttons[1]) {
    ReadSpacedCharacters(RightAdjEdt->text(), options_.SepR);
    ReadSpacedCharacters(LeftAdjEdt->text(), options_.SepL);
    options_.TwoSentSpcs = TwoSpacesChkBx->isChecked();
    options_.NonbrSpcs = NonbrSpcsChkBx->isChecked();
  }
  TStdDlgForm::DlgButtonsClick(sender);
}

bool ShowSmartSpaceRules(TAutocorrectLangOptions& options, QWidget* parent) {
  TAutocorrectRulesForm form(parent, options);
  PlaceDialogWhenShown(&form);
  return form.exec() == mrOk;
}

// ---- the language's own options

TLangSpecificFlagsForm::TLangSpecificFlagsForm(QWidget* parent) : TStdDlgForm(parent, 416, 112) {
  setObjectName(QStringLiteral("LangSpecificFlagsForm"));
  ChkLstBx = new QListWidget(this);
  ChkLstBx->setObjectName(QStringLiteral("ChkLstBx"));
  ChkLstBx->setGeometry(8, 8, 400, 70);
  ChkLstBx->setFont(QFont(QStringLiteral("Arial")));
}

bool ChooseLangSpecificFlags(const AnsiString& caption, std::int32_t row, std::int32_t /*languageId*/, std::int32_t& flags,
                             QWidget* parent) {
  const std::vector<AnsiString> names = AutocorrectLangFlagNames(row);
  TLangSpecificFlagsForm form(parent);
  form.setWindowTitle(AnsiToQ(caption));
  for (std::size_t i = 0; i < names.size(); ++i) {
    auto* item = new QListWidgetItem(Cp1252ToQ(names[i]), form.ChkLstBx);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Row i stands for bit i of flags: a value of 5, binary 101, ticks the first and third rows.
    item->setCheckState((flags & (1 << i)) != 0 ? Qt::Checked : Qt::Unchecked);
  }
  PlaceDialogWhenShown(&form);
  // flags is written after this point only, so Cancel leaves the caller's value unchanged.
  if (form.exec() != mrOk) return false;
  // Sets or clears the bits that have a row, one by one; higher bits, for which there is no name,
  // keep their value.
  for (int i = 0; i < static_cast<int>(names.size()); ++i) {
    if (form.ChkLstBx->item(i)->checkState() == Qt::Checked)
      flags |= 1 << i;
    else
      flags &= ~(1 << i);
  }
  return true;
}

}  // namespace dialogs
