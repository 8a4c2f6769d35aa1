/*
 * Three modal option dialogs edit optional message answers, font sizes, and document templates
 * with the default format. Each form works on its own copy of the settings, and its Execute
 * function writes that copy back only after OK, so cancelling needs no undo. Within a form,
 * handlers change the copy first and then call a refresh method that rebuilds the dependent
 * controls from it. List rows serve as indexes into the data, so the lists must keep the order in
 * which they were filled.
 */
#include "services/ui/OptionSubDialogs.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "docmanager/DocDisp.h"
#include "foundation/Constant.h"
#include "foundation/MessageBox.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/NumericEdits.h"
#include "foundation/ui/QtText.h"
#include "services/OptionsEditor.h"
#include "shell/CommandServices.h"

namespace {

QLabel* Label(QWidget* parent, const char* caption, int x, int y, int w, int h = 20) {
  auto* label = new QLabel(QString::fromUtf8(caption), parent);
  label->setGeometry(x, y, w, h);
  return label;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption, int x, int y, int w) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(x, y, w, 25);
  return button;
}

QString ButtonText(std::uint8_t button) {
  // The "&" marks a shortcut key in button captions but would appear literally in a combo box, so
  // "&Yes" becomes "Yes".
  QString text = QString::fromLatin1(MessageButtonCaption(static_cast<TMessageButton>(button)));
  return text.remove(QLatin1Char('&'));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Optional Messages

int TOptionalMessagesForm::RowOfItem(int item) { return ListedOptionalMessages[item]; }

TOptionalMessagesForm::TOptionalMessagesForm(QWidget* parent, const TMemory& answers)
    : TStdDlgForm(parent, 483, 232) {
  setObjectName(QStringLiteral("OptionalMessagesForm"));
  setWindowTitle(QStringLiteral("Optional Messages"));
  // Bytes absent from a short answers block stay 0, which means the message is still asked;
  // surplus bytes are not read.
  Answers.assign(OptionalMessageCount, 0);
  for (int i = 0; i < OptionalMessageCount && i < answers.Size(); ++i) Answers[static_cast<std::size_t>(i)] = answers[i];
  Label(this, "The following &messages are optional. Uncheck boxes for the options that you do not want to be asked about:",
        8, 6, 467, 32)
      ->setWordWrap(true);
  ChkLstBx = new QListWidget(this);
  ChkLstBx->setObjectName(QStringLiteral("ChkLstBx"));
  ChkLstBx->setGeometry(8, 40, 467, 120);
  // The list is 467 wide, which leaves 467 - 16 - 18 - 10 = 423 pixels for the text.
  const int room = ChkLstBx->width() - 16 - 18 - 10;
  const QFontMetrics metrics(ChkLstBx->font());
  for (int i = 0; i < ListedOptionalMessageCount; ++i) {
    const QString whole = AnsiToQ(OptionalMessageListText(OptionalMessages[RowOfItem(i)].Text));
    QString shown = whole;
    // Characters are cut from the end until the text fits together with its dots. The full text
    // then goes into the tooltip.
    if (metrics.horizontalAdvance(shown) > room) {
      while (!shown.isEmpty() && metrics.horizontalAdvance(shown + QStringLiteral("...")) > room) shown.chop(1);
      shown += QStringLiteral("...");
    }
    auto* item = new QListWidgetItem(shown, ChkLstBx);
    if (shown != whole) item->setToolTip(whole);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Bit 0x80 marks a message that is no longer asked, and the low seven bits hold the button
    // assumed instead. An answer of 0x82 gives an unticked box with button 2; 0 gives a ticked
    // one.
    item->setCheckState((Answers[static_cast<std::size_t>(RowOfItem(i))] & 0x80) == 0 ? Qt::Checked : Qt::Unchecked);
  }
  Lbl2 = Label(this, "The highlighted message will not be shown. Quorvell will assume that your default answer is:", 8,
               166, 320, 32);
  Lbl2->setObjectName(QStringLiteral("Lbl2"));
  Lbl2->setWordWrap(true);
  AnswerCmbBx = new QComboBox(this);
  AnswerCmbBx->setObjectName(QStringLiteral("AnswerCmbBx"));
  AnswerCmbBx->setGeometry(336, 170, 139, 22);
  // Connected after the list is filled, so that setting the initial check marks does not run the
  // handlers and alter Answers.
  connect(ChkLstBx, &QListWidget::currentRowChanged, this, [this] { ShowAnswer(); });
  connect(ChkLstBx, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    if (refreshing_) return;
    // List items cover only the listed messages, so an item number must be turned into a table row
    // before Answers or OptionalMessages is indexed.
    const int row = RowOfItem(ChkLstBx->row(item));
    std::uint8_t& answer = Answers[static_cast<std::size_t>(row)];
    // Ticking resets the answer to 0 and so forgets the button chosen earlier. Unticking derives a
    // new answer from the old one and the buttons the message offers.
    answer = item->checkState() == Qt::Checked ? 0 : UntickedAnswer(answer, OptionalMessages[row].Buttons);
    ShowAnswer();
  });
  connect(AnswerCmbBx, &QComboBox::activated, this, [this](int index) {
    if (refreshing_ || index < 0 || ChkLstBx->currentRow() < 0) return;
    // The button is stored with the "not asked" bit: choosing button 2 gives 2 | 0x80 = 0x82.
    Answers[static_cast<std::size_t>(RowOfItem(ChkLstBx->currentRow()))] =
        static_cast<std::uint8_t>(AnswerCmbBx->itemData(index).toInt() | 0x80);
  });
  ChkLstBx->setCurrentRow(0);
  ShowAnswer();
}

