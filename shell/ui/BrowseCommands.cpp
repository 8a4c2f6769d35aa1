// Browsing by object (Ctrl+Page Up and Ctrl+Page Down, commands 4225 and 4226) and the
// browse-object chooser (4227, 4230-4241).
#include "shell/ui/BrowseCommands.h"

#include <QApplication>
#include <QKeyEvent>
#include <QToolButton>

#include <vector>

#include "document/Caret.h"
#include "document/DocView.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Fields.h"
#include "document/LayoutServices.h"
#include "document/Paragraph.h"
#include "document/Pictures.h"
#include "document/Section.h"
#include "document/ShellServices.h"
#include "foundation/Content.h"
#include "foundation/Options.h"
#include "foundation/Styles.h"
#include "foundation/SystemHelpers.h"
#include "platform/Keyboard.h"
#include "platform/qt/QtCanvas.h"
#include "foundation/UiServices.h"
#include "resources/CommandIds.h"
#include "shell/BrowseServices.h"
#include "shell/CommandManager.h"
#include "shell/ui/CommandBodies.h"
#include "shell/ui/MainForm.h"
#include "view/Line.h"
#include "view/Page.h"
#include "view/Pagination.h"
#include "view/ui/DocForm.h"
#include "view/ui/DocWindows.h"

std::int32_t BrowsePageTarget(std::int32_t current, std::int32_t count, bool forward,
                              const std::function<bool(std::int32_t)>& hasLines) {
  if (count <= 0) return -1;
  const std::int32_t step = forward ? 1 : -1;
  auto clamp = [count](std::int32_t p) { return std::max<std::int32_t>(0, std::min(count - 1, p)); };
  std::int32_t target = clamp(current + step);
  // A page without lines (the blank page before an even- or odd-page section) is stepped
  // over, but never off the ends of the document.
  if (!hasLines(target) && clamp(target + step) == target + step) target += step;
  return target;
}

