// The Font dialog's sample: a line of a scratch document in the dialog's format, laid out and
// painted by the document view's own line code.
#pragma once

#include <QImage>

#include "foundation/FormatRecords.h"

class TMemory;

// The sample text a caller shows instead of the font name (a note mark, a list number); empty
// for none. Callers set it around the dialog.
void SetFontPreviewSample(const AnsiString& sample);
const AnsiString& FontPreviewSample();

// Appends the text to paragraph content with each space a no-break space, so that a one-line
// sample never breaks.
void AppendSampleText(TMemory& content, const AnsiString& text);

// The sample (the caller's, else fontName, else "Preview") between two rules in format, centred
// on an image of that size in the page colour; raised so that an underline stays in sight.
QImage DrawFontPreviewImage(const TCharFormat& format, const AnsiString& fontName, int width, int height);
