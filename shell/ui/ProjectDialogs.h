// The dialogs of the document-project and favourites commands. The plain ones: the main
// window's project open and save dialogs, and the Add to Favorites dialog when the favourites
// folder has sub-folders.
#pragma once

#include <vector>

#include "platform/Core.h"
#include "platform/ServiceSlot.h"

class IProjectDialogs {
 public:
  virtual ~IProjectDialogs() = default;
  // The Open Document Project dialog; fileName: the chosen project. False when cancelled.
  virtual bool ChooseProjectToOpen(AnsiString& fileName);
  // The Save Document Project dialog on the proposed name; fileName: the chosen file. False
  // when cancelled.
  virtual bool ChooseProjectSaveFile(AnsiString& fileName);
  // The Add to Favorites dialog on the sorted sub-folders of the favourites folder (relative
  // names, the first the empty name of the folder itself), proposing proposed; chosen: the
  // folder taken. False when cancelled.
  virtual bool ChooseFavoritesFolder(const std::vector<AnsiString>& folders, const AnsiString& proposed,
                                     AnsiString& chosen);
};

inline platform::TServiceSlot<IProjectDialogs> ProjectDialogsSlot{"project dialogs", platform::PlainService};
