// The Tools menu's Overused Words: the tool window shown on the active document, and the
// browse commands' steps on its repetitions and overlong sentences pages.
#pragma once

#include "shell/BrowseServices.h"

void RunOverusedWordsCommand();

class TProgramOverusedWords : public IOverusedWordsServices {
 public:
  ~TProgramOverusedWords() override;
  void StepOnPage(int page, bool next) override;
};
