#include "foundation/MessageBox.h"

#include <stdexcept>
#include <utility>

#include "foundation/AppServices.h"
#include "foundation/Options.h"

bool MessageBoxesSuppressed = false;
AnsiString MessageBoxCaption;
std::uint8_t MessageBoxDefaultButton = NoMessageButton;
std::uint8_t MessageBoxLastButton = NoMessageButton;
std::uint8_t CurrentOptionalMessage = NoOptionalMessage;

const TOptionalMessageInfo OptionalMessages[OptionalMessageCount] = {
    {"File \"%s\" is used by another program. Make a copy?",
     ButtonSet(mbYes) | ButtonSet(mbNo)},  // 0
    {"You are trying to open \"%s\". This document is already being edited in Quorvell.\rDo you want to ignore all possible changes made to the currently open document and revert to the version of \"%s\" that was last saved on your hard drive?",
     ButtonSet(mbYes) | ButtonSet(mbNo)},  // 1
    {"\"%s\" contains formatting which will be lost as a result of converting to format \"%s\".%s\r\rPress \"Yes\" to save in format \"%s\".\rPress \"No\" to select another format.",
     ButtonSet(mbYes) | ButtonSet(mbNo)},  // 2
    {"Document \"%s\" has been edited by another application. Saving will discard all changes made to that document by the other application. Save document?",
     ButtonSet(mbYes) | ButtonSet(mbNo) | ButtonSet(mbCancel)},  // 3
    {"Quorvell has found Safe Copies (%d). Restore documents?",
     ButtonSet(mbYes) | ButtonSet(mbNo)},  // 4
    {"Your backup folder has reached its size limit. You can either delete some of the older backups, or increase the size of the current backup folder.\r\rClick \"Yes\" if you want Quorvell to automatically remove part of the older backups.\r\rClick \"No\" if you want to extend the backup folder size limit.\r\rClick \"Cancel\" if you want to review the Backup options, or remove backup files manually.",
     ButtonSet(mbYes) | ButtonSet(mbNo) | ButtonSet(mbCancel)},  // 5
    {"Document \"%s\" has been modified. Save changes?",
     ButtonSet(mbYes) | ButtonSet(mbNo) | ButtonSet(mbCancel)},  // 6
    {"You are about to apply new page settings to one or several sections ending with \"continuous\" section breaks. Such continuous sequences are always displayed using the same page settings. A change in the page settings of any such section will affect the whole sequence.\r\rPress \"Yes\" to apply the new page settings to the current continuous sequence of sections (%d sections will be affected).\r\rPress \"No\" to separate the selected section(s) with \"next page\" section breaks (other sections will not be affected by the new page settings).\r\rPress \"Cancel\" to return to the \"Page Settings\" dialog.",
     ButtonSet(mbYes) | ButtonSet(mbNo) | ButtonSet(mbCancel)},  // 7
    {"Quorvell has detected potential problems regarding the page size specified for this document. In order to print documents properly in two-sided mode, Quorvell needs to know the size of the paper sheets actually loaded in your printer tray.\r\rIf the format of the paper sheets in your printer tray and the document page size match, please click \"Ignore\".\r\rIf the format of the paper sheets in your printer tray and the document page size do not match, please click \"No\" to specify the size of the paper sheets actually loaded in your printer tray.",
     ButtonSet(mbNo) | ButtonSet(mbIgnore)},  // 8
    {"Style with name \"%s\" is absent from the document style list.\rAdd as new style to the document style list using the formatting of the selected text?",
     ButtonSet(mbYes) | ButtonSet(mbNo)},  // 9
    {"The \"%s\" font is absent from the System Font List. Use this font anyway?",
     ButtonSet(mbYes) | ButtonSet(mbNo)},  // 10
    {"", 0},  // 11
    {"The Windows clipboard contains uncoded data copied from an encrypted document. Do you want to leave that data available to other applications?",
     ButtonSet(mbYes) | ButtonSet(mbNo) | ButtonSet(mbCancel)},  // 12
    {"You have just created an envelope with the following delivery address:\r\r%s\r\rThis address is absent from your Quorvell Address Book(s).\rWould you like to add it to one of your Address Books?",
     ButtonSet(mbYes) | ButtonSet(mbNo)},  // 13
    {"Quorvell has finished checking the current selection. Would you like to spellcheck the remainder of this document?",
     ButtonSet(mbYes) | ButtonSet(mbNo)},  // 14
    {"Opening %s\r\rSome files can contain viruses or otherwise be harmful to your computer.\rIt is important to be certain that this file is from a trustworthy source.\r\rWould you like to open this file?",
     ButtonSet(mbYes) | ButtonSet(mbNo)},  // 15
    {"Quorvell is removing a Table of Contents.\r\rWould you like the corresponding bookmarks to be removed too?",
     ButtonSet(mbYes) | ButtonSet(mbNo)},  // 16
    {"", 0},  // 17
    {"The active document has envelope(s) attached. Would you like to print the attached envelope(s) too?",
     ButtonSet(mbYes) | ButtonSet(mbNo)},  // 18
    {"Quorvell has reached one end of the document.\rWould you like to relaunch searching from the other end of this document?",
     ButtonSet(mbYes) | ButtonSet(mbNo)},  // 19
    {"Do you want to remove this header/footer and use that of the previous section instead?",
     ButtonSet(mbYes) | ButtonSet(mbNo)},  // 20
    {"Are you sure that you want to delete the selected address(es)?",
     ButtonSet(mbYes) | ButtonSet(mbNo)},  // 21
    {"Are you sure that you want to delete the \"%s\" clip?",
     ButtonSet(mbYes) | ButtonSet(mbNo)},  // 22
    {"One or more margins are set outside the printable area of the default printer.\r\rIf you click \"Yes\", Quorvell will set minimal values for these margins, and return you to the \"Page Settings\" dialog.\r\rIf you click \"No\", the current margin values will be kept, and the \"Page Settings\" dialog will be closed.\r\rIf you click \"Cancel\", no change will be made to the current margin values and you will be returned to the \"Page Settings\" dialog.",
     ButtonSet(mbYes) | ButtonSet(mbNo) | ButtonSet(mbCancel)},  // 23
    {"The margins of section %d are set outside the printable area of your printer. Fragments of your document might not print correctly if you print it as is.\r\rClick \"Yes\" if you want Quorvell to print your document with additional scaling so that none of it gets cut off. Note that the page text and graphics will print with a slightly smaller size.\r\rClick \"No\" if you still want to print your document as is. Please bear in mind that some portions of your document might not print correctly.\r\rClick \"Cancel\" if you want to abort printing, and adjust your document margins manually.",
     ButtonSet(mbYes) | ButtonSet(mbNo) | ButtonSet(mbCancel)},  // 24
    {"One or more of your document page margins are too small for the current printing options. Fragments of your document might not print if you print it as is with the current printing options.\r\rClick \"Yes\" if you want Quorvell to print your document with additional scaling so that none of it gets cut off. Note that the page text and graphics will print with a slightly smaller size.\r\rClick \"No\" if you still want to print your document as is. Please bear in mind that some portions of your document might not print correctly.\r\rClick \"Cancel\" if you want to abort printing, and adjust your document margins manually.",
     ButtonSet(mbYes) | ButtonSet(mbNo) | ButtonSet(mbCancel)},  // 25
    {"The Quorvell hyphenation module is not installed. Please use the setup of Quorvell to install the hyphenation module.",
     ButtonSet(mbOK)},  // 26
    {"Sorry but the Quorvell hyphenation module currently does not support the \"%s\" language.",
     ButtonSet(mbOK)},  // 27
    {"Manual and Automatic hyphenation cannot be run concurrently. Automatic hyphenation will be switched off for this document if you choose to proceed with manual hyphenation.\r\rClick \"Yes\" if you still want to launch manual hyphenation.\r\rClick \"No\" to return to the hyphenation dialog.",
     ButtonSet(mbYes) | ButtonSet(mbNo)},  // 28
    {"Quorvell has finished checking the current selection. Would you like to spellcheck the remainder of this header/footer?",
     ButtonSet(mbYes) | ButtonSet(mbNo)},  // 29
    {"Quorvell has finished checking the body of this document. Would you like to spellcheck its headers and footers now?",
     ButtonSet(mbYes) | ButtonSet(mbNo)},  // 30
    {"Quorvell has finished checking the active header/footer. Would you like to spellcheck the other headers/footers of this document now?",
     ButtonSet(mbYes) | ButtonSet(mbNo)},  // 31
    {"The \"%s\" bookmark could not be found in this document.\r\rClick \"Yes\" if you still want to create a hyperlink to this non-existent bookmark.\r\rClick \"No\" to choose a target from the existing bookmarks.",
     ButtonSet(mbYes) | ButtonSet(mbNo) | ButtonSet(mbCancel)},  // 32
    {"Quorvell is about to paste clipboard data into the Zivire Reza.\r\rPress \"Yes\" if you want the clipboard data to be appended to the current Zivire Reza contents.\r\rPress \"No\" if you want the clipboard data to be inserted into the Zivire Reza at its current insertion point.",
     ButtonSet(mbYes) | ButtonSet(mbNo) | ButtonSet(mbCancel)},  // 33
    {"No calculable expression is currently selected in this document.\rWould you like Quorvell to try to detect, then select such an expression in the document?",
     ButtonSet(mbYes) | ButtonSet(mbNo)},  // 34
    {"A word of caution. You have associated the \"%s\" style with the highlighted list format. From now on, the list-formatting properties of the target style will automatically be used in combination with those of any other style(s) already associated with the chosen list format.\r\rOf course, you can use the top panel in this dialog to make changes to any level belonging to this list format. But be aware that such changes might affect other styles already associated with this list format.\r\rIf you want to adjust the list formatting options of the target style without affecting other related styles, you must first dissociate the target style from the highlighted list format. Use the dedicated buttons on the right (bottom half of this dialog).",
     ButtonSet(mbOK)},  // 35
    {"File \"%s\" does not seem to be a valid text document in any of the formats supported by Quorvell. Would you still like to open it in Quorvell as a plain text document?",
     ButtonSet(mbYes) | ButtonSet(mbNo)},  // 36
    {"Quorvell has finished searching the selection.\rWould you like to search the remainder of this document?",
     ButtonSet(mbYes) | ButtonSet(mbNo)},  // 37
    {"One or several hyperlinks in this document are referring to bookmarks that no longer exist. Would you like Quorvell to select these hyperlinks?\r\rWhen they are selected, you can deactivate, or delete them all at one go.\r\rIf you want to deal with these hyperlinks one by one, do no forget to format the multiple selection in any suitable way first so that you do not lose track of the hyperlinks.",
     ButtonSet(mbYes) | ButtonSet(mbNo)},  // 38
    {"The Quorvell Razar Edov feature needs Spellcheck-As-You-Type (Tools | Options > Spellcheck) to be active.\r\rDo you want to enable Spellcheck-As-You-Type?",
     ButtonSet(mbYes) | ButtonSet(mbNo)},  // 39
    {"Spellcheck-As-You-Type is required by the Quorvell Razar Edov feature (Tools | Razar Edov). Disabling Spellcheck-As-You-Type will also disable Razar Edov.\r\rDo you still want to disable Spellcheck-As-You-Type?",
     ButtonSet(mbYes) | ButtonSet(mbNo)},  // 40
    {"Spellcheck-As-You-Type is now enabled. Would you like to also enable the Quorvell Razar Edov feature (Tools | Razar Edov)?",
     ButtonSet(mbYes) | ButtonSet(mbNo)},  // 41
    {"Are you sure that you want close this dialog without adding \"%s\" to the list?",
     ButtonSet(mbYes) | ButtonSet(mbNo)},  // 42
    {"The current selection includes several paragraphs with identical text. Would you like Quorvell to select all the duplicate items?",
     ButtonSet(mbYes) | ButtonSet(mbNo)},  // 43
    {"Currently, none of the document pages use this %s. Accordingly, it cannot be viewed or edited in the document window.\r\rTo view or edit this %s in the document window, please create the appropriate pages for Section %d, and try again. You might also need to adjust the settings at the bottom of the \"Section properties\" box.",
     ButtonSet(mbYes) | ButtonSet(mbNo)},  // 44
    {"The bookmark that you just renamed was the target of one or several hypertext links present in this document. As a consequence, these hyperlinks are now inoperative.\r\rWould you like Quorvell to update these hypertext links so that in the future they use the renamed bookmark as a target?",
     ButtonSet(mbYes) | ButtonSet(mbNo)},  // 45
    {"It seems that your sound card driver does not allow playing sounds in the so called asynchronous mode. Since you have sounds enabled for keystrokes in Quorvell, typed characters might appear on the screen with a delay.\r\rYou will have to disable part or all of the Quorvell background sounds.\r\rClick \"Yes\" to disable some of the keystroke sounds of Quorvell.\r\rClick \"Yes to All\" to disable all of the Quorvell background sounds.\r\rClick \"No\" if you do not want to disable any sounds in Quorvell.\r\rNote that you can always re-enable any sound in Quorvell through the \"Tools | Sounds...\" menu command of Quorvell.",
     ButtonSet(mbYes) | ButtonSet(mbNo) | ButtonSet(mbYesToAll)},  // 46
    {"", 0},  // 47
    {"Spellchecking complete.\r%d change(s) made.%s",
     ButtonSet(mbOK)},  // 48

};

