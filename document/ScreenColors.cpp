/*
 * Reloads the screen palettes first, then lays documents out with the new colours.
 */
#include "document/ScreenColors.h"

#include "document/DocManagerServices.h"
#include "foundation/Colors.h"

void ApplyColorScheme() {
  TColorManager* manager = ColorManager();
  if (!manager) manager = &CreateColorManager();
  manager->ApplyScheme();
  DocManagerServices().RelayoutDocs();
}
