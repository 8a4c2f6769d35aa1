// What the Sections and Lists pages of the side panel share: their font, the document they
// show, and the refresh they ask for after the user chose something in them.
#pragma once

#include <QFont>

#include <functional>

#include "dialogs/SidePanelPage.h"

// Arial 8 pt, bold or regular.
QFont PanelPageFont(bool bold);

class TDocumentPanelPage : public TSidePanelPage {
 public:
  using TSidePanelPage::TSidePanelPage;

  void RefreshPage(TSidePanelRefresh& refresh) final {
    if (refresh.Doc != nullptr) Fill(refresh);
  }
  TDoc* Doc() const { return doc_; }

  // Asks the main window for a refresh of the user interface; unset, the page refills itself.
  std::function<void()> RequestRefresh;

 protected:
  virtual void Fill(TSidePanelRefresh& refresh) = 0;
  // After a choice in the page: the refresh asked for, else the page filled again from its
  // document.
  void Refresh();

  TDoc* doc_ = nullptr;
};
