#include "language/AutocorrectDocument.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "document/Caret.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/DocumentFlags.h"
#include "document/Fragment.h"
#include "document/Operation.h"
#include "document/OperationBodies.h"
#include "document/Paragraph.h"
#include "document/RangeText.h"
#include "document/SmartSpacing.h"
#include "foundation/CharClasses.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/Unicode.h"
#include "language/AutocorrectEngine.h"
#include "language/AutocorrectOptions.h"

namespace {

bool RunFlag = false;

// The word-delimiter table with the apostrophe counted as a delimiter.
bool IsDelimiter(std::uint8_t c) {
  if (c == '\'') return true;
  if (c < 32) return c != pcWideChar;
  return IsWordSeparator(c);
}

WideString Widen(const AnsiString& text) {
  WideString out;
  AnsiToWideInCodePage(text, 1252, out);
  return out;
}

WideString Format1(const char* format, const WideString& a) {
  WideString out = Widen(format);
  if (const std::size_t p = out.find(u"%s"); p != WideString::npos) out.replace(p, 2, a);
  return out;
}

WideString ShowNoBreakMarks(WideString text) {
  for (std::size_t p; (p = text.find(u"^s^")) != WideString::npos;) text.replace(p, 3, 1, u'\u00B0');
  return text;
}

std::int32_t LanguageAt(TDoc& doc, const TDocPosition& position) { return AutocorrectLanguageAt(doc, position); }

struct TDocumentRun {
  TDoc& Doc;
  TAutocorrectManager& Manager;
  IAutocorrectRunHost& Host;
  std::int32_t Changes = 0;
  bool Cancelled = false;
  bool AutoCorrectAll = false;
  bool PopupAsked = false;
  std::int32_t Processed = 0;
  std::int64_t Edits = 0;  // operations run that changed the text (undone ones too)
  bool PostActionsMerged = false;  // by a rule tried without an operation, none run since

  std::int32_t Length(std::int32_t par) const { return Doc.Par(par)->CharCount(); }
  static TDocPosition Position(std::int32_t par, std::int32_t offset) {
    TDocPosition p;
    MakePosition(par, offset, p);
    return p;
  }
  std::uint8_t At(std::int32_t par, std::int32_t offset) const {
    return static_cast<std::uint8_t>(Doc.Par(par)->PlainText.Data()[offset]);
  }
  // What a test says of a paragraph's text, kept while the paragraph and the count of edits
  // stay.
  struct TParFact {
    std::int32_t Par = -1;
    std::int64_t Edits = -1;
    bool Value = true;
  };
  bool ParFact(TParFact& fact, std::int32_t par, bool (*test)(const TPar&)) const {
    if (fact.Par != par || fact.Edits != Edits) {
      fact.Par = par;
      fact.Edits = Edits;
      fact.Value = test(*Doc.Par(par));
    }
    return fact.Value;
  }
  // Where a paragraph can hold no file path or no address, none is looked for.
  mutable TParFact PathFact{}, UrlFact{};
  bool MayHoldPath(std::int32_t par) const { return ParFact(PathFact, par, MayHoldFilePath); }
  bool MayHoldUrl(std::int32_t par) const { return ParFact(UrlFact, par, ::MayHoldUrl); }
  // The end of the word (or address) at an offset.
  std::int32_t WordEnd(std::int32_t par, std::int32_t offset) {
    if (MayHoldUrl(par)) {
      TDocSpan url;
      TDocPosition p;
      MakePosition(par, offset, p);
      Doc.FindUrlAt(p, url);
      if (url.Length > 0) return url.Start.Offset + url.Length;
    }
    const TPar& paragraph = *Doc.Par(par);
    const std::int32_t last = paragraph.CharCount() - 1;
    const auto* text = reinterpret_cast<const std::uint8_t*>(paragraph.PlainText.Data());
    while (offset < last && !IsDelimiter(text[offset])) ++offset;
    return offset;
  }

