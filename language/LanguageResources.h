// The language tools' resources made at build time from the distribution's word lists (the
// English priority words, "PRIORITYWORDS_9"). Registered on first use; registering again has
// no effect.
#pragma once

void RegisterLanguageResources();
// The built-in completion vocabularies ("COMPLETION_9": a completion cache made by
// tools/lexconv from the distribution's word lists of three sizes).
void RegisterCompletionResources();
