/*
 * Answers the plain column-layout comparison by passing it to SameColumnLayout.
 */
#include "document/DialogServices.h"

#include "document/SectionColumns.h"

bool IDialogServices::ColumnLayoutsEqual(const TSectionFormat& a, const TSectionFormat& b) {
  return SameColumnLayout(a, b);
}
