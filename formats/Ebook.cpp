#include "formats/Ebook.h"

bool TryWriteEbook(TDoc&, const AnsiString&, const TSaveDocAsEbook_Options&) { return false; }

void WriteEbook(TDoc& doc, const AnsiString& fileName, const TSaveDocAsEbook_Options& options) {
  TryWriteEbook(doc, fileName, options);
}