namespace {

// The browse kinds of NavObjType.
enum : int {
  boFind = 0,
  boGraphic = 1,
  boHeading = 2,
  boSection = 3,
  boPage = 4,
  boField = 5,
  boHyperlink = 6,
  boBookmark = 7,
  boFootnote = 8,
  boEndnote = 9,
  boRepetition = 10,
  boOverlongSentence = 11,
};

// ScrollCaretIntoView modes.
constexpr int scFromTop = 2;
constexpr int scBackwards = 5;
constexpr int scForwards = 6;

// One run of browsing: what is sought and how far it got.
struct TBrowse {
  TDoc& Doc;
  bool Forward;
  int Kind;
  // The search met the object that is already selected (or stood on the only one).
  bool MetCurrent = false;
  bool Found = false;
};

bool IsHeadingPar(TDoc& doc, std::int32_t index) {
  const TPar* par = doc.Par(index);
  return par != nullptr && doc.Styles && doc.Styles->ValidIndex(par->Format.ParStyle) &&
         (*doc.Styles)[par->Format.ParStyle].IsHeading();
}

void GoToParagraphStart(TBrowse& b, std::int32_t par) {
  b.Doc.SetCaret(par, 0, 0, 4);
  b.Found = true;
}

void BrowseHeading(TBrowse& b) {
  TDoc& doc = b.Doc;
  TDocRange range;
  doc.GetTextAndNotesRange(range);
  const std::int32_t from = doc.Caret.Par;
  if (b.Forward) {
    for (std::int32_t p = from + 1; p <= range.End.Par; ++p)
      if (IsHeadingPar(doc, p)) return GoToParagraphStart(b, p);
  } else {
    for (std::int32_t p = from - 1; p >= 0; --p)
      if (IsHeadingPar(doc, p)) return GoToParagraphStart(b, p);
  }
  if (IsHeadingPar(doc, from)) b.MetCurrent = true;
}

void BrowseSection(TBrowse& b) {
  TDoc& doc = b.Doc;
  TSection* section = doc.SectionOf(doc.Caret.Par);
  if (section == nullptr) return;
  TDocRange main;
  doc.GetMainTextRange(main);
  std::int32_t target = doc.Caret.Par;
  if (!b.Forward && section->FirstPar > 0) {
    if (TSection* previous = doc.SectionOf(section->FirstPar - 1)) target = previous->FirstPar;
  } else if (b.Forward && section->LastPar < main.End.Par) {
    target = section->LastPar + 1;
  }
  GoToParagraphStart(b, target);
}

std::int32_t CaretPage(TDoc& doc) {
  TPar* par = doc.Par(doc.Caret.Par);
  if (par == nullptr) return 0;
  const ::TLine* line = par->Line(par->LineOfOffset(doc.Caret.Offset, LastLineHint, false));
  return line != nullptr && line->IsPlacedOnPage() ? view::PageIndexOf(doc, view::PlacedPage(*line)) : 0;
}

void BrowsePage(TBrowse& b) {
  TDoc& doc = b.Doc;
  if (doc.ViewMode != vmPrintLayout) return;
  view::CompletePagination(doc);
  const std::int32_t count = view::PageCount(doc);
  const std::int32_t target = BrowsePageTarget(CaretPage(doc), count, b.Forward, [&doc](std::int32_t p) {
    const TPage* page = view::PageAt(doc, p);
    return page != nullptr && !page->BodyLines.empty();
  });
  TPage* page = view::PageAt(doc, target);
  if (page == nullptr) return;
  doc.ScrollTo(TPoint{doc.ScrollOrigin.X, page->Rect.top - 10});
  b.Found = true;
  if (doc.EditedHeaderFooter != nullptr || page->BodyLines.empty() || page->BodyLines.front() == nullptr) return;
  const view::TLine& first = *page->BodyLines.front();
  const TDocPosition to{first.Par->Index(), first.FirstChar, 0, first.Index};
  if (platform::KeyboardDesktop().IsKeyDown(platform::VK_SHIFT))
    doc.MoveCaretTo(to, false, 0);  // the selection grows from its anchor
  else
    doc.SetCaret(to.Par, to.Offset, to.Line, 4);
}

// The found range as a selection would hold it: a start at its paragraph's end moves to the
// next paragraph, an end at offset 0 back to the end of the one before.
bool IsSelected(TDoc& doc, TDocRange range) {
  if (!doc.HasSingleRangeSelection()) return false;
  const TPar* start = doc.Par(range.Start.Par);
  if (start != nullptr && range.Start.Offset >= start->CharCount() && range.Start.Par < doc.ParCount() - 1)
    MakePosition(range.Start.Par + 1, 0, range.Start);
  if (range.End.Offset == 0 && range.End.Par > range.Start.Par)
    if (const TPar* before = doc.Par(range.End.Par - 1)) MakePosition(range.End.Par - 1, before->CharCount(), range.End);
  return RangesEqual(range, doc.Selection.First());
}

// The caret to the found place, the range (when given) selected, the caret scrolled into view
// in the direction of travel.
void BrowseSelectFound(TBrowse& b, std::int32_t par, std::int32_t offset, const TDocRange* range) {
  TDoc& doc = b.Doc;
  if (range == nullptr) {
    doc.SetCaret(par, offset, LastLineHint, 4);
  } else {
    doc.SetSelection(range->Start.Par, range->Start.Offset, range->End.Par, range->End.Offset, 0);
    doc.SetCaret(par, offset, LastLineHint, 0);
  }
  CaretServices().ScrollCaretIntoView(doc, b.Forward ? scForwards : scBackwards);
  DocWindowServices().Redraw(doc);
  b.Found = true;
}

// The picture or object at the offset selected, the caret before it, the view moved to show
// all of it at its scale.
void SelectPicture(TBrowse& b, std::int32_t par, std::int32_t offset) {
  TDoc& doc = b.Doc;
  doc.SetSelection(par, offset, par, offset + 1, 0);
  doc.PutCaretAtSelectionStart();
  if (const TDocObject* object = doc.GetObjectAt(par, offset)) {
    std::int32_t scaleX = 100, scaleY = 100;
    object->GetScale(scaleX, scaleY);
    const TRect area{doc.CaretX, doc.CaretY, doc.CaretX + doc.ScaledTwipsToPixelsX(object->ObjWidth, scaleX),
                     doc.CaretY + doc.ScaledTwipsToPixelsY(object->ObjHeight, scaleY)};
    doc.ScrollTo(DocWindowServices().GetScrollToShow(doc, area));
  }
  DocWindowServices().Redraw(doc);
  b.Found = true;
}

bool IsSoughtField(int kind, const TField& field) {
  switch (kind) {
    case boField: return field.Kind == fkField && field.FieldType != ftSymbol && field.FieldType != ftHyperlink;
    case boHyperlink: return field.Kind == fkField && field.FieldType == ftHyperlink;
    case boBookmark: return field.Kind == fkBookmark;
    case boFootnote:
    case boEndnote: {
      if (field.Kind != fkNoteReference) return false;
      const bool endnote = field.NoteText != nullptr && field.NoteText->IsEndnote != 0;
      return endnote == (kind == boEndnote);
    }
    default: return false;
  }
}

struct TTagAt {
  std::uint8_t Code;
  std::int32_t Value;
  std::int32_t Offset;  // of the character the tag stands before
};

// Whether the tag is the object sought. The object that is already selected (or, for a
// bookmark, one that starts at the caret) is passed over and marks the search.
bool BrowseMatchTag(TBrowse& b, std::int32_t par, const TTagAt& tag) {
  TDoc& doc = b.Doc;
  if (b.Kind == boGraphic) {
    if (tag.Code != tcPicture && tag.Code != tcObject) return false;
    TDocRange range;
    MakeRange(par, tag.Offset, par, tag.Offset + 1, range);
    if (IsSelected(doc, range)) {
      b.MetCurrent = true;
      return false;
    }
    SelectPicture(b, par, tag.Offset);
    return true;
  }
  if (tag.Code != tcExtentStart) return false;
  TField* field = doc.FieldHandles.Resolve(tag.Value);
  if (field == nullptr || !IsSoughtField(b.Kind, *field)) return false;
  if (b.Kind == boBookmark) {
    if (doc.Caret.Par == par && doc.Caret.Offset == tag.Offset) {
      b.MetCurrent = true;
      return false;
    }
    BrowseSelectFound(b, par, tag.Offset, nullptr);
    return true;
  }
  TDocRange range;
  doc.GetFieldRange(*field, range);
  if (IsSelected(doc, range)) {
    b.MetCurrent = true;
    return false;
  }
  BrowseSelectFound(b, par, tag.Offset, &range);
  return true;
}

// The content tags of a paragraph from the character at the offset to its end (forwards), or
// from the character before the offset to its start (backwards; LastLineHint: the whole
// paragraph), each offered to BrowseMatchTag until one matches.
bool BrowseInParagraph(TBrowse& b, std::int32_t par, std::int32_t offset) {
  const TPar* p = b.Doc.Par(par);
  if (p == nullptr) return false;
  std::vector<TTagAt> tags;
  std::int32_t counter = 0;
  for (TContentCursor c(p->Content); !c.AtEnd(); c.Next()) {
    if (c.IsText()) {
      counter += c.RunLength();
    } else if (c.IsCharacterTag()) {
      tags.push_back({c.Code(), c.Value(), counter});
      ++counter;
    } else if (c.IsExtentTag()) {
      tags.push_back({c.Code(), c.Value(), counter});
    }
  }
  if (b.Forward) {
    for (const TTagAt& tag : tags)
      if (tag.Offset >= offset && BrowseMatchTag(b, par, tag)) return true;
  } else {
    for (auto it = tags.rbegin(); it != tags.rend(); ++it)
      if ((offset == LastLineHint || it->Offset < offset) && BrowseMatchTag(b, par, *it)) return true;
  }
  return false;
}

// The paragraphs from the caret's in the direction of travel: forwards to the end of the main
// text and notes, backwards to paragraph 0.
void BrowseTags(TBrowse& b) {
  TDoc& doc = b.Doc;
  const std::int32_t from = doc.Caret.Par;
  if (BrowseInParagraph(b, from, doc.Caret.Offset)) return;
  if (b.Forward) {
    TDocRange range;
    doc.GetTextAndNotesRange(range);
    for (std::int32_t p = from + 1; p <= range.End.Par; ++p)
      if (BrowseInParagraph(b, p, 0)) return;
  } else {
    for (std::int32_t p = from - 1; p >= 0; --p)
      if (BrowseInParagraph(b, p, LastLineHint)) return;
  }
}

// With the caret in a note text of the story: the next or previous note text of that story.
void BrowseNoteTexts(TBrowse& b, int story) {
  TDoc& doc = b.Doc;
  std::vector<TDoc::TNoteTextExtent> notes;
  doc.ListNoteTexts(notes, story);
  std::int32_t current = -1;
  for (std::size_t i = 0; i < notes.size(); ++i)
    if (!PositionBefore(doc.Caret, notes[i].Range.Start) && !PositionBefore(notes[i].Range.End, doc.Caret))
      current = static_cast<std::int32_t>(i);
  const std::int32_t target = current < 0 ? -1 : current + (b.Forward ? 1 : -1);
  if (target < 0 || target >= static_cast<std::int32_t>(notes.size())) {
    b.MetCurrent = true;  // past the last note text or before the first
    return;
  }
  const TDocPosition& start = notes[static_cast<std::size_t>(target)].Range.Start;
  BrowseSelectFound(b, start.Par, start.Offset, nullptr);
}

void BrowseInDocument(TBrowse& b, TCommandManager& manager) {
  TDoc& doc = b.Doc;
  if (doc.EditedHeaderFooter != nullptr) manager.Execute(cmHeaderAndFooter);
  doc.UpdateFieldPositions();
  const int story = doc.StoryOf(doc.Caret.Par);
  switch (b.Kind) {
    case boHeading: BrowseHeading(b); break;
    case boSection: BrowseSection(b); break;
    case boPage: BrowsePage(b); break;
    case boFootnote:
    case boEndnote:
      if (story == (b.Kind == boFootnote ? stFootnotes : stEndnotes)) {
        BrowseNoteTexts(b, story);
        break;
      }
      BrowseTags(b);
      break;
    default: BrowseTags(b); break;
  }
  // Nothing else to go to: at least the caret is brought into view.
  if (b.Found || !b.MetCurrent || CaretServices().IsCaretInView(doc)) return;
  if (b.Kind == boBookmark) doc.ClearSelection(0);
  CaretServices().ScrollCaretIntoView(doc, scFromTop);
  CaretServices().ScrollCaretIntoView(doc, scBackwards);
  DocWindowServices().Redraw(doc);
}

void BrowseByFind(bool forward, TCommandManager& manager) {
  IFindBrowseServices& find = FindBrowseServicesSlot.Get();
  find.ShowFindPage();
  if (!find.HasSearchItem()) return manager.Execute(cmFind);
  // The direction of the command for this one search; the user's own comes back after it.
  struct TDirection {
    IFindBrowseServices& Find;
    const bool Upwards;
    ~TDirection() { Find.SetSearchUpwards(Upwards); }
  } restore{find, find.SearchUpwards()};
  find.SetSearchUpwards(!forward);
  find.SearchOnce();
}

// Command-manager Flags bit 0x4 for the run of a browse command, as it was afterwards.
class TBrowsingFlag {
 public:
  explicit TBrowsingFlag(TCommandManager& manager) : manager_(manager), saved_(manager.Flags & cfBrowsing) {
    manager_.Flags |= cfBrowsing;
  }
  ~TBrowsingFlag() { manager_.Flags = (manager_.Flags & ~cfBrowsing) | saved_; }
  TBrowsingFlag(const TBrowsingFlag&) = delete;
  TBrowsingFlag& operator=(const TBrowsingFlag&) = delete;

