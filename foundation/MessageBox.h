// The program's central message box: every question, warning, error and notice goes through
// ShowMessageBox. On top of it sit the optional messages, which the user may silence with
// "Do not ask again"; their remembered answers live in the options (OptMsgs). The dialog
// itself is shown by the presenter registered in platform/Dialogs.h.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "foundation/OptionsState.h"
#include "platform/Core.h"
#include "platform/Dialogs.h"

enum TMessageKind : std::uint8_t {
  mkWarning = 0,
  mkError = 1,
  mkInformation = 2,
  mkConfirmation = 3,
  mkCustom = 4,  // caption from MessageBoxCaption, no icon, no sound
};

enum TMessageButton : std::uint8_t {
  mbYes = 0,
  mbNo,
  mbOK,
  mbCancel,
  mbAbort,
  mbRetry,
  mbIgnore,
  mbAll,
  mbNoToAll,
  mbYesToAll,
  mbHelp,
};
inline constexpr int MessageButtonCount = 11;

// Bit n stands for button n.
using TMessageButtons = std::uint16_t;
constexpr TMessageButtons ButtonSet(TMessageButton b) { return TMessageButtons(1u << b); }
inline constexpr TMessageButtons mbsOK = 4;
inline constexpr TMessageButtons mbsYesNo = 3;
inline constexpr TMessageButtons mbsYesNoCancel = 11;
inline constexpr TMessageButtons mbsRetryCancel = 40;
inline constexpr TMessageButtons mbsRetryCancelIgnore = 104;
inline constexpr TMessageButtons mbsNoAbort = 18;
inline constexpr TMessageButtons mbsSaveAll = 779;  // Yes, No, Cancel, No to All, Yes to All

using TModalResult = std::uint16_t;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;
inline constexpr TModalResult mrAll = 8;
inline constexpr TModalResult mrNoToAll = 9;
inline constexpr TModalResult mrYesToAll = 10;

const char* MessageKindCaption(TMessageKind kind);      // "" for mkCustom
const char* MessageButtonCaption(TMessageButton button);  // "&Yes", ...
TModalResult MessageButtonResult(TMessageButton button);  // mrNone for Help

struct TOptionalMessageInfo {
  const char* Text;  // what the options dialog lists; "" for an unused row
  TMessageButtons Buttons;
};
extern const TOptionalMessageInfo OptionalMessages[OptionalMessageCount];

// Settings for the next box (process-wide; the caption and the two button indexes hold for
// the next box that is actually built).
inline constexpr std::uint8_t NoMessageButton = 255;
inline constexpr std::uint8_t NoOptionalMessage = 255;
extern bool MessageBoxesSuppressed;
extern AnsiString MessageBoxCaption;
extern std::uint8_t MessageBoxDefaultButton;  // 255: automatic
extern std::uint8_t MessageBoxLastButton;     // 255: none placed after the others
extern std::uint8_t CurrentOptionalMessage;   // 255: a plain box

// While one lives, the boxes asked for on its thread (plain, optional or queued) are not shown:
// each answers Cancel at once and its text is kept in Texts, in order. For work that must not
// talk to the user (a preview's load, work off the GUI thread). Nests; per thread.
class TMessageCatcher {
 public:
  TMessageCatcher();
  ~TMessageCatcher();
  TMessageCatcher(const TMessageCatcher&) = delete;
  TMessageCatcher& operator=(const TMessageCatcher&) = delete;

  std::vector<AnsiString> Texts;

 private:
  TMessageCatcher* previous_;
};

TModalResult ShowMessageBox(const AnsiString& text, TMessageKind kind, TMessageButtons buttons);
TModalResult ShowOptionalMessage(const AnsiString& text, TMessageKind kind, std::uint8_t index);
TModalResult ShowWarning(const AnsiString& text);
TModalResult ShowError(const AnsiString& text);
TModalResult ShowInformation(const AnsiString& text);
// Shows the dialog for the box under construction; used by ShowMessageBox only.
TModalResult ShowMessageDialog();

// The remembered answer of an optional message: true and the button when the row's byte
// has bit 7 set and names a button that closes a box.
bool RememberedAnswer(std::uint8_t index, TMessageButton& button);
// Sets (or clears, with NoMessageButton) the remembered answer of a row.
void SetRememberedAnswer(std::uint8_t index, std::uint8_t button);

// The dialog description for a box: caption (consuming MessageBoxCaption), escaped text,
// icon, buttons in order (consuming MessageBoxDefaultButton and MessageBoxLastButton),
// default and cancel button, and the check box and explanation of an optional message.
platform::TMessageDialogDescription BuildMessageDialog(const AnsiString& text, TMessageKind kind,
                                                       TMessageButtons buttons,
                                                       std::uint8_t optionalIndex);

// "-" alone becomes "- " and every "&" is doubled, so that a label shows the text as it is.
AnsiString EscapeMessageText(const AnsiString& text);

// ---------------------------------------------------------------------------------------------
// What the box needs of the application, the main window and the spellcheck manager. The
// shell registers its host at start-up; without one nothing of this happens.
class IMessageBoxHost {
 public:
  virtual ~IMessageBoxHost() = default;
  virtual bool ApplicationTerminating() { return false; }
  virtual AnsiString ApplicationTitle() { return "Quorvell"; }
  // Brings the application's last active popup window to the front (when it is another
  // window than the application window, visible and enabled).
  virtual void BringLastActivePopupToFront() {}
  virtual bool ApplicationWindowVisible() { return true; }
  virtual void HideApplicationWindow() {}
  // The spellcheck manager's as-you-type-suspended mark.
  virtual void SetSpellcheckSuspended(bool /*suspended*/) {}
  // After every box: the main window clears its "Spellcheck status" field and requests a
  // refresh; an active document that is running an operation re-creates its caret at the end.
  virtual void AfterMessageBox() {}
};
inline platform::TServiceSlot<IMessageBoxHost> MessageBoxHostSlot{"message box host",
                                                               platform::PlainService};
inline IMessageBoxHost& MessageBoxHost() { return MessageBoxHostSlot.Get(); }

// ---------------------------------------------------------------------------------------------
// Boxes waiting for the next idle moment.
struct TQueuedMessage {
  AnsiString Text;
  TMessageKind Kind = mkInformation;
  TMessageButtons Buttons = mbsOK;
  std::uint8_t OptionalIndex = NoOptionalMessage;
};

// Appends a box to the queue; nothing while MessageBoxesSuppressed is set.
void QueueMessageBox(const AnsiString& text, TMessageKind kind, TMessageButtons buttons,
                     std::uint8_t optionalIndex = NoOptionalMessage);
// For the main window's idle handler: shows the first queued box and removes it; nothing
// while a box is open (also one shown from here). True when a box was taken.
bool ShowNextQueuedMessage();
const std::deque<TQueuedMessage>& QueuedMessages();
void ClearQueuedMessages();

// Fresh message-box state for the scope's life: the settings for the next box as at start-up
// (not suppressed, no caption, automatic buttons, a plain box), no box open or under
// construction, nothing queued. The state in effect before comes back when it ends. The
// process root holds one for its run; tests hold their own.
class TMessageBoxScope {
 public:
  TMessageBoxScope();
  ~TMessageBoxScope();
  TMessageBoxScope(const TMessageBoxScope&) = delete;
  TMessageBoxScope& operator=(const TMessageBoxScope&) = delete;

 private:
  struct TState;
  std::unique_ptr<TState> saved_;
};
