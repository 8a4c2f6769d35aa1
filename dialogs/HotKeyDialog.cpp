/*
 * Two modal dialogs, one that edits a single hot key and one that lists the unused keys, plus the
 * routine that takes a key away from its present owner. The key travels as a THotKeyCode in the
 * caller's variable, which is written only after OK. A newly entered key is checked while the OK
 * click is being handled, so when the edit dialog returns true the former owner has already lost
 * the key. All lookups and removals go through the shared hot key manager and, when registered,
 * the Format Palette.
 */
#include "dialogs/HotKeyDialog.h"

#include <string>

#include "dialogs/FormatPalette.h"
#include "foundation/MessageBox.h"
#include "foundation/StrUtils.h"
#include "foundation/Styles.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/QtText.h"
#include "platform/KeyMap.h"
#include "shell/CommandManager.h"
#include "shell/FormatPaletteServices.h"
#include "shell/HotKeys.h"

namespace {

const char* const ChooseHint = "Choose from the list of unused hot keys";
const char* const ReservedKeyMessage = "The \"%s\" hot key is reserved. Please choose another hot key.";
// Filled in this order: the key's text, its present owner, the new owner.
const char* const ReassignQuestion =
    "The \"%s\" hot key is already assigned to the \"%s\" command.\rWould you like to reassign this hot key to the "
    "\"%s\" command?";
// The names of the parametrised commands by their key list.
const char* const ParamCommandNames[ComplexKeyListCount] = {"Font", "Font Size", "Font Color", "Highlight"};

bool AskReassign(const char* question, const AnsiString& keyText, const AnsiString& owner, const AnsiString& newOwner) {
  return ShowMessageBox(FormatMessageText(question, {keyText, owner, newOwner}), mkConfirmation, mbsYesNo) == mrYes;
}

}  // namespace

// The virtual key sits in bits 8 to 15 and the modifiers below it. Code 0x2100 gives 0x21, Page
// Up, and is reserved; 0x2102 has the Alt bit set and is allowed. The range test relies on the
// platform numbering Page Up through Down without a gap.
bool IsReservedHotKey(THotKeyCode key) {
  if ((key & 2) != 0) return false;
  const int vk = static_cast<int>((key >> 8) & 0xFF);
  return vk == platform::VK_ESCAPE || (vk >= platform::VK_PRIOR && vk <= platform::VK_DOWN);
}

// The owners are searched in a fixed order and the search ends at the first one found, so at most
// one question is asked and one assignment removed. Nothing changes before the user says Yes. A
// key without an owner returns true with no question.
bool FreeHotKeyFromOwner(THotKeyCode key, const char* reassignQuestion, const AnsiString& newOwner) {
  const AnsiString keyText = THotKeyManager::KeyToText(key);
  const auto ask = [&](const AnsiString& owner) { return AskReassign(reassignQuestion, keyText, owner, newOwner); };
  THotKeyManager& keys = HotKeyManager();
  if (const TCommandId command = keys.FindCommand(key); command > 0) {
    if (!ask(CommandManager().GetHint(command, false, true, false))) return false;
    keys.RemoveKey(command, key);
    HotKeyHostSlot.Get().HotKeysChanged();
    return true;
  }
  int paramList = 0;
  TVarCommandParam param;
  if (const std::int32_t line = keys.FindComplexCommand(key, paramList, param); line >= 0) {
    if (!ask(ParamCommandNames[paramList])) return false;
    // paramList is the index into both the key lists and ParamCommandNames, so the two must keep
    // the same order. The whole line is erased, which moves the following lines down by one.
    auto& lines = keys.ComplexCmdHotKeys[paramList];
    lines.erase(lines.begin() + line);
    return true;
  }
  // The palette is made on first need, while the program has it (its services registered).
  if (FormatPaletteServicesSlot.IsRegistered()) {
    TFormatPalette& palette = FormatPalette();
    // Palette items count from 1, so 0 means not found, unlike the line indexes of the other
    // lookups, where 0 is a valid hit. The item itself stays and loses just its key.
    if (const std::int32_t item = palette.ItemOfHotKey(key); item > 0) {
      if (!ask(FormatPatternText("Format Palette item (%s)", {palette.Item(item).Name}))) return false;
      palette.Item(item).HotKey = 0;
      palette.SetModified();
      return true;
    }
  }
  std::int32_t charCode = 0;
  AnsiString fontName;
  if (const std::int32_t line = keys.FindSymbolByKey(key, charCode, fontName); line >= 0) {
    if (!ask(FormatPatternText("'%s' symbol #%d", {fontName, std::to_string(charCode)}))) return false;
    keys.SymbolHotKeys.erase(keys.SymbolHotKeys.begin() + line);
    return true;
  }
  return true;
}