namespace {

struct TButtonInfo {
  const char* Caption;
  TModalResult Result;
};

const TButtonInfo Buttons[MessageButtonCount] = {
    {"&Yes", mrYes},         {"&No", mrNo},           {"OK", mrOk},
    {"Cancel", mrCancel},    {"&Abort", mrAbort},     {"&Retry", mrRetry},
    {"&Ignore", mrIgnore},   {"&All", mrAll},         {"N&o to All", mrNoToAll},
    {"Yes to &All", mrYesToAll}, {"&Help", mrNone},
};

constexpr TMessageButtons AllButtons = (1u << MessageButtonCount) - 1;

const char ExplanationText[] =
    "By checking the \"Do not ask again\" box in this dialog, you have instructed Quorvell not to ask this question again in the future. Even so, Quorvell still needs to know what course of action to take. Please click on the relevant button above (%s) and Quorvell will record your choice of action. Subsequently, the current dialog will not be shown any more, and in the future Quorvell will automatically behave according to these recorded instructions. Please be careful. Your choice of answer will become the default answer. This question will not be asked any more.^p^p^b^RCaution!^d ^BIf you have changed your mind and want Quorvell to ask this question whenever necessary^A, it is absolutely imperative that you clear the \"Do not ask again\" check box before pressing %s in this dialog.^p^pIn the future you might want to reactivate this prompt. This is done through the Quorvell \"Tools | Options > General > Optional Messages\" dialog. Note that the \"Optional Messages\" dialog can also be used to change the default behaviour associated with any of the Quorvell optional dialogs.";

// The box under construction.
struct TBoxState {
  AnsiString Text;
  TMessageKind Kind = mkInformation;
  TMessageButtons Buttons = mbsOK;
};
TBoxState Box;

int OpenBoxes = 0;  // dialogs being shown
bool ShowingQueued = false;  // a queued box is being shown
std::deque<TQueuedMessage> Queue;

bool Has(TMessageButtons set, TMessageButton b) { return (set & ButtonSet(b)) != 0; }

AnsiString StripAmpersands(const char* caption) {
  AnsiString s;
  for (const char* p = caption; *p; ++p)
    if (*p != '&') s += *p;
  return s;
}

AnsiString JoinCaptions(const std::vector<AnsiString>& captions) {
  if (captions.empty()) return AnsiString();
  AnsiString joined;
  for (std::size_t i = 0; i < captions.size(); ++i) {
    if (i > 0) joined += captions.size() == 2 ? " or " : (i + 1 == captions.size() ? ", or " : ", ");
    joined += "^b" + captions[i] + "^d";
  }
  return joined;
}

AnsiString ReplaceAll(AnsiString text, const AnsiString& what, const AnsiString& with) {
  for (std::size_t pos = text.find(what); pos != AnsiString::npos;
       pos = text.find(what, pos + with.size()))
    text.replace(pos, what.size(), with);
  return text;
}

platform::TDialogIcon IconOf(TMessageKind kind) {
  switch (kind) {
    case mkWarning: return platform::TDialogIcon::Warning;
    case mkError: return platform::TDialogIcon::Error;
    case mkInformation: return platform::TDialogIcon::Information;
    case mkConfirmation: return platform::TDialogIcon::Question;
    default: return platform::TDialogIcon::None;
  }
}

void ShowPlainBox(const AnsiString& text) {
  if (platform::MessageDialogPresenterSlot.IsRegistered()) {
    try {
      platform::MessageDialogPresenterSlot.Get().ShowPlainMessage(text,
                                                                  MessageBoxHost().ApplicationTitle());
    } catch (...) {
    }
  }
}

}  // namespace

