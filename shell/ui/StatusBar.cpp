/*
 * Draws and feeds the main window's status bar, which shows either a row of panels, a plain text,
 * or a text with a progress bar. UpdateStatusPanels rebuilds the panels when the option or the
 * view changes, asks ItemText for each text and passes it to SetPanelText, which repaints only
 * what changed. Painting, hints, menus and double clicks then work from the stored panel texts and
 * widths. Progress calls switch the mode and repaint at once; the loading, saving and operation
 * services at the end scale their numbers and pass them to the same calls.
 */
#include "shell/ui/StatusBar.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QStyle>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "docfiles/DocLoad.h"
#include "docmanager/DocDisp.h"
#include "document/DocView.h"
#include "document/Document.h"
#include "document/DocumentFlags.h"
#include "document/FieldMarks.h"
#include "document/ShellServices.h"
#include "document/LanguageServices.h"
#include "document/Paragraph.h"
#include "document/Section.h"
#include "document/Statistics.h"
#include "foundation/Drawing.h"
#include "foundation/Files.h"
#include "foundation/Languages.h"
#include "foundation/Options.h"
#include "foundation/StrUtils.h"
#include "foundation/Units.h"
#include "foundation/UiServices.h"
#include "foundation/ui/QtText.h"
#include "platform/Core.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/MainMenu.h"
#include "shell/ui/StrListBrowser.h"
#include "view/HitTest.h"
#include "view/Line.h"
#include "view/Page.h"
#include "view/Pagination.h"

namespace {

constexpr std::uint16_t CheckAsYouTypeBit = 0x80;  // of the spelling options word

// All four numbers are passed on whatever the format uses, since printf ignores surplus arguments.
// A result of more than 95 characters is cut.
AnsiString Printf(const char* format, long long a, long long b = 0, long long c = 0, long long d = 0) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, format, a, b, c, d);
  return AnsiString(buffer);
}

AnsiString Grouped(std::int64_t value) {
  AnsiString text;
  FormatNumberGrouped(static_cast<double>(value), text);
  return text;
}

int TextWidth(const QFontMetrics& m, const AnsiString& text) { return m.horizontalAdvance(AnsiToQ(text)); }

bool CheckAsYouType() {
  const TOptions* o = Options();
  return o != nullptr && (o->Flags2 & CheckAsYouTypeBit) != 0;
}

// A 13 x 13 (or 11 x 13) icon on a transparent colour taken from its lower-left pixel.
constexpr QRgb IconBack = qRgb(255, 0, 255);

}  // namespace

