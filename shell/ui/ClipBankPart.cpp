/*
 * Keeps one lazily loaded bank document and a list of earlier clipboard contents, and feeds both
 * from the clipboard. CaptureClipboard detects new content and sends it either to the history or,
 * while collecting, through the ordinary paste commands into the bank. PasteHistoryItem goes the
 * other way, lending an entry to the clipboard manager for the length of one paste. The free
 * functions reach the single object through Instance, which is set only between its constructor
 * and destructor.
 */
#include "shell/ui/ClipBankPart.h"

#include <QApplication>

#include "docfiles/DocSave.h"
#include "docmanager/ClipboardManager.h"
#include "docmanager/DocDisp.h"
#include "docmanager/PasteOperations.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Operation.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/Unicode.h"
#include "platform/Sound.h"
#include "platform/SoundEvents.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/ProgramParts.h"
#include "shell/ui/StatusBar.h"
#include "view/ui/DocForm.h"
#include "view/ui/DocWindows.h"

namespace {

TProgramClipBank* Instance = nullptr;

const char BankPositionQuestion[] =
    "Quorvell is about to paste clipboard data into the Zivire Reza.\r\rPress \"Yes\" if you want the clipboard "
    "data to be appended to the current Zivire Reza contents.\r\rPress \"No\" if you want the clipboard data to be "
    "inserted into the Zivire Reza at its current insertion point.";
constexpr std::uint8_t omBankPosition = 33;

// Asking for the paste target creates and loads the bank if need be; the result is null only
// without an instance.
TClippyBank* BankForPaste() { return Instance != nullptr ? &Instance->GetClippyBank() : nullptr; }

// Saving the bank writes its own file; saving shows its progress on the status bar.
struct TBankSaveServices : TStatusBarSaveProgress {
  AnsiString ClippyBankFileName() override { return GetClippyBankFileName(); }
};
TBankSaveServices BankSaves;

// True for a bare caret at or after CharCount() - 1 in the last main-text paragraph. With a
// CharCount of 6, offsets 5 and up qualify, and 5 is also where CaptureClipboard puts the caret on
// a Yes.
bool AtMainTextEnd(TDoc& doc) {
  const std::int32_t last = doc.StoryEnd(stMain);
  return !doc.HasSelection() && doc.Caret.Par == last && doc.Caret.Offset >= doc.Par(last)->CharCount() - 1;
}

}  // namespace

TProgramClipBank* ProgramClipBank() { return Instance; }

TProgramClipBank::TProgramClipBank(TClipboardManager& manager) : manager_(manager) {
  Instance = this;
  services_.Register(ClippyBankServicesSlot, *this);
  services_.Register(ClipHistoryServicesSlot, *this);
  // Save services registered earlier stay in force; BankSaves only fills an empty slot.
  if (!SaveServicesSlot.IsRegistered()) services_.Register(SaveServicesSlot, BankSaves);
  RegisterClippyBankPasteBody(BankForPaste, true);
}

TProgramClipBank::~TProgramClipBank() {
  // The paste body and the services go first, so neither leads to this object while the bank is
  // being given up.
  RegisterClippyBankPasteBody(nullptr, false);
  services_.Clear();
  // A bank shown at the end belongs to the dispatcher's list, which frees it.
  if (bank_ != nullptr) {
    TDocDispatcher* dispatcher = GetDocDispatcher();
    // ReleaseDoc gives up the bank's hold on the document, which would otherwise be freed a second
    // time along with bank_.
    if (dispatcher != nullptr && dispatcher->IsOpenDoc(&bank_->Doc())) bank_->ReleaseDoc();
  }
  Instance = nullptr;
}

TClippyBank& TProgramClipBank::GetClippyBank() {
  if (bank_ == nullptr) {
    bank_ = std::make_unique<TClippyBank>();
    bank_->LoadBankFile(GetClippyBankFileName());
  }
  return *bank_;
}

bool TProgramClipBank::AppendSelection(TDoc& doc) {
  TClippyBank& bank = GetClippyBank();
  // The bank is never appended to itself, and a bare caret gives nothing to append.
  if (&bank.Doc() == &doc || !doc.HasSelection()) return false;
  const std::size_t before = bank.Doc().UndoHistory.size();
  // A rectangle's empty rows are known to its window.
  const std::vector<std::int32_t>* emptyRows = nullptr;
  if (doc.Selection.BlockSelection != 0)
    if (TDocForm* form = TDocWindows::FormOf(doc)) emptyRows = &form->ColumnSelection.EmptyRows;
  bank.AppendSelection(doc, emptyRows);
  // Success is read from the bank's undo history: an unchanged size counts as nothing appended.
  return bank.Doc().UndoHistory.size() != before;
}

void TProgramClipBank::Empty() {
  // A bank not yet made is not loaded just to be emptied.
  if (bank_ != nullptr) bank_->Clear();
}