const char* MessageKindCaption(TMessageKind kind) {
  static const char* const captions[] = {"Warning", "Error", "Information", "Confirm"};
  return kind < mkCustom ? captions[kind] : "";
}

const char* MessageButtonCaption(TMessageButton button) {
  return button < MessageButtonCount ? Buttons[button].Caption : "";
}

TModalResult MessageButtonResult(TMessageButton button) {
  return button < MessageButtonCount ? Buttons[button].Result : mrNone;
}

AnsiString EscapeMessageText(const AnsiString& text) {
  if (text == "-") return "- ";
  AnsiString out;
  out.reserve(text.size());
  for (char c : text) {
    out += c;
    if (c == '&') out += '&';
  }
  return out;
}

bool RememberedAnswer(std::uint8_t index, TMessageButton& button) {
  TOptions* o = Options();
  if (!o || index >= o->Internal.OptMsgs.Size()) return false;
  const std::uint8_t b = o->Internal.OptMsgs[index];
  // Help (10) closes no box and larger numbers name no button: such a byte (only a damaged
  // setting holds one) is not taken as an answer.
  if (!(b & 0x80) || (b & 0x7F) >= mbHelp) return false;
  button = static_cast<TMessageButton>(b & 0x7F);
  return true;
}

void SetRememberedAnswer(std::uint8_t index, std::uint8_t button) {
  TOptions* o = Options();
  if (!o || index >= OptionalMessageCount) return;
  TMemory& msgs = o->Internal.OptMsgs;
  if (index >= msgs.Size()) {
    const std::int32_t old = msgs.Size();
    msgs.SetSize(index + 1);
    for (std::int32_t i = old; i < msgs.Size(); ++i) msgs[i] = 0;
  }
  msgs[index] = button == NoMessageButton ? 0 : static_cast<std::uint8_t>(0x80 | (button & 0x7F));
}

