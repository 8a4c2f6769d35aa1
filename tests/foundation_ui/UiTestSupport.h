// Shared pieces of the tests of the controls: the application object, a message-box
// presenter that records what it was asked to show, and shell services that record calls.
#pragma once

#include <QApplication>

#include <string>
#include <vector>

#include "foundation/UiServices.h"
#include "platform/Dialogs.h"
#include "tests/support/QtTestSupport.h"

namespace uitest {

inline QApplication& App() { return testsupport::EnsureQtApplication(); }

// Answers every box with its first button and keeps the texts.
class TRecordingPresenter : public platform::IMessageDialogPresenter {
 public:
  platform::TMessageDialogAnswer ShowMessageDialog(const platform::TMessageDialogDescription& d) override {
    Texts.push_back(d.Text);
    platform::TMessageDialogAnswer a;
    a.Button = Answer < 0 ? 0 : Answer;
    a.ModalResult = d.Buttons.empty() ? 1 : d.Buttons[static_cast<std::size_t>(a.Button)].ModalResult;
    return a;
  }
  void ShowPlainMessage(const AnsiString& text, const AnsiString&) override { Texts.push_back(text); }
  std::vector<AnsiString> Texts;
  int Answer = -1;  // position of the button pressed; -1 the first

 private:
  platform::TScopedService<platform::IMessageDialogPresenter> registration_{platform::MessageDialogPresenterSlot,
                                                                           *this};
};

class TRecordingServices : public IUiServices {
 public:
  TPoint MainScreenOrigin() override { return Origin; }
  TPoint PrimaryScreenSize() override { return Screen; }
  void ShowHelpTopic(std::int32_t context) override { HelpTopics.push_back(context); }
  void ExecuteCommand(TCommandId c) override { Commands.push_back(c); }
  bool HandleHotKeyDown(int vk, std::uint8_t mods) override {
    HotKeys.push_back({vk, mods});
    return TakeHotKeys;
  }
  bool IsChordPrefix(THotKeyCode key) override { return key == ChordPrefix; }
  int ToolbarImageIndex(TCommandId c) override { return c == ImageCommand ? 3 : 0; }
  // Image 3: a blue square with a white cross, grey in the grayed strip.
  void DrawToolbarImage(platform::TCanvas& canvas, int index, int x, int y, bool grayed) override {
    if (index != 3) return;
    canvas.FillSolidRect({x + 2, y + 2, x + 14, y + 14}, grayed ? 0x808080 : 0xC00000);
    canvas.FillSolidRect({x + 7, y + 4, x + 9, y + 12}, 0xFFFFFF);
    canvas.FillSolidRect({x + 4, y + 7, x + 12, y + 9}, 0xFFFFFF);
  }
  bool MenuCustomizationMode() override { return Customizing; }
  AnsiString CommandHint(TCommandId c) override { return "Hint " + std::to_string(c); }

  TPoint Origin{0, 0};
  TPoint Screen{1024, 768};
  std::vector<std::int32_t> HelpTopics;
  std::vector<TCommandId> Commands;
  std::vector<std::pair<int, int>> HotKeys;
  bool TakeHotKeys = true;
  THotKeyCode ChordPrefix = 0;
  TCommandId ImageCommand = -1;
  bool Customizing = false;

 private:
  platform::TScopedService<IUiServices> registration_{UiServicesSlot, *this};
};

}  // namespace uitest
