/*
 * Lets the user edit a document's hyphenation settings in a modal dialog and then carries out the
 * choice. ShowHyphenation copies the settings and the language's user forms,
 * ShowHyphenationOptions runs THyphOptForm on the copies, and the result decides between an
 * operation on the document and a word by word pass over the selection. The form keeps its own
 * copy of the settings but changes the user forms through references, so a cancelled dialog has to
 * put those back. ReadBack is the one place where the boxes become settings, and both ways of
 * accepting go through it.
 */
#include "dialogs/HyphenationOptionsDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cctype>

#include "dialogs/CustomizeHyphDialog.h"
#include "dialogs/ManualHyphDialog.h"
#include "document/HyphenateRun.h"
#include "foundation/MessageBox.h"
#include "dialogs/LengthEdits.h"
#include "foundation/Units.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/NumericEdits.h"

namespace {

constexpr std::int32_t MinZone = 144;    // 0.1 inch
constexpr std::int32_t MaxZone = 31680;  // 22 inches
constexpr const char* NoLimit = "No limit";
constexpr std::uint8_t ManualQuestion = 28;
constexpr const char* ManualQuestionText =
    "Manual and Automatic hyphenation cannot be run concurrently. Automatic hyphenation will be switched off for "
    "this document if you choose to proceed with manual hyphenation.\r\rClick \"Yes\" if you still want to launch "
    "manual hyphenation.\r\rClick \"No\" to return to the hyphenation dialog.";

// Compares without regard to case but not to spaces, so callers reading a box trim first. The
// literal is NoLimit in lower case and must change along with it. The cast to unsigned char is
// needed because tolower is undefined for negative values.
bool IsNoLimit(const AnsiString& text) {
  AnsiString t;
  for (char c : text) t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t == "no limit";
}

}  // namespace

// The settings are copied into the form, while userForms and userChanged are kept by reference and
// must outlive it.
THyphOptForm::THyphOptForm(QWidget* parent, const QString& languageName, const THyphenationSettings& settings,
                           std::vector<AnsiString>& userForms, bool& userChanged)
    : TStdDlgForm(parent, 360, 190), Settings(settings), forms_(userForms), changed_(userChanged),
      language_(languageName) {
  setObjectName("HyphOptForm");
  setWindowTitle(QString("Hyphenation: %1").arg(languageName));
  SetHelpContext(37510);
  AutoChkBx = new QCheckBox("&Automatically hyphenate document", this);
  AutoChkBx->setGeometry(12, 12, 230, 22);
  AutoChkBx->setChecked(settings.AutoHyphenate != 0);
  CustomizeBtn = new QPushButton("C&ustomize...", this);
  CustomizeBtn->setGeometry(252, 12, 96, 25);
  CapsChkBx = new QCheckBox("Hyphenate words in &CAPS", this);
  CapsChkBx->setGeometry(12, 40, 230, 22);
  CapsChkBx->setChecked(settings.HyphenateCaps != 0);
  auto* zoneLbl = new QLabel("Hyphenation &zone:", this);
  zoneLbl->setGeometry(12, 72, 180, 22);
  HyphZoneUpDnEdt = new TUpDownEdit(this);
  HyphZoneUpDnEdt->setObjectName("HyphZoneUpDnEdt");
  HyphZoneUpDnEdt->SetNrOfDigitsAfterSeparator(2);
  HyphZoneUpDnEdt->SetTailString(GetUnitSuffix());
  HyphZoneUpDnEdt->SetMin(TwipsToUserUnits(MinZone));
  HyphZoneUpDnEdt->SetMax(TwipsToUserUnits(MaxZone));
  HyphZoneUpDnEdt->setGeometry(196, 72, 90, 22);
  HyphZoneUpDnEdt->AttachUpDown();
  zoneLbl->setBuddy(HyphZoneUpDnEdt);
  // SetMin and SetMax bound the box in the user's unit, and the stored twips are clamped to match:
  // a zone of 0 is shown as 144 twips, and OK then stores that.
  ShowTwips(HyphZoneUpDnEdt, std::clamp(settings.HyphenationZone, MinZone, MaxZone));
  auto* limitLbl = new QLabel("&Limit consecutive hyphens to:", this);
  limitLbl->setGeometry(12, 102, 180, 22);
  ConsecHyphLimitUpDnEdt = new TUpDownEdit(this);
  ConsecHyphLimitUpDnEdt->setObjectName("ConsecHyphLimitUpDnEdt");
  ConsecHyphLimitUpDnEdt->SetNrOfDigitsAfterSeparator(0);
  ConsecHyphLimitUpDnEdt->SetMin(0);
  ConsecHyphLimitUpDnEdt->SetMax(32767);
  ConsecHyphLimitUpDnEdt->Increment = 1;
  // Gives the words "No limit" the value 0. For other text it returns false and leaves value
  // alone.
  ConsecHyphLimitUpDnEdt->SetOnParseText([](const AnsiString& text, std::int32_t& value) {
    if (!IsNoLimit(text)) return false;
    value = 0;
    return true;
  });
  ConsecHyphLimitUpDnEdt->setGeometry(196, 102, 90, 22);
  ConsecHyphLimitUpDnEdt->AttachUpDown();
  limitLbl->setBuddy(ConsecHyphLimitUpDnEdt);
  ConsecHyphLimitUpDnEdt->SetValue(std::clamp(settings.ConsecutiveHyphenLimit, 0, 32767));
  // OnValueChanged is not assigned yet, so a starting 0 has to be turned into the words here.
  if (ConsecHyphLimitUpDnEdt->Value() == 0) ConsecHyphLimitUpDnEdt->setText(NoLimit);
  // A box that shows 0 shows "No limit" instead.
  ConsecHyphLimitUpDnEdt->OnValueChanged = [this] {
    // Once the text is "No limit" the test fails, so setText cannot set off an endless round of
    // changes.
    if (ConsecHyphLimitUpDnEdt->text().trimmed() == "0") ConsecHyphLimitUpDnEdt->setText(NoLimit);
  };
  ManualBtn = new QPushButton("&Manual...", this);
  ManualBtn->setGeometry(12, 140, 96, 25);
  connect(ManualBtn, &QPushButton::clicked, this, [this] { ManualBtnClick(); });
  connect(CustomizeBtn, &QPushButton::clicked, this, [this] {
    // The flag is only ever raised here: a second visit without changes must not hide those of the
    // first.
    if (dialogs::ShowCustomizeHyphenation(forms_, language_, QString(), this)) changed_ = true;
  });
}