platform::TMessageDialogDescription BuildMessageDialog(const AnsiString& text, TMessageKind kind,
                                                       TMessageButtons buttons,
                                                       std::uint8_t optionalIndex) {
  platform::TMessageDialogDescription d;
  if (!MessageBoxCaption.empty())
    d.Caption = std::exchange(MessageBoxCaption, AnsiString());
  else
    d.Caption = MessageKindCaption(kind);
  d.Text = EscapeMessageText(text);
  d.Icon = IconOf(kind);
  buttons &= AllButtons;

  // Default button, and the one that Esc presses.
  int defaultButton = -1;
  if (MessageBoxDefaultButton != NoMessageButton)
    defaultButton = MessageBoxDefaultButton;
  else if (Has(buttons, mbOK))
    defaultButton = mbOK;
  else if (Has(buttons, mbYes))
    defaultButton = mbYes;
  else if (Has(buttons, mbRetry))
    defaultButton = mbRetry;
  else
    defaultButton = mbCancel;
  const int cancelButton = Has(buttons, mbCancel) ? mbCancel : Has(buttons, mbNo) ? mbNo : mbOK;

  // Two passes: every button but the last one in index order, then the last one.
  const std::uint8_t last = MessageBoxLastButton;
  std::vector<AnsiString> captions;
  auto add = [&](int b) {
    d.Buttons.push_back({Buttons[b].Caption, Buttons[b].Result, static_cast<std::uint8_t>(b)});
    if (b == defaultButton) d.DefaultButton = static_cast<int>(d.Buttons.size()) - 1;
    if (b == cancelButton) d.CancelButton = static_cast<int>(d.Buttons.size()) - 1;
    if (b != mbCancel && captions.size() < 5) captions.push_back(StripAmpersands(Buttons[b].Caption));
  };
  for (int b = 0; b < MessageButtonCount; ++b)
    if (Has(buttons, static_cast<TMessageButton>(b)) && b != last) add(b);
  if (last < MessageButtonCount && Has(buttons, static_cast<TMessageButton>(last))) add(last);
  MessageBoxDefaultButton = NoMessageButton;
  MessageBoxLastButton = NoMessageButton;

  if (optionalIndex != NoOptionalMessage) {
    const bool okOnly = buttons == mbsOK;
    d.DontAskCaption = okOnly ? "Do not &show this message again" : "Do not a&sk again";
    if (!okOnly) {
      const AnsiString joined = JoinCaptions(captions);
      d.ExplanationText = ReplaceAll(ExplanationText, "%s", joined);
    }
  }
  return d;
}

