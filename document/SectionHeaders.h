// The "Same as Previous" switch of the header or footer being edited: the section of the edited
// page either shows the container of an earlier section in that slot or gets a container of its
// own, a copy of the one it showed.
#pragma once

class TDoc;
class TField;
class TSection;

// Switches the edited container's slot of the edited page's section between its own container
// and the previous sections' one; the caret goes to the start of the container then edited.
// Nothing happens outside header/footer editing.
void ToggleSameAsPrevious(TDoc& doc);

// The nearest section before this one with a container of its own in the slot: that
// container; nullptr when none.
TField* PreviousHeaderFooter(TDoc& doc, const TSection& section, int slot);
// Gives the section its own container in the empty slot, holding an empty paragraph in the
// header or footer style (copyPrevious false) or a copy of PreviousHeaderFooter's text; the
// first section's other missing containers are made empty with it. One "format sections"
// operation; the caret and the selection stay. Returns the new container, nullptr when nothing
// was made (the slot is taken, or there is nothing to copy).
TField* CreateSectionHeaderFooter(TDoc& doc, TSection& section, int slot, bool copyPrevious);
// The section's own container of the slot goes with its text, as one "format sections"
// operation; false when the slot is empty.
bool DeleteSectionHeaderFooter(TDoc& doc, TSection& section, int slot);
// Gives the section six new empty containers of its own (one small empty paragraph each), so
// that no header or footer of the sections before it shows on its pages (envelopes). Runs
// inside the current operation.
void GiveSectionEmptyHeadersFooters(TDoc& doc, TSection& section);
