// What the Edit and Insert command bodies share, and the deletions other commands use.
#pragma once

#include <cstdint>

#include "document/DocumentFlags.h"
#include "shell/CommandServices.h"

class TDoc;
class TCommandManager;

// Deletes the selection (the note-end check, the Zivire Reza emptied as a whole, the flag
// word); sound 2300.
void DeleteSelection(TDoc& doc, TCommandManager& manager);
// The refusal of a deletion that takes the final paragraph mark of a note text.
void ShowNoteEndMessage();
// Every range that lies in one paragraph holds word characters only, examined from the last;
// the result reached before the first other character.
bool IsWordCharSelection(TDoc& doc);

// Sounds muted for the life of the object (the sound manager's Mute and Unmute).
class TMutedSounds {
 public:
  TMutedSounds();
  ~TMutedSounds();
  TMutedSounds(const TMutedSounds&) = delete;
  TMutedSounds& operator=(const TMutedSounds&) = delete;
};

namespace editcommands {

// False, after the information, when the selection has ranges that do not join into one.
bool MultiSelectionCheck(TDoc& doc, const char* operationName);
// The Edit option WiseCut&Paste (on without options).
bool WiseCutPaste();
// The last recorded operation undoes and redoes with the one before it.
void LinkToPrevious(TDoc& doc);

// Text inserted during the guard's life takes the language (the document's insertion language
// with its state flag); the language before is restored afterwards.
class TInsertionLanguage {
 public:
  TInsertionLanguage(TDoc& doc, std::int32_t language);
  ~TInsertionLanguage();
  TInsertionLanguage(const TInsertionLanguage&) = delete;
  TInsertionLanguage& operator=(const TInsertionLanguage&) = delete;

 private:
  TDoc& doc_;
  std::int32_t saved_;
};

}  // namespace editcommands
