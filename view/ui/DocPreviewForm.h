// The document preview window: a document's laid-out pages in a borderless window over the
// desktop's work area, with scroll bars at the right and the bottom. It runs modally; Escape or a
// click closes it, PageUp/PageDown, Home/End and the arrow keys scroll.
#pragma once

#include <QDialog>

#include "view/PaintArrangement.h"

class QScrollBar;
class QWidget;
class TDoc;

class TDocPreviewForm : public QDialog {
  Q_OBJECT
 public:
  // The document is not owned; it is shown in its view mode (print layout for pages) at its
  // own zoom, paginated to the end.
  TDocPreviewForm(TDoc& doc, QWidget* parent = nullptr);

  TDoc& Doc() const { return doc_; }
  QScrollBar* VerBar = nullptr;
  QScrollBar* HorBar = nullptr;
  QWidget* Corner = nullptr;
  QWidget* PagesView = nullptr;

  // Places the bars and arranges the pages for the area they leave.
  void PlaceControls();
  // Paints the visible pages onto the view's image.
  void PaintPages(QWidget& view);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TDoc& doc_;
  view::TPageArrangement arrangement_;
};

// Shows the document in the preview window until it is closed.
void ShowDocumentPreview(TDoc& doc);
