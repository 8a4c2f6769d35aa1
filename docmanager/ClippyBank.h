// The Zivire Reza and the temporary clip documents.
//
// TClippyBank holds a document of its own. Made from a source document it is a temporary clip
// document (hidden, no history) into which a copy, drag or print of several ranges appends
// every range. Made without one it is the user's collecting document, the Zivire Reza: a
// document with an undo history, loaded from "Zivire Reza.rtf" of the documents data folder
// when that file exists, else started from the template of that name (or as a new document).
// Appending to it puts every range in paragraphs of its own at the end of its main text, each
// range one undo step; emptying it is one undo step; pasting it fills every selected range of
// another document in one undo step.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Core.h"

class TDoc;

// Undo names used here.
inline constexpr std::uint8_t unTextInput = 15;
inline constexpr std::uint8_t unDeleteText = 20;

// The name the Zivire Reza's document carries.
inline constexpr const char* ClippyBankDocName = "Zivire Reza";
// Its file (and its template's) name.
inline constexpr const char* ClippyBankFileTitle = "Zivire Reza.rtf";

class TClippyBank {
 public:
  // A temporary clip document for the source's selection.
  explicit TClippyBank(TDoc& source);
  // The user's Zivire Reza: from its template (or a new document), not loaded from the file
  // yet (LoadBankFile).
  TClippyBank();
  ~TClippyBank();
  TClippyBank(const TClippyBank&) = delete;
  TClippyBank& operator=(const TClippyBank&) = delete;

  // Every range of the source's selection, first to last, each from a paragraph of its own
  // at the end of the main text (a first range goes into an empty last paragraph). In the
  // user's bank each range is one undo step. False when a range could not be copied (those
  // before it stay). emptyRows: for a rectangular selection, the window's list of its rows
  // without characters, each given as the index of the range before it (-1 before the
  // first); every such row becomes an empty paragraph in its place.
  bool AppendSelection(TDoc& source, const std::vector<std::int32_t>* emptyRows = nullptr);
  // The bank holds one paragraph with only its mark.
  bool IsEmpty() const;
  // False only when empty and that paragraph belongs to no list.
  bool HasContent() const;
  // Empties the bank as one undo step: text, fields and bookmarks, lists, notes, headers and
  // footers go; the formats of the first paragraph come from the template (or the defaults).
  void Clear();
  // The bank's content into every range of the target's selection (last first, when several
  // are selected and ReplaceSel is on), or at its caret: one undo step. Nothing when empty.
  void PasteInto(TDoc& target);
  // The file of the user's bank replaces its document when it exists: true then.
  bool LoadBankFile(const AnsiString& fileName);

  TDoc& Doc() { return *doc_; }
  // Another owner (the document list of a shown bank at the end) frees the document.
  void ReleaseDoc() { (void)doc_.release(); }
  const TDoc& Doc() const { return *doc_; }
  bool IsUserBank() const { return source_ == nullptr && user_; }

 private:
  // rowsBefore and rowsAfter: empty rows of a rectangular selection before and after it.
  bool AppendRange(TDoc& source, std::int32_t index, std::int32_t rowsBefore, std::int32_t rowsAfter);
  void MarkAsBank();

  TDoc* source_ = nullptr;
  bool user_ = false;
  std::unique_ptr<TDoc> doc_;
};

// The documents data folder's "Zivire Reza.rtf" (empty when there is no such folder).
AnsiString GetClippyBankFileName();

// Registers (on false: removes) the body of operation code 14, which pastes the bank handed by
// ClippyBankForPaste into the document.
void RegisterClippyBankPasteBody(TClippyBank* (*clippyBankForPaste)(), bool on = true);