  // The character at an offset, 0 outside the paragraph (as the rules read it).
  std::uint8_t RuleChar(const TPar& paragraph, std::int32_t offset) const {
    if (offset < 0 || offset >= paragraph.CharCount()) return 0;
    return static_cast<std::uint8_t>(paragraph.PlainText.Data()[offset]);
  }
  // The quote and space rules find nothing to do at the offset: what they look at first is not
  // there (a straight quote, or an apostrophe before the word, for quotes; blanks around the
  // offset to remove; a punctuation mark before it to space; a space before it to harden), or
  // the space rules' own tests say so. No operation is run for them then.
  // The first straight or opening single quote of a paragraph, as the text was after a count
  // of edits.
  mutable std::int32_t ApostrophePar = -1, FirstApostrophe = 0;
  mutable std::int64_t ApostropheEdits = -1;
  // What the space rules' tests said at an offset, as the text was after a count of edits (the
  // rules at an offset are asked one after the other).
  mutable std::int32_t IdlePar = -1, IdleOffset = -1;
  mutable std::int64_t IdleEdits = -1;
  mutable std::uint16_t IdleRules = 0;
  // A space rule has nothing to look at (pos: the offset within the paragraph).
  bool NothingToSpace(int rule, const TPar& p, std::int32_t pos) const {
    const std::uint8_t before = RuleChar(p, pos - 1);
    switch (rule) {
      case arRemoveSpaces: {
        const std::uint8_t at = RuleChar(p, pos);
        if (at >= 2 && at <= 8) return pos == 0 || !(IsSpacingBlank(before) || before == pcTab || before == 16);
        return (pos == 0 || !IsSpacingBlank(before)) && !(pos < p.CharCount() - 1 && IsSpacingBlank(at));
      }
      case arAddSpaces:
        return pos <= 0 || before == '\'' || before < 32 || IsSpacingBlank(before) || !IsWordSeparator(before);
      case arNoBreakSpaces: return pos <= 0 || before != ' ';
      default: return false;
    }
  }
  bool SpaceRuleIdle(int rule, std::int32_t par, std::int32_t offset) const {
    const TPar& p = *Doc.Par(par);
    const std::int32_t pos = std::clamp(offset, 0, p.CharCount());
    switch (rule) {
      case arQuotes: {
        const std::uint8_t before = RuleChar(p, pos - 1);
        if (pos > 0 && (before == '"' || before == '\'')) return false;
        if (ApostrophePar != par || ApostropheEdits != Edits) {
          const auto* text = reinterpret_cast<const std::uint8_t*>(p.PlainText.Data());
          const auto* end = text + p.CharCount();
          ApostrophePar = par;
          ApostropheEdits = Edits;
          FirstApostrophe = static_cast<std::int32_t>(
              std::find_if(text, end, [](std::uint8_t c) { return c == '\'' || c == 0x91; }) - text);
        }
        return FirstApostrophe >= pos;
      }
      case arRemoveSpaces:
      case arAddSpaces:
      case arNoBreakSpaces: {
        if (NothingToSpace(rule, p, pos)) return true;
        // Most often the one space between two words, which stays: the rules' tests, asked once
        // for the offset.
        if (IdlePar != par || IdleOffset != offset || IdleEdits != Edits) {
          std::uint16_t asked = 0;
          for (const int r : {arRemoveSpaces, arAddSpaces, arNoBreakSpaces})
            if (!NothingToSpace(r, p, pos)) asked |= RuleBit(r);
          IdleRules = AutoCorrectIdleSpaceRules(Doc, Manager, Position(par, offset), asked);
          IdlePar = par;
          IdleOffset = offset;
          IdleEdits = Edits;
        }
        return (IdleRules & RuleBit(rule)) != 0;
      }
      default: return false;
    }
  }

  void Undo() {
    PostActionsMerged = false;
    if (AutoCorrectAll) {
      TFlagScope noScroll(Doc, dsNoCaretScroll, true);
      Doc.Undo(true);
    } else {
      Doc.Undo(true);
    }
    Doc.ClearRedoHistory();
    TAutocorrectLanguageMemo::Forget();
  }

  // What the empty operation of a rule that found nothing to do at (par, offset) would have
  // left behind.
  void PassOver(std::int32_t par, std::int32_t offset) {
    TDocPosition position;
    MakePosition(par, offset, position);
    Doc.SetFlag(dsOperationCommitted, false);
    Doc.SetFlag(dsMessageShown, false);
    Doc.Caret = position;
    Doc.PendingPostActions.Caret = position;
    // Merged once, the pending actions only move the caret of the next merges.
    if (PostActionsMerged)
      Doc.PostActions.Caret = position;
    else
      Doc.MergePostActions();
    PostActionsMerged = true;
  }