void StatusLog(const std::string& line) {
  // The variable is read once, at the first call; setting it later has no effect. The file is
  // opened and closed for each line, so what was logged is in the file even if the program ends
  // abruptly.
  static const char* const path = std::getenv("QV_STATUS_LOG");
  if (path == nullptr || *path == '\0') return;
  if (std::FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

AnsiString SpellStateHint(int state) {
  static const char* const hints[] = {
      "Automatic spellchecking disabled.\rRight-click for options.",
      "Automatic spellchecking will only start when changes are made to the current document.\rDouble-click the "
      "Quorvell status bar spellchecking icon (open book below)\rto start automatic spellchecking manually.",
      "Automatic spellchecking: operation complete. No misspelling to report.",
      "Automatic spellchecking: operation complete. Some words have no identifiable\rlanguage (<none> marking) or "
      "belong to a language with no installed spellchecker.\rRight-click words with a wavy underline for spelling "
      "suggestions.\rDouble-click the Quorvell status bar spellchecking icon (open book below)\rto move on to the "
      "next item.",
      "Automatic spellchecking: operation complete. Potential misspellings.\rRight-click words with a wavy "
      "underline for spelling suggestions.\rDouble-click the Quorvell status bar spellchecking icon\r(open book "
      "below) to move on to the next item.",
      "Automatic spellchecking: checking document.\rRight-click for options."};
  // Any state outside 0 to 5 gives an empty hint. The "\r" in the texts become line breaks when
  // the tooltip is shown.
  return state >= 0 && state <= 5 ? AnsiString(hints[state]) : AnsiString();
}

AnsiString StatusItemHint(int item) {
  switch (item) {
    case 0:
    case 1: return "Caret position";
    case 2: return "Modified/Unmodified";
    case 3: return "Insert/Overwrite mode (double click to toggle)";
    case 5: return "Current language (double click to change)";
    case 7: return "Characters (without spaces)";
    case 8: return "Characters (with spaces)";
    case 10: return "Document file size";
    case 11: return "Writing time (Hours:Minutes:Seconds)";
    case 12: return "Writing speed";
    default: return AnsiString();
  }
}

AnsiString WritingTimeText(std::int64_t ms) {
  // Negative times count as zero. 3,725,000 ms gives 3725 seconds, shown as 01:02:05; hours are
  // not wrapped, so 100 hours show as 100:00:00.
  const std::int64_t seconds = std::max<std::int64_t>(0, ms) / 1000;
  return Printf("%.2lld:%.2lld:%.2lld", seconds / 3600, (seconds / 60) % 60, seconds % 60);
}

AnsiString WritingSpeedText(std::int32_t typed, std::int64_t ms) {
  // Under 15 seconds no speed is shown, which also keeps the division below from meeting a zero.
  // 300 characters in 90,000 ms give 200 chars/min; the product is formed in 64 bits so that it
  // cannot overflow.
  if (typed <= 0 || ms < 15000) return AnsiString();
  return Printf("%lld chars/min", static_cast<long long>(typed) * 60000 / ms);
}

QImage StatusIconBitmap(int icon) {
  QImage image(icon == 2 ? 11 : 13, 13, QImage::Format_RGB32);
  // The drawings must leave the lower-left pixel in this colour, because DrawTransparent takes
  // that pixel as the one to leave out.
  image.fill(IconBack);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  switch (icon) {
    case 0:  // a diskette: the safe copy
      p.fillRect(1, 1, 11, 11, QColor(0, 0, 128));
      p.fillRect(3, 1, 7, 4, QColor(255, 255, 255));
      p.fillRect(3, 7, 7, 5, QColor(192, 192, 192));
      p.fillRect(7, 2, 2, 2, QColor(0, 0, 128));
      break;
    case 1:  // a diskette with a green arrow: restored from the safe copy
      p.fillRect(1, 1, 11, 11, QColor(0, 0, 128));
      p.fillRect(3, 1, 7, 4, QColor(255, 255, 255));
      p.setPen(QColor(0, 160, 0));
      p.drawLine(3, 9, 9, 9);
      p.drawLine(3, 9, 5, 7);
      p.drawLine(3, 9, 5, 11);
      break;
    default:  // a padlock: encrypted
      p.setPen(QColor(64, 64, 64));
      p.drawRect(2, 1, 6, 6);
      p.fillRect(1, 6, 9, 6, QColor(200, 160, 0));
      p.fillRect(5, 8, 1, 2, QColor(64, 64, 64));
      break;
  }
  return image;
}

// Eleven frames of 21 pixels side by side make the width of 231. Frames 0 to 4 stand for the
// spelling states of the same number, and frames 5 to 10 are the animation of state 5, checking.
QImage SpellStateFrames() {
  QImage image(231, 13, QImage::Format_RGB32);
  image.fill(IconBack);
  QPainter p(&image);
  for (int frame = 0; frame < 11; ++frame) {
    const int x = frame * 21;
    // An open book: two pages and the spine.
    const QColor page = frame == 0 ? QColor(192, 192, 192) : QColor(255, 255, 255);
    p.setPen(QColor(64, 64, 64));
    p.setBrush(page);
    p.drawRect(x + 2, 2, 8, 9);
    p.drawRect(x + 10, 2, 8, 9);
    p.setPen(QColor(128, 128, 128));
    for (int y = 4; y <= 9; y += 2) {
      p.drawLine(x + 4, y, x + 8, y);
      p.drawLine(x + 12, y, x + 16, y);
    }
    QColor mark;
    switch (frame) {
      case 2: mark = QColor(0, 160, 0); break;    // complete, nothing found
      case 3: mark = QColor(0, 0, 224); break;    // text of no known language
      case 4: mark = QColor(224, 0, 0); break;    // misspellings
      default: break;
    }
    if (mark.isValid()) p.fillRect(x + 15, 8, 4, 4, mark);
    // The moving mark starts at offsets 3, 5 and 7 in frames 5 to 7 and at 11, 13 and 15 in frames
    // 8 to 10. The extra 2 makes it jump over the spine at offset 10.
    if (frame >= 5) p.fillRect(x + 3 + (frame - 5) * 2 + (frame >= 8 ? 2 : 0), 11, 3, 2, QColor(224, 0, 0));
  }
  return image;
}

namespace {

// Draws an icon transparently: the colour of its lower-left pixel is left out.
void DrawTransparent(QPainter& p, int x, int y, const QImage& image, const QRect& source) {
  // ARGB32 gives the copy an alpha channel, so matching pixels can be made clear while the cached
  // image stays unchanged. Every pixel of the back colour goes, not just those around the drawing.
  QImage part = image.copy(source).convertToFormat(QImage::Format_ARGB32);
  const QRgb back = part.pixel(0, part.height() - 1);
  for (int yy = 0; yy < part.height(); ++yy)
    for (int xx = 0; xx < part.width(); ++xx)
      if (part.pixel(xx, yy) == back) part.setPixel(xx, yy, qRgba(0, 0, 0, 0));
  p.drawImage(x, y, part);
}

// The index is not checked: it must be 0 to 2. The images are drawn once, at the first use.
const QImage& CachedIcon(int icon) {
  static const QImage icons[3] = {StatusIconBitmap(0), StatusIconBitmap(1), StatusIconBitmap(2)};
  return icons[icon];
}

const QImage& CachedFrames() {
  static const QImage frames = SpellStateFrames();
  return frames;
}

TDoc* ActiveDoc() {
  TDocDispatcher* d = GetDocDispatcher();
  return d != nullptr ? d->GetActiveDoc() : nullptr;
}

}  // namespace

TStatusBar::TStatusBar(TMainForm& main) : QStatusBar(&main), main_(main) {
  setObjectName(QStringLiteral("StatusBar"));
  setSizeGripEnabled(false);
  // The progress bar is a plain child, not added to QStatusBar's layout, so PlaceProgressBar has
  // to move it whenever the bar's size, mode or text changes.
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("ProgressBar"));
  bar_->setTextVisible(false);
  bar_->setRange(0, ProgressBarMax);
  bar_->setFixedSize(ScaleToScreenDpi(153), ScaleToScreenDpi(11));
  bar_->hide();
  setMinimumHeight(ScaleToScreenDpi(20));
  main.setStatusBar(this);
}

TStatusBar::~TStatusBar() = default;

// ---- simple modes and progress

void TStatusBar::PlaceProgressBar() {
  bar_->move(barLeft_, (height() - bar_->height()) / 2 + 1);
  bar_->setVisible(StatusMode == smProgress && !isHidden());
}

void TStatusBar::SetStatusMode(std::uint8_t mode) {
  StatusMode = mode;
  PlaceProgressBar();
  update();
  if (isVisible()) repaint();
}

// In panels mode the text is only stored; it appears when the mode changes. Setting the same text
// again does nothing, not even a repaint.
void TStatusBar::SetStatusText(const AnsiString& text) {
  if (text == simpleText_) return;
  simpleText_ = text;
  StatusLog("text " + text);
  if (StatusMode == smPanels) return;
  // Long operations set their texts without returning to the event loop.
  if (isVisible()) repaint();
  else update();
}

void TStatusBar::TPaginationShell::ShowProgressText(const char* text) {
  if (bar_.isHidden()) return;
  bar_.SetStatusText(text);
  // Only the panels give way to the text. In progress mode the mode stays, so the progress bar
  // remains beside the new text.
  if (bar_.StatusMode == smPanels) bar_.SetStatusMode(smText);
}

// Calls may be nested: only the outermost save records the mode and text, and only the matching
// last restore puts them back. In panels mode no text is recorded, as none is on show.
void TStatusBar::SaveState() {
  if (State.Count == 0) {
    State.SavedMode = StatusMode;
    if (StatusMode != smPanels) State.SavedText = simpleText_;
  }
  ++State.Count;
}

void TStatusBar::RestoreState() {
  // A restore without a save is ignored, so the count cannot go below zero.
  if (State.Count <= 0) return;
  if (--State.Count != 0) return;
  // The text goes back before the mode, so the repaint of the mode change already draws the right
  // one.
  if (State.SavedMode != smPanels) SetStatusText(State.SavedText);
  if (State.SavedMode != StatusMode) SetStatusMode(State.SavedMode);
}

void TStatusBar::StartProgress(std::int32_t total, const AnsiString& message) {
  if (isHidden()) return;
  bar_->setRange(0, ProgressBarMax);
  bar_->setValue(0);
  ProgressTotal = total;
  ProgressDone = 0;
  SetStatusText(message);
  // The bar begins 20 pixels after the message, measured in the font that paintEvent uses for it.
  // This must be set before SetStatusMode, which places the bar.
  barLeft_ = QFontMetrics(main_.font()).horizontalAdvance(AnsiToQ(message)) + 20;
  SetStatusMode(smProgress);
  ProgressShown = true;
  main_.ProgressShown = true;
}

void TStatusBar::StepProgress(std::int32_t done) {
  if (isHidden() || ProgressTotal <= 0) return;
  // Progress moves in steps of a twenty-fifth of the total, to spare repaints. With a total of
  // 1000, done 200 gives 5; done 210 still gives 5 and returns. Going backwards changes nothing
  // either.
  const int n = platform::MulDiv(done, 25, ProgressTotal);
  if (n <= ProgressDone) return;
  ProgressDone = n;
  bar_->setValue(std::min(n, ProgressBarMax));
  StatusLog("progress " + std::to_string(bar_->value()));
  bar_->repaint();
}

void TStatusBar::EndProgress(bool fill) {
  if (isHidden()) return;
  // With fill the bar is drawn full before it disappears; without it the bar goes from where it
  // stood. Either way the panels come back.
  if (fill) {
    bar_->setValue(ProgressBarMax);
    StatusLog("progress " + std::to_string(ProgressBarMax));
    bar_->repaint();
  }
  SetStatusMode(smPanels);
  ProgressShown = false;
  main_.ProgressShown = false;
}

void TStatusBar::SaveProgress() {
  if (!ProgressShown) return;
  // Nothing is saved unless progress is on show, and RestoreProgress uses a saved state once.
  // Together they let another progress run in between without losing the first one's position,
  // message and place.
  ProgressInfo = {true, bar_->value(), ProgressTotal, ProgressDone, simpleText_, barLeft_};
}

void TStatusBar::RestoreProgress() {
  if (!ProgressInfo.Saved) return;
  ProgressInfo.Saved = false;
  bar_->setRange(0, ProgressBarMax);
  bar_->setValue(ProgressInfo.Position);
  ProgressTotal = ProgressInfo.Total;
  ProgressDone = ProgressInfo.Done;
  SetStatusText(ProgressInfo.Text);
  barLeft_ = ProgressInfo.BarLeft;
  SetStatusMode(smProgress);
  ProgressShown = true;
  main_.ProgressShown = true;
}

// ---- panels

int TStatusBar::IndexOfPanel(int item) const {
  for (std::size_t i = 0; i < panels_.size(); ++i)
    if (panels_[i].Item == item) return static_cast<int>(i);
  return -1;
}

// Panels lie side by side from the left edge, so the left of one is the sum of the widths before
// it: widths 100, 60 and 40 put panel 2 at 160. An index out of range gives an empty rectangle.
QRect TStatusBar::PanelRect(int index) const {
  int x = 0;
  for (int i = 0; i < index && i < static_cast<int>(panels_.size()); ++i) x += panels_[static_cast<std::size_t>(i)].Width;
  if (index < 0 || index >= static_cast<int>(panels_.size())) return QRect();
  return QRect(x, 0, panels_[static_cast<std::size_t>(index)].Width, height());
}

int TStatusBar::PanelAt(QPoint p) const {
  // While a text or progress is shown there are no panels to hit, so hints, menus by panel and
  // double clicks find none.
  if (StatusMode != smPanels) return -1;
  int x = 0;
  for (std::size_t i = 0; i < panels_.size(); ++i) {
    if (p.x() >= x && p.x() < x + panels_[i].Width) return static_cast<int>(i);
    x += panels_[i].Width;
  }
  return -1;
}

void TStatusBar::SetPanelText(int item, const AnsiString& text) {
  const int index = IndexOfPanel(item);
  if (index < 0) return;
  TStatusPanel& panel = panels_[static_cast<std::size_t>(index)];
  const bool ownerDrawn = StatusItemOwnerDrawn(item);
  // Drawn texts get a leading space as a margin. Panels 4 and 6 keep theirs bare, because
  // DrawPanel reads their characters as data.
  const AnsiString shown = !ownerDrawn && !text.empty() ? " " + text : text;
  // An unchanged text was measured when it was set.
  if (panel.Text == shown) return;
  {
    panel.Text = shown;
    StatusLog("panel " + std::to_string(item) + " " + shown);
    ++PanelRepaints;
    if (StatusMode == smPanels) update(PanelRect(index));
  }
  if (ownerDrawn) return;
  const int needed = TextWidth(QFontMetrics(font()), shown) + ScaleToScreenDpi(8);
  // A text that does not fit records the wider width and sets PanelSet to 0. The next
  // UpdateStatusPanels then finds the option different, rebuilds the panels with that width and
  // sets all texts again.
  if (panel.Width < needed) {
    PanelWidths[static_cast<std::size_t>(item)] = needed;
    PanelSet = 0;
    main_.RequestUIUpdate();
  }
}

AnsiString TStatusBar::ItemText(int item, TDoc& doc) {
  switch (item) {
    case 0: {
      view::TLine* line = view::LineOfPosition(doc, doc.Caret);
      TPage* page = line != nullptr ? line->Page : nullptr;
      const std::int32_t sections = static_cast<std::int32_t>(doc.Sections.size());
      std::int32_t section = 0;
      // While a header or footer is edited the section is that of the page on show, not of the
      // caret's paragraph. Section indexes count from 0, hence the + 1 below.
      if (doc.EditedHeaderFooter != nullptr && page != nullptr && page->GetSection() != nullptr)
        section = page->GetSection()->SectionIndex;
      else if (TSection* s = doc.SectionOf(doc.Caret.Par))
        section = s->SectionIndex;
      if (doc.ViewMode == vmDraft) return Printf("Sec %lld/%lld", section + 1, sections);
      std::int32_t pages = view::PageCount(doc);
      if (countDoc_ != &doc) {
        countDoc_ = &doc;
        shownPages_ = 0;
      }
      // While pagination is still running the page count may only rise: if 40 pages were shown and
      // 12 are laid out so far, 40 stays. Once it is complete the true count is taken, even if
      // lower. Another document starts from 0.
      if (!view::IsPaginationComplete(doc)) pages = std::max(pages, shownPages_);
      shownPages_ = pages;
      const std::int32_t pageNumber = page != nullptr ? view::PageIndexOf(doc, page) + 1 : 0;
      return Printf("Page %lld/%lld   Sec %lld/%lld", pageNumber, pages, section + 1, sections);
    }
    case 1: {
      if (doc.HasSelection()) return AnsiString();
      view::TLine* line = view::LineOfPosition(doc, doc.Caret);
      if (line == nullptr) return AnsiString();
      // Columns count from 1 within the line: offset 12 on a line whose first character is 10 is
      // column 3.
      const std::int32_t column = doc.Caret.Offset - line->FirstChar + 1;
      std::int32_t number = 1;
      // The paragraph range of the headers and footers; the first lies after the last when there
      // are none, which the test below relies on.
      const std::int32_t hfFirst = doc.StoryStart(stHeadersFooters), hfLast = doc.StoryEnd(stHeadersFooters);
      const auto inHeaderFooter = [&doc, hfFirst, hfLast](const view::TLine& l) {
        if (l.Par == nullptr) return false;
        const std::int32_t par = doc.IndexOfPar(*l.Par);
        return par >= hfFirst && par <= hfLast;
      };
      if (TPage* page = line->Page; page != nullptr && hfFirst <= hfLast && inHeaderFooter(*line)) {
        // A header or footer line: counted among the page's header and footer lines.
        for (const view::TLine* l : page->Lines) {
          if (l == line) break;
          if (l != nullptr && inHeaderFooter(*l)) ++number;
        }
      } else if (TPage* page = line->Page) {
        // The first list that holds the line gives its number, so a footnote line is numbered
        // among the page's footnote lines. The list of all lines comes last, as a fallback.
        const std::vector<view::TLine*>* lists[] = {&page->BodyLines, &page->FootnoteLines, &page->EndnoteLines,
                                                    &page->Lines};
        for (const auto* list : lists) {
          const auto it = std::find(list->begin(), list->end(), line);
          if (it != list->end()) {
            number = static_cast<std::int32_t>(it - list->begin()) + 1;
            break;
          }
        }
        if (doc.ViewMode == vmDraft) {
          const std::int32_t index = view::PageIndexOf(doc, page);
          for (std::int32_t i = 0; i < index; ++i)
            if (TPage* earlier = view::PageAt(doc, i))
              number += static_cast<std::int32_t>(earlier->BodyLines.size());
        }
      }
      if (doc.ViewMode == vmDraft) return Printf("Line %lld   Col %lld", number, column);
      return "At " + FormatTwips(line->Top) + Printf("  Line %lld  Col %lld", number, column);
    }
    case 2: return doc.Modified != 0 && !doc.Flag(dsClippyBank) ? AnsiString("Modified") : AnsiString();
    case 3: return main_.OverwriteMode != 0 ? AnsiString("Ovr") : AnsiString("Ins");
    case 4: {
      // One character for each icon, '1' when it shows; DrawPanel and HintAt read the same
      // positions. The safe copy icon shows only while the undo index equals the one marked for
      // the copy, so it goes out with the next undoable change.
      AnsiString icons = "000";
      if (!doc.SafeCopyName.empty() && doc.SafeCopyMarker == doc.UndoIndex) icons[0] = '1';
      if (doc.Flag(dsRestoredSafeCopy)) icons[1] = '1';
      if (doc.Format == dfEncrypted) icons[2] = '1';
      return icons;
    }
    case 5: {
      const std::int32_t language = doc.SelCharFormat.Language;
      if (language == NotSet || language == 0) return AnsiString();
      AnsiString name;
      GetLangManager().GetLanguageName(language, name);
      return name;
    }
    case 6: {
      const bool asYouType = CheckAsYouType();
      const int state = LanguageServices().BackgroundSpellState(doc);
      // Bit 0 is checking as you type, bit 1 the preview mode, and the rest is the frame. State 5
      // at animation frame 3 with checking on gives 1 + 4 * 8 = 33, and DrawPanel gets frame 8
      // back from 33 / 4. Each new frame changes the text and so causes the repaint.
      const int value = (asYouType ? 1 : 0) + 2 * (doc.PreviewMode != 0 ? 1 : 0) +
                        4 * (state + (state == 5 && asYouType ? main_.AnimationFrame : 0));
      return Printf("%lld", value);
    }
    case 7:
    case 8:
    case 9: {
      // Counts of another document, or before the first complete pass, are not shown.
      if (statsDoc_ != &doc || !countsKnown_) return AnsiString();
      if (item == 7) return "Chars: " + Grouped(chars_);
      if (item == 8) return "Chars: " + Grouped(charsWithSpaces_);
      return "Words: " + Grouped(words_);
    }
    case 10: {
      // While the document is being saved its open file is another one: the text stays.
      if (doc.Flag(dsSaving) || doc.Flag(dsSavingClippyBank)) {
        const int index = IndexOfPanel(10);
        const AnsiString& shown = index >= 0 ? panels_[static_cast<std::size_t>(index)].Text : AnsiString();
        // The space that SetPanelText put in front is taken off, since it will add it again; the
        // text then compares equal and nothing is repainted.
        return shown.empty() ? shown : shown.substr(1);
      }
      if (doc.FileHandle < 0) return AnsiString();
      struct stat st {};
      if (::fstat(doc.FileHandle, &st) != 0) return AnsiString();
      return Grouped(static_cast<std::int64_t>(st.st_size)) + " bytes";
    }
    case 11: return WritingTimeText(doc.EditingTime);
    case 12: return WritingSpeedText(doc.TypingCount, doc.EditingTime);
    default: return AnsiString();
  }
}

bool TStatusBar::UpdateCounts(TDoc& doc, std::uint32_t budgetMs) {
  // The sums belong to one document, so a change of document drops them. The counts kept in the
  // paragraphs stay, which makes coming back quick.
  if (statsDoc_ != &doc) {
    statsDoc_ = &doc;
    countsKnown_ = false;
    sumPasses_ = 0;
    countsStamp_ = -1;
  }
  const std::int32_t last = doc.StoryEnd(stEndnotes);
  if (last < 0) return true;
  // Without a change since the last complete pass the paragraphs are looked at again only on
  // one pass in ten (a change that no undo step records, paragraphs that went away).
  const std::int64_t stamp = (static_cast<std::int64_t>(doc.UndoIndex) << 32) ^
                             (static_cast<std::int64_t>(doc.TypingCount) << 8) ^ doc.Modified ^
                             (static_cast<std::int64_t>(doc.ParCount()) << 16);
  if (countsKnown_ && stamp == countsStamp_ && ++sumPasses_ % 10 != 0) return true;
  // Each paragraph not counted since it changed is counted alone, from the last one on, for
  // about budgetMs; the rest waits for the next pass.
  const std::uint32_t started = platform::TickCount();
  bool counted = false, complete = true;
  // The statistics are computed over the selection, so each paragraph is selected in turn and the
  // user's selection is put back after the loop. The pushed flag needs its PopFlag on the way out;
  // the loop is therefore left with break, not return.
  const TCompoundFragment selection(doc.Selection);
  doc.PushFlagOn(dsStatisticsQuick);
  for (std::int32_t i = last; i >= 0; --i) {
    TPar* par = doc.Par(i);
    if (par == nullptr || par->CountsCache[0] != 0) continue;
    // At least one paragraph is counted in each pass, even with a budget of 0, so repeated passes
    // always come to an end on an unchanging document. The unsigned difference stays right when
    // the tick counter wraps.
    if (counted && (budgetMs == 0 || platform::TickCount() - started > budgetMs)) {
      complete = false;
      break;
    }
    doc.Selection.SetSingleRange(i, 0, i, par->CharCount());
    TDocStatistics stats;
    ComputeStatistics(doc, stats);
    // The counts are stored one higher, because 0 marks a paragraph not yet counted; an empty
    // paragraph is stored as 1.
    par->CountsCache = {stats.CharsWithoutSpaces + 1, stats.CharsWithSpaces + 1, stats.Words + 1};
    counted = true;
  }
  doc.PopFlag();
  doc.Selection = selection;
  // An unfinished pass leaves the old sums and stamp in place, so the panels keep the last
  // complete counts, and asks for another UI update to go on.
  if (!complete) {
    main_.RequestUIUpdate();
    return false;
  }
  countsStamp_ = stamp;
  std::int64_t chars = 0, withSpaces = 0, words = 0;
  for (std::int32_t i = 0; i <= last; ++i)
    if (const TPar* par = doc.Par(i)) {
      chars += std::max(par->CountsCache[0] - 1, 0);
      withSpaces += std::max(par->CountsCache[1] - 1, 0);
      words += std::max(par->CountsCache[2] - 1, 0);
    }
  // The sums are formed in 64 bits and held at the largest 32-bit value instead of wrapping to a
  // negative one.
  const auto clamp = [](std::int64_t v) { return static_cast<std::int32_t>(std::min<std::int64_t>(v, 0x7FFFFFFF)); };
  countsKnown_ = true;
  chars_ = clamp(chars);
  charsWithSpaces_ = clamp(withSpaces);
  words_ = clamp(words);
  return true;
}

void TStatusBar::UpdateStatusPanels() {
  const TOptions* o = Options();
  // In full screen the bar needs a further option, bit 0x40 of FS_GUI, besides the one that shows
  // it at all.
  const bool wanted = o != nullptr && o->View.StatusBar && (!main_.FullScreen || (o->View.FS_GUI & 0x40) != 0);
  if (!wanted) {
    hide();
    return;
  }
  TDoc* doc = ActiveDoc();
  const std::uint8_t viewKind = doc != nullptr ? doc->ViewMode : 1;
  if (viewKind != PanelViewKind) {
    // Draft view has shorter texts in the first two panels, so widths grown in another view are
    // forgotten. Setting PanelSet to 0 forces the rebuild below.
    PanelWidths[0] = PanelWidths[1] = 0;
    PanelSet = 0;
    PanelViewKind = viewKind;
  }
  if (o->View.SBarPanels != PanelSet) {
    PanelSet = o->View.SBarPanels;
    panels_.clear();
    for (int item = 0; item < StatusItemCount; ++item) {
      // Bit n of the option shows item n. The width is the larger of the standard one and the one
      // a long text has asked for.
      if (((PanelSet >> item) & 1) == 0) continue;
      auto& width = PanelWidths[static_cast<std::size_t>(item)];
      width = std::max(ScaleToScreenDpi(StatusItemWidths[static_cast<std::size_t>(item)]), width);
      panels_.push_back({item, width, AnsiString()});
    }
    // The filler has item -1, so it gets no text and no frame.
    if (!panels_.empty()) panels_.push_back({-1, FillerPanelWidth, AnsiString()});
    update();
  }
  // 0x380 is bits 7, 8 and 9, the three count panels; with none of them shown nothing is counted.
  // This goes before the texts so that they use the new counts.
  if (doc != nullptr && (PanelSet & 0x380) != 0) UpdateCounts(*doc);
  for (std::size_t i = 0; i < panels_.size(); ++i) {
    const int item = panels_[i].Item;
    if (item < 0) continue;
    SetPanelText(item, doc != nullptr ? ItemText(item, *doc) : AnsiString());
  }
  if (isHidden()) {
    show();
    PlaceProgressBar();
  }
}

// ---- painting

void TStatusBar::DrawPanel(QPainter& p, int index) {
  const TStatusPanel& panel = panels_[static_cast<std::size_t>(index)];
  const QRect r = PanelRect(index);
  if (panel.Item >= 0) {
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(r.left(), r.top() + 2, r.right() - 2, r.top() + 2);
    p.drawLine(r.left(), r.top() + 2, r.left(), r.bottom() - 1);
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(r.left() + 1, r.bottom() - 1, r.right() - 2, r.bottom() - 1);
    p.drawLine(r.right() - 2, r.top() + 2, r.right() - 2, r.bottom() - 1);
  }
  const QRect inner = r.adjusted(1, 3, -3, -2);
  p.save();
  p.setClipRect(inner);
  TDoc* doc = ActiveDoc();
  if (panel.Item == 4) {
    // Each icon has a cell of 15 pixels and is centred in it. The cells are fixed, so an icon
    // keeps its place when those before it are off; HintAt divides by the same 15.
    for (int i = 0; i < 3; ++i) {
      if (i >= static_cast<int>(panel.Text.size()) || panel.Text[static_cast<std::size_t>(i)] != '1') continue;
      const QImage& icon = CachedIcon(i);
      DrawTransparent(p, inner.left() + i * 15 + (15 - icon.width()) / 2, inner.top() + (inner.height() - icon.height()) / 2,
                      icon, icon.rect());
    }
  } else if (panel.Item == 6) {
    if (doc != nullptr && doc->PreviewMode == 0 && !panel.Text.empty()) {
      const int value = std::atoi(panel.Text.c_str());
      // With checking as you type off the frame is 0, the grey book, whatever the state. The limit
      // of 10 keeps the source rectangle inside the strip.
      int frame = (value & 1) == 0 ? 0 : std::min(10, value / 4);
      frame = std::max(0, frame);
      DrawTransparent(p, inner.left() + (inner.width() - 21) / 2, inner.top() + (inner.height() - 13) / 2,
                      CachedFrames(), QRect(frame * 21, 0, 21, 13));
    }
  } else if (panel.Item >= 0) {
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, AnsiToQ(panel.Text));
  }
  p.restore();
}