void TProgramClipBank::CaptureClipboard(bool mainWindowEnabled) {
  const TOptions* o = Options();
  bool changed = false;
  {
    TClipboardOpen open(manager_, 0);
    if (!open || !manager_.CanPaste()) return;
    // This runs even with the history switched off, because the bank capture below also depends on
    // knowing whether the content is new.
    changed = history_.CaptureClipData(manager_);
    // While collecting, AddToHistory is skipped and the content goes to the bank instead.
    if (changed && !collecting_ && (o == nullptr || o->Edit.ClprdHstr)) {
      try {
        if (history_.AddToHistory(manager_, o != nullptr ? o->General.DocsToKeep : 10)) ++historyVersion_;
      } catch (...) {
      }
    }
  }
  if (!collecting_ || !mainWindowEnabled || !changed) return;
  TClippyBank& bank = GetClippyBank();
  TDoc& doc = bank.Doc();
  TDocDispatcher* dispatcher = GetDocDispatcher();
  // The user copied from the bank itself.
  if (dispatcher != nullptr && dispatcher->GetActiveDoc() == &doc && platform::Clipboard().OwnsContent()) return;
  struct TMuted {
    TMuted() { SoundManager().Mute(); }
    ~TMuted() { SoundManager().Unmute(); }
  } muted;
  // Read before pasting, since the paste fills the bank; an empty bank needs neither the question
  // nor a separating paragraph.
  const bool wasEmpty = bank.IsEmpty();
  if (!AtMainTextEnd(doc) && !wasEmpty) {
    const TModalResult answer = ShowOptionalMessage(BankPositionQuestion, mkConfirmation, omBankPosition);
    // Cancel leaves the bank as it was, Yes moves the caret to the end first, and No falls through
    // to paste at the present caret or selection.
    if (answer == mrCancel) return;
    if (answer == mrYes) {
      const std::int32_t last = doc.StoryEnd(stMain);
      doc.ClearSelection(0);
      doc.PlaceCaret(TDocPosition{last, doc.Par(last)->CharCount() - 1}, 4);
    }
  }
  const bool plainMode = o != nullptr && o->Edit.ClippyBankCollectsPlainText;
  TCommandManager& commands = CommandManager();
  const std::int32_t before = doc.UndoIndex;
  {
    // The commands act on the bank for this scope, whichever document is active.
    TCommandManager::TTargetDocScope target(commands, &doc);
    if (!wasEmpty && !doc.HasSelection()) commands.Execute(cmInsertParagraphEndMark);
    commands.Execute(plainMode ? cmPasteAsEnvironment : cmPaste);
  }
  // One Undo removes the whole capture: the separator and the paste.
  for (std::int32_t i = before + 2; i <= doc.UndoIndex; ++i)
    if (TOperation* op = doc.HistoryOperation(i)) op->UndoWithPrevious = 1;
  platform::PlaySoundEvent(seAppendToClippyBank);
}

void TProgramClipBank::PasteHistoryItem(TDoc& doc, std::size_t index) {
  if (index >= history_.Count()) return;
  TClipHistoryItem& item = history_.Item(index);
  const platform::TMemoryClipData data = item.AsClipData();
  if (data.Offers.empty()) return;
  current_ = &item;
  // The manager is given a pointer to the local data, so TEnd, declared after it and destroyed
  // before it, withdraws the pointer on every exit, exceptions included.
  manager_.SetDropData(&data);
  struct TEnd {
    TProgramClipBank& Bank;
    TClipboardManager& Manager;
    ~TEnd() {
      Manager.SetDropData(nullptr);
      Bank.current_ = nullptr;
    }
  } end{*this, manager_};
  ::PasteClipboard(doc, false, 0);
  history_.MoveToFront(index);
  ++historyVersion_;
}

void ToggleClippyBankWindow() {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  if (dispatcher == nullptr || Instance == nullptr) return;
  TDoc* bank = &Instance->GetClippyBank().Doc();
  if (dispatcher->IsOpenDoc(bank)) dispatcher->CloseDoc(bank, true);
  else dispatcher->OpenDoc(ClippyBankMarker, dfDetect, 0);
  // The option is taken from the dispatcher's state after the call, so a window that did not open
  // is not recorded as shown.
  if (TOptions* o = Options()) o->View.ClippyBank = dispatcher->IsOpenDoc(bank);
}

TDoc* TMainForm::ClippyBankDocument() { return Instance != nullptr ? &Instance->GetClippyBank().Doc() : nullptr; }

std::vector<AnsiString> TProgramClipBank::HistoryCaptions() {
  std::vector<AnsiString> captions;
  // Captions follow the history's own order, so a position in this list is the index
  // PasteHistoryItem expects until the history changes.
  for (std::size_t i = 0; i < history_.Count(); ++i) captions.push_back(WideToUtf8(history_.Item(i).Caption()));
  return captions;
}
