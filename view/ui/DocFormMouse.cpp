// The document window's mouse: left-button presses, moves, releases and double clicks turned
// into caret placement, selections, drags of the selection, object resizing, followed links,
// list-label selection, Click&Type and the pointer tools through the hit test; the pointer
// shape over each kind of place; the right button's context menu made of the shared popup
// menus; the middle button's wheel-scroll mode; Vara Dire panning; and the wheel (a zoom step
// with Ctrl, else a scroll, or the message handed to the panel or document window under the
// pointer).
#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <optional>

#include "document/Caret.h"
#include "document/ClickAndTypePlacement.h"
#include "document/DocView.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Fields.h"
#include "document/HeaderFooterEdit.h"
#include "document/HyperlinkOps.h"
#include "document/Lists.h"
#include "document/OperationBodies.h"
#include "document/Paragraph.h"
#include "document/Pictures.h"
#include "document/ShellServices.h"
#include "foundation/Content.h"
#include "foundation/Files.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/UiServices.h"
#include "foundation/Url.h"
#include "foundation/ui/Menus.h"
#include "platform/CodePage.h"
#include "platform/Fonts.h"
#include "platform/KeyMap.h"
#include "platform/Pointer.h"
#include "platform/Sound.h"
#include "platform/qt/QtCursors.h"
#include "platform/qt/WindowSurface.h"
#include "resources/CommandIds.h"
#include "view/CaretGeometry.h"
#include "view/HitTest.h"
#include "view/Line.h"
#include "view/Pagination.h"
#include "view/Measuring.h"
#include "view/Page.h"
#include "view/MouseSelection.h"
#include "view/PointerInput.h"
#include "view/Tracking.h"
#include "view/ui/DocForm.h"
#include "view/ui/DocMouseServices.h"

namespace {

using platform::MK_CONTROL;
using platform::MK_LBUTTON;
using platform::MK_SHIFT;

// Both masks are compared with the whole key state by equality, so a press with Ctrl and Shift
// together, or with a second button held, matches neither and is handled as a plain click. Tests
// for Ctrl alone, such as the one that makes a drag copy, use MK_CONTROL as a bit instead.
constexpr std::uint32_t kShiftClick = MK_LBUTTON | MK_SHIFT;
constexpr std::uint32_t kCtrlClick = MK_LBUTTON | MK_CONTROL;

// Undo names the tools and the drag give the next operation.
constexpr std::uint8_t unHighlight = 11;
constexpr std::uint8_t unFontColor = 12;

// The origin mark of the wheel-scroll mode.
constexpr int crWheelOrigin = platform::crWhlScl11Stat;

// The header or footer container of the zone a hit lies in; nullptr outside those zones.
TField* ZoneContainer(const TDoc& doc, const view::TDocHitInfo& hit) {
  if (hit.Area != view::haHeader && hit.Area != view::haFooter) return nullptr;
  // The page comes from the hit itself, so the result is the container shown on that page. It can
  // be null when the page is not found, and both callers test for that before they switch the
  // editing.
  const TPage* page = view::PageAt(doc, hit.Pos.Page);
  if (page == nullptr) return nullptr;
  return hit.Area == view::haHeader ? page->HeaderContainer : page->FooterContainer;
}

// Every mouse message feeds the document cipher's entropy pool, x first.
void AddPointEntropy(TPoint p) {
  UiServices().AddEntropy(static_cast<std::uint32_t>(p.x));
  UiServices().AddEntropy(static_cast<std::uint32_t>(p.y));
}

TPoint ScreenPoint(const QMouseEvent* e) { return platform::ClientPoint(e->globalPosition()); }

// Line is left out on purpose: the end of one line and the start of the next can be the same
// paragraph and offset. PlaceDropMark compares Line separately, because there the caret has to be
// redrawn when it changes lines at an unchanged offset.
bool SamePlace(const TDocPosition& a, const TDocPosition& b) { return a.Par == b.Par && a.Offset == b.Offset; }

// Used for two things: these tools suppress the click and double-click sounds, and a right press
// leaves them switched on, while it turns other tools off.
bool IsToolWithOwnSound(int tool) {
  return tool == view::kMouseFormatBrush || tool == view::kMouseHighlight || tool == view::kMouseFontColor;
}

// A located position of paragraph and offset.
TDocPosition Located(TDoc& doc, std::int32_t par, std::int32_t offset) {
  TDocPosition p = view::PositionAt(par, offset);
  view::LocatePosition(doc, p, false);
  return p;
}

// An index without a paragraph gives 0, so a selection built from it is empty at offset 0.
std::int32_t ParLength(TDoc& doc, std::int32_t par) {
  const TPar* p = doc.Par(par);
  return p != nullptr ? p->CharCount() : 0;
}

// The first word of the instruction after the field's name, and a "\l" bookmark.
void HyperlinkTarget(const AnsiString& instruction, AnsiString& address, AnsiString& bookmark) {
  // The instruction is cut into words first: spaces separate them, and double quotes hold a word
  // with spaces together and are dropped. For HYPERLINK "my file.rtf" \l "part2" the words are
  // HYPERLINK, my file.rtf, \l and part2, which gives the address my file.rtf and the bookmark
  // part2.
  std::vector<AnsiString> words;
  std::size_t i = 0;
  while (i < instruction.size()) {
    while (i < instruction.size() && instruction[i] == ' ') ++i;
    if (i >= instruction.size()) break;
    AnsiString word;
    if (instruction[i] == '"') {
      ++i;
      while (i < instruction.size() && instruction[i] != '"') word += instruction[i++];
      // Steps over the closing quote. When the quote is missing, i ends one past the size, which
      // the loop conditions take as the end of the text.
      ++i;
    } else {
      while (i < instruction.size() && instruction[i] != ' ') word += instruction[i++];
    }
    words.push_back(word);
  }
  // Word 0 is the field's name and is passed over. The outputs are written only when something is
  // found, so callers pass in empty strings.
  for (std::size_t w = 1; w < words.size(); ++w) {
    if (words[w] == "\\l" || words[w] == "\\L") {
      if (w + 1 < words.size()) bookmark = words[++w];
    } else if (!words[w].empty() && words[w][0] == '\\') {
      // The argument of an unknown switch must be skipped with it, or it would be taken for the
      // address. \m and \n stand alone, so the word after them is still looked at.
      if (words[w] != "\\m" && words[w] != "\\n" && w + 1 < words.size()) ++w;  // a switch with its argument
    } else if (address.empty()) {
      address = words[w];
    }
  }
}

// The character and font of a SYMBOL field's instruction ("SYMBOL 183 \f "Symbol""): the code
// in decimal or 0x hexadecimal; a font of the symbol character set moves codes below 256 to
// 0xF000 and up; "Symbol" when the font is not installed.
void SymbolOfInstruction(const AnsiString& instruction, std::int32_t& code, AnsiString& fontName) {
  AnsiString address;
  AnsiString unused;
  // Borrowed for its word splitting: the first word after the field's name is the character code
  // here, not an address. For SYMBOL 183 \f "Symbol" it returns 183.
  HyperlinkTarget(instruction, address, unused);
  code = 0;
  const bool hex = address.size() > 2 && address[0] == '0' && (address[1] == 'x' || address[1] == 'X');
  // The bound is tested before each digit, so code is at most 0x10FFFF when it is multiplied by 10
  // or 16 and the result still fits 32 bits. The first character that is not a digit of the chosen
  // base ends the number, and an instruction without a number leaves 0.
  for (std::size_t i = hex ? 2 : 0; i < address.size() && code < 0x110000; ++i) {
    const char c = address[i];
    const int digit = c >= '0' && c <= '9' ? c - '0'
                      : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                    : -1;
    if (digit < 0) break;
    code = code * (hex ? 16 : 10) + digit;
  }
  fontName.clear();
  const std::size_t f = instruction.find("\\f");
  if (f != AnsiString::npos) {
    std::size_t i = f + 2;
    while (i < instruction.size() && instruction[i] == ' ') ++i;
    const bool quoted = i < instruction.size() && instruction[i] == '"';
    if (quoted) ++i;
    while (i < instruction.size() && (quoted ? instruction[i] != '"' : instruction[i] != ' ')) fontName += instruction[i++];
  }
  // Both flags stay false for a missing or unknown font name. The name then becomes Symbol and the
  // code keeps its value, because the shift below depends on the character set of the named font,
  // not of the replacement.
  bool installed = false;
  bool symbolSet = false;
  if (!fontName.empty())
    for (const platform::TFontFaceInfo& face : platform::FontBackend().EnumFaces())
      if (SameTextIgnoreCase(face.Name, fontName)) {
        installed = true;
        symbolSet = face.Charset == platform::SYMBOL_CHARSET;
        break;
      }
  if (!installed) fontName = "Symbol";
  // For example 183 is 0xB7 and becomes 0xF0B7. A code that is already 256 or more is left alone,
  // so a value given in the 0xF000 range is not moved twice.
  if (symbolSet && code < 256) code += 0xF000;
}

// The selection holds what a note cannot take: a section, column or page break, or a note
// reference (its number mark).
bool SelectionUnfitForNotes(TDoc& doc) {
  // Walks the plain text of the selected ranges byte by byte. The first paragraph starts at the
  // range's start offset, the last stops before its end offset, and those between are read whole.
  // With a range from paragraph 3 offset 5 to paragraph 4 offset 2, it reads paragraph 3 from 5 to
  // its end and then offsets 0 and 1 of paragraph 4.
  for (std::int32_t r = 0; r < doc.Selection.Count(); ++r) {
    const TDocRange range = *doc.Selection.GetRange(r);
    for (std::int32_t p = std::max(0, range.Start.Par); p <= range.End.Par && p < doc.ParCount(); ++p) {
      const TPar& par = *doc.Par(p);
      const std::int32_t from = p == range.Start.Par ? std::max(0, range.Start.Offset) : 0;
      const std::int32_t to = p == range.End.Par ? std::min(range.End.Offset, par.CharCount()) : par.CharCount();
      for (std::int32_t o = from; o < to; ++o) {
        const std::uint8_t c = par.PlainText.Data()[o];
        if (c == pcSectionBreak || c == pcColumnBreak || c == pcPageBreak || c == pcNoteNumber) return true;
      }
    }
  }
  return false;
}

}  // namespace

// The tool is kept by the shared services and not by the window, so it is asked for afresh
// wherever it matters; a command run in between may have changed it.
int TDocForm::MouseMode() const { return DocMouseServices().MouseMode(); }

