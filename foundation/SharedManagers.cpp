#include "foundation/SharedManagers.h"

#include <utility>

#include "foundation/Kerning.h"
#include "foundation/Styles.h"
#include "foundation/TabTables.h"

void CreateSharedManagers(TFontManagerSetup fonts) {
  CreateFontManager(std::move(fonts));
  CreateKerningManager();
  CreateStyleManager();  // takes the font manager's default font
  CreateTabManager();
}

void FreeSharedManagers() {
  FreeKerningManager();
  FreeStyleManager();
  FreeTabManager();
  FreeFontManager();
}
