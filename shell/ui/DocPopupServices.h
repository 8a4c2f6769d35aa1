// The program's answers to the document window's typing popups: the word-completion list from
// the spellcheck manager's completions; the clip-name list from the program's clip library
// (its clips, folders and thumbnails, the clip inserted as Insert clip inserts it, and the
// preview of a clip in a window of its own).
#pragma once

#include "view/KeyInput.h"

class TDocPopupServices : public view::ITypingPopupServices {
 public:
  std::vector<AnsiString> WordCompletions(TDoc& doc, std::int32_t& wordStart) override;
  void CompletionAccepted(TDoc& doc, const AnsiString& word) override;
  std::vector<AnsiString> FindClips(const view::TClipAbbreviation& abbreviation) override;
  std::vector<AnsiString> FolderEntries(const AnsiString& folder) override;
  bool InsertClip(TDoc& doc, const AnsiString& clip) override;
  bool ShowsClipThumbnails(const std::vector<AnsiString>& clips) override;
  bool ClipThumbnail(const AnsiString& clip, TBitmap& bitmap) override;
  void PreviewClip(const AnsiString& clip) override;
  bool ClipFolderPicture(const AnsiString& folder, TBitmap& bitmap) override;
};

TDocPopupServices& DocPopupServices();