  // One rule at (par, offset), tried without an operation before (it may change the text);
  // false when the run was cancelled.
  bool TryRule(int rule, std::int32_t par, std::int32_t& offset) {
    TAutoCorrectAtParams params;
    MakePosition(par, offset, params.Position);
    params.Mode = static_cast<std::uint8_t>(rule);
    PostActionsMerged = false;
    ClearAutocorrectReport(AutocorrectReport());
    const std::int32_t serial = Doc.GetLastOperationSerial();
    {
      TFlagScope keepLanguage(Doc, dsKeepTypingLanguage, true);
      std::optional<TFlagScope> noScroll;
      if (AutoCorrectAll) noScroll.emplace(Doc, dsNoCaretScroll, true);
      Doc.ExecuteOperation(ocAutoCorrectAt, &params);
    }
    if (Doc.GetLastOperationSerial() == serial) return true;
    ++Edits;
    TAutocorrectLanguageMemo::Forget();
    const TAutocorrectAt_Report report = AutocorrectReport();
    const std::int32_t language = LanguageAt(Doc, params.Position);
    TAutocorrectLangOptions& options = Manager.GetLangOptions(language);
    std::uint8_t* answers = AutocorrectRuleAnswers();
    AnsiString key;
    std::uint8_t keyAnswer = 0;
    if (rule == arReplacementPairs) {
      if (report.PairIndex >= 0) {
        TReplaceText_Pair pair;
        options.GetPair(report.PairIndex, pair);
        key = pair.Replace;
      } else {
        key = WideToAnsi(report.PairKey);
      }
      for (const auto& [k, a] : options.RunAnswers)
        if (k == key) keyAnswer = a;
    }
    std::uint8_t answer;
    if (AutoCorrectAll) {
      if (rule == arReplacementPairs)
        answer = keyAnswer == 0 || keyAnswer == 1 ? acaAccept : acaReject;
      else
        answer = answers[rule] == 1 ? acaAccept : acaReject;
    } else {
      const std::uint8_t known = rule == arReplacementPairs ? keyAnswer : answers[rule];
      if (known == 1) {
        answer = acaAccept;
      } else if (known != 0) {
        answer = acaReject;
      } else {
        Host.CentreCaret(Doc);
        answer = Host.Ask(Doc, AutocorrectChangeDescription(rule, report, Manager, language), AnsiToWide(report.Word),
                          language, false);
        TAutocorrectLanguageMemo::Forget();  // the popup shows the change through undo and redo
        PopupAsked = true;
        if (answer < acaAccept || answer > acaCancel) answer = acaCancel;
      }
    }
    auto remember = [&](std::uint8_t value) {
      if (rule != arReplacementPairs) {
        answers[rule] = value;
        return;
      }
      for (auto& [k, a] : options.RunAnswers)
        if (k == key) {
          a = value;
          return;
        }
      options.RunAnswers.emplace_back(key, value);
    };
    switch (answer) {
      case acaAcceptAll: remember(1); [[fallthrough]];
      case acaAccept: Accept(rule, report, par, offset); break;
      case acaAutoCorrectAll:
        for (int r = 0; r < 15; ++r)
          if (answers[r] == 0) answers[r] = 1;
        Accept(rule, report, par, offset);
        AutoCorrectAll = true;
        break;
      case acaRejectAll: remember(2); [[fallthrough]];
      case acaReject:
        Undo();
        if (rule == arRemoveSpaces) offset = report.SpacesEnd;
        break;
      default:
        Undo();
        Cancelled = true;
        return false;
    }
    {
      TFlagScope quiet(Doc, dsQuietClearSelection, true);
      Doc.ClearSelection(0);
    }
    return true;
  }

  void Accept(int rule, const TAutocorrectAt_Report& report, std::int32_t par, std::int32_t& offset) {
    if (Doc.Caret.Par == par)
      offset = Doc.Caret.Offset + (rule == arAddSpaces && report.SpaceBefore ? 1 : 0);
    ++Changes;
    if (Changes > 1)
      if (TOperation* last = Doc.HistoryOperation(Doc.UndoIndex)) last->UndoWithPrevious = 1;
  }