void TStatusBar::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  p.fillRect(e->rect(), palette().color(QPalette::Window));
  // Text and progress mode draw the same plain text; the progress bar is a child widget and paints
  // itself over this.
  if (StatusMode != smPanels) {
    p.setFont(main_.font());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(rect().adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, AnsiToQ(simpleText_));
    return;
  }
  for (int i = 0; i < static_cast<int>(panels_.size()); ++i)
    if (PanelRect(i).intersects(e->rect())) DrawPanel(p, i);
}

// ---- the pointer

AnsiString TStatusBar::HintAt(QPoint point) {
  TDoc* doc = ActiveDoc();
  const int index = PanelAt(point);
  if (doc == nullptr || index < 0) return AnsiString();
  const TStatusPanel& panel = panels_[static_cast<std::size_t>(index)];
  if (panel.Item == 4) {
    // 20 pixels into the panel gives icon 1. Points past the third cell count as icon 2.
    const int icon = std::min(2, (point.x() - PanelRect(index).left()) / 15);
    static const char* const hints[] = {"Safe Copy created", "Restored from Safe Copy", "Encrypted"};
    if (icon >= 0 && icon < static_cast<int>(panel.Text.size()) && panel.Text[static_cast<std::size_t>(icon)] == '1')
      return hints[icon];
    return AnsiString();
  }
  if (panel.Item == 6) {
    if (doc->PreviewMode != 0) return AnsiString();
    return SpellStateHint(CheckAsYouType() ? LanguageServices().BackgroundSpellState(*doc) : 0);
  }
  return StatusItemHint(panel.Item);
}

