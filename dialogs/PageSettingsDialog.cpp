/*
 * Edits a page setup in twips through controls that show the user's unit. Setup is the master
 * copy: ReadValues takes the controls into it, ShowValues writes it back and adjusts limits,
 * labels and the paper name, and handlers call them in that order around their own change. On OK,
 * OkChecks validates the result, may raise margins to the printer's minimum and settles which
 * sections are affected. The last page shown and the copied setup outlive the dialog.
 */
#include "dialogs/PageSettingsDialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QVariant>

#include <algorithm>
#include <string>
#include <utility>

#include "docmanager/DocDisp.h"
#include "document/ApplyTo.h"
#include "foundation/MessageBox.h"
#include "foundation/PaperSizes.h"
#include "foundation/Units.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/QtText.h"
#include "view/Pagination.h"

const char* const MarginsTooWideMessage = "The left/right margins are too large for the page width.";
const char* const MarginsTooHighMessage = "The top/bottom margins are too large for the page height.";
const char* const PrintableAreaMessage =
    "One or more margins are set outside the printable area of the default printer.\r\rIf you click \"Yes\", "
    "Quorvell will set minimal values for these margins, and return you to the \"Page Settings\" dialog.\r\rIf "
    "you click \"No\", the current margin values will be kept, and the \"Page Settings\" dialog will be "
    "closed.\r\rIf you click \"Cancel\", no change will be made to the current margin values and you will be "
    "returned to the \"Page Settings\" dialog.";
// The %d is replaced in OkChecks by the number of sections in the widened range.
const char* const ContinuousSectionsMessage =
    "You are about to apply new page settings to one or several sections ending with \"continuous\" section "
    "breaks. Such continuous sequences are always displayed using the same page settings. A change in the page "
    "settings of any such section will affect the whole sequence.\r\rPress \"Yes\" to apply the new page "
    "settings to the current continuous sequence of sections (%d sections will be affected).\r\rPress \"No\" to "
    "separate the selected section(s) with \"next page\" section breaks (other sections will not be affected by "
    "the new page settings).\r\rPress \"Cancel\" to return to the \"Page Settings\" dialog.";

namespace {

constexpr std::uint8_t PrintableAreaQuestion = 23;
constexpr std::uint8_t ContinuousQuestion = 7;
// The least width and height, in twips, that margins must leave for text: 180 twips are an eighth
// of an inch.
constexpr int MinimumText = 180;

// The page the dialog showed last, and the page setup of Copy and Paste.
int RememberedPage = 0;
struct TPageSetupClipboard {
  bool HasData = false;
  TPageSetup Setup;
};
// A store private to this dialog, not the system clipboard. Being static, it lets a setup copied
// in one document be pasted when the dialog is opened for another.
TPageSetupClipboard& Clipboard() {
  static TPageSetupClipboard clipboard;
  return clipboard;
}

// Builds a caption and its edit as a pair. Limits come in twips and are converted to the user's
// unit here, so callers work in twips.
TUpDownEdit* LengthEdit(QWidget* parent, int x, int y, const char* caption, int minTwips, int maxTwips) {
  auto* label = new QLabel(QString::fromUtf8(caption), parent);
  label->setGeometry(x, y + 3, 90, 18);
  auto* edit = new TUpDownEdit(parent);
  edit->SetNrOfDigitsAfterSeparator(2);
  edit->SetTailString(GetUnitSuffix());
  edit->SetMin(TwipsToUserUnits(minTwips));
  edit->SetMax(TwipsToUserUnits(maxTwips));
  edit->setGeometry(x + 95, y, 90, 22);
  edit->AttachUpDown();
  label->setBuddy(edit);
  // ShowValues finds the caption through this property to rename Left and Right when margins are
  // mirrored.
  edit->setProperty("label", QVariant::fromValue<QObject*>(label));
  return edit;
}

void ShowLength(TUpDownEdit* edit, std::int32_t twips, std::int32_t maxTwips, const QObject* held) {
  // The limit is set before the check for the held edit, so the edit being typed in gets its new
  // limit too. A page smaller than the minimum text gives a negative limit, which becomes 0.
  edit->SetMax(TwipsToUserUnits(std::max(maxTwips, 0)));
  if (edit == held) return;  // the edit being typed in keeps its text
  if (twips == NotSet) {
    edit->SetEmpty(true);
    return;
  }
  // Range checking is off while the value is set, so that a margin beyond the new limit is shown
  // as it is in Setup. The previous state is restored afterwards.
  const bool check = edit->RangeCheck;
  edit->RangeCheck = false;
  edit->SetValue(TwipsToUserUnits(twips));
  edit->RangeCheck = check;
}

// A value the user left as it was shown keeps its twips: the unit's rounding would move it.
void ReadLength(TUpDownEdit* edit, std::int32_t& twips) {
  // An empty edit leaves twips alone, so a value that was NotSet stays NotSet unless the user
  // enters one.
  if (edit->Empty() || !edit->IsValid()) return;
  edit->UpdateValueFromText();
  if (twips != NotSet && edit->Value() == TwipsToUserUnits(twips)) return;
  twips = UserUnitsToTwips(edit->Value());
}

// Looks through the whole document, whatever the settings will apply to. OkChecks compares header
// and footer distances with the printer's minimum only when this is true.
bool AnyHeaderOrFooter(const TDoc& doc) {
  for (const auto& s : doc.Sections)
    for (const TField* f : s->HeaderFooters)
      if (f != nullptr) return true;
  return false;
}

}  // namespace

