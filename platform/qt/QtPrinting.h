// Printing on Qt's print support: the printers and the default one from QPrinterInfo (CUPS),
// the settings record applied to a QPrinter, device capabilities and minimum margins from the
// QPrinter's page layout, and a PDF device for settings with an output file. Job forms live in
// this object only, for the time of the job that adds them.
#pragma once

#include <vector>

#include "platform/Printing.h"

namespace platform {

class TQtPrinting : public IPrinting {
 public:
  std::vector<std::string> Printers() override;
  std::string DefaultPrinter() override;
  TPrinterInfo Info(const std::string& printer) override;
  std::vector<std::pair<int, int>> PaperSizes(const std::string& printer) override;
  std::vector<std::string> PaperSources(const std::string& printer) override;
  std::vector<TPaperForm> Forms(const std::string& printer) override;
  bool AddForm(const std::string& printer, const TPaperForm& form) override;
  bool DeleteForm(const std::string& printer, const std::string& name) override;
  TPrinterSettings CurrentSettings(const std::string& printer) override;
  std::unique_ptr<IPrintDevice> CreateDevice(const TPrinterSettings& settings) override;
  TRect MinimumMargins(const TPrinterSettings& settings) override;

 private:
  std::vector<TPaperForm> jobForms_;
};

}  // namespace platform
