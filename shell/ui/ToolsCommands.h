// The Tools commands that open the program's dialogs and choose the mouse mode: word count,
// Options, Document Formats & Templates, File Associations, the mouse modes (700-706, 750),
// the two spelling switches and Razar Edov's dialog and Add to Razar Edov.
#pragma once

#include <cstdint>

#include "shell/CommandServices.h"

class QCheckBox;
class QLabel;
class TCommandManager;
class TDoc;
class TSpellchecker;
class TStrLstEditForm;
class TUpDownEdit;

bool HasToolsCommandBody(TCommandId command);
// False when command is not one of them.
bool RunToolsCommand(TCommandId command, TCommandManager& manager);
// The mouse modes: 700 + n chooses mode n (again: back to 0), 750 switches between the
// Magnifying Glass and Vara Dire, and the pens of the Format Brush drop their attribute.
void SetMouseMode(TCommandId command, TCommandManager& manager);
// The Razar Edov dialog: the string-list editor on the word list of the selection's language,
// with the controls of the word-completion options; Cancel puts those options back.
void ShowRazarEdovDialog(TDoc& doc);
// The controls the Razar Edov dialog adds to the string-list editor: the enable box above the
// list (checking it while spellchecking as you type is off asks to switch that on), then below
// the list whether the spellchecker collects typed words, whether password-protected documents
// are left out, and how many letters a suggestion must add. Each change is stored at once.
struct TRazarEdovControls {
  QCheckBox* Enable = nullptr;
  QCheckBox* Collect = nullptr;
  QCheckBox* Exclude = nullptr;
  QLabel* LengthLabel = nullptr;
  TUpDownEdit* Length = nullptr;
  QLabel* LengthUnit = nullptr;
};
TRazarEdovControls AddRazarEdovControls(TStrLstEditForm& form, TSpellchecker& spellchecker);
// The dialog closes only with a valid number of letters; otherwise the number box says why.
bool RazarEdovControlsValid(const TRazarEdovControls& controls);
// Runs the Options dialog at the page and, after OK, shows the documents with the new options.
void RunOptionsCommand(int page);
// What follows OK in the Options dialog, given the full-screen set and the draft wrapping the
// options had before: the view settings kept for the active document's kind of view, the
// Insert Symbol window's fonts, full screen left and entered again for a changed set, and the
// draft views laid out again for a changed wrapping.
void AfterOptionsDialog(std::uint8_t oldFullScreenSet, bool oldDraftWrap);
