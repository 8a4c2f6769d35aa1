// The document model's field services with what needs the page layout: the page-dependent
// fields of the header or footer being edited show the values of the page it is edited on
// (the page and section the document names while flag 85 is set). The program registers the
// instance in OperationServicesSlot next to the layout services.
#pragma once

#include "document/Fields.h"

namespace view {

class TViewFieldServices : public TFieldOperationServices {
 public:
  void UpdateHeaderFooterFields(TDoc& doc) override;
};

TViewFieldServices& ViewFieldServicesInstance();

}  // namespace view