 private:
  TCommandManager& manager_;
  const std::uint32_t saved_;
};

std::uint8_t BrowseKind() {
  const TOptions* o = Options();
  return o != nullptr ? o->Internal.NavObjType : static_cast<std::uint8_t>(boPage);
}

// The commands of the chooser's rows, left to right.
constexpr std::array<TCommandId, 12> ChooserCommands = {4230, 4232, 4236, 4238, 4240, 4234,
                                                        4231, 4235, 4237, 4239, 4241, 4233};
constexpr int kButtonWidth = 23;
constexpr int kButtonHeight = 22;

QIcon CommandIcon(TCommandId command) {
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    platform::TQtCanvas canvas(&image);
    UiServices().DrawToolbarImage(canvas, UiServices().ToolbarImageIndex(command), 0, 0, false);
  }
  return QIcon(QPixmap::fromImage(image));
}

}  // namespace

void BrowseObject(TDoc& doc, bool forward, TCommandManager& manager) {
  const int kind = BrowseKind();
  switch (kind) {
    case boFind: BrowseByFind(forward, manager); break;
    case boRepetition:
    case boOverlongSentence: OverusedWordsServicesSlot.Get().StepOnPage(kind - boRepetition, forward); break;
    default: {
      TBrowse b{doc, forward, kind};
      BrowseInDocument(b, manager);
      break;
    }
  }
}

