// The program's hyperlink services: links are followed by the document model (bookmarks,
// addresses, files, other open documents) and its link history walked back and forward.
#pragma once

#include "shell/HyperlinkServices.h"

class TProgramHyperlinkServices : public IHyperlinkServices {
 public:
  void FollowHyperlink(TDoc& doc, TField& link) override;
  void HistoryBack(TDoc& doc) override;
  void HistoryForward(TDoc& doc) override;
};
TProgramHyperlinkServices& ProgramHyperlinkServices();
