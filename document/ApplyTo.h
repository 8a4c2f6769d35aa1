// The "Apply to" choices of the layout dialogs and the settings they apply section-wise: the
// choices a selection or caret allows, the sections a choice stands for (with the section
// breaks a stretch of text needs so that it becomes sections of its own), and one undoable
// operation that gives them a page setup, a section format or note settings.
#pragma once

#include <cstdint>
#include <vector>

#include "document/Document.h"
#include "document/PageThumbnail.h"
#include "document/Section.h"
#include "foundation/FormatRecords.h"

// One choice: its caption and its apply-to code (at* of PageThumbnail.h).
struct TApplyToChoice {
  AnsiString Caption;
  std::uint8_t Code = atWholeDocument;
};
// The caption of a code ("Whole document", ...); empty outside 0..4.
const char* ApplyToCaption(std::uint8_t code);

// The choices the selection allows, in the order they are offered, for the dialog's mode
// (1 or 2: dialogs that work on selected sections; others: page setup). selected: 255 (or 0
// with a selection or several sections) becomes the first choice's code.
std::vector<TApplyToChoice> GetApplyToChoices(TDoc& doc, std::uint8_t mode, std::uint8_t& selected);

// Kinds of settings.
inline constexpr std::uint8_t skPageSetup = 0;
inline constexpr std::uint8_t skSectionFormat = 1;
inline constexpr std::uint8_t skNotes = 2;

struct TNoteSettings {
  TNoteOptions Footnotes;
  TNoteOptions Endnotes;
  TCharFormat FootnoteMarkFormat;
  TCharFormat EndnoteMarkFormat;
};

// Applies the settings of the kind (the page setup, the section format or the note settings;
// the one of the kind must be given) to what the code (or the range, when given) stands for,
// in one operation. False when nothing changed (the history is then as it was).
bool ApplyToSections(TDoc& doc, std::uint8_t code, const TDocRange* range, const TNoteSettings* notes,
                     const TPageSetup* setup, const TSectionFormat* format, std::uint8_t kind);

// Start paragraph := the first of the page-setup group of the start; end paragraph := the last
// of the last section of the run of continuously joined sections that holds the end.
void ExpandToPageSetupGroups(TDoc& doc, const TDocRange& range, TDocRange& out);

// Inserts a section break at the position inside the current operation (a position after a
// paragraph's last character moves to the next paragraph) and removes the empty paragraph
// this can leave. Returns the paragraph that begins after the break.
std::int32_t InsertSectionBreakAt(TDoc& doc, TDocPosition at);
