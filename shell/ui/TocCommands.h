// The table-of-contents services of the program: the table a command removes is the first one
// the document window lists under the place of its context menu (else the one at the caret),
// and templates come from the document dispatcher.
#pragma once

#include "document/TableOfContents.h"

class TTocWindowServices : public ITableOfContentsServices {
 public:
  TField* PointedTableOfContents(TDoc& doc) override;
  TDoc* TemplateDocument(TDoc& doc, const AnsiString& name) override;
  void ReleaseTemplate(TDoc* templateDoc) override;
};
TTocWindowServices& TocWindowServices();
