// Reading PDF files with poppler's tools: the page count and size, the text of a page, and
// whether a tool is installed.
#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <string>

#include "tests/support/TestSupport.h"

namespace testsupport {

// The pages of a PDF file as pdfinfo reads them: count and size in points.
struct TPdfInfo {
  int Pages = 0;
  std::string Size;
};
inline TPdfInfo ReadPdfInfo(const std::string& file) {
  QProcess p;
  p.start(QStringLiteral("pdfinfo"), {QString::fromStdString(file)});
  TPdfInfo info;
  if (!p.waitForFinished(testsupport::EventWaitCapMs)) return info;
  for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
    if (line.startsWith("Pages:")) info.Pages = line.mid(6).trimmed().toInt();
    if (line.startsWith("Page size:")) info.Size = line.mid(10).trimmed().section(' ', 0, 2).toStdString();
  }
  return info;
}

// The text of one page (1-based) as pdftotext reads it, spaces at the ends trimmed.
inline std::string PdfPageText(const std::string& file, int page) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                        QString::number(page), QString::fromStdString(file), QStringLiteral("-")});
  if (!p.waitForFinished(testsupport::EventWaitCapMs)) return {};
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed().toStdString();
}

inline bool HasTool(const char* name) { return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty(); }

}  // namespace testsupport
