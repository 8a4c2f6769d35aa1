/*
 * Edits one paragraph format through controls that mirror a working copy, Format. User changes
 * reach it through the form manager, which calls GetDataFromControls, or through the first-line
 * and line-spacing handlers, which change several fields together; SetDataToControls then shows
 * the result. The manager's Active flag is off while code fills the controls, and the special
 * handlers return at once when it is off. Left and first-line indents are coupled: Format stores
 * the left edge of the paragraph body, while the Left edit shows the edge of the first line when
 * it is outdented.
 */
#include "dialogs/ParagraphDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QMenu>

#include <cstdlib>

#include "docmanager/DocDisp.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "foundation/FormatDescription.h"
#include "foundation/Units.h"
#include "foundation/ui/QtText.h"

namespace {

// It equals -1.00 pt, so in the hundredths of a point used by the spacing edits it is -100.
inline constexpr std::int32_t AutoSpacing = -20;  // twips: automatic spacing before or after
inline constexpr int FirstNone = 0, FirstIndent = 1, FirstOutdent = 2;
inline constexpr int LsSingle = 0, LsOneAndHalf = 1, LsDouble = 2, LsAtLeast = 3, LsExactly = 4, LsMultiple = 5;

// Text made only of spaces counts as blank too.
bool Blank(const TValidationEdit* edit) { return edit->Empty() || edit->text().trimmed().isEmpty(); }

// Shows a value even outside the edit's range (OK then names the range).
void ShowValue(TValidationEdit* edit, std::int32_t value) {
  // The check is off only for this one call, so validation still applies to whatever the user
  // types later.
  edit->RangeCheck = false;
  edit->SetValue(value);
  edit->RangeCheck = true;
}

// A grayed box yields NotSet, the reverse of how SetDataToControls shows such a field.
std::int32_t CheckValue(const QCheckBox* box) {
  switch (box->checkState()) {
    case Qt::Unchecked: return 0;
    case Qt::Checked: return 1;
    default: return NotSet;
  }
}

QComboBox* AddList(QWidget* page, std::initializer_list<const char*> items) {
  auto* list = new QComboBox(page);
  for (const char* item : items) list->addItem(QString::fromUtf8(item));
  return list;
}

}  // namespace