QMenu* TStatusBar::PopupMenuAt(QPoint point) {
  TDoc* doc = ActiveDoc();
  if (doc == nullptr) return nullptr;
  const int index = PanelAt(point);
  const int item = index >= 0 ? panels_[static_cast<std::size_t>(index)].Item : -1;
  // The caret panels list the document's bookmarks in the string-list browser at the point;
  // choosing one puts the caret there.
  if ((item == 0 || item == 1) && doc->UpdateFieldPositions().EditedHeaderFooter == nullptr &&
      !doc->BookmarkNames.empty()) {
    std::vector<AnsiString> names;
    names.reserve(doc->BookmarkNames.size());
    for (const auto& entry : doc->BookmarkNames) names.push_back(entry.first);
    // The browser calls back later, so the names are captured by value and the active document is
    // looked up again: it may have changed or gone by then. Null is returned because the browser
    // is already on show and there is no menu to pop up.
    bookmarks_ = ShowStringListBrowser(names, mapToGlobal(point), [names](int index) {
      TDoc* d = ActiveDoc();
      if (d == nullptr || index < 0 || index >= static_cast<int>(names.size())) return;
      GoToBookmark(*d, names[static_cast<std::size_t>(index)], false);
      ShellServices().RequestUIUpdate();
    });
    return nullptr;
  }
  auto named = [this](const char* name) -> QMenu* {
    TMainMenu* menus = main_.MainMenu();
    QMenu* m = menus != nullptr ? menus->GetPopupMenu(name, false) : nullptr;
    // A named menu that cannot be had falls back to the bar's general menu, which also serves the
    // remaining panels and the space beside them.
    return m != nullptr ? m : menu_;
  };
  // The language panel: the language history of the Language command.
  if (item == 5 && !GetLangManager().Languages.empty())
    if (QMenu* languages = ToolbarManager().LanguageHistoryMenu()) {
      setProperty("qvTag", 12440);
      return languages;
    }
  if (item == 6) return doc->PreviewMode != 0 ? nullptr : named("STATBAR_SPLCHCK");
  if (item == 11 || item == 12) return named("STATBAR_WRITINGDATA");
  return menu_;
}

