// What the document model asks of the formatting and insertion dialogs. The dialogs code
// registers its implementation at start-up; until then the plain services answer with the
// rules below.
#pragma once

#include "document/Section.h"
#include "platform/ServiceSlot.h"

class IDialogServices {
 public:
  virtual ~IDialogServices() = default;

  // The column count, the equal-columns flag and the spacing agree and, for unequal columns,
  // every column's width and space after agree.
  virtual bool ColumnLayoutsEqual(const TSectionFormat& a, const TSectionFormat& b);
};

// The registered services, or the plain ones.
inline platform::TServiceSlot<IDialogServices> DialogServicesSlot{
    "dialog services", platform::PlainService};
inline IDialogServices& DialogServices() { return DialogServicesSlot.Get(); }
