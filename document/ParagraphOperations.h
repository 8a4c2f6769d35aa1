// Joining, splitting, sorting and moving whole paragraphs: TDoc::JoinParagraphs,
// SplitParagraphs, SortParagraphs and MoveParagraphs (Document.h), the bodies of opcodes 19-22.
// The texts they show.
#pragma once

extern const char* const SingleParagraphMessage;  // %s: the operation's name
extern const char* const ComplexExtentsMessage;   // %s: the operation's name
extern const char* const SortBreaksMessage;
extern const char* const JoinParagraphsName;
extern const char* const SortParagraphsName;