TPageFormatForm::TPageFormatForm(QWidget* parent, TDoc& doc, const TPageSetup& setup, std::uint32_t flags)
    : TStdDlgForm(parent, 442, 313), Setup(setup), doc_(doc), flags_(flags) {
  setWindowTitle("Page Settings");
  SetHelpContext(4000);
  // NotSet in the paragraphs means that no widened range was chosen; OkChecks fills Range when the
  // user agrees to widen.
  Range.Start.Par = Range.End.Par = NotSet;
  Pages = new QTabWidget(this);
  Pages->setGeometry(8, 8, 426, 230);
  auto* margins = new QWidget;
  auto* paper = new QWidget;
  auto* layout = new QWidget;
  Pages->addTab(margins, "Margins");
  Pages->addTab(paper, "Page Format");
  Pages->addTab(layout, "Layout");

  TopMarginUpDnEdt = LengthEdit(margins, 8, 10, "&Top:", 0, 31680);
  BottomMarginUpDnEdt = LengthEdit(margins, 8, 38, "&Bottom:", 0, 31680);
  LeftMarginUpDnEdt = LengthEdit(margins, 8, 66, "&Left:", 0, 31680);
  RightMarginUpDnEdt = LengthEdit(margins, 8, 94, "&Right:", 0, 31680);
  MirrorMarginChkBx = new QCheckBox("&Mirror margins", margins);
  MirrorMarginChkBx->setGeometry(8, 124, 180, 20);
  auto* fromEdge = new QGroupBox("From edge", margins);
  fromEdge->setGeometry(210, 4, 200, 80);
  HeadMargUpDnEdt = LengthEdit(fromEdge, 4, 20, "&Header:", 0, 31680);
  FootMargUpDnEdt = LengthEdit(fromEdge, 4, 48, "&Footer:", 0, 31680);

  auto* paperLabel = new QLabel("Paper &format:", paper);
  paperLabel->setGeometry(8, 13, 90, 18);
  PredefPageInfoCmbBx = new QComboBox(paper);
  PredefPageInfoCmbBx->setGeometry(103, 10, 300, 22);
  paperLabel->setBuddy(PredefPageInfoCmbBx);
  // Items follow the order of PredefinedPages, so PaperChosen can use the combo box index
  // directly.
  for (int k = 0; k < PredefinedPaperSizeCount; ++k)
    PredefPageInfoCmbBx->addItem(AnsiToQ(GetPaperSizeName(k, false)));
  PageWidthUpDnEdt = LengthEdit(paper, 8, 40, "&Width:", 1440, 31680);
  PageHeightUpDnEdt = LengthEdit(paper, 8, 68, "&Height:", 1440, 31680);
  auto* orientation = new QGroupBox("Page orientation", paper);
  orientation->setGeometry(8, 100, 200, 70);
  PortraitRadBtn = new QRadioButton("&Portrait", orientation);
  PortraitRadBtn->setGeometry(8, 20, 120, 20);
  LandscapeRadBtn = new QRadioButton("&Landscape", orientation);
  LandscapeRadBtn->setGeometry(8, 44, 120, 20);

  auto* headers = new QGroupBox("Headers and footers", layout);
  headers->setGeometry(8, 4, 250, 70);
  DifferHeadFootChkBx = new QCheckBox("Different &odd and even", headers);
  DifferHeadFootChkBx->setGeometry(8, 20, 230, 20);
  DifferFirstPageChkBx = new QCheckBox("Different &first page", headers);
  DifferFirstPageChkBx->setGeometry(8, 44, 230, 20);
  SuppressEndnotesChkBx = new QCheckBox("&Suppress endnotes", layout);
  SuppressEndnotesChkBx->setGeometry(8, 84, 230, 20);

  auto* applyLabel = new QLabel("&Apply to:", this);
  applyLabel->setGeometry(8, 248, 70, 18);
  ApplyToCmbBx = new QComboBox(this);
  ApplyToCmbBx->setGeometry(80, 245, 160, 22);
  applyLabel->setBuddy(ApplyToCmbBx);
  // With this flag the choice is fixed to the current section. The code is still stored as item
  // data, because OkChecks reads ApplyTo from there in both cases.
  if ((flags_ & psOnlyThisSection) != 0) {
    ApplyToCmbBx->addItem(QString::fromLatin1(ApplyToCaption(atThisSection)), atThisSection);
    ApplyToCmbBx->setEnabled(false);
  } else {
    std::uint8_t suggested = 255;
    const std::vector<TApplyToChoice> choices = GetApplyToChoices(doc_, 0, suggested);
    // Selected text may still be among the choices, but it is not preselected; the whole document
    // is suggested in its place.
    if (suggested == atSelectedText) suggested = atWholeDocument;
    for (const TApplyToChoice& c : choices) {
      ApplyToCmbBx->addItem(AnsiToQ(c.Caption), c.Code);
      if (c.Code == suggested) ApplyToCmbBx->setCurrentIndex(ApplyToCmbBx->count() - 1);
    }
  }
  DefaultBtn = new QPushButton("&Default...", this);
  DefaultBtn->setGeometry(8, 283, 80, 22);
  CopyBtn = new QPushButton("Copy", this);
  CopyBtn->setGeometry(94, 283, 60, 22);
  PasteBtn = new QPushButton("Paste", this);
  PasteBtn->setGeometry(160, 283, 60, 22);

  for (TUpDownEdit* e : {TopMarginUpDnEdt, BottomMarginUpDnEdt, LeftMarginUpDnEdt, RightMarginUpDnEdt,
                         HeadMargUpDnEdt, FootMargUpDnEdt, PageWidthUpDnEdt, PageHeightUpDnEdt})
    e->OnValueChanged = [this, e] {
      // ShowValues changes these edits itself. Without this test each such change would read the
      // controls back while some still show old values.
      if (showing_) return;
      ReadValues();
      // Typing in one edit can move the limits of others, as the page height does for the top
      // margin. Holding the edit keeps ShowValues from reformatting its text under the user's
      // cursor.
      held_ = e;
      ShowValues();
      held_ = nullptr;
    };
  connect(MirrorMarginChkBx, &QCheckBox::toggled, this, [this] {
    if (!showing_) ReadValues(), ShowValues();
  });
  connect(PredefPageInfoCmbBx, qOverload<int>(&QComboBox::activated), this, [this](int i) { PaperChosen(i); });
  connect(PortraitRadBtn, &QRadioButton::clicked, this, [this] { OrientationClicked(false); });
  connect(LandscapeRadBtn, &QRadioButton::clicked, this, [this] { OrientationClicked(true); });
  connect(CopyBtn, &QPushButton::clicked, this, [this] {
    ReadValues();
    Clipboard() = {true, Setup};
    // Shows the values again chiefly to enable Paste, which depends on the store filled just
    // above.
    ShowValues();
  });
  connect(PasteBtn, &QPushButton::clicked, this, [this] {
    if (!Clipboard().HasData) return;
    // Replaces the whole setup, including edits made since the dialog opened and the boxes on the
    // Layout page.
    Setup = Clipboard().Setup;
    ShowValues();
  });
  connect(DefaultBtn, &QPushButton::clicked, this, [this] {
    ReadValues();
    // The setup is captured by value, so the callback does not depend on the dialog's own Setup.
    const TPageSetup setup = Setup;
    TDocDispatcher* dispatcher = GetDocDispatcher();
    if (dispatcher == nullptr) return;
    dispatcher->ChangeDefaultTemplate(
        "Do you want the current page settings to become the default page settings?", [setup](TDoc& templ) {
          ApplyToSections(templ, atWholeDocument, nullptr, nullptr, &setup, nullptr, skPageSetup);
        });
  });
  Pages->setCurrentIndex(std::clamp(RememberedPage, 0, 2));
  ShowValues();
}