// The manager and the options are set before the body runs, because AddEdit registers edits with
// the manager and Watch reads the options.
TParFormatForm::TParFormatForm(QWidget* parent, const TParFormat& format, const TPageSetup& pageSetup, std::uint8_t options)
    : TStdDlgForm(parent, 402, 293), Format(format), manager_(new TDlgFormManager(this)), pageSetup_(pageSetup), options_(options) {
  setWindowTitle(QStringLiteral("Paragraph Format"));
  Pages = new QTabWidget(this);
  Pages->setGeometry(8, 8, 386, 243);
  auto* spacingPage = new QWidget;
  auto* breaksPage = new QWidget;
  Pages->addTab(spacingPage, QStringLiteral("  Indents && Intervals  "));
  Pages->addTab(breaksPage, QStringLiteral("  Line && Page Breaks  "));

  // Both limits use absolute values, so a negative size in the page setup cannot turn a maximum
  // negative.
  const std::int32_t width = std::abs(pageSetup.TextWidth);
  const std::int32_t heightPt = TwipsToHundredthsPt(std::abs(pageSetup.PageHeight));
  auto* grid = new QGridLayout(spacingPage);
  auto label = [&](const char* text, QWidget* buddy, int row, int column) {
    auto* l = new QLabel(QString::fromUtf8(text), spacingPage);
    l->setBuddy(buddy);
    grid->addWidget(l, row, column);
    grid->addWidget(buddy, row, column + 1);
  };
  AlignCmbBx = AddList(spacingPage, {"Left", "Centered", "Right", "Justified"});
  label("&Alignment:", AlignCmbBx, 0, 0);
  OutlineLvlCmbBx = new QComboBox(spacingPage);
  // The level is kept as item data because list positions do not match it: "Body text" is item 0
  // with level 9, and "Level 1" is item 1 with level 0. Read it with currentData and select it
  // with findData.
  OutlineLvlCmbBx->addItem(QStringLiteral("Body text"), 9);
  for (int level = 1; level <= 9; ++level) OutlineLvlCmbBx->addItem(QStringLiteral("Level %1").arg(level), level - 1);
  label("&Outline level:", OutlineLvlCmbBx, 0, 2);

  LIUpDnEdt = AddEdit(spacingPage, pfLeftIndent);
  RIUpDnEdt = AddEdit(spacingPage, pfRightIndent);
  FIUpDnEdt = AddEdit(spacingPage, pfFirstIndent);
  for (TUpDownEdit* e : {LIUpDnEdt, RIUpDnEdt, FIUpDnEdt}) {
    e->SetTailString(GetUnitSuffix());
    e->SetMax(TwipsToUserUnits(width));
    // The first-line edit holds only a size; its direction comes from the list beside it, so its
    // minimum is 0. The left and right indents may be negative down to minus the text width.
    e->SetMin(e == FIUpDnEdt ? 0 : -e->Max());
    e->Increment = 10;
  }
  label("&Left:", LIUpDnEdt, 1, 0);
  label("&Right:", RIUpDnEdt, 2, 0);
  FICmbBx = AddList(spacingPage, {"(none)", "Indent", "Outdent"});
  label("&First line:", FICmbBx, 1, 2);
  label("a&t:", FIUpDnEdt, 2, 2);

  SpaceBeforeUpDnEdt = AddEdit(spacingPage, pfSpaceBefore);
  SpaceAfterUpDnEdt = AddEdit(spacingPage, pfSpaceAfter);
  for (TUpDownEdit* e : {SpaceBeforeUpDnEdt, SpaceAfterUpDnEdt}) {
    e->SetTailString(" pt");
    // The minimum is exactly the automatic value, so one step down from 0 pt lands on it.
    e->SetMin(-100);
    e->SetMax(heightPt);
    e->Increment = 100;
    const std::int32_t autoValue = TwipsToHundredthsPt(AutoSpacing);
    // Makes the word "Auto", in any case and with spaces around it, count as -100. For other text
    // it returns false and leaves value alone.
    e->SetOnParseText([autoValue](const AnsiString& text, std::int32_t& value) {
      if (QString::fromStdString(text).trimmed().compare(QStringLiteral("auto"), Qt::CaseInsensitive) != 0) return false;
      value = autoValue;
      return true;
    });
    // Stepping onto the automatic value would otherwise leave a number in the edit; the parser
    // above turns the word back into that value.
    e->OnStep = [e, autoValue] {
      if (e->Value() == autoValue) e->setText(QStringLiteral("Auto"));
    };
  }
  label("&Before:", SpaceBeforeUpDnEdt, 3, 0);
  label("Aft&er:", SpaceAfterUpDnEdt, 4, 0);
  LineSpacingCmbBx = AddList(spacingPage, {"Single", "1.5 lines", "Double", "At least", "Exactly", "Multiple"});
  label("Line &spacing:", LineSpacingCmbBx, 3, 2);
  // It gets no range or unit here, since both depend on the line rule; SetLinesMode sets them
  // during the first SetDataToControls below.
  LineSpacingValUpDnEdt = AddEdit(spacingPage, pfLineSpacing);
  LineSpacingValUpDnEdt->Increment = 10;
  grid->addWidget(LineSpacingValUpDnEdt, 4, 3);
  grid->setColumnStretch(4, 1);

  auto* breaks = new QVBoxLayout(breaksPage);
  auto check = [&](const char* text, int field) {
    auto* box = new QCheckBox(QString::fromUtf8(text), breaksPage);
    breaks->addWidget(box);
    // The tag is the field's index in TParFormat, so the loops over the boxes can read and write
    // Format[tag] without a case for each box.
    box->setProperty("tag", field);
    connect(box, &QCheckBox::clicked, this, [this, box] { manager_->ControlChanged(box); });
    return box;
  };
  KeepWithNextChkBx = check("Keep with &next paragraph", pfKeepNext);
  KeepIntactChkBx = check("Keep &intact", pfKeepIntact);
  PageBreakChkBx = check("Page &break before", pfPageBreakBefore);
  WidowOrphanChkBx = check("&Widow/Orphan control", pfWidowControl);
  DontHyphChkBx = check("Do not &hyphenate", pfNoHyphenate);
  breaks->addStretch(1);

  DefaultBtn = new QPushButton(QStringLiteral("&Default..."), this);
  CopyBtn = new QPushButton(QStringLiteral("Copy"), this);
  PasteBtn = new QPushButton(QStringLiteral("Paste"), this);
  DefaultBtn->setGeometry(8, 263, 70, 22);
  CopyBtn->setGeometry(82, 263, 50, 22);
  PasteBtn->setGeometry(136, 263, 50, 22);
  DefaultBtn->setEnabled(GetDocDispatcher() != nullptr);
  connect(DefaultBtn, &QPushButton::clicked, this, [this] { MakeDefault(); });
  connect(CopyBtn, &QPushButton::clicked, this, [this] { Copy(); });
  connect(PasteBtn, &QPushButton::clicked, this, [this] { Paste(); });

  Watch(AlignCmbBx, pfAlignment);
  Watch(OutlineLvlCmbBx, pfOutlineLevel);
  Watch(FICmbBx, pfFirstIndent);
  Watch(LineSpacingCmbBx, pfLineRule);
  // Qt emits activated only for a choice by the user, not for setCurrentIndex, so filling the
  // lists from code does not come back as a change.
  connect(AlignCmbBx, &QComboBox::activated, this, [this] { manager_->ControlChanged(AlignCmbBx); });
  connect(OutlineLvlCmbBx, &QComboBox::activated, this, [this] { manager_->ControlChanged(OutlineLvlCmbBx); });
  connect(FICmbBx, &QComboBox::activated, this, [this] { FirstLineListChanged(); });
  connect(LineSpacingCmbBx, &QComboBox::activated, this, [this] { LineSpacingListChanged(); });
  // Replaces the handler AddEdit installed: a new first-line value can also change the list and
  // the stored left indent, which a plain read of this edit would miss.
  FIUpDnEdt->OnValueChanged = [this] { FirstLineEditChanged(); };

  manager_->OnSetDataToControls = [this](TDlgFormManager*) { SetDataToControls(); };
  manager_->OnGetDataFromControls = [this](QObject* sender) { GetDataFromControls(sender); };
  // The controls are filled before the manager is switched on, so the starting values are not
  // taken for user input.
  SetDataToControls();
  manager_->Active = true;
}

