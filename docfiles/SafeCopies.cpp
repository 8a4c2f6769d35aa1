// The safe copy: every few minutes the text of a changed document is written to a file of its
// own in the program's private temporary folder, from which it is restored after a crash. The
// file is written like a save (a new file renamed over the old copy, so a failed write leaves
// the last good copy whole), stays open and locked while the document lives, and goes, wiped,
// with the next successful save. An encrypted document's copy is encrypted with its password.
#include <unistd.h>

#include "docfiles/DocSave.h"
#include "docfiles/SaveCommands.h"
#include "document/Operation.h"
#include "document/ShellServices.h"
#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "foundation/MessageBox.h"
#include "platform/Sound.h"

void TDoc::WriteSafeCopy() {
  if (Flag(dsSaving) || !Flag(dsSafeCopyStale) || (Modified == 0 && !Flag(dsSafeCopyOpen)) ||
      Flag(dsClippyBank))
    return;
  const bool existed = Flag(dsSafeCopyOpen) && !SafeCopyName.empty();
  if (!existed) {
    for (;;) {
      SafeCopyName = MakeTempFileNameOfKind(tfkWorkingCopy);
      if (!SafeCopyName.empty()) break;
      if (ShowMessageBox(FormatMessageText("Cannot create file \"%s\".", {GetTempFolder()}), mkError,
                         mbsRetryCancel) != mrRetry) {
        SafeCopyHandle = -1;
        return;
      }
    }
  }

  TDocSavingOptions o;
  GetMainTextRange(o.Range);
  // An encrypted document's copy is encrypted with its password; without one it is not
  // written at all rather than in the clear.
  o.Format = Format == dfEncrypted ? dfEncrypted : dfRtf;
  o.OriginalFileName = FileName;
  o.Flags = sfCopy;
  // The copy is written in place of the document's own file for the time of the save.
  const AnsiString ownName = FileName;
  const int ownHandle = FileHandle;
  FileName = SafeCopyName;
  FileHandle = SafeCopyHandle;
  o.KeepHandle = true;  // the copy stays open and locked
  int result;
  {
    TFlagScope saving(*this, dsSaving, true);
    TFlagScope writing(*this, dsWritingSafeCopy, true);
    result = SaveToFile(o);
  }
  const int copyHandle = FileHandle;
  FileName = ownName;
  FileHandle = ownHandle;
  if (result == srSaved) {
    SafeCopyHandle = copyHandle >= 0 ? copyHandle : -1;
    SetFlag(dsSafeCopyOpen, true);
    SetFlag(dsSafeCopyStale, false);
    SafeCopyMarker = UndoIndex;
    platform::PlaySoundEvent(seSafeCopyWritten);
  } else if (!existed) {
    WipeAndDeleteFile(SafeCopyName);
    SafeCopyName.clear();
    SafeCopyHandle = -1;
  }
  ShellServices().UpdateUI();
}