// Writes Setup to the controls. showing_ stays set throughout, since setting values and check
// boxes fires the same handlers as the user does.
void TPageFormatForm::ShowValues() {
  showing_ = true;
  // Each margin is limited on its own to the page side less the minimum text: a height of 15840
  // allows a top margin of up to 15660. The sum of opposite margins is left to OkChecks.
  const std::int32_t height = Setup.PageHeight, width = Setup.PageWidth;
  ShowLength(TopMarginUpDnEdt, Setup.MarginTop, height - MinimumText, held_);
  ShowLength(BottomMarginUpDnEdt, Setup.MarginBottom, height - MinimumText, held_);
  ShowLength(LeftMarginUpDnEdt, Setup.MarginLeft, width - MinimumText, held_);
  ShowLength(RightMarginUpDnEdt, Setup.MarginRight, width - MinimumText, held_);
  ShowLength(HeadMargUpDnEdt, Setup.HeaderDistance, height - MinimumText, held_);
  ShowLength(FootMargUpDnEdt, Setup.FooterDistance, height - MinimumText, held_);
  ShowLength(PageWidthUpDnEdt, width, 31680, held_);
  ShowLength(PageHeightUpDnEdt, height, 31680, held_);
  MirrorMarginChkBx->setChecked(Setup.MirrorMargins != 0);
  const bool mirrored = Setup.MirrorMargins != 0;
  if (auto* l = qobject_cast<QLabel*>(LeftMarginUpDnEdt->property("label").value<QObject*>()))
    l->setText(mirrored ? "I&nside:" : "&Left:");
  if (auto* l = qobject_cast<QLabel*>(RightMarginUpDnEdt->property("label").value<QObject*>()))
    l->setText(mirrored ? "&Outside:" : "&Right:");
  PortraitRadBtn->setChecked(Setup.Landscape == 0);
  LandscapeRadBtn->setChecked(Setup.Landscape != 0);
  const int paper = FindPaperSize(width, height);
  const bool custom = paper >= PredefinedPaperSizeCount;
  // The entry for a custom size exists only while the page matches no predefined paper. It sits at
  // index PredefinedPaperSizeCount, right after the predefined ones, and is removed once a known
  // size is set.
  if (custom && PredefPageInfoCmbBx->count() == PredefinedPaperSizeCount)
    PredefPageInfoCmbBx->addItem(AnsiToQ(GetPaperSizeName(CustomPaperSize, false)));
  if (!custom && PredefPageInfoCmbBx->count() > PredefinedPaperSizeCount)
    PredefPageInfoCmbBx->removeItem(PredefinedPaperSizeCount);
  PredefPageInfoCmbBx->setCurrentIndex(custom ? PredefinedPaperSizeCount : paper);
  DifferHeadFootChkBx->setChecked(Setup.FacingPages != 0);
  DifferFirstPageChkBx->setChecked(Setup.TitlePage != 0);
  SuppressEndnotesChkBx->setChecked(Setup.NoEndnotesHere != 0);
  PasteBtn->setEnabled(Clipboard().HasData);
  showing_ = false;
}

