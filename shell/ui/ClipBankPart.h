// The program's Zivire Reza and clipboard history: the user's bank (made on first use, loaded
// from its file), the history of clipboard contents, and the capture of what reaches the
// clipboard from any program. Qt's clipboard tells the main window of every change (on X11
// also of other programs' copies); the main window's idle pass then runs CaptureClipboard.
#pragma once

#include <memory>
#include <vector>

#include "docmanager/ClipHistory.h"
#include "docmanager/ClippyBank.h"
#include "platform/Core.h"
#include "platform/ServiceSlot.h"
#include "shell/ClippyBankServices.h"

class TClipboardManager;
class TDoc;

class TProgramClipBank : public IClippyBankServices, public IClipHistoryServices {
 public:
  explicit TProgramClipBank(TClipboardManager& manager);
  ~TProgramClipBank() override;
  TProgramClipBank(const TProgramClipBank&) = delete;
  TProgramClipBank& operator=(const TProgramClipBank&) = delete;

  // IClippyBankServices
  bool AppendSelection(TDoc& doc) override;
  void Empty() override;
  void ToggleCollecting() override { collecting_ = !collecting_; }
  // IClipHistoryServices
  void Clear() override { history_.Clear(); ++historyVersion_; }

  // The user's bank, created (and loaded from its file) on first use.
  TClippyBank& GetClippyBank();
  bool HasClippyBank() const { return bank_ != nullptr; }
  TDoc* BankDoc() { return bank_ != nullptr ? &bank_->Doc() : nullptr; }
  bool Collecting() const { return collecting_; }
  bool HistoryItemChosen() const { return current_ != nullptr; }

  // The idle capture: the history takes new clipboard content; while collecting, the bank
  // too (not while a modal window is open, nor the bank's own copy).
  void CaptureClipboard(bool mainWindowEnabled);
  // Edit > Paste from History: the entry's content pasted into the document; the entry
  // becomes the newest.
  void PasteHistoryItem(TDoc& doc, std::size_t index);
  // The menu captions of the entries, newest first; the version changes with the list.
  std::vector<AnsiString> HistoryCaptions();
  std::uint32_t HistoryVersion() const { return historyVersion_; }
  TClipHistory& History() { return history_; }

 private:
  TClipboardManager& manager_;
  std::unique_ptr<TClippyBank> bank_;
  TClipHistory history_;
  bool collecting_ = false;
  TClipHistoryItem* current_ = nullptr;
  std::uint32_t historyVersion_ = 0;
  platform::TServiceScope services_;
};

// 6400: a shown Zivire Reza's window closes (the bank stays); else the bank is shown in a
// window of its own.
void ToggleClippyBankWindow();

// The program's instance while it lives (nullptr before and after).
TProgramClipBank* ProgramClipBank();
