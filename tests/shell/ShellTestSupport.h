// Stand-ins for the parts around the command manager: a main window and clipboard whose
// answers a test sets, a document dispatcher that names the active document, and command
// bodies that record what they run.
#pragma once

#include <utility>
#include <vector>

#include "document/DocManagerServices.h"
#include "document/Document.h"
#include "shell/CommandManager.h"
#include "shell/CommandServices.h"

namespace shelltest {

class TMainWindow : public IMainWindowServices {
 public:
  std::uint8_t MouseMode() override { return mouseMode; }
  bool IsFullScreen() override { return fullScreen; }
  bool IsMainWindowEnabled() override { return enabled; }
  void CloseOverflowForms() override { ++overflowCloses; }
  void StampUserAction() override { ++userActions; }
  void HideDocPopups() override { ++popupHides; }
  void ShowNewCommandsNotice(const std::vector<TCommandId>& commands) override { notice = commands; }
  std::int32_t OpenDocCount() override { return openDocs; }
  std::int32_t DocViewWidth(TDoc*) override { return viewWidth; }
  void RearrangeDocWindow(TDoc*) override { ++rearranged; }
  void RepaintFormatControls() override { ++formatRepaints; }

  std::uint8_t mouseMode = 0;
  bool fullScreen = false;
  bool enabled = true;
  int overflowCloses = 0;
  int userActions = 0;
  int popupHides = 0;
  int rearranged = 0;
  int formatRepaints = 0;
  std::int32_t openDocs = 0;
  std::int32_t viewWidth = 800;
  std::vector<TCommandId> notice;
};

class TClipboard : public IClipboardServices {
 public:
  TPasteAnswer CanPasteClipboard() override {
    ++asked;
    return answer;
  }
  void PasteFormat(TDoc& doc, std::int32_t format) override { pasted.emplace_back(&doc, format); }
  TDoc* ClippyBankDoc() override { return bank; }
  bool ClippyBankHoldsSomething() override { return bankHolds; }
  TPasteAnswer answer = TPasteAnswer::No;
  TDoc* bank = nullptr;
  bool bankHolds = false;
  int asked = 0;
  std::vector<std::pair<TDoc*, std::int32_t>> pasted;
};

class TDispatcher : public IDocManagerServices {
 public:
  TDoc* GetActiveDoc() override { return active; }
  TDoc* SyncScrollPartner(TDoc* doc) override {
    if (doc == first) return second;
    if (doc == second) return first;
    return nullptr;
  }
  TDoc* active = nullptr;
  TDoc* first = nullptr;  // a synchronised side-by-side pair
  TDoc* second = nullptr;
};

// Records the block, the command and the document it acts on.
class TBodies : public ICommandBodies {
 public:
  struct TRun {
    TBlock Block;
    TCommandId Command;
    TDoc* Doc;
    std::uint32_t Flags;
    friend bool operator==(const TRun&, const TRun&) = default;
  };
  void Run(TBlock block, TCommandId command, TCommandManager& manager) override {
    runs.push_back({block, command, manager.GetTargetDoc(), manager.Flags});
    if (onRun) onRun(command, manager);
  }
  std::vector<TRun> runs;
  void (*onRun)(TCommandId, TCommandManager&) = nullptr;
};

// Every stand-in registered for the fixture's life, a command manager and two documents.
class TShellFixture {
 public:
  TMainWindow main;
  TClipboard clipboard;
  TDispatcher dispatcher;
  TBodies bodies;
  platform::TScopedService<IMainWindowServices> mainScope{MainWindowServicesSlot, main};
  platform::TScopedService<IClipboardServices> clipboardScope{ClipboardServicesSlot, clipboard};
  platform::TScopedService<IDocManagerServices> dispatcherScope{DocManagerServicesSlot, dispatcher};
  platform::TScopedService<ICommandBodies> bodiesScope{CommandBodiesSlot, bodies};
  TCommandManager manager;
};

}  // namespace shelltest