// Brings the label and the answer box in line with the current row, which need not be the row
// whose box was just clicked. Both are hidden for a ticked message or when no row is current.
// While refreshing_ is set, the handlers for ticks and answers return at once.
void TOptionalMessagesForm::ShowAnswer() {
  refreshing_ = true;
  const int item = ChkLstBx->currentRow();
  const bool unticked = item >= 0 && ChkLstBx->item(item)->checkState() != Qt::Checked;
  Lbl2->setVisible(unticked);
  AnswerCmbBx->setVisible(unticked);
  if (unticked) {
    const int row = RowOfItem(item);
    AnswerCmbBx->clear();
    for (std::uint8_t b : OptionalAnswerButtons(OptionalMessages[row].Buttons)) AnswerCmbBx->addItem(ButtonText(b), b);
    // The mask strips the "not asked" bit, so 0x82 looks up button 2. If the message does not
    // offer that button, findData gives -1 and the box shows no selection.
    AnswerCmbBx->setCurrentIndex(AnswerCmbBx->findData(Answers[static_cast<std::size_t>(row)] & 0x7F));
  }
  refreshing_ = false;
}

bool ExecuteOptionalMessagesDialog(QWidget* parent, TMemory& answers) {
  TOptionalMessagesForm form(parent, answers);
  if (form.exec() != mrOk) return false;
  // The block only grows; bytes beyond OptionalMessageCount are left as they were. Answers of
  // messages not listed in the dialog were copied in by the form and return unchanged.
  if (answers.Size() < OptionalMessageCount) answers.SetSize(OptionalMessageCount);
  for (int i = 0; i < OptionalMessageCount; ++i) answers[i] = form.Answers[static_cast<std::size_t>(i)];
  return true;
}

// ---------------------------------------------------------------------------------------------
// Font Sizes