// Checks both boxes before it writes anything, so a false result leaves Settings as it was.
bool THyphOptForm::ReadBack() {
  for (TUpDownEdit* edit : {HyphZoneUpDnEdt, ConsecHyphLimitUpDnEdt}) {
    if (edit == ConsecHyphLimitUpDnEdt && IsNoLimit(edit->text().trimmed().toStdString())) continue;
    if (!edit->IsValid()) {
      edit->ShowInvalidMessage();
      return false;
    }
  }
  std::int32_t zone = Settings.HyphenationZone;
  if (!ReadTwips(HyphZoneUpDnEdt, zone)) return false;
  // Converting from the user's unit can land just outside the range: 144 twips is 0.254 cm, and
  // 0.25 cm typed with two decimals is about 142 twips, which becomes 144 again.
  Settings.HyphenationZone = std::clamp(zone, MinZone, MaxZone);
  if (IsNoLimit(ConsecHyphLimitUpDnEdt->text().trimmed().toStdString())) {
    Settings.ConsecutiveHyphenLimit = 0;
  } else {
    // Takes in what was typed before Value is read.
    ConsecHyphLimitUpDnEdt->UpdateValueFromText();
    Settings.ConsecutiveHyphenLimit = ConsecHyphLimitUpDnEdt->Value();
  }
  Settings.AutoHyphenate = AutoChkBx->isChecked() ? 1 : 0;
  Settings.HyphenateCaps = CapsChkBx->isChecked() ? 1 : 0;
  return true;
}

