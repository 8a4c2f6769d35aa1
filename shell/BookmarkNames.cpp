/*
 * Turns what the user typed into a bookmark name and checks it, reporting the first problem found
 * in a message. The checks work on the converted name, so callers should store the result of
 * BookmarkNameOf and not the typed text.
 */
#include "shell/BookmarkNames.h"

#include <algorithm>

#include "document/Document.h"
#include "document/ShellServices.h"
#include "foundation/CharClasses.h"
#include "foundation/Files.h"
#include "foundation/MessageBox.h"
#include "foundation/StrUtils.h"
#include "foundation/Unicode.h"

namespace {

// The quotation marks of code page 1252 besides the straight ones: „ ‘ ’ “ ” « ».
bool IsQuotationMark(unsigned char c) {
  switch (c) {
    case '"': case '\'': case '`': case 0x84: case 0x91: case 0x92: case 0x93: case 0x94: case 0xAB: case 0xBB:
      return true;
    default: return false;
  }
}

const char* const ReservedBookmarkNames[] = {"_PictureBullets"};

}  // namespace

void HighlightBookmark(TDoc& doc, const AnsiString& name) {
  for (const auto& [bookmark, field] : doc.UpdateFieldPositions().BookmarkNames)
    if (SameTextIgnoreCase(bookmark, name)) doc.PanelBookmark = field;
  ShellServices().UpdateUI();
}

AnsiString BookmarkNameOf(const WideString& name) {
  AnsiString text = WideToAnsi(name);
  // "My Mark" becomes "My_Mark", so a space is never reported as a forbidden character.
  std::replace(text.begin(), text.end(), ' ', '_');
  return text;
}

// Shows the message itself, so a caller only has to stop when it returns true.
bool IsReservedBookmarkName(const AnsiString& name) {
  for (const char* reserved : ReservedBookmarkNames) {
    if (!SameTextIgnoreCase(name, reserved)) continue;
    ShowInformation(FormatMessageText("\"%s\" is a reserved bookmark name. Please choose another name.", {name}));
    return true;
  }
  return false;
}

bool ValidateBookmarkName(TDoc* doc, const WideString& name) {
  const AnsiString text = BookmarkNameOf(name);
  if (text.empty()) {
    ShowInformation("Please specify a name for the bookmark.");
    return false;
  }
  if (IsReservedBookmarkName(text)) return false;
  for (const char ch : text) {
    // A plain char may be signed; 0x93 would then be negative and match no quotation mark.
    const auto c = static_cast<unsigned char>(ch);
    if (c != '_' && (IsWordSeparator(c) || IsQuotationMark(c))) {
      ShowInformation(FormatMessageText("Sorry but bookmark names cannot contain the following character:\r\r%s",
                                        {AnsiString(1, ch)}));
      return false;
    }
  }
  if (text[0] >= '0' && text[0] <= '9') {
    ShowInformation("Sorry but bookmark names must begin with a letter.");
    return false;
  }
  // Without a document the check for duplicates is skipped. The existing bookmark is highlighted
  // before the message appears, and the message quotes the name as typed.
  if (doc != nullptr && doc->BookmarkExists(text, nullptr)) {
    HighlightBookmark(*doc, text);
    ShowInformation(FormatMessageText("Bookmark \"%s\" already exists. Please choose another name.", {WideToAnsi(name)}));
    return false;
  }
  return true;
}