TFontSizesForm::TFontSizesForm(QWidget* parent, const std::vector<std::int32_t>& sizes)
    : TStdDlgForm(parent, 238, 166), Sizes(sizes) {
  setObjectName(QStringLiteral("FontSizesForm"));
  setWindowTitle(QStringLiteral("Font Sizes"));
  LstBx = new QListWidget(this);
  LstBx->setObjectName(QStringLiteral("LstBx"));
  LstBx->setGeometry(8, 8, 100, 120);
  UpDnEdt = new TUpDownEdit(this);
  UpDnEdt->setObjectName(QStringLiteral("UpDnEdt"));
  // The edit holds tenths: the limits 20 and 20000 stand for 2.0 and 2000.0, and the starting
  // value 100 for 10.0. Add divides by 10 to get the real size.
  UpDnEdt->SetNrOfDigitsAfterSeparator(1);
  UpDnEdt->SetMin(20);
  UpDnEdt->SetMax(20000);
  UpDnEdt->setGeometry(116, 8, 80, 22);
  UpDnEdt->AttachUpDown();
  UpDnEdt->SetValue(100);
  AddBtn = Button(this, "AddBtn", "&Add", 116, 38, 114);
  RemoveBtn = Button(this, "RemoveBtn", "&Remove", 116, 68, 114);
  RestoreBtn = Button(this, "RestoreBtn", "Restore &Default", 116, 98, 114);
  connect(AddBtn, &QPushButton::clicked, this, &TFontSizesForm::Add);
  connect(RemoveBtn, &QPushButton::clicked, this, &TFontSizesForm::Remove);
  connect(RestoreBtn, &QPushButton::clicked, this, &TFontSizesForm::Restore);
  Fill(0);
}

// Rebuilds the list from Sizes, so row n shows Sizes[n]. The wanted row is capped at the last one:
// after row 4 of five sizes is removed, row 3 is selected. Restore is enabled only while the sizes
// differ from the defaults.
void TFontSizesForm::Fill(int selected) {
  LstBx->clear();
  for (std::int32_t size : Sizes) {
    auto* item = new QListWidgetItem(AnsiToQ(FontSizeText(size)), LstBx);
    item->setData(Qt::UserRole, size);
  }
  LstBx->setCurrentRow(std::min(selected, LstBx->count() - 1));
  RestoreBtn->setEnabled(Sizes != DefaultFontSizes());
}

void TFontSizesForm::Add() {
  // Typed text has to be taken over before the check, or an older value would be judged. Invalid
  // input leaves Sizes unchanged and returns the focus to the edit.
  UpDnEdt->UpdateValueFromText();
  if (!UpDnEdt->IsValid()) {
    UpDnEdt->ShowInvalidMessage();
    UpDnEdt->setFocus();
    return;
  }
  // The result of AddFontSize is used as the row to select.
  Fill(AddFontSize(Sizes, UpDnEdt->Value() / 10.0));
}

void TFontSizesForm::Remove() {
  const int row = LstBx->currentRow();
  // The last remaining size is kept, so the list cannot be emptied here.
  if (Sizes.size() <= 1) {
    ShowInformation(LastFontSizeMessage);
    return;
  }
  if (!RemoveFontSize(Sizes, row)) return;
  // The same row number now selects the size that moved up, or the new last one.
  Fill(row);
}

void TFontSizesForm::Restore() {
  Sizes = DefaultFontSizes();
  Fill(0);
}

