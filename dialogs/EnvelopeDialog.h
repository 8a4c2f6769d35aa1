// The Envelopes dialog: envelopes for one addressee, for several chosen from the address
// books, or the envelope pages already in the document; the return address, the envelope's
// size and where the two addresses go on it, the address fonts, how the envelope enters the
// printer, a preview; then printed at once or added to the document.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <array>
#include <functional>

#include "docmanager/AddressBook.h"
#include "foundation/OptionsState.h"
#include "foundation/ui/Forms.h"
#include "foundation/ui/NumericEdits.h"
#include "shell/Envelopes.h"

class TEnvelopeOutline;

// One picture of the feed panel: the printer's feed slot with the envelope where the feed
// method puts it, face up (the address showing) or face down (the flap showing); the chosen
// one framed in the highlight colour.
class TEnvelopeFeedBox : public QWidget {
 public:
  TEnvelopeFeedBox(QWidget* parent, int method);
  int Method;
  bool FaceUp = false;
  bool Chosen = false;
  std::function<void(int)> OnClick;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
};

class TEnvelopeForm : public TFormEx {
  Q_OBJECT
 public:
  // options: the program's envelope options, edited in place.
  TEnvelopeForm(QWidget* parent, TEnvelopeOptions& options, bool canPrintSelected);

  QRadioButton* AddresseeRadBtn1;
  QRadioButton* AddresseeRadBtn2;
  QRadioButton* AddresseeRadBtn3;
  QLabel* DelivAddrLbl;
  QPlainTextEdit* DelivAddrMemo;
  QToolButton* SelectDelivAddrSpdBtn;
  QLabel* MailListLbl;
  QLineEdit* MailListEdt;
  QToolButton* ChooseMailListSpdBtn;
  QLabel* MailListNoteLbl;
  QLabel* RetAddrLbl;
  QPlainTextEdit* RetAddrMemo;
  QToolButton* SelectRetAddrSpdBtn;
  QCheckBox* OmitChkBx;
  QGroupBox* OptionsGrp;
  QComboBox* SizeCmbBx;
  TUpDownEdit* WidthUpDnEdt;
  TUpDownEdit* HeightUpDnEdt;
  TUpDownEdit* DelivAddrLeftUpDnEdt;
  TUpDownEdit* DelivAddrTopUpDnEdt;
  TUpDownEdit* RetAddrLeftUpDnEdt;
  TUpDownEdit* RetAddrTopUpDnEdt;
  std::array<QLabel*, 4> PositionLbls{};  // "of width (%s)" / "of height (%s)"
  QPushButton* DelivAddrFntBtn;
  QPushButton* RetAddrFntBtn;
  QToolButton* PreviewSpdBtn;
  TEnvelopeOutline* PreviewPaintBx;
  QGroupBox* FeedGrp;
  std::array<TEnvelopeFeedBox*, 6> FeedLstBxs{};
  QRadioButton* FaceUpRadBtn;
  QRadioButton* FaceDnRadBtn;
  QPushButton* PrintBtn;
  QPushButton* AddToDocBtn;
  QPushButton* CloseBtn;

  // The addresses chosen for several addressees.
  TEnvAddressList Addresses;

  // What the buttons do. Print and Add get the envelopes; PrintSelected prints the envelope
  // pages of the document. ChooseAddress fills one address (delivery true: the delivery memo);
  // ChooseAddresses replaces the list. EditFont edits style 36 or 37 of "AddrFont". Preview
  // shows the first envelope.
  std::function<bool(const TEnvelopeJob&)> OnPrint;
  std::function<void()> OnPrintSelected;
  std::function<void(const TEnvelopeJob&)> OnAddToDocument;
  std::function<void(const TEnvelopeJob&)> OnPreview;
  std::function<bool(bool delivery, AnsiString& address)> OnChooseAddress;
  std::function<bool(TEnvAddressList& list)> OnChooseAddresses;
  std::function<void(int style)> OnEditFont;

  // The envelopes the dialog describes (the first chosen address alone with first).
  TEnvelopeJob Job(bool first = false) const;
  // The checks before preview, print and add; false after the message (focus on the box).
  bool ValidateEnvelope();
  // The controls brought in line with the choice and the options.
  void Refresh();
  int FeedMethod() const { return options_.FeedMethod; }

 private:
  void Build();
  void StoreReturnAddress();
  void SizeChosen(int index);
  void PrintClicked();
  void AddClicked();
  void PreviewClicked();

  TEnvelopeOptions& options_;
  bool refreshing_ = false;
  bool canPrintSelected_;
  int choice_ = 0;
};

// The return address as "RetAddr" keeps it ("||" for line breaks) and back.
AnsiString EncodeReturnAddress(const AnsiString& text);
AnsiString DecodeReturnAddress(const AnsiString& stored);

class QSpinBox;

// The print dialog of envelopes ("Print Envelopes"): the printer, printing into a file, the
// copies and whether they are collated.
class TPrintEnvelopesForm : public TStdDlgForm {
  Q_OBJECT
 public:
  TPrintEnvelopesForm(QWidget* parent, const std::vector<std::string>& printers, const std::string& printer);
  QComboBox* PrinterCmbBx;
  QCheckBox* PrintToFileChkBx;
  QSpinBox* CopiesEdt;
  QCheckBox* CollateChkBx;
};

// On OK the request gets the printer, copies and collation, and with "Print to file" the PDF
// file chooseFile names (false there: the dialog stays). The copies start at 1; the printer,
// "Print to file" and "Collate" are those of the last envelopes printed in this run (kept
// apart from the Print dialog's), else the default printer; a remembered printer that is gone
// is forgotten and the dialog offered with the default one.
bool ExecutePrintEnvelopesDialog(print::TPrintRequest& request, platform::IPrinting& printing,
                                 const std::function<bool(std::string& fileName)>& chooseFile);
// Forgets the printer choice of the envelope print dialog (a new run's state).
void ForgetEnvelopePrinter();