// The one way from a window point to a place in the document. Besides hit it passes HitLists to
// the test, and LinkAt, PointerShapeFor, FollowLinkAt and the context menu read those lists
// afterwards. They therefore belong to the latest call, and a caller must not use them with a hit
// taken earlier. The context carries the current modes, so the test has to be repeated after one
// of them changes.
void TDocForm::HitTestAt(TPoint client, view::TDocHitInfo& hit) {
  view::THitContext context;
  context.ViewOrigin = TPoint{ViewRect.left, ViewRect.top};
  context.Selecting = (State & (dwsMouseSelecting | dwsColumnSelecting)) != 0;
  context.PointerTool = MouseMode() != 0 || DocFormHost().PointerToolActive();
  context.BulletSelection = BulletMode;
  view::HitTest(*Doc, view::StoredPageArrangement(), client, context, hit, &HitLists);
}

// Reads HitLists, so hit must come from the HitTestAt call just made. A hyperlink counts wherever
// it stands in the nesting, while a page or note reference counts only as the first field in the
// list and only with its hyperlink switch.
bool TDocForm::LinkAt(const view::TDocHitInfo& hit) const {
  if (!view::IsTextHitArea(hit.Area)) return false;
  if (!HitLists.Hyperlinks.empty()) return true;
  if (HitLists.Fields.empty()) return false;
  const TField* f = HitLists.Fields.front();
  return (f->FieldType == ftPageRef || f->FieldType == ftNoteRef) && f->HasHyperlinkSwitch();
}

// The tests run from the most specific place to plain text and the first match wins, so their
// order is the priority: outside the text, Click&Type, the selection bar, links, notes, the
// selection, objects, web addresses and last the tool's text pointer. Like LinkAt it needs the
// lists of the latest hit test.
int TDocForm::PointerShapeFor(const view::TDocHitInfo& hit) const {
  const int tool = MouseMode();
  const bool ctrl = (QApplication::keyboardModifiers() & Qt::ControlModifier) != 0;
  if (!view::IsTextHitArea(hit.Area) || hit.Line == nullptr) {
    if ((hit.Area == view::haHeader || hit.Area == view::haFooter) && Doc->EditedHeaderFooter != nullptr)
      return platform::crNormCar;
    if (hit.OnPageGap) return Options() != nullptr && Options()->View.HideWhiteSpace ? platform::crShowWhiteSpace : platform::crHideWhiteSpace;
    return platform::crArrow;
  }
  if (hit.ClickAndType.Available && hit.ClickAndType.Cursor != 0 && tool == view::kMouseNormal)
    return hit.ClickAndType.Cursor;
  if (hit.Area == view::haLeftOfLine) return view::ToolSelectionBarPointer(tool, hit.OnListLabel);
  if (LinkAt(hit)) {
    const bool ctrlFollows = Options() == nullptr || Options()->Edit.CtrlClkToFollowHLink;
    // With the option on, the finger shows only while Ctrl is held. With it off, the finger shows
    // without Ctrl, and goes away only when Ctrl is held while something is selected, since a Ctrl
    // press then works on the selection.
    if (ctrlFollows ? ctrl : !(Doc->HasSelection() && ctrl)) return platform::crFinger;
  }
  if (!HitLists.NoteRefs.empty() || hit.NoteRef != nullptr || hit.NoteMark != nullptr) return platform::crFootnote;
  if (hit.OverSelection) {
    // While a format is being picked, selected text is an ordinary target and keeps the tool's
    // pointer. Otherwise the arrow tells that the selection can be dragged, and over a selected
    // object the handle decides the shape.
    if (tool == view::kMousePickFormat) return view::ToolTextPointer(tool, false);
    if (hit.OverObject) return view::ResizeHandlePointer(hit.Handle);
    return platform::crArrow;
  }
  if (hit.OverObject) return platform::crArrow;
  // The same conditions as in LeftButtonDown, where a Ctrl press follows a plain web address only
  // while nothing is selected.
  if (hit.OverUrl && ctrl && !Doc->HasSelection()) return platform::crFinger;
  TCharFormat format;
  Doc->GetCharFormatAt(hit.Pos, format);
  return view::ToolTextPointer(tool, format.Italic > 0);
}

// Called after one of the view::Start... functions has filled MouseSelection, which the following
// moves extend. The grab makes Qt deliver moves and the release to this window even when the
// pointer is outside it.
void TDocForm::StartSelecting() {
  State |= dwsMouseSelecting;
  grabMouse();
}

// ---------------------------------------------------------------------------------------------
// The buttons' messages

void TDocForm::mousePressEvent(QMouseEvent* e) {
  if (!CanHandleInput()) {
    TCommandForm::mousePressEvent(e);
    return;
  }
  const TPoint client = platform::ClientPoint(e->position());
  AddPointEntropy(client);
  // Alt has no bit in this key state, so it is handed to LeftButtonDown as a parameter of its own.
  const std::uint32_t keys = platform::MouseKeyState(e->buttons(), e->modifiers());
  switch (e->button()) {
    case Qt::LeftButton:
      e->accept();
      DocMouseServices().HideDocPopups();
      LeftButtonDown(client, ScreenPoint(e), keys, (e->modifiers() & Qt::AltModifier) != 0);
      return;
    case Qt::RightButton:
      e->accept();
      RightButtonDown(client, keys);
      return;
    case Qt::MiddleButton:
      e->accept();
      // A selection or drag that is still running ends before the new mode's flag is set, so that
      // the two do not track the same moves.
      CancelMode();
      setFocus(Qt::MouseFocusReason);
      State |= dwsWheelScrolling;
      WheelOrigin = client;
      grabMouse();
      if (wheelOriginMark_ == nullptr) {
        // Made at the first middle press and then kept, hidden between uses; as a child it is
        // deleted with the window. It lets mouse events through, since it lies right under the
        // pointer and would otherwise take the release that ends the mode.
        auto* mark = new QLabel(this);
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        mark->setPixmap(platform::PointerCursor(crWheelOrigin).pixmap());
        mark->adjustSize();
        wheelOriginMark_ = mark;
      }
      {
        const QPoint hot = platform::PointerCursor(crWheelOrigin).hotSpot();
        // The label is placed by its corner, so the hot spot is subtracted to centre the mark on
        // the press. A press at 200, 150 with a hot spot of 16, 16 puts the corner at 184, 134.
        wheelOriginMark_->move(client.x - hot.x(), client.y - hot.y());
      }
      wheelOriginMark_->show();
      wheelOriginMark_->raise();
      // This runs at each middle press. Without the unique connection the slot would be connected
      // once more each time, and one timer tick would scroll several times.
      connect(&wheelScroll_, &QTimer::timeout, this, &TDocForm::OnWheelScrollTimer, Qt::UniqueConnection);
      wheelScroll_.start(1);
      platform::SetControlCursorNow(this, platform::WheelScrollPointerShape(0, 0, false));
      return;
    default: TCommandForm::mousePressEvent(e); return;
  }
}

void TDocForm::mouseReleaseEvent(QMouseEvent* e) {
  if (!CanHandleInput()) {
    TCommandForm::mouseReleaseEvent(e);
    return;
  }
  e->accept();
  const TPoint client = platform::ClientPoint(e->position());
  AddPointEntropy(client);
  switch (e->button()) {
    case Qt::LeftButton:
      // On a release Qt's buttons() no longer holds the button that came up. It is put back so
      // that the key state looks the same as it did at the press.
      LeftButtonUp(client, platform::MouseKeyState(e->buttons() | Qt::LeftButton, e->modifiers()));
      return;
    case Qt::RightButton:
      // A right press may have started panning, and its release ends it here. The test looks at
      // the state and not at the button that began the mode.
      if (State & TrackingModes) CancelMode();
      return;
    case Qt::MiddleButton: EndWheelScroll(); return;
    default: return;
  }
}

void TDocForm::mouseDoubleClickEvent(QMouseEvent* e) {
  if (!CanHandleInput()) {
    TCommandForm::mouseDoubleClickEvent(e);
    return;
  }
  e->accept();
  const TPoint client = platform::ClientPoint(e->position());
  AddPointEntropy(client);
  const std::uint32_t keys = platform::MouseKeyState(e->buttons(), e->modifiers());
  if (e->button() == Qt::LeftButton) {
    // Qt sends this event in place of the second press, so LeftButtonDown does not run for it.
    // Whatever the second press has to do must be done in LeftDoubleClick.
    LeftDoubleClick(client, keys);
  } else if (e->button() == Qt::RightButton) {
    // For the magnifier a double click is just another click. Without this, every second one of a
    // series of fast right clicks would zoom nothing.
    if (MouseMode() == view::kMouseMagnifier) MagnifierClick(client, false, keys);
  }
}

// ---------------------------------------------------------------------------------------------
// Left button

