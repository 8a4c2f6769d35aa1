// A page of the side panel whose content is one of the formatting dialogs' panels (sections,
// styles, lists, the Format Palette). The side panel creates a page on first need, puts it on
// its sheet and, each time the main window refreshes while the page is current, asks it to
// bring itself up to date from the active document.
#pragma once

#include <QWidget>

class TDoc;

// What a page is told at a refresh. The change flags are the main window's; a page clears the
// ones it has acted on, and the side panel hands the cleared values back to the main window.
struct TSidePanelRefresh {
  TDoc* Doc = nullptr;  // the active document; never null at a refresh
  bool SectionsChanged = false;
  bool StylesChanged = false;
  bool ListsChanged = false;
  bool PaletteChanged = false;  // reload the Format Palette's list
  bool PaletteRepaint = false;  // repaint it only
};

class TSidePanelPage : public QWidget {
 public:
  using QWidget::QWidget;
  // Fills the page from the active document (only the current page is refreshed).
  virtual void RefreshPage(TSidePanelRefresh& refresh) = 0;
  // Colours or options changed: the page's list is repainted.
  virtual void RepaintList() { update(); }
  // The side panel is being hidden: items that point into a document are forgotten.
  virtual void ForgetItems() {}
};
