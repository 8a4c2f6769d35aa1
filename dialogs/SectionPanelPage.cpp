/*
 * Supplies the panel pages' font and their refresh, which RequestRefresh handles when set.
 */
#include "dialogs/SectionPanelPage.h"

QFont PanelPageFont(bool bold) {
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(8);
  font.setBold(bold);
  return font;
}

void TDocumentPanelPage::Refresh() {
  if (RequestRefresh) {
    RequestRefresh();
    return;
  }
  if (doc_ == nullptr) return;
  // The change flags stay false here, so Fill has to notice changes itself.
  TSidePanelRefresh refresh;
  refresh.Doc = doc_;
  Fill(refresh);
}