TBrowseStrListForm* TStatusBar::BookmarkBrowser() const { return static_cast<TBrowseStrListForm*>(bookmarks_.data()); }

void TStatusBar::DoubleClickAt(QPoint point) {
  TDoc* doc = ActiveDoc();
  const int index = PanelAt(point);
  if (doc == nullptr || index < 0) return;
  const int item = panels_[static_cast<std::size_t>(index)].Item;
  const QRect r = PanelRect(index);
  switch (item) {
    case 0: {
      // The left half of the panel goes to a page and the right half to a section. With a single
      // section both halves go to a page, and in draft view, which shows no page number, both go
      // to a section.
      const bool pages = doc->ViewMode != vmDraft && (point.x() < r.left() + r.width() / 2 || doc->Sections.size() <= 1);
      main_.ShowGoToWindow(*doc, pages ? 0 : 1);
      break;
    }
    case 1: main_.ShowGoToWindow(*doc, 3); break;
    case 2:
      if (doc->Modified != 0) UiServices().ExecuteCommand(180);
      break;
    case 3: UiServices().ExecuteCommand(3720); break;
    case 5: UiServices().ExecuteCommand(12440); break;
    case 6:
      if (doc->PreviewMode == 0) {
        UiServices().UnregisterEscapeHotKey();
        // Checking starts again only when there is no further problem to go to.
        if (!LanguageServices().GoToNextSpellingProblem(*doc)) LanguageServices().RestartBackgroundSpellcheck(*doc);
        main_.RequestUIUpdate();
      }
      break;
    case 7:
    case 8:
    case 9:
    case 10: UiServices().ExecuteCommand(600); break;
    default: break;
  }
}