// Every numeric edit is created here, so each is known to the manager, carries its field tag and
// reports its changes. A caller may replace OnValueChanged afterwards.
TUpDownEdit* TParFormatForm::AddEdit(QWidget* page, int field) {
  auto* edit = new TUpDownEdit(page);
  manager_->RegisterEdit(edit);
  Watch(edit, field);
  edit->OnValueChanged = [this, edit] { manager_->ControlChanged(edit); };
  return edit;
}

// Remembers the control's field, and offers "Set Undefined State" on it in undefined mode.
void TParFormatForm::Watch(QWidget* control, int field) {
  control->setProperty("tag", field);
  if ((options_ & pdoUndefined) == 0) return;
  control->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(control, &QWidget::customContextMenuRequested, this, [this, control](const QPoint& at) {
    QMenu menu;
    QAction* undefined = menu.addAction(QStringLiteral("Set &Undefined State"));
    // exec returns null when the menu is dismissed, so nothing happens then.
    if (menu.exec(control->mapToGlobal(at)) == undefined) SetUndefined(control);
  });
}

// Decides whether an edit's number may go into Format. When this is false the field keeps its old
// value, unless undefined mode takes a blank edit as NotSet.
bool TParFormatForm::Usable(TValidationEdit* edit) const {
  return manager_->IsUnmodified(edit) && !Blank(edit) && edit->IsValid();
}

// Turns LeftIndent from the body edge into the first-line edge: left 1440 with first line -720
// becomes left 720. FirstIndent itself is not changed, so the caller must set it anew right after
// and, for an outdent, add its size to LeftIndent again. Calling this twice in a row would
// subtract the outdent twice.
void TParFormatForm::MakeLeftExplicit() {
  if (Format.FirstIndent != NotSet && Format.LeftIndent != NotSet && Format.FirstIndent < 0) Format.LeftIndent += Format.FirstIndent;
}

