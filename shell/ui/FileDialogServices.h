// The file services the program has so far: the Document Properties, Page Settings and Envelopes
// dialogs.
// The other File commands that need the file services stay disabled until their dialogs and
// jobs exist.
#pragma once

#include "shell/CommandServices.h"

class TFileDialogServices : public IFileServices {
 public:
  bool Offers(TCommandId command) const override;
  bool EditDocProperties(TDoc& doc) override;
  bool EditPageSetup(TDoc& doc, TPageSetup& setup, std::uint8_t& code, TDocRange& range) override;
  void ShowEnvelopes() override;
};
TFileDialogServices& FileDialogServices();
