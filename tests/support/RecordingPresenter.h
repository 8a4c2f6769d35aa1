// A message-dialog presenter for tests: records every text shown and answers with one modal
// result (OK unless told otherwise).
#pragma once

#include <vector>

#include "platform/Dialogs.h"

namespace testsupport {

class TRecordingPresenter : public platform::IMessageDialogPresenter {
 public:
  explicit TRecordingPresenter(std::uint16_t answer = 1) : Answer(answer) {}
  platform::TMessageDialogAnswer ShowMessageDialog(const platform::TMessageDialogDescription& d) override {
    Texts.push_back(d.Text);
    platform::TMessageDialogAnswer a;
    a.ModalResult = Answer;
    for (std::size_t i = 0; i < d.Buttons.size(); ++i)
      if (d.Buttons[i].ModalResult == Answer) a.Button = static_cast<int>(i);
    return a;
  }
  void ShowPlainMessage(const AnsiString& text, const AnsiString&) override { Texts.push_back(text); }

  std::uint16_t Answer;
  std::vector<AnsiString> Texts;
};

}  // namespace testsupport