  // The rules that would return at once, left out before an operation is run for them: those
  // switched off or rejected for the run, the list rule away from the paragraph's end, and the
  // language-specific rules the language at the position does not have or use.
  // The rules switched off in the options (they stay as they are while the run goes on); made
  // for each paragraph.
  std::uint16_t SwitchedOff = 0;
  void ReadSwitches() {
    SwitchedOff = 0;
    if (const TOptions* o = Options()) {
      const TAutocorrectOptions& a = o->Autocorrect;
      const std::pair<int, bool> off[] = {{arReplacementPairs, a.ReplTxt},  {arTwoInitialCapitals, a.IniCaps},
                                          {arCapsLock, a.CapsLock},         {arSentenceCapital, a.CapSent},
                                          {arRemoveSpaces, a.RmvSpcs},      {arAddSpaces, a.RmvSpcs},
                                          {arNoBreakSpaces, a.RmvSpcs},     {arOrdinals, a.SuperscriptOrdinals},
                                          {arFractions, a.ScriptFract},     {arHyperlinks, a.FmtURL},
                                          {arLists, a.AutoLists}};
      for (const auto& [rule, on] : off)
        if (!on) SwitchedOff |= RuleBit(rule);
    }
  }
  std::uint16_t WithoutIdleRules(std::uint16_t set, std::int32_t par, std::int32_t offset) {
    const std::uint8_t* answers = AutocorrectRuleAnswers();
    for (int rule = 0; rule <= 14; ++rule)
      if (answers[rule] == 2) set &= static_cast<std::uint16_t>(~RuleBit(rule));
    set &= static_cast<std::uint16_t>(~SwitchedOff);
    if (offset < Length(par) - 1) set &= static_cast<std::uint16_t>(~RuleBit(arLists));
    set &= static_cast<std::uint16_t>(~RuleBit(arLanguageFlag2));  // it only changes how pairs match
    const std::uint16_t flagRules = RuleBit(arLanguageFlag0) | RuleBit(arLanguageFlag1);
    if ((set & flagRules) != 0) {
      TDocPosition p;
      MakePosition(par, offset, p);
      const TAutocorrectLangOptions& o = Manager.GetLangOptions(LanguageAt(Doc, p));
      for (int bit = 0; bit < 2; ++bit)
        if (o.LangFlagsRow < 0 || bit >= o.LangFlagsCount() || (o.Flags & (1 << bit)) == 0)
          set &= static_cast<std::uint16_t>(~RuleBit(arLanguageFlag0 + bit));
    }
    return set;
  }

  bool ProcessParagraph(std::int32_t par) {
    Host.StepProgress(Processed);
    ++Processed;
    if (Doc.Par(par) == nullptr) return !Cancelled;
    ReadSwitches();
    for (int pass = 1; pass <= 2 && !Cancelled; ++pass) {
      std::int32_t offset = std::min(WordEnd(par, 0) + 1, Length(par) - 1);
      while (!Cancelled && offset < Length(par)) {
        std::uint16_t set = 0;
        if (pass == 2) {
          for (const int rule : {4, 5, 6, 7, 11}) set |= RuleBit(rule);
        } else if (offset < 2) {
          set = RuleBit(arReplacementPairs);
        } else if (IsDelimiter(At(par, offset - 2))) {
          set = RuleBit(arReplacementPairs);
          if (MayHoldUrl(par)) {
            TDocSpan url;
            TDocPosition p;
            MakePosition(par, offset - 2, p);
            Doc.FindUrlAt(p, url);
            if (url.Length > 0) set |= RuleBit(arHyperlinks);
          }
        } else {
          for (const int rule : {0, 1, 2, 3, 8, 9, 10, 11, 12, 13, 14}) set |= RuleBit(rule);
        }
        set = WithoutIdleRules(set, par, offset);
        // Most rules find nothing to do at most words: they are tried together without an
        // operation, in their order, and the first that may change the text runs as its
        // operation; the rules after it are tried again where it left the text.
        for (int from = 0; from <= 14;) {
          std::uint16_t tried = 0;
          for (int rule = from; rule <= 14; ++rule)
            if ((set & RuleBit(rule)) != 0 && !(pass == 2 && SpaceRuleIdle(rule, par, offset)))
              tried |= RuleBit(rule);
          if (tried == 0) {
            // The rules left out as idle here would have left the caret at the offset.
            if ((set & static_cast<std::uint16_t>(~(RuleBit(from) - 1))) != 0) PassOver(par, offset);
            break;
          }
          const int rule = AutoCorrectFirstRuleThatMayChange(Doc, Manager, Position(par, offset), tried);
          if (rule < 0 || (tried & (RuleBit(rule) - 1)) != 0) PassOver(par, offset);
          if (rule < 0) break;
          if (!TryRule(rule, par, offset)) return false;
          if (offset >= Length(par)) break;
          from = rule + 1;
        }
        // On to the next word end.
        if (offset < Length(par) - 1) {
          // A file path is looked for only at a delimiter (elsewhere it changes nothing).
          auto noPathHere = [&] {
            if (!MayHoldPath(par)) return true;
            TDocPosition p;
            MakePosition(par, offset, p);
            TDocSpan path;
            Doc.FindFilePathAt(p, path);
            return path.Length == 0;
          };
          if (IsDelimiter(At(par, offset)) && noPathHere()) {
            ++offset;
          } else {
            offset = WordEnd(par, offset);
            if (offset < Length(par) - 1) ++offset;
          }
        } else {
          ++offset;
        }
      }
    }
    return !Cancelled;
  }
};

}  // namespace

