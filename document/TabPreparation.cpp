/*
 * Hands the paragraph's tab table and right indent, plus the document's default tab, to the
 * manager.
 */
#include "document/TabPreparation.h"

#include "document/Document.h"
#include "document/Paragraph.h"
#include "foundation/TabTables.h"

void PrepareParagraphTabs(TTabManager& manager, const TDoc& doc, const TPar& par) {
  manager.PrepareParagraphTabs(par.Format.TabTable, par.Format.RightIndent, doc.DefaultTab);
}
