// Dialogs that code without a user interface asks for. The caller builds a complete
// description (texts, buttons in order, default and cancel button); a presenter registered
// at start-up (platform/qt in the program, a fake in tests) shows it and reports the answer.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Core.h"
#include "platform/ServiceSlot.h"

namespace platform {

enum class TDialogIcon : std::uint8_t { None, Warning, Error, Information, Question };

struct TMessageDialogButton {
  AnsiString Caption;         // "&" marks the accelerator, "&&" is a literal ampersand
  std::uint16_t ModalResult;  // 0: pressing the button leaves the dialog open
  std::uint8_t Id;            // the caller's number for the button, reported back
};

struct TMessageDialogDescription {
  AnsiString Caption;
  // 8-bit text, lines separated by CR; "&&" stands for a literal ampersand.
  AnsiString Text;
  TDialogIcon Icon = TDialogIcon::None;
  std::vector<TMessageDialogButton> Buttons;  // left to right
  int DefaultButton = -1;  // position in Buttons, -1 none
  int CancelButton = -1;   // position in Buttons pressed by Esc, -1 none
  // The "don't show again" check box: shown when DontAskCaption is not empty.
  AnsiString DontAskCaption;
  // Shown below the box while the check box is ticked; empty: none. Markup: "^p" starts a
  // paragraph, "^" and one letter switch the text style.
  AnsiString ExplanationText;
};

struct TMessageDialogAnswer {
  std::uint16_t ModalResult = 2;  // closed by the window's close button: Cancel (2)
  int Button = -1;                // position in Buttons of the pressed button, -1 none
  bool DontAskChecked = false;
  bool ByDialogKey = false;  // the button was pressed with Enter or Esc
};

class IMessageDialogPresenter {
 public:
  virtual ~IMessageDialogPresenter() = default;
  // Shows the dialog modally. May throw when it cannot be shown.
  virtual TMessageDialogAnswer ShowMessageDialog(const TMessageDialogDescription& d) = 0;
  // The plain message box of last resort: the text as it is, an OK button.
  virtual void ShowPlainMessage(const AnsiString& text, const AnsiString& caption) = 0;
};

// The registered presenter. There is no default: code that may run without one asks
// IsRegistered() first (the message box then fails as a box that cannot be shown).
inline TServiceSlot<IMessageDialogPresenter> MessageDialogPresenterSlot{"message dialog presenter",
                                                                       RequiredService};

}  // namespace platform