void TDocForm::LeftButtonDown(TPoint client, TPoint screen, std::uint32_t keys, bool alt) {
  TDoc& doc = *Doc;
  const int tool = MouseMode();
  view::TDocHitInfo hit;
  // The hit is taken again after each step below that can change the layout or the hit context. It
  // holds pointers such as Line into the current layout, which an undo or a mode change can leave
  // out of date.
  HitTestAt(client, hit);
  // A command may have ended the mode (the picked labels lost their lists).
  if (BulletMode && !doc.Flag(dsBulletSelection)) {
    BulletMode = false;
    BulletPars.clear();
  }
  // A press anywhere but on a list label ends bullet-selection mode.
  if (BulletMode && !hit.OnListLabel) {
    SetBulletMode(false);
    BulletPars.clear();
    HitTestAt(client, hit);
  }
  // Taking the focus must not scroll to the old caret, or the text would move away under the
  // pointer and the hit just taken would be wrong. A press on a label in bullet-selection mode
  // leaves the focus as it is.
  if (!(BulletMode && hit.OnListLabel)) {
    TFlagScope noScroll(doc, dsNoCaretScroll, true);
    setFocus(Qt::MouseFocusReason);
  }
  // A Click&Type placement nobody typed into is undone by the next click.
  if (doc.Flag(dsClickAndTypePending)) {
    {
      TFlagScope noScroll(doc, dsNoCaretScroll, true);
      RunCommand(cmUndo);
    }
    doc.SetFlag(dsClickAndTypePending, false);
    // A command can leave the window unable to take input, so this is checked after a command
    // before the document is used further. The same test follows the other commands here for the
    // same reason.
    if (!CanHandleInput()) return;
    HitTestAt(client, hit);
  }
  // The third click of a triple click arrives as an ordinary press. It is told apart by the time
  // since the double click that LeftDoubleClick recorded in Clicks, measured against the system's
  // double-click time. A negative time is raised to 0 before the cast, which would otherwise make
  // it a huge unsigned value.
  const bool tripleTime =
      Clicks.IsTripleTime(Clock(), static_cast<std::uint32_t>(std::max(0, platform::DoubleClickTime())));
  Goal.Forget();
  PageMoveAnchor = TRect{};

  // The pointer tools that act on the press alone.
  if (tool == view::kMousePanning) {
    StartPanning(client);
    return;
  }
  if (tool == view::kMouseMagnifier) {
    MagnifierClick(client, true, keys);
    return;
  }
  if (tool == view::kMousePickFormat) {
    // Formats are taken only from a line of text in an active paragraph outside the headers and
    // footers. The tool is switched off afterwards whether or not the click hit one.
    if (hit.Area != view::haHeader && hit.Area != view::haFooter && hit.Area != view::haNone && hit.Line != nullptr &&
        !doc.IsParInactive(hit.Pos.Par)) {
      TCharFormat format;
      doc.GetCharFormatAt(hit.Pos, format);
      DocMouseServices().AddPaletteFormat(doc, format);
    }
    RunCommand(cmPointerToolOff);
    return;
  }
  if (!view::IsTextHitArea(hit.Area) || hit.Line == nullptr || doc.IsParInactive(hit.Pos.Par)) {
    // While a header or footer is edited, a press on another one moves editing there and
    // then acts in it as a press in the edited zone.
    TField* container = doc.EditedHeaderFooter != nullptr ? ZoneContainer(doc, hit) : nullptr;
    // A press outside the header and footer zones ends here, as does one in the zone already being
    // edited. The page is compared too, because several pages can show the same container; a press
    // on it on another page moves the editing there.
    if (container == nullptr || (container == doc.EditedHeaderFooter && hit.Pos.Page == doc.EditedPage)) return;
    EditHeaderFooterOfPage(doc, container, hit.Pos.Page);
    // The press is repeated only when the editing really arrived at the clicked zone and page. If
    // the switch failed, the call would come back to this point and repeat without end. In the
    // second call the test above returns for a zone that is already edited, so it goes no deeper.
    if (doc.EditedHeaderFooter == container && doc.EditedPage == hit.Pos.Page && CanHandleInput())
      LeftButtonDown(client, screen, keys, alt);
    return;
  }
  // Where Click&Type would act the caret does not scroll while the press is handled.
  std::optional<TFlagScope> noScroll;
  if (hit.ClickAndType.Available) noScroll.emplace(doc, dsNoCaretScroll, true);

  if (view::StartColumnSelection(doc, ColumnSelection, hit, keys, alt)) {
    State |= dwsColumnSelecting;
    grabMouse();
    return;
  }
  if (!IsToolWithOwnSound(tool)) platform::PlaySoundEvent(seClick);

  const bool link = LinkAt(hit);
  // Ctrl without a selection under the pointer. A link is left out because it is followed at the
  // release, through the pending flag set further down, and a list label because Ctrl toggles it
  // in its own branch.
  if (keys == kCtrlClick && !hit.OverSelection && !hit.OnListLabel && !link) {
    if (hit.Area == view::haLeftOfLine) {
      if (doc.HasSelection()) {
        view::StartLineSelection(doc, MouseSelection, *hit.Line, true);
        StartSelecting();
      } else {
        // The caret goes to the clicked line first, because the story to select is found from the
        // caret. Afterwards anchor and caret are both put at its start, without dropping the
        // selection.
        doc.PlaceCaret(hit.Pos, 4);
        TDocRange story;
        doc.GetCaretStoryRange(story);
        doc.SetSelection(story.Start.Par, story.Start.Offset, story.End.Par, story.End.Offset, 0);
        doc.Anchor = doc.Selection.First().Start;
        view::SetCaretKeepSelection(doc, doc.Anchor);
        // The tool is applied at once since no tracking starts here: LeftButtonUp applies it only
        // after a mouse or column selection. The other branches that select without tracking do
        // the same.
        ApplyPointerTool();
        CancelMode();
      }
    } else if (!doc.HasSelection()) {
      if (hit.OverUrl) {
        doc.PlaceCaret(hit.Pos, 0);
        platform::PlaySoundEvent(seFollowUrl);
        AnsiString url;
        doc.GetSpanText(hit.UrlSpan, url);
        DocMouseServices().FollowUrl(doc, url);
      } else {
        view::StartSentenceSelection(doc, MouseSelection, hit.Pos);
        StartSelecting();
      }
    } else if (hit.OverObject) {
      // An object takes up one character, so the range from CharPos to the next offset selects
      // just the object. The same form is used wherever an object is selected.
      doc.SetSelection(hit.CharPos.Par, hit.CharPos.Offset, hit.CharPos.Par, hit.CharPos.Offset + 1, 4);
      view::SetCaretKeepSelection(doc, doc.Anchor);
    } else {
      view::StartCharacterSelection(doc, MouseSelection, hit.Pos, true);
      StartSelecting();
    }
    return;
  }
  if (keys == kCtrlClick && hit.OverSelection && tripleTime) {
    view::StartParagraphSelection(doc, MouseSelection, hit.Pos.Par, true);
    StartSelecting();
    return;
  }
  if (keys == kShiftClick) {
    // With no selection the caret becomes the fixed end, both as the document's anchor and as both
    // ends of the mouse selection's anchor. With a selection the existing anchor stays, so
    // repeated Shift clicks move only the other end.
    if (!doc.HasSelection()) {
      doc.Anchor.Par = doc.Caret.Par;
      doc.Anchor.Offset = doc.Caret.Offset;
      MouseSelection.DragAnchorStart = MouseSelection.DragAnchorEnd = doc.Caret;
    }
    view::ExtendSelectionTo(doc, MouseSelection, hit.Pos, false);
    ApplyPointerTool();
    return;
  }
  if (hit.Area == view::haLeftOfLine && hit.OnListLabel && tool == view::kMouseNormal) {
    // Ctrl adds or removes the one clicked label while labels are already picked. Another press
    // starts the picking anew: mode 1 for a single click and mode 3, the entire list, for the
    // third click. Mode 2 comes from LeftDoubleClick.
    if (keys == kCtrlClick && !tripleTime && BulletMode) {
      SelectListParagraphs(hit, 1, hit.Pos.Par);
    } else {
      if (BulletMode) ClearBulletSelection();
      SelectListParagraphs(hit, tripleTime ? 3 : 1, NotSet);
    }
    return;
  }
  if (hit.Area == view::haLeftOfLine && !hit.ClickAndType.Available) {
    if (tripleTime) {
      doc.PlaceCaret(hit.Pos, 4);
      TDocRange story;
      doc.GetCaretStoryRange(story);
      doc.SetSelection(story.Start.Par, story.Start.Offset, story.End.Par, story.End.Offset, 0);
      doc.Anchor = doc.Selection.First().Start;
      view::SetCaretKeepSelection(doc, doc.Anchor);
      ApplyPointerTool();
    } else {
      view::StartLineSelection(doc, MouseSelection, *hit.Line, false);
      StartSelecting();
    }
    return;
  }
  if (hit.Area != view::haLeftOfLine) {
    // Only noted here; LeftButtonUp follows the link when the button comes up at the same point.
    // The press goes on below as usual, so a selection can still be dragged from inside the link's
    // text.
    if (!doc.HasSelection() && link) {
      State |= dwsLinkPressPending;
      LinkPressPoint = client;
    }
    if (hit.OverSelection && tripleTime) {
      view::StartParagraphSelection(doc, MouseSelection, hit.Pos.Par, false);
      StartSelecting();
      return;
    }
    // A press on one of the handles of a selected object starts resizing. A press on the object
    // away from the handles has Handle 0 and goes on to the next branch, where it can start a
    // drag.
    if (hit.OverSelection && hit.OverObject && hit.Handle != 0 && hit.HitObject != nullptr) {
      HideSystemCaret();
      const TPoint docPoint = ViewToDoc(client);
      Resize = view::StartObjectResize(doc, *hit.HitObject, hit.CharPos, hit.Handle, hit.ObjectRect, docPoint);
      State |= dwsResizingObject;
      grabMouse();
      return;
    }
    if (hit.OverSelection) {
      const TOptions* o = Options();
      const bool dragDrop = o == nullptr || o->Edit.DragDrop;
      // With drag and drop switched off this branch is still taken for several ranges.
      // mouseMoveEvent then ignores the moves, but the flags set here lead the release to
      // DropAtRelease, where a Ctrl click removes the range under the pointer.
      if (dragDrop || doc.Selection.Count() > 1) {
        PressScreenPoint = screen;
        // A press inside the selection may become a click or a drag, which is known only later, so
        // the selection is kept for now. A block selection can only be clicked, not dragged.
        // Without Ctrl the click flag makes LeftButtonUp clear the selection unless the pointer
        // moves; with Ctrl the copy flag is set instead and the release goes to DropAtRelease.
        if (doc.Selection.BlockSelection != 0) {
          State |= dwsClickInSelection;
        } else {
          State = (State | dwsSelectionDragMayStart) & ~dwsDragStarted;
          State |= (keys & MK_CONTROL) ? dwsDragCopies : dwsClickInSelection;
        }
        doc.PlaceCaret(hit.Pos, 0);
      } else {
        doc.PlaceCaret(hit.Pos, 4);
      }
      grabMouse();
      return;
    }
    if (hit.OverObject) {
      SelectObjectAt(hit);
      return;
    }
  }
  // Reached by a plain press in text, on an unselected link, and also left of the line where
  // Click&Type is available.
  view::StartCharacterSelection(doc, MouseSelection, hit.Pos, false);
  StartSelecting();
}

// Scrolls by the object's rectangle and not by the caret, so that the object itself comes into
// view as far as needed. The caret is set last, at the start of the selection and without dropping
// it.
void TDocForm::SelectObjectAt(const view::TDocHitInfo& hit) {
  TDoc& doc = *Doc;
  doc.SetSelection(hit.CharPos.Par, hit.CharPos.Offset, hit.CharPos.Par, hit.CharPos.Offset + 1, 0);
  doc.Anchor = doc.Selection.First().Start;
  const TPoint target = view::ScrollToShow(doc, hit.ObjectRect, view::scJustVisible, Viewport());
  if (target.x != doc.ScrollOrigin.X || target.y != doc.ScrollOrigin.Y) doc.ScrollTo(target);
  view::SetCaretKeepSelection(doc, doc.Anchor);
}