void IAutocorrectRunHost::ShowCompleted(std::int32_t changes) {
  char text[96];
  std::snprintf(text, sizeof text, "AutoCorrect complete.\r%d change(s) made.", static_cast<int>(changes));
  ShowInformation(text);
}

void IAutocorrectRunHost::CentreCaret(TDoc& doc) {
  constexpr int halfView = 1;  // the caret's line at half the view's height
  CaretServices().ScrollCaretIntoView(doc, halfView);
}

bool AutocorrectRunInProgress() { return RunFlag; }

std::vector<std::pair<std::int32_t, std::int32_t>> AutocorrectRunRanges(const TDoc& doc) {
  std::vector<std::pair<std::int32_t, std::int32_t>> ranges;
  if (doc.HasSelection()) {
    TCompoundFragment fragment;
    fragment.Assign(doc.Selection);
    for (std::int32_t i = 0; i < fragment.Count(); ++i) {
      const TDocRange& r = *fragment.GetRange(i);
      std::int32_t first = std::min(r.Start.Par, r.End.Par), last = std::max(r.Start.Par, r.End.Par);
      ranges.emplace_back(first, last);
    }
    std::sort(ranges.begin(), ranges.end());
    // A range reaching the paragraph before the next one's first joins it.
    for (std::size_t i = ranges.size(); i-- > 1;)
      if (ranges[i - 1].second >= ranges[i].first - 1) {
        ranges[i - 1].second = std::max(ranges[i - 1].second, ranges[i].second);
        ranges.erase(ranges.begin() + static_cast<std::ptrdiff_t>(i));
      }
    return ranges;
  }
  TDocRange r;
  doc.GetTextAndNotesRange(r);
  const std::int32_t caretPar = std::clamp(doc.Caret.Par, r.Start.Par, r.End.Par);
  if (r.Start.Par == caretPar) {
    ranges.emplace_back(r.Start.Par, r.End.Par);
  } else {
    ranges.emplace_back(caretPar, r.End.Par);
    ranges.emplace_back(r.Start.Par, caretPar - 1);
  }
  return ranges;
}

TAutocorrectRunResult AutoCorrectDocument(TDoc& doc, TAutocorrectManager& manager, bool autoCorrectAll) {
  TAutocorrectRunResult result;
  if (FindOperationBody(ocAutoCorrectAt) == nullptr || doc.ParCount() == 0) return result;
  struct TRunFlag {
    TRunFlag() { RunFlag = true; }
    ~TRunFlag() { RunFlag = false; }
  } runFlag;
  IAutocorrectRunHost& host = AutocorrectRunHost();
  const auto ranges = AutocorrectRunRanges(doc);
  std::int32_t total = 0;
  for (const auto& [first, last] : ranges) total += last - first + 1;
  doc.SetCaret(ranges.front().first, 0, 0, 4);

  TAutocorrectLanguageMemo languageMemo;
  TDocumentRun run{doc, manager, host};
  run.AutoCorrectAll = autoCorrectAll;
  std::uint8_t* answers = AutocorrectRuleAnswers();
  std::fill(answers, answers + 15, static_cast<std::uint8_t>(autoCorrectAll ? 1 : 0));
  host.BeginRun();
  const bool marksShown = host.FormattingMarksShown();
  if (!marksShown) host.ToggleFormattingMarks();
  host.StartProgress("Performing AutoCorrect ...", total);
  for (const auto& [first, last] : ranges) {
    for (std::int32_t par = first; par <= last && par < doc.ParCount() && !run.Cancelled; ++par) {
      if (!run.ProcessParagraph(par)) {
        run.Cancelled = true;
        break;
      }
      // Between paragraphs Esc on the popup (left with Cancel only) ends the run.
      if (run.PopupAsked && host.Ask(doc, WideString(), WideString(), 0, true) == acaCancel) run.Cancelled = true;
      TAutocorrectLanguageMemo::Forget();
    }
    if (run.Cancelled) break;
  }
  host.EndProgress(!run.Cancelled);
  if (!marksShown) host.ToggleFormattingMarks();
  host.EndRun();
  for (auto& language : manager.Languages) language->RunAnswers.clear();
  std::fill(answers, answers + 15, std::uint8_t{0});
  doc.PlaceCaret(doc.Caret, 4);
  result.Changes = run.Changes;
  result.Cancelled = run.Cancelled;
  result.Paragraphs = run.Processed;
  if (!run.Cancelled) host.ShowCompleted(run.Changes);
  return result;
}