TModalResult ShowMessageDialog() {
  const std::uint8_t optional = CurrentOptionalMessage;
  TMessageButton remembered;
  if (optional != NoOptionalMessage && RememberedAnswer(optional, remembered))
    return MessageButtonResult(remembered);

  if (!platform::MessageDialogPresenterSlot.IsRegistered()) throw std::runtime_error("no message dialog");
  platform::IMessageDialogPresenter* presenter = &platform::MessageDialogPresenterSlot.Get();
  const platform::TMessageDialogDescription d =
      BuildMessageDialog(Box.Text, Box.Kind, Box.Buttons, optional);
  ++OpenBoxes;
  platform::TMessageDialogAnswer answer;
  try {
    answer = presenter->ShowMessageDialog(d);
  } catch (...) {
    --OpenBoxes;
    throw;
  }
  --OpenBoxes;

  // A ticked check box records the pressed button, but never Cancel and never the cancel
  // button pressed with Enter or Esc.
  if (optional != NoOptionalMessage && answer.DontAskChecked && answer.Button >= 0 &&
      answer.Button < static_cast<int>(d.Buttons.size())) {
    const std::uint8_t id = d.Buttons[answer.Button].Id;
    const bool cancelByKey = answer.Button == d.CancelButton && answer.ByDialogKey;
    if (id != mbCancel && !cancelByKey) SetRememberedAnswer(optional, id);
  }

  TModalResult result = answer.ModalResult;
  if (result == mrCancel && !Has(Box.Buttons, mbCancel)) result = Has(Box.Buttons, mbNo) ? mrNo : mrOk;
  return result;
}