void TDocForm::mouseMoveEvent(QMouseEvent* e) {
  if (!CanHandleInput()) {
    TCommandForm::mouseMoveEvent(e);
    return;
  }
  e->accept();
  TDoc& doc = *Doc;
  const TPoint client = platform::ClientPoint(e->position());
  AddPointEntropy(client);
  const TPoint screen = ScreenPoint(e);
  const bool ctrl = (e->modifiers() & Qt::ControlModifier) != 0;
  // Another widget may hold the mouse while moves still arrive here; the pointer's shape is then
  // left to that widget.
  const bool grabbed = QWidget::mouseGrabber() == nullptr || QWidget::mouseGrabber() == this;
  auto shape = [&](int s) {
    if (grabbed) platform::SetControlCursorNow(this, s);
  };
  const int tool = MouseMode();
  // Wheel scrolling and the hand and magnifier tools are dealt with before the hit test, as they
  // need only the pointer's position. They must come before the selection states too, or the
  // pointer would change to the shape for the text below it.
  if (State & dwsWheelScrolling) {
    const bool sideways = doc.DocExtent.Width() > ViewWidth && (doc.ZoomMode == zmNone || doc.ZoomMode > zmTwoPages);
    shape(platform::WheelScrollPointerShape(client.x - WheelOrigin.x, client.y - WheelOrigin.y, sideways));
    return;
  }
  if (tool == view::kMousePanning) {
    TrackPanning(client);
    shape((State & dwsPanning) ? platform::crFist : platform::crHand);
    return;
  }
  if (tool == view::kMouseMagnifier) {
    shape(platform::crMagnGlass);
    return;
  }
  // While another program drags our text the moves belong to that drag.
  if (State & dwsOwnDragLoop) return;
  view::TDocHitInfo hit;
  HitTestAt(client, hit);
  const bool inText = view::IsTextHitArea(hit.Area) && hit.Line != nullptr && !doc.IsParInactive(hit.Pos.Par);
  // Once the pointer has moved far enough from the press this is no longer a click, and the flag
  // stays off even when the pointer returns. Otherwise the release would clear the selection
  // instead of dropping it.
  if ((State & dwsClickInSelection) && view::MovedFromPress(PressScreenPoint, screen)) State &= ~dwsClickInSelection;
  Clicks.Moved();
  lastMovePoint_ = client;
  // Outside the text a running selection is extended only through auto-scrolling, and with nothing
  // running just the pointer's shape is set. Dragging and resizing are let through, as both have
  // to follow the pointer outside the text.
  if (!inText && !(State & (dwsSelectionDragMayStart | dwsResizingObject))) {
    if (State & (dwsSelectionDragMayStart | dwsMouseSelecting | dwsColumnSelecting | dwsResizingObject))
      CheckAutoScroll(client, ctrl);
    else
      shape(PointerShapeFor(hit));
    return;
  }
  if (State & dwsSelectionDragMayStart) {
    const TOptions* o = Options();
    if (o == nullptr || o->Edit.DragDrop) DragStep(client, screen, hit, ctrl);
    return;
  }
  if (State & dwsMouseSelecting) {
    CheckAutoScroll(client, ctrl);
    // TrackSelectionAt takes a hit of its own instead of using the one above, because
    // CheckAutoScroll comes in between.
    TrackSelectionAt(client, ctrl);
    const std::uint8_t unit = MouseSelection.Unit;
    // These units follow the text under the pointer and get its text shape, with the italic form
    // over italic text. Other units, such as lines, keep the shape they started with.
    if (unit == view::suCharacter || unit == view::suWord || unit == view::suSentence) {
      TCharFormat format;
      doc.GetCharFormatAt(hit.Pos, format);
      shape(view::ToolTextPointer(tool, format.Italic > 0));
    }
    return;
  }
  if (State & dwsColumnSelecting) {
    CheckAutoScroll(client, ctrl);
    TrackSelectionAt(client, ctrl);
    shape(view::ColumnSelectionPointer(tool));
    return;
  }
  if (State & dwsResizingObject) {
    CheckAutoScroll(client, ctrl);
    // The order matters: the old outline has to be drawn over while TrackRect still holds its
    // place, then the rectangle changes and the new outline is drawn. Changing the rectangle first
    // would leave the old outline on the screen.
    if (Resize.TrackDrawn) DrawResizeOutline();
    view::TrackObjectResize(Resize, ViewToDoc(client));
    DrawResizeOutline();
    DocMouseServices().ShowStatusText(view::ResizeStatusText(doc, Resize));
    return;
  }
  shape(PointerShapeFor(hit));
}

void TDocForm::TrackSelectionAt(TPoint client, bool ctrl) {
  TDoc& doc = *Doc;
  view::TDocHitInfo hit;
  HitTestAt(client, hit);
  if (!view::IsTextHitArea(hit.Area) || hit.Line == nullptr) return;
  if (State & dwsMouseSelecting) {
    view::TrackSelection(doc, MouseSelection, hit, ctrl);
  } else if (State & dwsColumnSelecting) {
    // The new pointer place goes into a copy, and TrackColumnSelection gets it beside the
    // unchanged ColumnSelection. The commands are refreshed only when it returns true.
    view::TColumnSelectionInfo info = ColumnSelection.Info;
    info.ColumnCurrent = hit.Pos;
    info.ColumnCurrentX = hit.X;
    if (view::TrackColumnSelection(doc, ColumnSelection, info)) ShellServices().RequestUIUpdate();
  }
  Goal.Forget();
  PageMoveAnchor = TRect{};
}

// Does nothing while the pointer is still close to the press, so a slightly shaky click does not
// become a drag. Then it decides between a system drag, once the pointer has left the window, and
// moving the drop mark inside it. The ctrl argument only goes to the auto-scroll; whether the drag
// copies is read from dwsDragCopies.
void TDocForm::DragStep(TPoint client, TPoint screen, const view::TDocHitInfo& hit, bool ctrl) {
  if (!view::MovedFromPress(PressScreenPoint, screen)) return;
  CheckAutoScroll(client, ctrl);
  // The window is widened by 3 pixels on each side before the drag counts as having left it. In a
  // window 800 wide, x from -3 to 802 is still inside and 803 starts the drag to other windows.
  // StartOutsideDrag uses the same margin when the pointer comes back.
  const QRect inside = rect().adjusted(-3, -3, 3, 3);
  if (!inside.contains(QPoint(client.x, client.y))) {
    // A drag that came in from outside is never turned into an outgoing one.
    if (!(State & dwsForeignDragOver)) StartOutsideDrag();
    return;
  }
  const bool copy = (State & dwsDragCopies) != 0;
  DocMouseServices().ShowStatusText(copy ? "Copy to where?" : "Move to where?   Hold the Ctrl key down to copy");
  if (!(State & dwsDragStarted)) {
    platform::PlaySoundEvent(seDragStart);
    State |= dwsDragStarted;
  }
  PlaceDropMark(hit, copy);
}

// The drop mark is the document's caret, moved to the target while the selection stays and drawn
// inverted. The dragged text and the place to drop it are thus both in the document, and
// DropAtRelease reads the target from the caret. It serves the window's own drag and drags coming
// from elsewhere.
void TDocForm::PlaceDropMark(const view::TDocHitInfo& hit, bool copy) {
  TDoc& doc = *Doc;
  const bool inText = view::IsTextHitArea(hit.Area) && hit.Line != nullptr && !doc.IsParInactive(hit.Pos.Par);
  // Outside the text the target is the present caret, so the mark stays at its last place.
  TDocPosition target = inText ? hit.Pos : doc.Caret;
  const bool shown = (State & dwsDropMark) != 0;
  if (!(shown && target.Par == doc.Caret.Par && target.Offset == doc.Caret.Offset && target.Line == doc.Caret.Line)) {
    const TDocPosition before = doc.Caret;
    {
      TFlagScope noScroll(doc, dsNoCaretScroll, true);
      const TOptions* o = Options();
      TDocSpan word;
      doc.GetWordAt(target, word);
      if (o != nullptr && o->Edit.SelWholeWords && word.Length > 0 && doc.IsWholeWordFragment(doc.Selection) &&
          !doc.IsSingleObjectSelected()) {
        // Whole words are dropped between words, at the nearer edge of the word under the pointer.
        // For a word at offset 10 with length 6, offset 12 is 2 from the start and 4 from the end
        // and gives 10; offset 14 gives 16. In the middle, at 13, both are 3 and the end, 16, is
        // taken.
        const std::int32_t toStart = target.Offset - word.Start.Offset;
        const std::int32_t toEnd = word.Start.Offset + word.Length - target.Offset;
        target = Located(doc, target.Par, toStart < toEnd ? word.Start.Offset : word.Start.Offset + word.Length);
      }
      view::SetCaretKeepSelection(doc, target);
    }
    // The caret may have ended up where it already was, for example after moving to the edge of
    // the same word. The mark is then not redrawn, which would only make it flicker.
    if (!shown || !SamePlace(before, doc.Caret) || before.Line != doc.Caret.Line) {
      EndTracking();
      // Scrolling comes before the caret's shape and position are worked out, since the mark is
      // drawn at the place they give.
      ScrollCaretIntoView(view::scJustVisible);
      UpdateCaretShape();
      view::ComputeCaretPosition(doc, CaretShape);
      InvertCaretMark();
      State |= dwsDropMark;
      Goal.Forget();
    }
  }
  if (QWidget::mouseGrabber() == nullptr || QWidget::mouseGrabber() == this)
    platform::SetControlCursorNow(this, copy ? platform::crDupText : platform::crDragText);
}

