// What the bullet picture command asks of the program: a picture file, starting from the last
// one chosen. The program registers the file dialog's chooser; until then the plain chooser
// makes no choice, so that the command leaves the list alone.
#pragma once

#include "platform/Core.h"
#include "platform/ServiceSlot.h"

class IBulletPictureChooser {
 public:
  virtual ~IBulletPictureChooser() = default;
  // fileName holds the last picture on entry (possibly empty) and the chosen file when the
  // answer is true.
  virtual bool ChoosePictureFile(AnsiString& /*fileName*/) { return false; }
};
inline platform::TServiceSlot<IBulletPictureChooser> BulletPictureChooserSlot{"bullet picture chooser",
                                                                             platform::PlainService};
inline IBulletPictureChooser& BulletPictureChooser() { return BulletPictureChooserSlot.Get(); }

// The file dialog's chooser: the pictures the program reads, from the last picture's folder.
class TFileBulletPictureChooser : public IBulletPictureChooser {
 public:
  bool ChoosePictureFile(AnsiString& fileName) override;
};
TFileBulletPictureChooser& FileBulletPictureChooser();