namespace {
thread_local TMessageCatcher* CatcherInEffect = nullptr;

// True when the box is caught on this thread (and its text kept there).
bool Caught(const AnsiString& text) {
  if (CatcherInEffect == nullptr) return false;
  CatcherInEffect->Texts.push_back(text);
  return true;
}
}  // namespace

TMessageCatcher::TMessageCatcher() : previous_(CatcherInEffect) { CatcherInEffect = this; }
TMessageCatcher::~TMessageCatcher() { CatcherInEffect = previous_; }

TModalResult ShowMessageBox(const AnsiString& text, TMessageKind kind, TMessageButtons buttons) {
  if (Caught(text)) return mrCancel;
  if (MessageBoxesSuppressed) return mrCancel;

  // No background spellchecking while the box is open.
  TOptions* o = Options();
  const std::uint16_t spellWord = o ? o->Flags2 : 0;
  if (o) {
    MessageBoxHost().SetSpellcheckSuspended((spellWord & scCheckAsYouType) != 0);
    o->Flags2 = static_cast<std::uint16_t>(spellWord & ~scCheckAsYouType);
  }

  TMessageButton remembered;
  const bool willShow = CurrentOptionalMessage == NoOptionalMessage ||
                        !RememberedAnswer(CurrentOptionalMessage, remembered);
  const bool terminating = MessageBoxHost().ApplicationTerminating();
  if (willShow && !terminating) MessageBoxHost().BringLastActivePopupToFront();
  const bool appWindowVisible = MessageBoxHost().ApplicationWindowVisible();
  if (willShow && kind < mkCustom) PlaySoundEvent(seMessageBox + kind);

  TModalResult result = mrCancel;
  if (terminating) {
    ShowPlainBox(text);
  } else {
    const TBoxState saved = Box;
    Box = {text, kind, buttons};
    try {
      result = ShowMessageDialog();
    } catch (...) {
      result = mrCancel;
      ShowPlainBox(text);
    }
    Box = saved;
  }

  if (!appWindowVisible) MessageBoxHost().HideApplicationWindow();
  if ((o = Options()) != nullptr) o->Flags2 = spellWord;
  MessageBoxHost().SetSpellcheckSuspended(false);
  MessageBoxHost().AfterMessageBox();
  return result;
}

