// The search commands of the find and replace window without its widgets: Find Next, Replace,
// Find and Select All and Replace All on a document, the wrap-around question, the search
// scope set up at the start of a search, and Repeat. The window answers ISearchHost: its
// texts, options, format conditions, histories, visibility and scope line.
#pragma once

#include <cstdint>

#include "docmanager/Search.h"
#include "document/Positions.h"
#include "platform/Core.h"

class TDoc;
class TCompoundFragment;

class ISearchHost {
 public:
  virtual ~ISearchHost() = default;
  virtual WideString FindText() = 0;
  virtual WideString ReplaceText() = 0;
  virtual std::uint8_t Options() = 0;
  // The conditions in effect: empty while the row's Format box is unchecked.
  virtual TFindFormat FindCondition() = 0;
  virtual TFindFormat ReplaceCondition() = 0;
  // There is something to search for; otherwise the host says so (unless silent) and shows
  // itself.
  virtual bool CheckFindText(bool silent) = 0;
  // Box 0 Find, 1 Replace.
  virtual void AddToHistory(int /*box*/, const WideString& /*text*/) {}
  // The scope choice when it is shown: 0 whole document, 1 selection; -1 hidden.
  virtual int ScopeChoice() { return -1; }
  virtual bool Visible() { return false; }
  virtual void SetVisible(bool /*visible*/) {}
  virtual void UpdateScopeLabel() {}
  // Page 0 Find, 1 Replace.
  virtual void ShowPage(int /*page*/) {}
  // The command manager runs silently: no messages, no questions.
  virtual bool Silent() { return false; }
  // The user asked a long search to stop (Esc).
  virtual bool CancelRequested() { return false; }
};

// At most this many found items are selected together.
inline constexpr std::int32_t MaxFoundSelection = 32767;

class TSearchCommands {
 public:
  explicit TSearchCommands(ISearchHost& host) : host_(host) {}

  // skip: a match holding that position is passed over (nullptr: none).
  void FindNext(TDoc& doc, const TDocPosition* skip = nullptr);
  void Replace(TDoc& doc);
  void FindAllOrReplaceAll(TDoc& doc, bool replace);
  bool AskContinueSearch(TDoc& doc);
  void BeginSearch(TDoc& doc);
  void ApplyReplaceFormat(TDoc& doc, TDocRange range);
  // What Repeat (0 Find Next, 1 Replace, 2 the last action again, 3 Replace All) runs: 0, 1
  // or 3; -1 for nothing, after the page of an action not done yet has been shown.
  int RepeatAction(int what);

  std::uint8_t LastAction = 4;  // 0 find, 1 replace, 3 replace all, 4 none
  bool FindDone = false;
  bool ReplaceDone = false;
  std::int32_t WrapCount = 0;

 private:
  bool Forward() { return (host_.Options() & soBackward) == 0; }
  bool AtAreaStart(TDoc& doc, const TDocPosition& start);
  void SelectMatch(TDoc& doc, const TSearchResult& match);
  void RestoreSelection(TDoc& doc, const TCompoundFragment& selection, const TDocPosition& caret);
  void AdjustArea(TDoc& doc, const TDocRange& replaced);
  void NotFound();

  ISearchHost& host_;
};

// Messages of the search commands.
extern const char* const NoInstanceText;
extern const char* const ReplacedText;
extern const char* const FoundAndSelectedText;
extern const char* const TooManyFoundText;