void TDocForm::LeftButtonUp(TPoint client, std::uint32_t keys) {
  TDoc& doc = *Doc;
  view::TDocHitInfo hit;
  HitTestAt(client, hit);
  // CancelMode below ends the mode and its flags, so the steps after it go by this copy to know
  // what the release finishes.
  const std::uint32_t entry = State;
  // A link is followed only when the button comes up exactly where it went down.
  if ((entry & dwsLinkPressPending) && client.x == LinkPressPoint.x && client.y == LinkPressPoint.y && LinkAt(hit)) {
    const TOptions* o = Options();
    if (o == nullptr || !o->Edit.CtrlClkToFollowHLink || (keys & MK_CONTROL)) {
      if (State & TrackingModes) CancelMode();
      // Works on the lists filled by the hit test at the top of this method, so no other hit test
      // may come in between. When the option asks for Ctrl and it is not held, the release goes on
      // as an ordinary one.
      FollowLinkAt();
      if (!CanHandleInput()) return;
    }
  }
  if (State & dwsClickInSelection) {
    // The caret stays where the button went down.
    doc.ClearSelection(0);
    State &= ~dwsClickInSelection;
  }
  // The outline is taken off before the size changes, while TrackRect still matches what was
  // drawn.
  if (Resize.TrackDrawn) DrawResizeOutline();
  CancelMode();
  if (entry & dwsResizingObject) {
    DocMouseServices().ShowStatusText(AnsiString());
    // Runs an operation on the document, so the window is checked again before anything else is
    // done with it.
    CommitResize();
    if (!CanHandleInput()) return;
  }
  if (entry & dwsDragStarted) DocMouseServices().ShowStatusText(AnsiString());
  if ((entry & dwsSelectionDragMayStart) && doc.HasSelection()) DropAtRelease(entry, hit);
  if (!CanHandleInput()) return;
  // A brush, highlight or font colour tool works on the text just selected, and the selection is
  // complete only now.
  if (entry & (dwsMouseSelecting | dwsColumnSelecting)) ApplyPointerTool();
}

void TDocForm::DropAtRelease(std::uint32_t entry, const view::TDocHitInfo& hit) {
  TDoc& doc = *Doc;
  const bool copy = (entry & dwsDragCopies) != 0;
  const TDocPosition caret = doc.Caret;
  if (doc.Selection.Count() == 1) {
    const TDocRange& r = doc.Selection.First();
    // Both ends count as inside. With a selection from 5 to 10, moving it to 7 or to 10 would
    // change nothing, so the selection is just cleared. Copying to 10 goes on and duplicates the
    // text there, while copying to 7 is dropped too. With several ranges this test is not made.
    const bool inside = !PositionBefore(caret, r.Start) && !PositionBefore(r.End, caret);
    const bool atEnd = SamePlace(caret, r.Start) || SamePlace(caret, r.End);
    if (inside && !(copy && atEnd)) {
      doc.ClearSelection(0);
      return;
    }
  }
  if (entry & dwsDropMark) {
    // The two refusals come before the operation is built, so the document and the selection are
    // unchanged after the message. The first looks at the source text, the second at the story the
    // text would be dropped into.
    if (doc.SelectionIncludesNoteEndMark()) {
      ShowInformation(
          "Sorry, but this action is not possible when the selection includes the last paragraph mark of a "
          "footnote/endnote.");
      return;
    }
    const int story = doc.StoryOf(caret.Par);
    if ((story == 1 || story == 2) && SelectionUnfitForNotes(doc)) {
      ShowInformation("Sorry, but this action is not possible in footnotes/endnotes.");
      return;
    }
    const TOptions* o = Options();
    // The smart cut and paste option adds one bit: 0x40 for several ranges, giving 0xC2, or 0x20
    // for one range of whole words, giving 0xA2. Otherwise the value stays 0x82.
    std::uint16_t flags = 0x82;
    if (o != nullptr && o->Edit.WiseCutPaste) {
      if (doc.Selection.Count() > 1)
        flags |= 0x40;
      else if (doc.IsWholeWordFragment(doc.Selection))
        flags |= 0x20;
    }
    // Moving and copying are operations 17 and 18; the dispatcher refuses them until their
    // bodies are built, and then nothing moves.
    auto run = [&](auto& params) {
      // The parameters point at the document's own selection, so it must still stand when the
      // operation runs. Start and End span from the first range to the last, and the drop place is
      // the caret as it was copied on entry.
      params.Dragged = &doc.Selection;
      params.Start = doc.Selection.First().Start;
      params.End = doc.Selection.Last().End;
      params.Drop = caret;
      params.Flags = flags;
      try {
        doc.ExecuteOperation(params.Code, &params);
      } catch (const EOperationNotBuilt&) {
        return;
      }
      // Not reached when the operation was refused, so a drop that moved nothing makes no sound.
      if (entry & dwsDragStarted) platform::PlaySoundEvent(seDrop);
    };
    if (copy) {
      TDuplicateParams params;
      run(params);
    } else {
      TDragMoveParams params;
      run(params);
    }
    return;
  }
  // No drop mark means that the button came up without a drag. A click on one of several ranges
  // takes that range out of the selection and keeps the others; a lone range is cleared.
  if (hit.OverSelection) {
    // The extent is copied before a range is removed, so that the repaint also covers the text
    // that has just lost its highlight.
    const TDocRange old{doc.Selection.First().Start, doc.Selection.Last().End};
    if (doc.Selection.Count() == 1) {
      doc.ClearSelection(0);
    } else {
      for (std::int32_t i = doc.Selection.Count() - 1; i >= 0; --i) {
        const TDocRange& r = *doc.Selection.GetRange(i);
        // The start counts and the end does not: for a range from 5 to 10 the characters 5 to 9
        // match. The loop stops right after the removal, because the indexes have shifted.
        if (!PositionBefore(hit.CharPos, r.Start) && PositionBefore(hit.CharPos, r.End)) {
          doc.Selection.DeleteRange(i);
          break;
        }
      }
      doc.RepaintRange(old);
      doc.UpdateSelectionFormat();
      ShellServices().RequestUIUpdate();
    }
  }
}

void TDocForm::CommitResize() {
  TDoc& doc = *Doc;
  TDocObject* object = Resize.Object;
  // Resize.Object is already null while the caret is rebuilt, is put back only for ResizeScales,
  // and is null again before the operation runs. A resize without an object ends after the caret
  // is restored.
  Resize.Object = nullptr;
  RecreateCaret();
  if (object == nullptr) return;
  std::int32_t scaleX = 0;
  std::int32_t scaleY = 0;
  Resize.Object = object;
  view::ResizeScales(doc, Resize, scaleX, scaleY);
  Resize.Object = nullptr;
  // A handle that was only clicked, or brought back to its place, leaves the scales equal, and no
  // operation is run for it.
  if (scaleX == object->ScaleX && scaleY == object->ScaleY) return;
  TObjectGeometry geometry = GeometryOf(*object);
  geometry.ScaleX = scaleX;
  geometry.ScaleY = scaleY;
  TMemory formats;
  // Formats and Objects run in parallel: one raw geometry block for the one object in the list.
  // The parameters hold only pointers, so the buffer, the list and the geometry copy live in this
  // method until the operation returns.
  formats.AppendBlock(&geometry, static_cast<std::int32_t>(sizeof geometry));
  const std::vector<TDocObject*> objects{object};
  TFormatObjectsParams params;
  params.Formats = &formats;
  params.Objects = &objects;
  // Until the body of operation 23 is built the dispatcher refuses it and the picture keeps
  // its size.
  try {
    doc.ExecuteOperation(ocFormatObjects, &params);
  } catch (const EOperationNotBuilt&) {
  }
}

// Draws or removes the outline: the second call with the same TrackRect undoes the first, and
// TrackDrawn tells which state the screen is in. Callers therefore test TrackDrawn before they
// take the outline off, and must not change TrackRect while it is shown.
void TDocForm::DrawResizeOutline() {
  if (!CanHandleInput()) return;
  const TPoint topLeft = DocToView(TPoint{Resize.TrackRect.left, Resize.TrackRect.top});
  const TPoint bottomRight = DocToView(TPoint{Resize.TrackRect.right, Resize.TrackRect.bottom});
  // The surface begins at the view's corner and not at the window's, so the view's origin is
  // subtracted. A view point of 120 with the view starting at 20 is drawn at 100.
  const TRect r{topLeft.x - ViewRect.left, topLeft.y - ViewRect.top, bottomRight.x - ViewRect.left,
                bottomRight.y - ViewRect.top};
  surface_->Canvas().DrawFocusRect(r);
  surface_->UpdateRect(r);
  Resize.TrackDrawn = !Resize.TrackDrawn;
}

void TDocForm::GoToFieldStart(TField& field) {
  TDoc& doc = *Doc;
  TDocRange range;
  doc.GetFieldRange(field, range);
  // A field's range gives only a place in the text; Located completes the position before the
  // caret is set there.
  doc.PlaceCaret(Located(doc, range.Start.Par, range.Start.Offset), 4);
  ScrollCaretIntoView(view::scHalfView);
}

bool TDocForm::GoToBookmark(const AnsiString& bookmark) {
  for (const auto& [name, mark] : Doc->BookmarkNames) {
    // Names are compared without regard to case and entries without a mark are skipped. When no
    // name matches, the caret stays and the result is false.
    if (mark == nullptr || !SameTextIgnoreCase(name, bookmark)) continue;
    GoToFieldStart(*mark);
    return true;
  }
  return false;
}

void TDocForm::FollowLinkAt() {
  TDoc& doc = *Doc;
  // Takes the link from HitLists, so it must be called with the lists of the hit test at the link.
  // A hyperlink comes before a reference field when the place is in both.
  if (!HitLists.Hyperlinks.empty()) {
    TField& link = *HitLists.Hyperlinks.front();
    AnsiString address;
    AnsiString bookmark;
    HyperlinkTarget(link.Instruction, address, bookmark);
    // Web and mail addresses go through the main window's link command; bookmarks of this
    // document and files (with a bookmark in another document) are followed by the model.
    if (!address.empty() && LooksLikeUrl(address) && address.find("file://") == AnsiString::npos) {
      // The command takes a single string, so the bookmark is joined to the address as its
      // fragment. Bookmark names without an address do not come here and go to FollowHyperlink.
      if (!bookmark.empty()) address += "#" + bookmark;
      DocMouseServices().FollowUrl(doc, address);
      return;
    }
    FollowHyperlink(doc, link);
    return;
  }
  if (HitLists.Fields.empty()) return;
  TField* field = HitLists.Fields.front();
  if (field->FieldType == ftPageRef) {
    AnsiString address;
    AnsiString bookmark;
    // In a page reference the word after the field's name is the bookmark itself, so it arrives as
    // the address: PAGEREF part2 \h gives part2. The bookmark output stays unused.
    HyperlinkTarget(field->Instruction, address, bookmark);
    RecordFollowedLink(doc, *field);
    GoToBookmark(address);
    return;
  }
  if (field->FieldType == ftNoteRef) {
    // From the field to the note's reference mark, and from there to the note's text. If either is
    // missing nothing happens, and no followed link is recorded.
    TField* reference = field->FindNoteReference(doc);
    TField* note = reference != nullptr ? reference->NoteText : nullptr;
    if (note == nullptr) return;
    RecordFollowedLink(doc, *field);
    GoToFieldStart(*note);
  }
}