TBrowseObjectChooser::TBrowseObjectChooser(QWidget* owner, TCommandManager& manager)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus), manager_(manager) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setObjectName("BrowseObjectChooser");
  setWindowTitle("Select object");
  const int perRow = static_cast<int>(ChooserCommands.size()) / 2;
  setFixedSize(perRow * kButtonWidth + 6, 2 * kButtonHeight + 6);
  for (std::size_t i = 0; i < ChooserCommands.size(); ++i) {
    const TCommandId command = ChooserCommands[i];
    auto* button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setCheckable(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setProperty("command", command);
    button->setIcon(CommandIcon(command));
    button->setToolTip(QString::fromStdString(manager_.GetHint(command, true, true, false)));
    const int row = static_cast<int>(i) / perRow;
    const int column = static_cast<int>(i) % perRow;
    button->setGeometry(3 + column * kButtonWidth, 3 + row * kButtonHeight, kButtonWidth, kButtonHeight);
    QObject::connect(button, &QToolButton::clicked, this, [this, command] {
      UpdateButtons();  // a click toggles the button itself: the command decides
      manager_.Execute(command);
    });
    buttons_[static_cast<std::size_t>(command - cmBrowseByFind)] = button;
  }
}

QToolButton* TBrowseObjectChooser::Button(int kind) const {
  return kind >= 0 && kind < static_cast<int>(buttons_.size()) ? buttons_[static_cast<std::size_t>(kind)] : nullptr;
}