TChooseHotKeyFrm::TChooseHotKeyFrm(QWidget* parent, bool allowTwoStroke) : TStdDlgForm(parent, 195, 267) {
  setWindowTitle(QStringLiteral("Choose Hot Key"));
  LstBx = new QListWidget(this);
  LstBx->setGeometry(8, 8, 179, 214);
  for (const THotKeyCode key : HotKeyManager().ListUnusedKeys(allowTwoStroke)) {
    auto* item = new QListWidgetItem(AnsiToQ(THotKeyManager::KeyToText(key)), LstBx);
    // The code is kept beside the text so that SelectedKey never has to parse a key name back.
    item->setData(Qt::UserRole, static_cast<int>(key));
  }
  // Preselecting the first row lets OK work at once; with an empty list SelectedKey gives 0 and
  // ChooseHotKey reports no choice.
  if (LstBx->count() > 0) LstBx->setCurrentRow(0);
  connect(LstBx, &QListWidget::itemDoubleClicked, this, [this] {
    SetModalResult(mrOk);
    done(mrOk);
  });
}

THotKeyCode TChooseHotKeyFrm::SelectedKey() const {
  const QListWidgetItem* item = LstBx->currentItem();
  return item != nullptr ? static_cast<THotKeyCode>(item->data(Qt::UserRole).toInt()) : 0;
}

bool ChooseHotKey(QWidget* parent, THotKeyCode& key, bool allowTwoStroke) {
  TChooseHotKeyFrm form(parent, allowTwoStroke);
  PlaceDialogWhenShown(&form);
  if (form.exec() != mrOk || form.SelectedKey() == 0) return false;
  key = form.SelectedKey();
  return true;
}

THotKeyForm::THotKeyForm(QWidget* parent, THotKeyCode key, const AnsiString& title, bool supportsComplex)
    : TStdDlgForm(parent, 249, 160), original_(key), title_(title) {
  setWindowTitle(title.empty() ? QStringLiteral("Hot Key") : AnsiToQ(title));
  auto* label = new QLabel(QStringLiteral("Hot key:"), this);
  label->setGeometry(8, 10, 100, 16);
  HotKey = new THotKey(this);
  HotKey->setObjectName(QStringLiteral("HotKey"));
  HotKey->SupportsComplexHotKeys = supportsComplex;
  HotKey->setGeometry(8, 28, 150, 22);
  HotKey->SetHotKey(key);
  label->setBuddy(HotKey);
  ChooseBtn = new QPushButton(QStringLiteral("..."), this);
  ChooseBtn->setToolTip(QString::fromUtf8(ChooseHint));
  ChooseBtn->setGeometry(162, 28, 24, 22);
  ClearBtn = new QPushButton(QStringLiteral("Clear"), this);
  ClearBtn->setGeometry(190, 28, 51, 22);
  auto* help = new QLabel(QStringLiteral("Click the \"Hot key\" box above, and press\nthe required hot key on your "
                                         "keyboard.\nOr click the three dots button in this dialog,\nto choose from "
                                         "the list of unused hot keys."),
                          this);
  help->setGeometry(8, 56, 233, 60);
  Choose = [this](THotKeyCode& chosen, bool allowTwoStroke) { return ChooseHotKey(this, chosen, allowTwoStroke); };
  connect(ChooseBtn, &QPushButton::clicked, this, [this] {
    THotKeyCode chosen = 0;
    if (Choose && Choose(chosen, HotKey->SupportsComplexHotKeys)) HotKey->SetHotKey(chosen);
    HotKey->setFocus();
  });
  connect(ClearBtn, &QPushButton::clicked, this, [this] {
    HotKey->SetHotKey(0);
    HotKey->setFocus();
  });
  HotKey->setFocus();
}

// The base class handles the click first and sets the modal result; a refused key then resets it
// to mrNone, which keeps the dialog open for another try. Reversing the two would let the base
// class overwrite the refusal.
void THotKeyForm::DlgButtonsClick(QObject* sender) {
  TStdDlgForm::DlgButtonsClick(sender);
  if (sender != Buttons()->Buttons[0]) return;
  const THotKeyCode key = HotKey->HotKey();
  // Clearing the key or leaving it as it was needs no check. Without the second test the user
  // would be asked to take the key from the very item being edited.
  if (key != 0 && key != original_ && !CheckNewKey(key)) {
    SetModalResult(mrNone);
    HotKey->setFocus();
  }
}

// The reserved test comes first, so a reserved key is refused before any owner can lose it.
bool THotKeyForm::CheckNewKey(THotKeyCode key) {
  if (IsReservedHotKey(key)) {
    ShowMessageBox(FormatMessageText(ReservedKeyMessage, {THotKeyManager::KeyToText(key)}), mkInformation, mbsOK);
    return false;
  }
  return FreeHotKeyFromOwner(key, ReassignQuestion, title_);
}

bool ShowHotKeyDialog(QWidget* parent, THotKeyCode& key, const AnsiString& title, bool supportsComplex) {
  THotKeyForm form(parent, key, title, supportsComplex);
  PlaceDialogWhenShown(&form);
  if (form.exec() != mrOk) return false;
  key = form.HotKey->HotKey();
  return true;
}