void TParFormatForm::SetLinesMode(bool lines) {
  // Setting the tail shows the value again: only a real switch may do that.
  if (lineUnitSet_ && lines == linesMode_) return;
  // linesMode_ starts out true, so without this flag a first call asking for lines would return
  // early and leave the edit without its limits.
  lineUnitSet_ = true;
  linesMode_ = lines;
  TUpDownEdit* e = LineSpacingValUpDnEdt;
  if (lines) {
    e->SetTailString("");
    // Values are hundredths, so this allows 0.10 to 20.00 lines; in the other mode the range is
    // 0.10 pt to the page height.
    e->SetMin(10);
    e->SetMax(2000);
  } else {
    e->SetTailString(" pt");
    e->SetMin(10);
    e->SetMax(TwipsToHundredthsPt(std::abs(pageSetup_.PageHeight)));
  }
}

void TParFormatForm::SetDataToControls() {
  const bool wasActive = manager_->Active;
  // The previous state is restored at the end rather than set to true, so a call made while the
  // manager is off does not switch it on.
  manager_->Active = false;
  const bool undefined = (options_ & pdoUndefined) != 0;
  TParFormat& f = Format;
  // Leaves alone an edit the manager does not report as unmodified, so its text is not
  // overwritten. The exception is undefined mode with a NotSet field, where the edit must become
  // empty.
  auto rewrite = [&](TValidationEdit* e, std::int32_t field) { return manager_->IsUnmodified(e) || (undefined && field == NotSet); };

  // Any value outside 0 to 3, NotSet among them, shows as no selection.
  AlignCmbBx->setCurrentIndex(f.Alignment >= 0 && f.Alignment <= 3 ? f.Alignment : -1);
  OutlineLvlCmbBx->setEnabled((options_ & pdoNoOutlineLevel) == 0);
  OutlineLvlCmbBx->setCurrentIndex(OutlineLvlCmbBx->findData(f.OutlineLevel));

  // With left 1440 and first line -720 the edit shows 720 twips in user units, the edge of the
  // outdented line. GetDataFromControls adds the outdent back.
  if (rewrite(LIUpDnEdt, f.LeftIndent)) {
    if (f.LeftIndent == NotSet)
      LIUpDnEdt->SetEmpty(true);
    else
      ShowValue(LIUpDnEdt, TwipsToUserUnits(f.LeftIndent + (f.FirstIndent != NotSet && f.FirstIndent < 0 ? f.FirstIndent : 0)));
  }
  if (rewrite(RIUpDnEdt, f.RightIndent)) {
    if (f.RightIndent == NotSet)
      RIUpDnEdt->SetEmpty(true);
    else
      ShowValue(RIUpDnEdt, TwipsToUserUnits(f.RightIndent));
  }
  // The sign of FirstIndent picks the entry: zero is none, positive an indent, negative an
  // outdent. The edit below shows the size alone, and stays empty for zero as well as for NotSet.
  FICmbBx->setCurrentIndex(f.FirstIndent == NotSet ? -1 : f.FirstIndent == 0 ? FirstNone : f.FirstIndent > 0 ? FirstIndent : FirstOutdent);
  if (rewrite(FIUpDnEdt, f.FirstIndent)) {
    if (f.FirstIndent == NotSet || f.FirstIndent == 0)
      FIUpDnEdt->SetEmpty(true);
    else
      ShowValue(FIUpDnEdt, TwipsToUserUnits(std::abs(f.FirstIndent)));
  }
  for (auto [edit, value] : {std::pair{SpaceBeforeUpDnEdt, f.SpaceBefore}, std::pair{SpaceAfterUpDnEdt, f.SpaceAfter}}) {
    if (!rewrite(edit, value)) continue;
    if (value == NotSet) {
      edit->SetEmpty(true);
    } else {
      ShowValue(edit, TwipsToHundredthsPt(value));
      // Must follow ShowValue, which would write the number over the word.
      if (value == AutoSpacing) edit->setText(QStringLiteral("Auto"));
    }
  }

  TUpDownEdit* lineValue = LineSpacingValUpDnEdt;
  const bool rewriteLine = rewrite(lineValue, f.LineSpacing);
  // Rule and spacing only mean something together, so one NotSet field is enough to show the pair
  // as undefined.
  if (f.LineSpacing == NotSet || f.LineRule == NotSet) {
    LineSpacingCmbBx->setCurrentIndex(-1);
    SetLinesMode(true);
    if (rewriteLine) lineValue->SetEmpty(true);
  } else if (f.LineRule != 0) {
    // A nonzero rule measures in lines, with 240 for one line: a spacing of 360 is 360 * 100 / 240
    // = 150, shown as 1.50.
    SetLinesMode(true);
    // Once "Multiple" is selected it stays, even at 240, 360 or 480. Otherwise typing 1.5 there
    // would jump the list to "1.5 lines" and empty the edit.
    if (LineSpacingCmbBx->currentIndex() != LsMultiple)
      LineSpacingCmbBx->setCurrentIndex(f.LineSpacing == 240 ? LsSingle : f.LineSpacing == 360 ? LsOneAndHalf : f.LineSpacing == 480 ? LsDouble : LsMultiple);
    if (rewriteLine) {
      if (LineSpacingCmbBx->currentIndex() == LsMultiple)
        ShowValue(lineValue, platform::MulDiv(f.LineSpacing, 100, 240));
      else
        lineValue->SetEmpty(true);
    }
  } else {
    SetLinesMode(false);
    // With rule 0 the sign separates the two choices: -240 is exactly 12 pt, 240 is at least 12
    // pt. The edit shows the size without the sign.
    LineSpacingCmbBx->setCurrentIndex(f.LineSpacing <= 0 ? LsExactly : LsAtLeast);
    if (rewriteLine) ShowValue(lineValue, std::abs(TwipsToHundredthsPt(f.LineSpacing)));
  }

  for (QCheckBox* box : {KeepWithNextChkBx, KeepIntactChkBx, PageBreakChkBx, WidowOrphanChkBx, DontHyphChkBx}) {
    const std::int32_t value = f[box->property("tag").toInt()];
    // The third state is offered only where it is needed: for a field that is NotSet now, or
    // everywhere in undefined mode.
    if (value == NotSet || undefined) box->setTristate(true);
    box->setCheckState(value == 0 ? Qt::Unchecked : value == 1 ? Qt::Checked : Qt::PartiallyChecked);
  }
  // This method is the only place that updates the button, so Copy calls it after filling the
  // clipboard.
  PasteBtn->setEnabled(ParFormatClipboard().HasData);
  manager_->Active = wasActive;
}

