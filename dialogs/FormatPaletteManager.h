// The "Format Palette" page of the side panel: the palette's items drawn in their own formats
// (the one that matches the Format Brush framed in red), the "Popup descriptions" switch and
// the buttons that move the highlighted item. Its commands add, edit, delete and apply items
// and restore the built-in palette.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>

#include <cstdint>

#include "dialogs/SidePanelPage.h"
#include "foundation/FormatRecords.h"
#include "foundation/UiServices.h"

// The side panel pages' look: the page in Arial, and its bold caption at the top.
QLabel* SetUpPanelPage(QWidget* page, const QString& caption);

class TFormatPalListBox : public QListWidget {
 public:
  using QListWidget::QListWidget;

 protected:
  bool viewportEvent(QEvent* e) override;
};

class TFormatPalManager : public TSidePanelPage {
 public:
  explicit TFormatPalManager(QWidget* parent);

  void RefreshPage(TSidePanelRefresh& refresh) override;
  void RepaintList() override;

  // One entry per item (rebuilt only when the count changed), the remembered item selected.
  void RefreshList();
  // The highlighted item, counted from 1; 0 none.
  std::int32_t Highlighted() const;
  void SetHighlighted(std::int32_t index);

  // The page's commands: whether one is the page's, and running it.
  static bool IsPageCommand(TCommandId command);
  bool RunCommand(TCommandId command);
  void AddFormat(const TCharFormat* format);
  void EditFormat(TCommandId command);
  void DeleteFormat();
  void RestoreDefault();
  // The move-up (-1) and move-down (+1) buttons.
  void MoveFormat(int delta);

  QLabel* Caption;
  TFormatPalListBox* List;
  QCheckBox* ShowDescriptions;
  QToolButton* UpButton;
  QToolButton* DownButton;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Changed();
  void UpdateButtons();
  std::int32_t remembered_ = 0;
};
