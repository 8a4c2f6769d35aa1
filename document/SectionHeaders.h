// The "Same as Previous" switch of the header or footer being edited: the section of the edited
// page either shows the container of an earlier section in that slot or gets a container of its
// own, a copy of the one it showed.
#pragma once

class TDoc;

// Switches the edited container's slot of the edited page's section between its own container
// and the previous sections' one; the caret goes to the start of the container then edited.
// Nothing happens outside header/footer editing.
void ToggleSameAsPrevious(TDoc& doc);
