// The file services the program has so far: the Document Properties, Page Settings, Backup Files
// and Envelopes dialogs and the template chooser.
// The other File commands that need the file services stay disabled until their dialogs and
// jobs exist.
#pragma once

#include "shell/CommandServices.h"

class TFileDialogServices : public IFileServices {
 public:
  bool Offers(TCommandId command) const override;
  bool EditDocProperties(TDoc& doc) override;
  bool EditPageSetup(TDoc& doc, TPageSetup& setup, std::uint8_t& code, TDocRange& range) override;
  // The template chooser; each title remembers its last choice for the next call.
  bool ChooseTemplateFile(const AnsiString& title, AnsiString& name) override;
  void ShowBackupOptions() override;
  void ShowEnvelopes() override;
  void SaveAsEbook(TDoc& doc) override;
  // The Organize Favorites dialog (ToolsCommands.cpp).
  void ShowOrganizeFavorites() override;
  // Batch Conversion: the kept dialog, the run with the file's text on the status bar, its report.
  void ShowBatchConversion() override;
  // Save As Web Page: the web save dialog, the page's dialog, the page saved.
  void SaveAsWebPage(TDoc& doc) override;
};
TFileDialogServices& FileDialogServices();