void TDocForm::ShowDocumentHint(TPoint client, const QPoint& global) {
  TDoc& doc = *Doc;
  QWidget* grabber = QWidget::mouseGrabber();
  // A running gesture, an active tool or another widget holding the mouse counts as busy, and
  // view::DocumentHint takes this into account when it decides what to show.
  const bool busy = (State & TrackingModes) != 0 || MouseMode() != 0 || DocFormHost().PointerToolActive() ||
                    (grabber != nullptr && grabber != this);
  view::TDocHitInfo hit;
  HitTestAt(client, hit);
  LastHint = view::DocumentHint(doc, hit, HitLists, busy);
  if (!LastHint.Show) {
    QToolTip::hideText();
    return;
  }
  QString text = QString::fromUtf16(LastHint.Text.data(), static_cast<qsizetype>(LastHint.Text.size()));
  // The hint's text separates its lines with carriage returns, while the tool tip breaks lines at
  // line feeds.
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QToolTip::showText(global, text, this);
  // Asked for again after the re-show time, so that the hint follows the pointer from one link
  // to the next while it is shown.
  if (LastHint.ReshowMs > 0)
    QTimer::singleShot(LastHint.ReshowMs, this, [this] {
      // The timer is bound to this window, so it does not fire after the window is destroyed. A
      // tip that has vanished or a pointer that has left ends the chain; otherwise the hint is
      // made again for the pointer's present place, and may start the timer once more.
      if (!QToolTip::isVisible() || !underMouse() || Doc == nullptr) return;
      const QPoint pointer = QCursor::pos();
      ShowDocumentHint(platform::ClientPoint(QPointF(mapFromGlobal(pointer))), pointer);
    });
}

void TDocForm::LeftDoubleClick(TPoint client, std::uint32_t keys) {
  TDoc& doc = *Doc;
  const int tool = MouseMode();
  if (tool == view::kMousePanning || tool == view::kMousePickFormat) return;
  if (tool == view::kMouseMagnifier) {
    // Qt delivers the second of two fast clicks as a double click, so it has to zoom here or it
    // would be lost.
    MagnifierClick(client, true, keys);
    return;
  }
  const bool ctrl = (keys & MK_CONTROL) != 0;
  view::TDocHitInfo hit;
  HitTestAt(client, hit);
  Goal.Forget();
  PageMoveAnchor = TRect{};
  if (!IsToolWithOwnSound(tool)) platform::PlaySoundEvent(seDoubleClick);
  if (hit.Area == view::haHeader || hit.Area == view::haFooter) {
    // Enters the editing only when no header or footer is being edited. During editing a double
    // click in these zones ends here without effect.
    if (doc.EditedHeaderFooter == nullptr)
      if (TField* container = ZoneContainer(doc, hit)) ToggleHeaderFooterEditing(doc, container, hit.Pos.Page, nullptr);
    return;
  }
  // A double click in the main text while a header or footer is edited leaves that editing
  // with the caret at the click.
  if (doc.EditedHeaderFooter != nullptr && view::IsTextHitArea(hit.Area) && hit.Line != nullptr &&
      doc.IsParInactive(hit.Pos.Par)) {
    CancelMode();
    // Copied out of the hit, because leaving the header or footer changes the layout, and a
    // pointer to this position is handed to the switch.
    const TDocPosition at = hit.Pos;
    ToggleHeaderFooterEditing(doc, nullptr, NotSet, &at);
    return;
  }
  if (hit.ClickAndType.Available) {
    CancelMode();
    doc.ClearSelection(0);
    // Operation 26 applies the plan's steps as one edit; the dispatcher refuses it until its
    // body is built.
    TClickAndTypeParams params;
    const TClickAndTypePlacement placement = hit.ClickAndType;
    params.Placement = &placement;
    try {
      doc.ExecuteOperation(ocClickAndType, &params);
    } catch (const EOperationNotBuilt&) {
    }
    return;
  }
  if (hit.Area == view::haNone) {
    // Outside the pages' text the place decides the command: the line above the notes opens the
    // footnote command with the caret put at that line first, the gap between pages toggles the
    // white space, and elsewhere the page settings open.
    if (hit.OnNoteSeparator && hit.SeparatorLine != nullptr) {
      doc.PlaceCaret(Located(doc, hit.SeparatorLine->Par->Index(), hit.SeparatorLine->FirstChar), 4);
      RunCommand(cmFootnote);
    } else {
      RunCommand(hit.OnPageGap ? cmHideShowWhiteSpace : cmPageSettings);
    }
    return;
  }
  if (!view::IsTextHitArea(hit.Area) || hit.Line == nullptr || doc.IsParInactive(hit.Pos.Par)) return;
  // The press before the double click may have started a selection: it ends here.
  CancelMode();
  if (hit.Area != view::haLeftOfLine && hit.OverObject) {
    // The first press of the double click has usually selected the object already. The selection
    // is made again only when it is not this very object, so that the picture command works on the
    // object under the pointer.
    const bool selected = doc.IsSingleObjectSelected() && doc.Selection.First().Start.Par == hit.CharPos.Par &&
                          doc.Selection.First().Start.Offset == hit.CharPos.Offset;
    if (!selected) {
      doc.PlaceCaret(hit.Pos, 4);
      doc.SetSelection(hit.CharPos.Par, hit.CharPos.Offset, hit.CharPos.Par, hit.CharPos.Offset + 1, 0);
    }
    RunCommand(cmFormatPicture);
    return;
  }
  if (hit.Area != view::haLeftOfLine && !ctrl && !HitLists.Fields.empty() &&
      HitLists.Fields.front()->FieldType == ftSymbol && hit.NoteRef == nullptr && hit.NoteMark == nullptr) {
    // A double-clicked symbol is selected and offered in the Insert Symbol dialog.
    TField* symbol = HitLists.Fields.front();
    TDocRange range;
    doc.GetFieldRange(*symbol, range);
    doc.SetSelection(range.Start.Par, range.Start.Offset, range.End.Par, range.End.Offset, 0);
    std::int32_t code = 0;
    AnsiString fontName;
    SymbolOfInstruction(symbol->Instruction, code, fontName);
    DocMouseServices().InsertSymbolDialog(doc, code, fontName);
    return;
  }
  if (hit.Area != view::haLeftOfLine && !ctrl) {
    // A note reference leads to its note, a note's number mark back to its reference.
    TField* target = nullptr;
    if (hit.NoteRef != nullptr)
      target = hit.NoteRef->NoteText;
    else if (hit.NoteMark != nullptr)
      target = hit.NoteMark->NoteReference != nullptr ? hit.NoteMark->NoteReference : nullptr;
    // A reference without a note, or a note without its reference, leaves target null, and the
    // double click then selects a word as usual.
    if (target != nullptr) {
      GoToFieldStart(*target);
      return;
    }
  }
  if (hit.Area == view::haLeftOfLine) {
    if (hit.OnListLabel && tool == view::kMouseNormal) {
      if (BulletMode) ClearBulletSelection();
      // Mode 2 picks the labels of the same list at the clicked level. The tick is then recorded
      // so that a third click in time is seen as a triple click by LeftButtonDown and widens the
      // choice to the entire list with mode 3.
      SelectListParagraphs(hit, 2, NotSet);
      Clicks.LastDoubleClickTick = Clock();
      return;
    }
    view::StartParagraphSelection(doc, MouseSelection, hit.Pos.Par, ctrl);
  } else {
    view::StartWordSelection(doc, MouseSelection, hit, ctrl);
  }
  // The button is still down after a double click, so tracking starts and dragging extends the
  // selection by whole words or paragraphs. The tool, if there is one, is applied at the release.
  StartSelecting();
  Clicks.DoubleClicked(Clock());
}

// ---------------------------------------------------------------------------------------------
// Pointer tools

void TDocForm::ApplyPointerTool() {
  TDoc& doc = *Doc;
  switch (MouseMode()) {
    case view::kMouseFormatBrush: RunCommand(cmApplyFormatBrush); break;
    case view::kMouseHighlight:
    case view::kMouseFontColor: {
      const bool highlight = MouseMode() == view::kMouseHighlight;
      doc.UndoNameOverride = highlight ? unHighlight : unFontColor;
      RunCommand(highlight ? cmApplyHighlight : cmApplyFontColor);
      if (CanHandleInput()) doc.PlaceCaret(doc.Caret, 4);
      break;
    }
    default: break;
  }
}

void TDocForm::MagnifierClick(TPoint client, bool zoomIn, std::uint32_t keys) {
  TDoc& doc = *Doc;
  // An x of NotSet asks for zooming around the middle of the view instead of a point.
  if (client.x == NotSet) client = TPoint{ViewRect.left + ViewWidth / 2, ViewRect.top + ViewHeight / 2};
  view::TDocHitInfo hit;
  HitTestAt(client, hit);
  TZoomAnchor anchor;
  anchor.WindowX = client.x - ViewRect.left;
  anchor.WindowY = client.y - ViewRect.top;
  anchor.Page = NotSet;
  // The anchor joins the clicked window point with the point of the page below it, measured from
  // the page's corner. Page-relative values stay meaningful when zooming rearranges the pages: a
  // click at document x 170 on a page starting at 50 gives DocX 120. Away from a page, Page stays
  // NotSet and DocX and DocY are not set here.
  if (hit.Area != view::haNone && hit.Pos.Page >= 0 && hit.Pos.Page < static_cast<std::int32_t>(view::Pages(doc).size())) {
    const TRect page = view::StoredPageArrangement().PageRect(doc, hit.Pos.Page);
    const TPoint at = ViewToDoc(client);
    anchor.Page = hit.Pos.Page;
    anchor.DocX = at.x - page.left;
    anchor.DocY = at.y - page.top;
  }
  // Ctrl gives the fine step of 10, Shift the coarse one of 100, and a plain click 25. With both
  // keys held Ctrl wins.
  const std::int32_t step = (keys & MK_CONTROL) ? 10 : (keys & MK_SHIFT) ? 100 : 25;
  DocMouseServices().ZoomStep(doc, zoomIn, anchor, step);
  platform::PlaySoundEvent(zoomIn ? seMagnifyIn : seMagnifyOut);
}

