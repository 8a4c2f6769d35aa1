// The printer's properties for one job, as far as the printing layer offers them: the paper
// loaded (the printer's own paper sizes, or the document's page size) and the paper source.
#pragma once

#include <QComboBox>

#include <string>
#include <utility>
#include <vector>

#include "foundation/ui/Forms.h"

class TPrinterPropertiesDlg : public TStdDlgForm {
  Q_OBJECT
 public:
  // papers: the printer's paper sizes (tenths of a millimetre, portrait); paper: the one chosen
  // (-1: the document's page size); source: the source chosen ("" the first).
  TPrinterPropertiesDlg(QWidget* parent, const std::string& printer, const std::vector<std::pair<int, int>>& papers,
                        const std::vector<std::string>& sources, int paper, const std::string& source);

  QComboBox* PaperCmbBx;
  QComboBox* SourceCmbBx;

  // The paper chosen (-1: the document's page size) and the source ("" none offered).
  int Paper() const { return PaperCmbBx->currentIndex() - 1; }
  std::string Source() const;
};

// The predefined paper (0-based row of the paper sizes) of a paper size in tenths of a
// millimetre; -1 when it is none of them.
int PredefinedPaperOf(std::pair<int, int> tenthsMm);
