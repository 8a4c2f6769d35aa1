// Hyperlinks as HYPERLINK fields over text: inserted, turned back into plain text, shown as
// their addresses, checked for bookmarks that are gone, followed, and remembered in the
// document's link history (back and forward). Also the field queries over the selection that
// the commands, panels and dialogs use (fields of a fragment, note references in a range,
// fields of the headers and footers).
#pragma once

#include <cstdint>
#include <vector>

#include <string>

#include "document/Dispatcher.h"
#include "document/EditingSeams.h"
#include "document/FieldMarks.h"
#include "document/Fields.h"
#include "document/Positions.h"
#include "foundation/FormatRecords.h"
#include "platform/Core.h"

class TDoc;
class TField;
class TCompoundFragment;

// The format hyperlinks get: underline and colour of the Edit options, every other field NotSet.
TCharFormat HyperlinkCharFormat();

// The innermost field of the type (255 any) of kind 0 at the caret, or at the selection start
// when the caret lies outside the selection; its range when range is given.
TField* FindFieldAtCaret(TDoc& doc, TDocRange* range, std::uint8_t fieldType);
// Appends each field of the kind (and type; -1 any) whose range shares characters with a
// range of the fragment, each field once, in the order of their starts.
void CollectFields(TDoc& doc, const TCompoundFragment& fragment, std::uint8_t kind, std::vector<TField*>& list,
                   std::int32_t fieldType);
// A note reference of that kind (0 footnote, 1 endnote, 255 either) starts inside the range.
bool HasNoteReferenceIn(TDoc& doc, const TDocRange& range, std::uint8_t noteKind);
// A field of kind 0 of one of the types lies wholly in the headers and footers.
bool HasHeaderFooterFieldsOf(TDoc& doc, const TFieldTypeSet& types);

// The bodies of the hyperlink operations (run inside an open operation).
// A link over each selection range (or typed text where text is given or there is only the
// caret), with the hyperlink format.
void InsertHyperlink(TDoc& doc, const AnsiString& instruction, const AnsiString& text);
// The link's marks go; its text takes the underline and colour of what surrounds it.
void DeactivateHyperlink(TDoc& doc, TField& link);
void DeactivateHyperlinks(TDoc& doc, const std::vector<TField*>& links);
// Each link's text becomes its address (with "#" and the bookmark when it has one).
void ShowHyperlinkAddresses(TDoc& doc, const std::vector<TField*>& links);
// The link's text replaced, the link kept around the new text.
void ReplaceLinkText(TDoc& doc, TField& link, const AnsiString& text);

// Offers to select the links to bookmarks of this document that no longer exist.
void SelectBrokenBookmarkLinks(TDoc& doc);
// The links inside the document whose bookmark is gone (not those of headers and footers).
std::vector<TField*> BrokenBookmarkLinks(TDoc& doc);

// Follows the link: a bookmark of this document, a web or mail address, a file, or a bookmark
// in another open document.
void FollowHyperlink(TDoc& doc, TField& link);
// A target that may be handed to the desktop: no control characters, at most 64 KB, and a
// scheme the program knows (web, mail, news and file links) or none.
bool IsAcceptableLinkTarget(const AnsiString& target);

// The link history.
void RecordFollowedLink(TDoc& doc, TField& link);
bool CanGoBackInLinkHistory(TDoc& doc);
bool CanGoForwardInLinkHistory(TDoc& doc);
void LinkHistoryBack(TDoc& doc);
void LinkHistoryForward(TDoc& doc);

// The links that opcodes 34 and 36 work on: the window's list when given, else the
// hyperlinks of the selection (or the one at the caret).
struct TListedHyperlinksParams : TOpParamsOf<ocDeactivateHyperlinks> {
  const std::vector<TField*>* Links = nullptr;
};
struct TListedHyperlinkAddressesParams : TOpParamsOf<ocShowHyperlinkAddresses> {
  const std::vector<TField*>* Links = nullptr;
};

// The mark bookkeeping of the editing primitives with the hyperlinks' part: a link whose text
// is its own address follows its text (and so does a screen tip that was the address), and a
// replaced range that is exactly a link loses the link first.
class THyperlinkSeams : public TFieldMarkSeams {
 public:
  std::vector<std::string> OpenSeams() const override;
  std::vector<TField*> CollectSelfAddressedLinks(TDoc& doc, const TDocRange& range) override;
  void RetargetLinks(TDoc& doc, const std::vector<TField*>& links) override;
  void DeactivateHyperlinkAt(TDoc& doc, const TDocRange& range) override;

 private:
  std::vector<const TField*> tipWasAddress_;
};
THyperlinkSeams& HyperlinkSeams();

// Registers (or, off, removes) the bodies of opcodes 33 to 36.
void RegisterHyperlinkBodies(bool on = true);
// The bodies and the hyperlinks' bookkeeping in the editing seams for the life of the object.
class THyperlinkBodiesScope {
 public:
  THyperlinkBodiesScope() : seams_(EditingSeamsSlot, HyperlinkSeams()) { RegisterHyperlinkBodies(true); }
  ~THyperlinkBodiesScope() { RegisterHyperlinkBodies(false); }
  THyperlinkBodiesScope(const THyperlinkBodiesScope&) = delete;
  THyperlinkBodiesScope& operator=(const THyperlinkBodiesScope&) = delete;

 private:
  platform::TScopedService<IEditingSeams> seams_;
};
