/*
 * Lays out one line of a paragraph at a time. TLineBuilder walks the content bytes from the offset
 * in the layout state, measures each item with the shared measuring state and hands it to Add,
 * which accepts it, ends the line before it, or cuts the line back to the last break. Optional,
 * automatic and inquired hyphenation work by restarting part of the line with hyphenation points
 * active. When the line ends, Run writes its end offsets to the state, where the next line begins.
 * The running character format lives in the measuring state, so lines have to be built in order.
 */
#include "view/Line.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "document/Document.h"
#include "document/FieldInstr.h"
#include "document/Fields.h"
#include "document/HyphenationServices.h"
#include "document/LanguageServices.h"
#include "platform/Locale.h"
#include "document/Pictures.h"
#include "document/Paragraph.h"
#include "document/Section.h"
#include "foundation/CharClasses.h"
#include "foundation/Content.h"
#include "foundation/Fonts.h"
#include "foundation/Kerning.h"
#include "foundation/TabTables.h"
#include "platform/CodePage.h"
#include "view/Measuring.h"
#include "view/Page.h"

namespace view {

namespace {

constexpr unsigned kBuildFlags = sfKerning | sfSuperSub | sfSmallCaps;
// Used when the tab table has no stop left. It lies beyond a left indent, so the hanging-indent
// rule in Tab can still replace it.
constexpr std::int32_t kFarStop = 0xFFFFFF;

// Tests the same codes that HasDecoration lists. The two have to change together: one sets
// Overhangs from tags met in the line, the other from the format the line starts with.
bool IsDecorationCode(int code) { return code == 6 || code == 7 || (code >= 11 && code <= 14); }

bool HasDecoration(const TCharFormat& f) {
  for (int code : {6, 7, 11, 12, 13, 14})
    if (f[code] != 0 && f[code] != NotSet) return true;
  return false;
}

// Zero and NotSet both count as off, so a format field left open behaves like one switched off.
bool IsSet(std::int32_t v) { return v != 0 && v != NotSet; }

std::int32_t FontWidth(std::uint8_t c) {
  const TSharedFont* font = Measuring().Font;
  return font != nullptr ? font->Widths[c] : 0;
}

// Whether the plain text before the character holds only column and page breaks.
bool OnlyPageBreaksBefore(const TPar& par, std::int32_t firstChar) {
  const std::int32_t n = std::min(firstChar, par.CharCount());
  for (std::int32_t i = 0; i < n; ++i) {
    const std::uint8_t c = par.PlainText[i];
    if (c != pcColumnBreak && c != pcPageBreak) return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Building

class TLineBuilder {
 public:
  // The raw data pointer is kept for the whole build, so the content must not be resized
  // meanwhile; Tab changes a byte in place. A limit beyond the content is cut to its size.
  TLineBuilder(TLine& line, TLayoutState& state, std::int32_t limit)
      : L(line), doc(line.Doc()), par(*line.Par), m(Measuring()), data(par.Content.Data()),
        size(std::min(limit, par.Content.Size())), state_(state) {}

  void Run();

 private:
  // Accepted leaves it to the caller to move pos past the item. EndBefore and Rewound have already
  // ended the line, and Restart has moved pos back, so callers must leave pos alone in those three
  // cases.
  enum class TAdd { Accepted, EndBefore, Rewound, Restart };

  TLine& L;
  TDoc& doc;
  TPar& par;
  TMeasuringState& m;
  std::uint8_t* data;
  std::int32_t size;
  TLayoutState& state_;
  // A byte offset into the content, while CharIndex counts plain-text characters. Format tags
  // advance pos without adding a character.
  std::int32_t pos = 0;
  bool wrap = true;
  bool inquiryLine = false;
  // Set once a blank or tab has gone past the right edge. The next item that overflows and is not
  // a blank then starts a new line without rewinding.
  bool hanging = false;
  // Set when the first item is wider than the line and was taken all the same. Without it such an
  // item would fit on no line and the layout would not advance.
  bool forced = false;
  // A picture fitted to the page is on the line; later items are refused even where they fit.
  bool fittedAlone = false;
  bool hasBreak = false;
  // The br fields describe the line as it stood just after the last break opportunity: characters,
  // content bytes, boundary, note references and overhang. Add restores them when it rewinds.
  std::int32_t brCount = 0;
  std::int32_t brContent = 0;
  std::int32_t brX = 0;  // the boundary at the break when it was found
  TField* brFoot = nullptr;
  TField* brEnd = nullptr;
  bool brOverhangs = false;
  // Heights given to a line on which nothing set a height, such as one holding only blanks or a
  // paragraph mark.
  std::int32_t emptyAscent = 0;
  std::int32_t emptyDescent = 0;
  TPendingTab tab;
  // A symbol field has switched the font for one character; symbolReturnFont is the font to go
  // back to after it.
  bool symbolPending = false;
  std::int32_t symbolReturnFont = 0;
  // Active hyphenation points belong to hyphWord. The flag also stops a second attempt, so one
  // overflow cannot restart the line without end.
  bool hyphenating = false;
  TDocSpan hyphWord;
  bool ended = false;
  // The character set of the last font a character was measured in.
  const TSharedFont* charsetFont_ = nullptr;
  int charset_ = 0;
  bool wide_ = false;

  // StartLine puts the left boundary into positions_, so it is not empty after that. A line of n
  // characters has n + 1 boundaries.
  std::int32_t LastX() const { return L.positions_.back(); }
  std::int32_t CharIndex() const { return L.FirstChar + L.CharCount; }
  void Reselect() {
    SelectFont(doc, m.Format, kBuildFlags);
    m.ReselectDue = false;
  }
  // Tags only mark the font as due, so several format tags in a row cost one selection, made when
  // the next character is measured.
  void ReselectIfDue() {
    if (m.ReselectDue) Reselect();
  }
  // Takes one snapshot per break: the first change after a break saves, later ones find Saved set.
  // Call it before changing m.Format, or a rewound line would hand the format of the text it gave
  // up to the next line.
  void SaveState() {
    if (m.Saved || L.CharCount == 0) return;
    m.Saved = true;
    m.SavedFormat = m.Format;
    m.SavedAscent = L.Ascent;
    m.SavedDescent = L.Descent;
    m.SavedBaseAscent = L.BaseAscent;
  }
  // CharCount must already be cut back, because a count of zero clears the heights. With no
  // snapshot the format has not changed since the break and stays. The font is selected again in
  // either case, since the refused item may have been measured in another one.
  void RestoreState() {
    if (m.Saved) {
      m.Format = m.SavedFormat;
      L.Ascent = m.SavedAscent;
      L.Descent = m.SavedDescent;
      L.BaseAscent = m.SavedBaseAscent;
      m.Saved = false;
    }
    if (L.CharCount == 0) L.Ascent = L.Descent = L.BaseAscent = 0;
    Reselect();
  }
  std::int32_t Spacing() const {
    return IsSet(m.Format.CharSpacing) ? TwipsToLayoutX(doc, m.Format.CharSpacing) : 0;
  }
  std::int32_t HyphenWidth() const { return FontWidth('-'); }

  void StartLine();
  void Walk();
  void Text(std::uint8_t b);
  void Tag(const TContentTag& tag, std::int32_t tagEnd);
  void Special(std::uint8_t code, std::int32_t tagEnd);
  void Tab(std::int32_t tagOffset, std::int32_t tagEnd);
  void Picture(std::uint8_t code, std::int32_t handle, std::int32_t tagEnd);
  void NoteMark(std::int32_t tagOffset, std::int32_t tagEnd);
  TAdd Add(std::uint8_t code, std::int32_t width, std::int32_t ascent, std::int32_t baseAscent,
           std::int32_t descent, std::int32_t itemStart, std::int32_t itemEnd, std::int32_t kern = 0,
           bool fitted = false);
  void AppendRaw(std::int32_t width);
  void ResolvePendingTab();
  void AddOptionalHyphenIfDue();
  void EndLine(std::int32_t contentEnd, bool optionalHyphen = true);
  void Finalize(bool optionalHyphen);
  bool HyphenateOverflowWord();
  void RecordSplit(bool rewinding);
  bool WordPositionIsPoint(std::int32_t charIndex) const;
  bool ZoneAllows() const;
};

void TLineBuilder::Run() {
  L.ContentOffset = state_.ContentOffset;
  L.FirstChar = state_.CharIndex;
  wrap = doc.StateFlags[dsNoWrapping] == 0;
  const THyphenationInquiry& q = doc.HyphenationInquiry;
  // True for the single line the document's hyphenation inquiry asks about; on it the word, its
  // language and the split position are reported back.
  inquiryLine = doc.StateFlags[dsHyphenationInquiry] != 0 && q.Par == par.Index() && q.Line == L.Index;
  // Has to come before the walk, which changes m.Format. The zoomed pass keeps the index that is
  // already stored.
  if (!IsZoomedPass(doc)) L.StartFormatIndex = doc.InternCharFormat(m.Format);
  StartLine();
  pos = L.ContentOffset;
  Walk();
  state_.ContentOffset = L.ContentOffset + L.ContentLength;
  state_.CharIndex = L.FirstChar + L.CharCount;
  // Hands back the format the line began with; the format at its end stays in m.Format.
  state_.Format = L.StartFormat();
}

void TLineBuilder::StartLine() {
  L.Hyphenated = false;
  L.CharCount = 0;
  L.ContentLength = 0;
  m.Saved = false;
  hyphenating = false;
  const TParFormat& pf = par.Format;
  const std::int32_t left = pf.LeftIndent == NotSet ? 0 : pf.LeftIndent;
  const std::int32_t first = pf.FirstIndent == NotSet ? 0 : pf.FirstIndent;
  std::int64_t startX = 0;
  if (OnlyPageBreaksBefore(par, L.FirstChar)) {
    startX = TwipsToLayoutX(doc, Clamp32(static_cast<std::int64_t>(left) + first));
    TPar* label = par.ListLabel.get();
    const std::int32_t rest = par.CharCount() - L.FirstChar;
    const bool breakFirst = rest > 0 && (par.PlainText[L.FirstChar] == pcColumnBreak ||
                                         par.PlainText[L.FirstChar] == pcPageBreak);
    // The label's width is left out only when a lone column or page break is all that remains of
    // the paragraph, so the number does not indent a line that holds just the break.
    if (label != nullptr && label->Content.Size() > 0 && label->LineCount() > 0 && (rest > 1 || !breakFirst)) {
      const auto* ll = LayoutLine(label->Line(0));
      if (ll != nullptr && !ll->XPositions().empty()) {
        // A centred or right-aligned number starts left of the number position by its shift.
        std::int64_t w = static_cast<std::int64_t>(ll->XPositions().back()) - ll->XPositions().front() -
                         label->LabelShift;
        // The label is scaled by zoom over 800: a width of 400 at zoom 100 becomes 50. A zoom of
        // zero or less counts as 100.
        if (IsZoomedPass(doc)) w = RoundDiv(w * (doc.Zoom > 0 ? doc.Zoom : 100), 800);
        startX += w;
      }
    }
  } else {
    startX = TwipsToLayoutX(doc, left);
  }
  L.positions_.assign(1, Clamp32(startX));
  L.Ascent = L.Descent = L.BaseAscent = 0;
  L.ZoomKey = NoZoomKey;
  // Starts with the heights of the font selected now, so a line that ends without a single
  // character still has a height.
  emptyAscent = m.CurrentAscent;
  emptyDescent = m.CurrentDescent;
  L.Overhangs = HasDecoration(m.Format);
  L.KeepsPositions = inquiryLine;
  L.SetNoteRefs(nullptr, nullptr);
}

// A zero byte opens a tag and other bytes are one character each. Every pass must move pos, move
// it back for a restart, or set ended; otherwise the loop would not stop.
void TLineBuilder::Walk() {
  while (!ended) {
    if (pos >= size) {
      EndLine(size);
      return;
    }
    if (data[pos] != 0) {
      Text(data[pos]);
      continue;
    }
    if (!IsTagAt(data + pos, size - pos)) {
      // Damaged bytes: nothing after them can be laid out; the line takes them all.
      EndLine(size);
      return;
    }
    TContentTag tag;
    tag.Code = data[pos + 1];
    tag.TabInfo = data[pos + 2];
    tag.Value = ReadTagValue(data + pos + 3);
    Tag(tag, pos + ContentTagSize);
  }
}

void TLineBuilder::Text(std::uint8_t b) {
  ReselectIfDue();
  const bool caps = IsSet(m.Format.SmallCaps) || IsSet(m.Format.AllCaps);
  // The upper-case form is used for measuring and kerning only. Add gets the original byte, which
  // its tests for blanks and breaks rely on.
  const std::uint8_t disp = caps ? UpperByte(b) : b;
  if (disp == 95) L.Overhangs = true;
  std::int32_t kern = 0;
  // The previous character comes from the plain text, because tags may lie between the two in the
  // content. The first character of a line gets no kerning.
  if (L.CharCount > 0 && m.Kerning != nullptr && CharIndex() > 0 && CharIndex() <= par.CharCount()) {
    std::uint8_t prev = par.PlainText[CharIndex() - 1];
    if (caps) prev = UpperByte(prev);
    kern = m.Kerning->GetKerning(prev, disp);
  }
  const std::int32_t spacing = Spacing();
  // With small caps, characters that are not lower-case letters are measured in the full-size
  // font. The small font is due again for the next item.
  if (IsSet(m.Format.SmallCaps) && !IsLowerByte(b)) {
    TCharFormat full = m.Format;
    full.SmallCaps = 0;
    SelectFont(doc, full, kBuildFlags);
    m.ReselectDue = true;
  }
  const TSharedFont* font = m.Font;
  // The symbol font is already selected, so this character is still measured in it. Only the
  // format goes back here, and the next item selects the old font.
  if (symbolPending) {
    m.Format.Font = symbolReturnFont;
    symbolPending = false;
    m.ReselectDue = true;
  }
  std::int32_t width = 0;
  if (font != nullptr) {
    // The character set is looked up again only when the font changes, not for each character of a
    // run.
    if (font != charsetFont_) {
      charsetFont_ = font;
      int charset = 0;
      TFontManager* fonts = FontManager();
      if (fonts != nullptr && font->Format.Font >= 0 && font->Format.Font < fonts->FontCount())
        charset = fonts->Font(font->Format.Font).Charset;
      charset_ = charset;
      wide_ = NeedsWideMeasure(charset, false);
    }
    const int charset = charset_;
    // Such character sets are measured through Unicode: the byte is converted by the font's code
    // page, with 1252 standing in for values below 1250. If the conversion fails the glyph width
    // stays 0.
    if (wide_) {
      int cp = platform::CodePageOfCharset(charset);
      if (cp < 1250) cp = 1252;
      WideString wide;
      const char c = static_cast<char>(disp);
      if (platform::MultiByteToWide(cp, std::string_view(&c, 1), wide) && !wide.empty())
        width = std::max(0, font->Handle->PixelAdvance(wide[0]));
    } else {
      width = font->Widths[disp];
    }
  }
  width += spacing;
  const TAdd r = Add(b, width, m.CurrentAscent, m.CurrentAscent, m.CurrentDescent, pos, pos + 1, kern);
  if (r == TAdd::Accepted) ++pos;
}

void TLineBuilder::Tag(const TContentTag& tag, std::int32_t tagEnd) {
  const int code = tag.Code;
  if (IsDecorationCode(code) && tag.Value != 0) L.Overhangs = true;
  switch (code) {
    case 0:
      // While a symbol waits for its character, a font tag must not replace the symbol font, so it
      // changes the font to return to.
      if (symbolPending) {
        symbolReturnFont = tag.Value;
      } else {
        SaveState();
        m.Format.Font = tag.Value;
        m.ReselectDue = true;
      }
      break;
    case 1:
    case 21:
      SaveState();
      m.Format[code] = SizeToLayout(doc, tag.Value);
      m.ReselectDue = true;
      break;
    case 8:
    case 22:
      break;
    // These two codes change the format but leave the selected font as it is.
    case 15:
    case 20:
      SaveState();
      m.Format[code] = tag.Value;
      break;
    // Special moves pos or ends the line itself, so this returns before the common step past the
    // tag.
    case tcSpecialChar:
    case tcReserved26:
    case tcReserved27:
      Special(static_cast<std::uint8_t>(tag.Value & 0xFF), tagEnd);
      return;
    case tcSectionBreak:
      Special(pcSectionBreak, tagEnd);
      return;
    case tcWideChar: {
      ReselectIfDue();
      if (symbolPending) {
        m.Format.Font = symbolReturnFont;
        symbolPending = false;
        m.ReselectDue = true;
      }
      std::int32_t width = 0;
      if (m.Font != nullptr) width = std::max(0, m.Font->Handle->PixelAdvance(static_cast<char16_t>(tag.Value & 0xFFFF)));
      width += Spacing();
      if (Add(pcWideChar, width, m.CurrentAscent, m.CurrentAscent, m.CurrentDescent, pos, tagEnd) == TAdd::Accepted)
        pos = tagEnd;
      return;
    }
    case tcPicture:
    case tcObject:
      Picture(static_cast<std::uint8_t>(code), tag.Value, tagEnd);
      return;
    case tcExtentStart: {
      const TField* field = doc.FieldHandles.Resolve(tag.Value);
      // A symbol field inside another that still waits is ignored, as it would overwrite the font
      // to return to.
      if (field != nullptr && field->Kind == fkField && field->FieldType == ftSymbol && !symbolPending) {
        AnsiString name;
        ParseSymbolInstruction(field->Instruction, name);
        if (!name.empty() && FontManager() != nullptr) {
          // LF_FACESIZE counts the terminating zero, so a name keeps at most one character less.
          if (name.size() > static_cast<std::size_t>(platform::LF_FACESIZE - 1))
            name.resize(static_cast<std::size_t>(platform::LF_FACESIZE - 1));
          // The return font has to be read before the next lines put the symbol font into the
          // format.
          symbolReturnFont = m.Format.Font;
          SaveState();
          m.Format.Font = FontManager()->FindOrAddFont(name, 1, false);
          symbolPending = true;
          m.ReselectDue = true;
        }
      }
      break;
    }
    // A note reference is counted at its end tag, that is, after its mark was accepted, so a mark
    // pushed to the next line does not leave its note on this one.
    case tcExtentEnd: {
      TField* field = doc.FieldHandles.Resolve(tag.Value);
      if (field != nullptr && field->Kind == fkNoteReference) {
        const bool endnote = field->NoteText != nullptr && field->NoteText->IsEndnote != 0;
        L.SetLastNoteRef(endnote, field);
      }
      break;
    }
    default:
      if (IsAttributeCode(code)) {
        SaveState();
        m.Format[code] = tag.Value;
        m.ReselectDue = true;
      }
      break;
  }
  pos = tagEnd;
}

void TLineBuilder::Special(std::uint8_t code, std::int32_t tagEnd) {
  const std::int32_t tagOffset = tagEnd - ContentTagSize;
  switch (code) {
    case pcParEnd:
    case 4:
    case 5: {
      // The tab is settled before the mark is added, so the mark's width is not counted as text
      // aligned at the tab.
      ResolvePendingTab();
      Reselect();
      // The mark is appended without a fit test, so it stays on a full line and does not open a
      // new one. In Windows-1252 0xB6 is the pilcrow and 0xA4 the currency sign.
      AppendRaw(FontWidth(code == pcParEnd ? 0xB6 : 0xA4));
      emptyAscent = m.CurrentAscent;
      emptyDescent = m.CurrentDescent;
      pos = tagEnd;
      return;
    }
    case pcSectionBreak:
    case pcColumnBreak:
    case pcLineBreak:
    case pcPageBreak: {
      ResolvePendingTab();
      AddOptionalHyphenIfDue();
      // In draft view a section, column or page break stands on a line of its own. If characters
      // precede it the line ends before its tag, and the next line, still empty, takes it here.
      if (doc.ViewMode != vmDraft || L.CharCount == 0 || code == pcLineBreak) {
        std::int32_t width = 0;
        if (code == pcLineBreak) {
          width = PixelsToLayoutX(doc, 11);
        } else {
          const std::int32_t minimum = IsZoomedPass(doc) ? RoundDiv(150LL * (doc.Zoom > 0 ? doc.Zoom : 100), 800) : 150;
          width = minimum;
          const std::int32_t align = par.Format.Alignment;
          // The break reaches to the right edge under these alignments, but is never narrower than
          // the minimum. Outside the zoomed pass, with width 5000, a break at 1200 becomes 3800
          // wide and one at 4950 gets 150.
          if (align == 0 || align == 3 || align == NotSet) width = std::max(minimum, Clamp32(static_cast<std::int64_t>(L.Width) - LastX()));
        }
        AppendRaw(width);
        Reselect();
        emptyAscent = m.CurrentAscent;
        emptyDescent = m.CurrentDescent;
        std::int32_t end = tagEnd;
        // End tags right behind the break are taken into this line, so a note reference closing
        // there is counted here and not on the next line.
        while (end + ContentTagSize <= size && IsTagAt(data + end, size - end) && data[end + 1] == tcExtentEnd) {
          TField* field = doc.FieldHandles.Resolve(ReadTagValue(data + end + 3));
          if (field != nullptr && field->Kind == fkNoteReference) {
            const bool endnote = field->NoteText != nullptr && field->NoteText->IsEndnote != 0;
            L.SetLastNoteRef(endnote, field);
          }
          end += ContentTagSize;
        }
        EndLine(end, false);
      } else {
        // The hyphen was already added above; passing false keeps Finalize from widening a
        // trailing optional hyphen twice.
        EndLine(tagOffset, false);
      }
      return;
    }
    case pcTab:
      Tab(tagOffset, tagEnd);
      return;
    case pcNoteNumber:
      NoteMark(tagOffset, tagEnd);
      return;
    case pcNoBreakSpace:
    case pcNoBreakHyphen:
    case pcEmDash:
    case pcEnDash:
    case pcOptionalHyphen:
    case pcEnSpace:
    case pcEmSpace:
    case pcQuarterEmSpace: {
      ReselectIfDue();
      // The em is the font's ascent plus descent. With 80 and 20 it is 100, so an en space is 50
      // wide and a quarter-em space 25.
      const std::int32_t em = m.CurrentAscent + m.CurrentDescent;
      std::int32_t width = 0;
      switch (code) {
        case pcNoBreakSpace: width = FontWidth(' '); break;
        case pcNoBreakHyphen:
        // For an optional hyphen this width counts only in the fit test; Add records it with no
        // width.
        case pcOptionalHyphen: width = FontWidth('-'); break;
        case pcEmDash: width = FontWidth(151); break;
        case pcEnDash: width = FontWidth(150); break;
        case pcEnSpace: width = em / 2; break;
        case pcEmSpace: width = em; break;
        default: width = em / 4; break;
      }
      width += Spacing();
      if (Add(code, width, m.CurrentAscent, m.CurrentAscent, m.CurrentDescent, tagOffset, tagEnd) == TAdd::Accepted)
        pos = tagEnd;
      return;
    }
    default:
      pos = tagEnd;  // ignored
      return;
  }
}

// Measures the whole note number as one character: "12" is two digits wide but has a single
// boundary. A question mark stands in when no reference is found.
void TLineBuilder::NoteMark(std::int32_t tagOffset, std::int32_t tagEnd) {
  ReselectIfDue();
  const TField* reference = nullptr;
  const int story = doc.StoryOf(par.Index());
  if (story == stFootnotes || story == stEndnotes) {
    // In a note story the reference is found through the note text's start tag, which has to be
    // the very first item of the paragraph.
    TContentCursor c(par.Content);
    if (c.IsTag() && c.Code() == tcExtentStart) {
      const TField* text = doc.FieldHandles.Resolve(c.Value());
      if (text != nullptr && text->Kind == fkNoteText) reference = text->NoteReference;
    }
  } else {
    // Elsewhere the search goes back over the tags directly before the mark and takes the nearest
    // start of a note reference. It stops at the first bytes that are not a tag.
    for (std::int32_t p = tagOffset - ContentTagSize; p >= 0 && IsTagAt(data + p, size - p); p -= ContentTagSize) {
      if (data[p + 1] != tcExtentStart) continue;
      const TField* f = doc.FieldHandles.Resolve(ReadTagValue(data + p + 3));
      if (f != nullptr && f->Kind == fkNoteReference) {
        reference = f;
        break;
      }
    }
  }
  std::int32_t width = 0;
  if (reference != nullptr && m.Font != nullptr)
    width = m.Font->TextWidth(reference->NumberText);
  else
    width = FontWidth('?');
  width += Spacing();
  L.Overhangs = true;
  if (Add(pcNoteNumber, width, m.CurrentAscent, m.CurrentAscent, m.CurrentDescent, tagOffset, tagEnd) == TAdd::Accepted)
    pos = tagEnd;
}

void TLineBuilder::Tab(std::int32_t tagOffset, std::int32_t tagEnd) {
  // An earlier aligned tab has to be settled first, since its widening moves LastX, from which the
  // next stop is sought.
  ResolvePendingTab();
  ReselectIfDue();
  const std::int32_t current = LayoutToTwipsX(doc, Clamp32(static_cast<std::int64_t>(LastX()) + 1));
  // Directly after another tab a stop at the current position does not count, so two tabs in a row
  // do not share one stop.
  const bool includeEqual = L.CharCount > 0 && CharIndex() > 0 && par.PlainText[CharIndex() - 1] != pcTab;
  TTabManager* tabs = TabManager();
  TTabStop stop = tabs != nullptr ? tabs->WorkTable.NextTab(current, includeEqual) : NoNextTab;
  std::int32_t stopPos = TabPosition(stop);
  int kind = TabKind(stop);
  int leader = TabLeader(stop);
  if (stop == NoNextTab) {
    stopPos = kFarStop;
    kind = tkLeft;
    leader = 0;
  }
  const TParFormat& pf = par.Format;
  const std::int32_t left = pf.LeftIndent == NotSet ? 0 : pf.LeftIndent;
  // The left indent of a hanging paragraph acts as a left stop on the first line. With a left
  // indent of 720 and a first indent of -360, a tab at 400 goes to 720, unless the next stop is
  // one of the paragraph's own at or before 720, such as 500.
  if (L.Index == 0 && pf.FirstIndent != NotSet && pf.FirstIndent < 0 && current < left) {
    const TTabTable* own = tabs != nullptr ? tabs->Table(pf.TabTable) : nullptr;
    const bool explicitBefore = stopPos <= left && own != nullptr && own->HasTabAt(stopPos);
    if (!explicitBefore) {
      stopPos = left;
      kind = tkLeft;
      leader = 0;
    }
  }
  if (par.LabelOwner != nullptr || kind == tkList) kind = tkLeft;
  // The kind goes into the low four bits of the tag's third byte and the leader into the high
  // four: kind 2 with leader 1 gives 18. The unzoomed pass writes this into the paragraph's
  // content.
  if (!IsZoomedPass(doc)) data[tagOffset + 2] = static_cast<std::uint8_t>((kind & 15) + 16 * (leader & 15));
  const std::int32_t stopX = TwipsToLayoutX(doc, stopPos);
  const std::int32_t distance = Clamp32(static_cast<std::int64_t>(stopX) - LastX());
  if (kind == tkLeft) {
    if (Add(pcTab, distance, m.CurrentAscent, m.CurrentAscent, m.CurrentDescent, tagOffset, tagEnd) == TAdd::Accepted)
      pos = tagEnd;
    return;
  }
  // Other kinds depend on the text that follows, so the tab enters with no width and
  // ResolvePendingTab widens it later. Start and index are read before Add changes them.
  const std::int32_t startX = LastX();
  const std::int32_t index = L.CharCount;
  if (Add(pcTab, 0, m.CurrentAscent, m.CurrentAscent, m.CurrentDescent, tagOffset, tagEnd) == TAdd::Accepted) {
    pos = tagEnd;
    tab.Active = true;
    tab.CharIndex = index;
    tab.StartX = startX;
    tab.StopX = stopX;
    tab.Distance = distance;
    tab.Kind = kind;
  }
}

void TLineBuilder::ResolvePendingTab() {
  if (!tab.Active) return;
  tab.Active = false;
  // Rewinding to a break can cut the tab off; its index then lies past the last character and
  // there is nothing to widen.
  if (tab.CharIndex >= L.CharCount) return;  // the tab left the line
  const std::int64_t w = static_cast<std::int64_t>(LastX()) - tab.StartX;
  std::int64_t widen = 0;
  const std::int64_t d = tab.Distance;
  int kind = tab.Kind;
  if (kind == tkDecimal) {
    // The separator of the user's notation; one outside ASCII has no single-byte form here.
    const WideChar separator = platform::DecimalSeparator();
    const std::uint8_t point = separator < 0x80 ? static_cast<std::uint8_t>(separator) : '.';
    std::int32_t found = -1;
    for (std::int32_t i = tab.CharIndex + 1; i < L.CharCount; ++i)
      if (L.CharAt(i) == point) {
        found = i;
        break;
      }
    if (found >= 0) {
      // Puts the left edge of the separator on the stop. For a tab at distance 1000 with the
      // separator 250 after its start, the tab becomes 750 wide.
      widen = d + tab.StartX - L.positions_[static_cast<std::size_t>(found)];
    } else {
      // A number without a separator is aligned by its right end.
      kind = tkRight;
    }
  }
  // With distance 1000 and text 600 wide, a centred tab becomes 700 wide, so the middle of the
  // text falls at 700 + 300 = 1000. A right tab becomes 400 wide. Text too wide for its stop
  // leaves the tab at zero.
  if (kind == tkCenter && w < 2 * d) widen = (2 * d - w) / 2;
  if (kind == tkRight && w < d) widen = d - w;
  if (widen <= 0) return;
  // Shifting starts at the tab's right boundary, so the tab grows and all text after it moves by
  // the same amount.
  L.positions_.ShiftFrom(static_cast<std::size_t>(tab.CharIndex) + 1, widen);
}

TObjectMetrics IObjectMetricsServices::Metrics(TDoc& doc, std::uint8_t /*code*/, std::int32_t handle) {
  TObjectMetrics m;
  const TDocObject* object = doc.ObjectHandles.Resolve(handle);
  // A handle that no longer resolves gives default metrics.
  if (object == nullptr) return m;
  m.Width = object->ObjWidth;
  m.Height = object->ObjHeight;
  m.ScaleX = object->ScaleX;
  m.ScaleY = object->ScaleY;
  m.FitToPage = object->FitToPage != 0;
  return m;
}

void IObjectMetricsServices::SetFittedScale(TDoc& doc, std::int32_t handle, std::int32_t percent) {
  if (TDocObject* object = doc.ObjectHandles.Resolve(handle)) object->FitScale = percent;
}

void TLineBuilder::Picture(std::uint8_t code, std::int32_t handle, std::int32_t tagEnd) {
  ReselectIfDue();
  // A picture can raise the ascent without a format tag, so the snapshot is needed here too;
  // otherwise its height would remain on a line that gave it up in rewinding.
  SaveState();
  const std::int32_t tagOffset = tagEnd - ContentTagSize;
  TObjectMetrics om = ObjectMetricsSlot.Get().Metrics(doc, code, handle);
  std::int64_t sx = om.ScaleX;
  std::int64_t sy = om.ScaleY;
  if (om.FitToPage && par.LabelOwner == nullptr) {
    const TSection* section = doc.PageSetupSectionOf(par.Index());
    const TPageSetup ps = section != nullptr ? section->PageSetup : TPageSetup{};
    const std::int64_t th = static_cast<std::int64_t>(ps.PageHeight) - ps.MarginTop - ps.MarginBottom;
    const std::int64_t tw = static_cast<std::int64_t>(ps.PageWidth) - ps.MarginLeft - ps.MarginRight;
    std::int64_t scale = 100;
    if (om.Height > 0 && th > 0) scale = std::min(scale, 100 * th / om.Height);
    // Takes the smaller of the two ratios. A picture 10000 wide and 16000 high in an area of 9000
    // by 12000 has ratios of 90 and 75, so both directions are scaled to 75 percent.
    if (om.Width > 0 && tw > 0) scale = std::min(100 * tw / om.Width, om.Height > 0 && th > 0 ? 100 * th / om.Height : INT32_MAX);
    // The lower bound of 1 keeps a huge picture from being scaled to nothing by the integer
    // division.
    scale = std::clamp<std::int64_t>(scale, 1, INT32_MAX);
    sx = sy = scale;
    ObjectMetricsSlot.Get().SetFittedScale(doc, handle, static_cast<std::int32_t>(scale));
  }
  std::int32_t w = TwipsToLayoutX(doc, Clamp32(std::max<std::int64_t>(0, om.Width) * sx / 100));
  std::int32_t h = TwipsToLayoutY(doc, Clamp32(std::max<std::int64_t>(0, om.Height) * sy / 100));
  // Both sizes must be positive because the width is derived by dividing by the height: a picture
  // of 300 by 150 in a bullet 170 high becomes 340 wide.
  if (par.LabelOwner != nullptr && om.Width > 0 && om.Height > 0) {
    // A picture bullet is 85 % of its label's font height tall, in the picture's proportions.
    const std::int32_t size = m.Format.FontSize > 0 && m.Format.FontSize != NotSet
                                  ? m.Format.FontSize
                                  : SizeToLayout(doc, DefaultCharFormat.FontSize);
    const std::int64_t font = std::abs(static_cast<std::int64_t>(FontHeightOf(doc, size, IsZoomedPass(doc))));
    h = Clamp32(std::max<std::int64_t>(1, font * 85 / 100));
    w = Clamp32(std::max<std::int64_t>(1, static_cast<std::int64_t>(om.Width) * h / om.Height));
  }
  // The picture stands on the baseline, so its full height is the ascent. The font's own ascent is
  // passed as the base ascent, which thus leaves the picture out.
  if (Add(pcObject, w, h, m.CurrentAscent, m.CurrentDescent, tagOffset, tagEnd, 0, om.FitToPage) == TAdd::Accepted) {
    pos = tagEnd;
    if (om.FitToPage) L.HasFittedPicture = true;
  }
}

// Adds a character without fit test, kerning or heights. Boundaries and CharCount must grow
// together, as elsewhere one indexes the other.
void TLineBuilder::AppendRaw(std::int32_t width) {
  L.positions_.push_back(Clamp32(static_cast<std::int64_t>(LastX()) + std::max(0, width)));
  ++L.CharCount;
}

bool TLineBuilder::ZoneAllows() const {
  if (doc.HyphenationZone <= 0) return true;
  // The gap is measured from the last break, or from the line's start if there is none. With a
  // zone of 360 twips, a gap of 200 is left ragged and one of 500 allows hyphenation.
  const std::int32_t x = L.positions_[static_cast<std::size_t>(hasBreak ? brCount : 0)];
  return LayoutToTwipsX(doc, Clamp32(static_cast<std::int64_t>(L.Width) - x)) > doc.HyphenationZone;
}

bool TLineBuilder::WordPositionIsPoint(std::int32_t charIndex) const {
  // Counts the word's letters up to and including this one, without optional hyphens. For a word
  // starting at 10, character 13 is the fourth; an optional hyphen at 12 makes it the third.
  std::int32_t k = charIndex - hyphWord.Start.Offset + 1;
  for (std::int32_t o : m.OptionalHyphens)
    if (o < charIndex) --k;
  return std::find(m.HyphenationPoints.begin(), m.HyphenationPoints.end(), k) != m.HyphenationPoints.end();
}

// Decides the fate of one measured item: first the width it needs, then whether it overflows, then
// refusal or acceptance. Only on acceptance are the boundaries, heights and break record updated.
TLineBuilder::TAdd TLineBuilder::Add(std::uint8_t code, std::int32_t width, std::int32_t ascent,
                                     std::int32_t baseAscent, std::int32_t descent, std::int32_t itemStart,
                                     std::int32_t itemEnd, std::int32_t kern, bool fitted) {
  const std::int32_t ci = CharIndex();
  bool hyphPoint = false;
  std::int64_t fitWidth = width;
  const bool inWord = hyphenating && ci >= hyphWord.Start.Offset && ci < hyphWord.Start.Offset + hyphWord.Length;
  if (inWord && code != pcOptionalHyphen && WordPositionIsPoint(ci) && ZoneAllows()) {
    hyphPoint = true;
    // The hyphen must fit behind the letter as well, or the line could not end at this point.
    fitWidth += HyphenWidth();
  } else if (inquiryLine && doc.StateFlags[dsHyphenationAnswer] != 0) {
    const TDocSpan& w = doc.HyphenationInquiry.Word;
    // During an answered inquiry the word may be split after any letter but its last, so each of
    // these needs room for a hyphen.
    if (ci >= w.Start.Offset && ci < w.Start.Offset + w.Length - 1) fitWidth += HyphenWidth();
  }
  if (wrap) {
    // An item that ends exactly at the width still fits.
    const bool overflow = static_cast<std::int64_t>(LastX()) + kern + fitWidth > L.Width;
    TAdd refuse = TAdd::Accepted;
    if (overflow) {
      // Blanks may hang past the right edge, so a space after the last word does not open the next
      // line.
      if (code == ' ' || code == pcEnSpace || code == pcEmSpace || code == pcQuarterEmSpace) {
        hanging = true;
      } else if (code == pcTab) {
        // The first tab past the edge may hang like a blank; one that follows something hanging
        // goes to the next line.
        if (hanging) refuse = TAdd::EndBefore;
        else hanging = true;
      } else if (hanging || forced || (L.CharCount > 0 && !hasBreak)) {
        refuse = TAdd::EndBefore;
      } else if (hasBreak) {
        refuse = TAdd::Rewound;
      } else {
        forced = true;
      }
    } else if (fittedAlone || (fitted && L.CharCount > 0)) {
      refuse = TAdd::EndBefore;
    }
    if (refuse == TAdd::EndBefore) {
      // With no break on the line the overflowing word is tried for hyphenation. On success the
      // whole line is built again from its start, this time with the points as breaks.
      if (!hasBreak && !fittedAlone && HyphenateOverflowWord()) {
        L.CharCount = 0;
        L.positions_.resize(1);
        L.SetNoteRefs(nullptr, nullptr);
        RestoreState();
        tab.Active = false;
        hanging = forced = false;
        pos = L.ContentOffset;
        return TAdd::Restart;
      }
      if (inquiryLine) RecordSplit(false);
      EndLine(itemStart);
      return TAdd::EndBefore;
    }
    if (refuse == TAdd::Rewound) {
      // Has to run before the line is cut back, because it takes the current character index as
      // the place of the overflow.
      const bool hyphenated = HyphenateOverflowWord();
      if (!hyphenated && inquiryLine) RecordSplit(true);
      L.CharCount = brCount;
      L.positions_.resize(static_cast<std::size_t>(brCount) + 1);
      // Kerning of the following character moves the boundary before it, so the boundary at the
      // break may no longer be the one recorded when the break was found.
      if (L.positions_.back() != brX) L.KeepsPositions = true;
      L.SetNoteRefs(brFoot, brEnd);
      L.Overhangs = brOverhangs;
      RestoreState();
      hanging = forced = false;
      if (hyphenated) {
        // After a rewind for hyphenation the walk resumes at the break, so a pending tab stays
        // active only if it lies before it.
        tab.Active = tab.Active && tab.CharIndex < brCount;
        pos = L.ContentOffset + brContent;
        return TAdd::Restart;
      }
      L.ContentLength = brContent;
      Finalize(true);
      return TAdd::Rewound;
    }
  }
  // Accepting.
  if (code == pcTab || code == pcNoBreakSpace || code == pcEnSpace || code == pcEmSpace ||
      code == pcQuarterEmSpace || code == ' ') {
    emptyAscent = ascent;
    emptyDescent = descent;
    ascent = baseAscent = descent = 0;
  }
  // Kerning shifts the boundary in front of the item, that is, the right edge of the character
  // before it.
  L.positions_.SetBack(Clamp32(static_cast<std::int64_t>(LastX()) + kern));
  // An optional hyphen stays invisible inside a line; AddOptionalHyphenIfDue widens it if the line
  // ends there.
  if (width < 0 || code == pcOptionalHyphen) width = 0;
  L.positions_.push_back(Clamp32(static_cast<std::int64_t>(LastX()) + width));
  // Raised text moves height from descent to ascent: ascent 200 and descent 50 with an offset of
  // 60 layout units give 260 and 0. The base ascent is not shifted, and exact line spacing ignores
  // the offset.
  if (!HasExactSpacing(par.Format) && IsSet(m.Format.VertOffset)) {
    const std::int32_t offset = TwipsToLayoutY(doc, Clamp32(static_cast<std::int64_t>(m.Format.VertOffset) * 20));
    ascent = Clamp32(std::max<std::int64_t>(0, static_cast<std::int64_t>(ascent) + offset));
    descent = Clamp32(std::max<std::int64_t>(0, static_cast<std::int64_t>(descent) - offset));
  }
  if (L.CharCount == 0) {
    L.Ascent = ascent;
    L.Descent = descent;
    L.BaseAscent = baseAscent;
  } else {
    L.Ascent = std::max(L.Ascent, ascent);
    L.Descent = std::max(L.Descent, descent);
    L.BaseAscent = std::max(L.BaseAscent, baseAscent);
  }
  // Compares before CharCount grows, so it is true when the last break lies directly before this
  // item.
  const bool directlyFollows = hasBreak && brCount == L.CharCount;
  ++L.CharCount;
  if (fitted) fittedAlone = true;
  // On the inquiry line an optional hyphen is a break only directly after another break; otherwise
  // it would end the word before the inquired split.
  if (hyphPoint || (IsBreakAfter(code) && (code != pcOptionalHyphen || !inquiryLine || directlyFollows))) {
    hasBreak = true;
    brCount = L.CharCount;
    brFoot = L.LastFootnoteRef();
    brEnd = L.LastEndnoteRef();
    brOverhangs = L.Overhangs;
    brX = LastX();
    // The format in force here belongs to the new break, so the next change has to take a new
    // snapshot.
    m.Saved = false;
    brContent = itemEnd - L.ContentOffset;
    L.ContentLength = brContent;
    L.Hyphenated = hyphPoint;
  }
  return TAdd::Accepted;
}

void TLineBuilder::AddOptionalHyphenIfDue() {
  if (L.CharCount == 0) return;
  const bool optional = L.CharAt(L.CharCount - 1) == pcOptionalHyphen && !inquiryLine;
  // The hyphen at the line's end has no character of its own, so its width is added to the last
  // one.
  if (L.Hyphenated || optional)
    L.positions_.SetBack(Clamp32(static_cast<std::int64_t>(LastX()) + HyphenWidth()));
}

void TLineBuilder::EndLine(std::int32_t contentEnd, bool optionalHyphen) {
  L.ContentLength = contentEnd - L.ContentOffset;
  Finalize(optionalHyphen);
}

void TLineBuilder::Finalize(bool optionalHyphen) {
  // Comes before the hyphen is added, which would otherwise count as text aligned at the tab.
  ResolvePendingTab();
  // The line ends at a hyphenation point only when that point is its last boundary.
  if (L.Hyphenated && !(hasBreak && brCount == L.CharCount)) L.Hyphenated = false;
  if (optionalHyphen) AddOptionalHyphenIfDue();
  if (L.Ascent == 0 && L.Descent == 0) {
    L.Ascent = L.BaseAscent = emptyAscent;
    L.Descent = emptyDescent;
  }
  ended = true;
}

// Reports how many letters of the inquired word stay on the line. It needs the character index
// from before the line is cut. With a word starting at 20, an end at 25 and one optional hyphen
// before it, the result is 4.
void TLineBuilder::RecordSplit(bool rewinding) {
  THyphenationInquiry& q = doc.HyphenationInquiry;
  if (doc.StateFlags[dsHyphenationAnswer] == 0) return;
  const std::int32_t end = CharIndex();
  const std::int32_t onLine = end - q.Word.Start.Offset;
  // When the line goes back to a break with fewer than two letters of the word on it, the answer
  // is withdrawn.
  if (rewinding && onLine < 2) {
    doc.StateFlags[dsHyphenationAnswer] = 0;
    return;
  }
  std::int32_t optional = 0;
  for (std::int32_t o : m.OptionalHyphens)
    if (o < end) ++optional;
  q.SplitPosition = onLine - optional;
}

// Looks for a word to split near the overflow. True means that the points, hyphWord and the
// hyphenating flag are set and the caller has to lay the text out again; the line itself is not
// changed here.
bool TLineBuilder::HyphenateOverflowWord() {
  const TParFormat& pf = par.Format;
  if (IsSet(pf.NoHyphenate) || (doc.AutoHyphenate == 0 && !inquiryLine) || hyphenating) {
    hyphenating = false;
    return false;
  }
  if (doc.HyphenationLimit > 0) {
    std::int32_t run = 0;
    // Counts the hyphenated lines directly above. With a limit of 2, a line below two hyphenated
    // ones is not hyphenated.
    for (std::int32_t i = L.Index - 1; i >= 0; --i) {
      const auto* prev = LayoutLine(par.Line(i));
      if (prev == nullptr || !prev->Hyphenated) break;
      ++run;
    }
    if (run >= doc.HyphenationLimit) return false;
  }
  const std::int32_t lineEnd = CharIndex();
  const std::int32_t lastBreak = L.FirstChar + (hasBreak ? brCount : 0);
  const std::int32_t parIndex = par.Index();
  THyphenationInquiry& q = doc.HyphenationInquiry;
  const bool inquiry = doc.StateFlags[dsHyphenationInquiry] != 0;
  std::int32_t stepBack = 0;
  // Tries the word at the overflow first, then earlier words that lie after the last break.
  for (;;) {
    TDocPosition at;
    MakePosition(parIndex, lineEnd - stepBack, at);
    TDocSpan word;
    doc.GetWordAt(at, word);
    if (inquiryLine) q.Word = word;
    const std::int32_t ws = word.Start.Offset;
    const std::int32_t we = ws + word.Length;
    bool success = false;
    // The word must begin before the overflow and reach past the last break, or a split in it
    // could not help this line.
    bool examined = word.Length > 1 && ws < lineEnd && we > lastBreak;
    if (examined) {
      TDocSpan link;
      doc.GetLinkAt(word.Start, link);
      // Words inside a link are not split.
      if (link.Length > 0) examined = false;
    }
    if (examined && !inquiryLine) {
      // A word with an optional hyphen in the part before the overflow is split at that hyphen or
      // not at all, except on the inquiry line.
      for (std::int32_t i = ws + 1; i < std::min(we, lineEnd); ++i)
        if (par.PlainText[i] == pcOptionalHyphen) examined = false;
    }
    std::int32_t language = 0;
    if (examined) {
      language = doc.GetLanguageAt(parIndex, ws + 1);
      if (inquiryLine) q.Language = language;
      if (language == 1024) examined = false;
    }
    if (examined) {
      bool answer = false;
      // An inquiry is worth answering for a word of at least four characters with two or more
      // before the overflow, and only if the gap exceeds the hyphenation zone.
      if (inquiry && word.Length > 3 && lineEnd - ws >= 2) {
        const std::int32_t x = L.positions_[static_cast<std::size_t>(hasBreak ? brCount : 0)];
        answer = doc.HyphenationZone <= 0 ||
                 LayoutToTwipsX(doc, Clamp32(static_cast<std::int64_t>(L.Width) - x)) > doc.HyphenationZone;
      }
      if (inquiryLine) doc.StateFlags[dsHyphenationAnswer] = answer ? 1 : 0;
      AnsiString text;
      TDocSpan span = word;
      if (LanguageServices().IsElisionLanguage(language)) {
        TElisionSeparators elision;
        doc.GetWordAt(at, span);
        doc.GetSpanText(span, text);
      } else {
        doc.GetSpanText(span, text);
        // The low ten bits of a Windows language identifier are the primary language, and 9 is
        // English. A possessive "dog's" is hyphenated as "dog", and "dogs'" as "dogs".
        if ((language & 0x3FF) == 9 && !text.empty()) {
          auto apostrophe = [](char c) {
            const auto u = static_cast<std::uint8_t>(c);
            return u == 39 || u == 96 || u == 145 || u == 146;
          };
          const std::size_t n = text.size();
          if (n >= 2 && apostrophe(text[n - 2]) && (text[n - 1] == 's' || text[n - 1] == 'S')) {
            text.resize(n - 2);
            span.Length -= 2;
          } else if (apostrophe(text[n - 1])) {
            if (n >= 2 && (text[n - 2] == 'n' || text[n - 2] == 'N')) {
              // A dropped g is put back, so "runnin'" is looked up as "running". The length stays
              // the same, so the points still match the text.
              text[n - 1] = 'g';
            } else {
              text.resize(n - 1);
              span.Length -= 1;
            }
          }
        }
      }
      if (inquiryLine) q.Text = text;
      m.HyphenationPoints.clear();
      m.OptionalHyphens.clear();
      IHyphenationServices& hyph = HyphenationServices();
      if (hyph.HasHyphenationData(language)) {
        if (!text.empty() && text.size() <= static_cast<std::size_t>(MaxHyphenatedWordLength)) {
          hyph.Hyphenate(language, text, m.HyphenationPoints);
          if (!m.HyphenationPoints.empty()) {
            AnsiString upper = text;
            for (char& c : upper) c = static_cast<char>(UpperByte(static_cast<std::uint8_t>(c)));
            // If upper-casing changes nothing the word has no lower-case letters, and it is split
            // only when the document allows that for capitals.
            success = doc.HyphenateCaps != 0 || upper != text;
          }
        } else if (inquiryLine) {
          doc.StateFlags[dsHyphenationAnswer] = 0;
        }
      }
      const bool answered = inquiryLine && doc.StateFlags[dsHyphenationAnswer] != 0;
      if (success || answered) {
        // Needed even without points of its own: WordPositionIsPoint and RecordSplit subtract
        // these offsets from their letter counts.
        for (std::int32_t i = span.Start.Offset; i < span.Start.Offset + span.Length && i < par.CharCount(); ++i)
          if (par.PlainText[i] == pcOptionalHyphen) m.OptionalHyphens.push_back(i);
        // An answered inquiry counts as success even without points, so that the line is laid out
        // again with room for a hyphen in the word.
        if (answered) success = true;
      }
      if (success) {
        hyphenating = true;
        // The points count from the start of the span that was hyphenated, which can differ from
        // the word found first.
        hyphWord = span;
        return true;
      }
    }
    // Stepping back to the previous word.
    if (inquiry || word.Length <= 0 || ws <= lastBreak || ws <= 0 || !IsWordSeparator(par.PlainText[ws - 1])) break;
    const std::int32_t next = lineEnd - ws;
    // The step back has to grow each time, or the loop would examine the same word again.
    if (next <= stepBack) break;
    // With the overflow at 50 and the word starting at 44 the step is 6; the space at 43 makes it
    // 7, so the next lookup is at 43, right behind the previous word.
    stepBack = next;
    while (lineEnd - stepBack - 1 > lastBreak && IsWordSeparator(par.PlainText[lineEnd - stepBack - 1])) ++stepBack;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------

TLine::TLine(TPar& par, std::int32_t width, std::int32_t index) : ::TLine(par, width, index) {}

TLine::~TLine() {
  // A placed line leaves its page before it goes, so the page does not keep a pointer to it.
  if (Page != nullptr) Page->DetachLine(*this);
}

void TLine::PlaceOn(TPage* page, std::int32_t slot) {
  Page = page;
  PageSlot = slot;
}

// PageSlot keeps its old value, so it means something only while Page is set.
void TLine::ClearPage() { Page = nullptr; }

TLayoutPage* TLine::PlacedPage() const { return Page; }

void TLine::SetNoteRefs(TField* footnote, TField* endnote) {
  // The reference pair is allocated only for lines with a note; clearing both frees it again.
  if (footnote == nullptr && endnote == nullptr) {
    noteRefs_.reset();
    return;
  }
  if (noteRefs_ == nullptr) noteRefs_ = std::make_unique<TNoteRefs>();
  noteRefs_->Footnote = footnote;
  noteRefs_->Endnote = endnote;
}

TDoc& TLine::Doc() const { return *Par->Doc; }

TCharFormat TLine::StartFormat() const {
  TCharFormat format;
  Doc().GetPooledCharFormat(StartFormatIndex, format);
  return format;
}

// The second test also holds for a line that reaches the paragraph's last character, whatever the
// line count says at that moment.
bool TLine::IsLastLine() const { return Index == Par->LineCount() - 1 || FirstChar + CharCount >= Par->CharCount(); }

std::uint8_t TLine::CharAt(std::int32_t i) const {
  // The index is relative to the line. Positions outside the line or the text give 0, so
  // characters cut off by a rewind can no longer be read.
  const std::int32_t c = FirstChar + i;
  if (i < 0 || i >= CharCount || c < 0 || c >= Par->CharCount()) return 0;
  return Par->PlainText[c];
}

void TLine::Build(TLayoutState& state) { BuildLineContent(*this, state, Par->Content.Size()); }

// A limit below the content size ends the line there at the latest, as if the paragraph stopped at
// that byte; Build passes the full size.
void BuildLineContent(TLine& line, TLayoutState& state, std::int32_t limit) {
  TLineBuilder builder(line, state, limit);
  builder.Run();
}

}  // namespace view
