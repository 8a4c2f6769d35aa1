// The spelling commands of the main window: Spellcheck (F7, Tools > Spelling) runs the
// spellcheck dialog over the selection or the document.
#pragma once

class TDoc;

void RunSpellcheckCommand(TDoc& doc);
// Some spellchecker is installed.
bool SpellcheckCommandAvailable();
