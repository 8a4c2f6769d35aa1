/*
 * Brings up one shared overused words window and steps through its pages; both paths reach the
 * form through OverusedWordsForm(), and destroying the service frees it.
 */
#include "shell/ui/OverusedWordsCommand.h"

#include <QTabWidget>

#include "dialogs/OverusedWordsForm.h"

void RunOverusedWordsCommand() {
  ShowOverusedWordsForm();
  TOverusedWordsForm& form = OverusedWordsForm();
  form.raise();
  form.activateWindow();
}

TProgramOverusedWords::~TProgramOverusedWords() { FreeOverusedWordsForm(); }

void TProgramOverusedWords::StepOnPage(int page, bool next) {
  TOverusedWordsForm& form = OverusedWordsForm();
  if (page == 0)
    form.FindRepetition(next);
  else
    form.FindOverlongSentence(next);
}