TModalResult ShowOptionalMessage(const AnsiString& text, TMessageKind kind, std::uint8_t index) {
  QV_ASSERT(index < OptionalMessageCount);
  if (Caught(text)) return mrCancel;
  if (index >= OptionalMessageCount) return mrCancel;
  // A box shown while another one is open keeps the outer box's row intact.
  const std::uint8_t outer = std::exchange(CurrentOptionalMessage, index);
  // The row's whole button set: row 46 offers "Yes to All" (bit 9) in its text.
  const TModalResult result = ShowMessageBox(text, kind, OptionalMessages[index].Buttons);
  CurrentOptionalMessage = outer;
  return result;
}

TModalResult ShowWarning(const AnsiString& text) { return ShowMessageBox(text, mkWarning, mbsOK); }
TModalResult ShowError(const AnsiString& text) { return ShowMessageBox(text, mkError, mbsOK); }
TModalResult ShowInformation(const AnsiString& text) {
  return ShowMessageBox(text, mkInformation, mbsOK);
}

void QueueMessageBox(const AnsiString& text, TMessageKind kind, TMessageButtons buttons,
                     std::uint8_t optionalIndex) {
  if (Caught(text)) return;
  if (MessageBoxesSuppressed) return;
  Queue.push_back({text, kind, buttons, optionalIndex});
}

bool ShowNextQueuedMessage() {
  if (ShowingQueued || OpenBoxes > 0 || Queue.empty()) return false;
  ShowingQueued = true;
  const TQueuedMessage m = Queue.front();
  if (m.OptionalIndex == NoOptionalMessage)
    ShowMessageBox(m.Text, m.Kind, m.Buttons);
  else
    ShowOptionalMessage(m.Text, m.Kind, m.OptionalIndex);
  if (!Queue.empty()) Queue.pop_front();  // the box may have cleared the queue
  ShowingQueued = false;
  return true;
}

const std::deque<TQueuedMessage>& QueuedMessages() { return Queue; }
void ClearQueuedMessages() { Queue.clear(); }

// ---------------------------------------------------------------------------------------------

struct TMessageBoxScope::TState {
  bool Suppressed = false;
  AnsiString Caption;
  std::uint8_t DefaultButton = NoMessageButton;
  std::uint8_t LastButton = NoMessageButton;
  std::uint8_t OptionalMessage = NoOptionalMessage;
  AnsiString BoxText;
  TMessageKind BoxKind = mkInformation;
  TMessageButtons BoxButtons = mbsOK;
  int OpenBoxes = 0;
  bool ShowingQueued = false;
  std::deque<TQueuedMessage> Queue;

  // Exchanges this state with the one in effect.
  void SwapWithCurrent() {
    std::swap(Suppressed, MessageBoxesSuppressed);
    std::swap(Caption, MessageBoxCaption);
    std::swap(DefaultButton, MessageBoxDefaultButton);
    std::swap(LastButton, MessageBoxLastButton);
    std::swap(OptionalMessage, CurrentOptionalMessage);
    std::swap(BoxText, Box.Text);
    std::swap(BoxKind, Box.Kind);
    std::swap(BoxButtons, Box.Buttons);
    std::swap(OpenBoxes, ::OpenBoxes);
    std::swap(ShowingQueued, ::ShowingQueued);
    std::swap(Queue, ::Queue);
  }
};

TMessageBoxScope::TMessageBoxScope() : saved_(std::make_unique<TState>()) { saved_->SwapWithCurrent(); }

TMessageBoxScope::~TMessageBoxScope() { saved_->SwapWithCurrent(); }
