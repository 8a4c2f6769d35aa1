// Styles in documents: applying a style with or without its direct formatting, committing an
// edited style sheet with its list definitions, redefining a style from the selection, and
// bringing the built-in styles an operation needs into a document. The bodies are the TDoc
// members declared in Document.h (ApplyStyle and UpdateStyleFromSelection reach them through
// the style-bodies slot of FormatSubOperations.h); opcodes 9, 10 and 11 run them.
#pragma once

#include <cstdint>

#include "document/Document.h"
#include "document/DocumentFlags.h"
#include "document/Fragment.h"
#include "platform/ServiceSlot.h"

class TAutoList;

extern const char* const SameStyleOnlyMessage;  // "%s": the operation's name
extern const char* const StyleProgressText;     // "Performing %s ..."

// What the style bodies ask of parts built apart from them. The plain services know no
// template and apply no list.
class IStyleSeams {
 public:
  virtual ~IStyleSeams() = default;
  // The default template document of the document's format, or nullptr. owned: the caller
  // frees it (it is no open document).
  virtual TDoc* DefaultTemplateDoc(TDoc& /*doc*/, bool& owned) {
    owned = false;
    return nullptr;
  }
  // The paragraphs of the fragment take the list anew (TDoc.ApplyList).
  virtual void ApplyList(TDoc& doc, TAutoList& list, const TCompoundFragment& paragraphs);
};
inline platform::TServiceSlot<IStyleSeams> StyleSeamsSlot{"style seams", platform::PlainService};
inline IStyleSeams& StyleSeams() { return StyleSeamsSlot.Get(); }

// Registers (or removes) the bodies of opcodes 9, 10 and 11 and the style bodies behind
// TDoc::ApplyStyle and TDoc::UpdateStyleFromSelection (unless a test registered its own).
void RegisterStyleBodies(bool on);