void TStatusBar::mouseDoubleClickEvent(QMouseEvent* e) { DoubleClickAt(e->position().toPoint()); }

void TStatusBar::contextMenuEvent(QContextMenuEvent* e) {
  if (QMenu* m = PopupMenuAt(e->pos())) m->popup(e->globalPos());
}

bool TStatusBar::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(e);
    const AnsiString hint = HintAt(help->pos());
    if (hint.empty()) {
      QToolTip::hideText();
    } else {
      QString text = AnsiToQ(hint);
      // The hint texts break their lines with "\r", which is turned into the "\n" that QToolTip
      // breaks at.
      text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
      // Above the bar, its bottom 5 pixels above the bar's top edge.
      QToolTip::showText(mapToGlobal(QPoint(help->pos().x(), -5 - 2 * fontMetrics().height())), text, this, QRect(),
                         1000);
    }
    return true;
  }
  if (e->type() == QEvent::Resize || e->type() == QEvent::Show) PlaceProgressBar();
  return QStatusBar::event(e);
}

std::unique_ptr<IStatusBar> MakeStatusBar() {
  TMainForm* main = GetMainForm();
  if (main == nullptr) return std::make_unique<IStatusBar>();
  return std::make_unique<TStatusBar>(*main);
}

// ---- the main window's half: loading's progress