void TDocForm::StartPanning(TPoint client) {
  TDoc& doc = *Doc;
  State |= dwsPanning;
  // The scroll position and the pointer at the press are both kept. TrackPanning works from them
  // and not from the previous move, so rounding or clamping at the document's edge does not add
  // up.
  PanScrollOrigin = TPoint{doc.ScrollOrigin.X, doc.ScrollOrigin.Y};
  PanPressPoint = client;
  platform::SetControlCursorNow(this, platform::crFist);
  grabMouse();
  platform::PlaySoundEvent(sePanning);
}

void TDocForm::TrackPanning(TPoint client) {
  // The pointer is not held inside the screen rectangle that keeps the view within the
  // document; the scroll position is held within the document's extent instead.
  if (!(State & dwsPanning)) return;
  if (client.x == PanPressPoint.x && client.y == PanPressPoint.y) return;
  TDoc& doc = *Doc;
  // The document follows the pointer, so the scroll position moves the other way. With a start of
  // 1000, a press at y 300 and the pointer now at 250, the target is 1050. The sum is made in 64
  // bits and cut to 32 bits before the document's limits are applied.
  TPoint target{view::Clamp32(static_cast<std::int64_t>(PanScrollOrigin.x) + PanPressPoint.x - client.x),
                view::Clamp32(static_cast<std::int64_t>(PanScrollOrigin.y) + PanPressPoint.y - client.y)};
  doc.ClampScrollPosition(target);
  if (target.x != doc.ScrollOrigin.X || target.y != doc.ScrollOrigin.Y) doc.ScrollTo(target);
  DocMouseServices().StampUserAction();
}

// ---------------------------------------------------------------------------------------------
// List labels

// The document's flag follows the mode: painting shows the picked labels inverted and the list
// commands that work on picked labels are enabled by it.
void TDocForm::SetBulletMode(bool on) {
  // Switches only the mode; the list of picked paragraphs is left alone and has to be cleared by
  // the caller. LeftButtonDown compares the two flags because a command can clear the document's
  // flag without coming through here.
  BulletMode = on;
  if (Doc != nullptr) Doc->SetFlag(dsBulletSelection, on);
}

// Empties the list but leaves the mode on, since the caller picks new labels right after it.
void TDocForm::ClearBulletSelection() {
  if (BulletPars.empty()) return;
  BulletPars.clear();
  Redraw();
}

// With paragraph set to NotSet new labels are picked by mode: 1 the clicked one, 2 its list at the
// same level, 3 its list at all levels. With a paragraph index that one label is toggled.
// BulletPars is then turned into a document selection of one range per paragraph, so that ordinary
// formatting commands work on the picked items.
void TDocForm::SelectListParagraphs(const view::TDocHitInfo& hit, int mode, std::int32_t paragraph) {
  TDoc& doc = *Doc;
  const std::int32_t clicked = hit.Pos.Par;
  auto add = [&](std::int32_t par) {
    if (std::find(BulletPars.begin(), BulletPars.end(), par) == BulletPars.end()) BulletPars.push_back(par);
  };
  auto listOf = [&](std::int32_t par) {
    const TPar* p = doc.Par(par);
    return p != nullptr ? p->Format.List : 0;
  };
  if (paragraph == NotSet) {
    bool fromSelection = false;
    // A single click on a label inside an existing text selection picks the labels of the list
    // paragraphs in that selection, and not just the clicked one. It applies only when the mode is
    // not on yet.
    if (doc.HasSelection() && !BulletMode && mode == 1) {
      for (std::int32_t r = 0; r < doc.Selection.Count() && !fromSelection; ++r) {
        const TDocRange& range = *doc.Selection.GetRange(r);
        fromSelection = clicked >= range.Start.Par && clicked <= range.End.Par;
      }
    }
    if (fromSelection) {
      // The ranges must be read before PlaceCaret below, which gives up the selection they come
      // from. The add helper keeps out duplicates when two ranges touch the same paragraph.
      for (std::int32_t r = 0; r < doc.Selection.Count(); ++r) {
        const TDocRange range = *doc.Selection.GetRange(r);
        for (std::int32_t par = range.Start.Par; par <= range.End.Par; ++par)
          if (listOf(par) > 0) add(par);
      }
      doc.PlaceCaret(hit.Pos, 4);
    } else {
      doc.PlaceCaret(hit.Pos, 4);
      const std::int32_t list = listOf(clicked);
      if (mode == 1 || list <= 0) {
        if (list > 0) add(clicked);
      } else {
        const TAutoList* definition = doc.ListHandles.Resolve(list);
        // A list marked as simple is treated as having a single level, so a double click already
        // picks it whole.
        const bool allLevels = mode == 3 || (definition != nullptr && definition->Simple);
        const std::int32_t level = doc.Par(clicked)->Format.ListLevel;
        // The search stays within the text being worked on: the edited header or footer, or else
        // the paragraphs before the first header and footer story. Without the limit, items of the
        // same list in inactive text would be picked too.
        std::int32_t first = 0;
        std::int32_t last = doc.ParCount() - 1;
        if (doc.EditedHeaderFooter != nullptr) {
          TDocRange range;
          doc.GetEditedHeaderFooterRange(range);
          first = range.Start.Par;
          last = range.End.Par;
        } else {
          last = doc.StoryStart(stHeadersFooters) - 1;
        }
        for (std::int32_t par = std::max(0, first); par <= last && par < doc.ParCount(); ++par)
          if (listOf(par) == list && (allLevels || doc.Par(par)->Format.ListLevel == level)) add(par);
      }
    }
  } else {
    const auto found = std::find(BulletPars.begin(), BulletPars.end(), paragraph);
    // Toggling off the last picked paragraph leaves the list empty, which ends the mode further
    // down.
    if (found != BulletPars.end()) {
      BulletPars.erase(found);
    } else if (listOf(paragraph) > 0) {
      BulletPars.push_back(paragraph);
    }
    doc.PlaceCaret(hit.Pos, 4);
  }
  // Sorted because the code below takes the first and last entries as the ends of the area to
  // repaint and adds the ranges in document order.
  std::sort(BulletPars.begin(), BulletPars.end());
  if (BulletPars.empty()) {
    SetBulletMode(false);
    doc.ClearSelection(0);
    Redraw();
    return;
  }
  SetBulletMode(true);
  // The first range replaces the old selection and the others are added to it, hence the different
  // flags. An offset from 0 to the paragraph's length covers its text.
  doc.SetSelection(BulletPars.front(), 0, BulletPars.front(), ParLength(doc, BulletPars.front()), 2);
  for (std::size_t i = 1; i < BulletPars.size(); ++i)
    doc.SetSelection(BulletPars[i], 0, BulletPars[i], ParLength(doc, BulletPars[i]), 4 | 8);
  doc.UpdateSelectionFormat();
  doc.RepaintRange(TDocRange{view::PositionAt(BulletPars.front(), 0),
                             view::PositionAt(BulletPars.back(), ParLength(doc, BulletPars.back()))});
  ShellServices().RequestUIUpdate();
}

// ---------------------------------------------------------------------------------------------
// Right button and the context menu

void TDocForm::RightButtonDown(TPoint client, std::uint32_t keys, const TRect* exclude) {
  TDoc& doc = *Doc;
  const int tool = MouseMode();
  if (tool == view::kMouseMagnifier) {
    MagnifierClick(client, false, keys);
    return;
  }
  if (tool == view::kMousePickFormat) {
    RunCommand(cmPointerToolOff);
    return;
  }
  // In the preview the right button pans as well as the left one, and its release ends the panning
  // in mouseReleaseEvent.
  if (tool == view::kMousePanning && doc.PreviewMode != 0) {
    StartPanning(client);
    return;
  }
  CancelMode();
  // A right press puts away the remaining tools and then goes on to the menu. The brush, highlight
  // and font colour tools stay on.
  if (tool != view::kMouseNormal && !IsToolWithOwnSound(tool)) {
    RunCommand(cmPointerToolOff);
    if (!CanHandleInput()) return;
  }
  {
    TFlagScope noScroll(doc, dsNoCaretScroll, true);
    setFocus(Qt::MouseFocusReason);
  }
  std::uint32_t flags = 0;
  // The press is handled again after it moved the caret or the selection (a few times at most).
  for (int pass = 0; pass < 4; ++pass) {
    // A new hit is needed in each pass, since moving the caret or selecting an object changes what
    // is under the pointer, and the flags are built anew from it. The limit keeps a place the
    // caret cannot settle on from repeating the loop forever.
    view::TDocHitInfo hit;
    HitTestAt(client, hit);
    if (!view::IsTextHitArea(hit.Area) || hit.Line == nullptr) return;
    TDocPosition pos = hit.Pos;
    ContextMenuPos = pos;
    flags = view::kMenuClipboard;
    // Reports whether the caret really arrived. If it was set elsewhere, a further pass would find
    // the same difference again, so callers that test the result go on with the menu instead.
    auto moveCaret = [&](const TDocPosition& to) {
      doc.PlaceCaret(to, 4);
      return SamePlace(doc.Caret, to);
    };
    const TField* field = HitLists.Fields.empty() ? nullptr : HitLists.Fields.front();
    // In a field the caret goes to the clicked character itself, so that the field commands of the
    // menu find the right field at the caret. Symbols are left out and treated like ordinary text.
    if (field != nullptr && field->FieldType != ftSymbol) {
      if (doc.HasSelection() && !doc.IsPositionSelected(hit.CharPos)) {
        moveCaret(hit.CharPos);
        continue;
      }
      if (!doc.HasSelection() && !SamePlace(doc.Caret, hit.CharPos)) {
        if (moveCaret(hit.CharPos)) continue;
      }
      pos = hit.CharPos;
      flags |= view::kMenuField;
    }
    if (!HitLists.Hyperlinks.empty()) flags |= view::kMenuHyperlink;
    if (!HitLists.TocFields.empty()) flags |= view::kMenuToc;
    if (!HitLists.NoteRefs.empty()) flags |= view::kMenuNoteRef;
    if (!HitLists.NoteTexts.empty()) flags |= view::kMenuNote;
    bool again = false;
    if (hit.OverSelection) {
      flags |= hit.OverObject && doc.SelectionHasObjects(nullptr) ? view::kMenuObject : view::kMenuTextFormat;
    } else if (hit.OverObject) {
      // Besides being the selected object, it must have the caret at the anchor, as SelectObjectAt
      // leaves it. After selecting it, the next pass finds it under the selection and gives it the
      // object menu.
      const bool selected = doc.IsSingleObjectSelected() && doc.Selection.First().Start.Par == hit.CharPos.Par &&
                            doc.Selection.First().Start.Offset == hit.CharPos.Offset && SamePlace(doc.Caret, doc.Anchor);
      if (!selected) {
        SelectObjectAt(hit);
        again = true;
      } else {
        flags |= view::kMenuObject;
      }
    } else {
      if ((doc.HasSelection() || !SamePlace(doc.Caret, pos)) && !(flags & view::kMenuField)) {
        if (moveCaret(pos)) again = true;
      }
      flags |= view::kMenuTextFormat;
    }
    if (again) continue;
    break;
  }
  if (flags != 0 && doc.SelParFormat.List != NotSet && doc.SelParFormat.List > 0) flags |= view::kMenuList;
  if (!doc.HasSelection() && RequestCaretShow()) ShowSystemCaret();
  // The commands are brought up to date before the menus open, as the caret or selection may just
  // have moved and the menu items have to match it.
  ShellServices().UpdateUI();
  if (!CanHandleInput()) return;
  const QPoint global = mapToGlobal(QPoint(client.x, client.y));
  // The spelling menu goes first for text and, when it opens, replaces the ordinary menus.
  if ((flags & view::kMenuTextFormat) != 0 &&
      DocMouseServices().ShowSpellingPopup(doc, TPoint{global.x(), global.y()}, flags, this))
    return;
  ShowDocContextMenus(TPoint{global.x(), global.y()}, flags, exclude);
}

