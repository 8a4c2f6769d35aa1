// A small document for the format, selection and caret tests: mixed formats, a hyperlink,
// a note reference, nested fields at a paragraph start, a page break, a picture, note texts
// and paragraphs in every story; with recording stand-ins for the services the code asks.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/Caret.h"
#include "document/CharFormatAt.h"
#include "document/DocView.h"
#include "document/Document.h"
#include "document/EditServices.h"
#include "document/ShellServices.h"
#include "foundation/Content.h"
#include "platform/Caret.h"

namespace caretfixture {

// Builds a content stream item by item.
class TContent {
 public:
  TContent& Text(const std::string& s) {
    bytes_.AppendBlock(s.data(), static_cast<std::int32_t>(s.size()));
    return *this;
  }
  TContent& Attr(int code, std::int32_t value) {
    AppendTag(bytes_, static_cast<std::uint8_t>(code), value);
    return *this;
  }
  TContent& Start(std::int32_t field) { return Attr(tcExtentStart, field); }
  TContent& End(std::int32_t field) { return Attr(tcExtentEnd, field); }
  TContent& Special(std::uint8_t plainCode) { return Attr(tcSpecialChar, plainCode); }
  TContent& Picture(std::int32_t handle) { return Attr(tcPicture, handle); }
  TContent& Mark() { return Special(pcParEnd); }
  void SetInto(TPar& par) { par.SetContent(bytes_); }

 private:
  TMemory bytes_;
};

// Field handles of the fixture.
inline constexpr std::int32_t fLink = 1;       // hyperlink in paragraph 0
inline constexpr std::int32_t fNote = 2;       // note reference in paragraph 1
inline constexpr std::int32_t fOuter = 3;      // hyperlink at the start of paragraph 2
inline constexpr std::int32_t fInner = 4;      // hyperlink inside fOuter
inline constexpr std::int32_t fBookmark = 5;   // bookmark in paragraph 3
inline constexpr std::int32_t fSymbol = 6;     // SYMBOL field in paragraph 3
inline constexpr std::int32_t fFootText1 = 7;  // note text of the footnote paragraph 7
inline constexpr std::int32_t fFootText2 = 8;  // note text of the footnote paragraph 8
inline constexpr std::int32_t fEndText = 9;    // note text of the endnote paragraph 9

struct TFakeEdit : IEditServices {
  std::map<std::int32_t, int> Kinds;
  int FieldKind(const TDoc*, std::int32_t field) override {
    auto found = Kinds.find(field);
    return found == Kinds.end() ? fkField : found->second;
  }
  bool IsSymbolField(const TDoc*, std::int32_t field) override { return field == fSymbol; }
};

struct TFakeTyping : ITypingFormatServices {
  std::map<std::int32_t, int> Types;
  int Mode = 0;
  std::int32_t Highlight = 0x00FFFF;
  int FieldType(const TDoc& doc, std::int32_t field) override {
    auto found = Types.find(field);
    return found == Types.end() ? ITypingFormatServices::FieldType(doc, field) : found->second;
  }
  int PointerMode() override { return Mode; }
  std::int32_t LastHighlightColor() override { return Highlight; }
};

struct TFakeCaret : ICaretServices {
  platform::TRecordingCaret Caret;
  bool HasWindow = false;
  bool InView = true;
  int Scrolls = 0;
  int LastScrollMode = -1;
  int CaretShows = 0;
  int Selections = 0;
  int SpellChecks = 0;
  std::vector<std::pair<std::int32_t, std::int32_t>> DrawnLines;  // paragraph, line
  std::vector<TDocRange> Urls;
  TPoint Origin{5, 7};
  // With a view height, a range is visible when its start or end paragraph's caret line
  // (CaretY = paragraph * 20) lies in the view; without one everything is visible.
  std::int32_t ViewHeight = 0;
  int Paginations = 0;
  std::vector<std::int32_t> LocateHints;  // Line on entry of every LocatePosition

