// The Sections page of the side panel: the active document's sections ("Section %d"), the
// highlighted one described in the section properties box, and the actions of the box's
// links on that section (groups, break menu, page settings, columns, page numbering, check
// boxes, links to other sections).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "dialogs/SectionPanelPage.h"
#include "platform/Core.h"

class QLabel;
class QListWidget;
class TSectPropBox;
class TSection;

inline constexpr const char* NoSectionSelectedText = "<No section selected>";

// The section's container of the slot previewed in the document preview window: the document
// copied through RTF, its first section taking the section's formatting, the container and the
// kind of page that shows it. False when the copy could not be made.
bool PreviewSectionHeaderFooter(TDoc& doc, const TSection& section, int slot);

class TSectionPanel : public TDocumentPanelPage {
 public:
  explicit TSectionPanel(QWidget* parent = nullptr);

  void ForgetItems() override;

  // The highlighted section (0-based), -1 when none.
  int HighlightedSection() const;
  // Highlights the section with that index and remembers it in the document.
  void HighlightSection(int index);
  // Carries out the action of a link of the properties box on the highlighted section.
  void RunLink(std::int32_t code);

  QListWidget* SectionList() const { return list_; }
  TSectPropBox* PropBox() const { return box_; }
 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Fills the list of sections and the properties box from the document.
  void Fill(TSidePanelRefresh& refresh) override;
  std::int32_t FindHighlight(TDoc& doc) const;
  void ToggleSetupFlag(std::int32_t code);
  void RunPageSettings(bool paper);
  void ShowBreakMenu(bool before);
  // Edits the container of the slot in place on the first page that shows it.
  void ViewHeaderFooter(int slot);
  // Create, View / Edit, create own and Delete of a header/footer slot of the highlighted
  // section; a created container is edited in place on the first page that shows it.
  void RunHeaderFooterLink(int slot, int action);
  // The note options of the highlighted section in the Footnote & Endnote dialog (kind 1
  // footnotes, 2 endnotes shown first).
  void EditNoteOptions(std::uint8_t kind);
  TSection* Highlighted() const;

  QLabel* sectionsLabel_;
  QListWidget* list_;
  QLabel* propertiesLabel_;
  TSectPropBox* box_;
  std::vector<const TSection*> items_;
  bool filling_ = false;
};

std::unique_ptr<TSidePanelPage> MakeSectionsPage(QWidget* parent);
