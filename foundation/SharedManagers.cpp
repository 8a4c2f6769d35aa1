#include "foundation/SharedManagers.h"

#include <utility>

#include "foundation/Colors.h"
#include "foundation/Kerning.h"
#include "foundation/Styles.h"
#include "foundation/TabTables.h"

void CreateSharedManagers(TFontManagerSetup fonts) {
  CreateFontManager(std::move(fonts));
  CreateKerningManager();
  CreateStyleManager();  // takes the font manager's default font
  CreateTabManager();
  CreateColorManager();  // holds the options' colour scheme
}

void FreeSharedManagers() {
  FreeColorManager();
  FreeKerningManager();
  FreeStyleManager();
  FreeTabManager();
  FreeFontManager();
}