// Takes the edits and check boxes into Setup. Landscape is not read here, because
// OrientationClicked must compare the old value with the new one and sets it itself.
void TPageFormatForm::ReadValues() {
  ReadLength(TopMarginUpDnEdt, Setup.MarginTop);
  ReadLength(BottomMarginUpDnEdt, Setup.MarginBottom);
  ReadLength(LeftMarginUpDnEdt, Setup.MarginLeft);
  ReadLength(RightMarginUpDnEdt, Setup.MarginRight);
  ReadLength(HeadMargUpDnEdt, Setup.HeaderDistance);
  ReadLength(FootMargUpDnEdt, Setup.FooterDistance);
  ReadLength(PageWidthUpDnEdt, Setup.PageWidth);
  ReadLength(PageHeightUpDnEdt, Setup.PageHeight);
  Setup.MirrorMargins = MirrorMarginChkBx->isChecked() ? 1 : 0;
  Setup.FacingPages = DifferHeadFootChkBx->isChecked() ? 1 : 0;
  Setup.TitlePage = DifferFirstPageChkBx->isChecked() ? 1 : 0;
  Setup.NoEndnotesHere = SuppressEndnotesChkBx->isChecked() ? 1 : 0;
}

void TPageFormatForm::PaperChosen(int index) {
  // Picking the custom entry changes nothing, as it has no size of its own.
  if (index < 0 || index >= PredefinedPaperSizeCount) return;
  // Reading first matters for the Layout page: its boxes have no handlers, so ShowValues would
  // otherwise reset them to what Setup held before.
  ReadValues();
  const TPredefinedPageInfo& info = PredefinedPages[index];
  // The sides of the paper are exchanged for landscape: an entry of 12240 by 15840 gives a page
  // 15840 wide and 12240 high.
  Setup.PageWidth = Setup.Landscape != 0 ? info.Height : info.Width;
  Setup.PageHeight = Setup.Landscape != 0 ? info.Width : info.Height;
  ShowValues();
}