// Checks the boxes before asking about automatic hyphenation, so that nobody answers the question
// only to be stopped by a bad number. Unlike ReadBack it also moves the focus to the box at fault.
void THyphOptForm::ManualBtnClick() {
  for (TUpDownEdit* edit : {HyphZoneUpDnEdt, ConsecHyphLimitUpDnEdt}) {
    if (edit == ConsecHyphLimitUpDnEdt && IsNoLimit(edit->text().trimmed().toStdString())) continue;
    if (!edit->IsValid()) {
      edit->setFocus();
      edit->ShowInvalidMessage();
      return;
    }
  }
  if (AutoChkBx->isChecked()) {
    if (ShowOptionalMessage(ManualQuestionText, mkConfirmation, ManualQuestion) != mrYes) return;
    // Must come before ReadBack, which takes AutoHyphenate from this check box.
    AutoChkBx->setChecked(false);
  }
  if (!ReadBack()) return;
  SetModalResult(mrManual);
  CloseIfResult();
}

void THyphOptForm::DlgButtonsClick(QObject* sender) {
  // The check runs before the base class handles the button, and mrNone keeps the dialog open. The
  // other buttons close without any check.
  if (sender == Buttons()->Buttons[0] && !ReadBack()) {
    SetModalResult(mrNone);
    return;
  }
  TStdDlgForm::DlgButtonsClick(sender);
}

THyphOptResult ShowHyphenationOptions(THyphenationSettings& settings, const QString& languageName,
                                      std::vector<AnsiString>& userForms, bool& userChanged, QWidget* parent) {
  // Customize writes straight into the caller's vector and flag, so both are saved for a cancel.
  const std::vector<AnsiString> savedForms = userForms;
  const bool savedChanged = userChanged;
  THyphOptForm form(parent, languageName, settings, userForms, userChanged);
  const int result = form.exec();
  // Any result other than these two, such as closing the window, counts as a cancel.
  if (result != mrOk && result != THyphOptForm::mrManual) {
    userForms = savedForms;
    userChanged = savedChanged;
    return hoCancel;
  }
  settings = form.Settings;
  return result == mrOk ? hoOk : hoManual;
}

#include "dialogs/EditDialogServices.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "foundation/Languages.h"
#include "foundation/OptionsHolder.h"
#include "foundation/Settings.h"
#include "language/Hyphenation.h"

void TEditDialogServices::ShowHyphenation(TDoc& doc) {
  const std::int32_t language = doc.GetTypingLanguage();
  TLangHyphData& data = GetHyphManager().GetLangData(language);
  std::vector<AnsiString> forms = data.UserForms;
  // Starts from the stored flag, so changes still marked from earlier are saved below even if this
  // dialog made none.
  bool changed = data.UserChanged;
  AnsiString name;
  GetLangManager().GetLanguageName(language, name);
  THyphenationSettings settings;
  settings.AutoHyphenate = doc.AutoHyphenate;
  settings.HyphenateCaps = doc.HyphenateCaps;
  settings.HyphenationZone = doc.HyphenationZone;
  settings.ConsecutiveHyphenLimit = doc.HyphenationLimit;
  const THyphOptResult result = ShowHyphenationOptions(settings, QString::fromLatin1(name.c_str()), forms, changed);
  if (result == hoCancel) return;
  if (changed) {
    // The forms go into data first, because it is data that is then asked to save them.
    data.SetUserHyphenations(forms);
    // Kept in the settings store at once, so that the next save of the options carries them.
    if (OptionsHolderCreated()) data.SaveUserHyphenations(OptionsHolder().GetStorage());
    data.UserChanged = false;
  }
  THyphenationOptionsParams params;
  params.AutoHyphenate = settings.AutoHyphenate;
  params.HyphenateCaps = settings.HyphenateCaps;
  params.HyphenationZone = settings.HyphenationZone;
  params.HyphenationLimit = settings.ConsecutiveHyphenLimit;
  // New user forms can move line breaks anywhere even when the settings stay the same, hence from
  // position 0.
  if (changed) doc.RequestReformatFrom(0);
  if (result == hoOk) {
    doc.ExecuteOperation(ocHyphenationOptions, &params);
    return;
  }
  // Suggestions come from the data of the word's own language, which may differ from the typing
  // language shown in the dialog. The chosen break goes back through position.
  HyphenateSelection(doc, params, [](const THyphenationQuestion& q, std::int32_t& position) {
    std::vector<int> suggestions;
    GetHyphManager().GetLangData(q.Language).Hyphenate(std::string_view(q.Word.data(), q.Word.size()), suggestions);
    return dialogs::ShowManualHyphenation(q.Word, q.Language, suggestions, q.LeadCount, q.TailCount, position,
                                          QApplication::activeWindow());
  });
}
