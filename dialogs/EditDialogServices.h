// The editing dialogs built so far behind the Edit and Insert commands that need them: the
// Date and Time dialog (DateTimeDialog.cpp) and Paste Special (PasteAsDialog.cpp).
#pragma once

#include "shell/CommandServices.h"

class TEditDialogServices : public IEditDialogServices {
 public:
  bool ChooseDateTimeFormat(TDoc& doc, std::int32_t& language, std::int32_t& index) override;
  // The format chosen in the dialog is pasted as the clipboard manager pastes it.
  void PasteSpecial(TDoc& doc) override;
  // The Insert Symbol window (InsertSymbolForm.cpp).
  void ShowInsertSymbol(TDoc& doc) override;
  void ShowInsertSymbolOn(TDoc& doc, std::int32_t code, const AnsiString& fontName) override;
  // The Hyphenation dialog (HyphenationOptionsDialog.cpp).
  void ShowHyphenation(TDoc& doc) override;
  // The Insert Hyperlink / Edit Hyperlink dialog (HyperlinkDialog.cpp).
  void ShowHyperlinkDialog(TDoc& doc) override;
  // The Go To window (GoToDialog.cpp).
  void ShowGoTo(TDoc& doc) override;
};
TEditDialogServices& EditDialogServices();
