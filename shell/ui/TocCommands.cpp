/*
 * Serves table-of-contents commands from the document window's hit list and the document
 * dispatcher, and leaves the search to the base class when no listed field yields a range.
 */
#include "shell/ui/TocCommands.h"

#include "docmanager/DocDisp.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Fields.h"
#include "view/HitTest.h"
#include "view/ui/DocForm.h"

TField* TTocWindowServices::PointedTableOfContents(TDoc& doc) {
  if (doc.Window != nullptr) {
    for (TField* f : DocFormOf(doc)->HitLists.TocFields) {
      TDocRange range;
      if (FieldOperationServices().GetFieldRange(doc, f, range)) return f;
    }
  }
  return ITableOfContentsServices::PointedTableOfContents(doc);
}

TDoc* TTocWindowServices::TemplateDocument(TDoc&, const AnsiString& name) {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  return dispatcher != nullptr ? dispatcher->GetTemplateDoc(name) : nullptr;
}

void TTocWindowServices::ReleaseTemplate(TDoc* templateDoc) {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  // A template that the dispatcher has open stays alive; otherwise it is deleted here, so callers
  // must not use the pointer afterwards.
  if (templateDoc != nullptr && (dispatcher == nullptr || !dispatcher->IsOpenDoc(templateDoc))) delete templateDoc;
}

TTocWindowServices& TocWindowServices() {
  static TTocWindowServices services;
  return services;
}
