/*
 * Builds the form for one job's paper and source from the lists the caller passes in, and matches
 * paper sizes to the predefined table for their names. The choices live only in the two combo
 * boxes, which Paper() and Source() read back.
 */
#include "shell/ui/PrinterProperties.h"

#include <QFormLayout>
#include <QWidget>

#include "foundation/PaperSizes.h"
#include "foundation/StrUtils.h"
#include "foundation/ui/QtText.h"
#include "platform/Core.h"

int PredefinedPaperOf(std::pair<int, int> tenthsMm) {
  // An inch is 254 tenths of a millimetre or 1440 twips, so 2159 x 2794 becomes 12240 x 15840.
  const auto twips = [](int tenths) { return platform::MulDiv(tenths, 1440, 254); };
  const int row = FindPaperSize(twips(tenthsMm.first), twips(tenthsMm.second));
  return row >= 0 && row < PredefinedPaperSizeCount ? row : -1;
}

TPrinterPropertiesDlg::TPrinterPropertiesDlg(QWidget* parent, const std::string& printer,
                                             const std::vector<std::pair<int, int>>& papers,
                                             const std::vector<std::string>& sources, int paper,
                                             const std::string& source)
    : TStdDlgForm(parent, 380, 150) {
  setObjectName(QStringLiteral("PrinterPropertiesDlg"));
  setWindowTitle(AnsiToQ(FormatPatternText("Properties of %s", {printer})));
  auto* body = new QWidget(this);
  body->setGeometry(0, 0, 380, 110);
  auto* form = new QFormLayout(body);
  PaperCmbBx = new QComboBox(body);
  PaperCmbBx->setObjectName(QStringLiteral("PaperCmbBx"));
  PaperCmbBx->addItem(QStringLiteral("Same as document page size"));
  for (const auto& size : papers) {
    const int row = PredefinedPaperOf(size);
    const QString mm = QStringLiteral("%1 x %2 mm").arg(size.first / 10.0).arg(size.second / 10.0);
    // Unnamed sizes still get a row, such as "100 x 150 mm", which keeps rows in step with papers.
    PaperCmbBx->addItem(row >= 0 ? AnsiToQ(GetPaperSizeName(row, false)) : mm);
  }
  // Row 0 is the document's size, so paper 2 selects row 3; an index out of range selects row 0.
  PaperCmbBx->setCurrentIndex(paper >= 0 && paper < static_cast<int>(papers.size()) ? paper + 1 : 0);
  form->addRow(QStringLiteral("&Paper:"), PaperCmbBx);
  SourceCmbBx = new QComboBox(body);
  SourceCmbBx->setObjectName(QStringLiteral("SourceCmbBx"));
  for (const std::string& s : sources) SourceCmbBx->addItem(QString::fromStdString(s));
  // An unknown source leaves the first one selected.
  if (const int at = SourceCmbBx->findText(QString::fromStdString(source)); at >= 0) SourceCmbBx->setCurrentIndex(at);
  SourceCmbBx->setEnabled(!sources.empty());
  form->addRow(QStringLiteral("Paper &source:"), SourceCmbBx);
}

std::string TPrinterPropertiesDlg::Source() const { return SourceCmbBx->currentText().toStdString(); }
