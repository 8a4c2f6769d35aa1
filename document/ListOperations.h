// The list operation bodies: putting paragraphs into a list and taking them out, deleting a
// list from the document, giving paragraphs a copy of a list, turning list numbers into text,
// finding a list that new list paragraphs should continue, merging lists that an insertion
// brought in, and growing or shrinking the number font. Each body runs inside an operation
// (the dispatcher's opcodes 50 to 57, one undo step named "Lists"); the document's lists are
// renumbered by the sub-operations they add.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "document/Document.h"
#include "document/Fragment.h"
#include "document/Lists.h"

// The paragraphs of the fragment (the selection when fragment is nullptr), each once, in order.
std::vector<std::int32_t> FragmentParagraphs(const TDoc& doc, const TCompoundFragment* fragment);
// The paragraph's style gives it a list.
bool StyleControlsList(const TDoc& doc, std::int32_t par);
// The indents that those of the paragraphs pars in list share at the level (any level for a
// simple list); false when none of them is in the list or they differ.
bool SharedListIndents(const TDoc& doc, const TAutoList& list, const std::vector<std::int32_t>& pars,
                       std::int32_t level, std::int32_t& first, std::int32_t& left);

// Puts the paragraphs into list (a definition of the document): runs of paragraphs of one
// style (and, in a multilevel list, one level) take the list with the indents the list's
// paragraphs at that level share in the story, else the level's own; typed bullets ("* ")
// and typed numbers ("1. ") at their starts are removed. A multilevel list given to
// listless paragraphs at 2 to 8 distinct indents first gives them levels by indent.
// Paragraphs whose style carries a list are left alone.
void ApplyListTo(TDoc& doc, TAutoList& list, const TCompoundFragment* fragment);
// Takes the paragraphs out of their lists, with the indents of the nearest ordinary paragraph
// of the same style (or the style's).
void RemoveListFrom(TDoc& doc, const TCompoundFragment* fragment);
// Every paragraph of list, in all stories, leaves it.
void DeleteList(TDoc& doc, TAutoList& list);
// The paragraphs take a new copy of list, with the per-level formats list's paragraphs share.
// Returns the copy (one of the document's definitions).
TAutoList* ApplyListCopy(TDoc& doc, TAutoList& list, const TCompoundFragment* fragment);
// The numbers of list's paragraphs become ordinary text at their starts; the list is removed.
void ConvertListToText(TDoc& doc, TAutoList& list);

// Per level, what the paragraphs of list have in common: the paragraph format (style, list and
// level NotSet) and the format of the paragraph marks where it differs from evenly formatted
// text.
void GetListLevelFormatting(TDoc& doc, const TAutoList& list, std::array<TParFormat, ListLevelCount>& parFormats,
                            std::array<TCharFormat, ListLevelCount>& charFormats);
// The paragraph indexes of list; scope 3 the headers and footers only, 0 main text and notes,
// anything else all stories.
std::vector<std::int32_t> ListParagraphs(const TDoc& doc, const TAutoList& list, int scope);
// A style of the document refers to list.
bool StyleUsesList(const TDoc& doc, const TAutoList& list);
// Both indexes valid, a in a list and b in the same one.
bool ParagraphsInSameList(const TDoc& doc, std::int32_t a, std::int32_t b);
// Every paragraph of list (at level, unless level is NotSet or the list is single-level) lies
// within a range of the selection.
bool ListFullySelected(const TDoc& doc, const TAutoList& list, std::int32_t level);
// An equal list of the same story that the paragraphs of fragment (the selection when nullptr
// or only a caret) should join instead of list: bullets always, numbered lists next to them or
// within the distance their own paragraphs keep; nullptr when none.
TAutoList* FindContinuableList(TDoc& doc, const TAutoList& list, const TCompoundFragment* fragment);
// After an insertion brought in the definitions inserted (appended to the document's), their
// paragraphs inside range (the whole document when nullptr) join equal lists around them.
void MergeInsertedLists(TDoc& doc, const std::vector<TAutoList*>& inserted, const TDocRange* range);
// The same for the lists the insertions since the last call brought in (TDoc::InsertedLists),
// which it empties.
void MergeInsertedLists(TDoc& doc, const TDocRange* range = nullptr);
// The lists of the paragraphs first..last become the document's inserted lists, so that
// moved text can join the equal lists around its new place.
void NoteListsOfParagraphs(TDoc& doc, std::int32_t first, std::int32_t last);
// Grows or shrinks the number size of the list levels the selection uses; with apply false only
// tells whether anything would change.
bool ResizeListNumberFont(TDoc& doc, bool grow, bool apply);

// --- What the list commands ask before they are offered ---
// Promote (delta -1) or demote (+1): some paragraph of the selection is in a multilevel list
// at a level that can move that way and, when its style carries a list, the style sheet has a
// style bound to that list at the level it would move to.
bool CanShiftListLevel(const TDoc& doc, int delta);
// The selection's list is one no style uses, it has a numbered level, and a paragraph before
// the selection in the caret's story is in the same list (start a new list) or in another list
// of the same definition, start values aside (resume the previous list).
bool CanStartNewList(const TDoc& doc);
bool CanResumeList(const TDoc& doc);
// The one level every list paragraph of the selection shows, when they are all in one list at
// one level and that level is a bullet; nullptr otherwise.
const TListLevel* SelectedBulletLevel(const TDoc& doc);

// Registers (or removes) the list opcodes' bodies.
void RegisterListBodies(bool on);