// Reads the control that changed, or all of them when sender is null. Lists without a selection
// and unusable edits leave their fields as they were, except that undefined mode can make them
// NotSet.
void TParFormatForm::GetDataFromControls(QObject* sender) {
  manager_->CollectPendingEdits();
  const bool undefined = (options_ & pdoUndefined) != 0;
  const bool all = sender == nullptr;
  TParFormat& f = Format;
  auto blankNotSet = [&](TValidationEdit* e, std::int32_t& field) {
    if (undefined && Blank(e)) field = NotSet;
  };
  if (all || sender == AlignCmbBx) {
    if (AlignCmbBx->currentIndex() >= 0)
      f.Alignment = AlignCmbBx->currentIndex();
    else if (undefined)
      f.Alignment = NotSet;
  }
  if ((all || sender == OutlineLvlCmbBx) && (options_ & pdoNoOutlineLevel) == 0) {
    if (OutlineLvlCmbBx->currentIndex() >= 0)
      f.OutlineLevel = OutlineLvlCmbBx->currentData().toInt();
    else if (undefined)
      f.OutlineLevel = NotSet;
  }
  // Must come before the left indent, whose conversion uses the new FirstIndent.
  if (all || sender == FIUpDnEdt) {
    if (Usable(FIUpDnEdt)) {
      const std::int32_t v = UserUnitsToTwips(FIUpDnEdt->Value());
      f.FirstIndent = FICmbBx->currentIndex() == FirstOutdent ? -v : v;
    } else if (sender == FIUpDnEdt) {
      // Only when this edit itself is the sender: a first-line indent of 0 is shown as a blank
      // edit, so a read of all controls must not turn that 0 into NotSet.
      blankNotSet(FIUpDnEdt, f.FirstIndent);
    }
  }
  if (all || sender == LIUpDnEdt) {
    if (Usable(LIUpDnEdt)) {
      const std::int32_t v = UserUnitsToTwips(LIUpDnEdt->Value());
      // Shown 720 with an outdent of 720 (FirstIndent -720) is stored as 720 + 720 = 1440.
      f.LeftIndent = f.FirstIndent == NotSet || f.FirstIndent >= 0 ? v : v - f.FirstIndent;
    } else {
      blankNotSet(LIUpDnEdt, f.LeftIndent);
    }
  }
  if (all || sender == RIUpDnEdt) {
    if (Usable(RIUpDnEdt))
      f.RightIndent = UserUnitsToTwips(RIUpDnEdt->Value());
    else
      blankNotSet(RIUpDnEdt, f.RightIndent);
  }
  for (auto [edit, field] : {std::pair{SpaceBeforeUpDnEdt, &f.SpaceBefore}, std::pair{SpaceAfterUpDnEdt, &f.SpaceAfter}}) {
    if (!all && sender != edit) continue;
    if (Usable(edit)) {
      // Negative spacing has no meaning but automatic, so -0.5 pt, which is -10 twips, is stored
      // as -20.
      const std::int32_t twips = HundredthsPtToTwips(edit->Value());
      *field = twips >= -19 && twips <= -1 ? AutoSpacing : twips;
    } else {
      blankNotSet(edit, *field);
    }
  }
  // For Single, 1.5 lines and Double the edit is empty and thus not usable, so the values set by
  // LineSpacingListChanged stand.
  if ((all || sender == LineSpacingValUpDnEdt) && Usable(LineSpacingValUpDnEdt)) {
    const std::int32_t v = LineSpacingValUpDnEdt->Value();
    if (linesMode_) {
      f.LineRule = 1;
      f.LineSpacing = ScaleByPercent(v, 240);
    } else {
      const std::int32_t twips = HundredthsPtToTwips(v);
      f.LineRule = 0;
      // "At least" is stored positive and "Exactly" negative, so 12 pt becomes 240 or -240.
      f.LineSpacing = LineSpacingCmbBx->currentIndex() == LsAtLeast ? twips : -twips;
    }
  }
  // The boxes are read whoever the sender is. A grayed one gives NotSet, so a mixed value stays
  // mixed.
  for (QCheckBox* box : {KeepWithNextChkBx, KeepIntactChkBx, PageBreakChkBx, WidowOrphanChkBx, DontHyphChkBx})
    f[box->property("tag").toInt()] = CheckValue(box);
}

