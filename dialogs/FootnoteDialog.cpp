/*
 * Edits note options on private copies and hands them back when the dialog ends with Insert or
 * Apply. The form holds one set of options for footnotes and one for endnotes; Kind picks the set
 * that the shared controls show and change. Handlers write each choice into the current set,
 * Refresh writes the set back into the controls, and filling_ keeps the two from triggering each
 * other. Finish checks the start number and collects the custom mark, after which
 * ExecuteFootnoteDialog copies the results to the caller.
 */
#include "dialogs/FootnoteDialog.h"

#include "dialogs/InsertSymbolForm.h"

#include <QLabel>

#include "dialogs/FieldDialog.h"
#include "dialogs/FontDialog.h"
#include "dialogs/FontPreview.h"
#include "dialogs/FootnoteConvertDialog.h"
#include "document/ApplyTo.h"
#include "document/Lists.h"
#include "foundation/NumberText.h"
#include "foundation/Options.h"
#include "foundation/Unicode.h"
#include "foundation/ui/QtText.h"
#include "platform/Locale.h"

namespace {

// The order here is the order of the entries in the number format box.
constexpr std::int32_t NoteFormats[] = {nnDecimal, nnUpperRoman, nnLowerRoman, nnUpperLetters, nnLowerLetters,
                                        nnNoteSymbols};

// The apply-to code chosen last in this run; 255 none.
std::uint8_t RememberedApplyTo = 255;

// "1, 2, 3, 4, 5, 6, 7..." in the note number format.
QString SampleOf(std::int32_t format) {
  AnsiString text;
  for (int n = 1; n <= 7; ++n) {
    AnsiString number;
    FormatListNumber(n, format, number);
    text += (n > 1 ? ", " : "") + number;
  }
  return AnsiToQ(text + "...");
}

// The buddy gets the focus when the user presses the label's underlined letter.
QLabel* LabelFor(QWidget* parent, const char* text, QWidget* buddy, int x, int y, int w) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(x, y, w, 18);
  label->setBuddy(buddy);
  return label;
}

void SelectData(QComboBox* box, int value) {
  // A value the box does not offer shows as the first entry; the option itself keeps its value
  // until the user picks an entry.
  const int i = box->findData(value);
  box->setCurrentIndex(i >= 0 ? i : 0);
}

bool HasNotes(TDoc& doc) { return doc.StoryCounts[stFootnotes] > 0 || doc.StoryCounts[stEndnotes] > 0; }

}  // namespace

