// The "Styles" page of the side panel: the active document's styles as a list of one-line
// samples (each name drawn in its own style) or as a tree by base style. Its commands create,
// modify, delete, import and apply styles and select a style's paragraphs; dragging a style
// onto another in the tree re-bases it. Every change is one undoable change of the style
// sheet.
#pragma once

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTreeWidget>

#include <cstdint>
#include <vector>

#include "dialogs/SidePanelPage.h"
#include "dialogs/StyleListEditor.h"
#include "foundation/FormatRecords.h"
#include "foundation/UiServices.h"

class TDoc;
class TStyle;
class TStylePanel;

// The style sample of a list entry: the style's effective character format with its size kept
// to 4..14 points, and the paragraph format's indents, tabs and list only.
void StyleSampleFormats(const TStyle& style, TCharFormat& charFormat, TParFormat& parFormat);
// The sample of a style of the document, with its list label, drawn through the Format
// Palette's document on an image of that size (null when nothing could be laid out);
// textWidth, when given, receives the width of the sample's line.
QImage DrawStyleSample(const TDoc& doc, const TStyle& style, int width, int height, int* textWidth = nullptr);

// The page's tree: dragging a style onto another re-bases it.
class TStylePanelTreeView : public TStyleTreeView {
 public:
  explicit TStylePanelTreeView(TStylePanel* panel);
};

class TStylePanel : public TSidePanelPage {
 public:
  explicit TStylePanel(QWidget* parent);

  // FillStylesPage: the styles of the document, the highlight from the document's remembered
  // style or the selection's paragraph style.
  void RefreshPage(TSidePanelRefresh& refresh) override;
  void RepaintList() override;
  void ForgetItems() override { doc_ = nullptr; }

  // The highlighted style's index in the document's sheet, -1 none.
  std::int32_t Highlighted() const { return highlighted_; }
  void SetHighlighted(std::int32_t style);
  // The styles shown, as the list holds them (sorted by name).
  const std::vector<std::int32_t>& ShownStyles() const { return shown_; }
  // The document the page shows while it is the active one (a closed one is never reached).
  TDoc* Doc() const;

  static bool IsPageCommand(TCommandId command);
  bool RunCommand(TCommandId command);
  // 9600, 9601, 9625: false when cancelled.
  bool EditStyles(TCommandId command);
  void DeleteStyle();
  void ApplyStyle();
  void SelectStyleParagraphs();
  // The tree's drop: the dragged style is based on target.
  bool CanRebase(std::int32_t dragged, std::int32_t target) const;
  void RebaseStyle(std::int32_t dragged, std::int32_t target);

  QLabel* Caption;
  QRadioButton* ViewAsTree;
  QRadioButton* ViewAsList;
  QListWidget* List;
  TStylePanelTreeView* Tree;
  QCheckBox* ShowDescriptions;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Commit(struct TFormatStyleListInfo* info, bool scrollCaret);
  void Fill(bool rebuild);
  void ChooseView();
  TDoc* doc_ = nullptr;
  std::vector<const void*> styleObjects_;  // the sheet's style objects at the last rebuild
  std::vector<std::int32_t> shown_;
  std::int32_t highlighted_ = -1;
  bool filling_ = false;
};