  void LocatePosition(TDoc& doc, TDocPosition& position, bool preferPrevious) override {
    LocateHints.push_back(position.Line);
    ICaretServices::LocatePosition(doc, position, preferPrevious);
  }
  void CompletePagination(TDoc&) override { ++Paginations; }
  bool IsRangeVisible(TDoc& doc, const TDocRange& range) override {
    if (ViewHeight == 0) return true;
    auto inView = [&](std::int32_t par) {
      return par * 20 >= doc.ScrollOrigin.Y && par * 20 < doc.ScrollOrigin.Y + ViewHeight;
    };
    return inView(range.Start.Par) || inView(range.End.Par);
  }

  platform::ISystemCaret* SystemCaret(TDoc&) override { return HasWindow ? &Caret : nullptr; }
  TPoint TextAreaOrigin(TDoc&) override { return Origin; }
  bool IsCaretInView(TDoc&) override { return InView; }
  void UpdateCaretPosition(TDoc& doc) override {
    doc.CaretX = doc.Caret.Offset * 10;
    doc.CaretY = doc.Caret.Par * 20;
  }
  void GetCaretShape(TDoc&, int& width, int& height, int& slant) override {
    width = 2;
    height = 16;
    slant = 0;
  }
  void ScrollCaretIntoView(TDoc&, int mode) override {
    ++Scrolls;
    LastScrollMode = mode;
  }
  bool RequestCaretShow(TDoc&) override {
    ++CaretShows;
    return true;
  }
  std::int32_t LastVisiblePage(TDoc&) override { return 100; }
  void SelectionChanged(TDoc&) override { ++Selections; }
  void CheckPendingSpellcheckWord(TDoc&, bool) override { ++SpellChecks; }
  void DrawLine(TDoc&, const TDocPosition& line, bool&) override {
    DrawnLines.emplace_back(line.Par, line.Line);
  }
  bool GetUrlAt(TDoc&, const TDocPosition& p, TDocRange& url) override {
    for (const TDocRange& r : Urls) {
      if (IsPositionInRange(p, r)) {
        url = r;
        return true;
      }
    }
    return false;
  }
};

// The document window's view area, for code that asks its height.
struct TFakeWindow : IDocWindowServices {
  std::int32_t Height = 0;
  std::int32_t ViewHeight(const TDoc&) override { return Height; }
};

struct TCountingShell : IShellServices {
  int Requests = 0;
  void RequestUIUpdate() override { ++Requests; }
};

// Paragraphs of the fixture document (global indices).
inline constexpr std::int32_t pFormats = 0;  // "ab" bold "cd" plain " " [link "link"] "xy"
inline constexpr std::int32_t pNote = 1;     // "see" [note ref, raised] " more"
inline constexpr std::int32_t pNested = 2;   // [[outer [inner "in"] "ner"]] "out"
inline constexpr std::int32_t pWords = 3;    // "a, b don't go www.ex.com/p now"
inline constexpr std::int32_t pBreak = 4;    // "abc" page break "def"
inline constexpr std::int32_t pPicture = 5;  // "pic" picture
inline constexpr std::int32_t pHighlight = 6;  // "hi" highlighted, "lo"
inline constexpr std::int32_t pFootnote = 7;   // [note text "note one" mark]
inline constexpr std::int32_t pFootnote2 = 8;  // [note text "note two" mark]
inline constexpr std::int32_t pEndnote = 9;    // [note text "end" mark]
inline constexpr std::int32_t pHeader = 10;

inline constexpr std::int32_t Red = 0x0000FF;
inline constexpr std::int32_t Yellow = 0x00FFFF;

class TCaretFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Edit.Kinds = {{fNote, fkNoteReference}, {fBookmark, fkBookmark}, {fFootText1, fkNoteText},
                  {fFootText2, fkNoteText}, {fEndText, fkNoteText}};
    Typing.Types = {{fLink, FieldTypeHyperlink}, {fOuter, FieldTypeHyperlink}, {fInner, FieldTypeHyperlink}};

