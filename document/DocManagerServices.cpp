/*
 * Picks the palette for a document: default in preview mode, else the scheme palette, also for
 * null.
 */
#include "document/DocManagerServices.h"

#include "document/Document.h"
#include "foundation/Colors.h"

void IDocManagerServices::SelectColorScheme(TDoc* doc) {
  TColorManager* colors = ColorManager();
  if (colors == nullptr) return;
  if (doc != nullptr && doc->PreviewMode != 0)
    colors->SelectDefaultPalette();
  else
    colors->SelectSchemePalette();
}
