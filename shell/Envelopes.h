// Envelopes made for one or several addressees: added to a document as envelope sections, or
// laid out in a hidden document of their own and printed through the print job. The address
// fonts come from the "AddrFont" setting (an RTF document whose styles 36 and 37 give them),
// else from the built-in template "ENVADDRFNT".
#pragma once

#include <memory>
#include <vector>

#include "platform/Core.h"
#include "platform/Printing.h"
#include "shell/PrintJob.h"

class TDoc;

struct TEnvelopeJob {
  std::vector<AnsiString> Deliveries;  // one envelope each (UTF-8, CR LF between lines)
  AnsiString Return;                   // the return address; empty or omitted: none
  bool OmitReturn = false;
};

// How the envelopes enter the printer, from the envelope options ("FeedMethod", "FeedFace").
print::TEnvelopeFeed EnvelopeFeed();

// The document holding the address styles: "AddrFont" when it loads and has both styles, else
// the built-in template (which then becomes "AddrFont"). nullptr when neither loads.
std::unique_ptr<TDoc> LoadEnvelopeStyleDocument();
// The envelope operation takes its address styles from LoadEnvelopeStyleDocument.
void InstallEnvelopeStyles();
// The text of the style document as one-line RTF for "AddrFont" (line breaks removed).
AnsiString EnvelopeStyleText(TDoc& styles);

// One envelope operation per delivery address at the caret; the second and later ones are
// undone together with the one before. inNewDocument: an empty one-section document may itself
// become the first envelope.
void AddEnvelopes(TDoc& doc, const TEnvelopeJob& job, bool inNewDocument);
// A hidden document made of the envelopes alone, paginated.
std::unique_ptr<TDoc> MakeEnvelopeDocument(const TEnvelopeJob& job);
// Prints the envelopes (every page of MakeEnvelopeDocument) as the request says, each placed on
// the printer's paper by the feed of the options.
print::TPrintResult PrintEnvelopes(const TEnvelopeJob& job, const print::TPrintRequest& request,
                                   platform::IPrinting& printing, print::IPrintJobHost& host);