bool TMainForm::LoadProgressSuppressed() { return !StatusBar().Shown() || StartMode == 2; }

void TMainForm::BeginLoadProgress(const AnsiString& text, std::int64_t range) {
  // Ranges beyond 32 bits are scaled down: 5,000,000,000 gives 2 + 1 = 3 and a total of
  // 1,666,666,666. StepLoadProgress divides by the same number, so a begin must come before its
  // steps.
  LoadProgressScale = range > 0x7FFFFFFF ? range / 0x7FFFFFFF + 1 : 1;
  // A reader that begins again without a text of its own keeps the message shown.
  const AnsiString message = text.empty() ? StatusBar().GetStatusText() : text;
  StatusBar().StartProgress(static_cast<std::int32_t>(range / LoadProgressScale), message);
}

void TMainForm::StepLoadProgress(std::int64_t position) {
  StatusBar().StepProgress(static_cast<std::int32_t>(position / LoadProgressScale));
}

void TMainForm::EndLoadProgress(bool full) { StatusBar().EndProgress(full); }

// ---------------------------------------------------------------------------------------------
// Saving and the long operations

void TStatusBarSaveProgress::BeginProgress(const AnsiString& text, std::int64_t range) {
  if (BatchConversion()) return;
  scale_ = range > 0x7FFFFFFF ? range / 0x7FFFFFFF + 1 : 1;
  StatusBar().StartProgress(static_cast<std::int32_t>(range / scale_), text);
}