void TDocForm::ShowDocContextMenus(TPoint screen, std::uint32_t flags, const TRect* exclude) {
  std::vector<QMenu*> menus;
  bool any = false;
  for (std::string_view name : view::ContextMenuNames(flags)) {
    if (name.empty()) {
      // An empty name asks for a separator, which is kept as a null entry. It is dropped before
      // the first menu and after another separator: an empty name, A, two empty names and B give
      // A, null, B. Code that walks this list has to test for null.
      if (any && !menus.empty() && menus.back() != nullptr) menus.push_back(nullptr);
      continue;
    }
    QMenu* menu = DocMouseServices().PopupMenu(AnsiString(name));
    if (menu == nullptr) continue;
    menus.push_back(menu);
    any = true;
  }
  if (!any) return;
  QPoint at(screen.x, screen.y);
  if (exclude != nullptr) {
    // The menu opens outside the band it must leave free.
    QSize size(0, 0);
    for (QMenu* m : menus)
      if (m != nullptr) {
        const QSize s = m->sizeHint();
        // The menus are shown as one, below each other, so the widest gives the width and the
        // heights add up: 180 by 100 and 220 by 60 make 220 by 160.
        size = QSize(std::max(size.width(), s.width()), size.height() + s.height());
      }
    const QScreen* display = QGuiApplication::screenAt(at);
    if (display == nullptr) display = QGuiApplication::primaryScreen();
    const QRect g = display != nullptr ? display->geometry() : QRect(0, 0, 1024, 768);
    // QRect's right and bottom are the last pixels inside, while this rectangle ends one past
    // them. A screen 1920 wide from 0 has right() 1919 and is passed as 1920.
    const TPoint p = platform::PopupMenuPosition(screen, platform::TSize{size.width(), size.height()}, *exclude,
                                                 TRect{g.left(), g.top(), g.right() + 1, g.bottom() + 1});
    at = QPoint(p.x, p.y);
  }
  ShowCombinedPopupMenu(at, menus, this);
}

// ---------------------------------------------------------------------------------------------
// Middle button: the wheel-scroll mode

bool TDocForm::WheelOriginShown() const { return wheelOriginMark_ != nullptr && wheelOriginMark_->isVisible(); }

// The timer reads the pointer's position itself, so scrolling goes on while the mouse rests and
// sends no moves.
void TDocForm::OnWheelScrollTimer() {
  const QPoint p = mapFromGlobal(QCursor::pos());
  WheelScrollTick(TPoint{p.x(), p.y()});
}

void TDocForm::WheelScrollTick(TPoint client) {
  // The mode may have been ended elsewhere while the timer still runs. The tick then stops the
  // timer and hides the mark instead of scrolling.
  if (!CanHandleInput() || !(State & dwsWheelScrolling)) {
    EndWheelScroll();
    return;
  }
  TDoc& doc = *Doc;
  // The speed depends on the pointer's distance from the press, separately for the two directions.
  // The step is added in 64 bits and clamped, so it cannot overflow near the ends of the range.
  TPoint target{view::Clamp32(static_cast<std::int64_t>(doc.ScrollOrigin.X) +
                              platform::WheelScrollTickStep(client.x - WheelOrigin.x)),
                view::Clamp32(static_cast<std::int64_t>(doc.ScrollOrigin.Y) +
                              platform::WheelScrollTickStep(client.y - WheelOrigin.y))};
  doc.ClampScrollPosition(target);
  if (target.x != doc.ScrollOrigin.X || target.y != doc.ScrollOrigin.Y) doc.ScrollTo(target);
}

void TDocForm::EndWheelScroll() {
  // Can be called when the mode is already over: CancelMode runs only while the flag is still set,
  // so another gesture is not cut off by a late tick or a middle release.
  wheelScroll_.stop();
  if (wheelOriginMark_ != nullptr) wheelOriginMark_->hide();
  if (State & dwsWheelScrolling) CancelMode();
}

// ---------------------------------------------------------------------------------------------
// The wheel

void TDocForm::WheelZoom(int command) { RunCommand(command); }

void TDocForm::wheelEvent(QWheelEvent* e) {
  if (!CanHandleInput()) {
    TCommandForm::wheelEvent(e);
    return;
  }
  e->accept();
  TDoc& doc = *Doc;
  const TPoint screen = platform::ClientPoint(e->globalPosition());
  UiServices().AddEntropy(static_cast<std::uint32_t>(e->modifiers()));
  UiServices().AddEntropy(static_cast<std::uint32_t>(screen.x));
  // The side panel's page and another document window under the pointer take the message.
  if (QWidget* panel = DocMouseServices().WheelPanelAt(screen)) {
    // The receiver needs the position in its own coordinates, so a new event is made with the
    // other values unchanged. sendEvent returns after the event has been handled, which is why a
    // local object is enough.
    QWheelEvent copy(panel->mapFromGlobal(e->globalPosition()), e->globalPosition(), e->pixelDelta(), e->angleDelta(),
                     e->buttons(), e->modifiers(), e->phase(), e->inverted());
    QApplication::sendEvent(panel, &copy);
    return;
  }
  for (QWidget* w = QApplication::widgetAt(QPoint(screen.x, screen.y)); w != nullptr; w = w->parentWidget()) {
    auto* other = qobject_cast<TDocForm*>(w);
    if (other == nullptr) continue;
    // The nearest document window above the widget decides. If it is this one, or the pointer is
    // in the other window but off its view, the search ends and this window handles the wheel
    // itself.
    if (other == this) break;
    const QPoint local = other->mapFromGlobal(e->globalPosition()).toPoint();
    if (other->CanHandleInput() && other->ViewRect.Contains(TPoint{local.x(), local.y()})) {
      QWheelEvent copy(QPointF(local), e->globalPosition(), e->pixelDelta(), e->angleDelta(), e->buttons(),
                       e->modifiers(), e->phase(), e->inverted());
      QApplication::sendEvent(other, &copy);
      return;
    }
    break;
  }
  std::uint8_t mods = 0;
  if (e->modifiers() & Qt::ShiftModifier) mods |= platform::kShiftBit;
  if (e->modifiers() & Qt::AltModifier) mods |= platform::kAltBit;
  if (e->modifiers() & Qt::ControlModifier) mods |= platform::kCtrlBit;
  // A sideways wheel's delta arrives on x only when nothing turned on y.
  const QPoint angle = e->angleDelta();
  // For example a delta of 120 on x with 0 on y gives 120 and scrolls the document vertically like
  // an ordinary wheel turn.
  const int delta = angle.y() != 0 ? angle.y() : angle.x();
  const view::TWheelPlan plan = view::PlanWheel(delta, mods, QApplication::wheelScrollLines(), ViewHeight);
  if (plan.Command != 0) {
    WheelZoom(plan.Command);
  } else if (plan.Scroll) {
    // Turning up lowers the scroll position: 3 steps of 40 pixels upwards give -120. From position
    // 100 that makes -20, which ClampScrollPosition then brings back within the document.
    const std::int64_t by = static_cast<std::int64_t>(plan.Steps) * plan.PixelsPerStep * (plan.Up ? -1 : 1);
    TPoint target{doc.ScrollOrigin.X, view::Clamp32(doc.ScrollOrigin.Y + by)};
    doc.ClampScrollPosition(target);
    // Wheel-scrolled: a side-by-side partner follows even when this window is not the active one.
    if (target.y != doc.ScrollOrigin.Y) {
      // Set only around this one call, so that scrolling from other causes does not carry the
      // partner along.
      doc.SetFlag(dsScrollPartner, true);
      doc.ScrollTo(target);
      doc.SetFlag(dsScrollPartner, false);
    }
  }
  DocMouseServices().HideDocPopups();
  DocMouseServices().StampUserAction();
}

// Opens the menu for the keyboard by acting as a right press at the given point, with a band to
// keep free so that the menu does not cover the caret's line. The band runs from the window's left
// edge to the right edge of the screen.
void TDocForm::KeyboardContextMenu(TPoint client) {
  if (!CanHandleInput()) return;
  const TPoint caret = DocToView(TPoint{Doc->CaretX, Doc->CaretY});
  const QPoint top = mapToGlobal(QPoint(0, caret.y));
  const QScreen* display = screen();
  const int right = display != nullptr ? display->geometry().right() + 1 : top.x() + 4096;
  // Width and height are at least 1, so the band is never empty or reversed, even when the window
  // starts beyond the screen's right edge or the caret has no height yet.
  const TRect band{top.x(), top.y(), std::max(right, top.x() + 1), top.y() + std::max(1, CaretShape.Height)};
  RightButtonDown(client, platform::MK_RBUTTON, &band);
}
