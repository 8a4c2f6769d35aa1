// Header and footer editing in the program: the services header/footer editing asks of the
// shell and the page layout (commands through the command manager, the containers and the
// first line of a laid-out page), and the commands Header & Footer (7200), Switch Between
// Header and Footer (7350), Insert Page Numbers (15750), Print Preview (290) and Hide/Show
// White Space (8110). The main window registers the
// services for its life.
#pragma once

#include "document/HeaderFooterEdit.h"
#include "shell/CommandServices.h"

class TCommandManager;

class TProgramHeaderFooterServices : public IHeaderFooterServices {
 public:
  explicit TProgramHeaderFooterServices(TCommandManager& commands);
  TProgramHeaderFooterServices(const TProgramHeaderFooterServices&) = delete;
  TProgramHeaderFooterServices& operator=(const TProgramHeaderFooterServices&) = delete;

  // The command runs on this document.
  void RunCommand(TDoc& doc, int command) override;
  bool WhiteSpaceHidden(TDoc& doc) override;
  // The first body line of the laid-out page.
  bool FirstPositionOfPage(TDoc& doc, std::int32_t page, TDocPosition& position) override;
  // The container pagination put on the page; the sections' answer for a page not built yet
  // or built before its containers existed.
  TField* ContainerOnPage(TDoc& doc, std::int32_t page, bool header) override;
  // The Insert Page Numbers dialog on the program's page-number options (PageNumberCommands.cpp).
  bool AskPageNumberSettings(TDoc& doc, TPageNumberSettings& settings) override;

 private:
  TCommandManager& commands_;
  platform::TScopedService<IHeaderFooterServices> registration_;
};

// Show Previous or Next Header (7400, 7401): the header or footer of the nearest page before
// or after the edited one that shows another container, of another section or the same;
// nothing changes without one.
void ShowNeighbourHeaderFooter(TDoc& doc, bool forwards);
// Those commands on the document; false for another command.
bool RunHeaderFooterCommand(TDoc& doc, TCommandId command, TCommandManager& manager);