void TParFormatForm::FirstLineListChanged() {
  if (!manager_->Active) return;
  TParFormat& f = Format;
  // Needs the old FirstIndent, so it runs before the switch replaces it.
  MakeLeftExplicit();
  // Without a usable size the switch takes 720 twips, half an inch.
  const bool hasValue = Usable(FIUpDnEdt) && f.FirstIndent != NotSet;
  switch (FICmbBx->currentIndex()) {
    case FirstNone: f.FirstIndent = 0; break;
    case FirstIndent: f.FirstIndent = hasValue ? std::abs(f.FirstIndent) : 720; break;
    case FirstOutdent:
      f.FirstIndent = hasValue ? -std::abs(f.FirstIndent) : -720;
      if (f.LeftIndent != NotSet) f.LeftIndent -= f.FirstIndent;
      break;
    default: return;
  }
  // Lets SetDataToControls replace the text of the edit with the new size.
  manager_->UnmarkModified(FIUpDnEdt);
  SetDataToControls();
}

// Applies a typed size in the direction the list shows. With left 1440 and first line -720, typing
// 360 twips gives 720 as the explicit left, then first line -360 and left 1080, so the first line
// still starts at 720.
void TParFormatForm::FirstLineEditChanged() {
  if (!manager_->Active) return;
  TParFormat& f = Format;
  // Setting the edit below may call this handler again; that call returns at the check above.
  manager_->Active = false;
  if (Blank(FIUpDnEdt)) {
    f.FirstIndent = 0;
    FICmbBx->setCurrentIndex(FirstNone);
    FIUpDnEdt->SetEmpty(true);
  } else if (FIUpDnEdt->IsValid()) {
    const std::int32_t v = UserUnitsToTwips(FIUpDnEdt->Value());
    MakeLeftExplicit();
    if (FICmbBx->currentIndex() == FirstOutdent) {
      f.FirstIndent = -v;
      if (f.LeftIndent != NotSet) f.LeftIndent += v;
    } else {
      f.FirstIndent = v;
    }
    // Zero selects "(none)". A size typed while the list shows "(none)" or nothing counts as an
    // indent.
    if (v == 0)
      FICmbBx->setCurrentIndex(FirstNone);
    else if (FICmbBx->currentIndex() <= FirstNone)
      FICmbBx->setCurrentIndex(FirstIndent);
  }
  manager_->Active = true;
}

