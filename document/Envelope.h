// Envelopes at the end of a document: a section of its own with the envelope's page size, no
// headers or footers, and the return and delivery addresses in the built-in styles
// "Envelope Return" (37) and "Envelope Address" (36); and the count of the envelope pages that
// end a document, which printing leaves out of the document's own pages.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/OptionsState.h"
#include "platform/Core.h"

class TDoc;

// A document whose style sheet holds styles 36 and 37 with the address formats (the
// "AddrFont" text, else the built-in template). The document manager installs one; without
// it, or when what it gives lacks either style, the default sheet's styles are used.
using TEnvelopeStyleLoader = std::function<std::unique_ptr<TDoc>()>;
void SetEnvelopeStyleLoader(TEnvelopeStyleLoader loader);

// Turns the document's end at the caret into an envelope (the body of the envelope operation):
// a new-page section break unless the caret is at the start of an empty paragraph that starts
// its section (and, with wholeDocument false, the document has more than one section); six
// empty header/footer containers for that section; the page Width x Height, landscape,
// without margins; the two address styles imported; the return address (when hasReturn) and
// then the delivery address placed by the options. Runs inside the current operation.
void CreateEnvelope(TDoc& doc, const AnsiString& delivery, const AnsiString* returnAddress, bool wholeDocument,
                    const TEnvelopeOptions& options);
// Addresses are UTF-8 with lines separated by CR LF (or CR or LF).

// Inserts one address block at the caret in the built-in style, with the left indent and space
// before (twips; 0: left as the style has it). A delivery address loses its trailing line
// breaks; a return address keeps exactly one. Height: the block's height in twips, estimated
// from the style's font size and the number of lines, space before included.
void InsertEnvelopeAddress(TDoc& doc, const AnsiString& text, std::int32_t builtInStyle, std::int32_t leftIndent,
                           bool isDelivery, std::int32_t spaceBefore, std::int32_t& height);

// The address text as it goes into the document (the trailing line breaks rule above).
AnsiString TrimEnvelopeAddress(const AnsiString& text, bool isDelivery);

// The pages at the end of the document, never the first page, each holding at least one line
// in style 36 or 37, counted from the last page back to the first page without one.
std::int32_t CountEnvelopePages(TDoc& doc);
// Whether a paragraph is in one of the two envelope styles.
bool IsEnvelopeParagraph(TDoc& doc, std::int32_t par);

// Registers (or removes) the body of the envelope opcode with the dispatcher; it takes the
// options from the program's settings (the defaults without them).
void RegisterEnvelopeBody(bool on);