void TPageFormatForm::OrientationClicked(bool landscape) {
  if ((Setup.Landscape != 0) == landscape) return;
  ReadValues();
  // The sides are swapped only when they contradict the new orientation. 12240 by 15840 turned to
  // landscape becomes 15840 by 12240, while a page already wider than high keeps its size and just
  // gets the flag. Margins are not turned along.
  const bool fits = landscape ? Setup.PageHeight <= Setup.PageWidth : Setup.PageWidth <= Setup.PageHeight;
  if (!fits) std::swap(Setup.PageWidth, Setup.PageHeight);
  Setup.Landscape = landscape ? 1 : 0;
  ShowValues();
}

// Returns true when the dialog may close. A false answer leaves it open, after a message, with
// Setup holding what was read so far.
bool TPageFormatForm::OkChecks() {
  for (TUpDownEdit* e : {TopMarginUpDnEdt, BottomMarginUpDnEdt, LeftMarginUpDnEdt, RightMarginUpDnEdt,
                         HeadMargUpDnEdt, FootMargUpDnEdt, PageWidthUpDnEdt, PageHeightUpDnEdt}) {
    // Must come before ReadValues, which skips invalid text: the old value would be accepted while
    // the edit shows something else.
    if (!e->Empty() && !e->IsValid()) {
      e->ShowInvalidMessage();
      return false;
    }
  }
  ReadValues();
  // Catches margins that are each within their limit but too large together. On a page 12240 wide,
  // 6000 and 6100 need 12280 with the minimum text and are refused.
  if (Setup.PageWidth < Setup.MarginLeft + Setup.MarginRight + MinimumText) {
    ShowInformation(MarginsTooWideMessage);
    return false;
  }
  if (Setup.PageHeight < Setup.MarginTop + Setup.MarginBottom + MinimumText) {
    ShowInformation(MarginsTooHighMessage);
    return false;
  }
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  view::PaginationShellSlot.Get().GetPrinterMinMargins(Setup.PageWidth, Setup.PageHeight, Setup.Landscape != 0, left, top,
                                                 right, bottom);
  const bool headers = AnyHeaderOrFooter(doc_);
  const bool outside = Setup.MarginLeft < left || Setup.MarginTop < top || Setup.MarginRight < right ||
                       Setup.MarginBottom < bottom ||
                       (headers && (Setup.HeaderDistance < top || Setup.FooterDistance < bottom));
  if (outside) {
    // Brings up the Margins page, so the edits in question are in view behind the message and
    // after it.
    Pages->setCurrentIndex(0);
    const TModalResult answer = ShowOptionalMessage(PrintableAreaMessage, mkConfirmation, PrintableAreaQuestion);
    if (answer == mrYes) {
      // Yes raises just the values below the printer's minimum and keeps the dialog open to show
      // them. The next OK runs all checks again, since raised margins may now be too large for the
      // page.
      Setup.MarginLeft = std::max(Setup.MarginLeft, left);
      Setup.MarginTop = std::max(Setup.MarginTop, top);
      Setup.MarginRight = std::max(Setup.MarginRight, right);
      Setup.MarginBottom = std::max(Setup.MarginBottom, bottom);
      if (headers) {
        Setup.HeaderDistance = std::max(Setup.HeaderDistance, top);
        Setup.FooterDistance = std::max(Setup.FooterDistance, bottom);
      }
      ShowValues();
      return false;
    }
    // No carries on with the margins as they are; any other answer returns to the dialog.
    if (answer != mrNo) return false;
  }
  ApplyTo = static_cast<std::uint8_t>(ApplyToCmbBx->currentData().toInt());
  Range.Start.Par = Range.End.Par = NotSet;
  // Only these two targets can cut through a run of continuous sections, so the question is put
  // for them alone, and not at all when the caller's flag forbids it.
  if ((flags_ & psNoContinuousQuestion) == 0 && (ApplyTo == atThisSection || ApplyTo == atSelectedSections)) {
    TDocRange chosen;
    if (ApplyTo == atThisSection) {
      chosen.Start = chosen.End = doc_.Caret;
    } else {
      // Spans from the start of the first selected part to the end of the last, including sections
      // in between.
      chosen.Start = doc_.Selection.First().Start;
      chosen.End = doc_.Selection.Last().End;
    }
    TDocRange widened;
    ExpandToPageSetupGroups(doc_, chosen, widened);
    const std::size_t before = doc_.GetSectionsOf(chosen).size();
    const std::size_t after = doc_.GetSectionsOf(widened).size();
    // More sections after widening means the run reaches beyond the choice. With the caret in one
    // of three sections joined by continuous breaks, the counts are 1 and 3, and the message names
    // 3.
    if (after != before) {
      AnsiString text(ContinuousSectionsMessage);
      const auto at = text.find("%d");
      if (at != AnsiString::npos) text.replace(at, 2, std::to_string(after));
      const TModalResult answer = ShowOptionalMessage(text, mkConfirmation, ContinuousQuestion);
      // Yes hands the widened range to the caller. No also lets the dialog close but leaves Range
      // at NotSet, which tells the caller that the run was not taken as a whole.
      if (answer == mrYes)
        Range = widened;
      else if (answer != mrNo)
        return false;
    }
  }
  return true;
}

void TPageFormatForm::DlgButtonsClick(QObject* sender) {
  // Remembered for every button, Cancel included, and before OkChecks can switch to the Margins
  // page.
  RememberedPage = Pages->currentIndex();
  TStdDlgForm::DlgButtonsClick(sender);
  // The base class handles the click first, so setting mrNone afterwards takes back the result of
  // OK and keeps the dialog open when a check fails.
  if (sender == Buttons()->Buttons[0] && !OkChecks()) SetModalResult(mrNone);
}

bool ExecutePageSettingsDialog(TDoc& doc, TPageSetup& setup, std::uint8_t& applyTo, TDocRange& range,
                               std::uint32_t flags) {
  TPageFormatForm form(nullptr, doc, setup, flags);
  PlaceDialogWhenShown(&form);
  const bool ok = form.exec() == mrOk;
  // On Cancel, setup, applyTo and range keep the caller's values. After OK, a range whose
  // paragraphs are NotSet means that applyTo alone decides.
  if (!ok) return false;
  setup = form.Setup;
  applyTo = form.ApplyTo;
  range = form.Range;
  return true;
}