void TParFormatForm::LineSpacingListChanged() {
  if (!manager_->Active) return;
  // Starting values in the order of the list. "At least" and "Exactly" start at 12 pt, the latter
  // negative, and "Multiple" at 720, which is three lines.
  static constexpr std::int32_t Spacing[] = {240, 360, 480, 240, -240, 720};
  static constexpr std::int32_t Rule[] = {1, 1, 1, 0, 0, 1};
  const int index = LineSpacingCmbBx->currentIndex();
  if (index < 0) return;
  Format.LineSpacing = Spacing[index];
  Format.LineRule = Rule[index];
  manager_->UnmarkModified(LineSpacingValUpDnEdt);
  SetDataToControls();
}

void TParFormatForm::SetUndefined(QWidget* control) {
  const int field = control->property("tag").toInt();
  // The outdent is about to be lost, and the Left edit would jump to the body edge; folding it in
  // first keeps the shown value, 720 for left 1440 and first line -720.
  if (field == pfFirstIndent && FICmbBx->currentIndex() == FirstOutdent) MakeLeftExplicit();
  // The list stands for both fields, so both are cleared; the value edit clears only LineSpacing.
  if (field == pfLineRule) Format.LineSpacing = NotSet;
  Format[field] = NotSet;
  if (auto* edit = qobject_cast<TValidationEdit*>(control)) manager_->UnmarkModified(edit);
  SetDataToControls();
}

void TParFormatForm::Copy() {
  // Invalid text stops the copy, so the clipboard keeps what it had.
  if (!manager_->ValidateEdits()) return;
  CopyParFormatToClipboard(Format, AnsiString());
  SetDataToControls();
}

void TParFormatForm::Paste() {
  const TParFormatClipboard& clip = ParFormatClipboard();
  if (!clip.HasData) return;
  TParFormat pasted = clip.ParFormat;
  // Style, outline level, list, list level and table state stay those of the paragraph being
  // edited; everything else comes from the clipboard.
  for (int field : {pfParStyle, pfOutlineLevel, pfList, pfListLevel, pfInTable}) pasted[field] = Format[field];
  Format = pasted;
  // Drops the marks on all edits, so text still being typed is replaced by the pasted values.
  manager_->ModifiedEdits.clear();
  SetDataToControls();
}

void TParFormatForm::MakeDefault() {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  if (dispatcher == nullptr || !manager_->ValidateEdits()) return;
  TParFormat format = Format;
  format.ParStyle = NotSet;
  // The callback refers to the local format, so it may only run before this method returns.
  dispatcher->ChangeDefaultTemplate("Do you want the current paragraph settings to become the default paragraph settings?",
                                    [&format](TDoc& doc) {
                                      TDocRange text;
                                      doc.GetMainTextRange(text);
                                      TFormatParagraphsParams params;
                                      params.Range = &text;
                                      params.Format = format;
                                      doc.ExecuteOperation(ocFormatParagraphs, &params);
                                    });
}

void TParFormatForm::DlgButtonsClick(QObject* sender) {
  // The base handler runs first so that mrNone has the last word and keeps the dialog open when OK
  // meets an invalid edit.
  TStdDlgForm::DlgButtonsClick(sender);
  if (sender == Buttons()->Buttons[0] && !manager_->ValidateEdits()) SetModalResult(mrNone);
}

bool RunParagraphDialog(QWidget* parent, TParFormat& inOut, const TPageSetup& pageSetup, std::uint8_t options,
                        std::int32_t helpContext) {
  TParFormatForm form(parent, inOut, pageSetup, options);
  form.SetHelpContext(helpContext);
  PlaceDialogWhenShown(&form);
  if (form.exec() != mrOk) return false;
  inOut = form.Format;
  return true;
}