void TBrowseObjectChooser::UpdateButtons() {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const TCommandId command = cmBrowseByFind + static_cast<TCommandId>(i);
    QToolButton* button = buttons_[i];
    button->setChecked(manager_.GetCheckState(command) == 0);
    const bool enabled = manager_.IsEnabled(command);
    if (button->isEnabled() != enabled) button->setEnabled(enabled);
  }
}

void TBrowseObjectChooser::ShowBeside(const QWidget& button) {
  const QPoint origin = button.mapToGlobal(QPoint(0, 0));
  const std::int32_t padding = GetThemePaddedBorderWidth();
  TRect work{};
  std::int32_t top = origin.y();
  if (GetDesktopWorkArea(work)) top = std::min<std::int32_t>(top, work.bottom - height() - padding - 5);
  fixed_ = QPoint(origin.x() - width() - padding, top);
  move(fixed_);
  show();
  // Without the focus it sees keys and presses elsewhere through the application.
  qApp->installEventFilter(this);
  UpdateButtons();
}

void TBrowseObjectChooser::hideEvent(QHideEvent* event) {
  qApp->removeEventFilter(this);
  QWidget::hideEvent(event);
}

bool TBrowseObjectChooser::eventFilter(QObject* watched, QEvent* event) {
  const bool key = event->type() == QEvent::KeyPress;
  const bool press = event->type() == QEvent::MouseButtonPress;
  if ((key || press) && isVisible()) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (key || (widget != nullptr && widget->window() != this)) hide();
  }
  return QWidget::eventFilter(watched, event);
}

void TBrowseObjectChooser::keyPressEvent(QKeyEvent* event) {
  event->accept();
  hide();
}

void TBrowseObjectChooser::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (isVisible() && pos() != fixed_) move(fixed_);  // the chooser is held beside its button
}

TBrowseObjectChooser* BrowseObjectChooser(TCommandManager& manager, bool create) {
  TMainForm* form = GetMainForm();
  if (form == nullptr) return nullptr;
  auto* chooser = form->findChild<TBrowseObjectChooser*>(QString(), Qt::FindDirectChildrenOnly);
  if (chooser == nullptr && create) chooser = new TBrowseObjectChooser(form, manager);
  return chooser;
}

bool RunBrowseCommand(TCommandId command, TDoc* doc, TCommandManager& manager) {
  if (command == cmBrowsePrevious || command == cmBrowseNext) {
    if (doc == nullptr) return true;
    TBrowsingFlag browsing(manager);
    BrowseObject(*doc, command == cmBrowseNext, manager);
    return true;
  }
  if (command == cmSelectBrowseObject) {
    TDocForm* window = doc != nullptr ? TDocWindows::FormOf(*doc) : nullptr;
    TBrowseObjectChooser* chooser = BrowseObjectChooser(manager, window != nullptr);
    if (chooser != nullptr && window != nullptr) chooser->ShowBeside(window->NavObjBtn());
    return true;
  }
  if (command >= cmBrowseByFind && command <= cmBrowseByOverlongSentence) {
    if (TOptions* o = Options()) o->Internal.NavObjType = static_cast<std::uint8_t>(command - cmBrowseByFind);
    if (TBrowseObjectChooser* chooser = BrowseObjectChooser(manager, false)) chooser->hide();
    ShellServices().RequestUIUpdate();
    return true;
  }
  return false;
}