void TStatusBarSaveProgress::StepProgress(std::int64_t position) {
  StatusBar().StepProgress(static_cast<std::int32_t>(position / scale_));
}

void TStatusBarSaveProgress::EndProgress(bool full) { StatusBar().EndProgress(full); }

AnsiString TStatusBarSaveProgress::ShortenFileName(const AnsiString& name, int pixels) {
  TMainForm* form = GetMainForm();
  if (form == nullptr) return name;
  // Measured in the main window's font, the one paintEvent uses for the message the name will
  // stand in.
  const QFontMetrics metrics(form->font());
  return FitPathToWidth(name, [&metrics](const AnsiString& text) { return TextWidth(metrics, text); }, pixels);
}

bool TStatusBarOperationServices::MainWindowShowsProgress() {
  // MakeStatusBar gives a plain IStatusBar when there is no main window; the cast then fails and
  // the answer is false.
  const auto* bar = dynamic_cast<const TStatusBar*>(&StatusBar());
  return bar != nullptr && bar->ProgressShown;
}

void TStatusBarOperationServices::BeginProgress(const AnsiString& text, std::int32_t max) {
  done_ = 0;
  // A maximum of 0 is raised to 1, because StepProgress ignores a total that is not positive; the
  // first step then fills the bar.
  StatusBar().StartProgress(std::max(max, 1), text);
}

// Callers report steps without a number, so they are counted here, from the 0 that BeginProgress
// sets.
void TStatusBarOperationServices::StepProgress() { StatusBar().StepProgress(++done_); }

void TStatusBarOperationServices::EndProgress() { StatusBar().EndProgress(true); }

TStatusBarOperationServices& ProgramOperationServices() {
  static TStatusBarOperationServices services;
  return services;
}