WideString AutocorrectChangeDescription(int rule, const TAutocorrectAt_Report& report, TAutocorrectManager& manager,
                                        std::int32_t language) {
  switch (rule) {
    case arReplacementPairs: {
      WideString with = report.PairWith;
      if (report.SuperscriptStart != -1) {
        WideString plain = with;
        if (const std::size_t p = plain.find(u"^^"); p != WideString::npos) plain.erase(p, 2);
        if (plain == report.PairKey) return Widen("Superscript the abbreviated part");
      }
      WideString text = Widen("Replace\r\"%s\" with\r\"%t\"");
      text.replace(text.find(u"%s"), 2, ShowNoBreakMarks(report.PairKey));
      text.replace(text.find(u"%t"), 2, ShowNoBreakMarks(with));
      return text;
    }
    case arTwoInitialCapitals: return Widen("Correct two initial capitals");
    case arCapsLock: return Widen("Correct accidental use of CAPS LOCK key");
    case arSentenceCapital: return Widen("Capitalize first letter of sentence");
    case arQuotes: {
      if (report.OldQuote == '\'') {
        WideString quote;
        AnsiToWideInCodePage(AnsiString(1, static_cast<char>(report.NewQuote)), 1252, quote);
        return Format1("Replace straight '\rwith curly %s", quote);
      }
      static const char* const styles[] = {"\x93" "curly\x94", "\xAB" "French\xBB", "\x84" "German\x93",
                                           "\xBB" "German guillemets\xAB"};
      WideString style;
      AnsiToWideInCodePage(styles[manager.GetLangOptions(language).Quotes & 3], 1252, style);
      return Format1("\"Straight\" quote\rReplace with %s quote", style);
    }
    case arRemoveSpaces: return Widen("Spare space(s) or tab(s) - Remove");
    case arAddSpaces: return Widen("Add missing space(s)");
    case arNoBreakSpaces: return Widen("Replace ordinary space\rwith nonbreaking space");
    case arOrdinals: return Widen("Ordinal - Format abbreviation with superscript");
    case arFractions: {
      WideString text = Widen("Fraction - Format with super/sub script (%s)");
      text.replace(text.find(u"%s"), 2, u"\u00BD");
      return text;
    }
    case arHyperlinks: return Widen("Format hyperlink");
    case arLists: return Widen("Replace manual bulleting or numbering with automatic");
    default: {
      const auto names = AutocorrectLangFlagNames(manager.GetLangOptions(language).LangFlagsRow);
      const std::size_t n = static_cast<std::size_t>(rule - arLanguageFlag0);
      return n < names.size() ? Widen(names[n]) : WideString();
    }
  }
}

std::vector<AnsiString> AutocorrectLangFlagNames(std::int32_t row) {
  switch (row) {
    case 0:
      return {"Replace \"ae\" with \"\xE6\", \"oe\" with \"\x9C\"", "Separate thousands with spaces",
              "Accept unaccented UPPERCASE characters (EDITION)"};
    case 1: return {"Replace \"a\" and \"o\" in ordinals with \"\xAA\" and \"\xBA\" (\"1o\" >> \"1\xBA\")"};
    default: return {};
  }
}