    Doc = std::make_unique<TDoc>(true);
    const std::int32_t autoColor = DefaultCharFormat.TextColor;
    TContent()
        .Text("ab").Attr(cfBold, 1).Text("cd").Attr(cfBold, 0).Text(" ")
        .Start(fLink).Attr(cfUnderline, 1).Attr(cfTextColor, Red).Text("link").End(fLink)
        .Attr(cfUnderline, 0).Attr(cfTextColor, autoColor).Text("xy").Mark()
        .SetInto(*Doc->Par(0));
    TContent()
        .Text("see").Start(fNote).Attr(cfSuperSub, 1).Special(pcNoteNumber).End(fNote)
        .Attr(cfSuperSub, 0).Text(" more").Mark()
        .SetInto(*Doc->AppendNewPar(stMain));
    TContent()
        .Start(fOuter).Start(fInner).Attr(cfUnderline, 1).Text("in").End(fInner).Text("ner").End(fOuter)
        .Attr(cfUnderline, 0).Text("out").Mark()
        .SetInto(*Doc->AppendNewPar(stMain));
    TContent().Text("a, b don't go www.ex.com/p now").Mark().SetInto(*Doc->AppendNewPar(stMain));
    TContent().Text("abc").Special(pcPageBreak).Text("def").Mark().SetInto(*Doc->AppendNewPar(stMain));
    TContent().Text("pic").Picture(1).Mark().SetInto(*Doc->AppendNewPar(stMain));
    TContent()
        .Attr(cfHighlight, Yellow).Text("hi").Attr(cfHighlight, NoHighlight).Text("lo").Mark()
        .SetInto(*Doc->AppendNewPar(stMain));
    // A note text holds its paragraphs; its end tag follows the final paragraph mark.
    TContent().Start(fFootText1).Text("note one").Mark().End(fFootText1).SetInto(*Doc->AppendNewPar(stFootnotes));
    TContent().Start(fFootText2).Text("note two").Mark().End(fFootText2).SetInto(*Doc->AppendNewPar(stFootnotes));
    TContent().Start(fEndText).Text("end").Mark().End(fEndText).SetInto(*Doc->AppendNewPar(stEndnotes));
    TContent().Text("head").Mark().SetInto(*Doc->AppendNewPar(stHeadersFooters));
    for (std::int32_t i = 0; i < Doc->ParCount(); ++i) Doc->Par(i)->NormalizeTags();
  }
  void TearDown() override { Doc.reset(); }

  std::int32_t Len(std::int32_t par) const { return Doc->Par(par)->CharCount(); }
  TCharFormat FormatAt(std::int32_t par, std::int32_t offset) {
    TCharFormat f;
    Doc->GetCharFormatAt(TDocPosition{par, offset, 0, 0}, f);
    return f;
  }
  static TDocPosition Pos(std::int32_t par, std::int32_t offset, std::int32_t line = 0) {
    return TDocPosition{par, offset, 0, line};
  }
  static TDocRange Range(std::int32_t sp, std::int32_t so, std::int32_t ep, std::int32_t eo) {
    TDocRange r;
    MakeRange(sp, so, ep, eo, r);
    return r;
  }

  TFakeEdit Edit;
  TFakeTyping Typing;
  TFakeCaret Services;
  TCountingShell Shell;

 private:
  platform::TScopedService<IEditServices> editScope_{EditServicesSlot, Edit};
  platform::TScopedService<ITypingFormatServices> typingScope_{TypingFormatServicesSlot, Typing};
  platform::TScopedService<ICaretServices> caretScope_{CaretServicesSlot, Services};
  platform::TScopedService<IShellServices> shellScope_{ShellServicesSlot, Shell};

 protected:
  std::unique_ptr<TDoc> Doc;
};

}  // namespace caretfixture
