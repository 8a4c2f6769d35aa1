// The program's clipboard for the run: the Qt clipboard, the clipboard manager, the clipboard
// services the command states ask and the bodies of drag move and duplicate, all registered by
// one object that start-up creates as its clipboard manager part; and the Edit commands that
// use them: Cut (3420), Copy (3340), Copy as HTML (3345), Paste (3360) and Paste As
// Environment (3380, plain text).
#pragma once

#include <memory>

#include <QObject>

#include "docmanager/ClipboardManager.h"
#include "platform/qt/QtClipboard.h"
#include "shell/CommandServices.h"
#include "shell/ui/ClipBankPart.h"
#include "shell/ui/ProgramParts.h"

class TCommandManager;

class TProgramClipboardManager : public IClipboardManager, public IClipboardServices {
 public:
  TProgramClipboardManager();
  ~TProgramClipboardManager() override;

  // IClipboardManager
  bool CanClose() override { return manager_.CanShutDown(); }
  bool CanPaste() override;
  // IClipboardServices
  TPasteAnswer CanPasteClipboard() override;
  bool HasDropDataObject() override { return manager_.DropData() != nullptr; }
  void PasteFormat(TDoc& doc, std::int32_t format) override;
  bool CopySelection(TDoc& doc, std::int32_t timeoutMs) override;
  void PasteClipboard(TDoc& doc, bool plainText) override;
  bool ClipHistoryItemChosen() override { return clipBank_.HistoryItemChosen(); }
  TDoc* ClippyBankDoc() override { return &clipBank_.GetClippyBank().Doc(); }
  bool ClippyBankHoldsSomething() override { return clipBank_.GetClippyBank().HasContent(); }
  bool ClippyBankCollects() override { return clipBank_.Collecting(); }
  bool ClippyBankWindowVisible() override;

  TClipboardManager& Manager() { return manager_; }

 private:
  // Ctrl+X, Ctrl+C and Ctrl+V in a document window run the main window's clipboard commands
  // before the window sees the key (TMainForm::AppMessage).
  class TClipboardKeys : public QObject {
   protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
  };
  TClipboardKeys keys_;
  platform::TQtClipboard clipboard_;
  TClipboardManager manager_;
  TProgramClipBank clipBank_{manager_};
  platform::TScopedService<platform::IClipboard> clipboardScope_{platform::ClipboardSlot, clipboard_};
  platform::TScopedService<TClipboardManager> managerScope_{ClipboardManagerSlot, manager_};
  platform::TScopedService<IClipboardServices> servicesScope_{ClipboardServicesSlot, *this};
};

std::unique_ptr<IClipboardManager> MakeProgramClipboardManager();