TFootnoteFrm::TFootnoteFrm(QWidget* parent, TDoc* doc, const TNoteOptions& footnotes, const TNoteOptions& endnotes,
                           bool optionsOnly, const TInsertNote_Options& insert)
    : TFormEx(parent), Footnotes(footnotes), Endnotes(endnotes), Insert(insert), doc_(doc), optionsOnly_(optionsOnly) {
  setWindowTitle("Footnote & Endnote");
  SetHelpContext(37600);
  // Kind values other than 2 count as footnotes.
  Kind = insert.Kind == 2 ? 2 : 1;
  const int shift = optionsOnly ? 60 : 0;  // the custom mark and apply-to rows are left out
  FootRadBtn = new QRadioButton("&Footnotes:", this);
  FootRadBtn->setGeometry(12, 12, 100, 20);
  FootLocatCmbBx = new QComboBox(this);
  FootLocatCmbBx->setGeometry(120, 10, 170, 22);
  FootLocatCmbBx->addItem("Bottom of page", npBottomOfPage);
  FootLocatCmbBx->addItem("Below text", 2);
  EndRadBtn = new QRadioButton("&Endnotes:", this);
  EndRadBtn->setGeometry(12, 40, 100, 20);
  EndLocatCmbBx = new QComboBox(this);
  EndLocatCmbBx->setGeometry(120, 38, 170, 22);
  EndLocatCmbBx->addItem("End of section", npEndOfSection);
  EndLocatCmbBx->addItem("End of document", npEndOfDocument);
  NumFmtCmbBx = new QComboBox(this);
  NumFmtCmbBx->setGeometry(120, 72, 170, 22);
  NumFmtCmbBx->setFont(QFont("Arial"));
  for (const std::int32_t f : NoteFormats) NumFmtCmbBx->addItem(SampleOf(f), f);
  LabelFor(this, "Number for&mat:", NumFmtCmbBx, 12, 75, 104);
  StartAtUpDnEdt = new TUpDownEdit(this);
  StartAtUpDnEdt->setGeometry(120, 100, 80, 22);
  StartAtUpDnEdt->setFont(QFont("Arial"));
  StartAtUpDnEdt->SetNrOfDigitsAfterSeparator(0);
  StartAtUpDnEdt->SetMin(1);
  StartAtUpDnEdt->SetMax(16383);
  StartAtUpDnEdt->AttachUpDown();
  LabelFor(this, "S&tart at:", StartAtUpDnEdt, 12, 103, 104);
  NumberingCmbBx = new QComboBox(this);
  NumberingCmbBx->setGeometry(120, 128, 170, 22);
  LabelFor(this, "&Numbering:", NumberingCmbBx, 12, 131, 104);
  CustomMarkEdtW = new TEditW(this);
  CustomMarkEdtW->setGeometry(120, 156, 100, 22);
  CustomMarkEdtW->setMaxLength(static_cast<int>(CustomMarkMaxLength));
  QLabel* customLabel = LabelFor(this, "&Custom mark:", CustomMarkEdtW, 12, 159, 104);
  SymbBtn = new QPushButton("&Symbol...", this);
  SymbBtn->setGeometry(226, 156, 64, 22);
  FntBtn = new QPushButton("F&ont...", this);
  // Without the custom mark row the button moves up from 184 to 159.
  FntBtn->setGeometry(120, 184 - (optionsOnly ? 25 : 0), 80, 22);
  ApplyCmbBx = new QComboBox(this);
  ApplyCmbBx->setGeometry(120, 214, 170, 22);
  QLabel* applyLabel = LabelFor(this, "Appl&y changes to:", ApplyCmbBx, 12, 217, 104);

  // The buttons stand at 250 with a form height of 284, or at 190 with a height of 224 when the
  // options stand alone.
  const int buttons = 250 - shift;
  InsertBtn = new QPushButton("&Insert", this);
  InsertBtn->setGeometry(12, buttons, 64, 24);
  CancelBtn = new QPushButton("Cancel", this);
  CancelBtn->setGeometry(82, buttons, 64, 24);
  ApplyBtn = new QPushButton("&Apply", this);
  ApplyBtn->setGeometry(152, buttons, 64, 24);
  ConvertBtn = new QPushButton("Con&vert...", this);
  ConvertBtn->setGeometry(222, buttons, 68, 24);
  setFixedSize(302, buttons + 34);

  if (optionsOnly) {
    InsertBtn->hide();
    // Apply serves as OK here, so the result is fnApply in this mode too.
    ApplyBtn->setText("OK");
    ApplyBtn->setDefault(true);
    ApplyBtn->setGeometry(152 - 46, buttons, 64 + 26, 24);
    CancelBtn->setGeometry(222 - 20 - 64 - 26 + 68, buttons, 64 + 26, 24);
    for (QWidget* w : std::initializer_list<QWidget*>{ConvertBtn, customLabel, CustomMarkEdtW, SymbBtn, applyLabel,
                                                       ApplyCmbBx})
      w->hide();
  } else {
    InsertBtn->setDefault(true);
    std::uint8_t code = RememberedApplyTo;
    std::vector<TApplyToChoice> choices;
    if (doc_ != nullptr) {
      std::uint8_t probe = atNone;
      choices = GetApplyToChoices(*doc_, 2, probe);
      // These two remembered codes are not offered again as they are: selected sections takes
      // their place when it is among the choices, else the whole document.
      if (code == atThisPointForward || code == atSelectedText) {
        const bool offered = std::any_of(choices.begin(), choices.end(),
                                         [](const TApplyToChoice& c) { return c.Code == atSelectedSections; });
        code = offered ? atSelectedSections : atWholeDocument;
      }
    }
    // Without a document the list stays empty, and Finish then falls back to the whole document.
    for (const TApplyToChoice& c : choices) ApplyCmbBx->addItem(AnsiToQ(c.Caption), c.Code);
    SelectData(ApplyCmbBx, code);
    // A note can be inserted with the caret in the main text, or with no document given. Elsewhere
    // Apply stays usable, so the options can still be changed.
    const bool inMain = doc_ == nullptr || doc_->StoryOf(doc_->Caret.Par) == stMain;
    for (QWidget* w : std::initializer_list<QWidget*>{customLabel, CustomMarkEdtW, SymbBtn, InsertBtn})
      w->setEnabled(inMain);
    ConvertBtn->setEnabled(doc_ != nullptr && HasNotes(*doc_));
    // OnChange is assigned further down, so setting the text here does not reset the font or the
    // symbol flag.
    CustomMarkEdtW->SetText(insert.CustomMark);
    CustomMarkIsSymbol = !insert.SymbolFont.empty();
    SymbolLanguage = insert.MarkLanguage;
    if (CustomMarkIsSymbol) CustomMarkEdtW->setFont(QFont(AnsiToQ(insert.SymbolFont)));
  }
  (Kind == 1 ? FootRadBtn : EndRadBtn)->setChecked(true);
  (Kind == 1 ? FootRadBtn : EndRadBtn)->setFocus();

  // This is connected after the first setChecked, so the opening choice does not run it. The two
  // radio buttons exclude each other, so the footnote button's toggle reports a change either way:
  // on gives 1, off gives 2.
  connect(FootRadBtn, &QRadioButton::toggled, this, [this](bool on) {
    if (filling_) return;
    Kind = on ? 1 : 2;
    Refresh();
  });
  // The activated signal comes from the user's choice and not from setCurrentIndex, so filling the
  // boxes does not write options back.
  connect(FootLocatCmbBx, qOverload<int>(&QComboBox::activated), this, [this](int) {
    if (!filling_) Footnotes.Position = FootLocatCmbBx->currentData().toInt();
  });
  connect(EndLocatCmbBx, qOverload<int>(&QComboBox::activated), this, [this](int) {
    if (!filling_) Endnotes.Position = EndLocatCmbBx->currentData().toInt();
  });
  // Refresh follows because the start number is shown in the chosen number format.
  connect(NumFmtCmbBx, qOverload<int>(&QComboBox::activated), this, [this](int) {
    if (filling_) return;
    Current().NumberFormat = NumFmtCmbBx->currentData().toInt();
    Refresh();
  });
  StartAtUpDnEdt->OnValueChanged = [this] {
    // While the text is empty or invalid the last good start value stays in the options; Finish
    // reports the bad text.
    if (filling_ || StartAtUpDnEdt->Empty() || !StartAtUpDnEdt->IsValid()) return;
    Current().StartAt = StartAtUpDnEdt->Value();
  };
  connect(NumberingCmbBx, qOverload<int>(&QComboBox::activated), this, [this](int) {
    if (!filling_) Current().Restart = static_cast<std::uint8_t>(NumberingCmbBx->currentData().toInt());
  });
  // Typing turns a symbol mark back into plain text: the symbol font goes, and Finish will then
  // clear the stored font and language. TakeSymbol sets filling_ to get past this handler.
  CustomMarkEdtW->OnChange = [this] {
    if (filling_) return;
    CustomMarkEdtW->setFont(QFont("MS Sans Serif"));
    CustomMarkIsSymbol = false;
  };
  connect(SymbBtn, &QPushButton::clicked, this, [this] { TakeSymbol(); });
  connect(FntBtn, &QPushButton::clicked, this, [this] {
    // The font dialog edits the mark format inside Insert, so the change reaches the caller when
    // the form ends with OK.
    TCharFormat& format = Kind == 1 ? Insert.FootnoteMarkFormat : Insert.EndnoteMarkFormat;
    // The preview shows the mark as it will stand: the custom text, else the first number.
    const WideString custom = CustomMarkEdtW->isVisible() && !CustomMarkIsSymbol ? CustomMarkEdtW->GetText() : WideString();
    SetFontPreviewSample(!custom.empty() ? WideToAnsi(custom) : QToAnsi(StartAtUpDnEdt->text()));
    RunFontDialog(this, format, fdoUndefinedMode, 14000);
    // The sample is shared by all font previews and would show up in the next font dialog if it
    // were left set.
    SetFontPreviewSample(AnsiString());
  });
  // A double click on the kind inserts the note at once.
  for (QRadioButton* kind : {FootRadBtn, EndRadBtn})
    OnDoubleClick(kind, [this, kind] {
      // Checking the button runs the toggled handler first, so Kind is right by the time Finish
      // reads it.
      kind->setChecked(true);
      if (!optionsOnly_ && InsertBtn->isEnabled()) Finish(fnInsert);
    });
  connect(InsertBtn, &QPushButton::clicked, this, [this] { Finish(fnInsert); });
  connect(ApplyBtn, &QPushButton::clicked, this, [this] { Finish(fnApply); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
  connect(ConvertBtn, &QPushButton::clicked, this, [this] {
    // The conversion has already run as an operation of its own and Cancel does not take it back,
    // so the button changes to Close.
    if (doc_ != nullptr && ExecuteConvertNotesDialog(*doc_)) CancelBtn->setText("Close");
  });
  Refresh();
}

// Refills the controls from the options of the current Kind. The handlers test filling_ and stay
// idle meanwhile; without it a half-filled control could write its value into the options.
void TFootnoteFrm::Refresh() {
  filling_ = true;
  const bool foot = Kind == 1;
  SelectData(FootLocatCmbBx, Footnotes.Position);
  FootLocatCmbBx->setEnabled(foot);
  SelectData(EndLocatCmbBx, Endnotes.Position);
  EndLocatCmbBx->setEnabled(!foot);
  const TNoteOptions& options = Current();
  SelectData(NumFmtCmbBx, options.NumberFormat);
  // Formats 0 to 4 go to the edit unchanged; others, such as 7, are shown as note symbols.
  const int style = options.NumberFormat >= 0 && options.NumberFormat <= 4 ? options.NumberFormat : nnNoteSymbols;
  // The old text is written in the old style, so it is emptied before the style changes. The test
  // below then finds the edit empty and writes the number in the new style.
  if (StartAtUpDnEdt->NumberStyle() != style) {
    StartAtUpDnEdt->SetEmpty(true);
    StartAtUpDnEdt->SetNumberStyle(style);
  }
  if (StartAtUpDnEdt->Empty() || !StartAtUpDnEdt->IsValid() || StartAtUpDnEdt->Value() != options.StartAt)
    StartAtUpDnEdt->SetValue(options.StartAt);
  // The list is rebuilt each time because restarting on each page is offered for footnotes and not
  // for endnotes.
  NumberingCmbBx->clear();
  NumberingCmbBx->addItem("Continuous", nrContinuous);
  NumberingCmbBx->addItem("Restart each section", nrEachSection);
  if (foot) NumberingCmbBx->addItem("Restart each page", nrEachPage);
  SelectData(NumberingCmbBx, options.Restart);
  filling_ = false;
}

// Puts one symbol into the custom mark edit and remembers it in the options for the next time.
// When the chooser is cancelled, the mark and the remembered symbol stay as they were.
void TFootnoteFrm::TakeSymbol() {
  TOptions* o = Options();
  // Zero means that no language is known yet; a language handed in with the mark is kept.
  if (SymbolLanguage == 0) SymbolLanguage = static_cast<std::int32_t>(platform::UserDefaultLanguage());
  AnsiString font = o != nullptr ? o->Internal.Ftn_CustomMarkFont : AnsiString("Wingdings");
  std::int32_t character = o != nullptr ? o->Internal.Ftn_CustMarkSymb : 61569;
  if (ChooseSymbol && !ChooseSymbol(font, character)) return;
  // The character has to fit one char16_t, and control characters below 32 are refused.
  if (character < 32 || character > 65535) return;
  if (o != nullptr) {
    o->Internal.Ftn_CustomMarkFont = font;
    o->Internal.Ftn_CustMarkSymb = character;
    o->Internal.Ftn_CustomMarkLang = SymbolLanguage;
  }
  // OnChange would otherwise put the plain font back as soon as the text is set.
  filling_ = true;
  CustomMarkEdtW->setFont(QFont(AnsiToQ(font)));
  CustomMarkEdtW->SetText(WideString(1, static_cast<char16_t>(character)));
  filling_ = false;
  Insert.SymbolFont = font;
  CustomMarkIsSymbol = true;
}

void TFootnoteFrm::Finish(std::uint8_t result) {
  // With a bad start number the message is shown and the form stays open, with nothing of the
  // result filled in.
  if (StartAtUpDnEdt->Empty() || !StartAtUpDnEdt->IsValid()) {
    StartAtUpDnEdt->ShowInvalidMessage();
    return;
  }
  Current().StartAt = StartAtUpDnEdt->Value();
  Result = result;
  Insert.Kind = Kind;
  if (!optionsOnly_) {
    ApplyTo = ApplyCmbBx->count() > 0 ? static_cast<std::uint8_t>(ApplyCmbBx->currentData().toInt()) : atWholeDocument;
    Insert.CustomMark = CustomMarkEdtW->GetText().substr(0, CustomMarkMaxLength);
    // Font and language belong to a symbol mark alone. They are cleared for a text mark and for an
    // empty one, so those handed in at the start do not linger.
    if (CustomMarkIsSymbol && !Insert.CustomMark.empty()) {
      Insert.SymbolFont = QToAnsi(CustomMarkEdtW->font().family());
      Insert.MarkLanguage = SymbolLanguage;
    } else {
      Insert.SymbolFont.clear();
      Insert.MarkLanguage = 0;
    }
  }
  // Insert and Apply both close with mrOk; Result tells them apart.
  SetModalResult(mrOk);
  QDialog::done(mrOk);
}

std::uint8_t ExecuteFootnoteDialog(TDoc* doc, TNoteOptions& footnotes, TNoteOptions& endnotes, bool optionsOnly,
                                   TInsertNote_Options& insert, std::uint8_t& applyTo) {
  TFootnoteFrm form(nullptr, doc, footnotes, endnotes, optionsOnly, insert);
  // "&Symbol..." chooses the mark in the Insert Symbol window.
  form.ChooseSymbol = [&form](AnsiString& font, std::int32_t& character) {
    // ChooseCharacter gives 0 when nothing was chosen, and character then keeps its value.
    const std::int32_t chosen = dialogs::ChooseCharacter(font, character, nullptr, 1, &form);
    if (chosen == 0) return false;
    character = chosen;
    return true;
  };
  PlaceDialogWhenShown(&form);
  // Up to this point the caller's options are untouched, so a cancel leaves them as they were.
  if (form.exec() != mrOk || form.Result == fnCancel) return fnCancel;
  footnotes = form.Footnotes;
  endnotes = form.Endnotes;
  insert.FootnoteMarkFormat = form.Insert.FootnoteMarkFormat;
  insert.EndnoteMarkFormat = form.Insert.EndnoteMarkFormat;
  insert.Kind = form.Insert.Kind;
  // With the options alone, the caller's apply-to code and custom mark are left unchanged.
  // Otherwise the code is also remembered, to be preselected when the dialog opens next.
  if (!optionsOnly) {
    applyTo = form.ApplyTo;
    RememberedApplyTo = form.ApplyTo;
    insert.CustomMark = form.Insert.CustomMark;
    insert.SymbolFont = form.Insert.SymbolFont;
    insert.MarkLanguage = form.Insert.MarkLanguage;
  }
  return form.Result;
}

// The document's field services reach the dialog here, with the insertion part included.
int TFieldDialogServices::EditNoteOptions(TDoc& doc, TNoteOptions& footnotes, TNoteOptions& endnotes,
                                          TInsertNote_Options& note, std::uint8_t& applyTo) {
  return ExecuteFootnoteDialog(&doc, footnotes, endnotes, false, note, applyTo);
}
