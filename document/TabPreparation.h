// The effective tab stops of a paragraph for layout: its own stops followed by the document's
// default stops, prepared in the tab manager's WorkTable.
#pragma once

class TDoc;
class TPar;
class TTabManager;

// Prepares WorkTable of manager for the paragraph of doc.
void PrepareParagraphTabs(TTabManager& manager, const TDoc& doc, const TPar& par);