bool ExecuteFontSizesDialog(QWidget* parent, std::vector<std::int32_t>& sizes) {
  TFontSizesForm form(parent, sizes);
  if (form.exec() != mrOk) return false;
  sizes = form.Sizes;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Document Formats & Templates

std::function<AnsiString(QWidget*, const AnsiString&)> ChooseTemplateForKind = [](QWidget*, const AnsiString& current) {
  // Starts as the current template and is passed to the file service to be changed. An empty
  // return means that no service is registered or that nothing was chosen, and the caller then
  // keeps the old template.
  AnsiString name = current;
  if (!FileServicesSlot.IsRegistered() || !FileServicesSlot.Get().ChooseTemplateFile("Choose Document Template", name))
    return AnsiString();
  return name;
};

TDocFmtAssocForm::TDocFmtAssocForm(QWidget* parent, const TDefDocTemplates& templates)
    : TStdDlgForm(parent, 396, 156), Templates(templates) {
  setObjectName(QStringLiteral("DocFmtAssocForm"));
  setWindowTitle(QStringLiteral("Document Formats & Templates"));
  SetHelpContext(2500);
  Label(this, "Document &formats:", 8, 6, 180);
  DocFmtLstBx = new QListWidget(this);
  DocFmtLstBx->setObjectName(QStringLiteral("DocFmtLstBx"));
  DocFmtLstBx->setGeometry(8, 26, 180, 90);
  for (const char* name : TemplateKindNames) DocFmtLstBx->addItem(QString::fromLatin1(name));
  Label(this, "&Template:", 200, 6, 180);
  TemplateEdt = new QLineEdit(this);
  TemplateEdt->setObjectName(QStringLiteral("TemplateEdt"));
  TemplateEdt->setReadOnly(true);
  TemplateEdt->setGeometry(200, 26, 188, 22);
  ChangeBtn = Button(this, "ChangeBtn", "&Change Template...", 200, 54, 188);
  Label(this, "&Default format for new documents:", 8, 122, 200);
  DocFmtCmbBx = new QComboBox(this);
  DocFmtCmbBx->setObjectName(QStringLiteral("DocFmtCmbBx"));
  for (const TSavableFormat& f : SavableFormats) DocFmtCmbBx->addItem(QString::fromLatin1(f.Name), f.Format);
  DocFmtCmbBx->setGeometry(210, 120, 178, 22);
  // An unknown format makes findData return -1, which becomes entry 0. Templates.DefDocFmt itself
  // changes only when the user picks an entry.
  DocFmtCmbBx->setCurrentIndex(std::max(0, DocFmtCmbBx->findData(Templates.DefDocFmt)));
  connect(DocFmtCmbBx, &QComboBox::activated, this,
          [this](int index) { Templates.DefDocFmt = DocFmtCmbBx->itemData(index).toInt(); });
  connect(DocFmtLstBx, &QListWidget::currentRowChanged, this, [this] { ShowTemplate(true); });
  connect(ChangeBtn, &QPushButton::clicked, this, [this] {
    const int kind = DocFmtLstBx->currentRow();
    if (kind < 0) return;
    const AnsiString chosen = ChooseTemplateForKind(this, TemplateOfKind(Templates, kind));
    if (chosen.empty()) return;
    // TemplateOfKind gives a reference into Templates, so this assignment changes the form's copy.
    TemplateOfKind(Templates, kind) = chosen;
    ShowTemplate(false);
  });
  // Signals are held back because selecting the row would call ShowTemplate(true), which could
  // raise an error message before the dialog is even visible. The plain call below fills the edit
  // instead.
  DocFmtLstBx->blockSignals(true);
  DocFmtLstBx->setCurrentRow(0);
  DocFmtLstBx->blockSignals(false);
  ShowTemplate(false);
}

// Shows the template name of the current kind. With report set it also checks that the file
// exists, which happens when the user moves to another kind; without a dispatcher the folder is
// unknown and the check is skipped.
void TDocFmtAssocForm::ShowTemplate(bool report) {
  const int kind = DocFmtLstBx->currentRow();
  if (kind < 0) return;
  const AnsiString& name = TemplateOfKind(Templates, kind);
  TemplateEdt->setText(AnsiToQ(name));
  if (!report) return;
  TDocDispatcher* dispatcher = GetDocDispatcher();
  if (dispatcher == nullptr) return;
  const AnsiString path = dispatcher->GetTemplatesFolder() + name;
  std::error_code ec;
  // With ec passed, a missing or unreachable file gives false instead of an exception, so both end
  // in the message.
  if (!std::filesystem::is_regular_file(std::filesystem::path(path), ec)) ShowError("Cannot open file \"" + path + "\".");
}

bool ExecuteFormatsTemplatesDialog(QWidget* parent, TDefDocTemplates& templates) {
  TDocFmtAssocForm form(parent, templates);
  if (form.exec() != mrOk) return false;
  templates = form.Templates;
  return true;
}
