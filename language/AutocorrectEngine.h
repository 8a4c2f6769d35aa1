// The AutoCorrect engine: the rules that look at the text just before a position of a
// paragraph (usually the caret right after a typed space or punctuation mark) and correct it,
// in a fixed order, through the ordinary recorded editing primitives, so that one undo step
// takes back everything one run changed. The bodies of opcodes 27 (a character was typed) and
// 28 (one rule at a position) are registered with the dispatcher while the bodies scope lives.
#pragma once

#include <cstdint>

#include "document/Positions.h"
#include "platform/Core.h"
#include "platform/ServiceSlot.h"

class TDoc;
class TAutoList;
class TAutocorrectManager;

// Rule numbers; bit n of a rule set is rule n.
enum TAutocorrectRule : std::uint8_t {
  arReplacementPairs = 0,
  arTwoInitialCapitals = 1,
  arCapsLock = 2,
  arSentenceCapital = 3,
  arQuotes = 4,
  arRemoveSpaces = 5,
  arAddSpaces = 6,
  arNoBreakSpaces = 7,
  arOrdinals = 8,
  arFractions = 9,
  arHyperlinks = 10,
  arLists = 11,
  arLanguageFlag0 = 12,
  arLanguageFlag1 = 13,
  arLanguageFlag2 = 14,
};
inline constexpr std::uint16_t RuleBit(int rule) { return static_cast<std::uint16_t>(1u << rule); }

// Engine flags.
inline constexpr std::int32_t aeRuleByRule = 1;  // opcode 28: changes record their ranges for the run
inline constexpr std::int32_t aeAsYouType = 2;   // opcode 27
inline constexpr std::int32_t aeProbe = 4;       // no edit: the call stops where a rule would change text

// What the rules found and did in the last call (one for the program). A run over a document
// clears it field by field before every rule (ClearAutocorrectReport): a new field is cleared
// there too.
struct TAutocorrectAt_Report {
  std::int32_t PairIndex = -1;
  WideString PairKey;
  WideString PairWith;
  WideString Replacement;
  std::int32_t ReplaceStart = 0, ReplaceEnd = 0;
  std::int32_t SpacesStart = 0, SpacesEnd = 0;
  bool SpaceBefore = false, SpaceAfter = false;
  std::int32_t SuperscriptStart = -1, SuperscriptEnd = -1;
  std::uint8_t OldQuote = 0, NewQuote = 0;
  AnsiString Word;
};
TAutocorrectAt_Report& AutocorrectReport();
// Per rule of a whole-document run: 0 ask, 1 accept all, 2 reject all (all 0 outside a run).
std::uint8_t* AutocorrectRuleAnswers();

// What the engine asks of the parts around it: whether the language's spellchecker knows a
// word, the Caps Lock key, and the list gallery's lists for automatic lists. The plain
// services ask the spellcheck manager and the platform's keyboard desktop and give no gallery
// lists (the engine then makes plain ones).
class IAutocorrectSurroundings {
 public:
  virtual ~IAutocorrectSurroundings() = default;
  // 1 the spellchecker of the language accepts the word as it stands, 0 it does not, -1 the
  // language has no spellchecker.
  virtual int CheckWord(const AnsiString& word, std::int32_t language);
  // Through the platform's keyboard desktop (off when it does not say).
  virtual bool CapsLockOn();
  virtual void SwitchCapsLockOff();
  // The gallery's current bullet list; nullptr: a plain one.
  virtual const TAutoList* BulletList() { return nullptr; }
  // The gallery's current picture-bullet list (its first level's picture is replaced by the
  // typed one); nullptr: a plain bulleted list.
  virtual const TAutoList* PictureBulletList() { return nullptr; }
  // The first gallery list whose first level has the number format and level text, else the
  // first with the format, else the default numbered list; nullptr: a plain one.
  virtual const TAutoList* NumberedList(std::int32_t /*format*/, const WideString& /*levelText*/) { return nullptr; }
};
inline platform::TServiceSlot<IAutocorrectSurroundings> AutocorrectSurroundingsSlot{"autocorrect surroundings",
                                                                                   platform::PlainService};
inline IAutocorrectSurroundings& AutocorrectSurroundings() { return AutocorrectSurroundingsSlot.Get(); }

// The engine at position (updated when a rule inserts or removes text before it).
void AutoCorrectAt(TDoc& doc, TAutocorrectManager& manager, TDocPosition& position, std::uint16_t rules,
                   std::int32_t languageId, std::int32_t engineFlags);
// The body of opcode 27: typed is the character (in the typing font's code page) and position
// the caret after it.
void AutoCorrectAfterTyping(TDoc& doc, TAutocorrectManager& manager, std::uint8_t typed, const TDocPosition& position);
// The body of opcode 28.
void AutoCorrectRule(TDoc& doc, TAutocorrectManager& manager, const TDocPosition& position, std::uint8_t rule);
// Opcode 28 for the rule at position might change the document: the rule runs without editing
// up to the point where it would make its first change. False: the operation would be empty;
// the report is then left as the rule leaves it.
bool AutoCorrectRuleMayChange(TDoc& doc, TAutocorrectManager& manager, const TDocPosition& position,
                              std::uint8_t rule);
// The first of the rules (in their order) that might change the document at position, each
// tried as AutoCorrectRuleMayChange does; -1 none (the report is then as the last one left it).
int AutoCorrectFirstRuleThatMayChange(TDoc& doc, TAutocorrectManager& manager, const TDocPosition& position,
                                      std::uint16_t rules);
// Of the space-removing, space-adding and no-break-space rules in rules, those that would change
// nothing at position: the rules' own tests, without the rest of
// AutoCorrectFirstRuleThatMayChange (for adding, only that of the characters' classes: a rule
// left out of the answer may still have nothing to do). The other rules are never in it.
std::uint16_t AutoCorrectIdleSpaceRules(TDoc& doc, TAutocorrectManager& manager, const TDocPosition& position,
                                        std::uint16_t rules);
// The report as a new one, its strings' buffers kept.
void ClearAutocorrectReport(TAutocorrectAt_Report& report);

// Opcode 28 for the rules (intersected with rules) over a span of one paragraph, without
// questions, in two passes: the word rules, then quotes and spaces; every correction is undone
// together with the edit before it. True when something changed.
bool AutoCorrectSpan(TDoc& doc, const TDocSpan& span, std::uint16_t rules);

// The language of the character format at a position (that of the character before it). While
// a memo scope lives, the language of a paragraph written in a single language is worked out
// once and kept until the memo is told to forget, which its holder does after every change and
// undo (a run over a whole document asks for it at every word).
std::int32_t AutocorrectLanguageAt(TDoc& doc, const TDocPosition& position);
class TAutocorrectLanguageMemo {
 public:
  TAutocorrectLanguageMemo();
  ~TAutocorrectLanguageMemo();
  TAutocorrectLanguageMemo(const TAutocorrectLanguageMemo&) = delete;
  TAutocorrectLanguageMemo& operator=(const TAutocorrectLanguageMemo&) = delete;
  static void Forget();
};

// The manager of the registered bodies (nullptr while none are).
TAutocorrectManager* AutocorrectBodiesManager();

// The bodies of opcodes 27 and 28 on the manager's options, registered for the scope's life.
class TAutocorrectBodiesScope {
 public:
  explicit TAutocorrectBodiesScope(TAutocorrectManager& manager);
  ~TAutocorrectBodiesScope();
  TAutocorrectBodiesScope(const TAutocorrectBodiesScope&) = delete;
  TAutocorrectBodiesScope& operator=(const TAutocorrectBodiesScope&) = delete;
};
