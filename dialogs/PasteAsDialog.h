// The Paste Special dialog: the clipboard formats the clipboard holds, in the paste table's
// order, to paste one of them. It follows the clipboard while it is open.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "foundation/ui/Forms.h"
#include "platform/Clipboard.h"

class QListWidget;
class TClipboardManager;

// The entries of the open clipboard: name and format of each row of the paste table it
// holds. A metafile is never offered on this platform.
std::vector<std::pair<AnsiString, platform::TClipFormat>> PasteSpecialEntries(const TClipboardManager& manager);

class TPasteSpecialForm : public TStdDlgForm {
  Q_OBJECT
 public:
  explicit TPasteSpecialForm(QWidget* parent);
  QListWidget* FormatLstBx;
  // Lists the clipboard's formats again, the last one chosen selected, else the first; OK is
  // enabled only for a clipboard the document can paste.
  void Fill();
  // The selected entry's format; 0 for none.
  platform::TClipFormat ChosenFormat() const;
  void DlgButtonsClick(QObject* sender) override;
};

// True on OK with a format chosen (kept as the last one).
bool RunPasteAsDialog(QWidget* parent, platform::TClipFormat& format);
