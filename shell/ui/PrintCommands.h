// The Print command's service: the print dialog over the document (or, printing from the
// command line to a named printer, none), then the print job through the printing layer with
// the side prompt between manual two-sided passes; the printer chosen is offered again for the
// rest of the run.
#pragma once

#include <string>

#include "shell/CommandServices.h"

class TPrintCommands : public IPrintServices {
 public:
  void PrintDocument(TDoc& doc) override;

 private:
  std::string lastPrinter_;
};
