/*
 * Installs the font backend before the registries are created and sets it back to null after they
 * are freed, so the backend must outlive the scope object.
 */
#include "foundation/FormattingManagers.h"

#include "foundation/Fonts.h"
#include "foundation/Styles.h"
#include "foundation/TabTables.h"
#include "platform/Fonts.h"

TFormattingManagersScope::TFormattingManagersScope(platform::TFontBackend& backend) {
  platform::SetFontBackend(&backend);
  CreateFontManager();
  CreateTabManager();
  CreateStyleManager();
}

TFormattingManagersScope::~TFormattingManagersScope() {
  FreeStyleManager();
  FreeTabManager();
  FreeFontManager();
  platform::SetFontBackend(nullptr);
}
