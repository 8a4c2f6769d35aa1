// The Thesaurus command (Shift+F7): the word at the caret or the selected word looked up in
// the built-in thesaurus, and the synonym chosen put in its place in the word's case.
#pragma once

class TDoc;

void RunThesaurusCommand(TDoc& doc);
