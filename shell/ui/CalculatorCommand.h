// The Edit menu's "calculate expression": the selection's sum as text on the clipboard, with
// the block that tells a paste to leave smart spacing alone.
#pragma once

#include "shell/ClipLibraryServices.h"

class TProgramCalculator : public ICalculatorServices {
 public:
  void Calculate(TDoc& doc) override;
};
