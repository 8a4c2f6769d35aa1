/*
 * Builds the floating Find / Replace window and answers the search commands' questions about
 * texts, options, formats, scope and cancelling. A button click goes through Run, which calls a
 * method of Commands, and Commands reaches this same form as its ISearchHost. options_, Page, More
 * and the two find formats hold the state; UpdateLayout copies it to the controls while
 * layoutDone_ is false, so the controls' signals do not write half-updated values back. Options,
 * layout, position and histories live in the program options, read by the constructor and written
 * by the destructor and AddToHistory. TFindReplacePart owns the form and lends it to browsing by
 * found item.
 */
#include "docmanager/ui/FindReplaceForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "dialogs/DefaultLanguageDialog.h"
#include "dialogs/FontDialog.h"
#include "dialogs/ImportStyles.h"
#include "dialogs/ParagraphDialog.h"
#include "docmanager/DocDisp.h"
#include "document/Document.h"
#include "document/Section.h"
#include "foundation/FormatDescription.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/Startup.h"
#include "foundation/StrUtils.h"
#include "foundation/WideStringList.h"
#include "foundation/ui/QtText.h"
#include "foundation/ui/UnicodeControls.h"
#include "platform/Locale.h"
#include "shell/CommandManager.h"

namespace {

// The first index is the format button: 0 font, 1 language, 2 paragraph, 3 style. The second picks
// the text for an empty value (0) or the pattern whose %s takes the description (1). ReplaceHints,
// FormatButtonCaptions, the values in UpdateFormatHints and the cases of EditFormat share this
// button order, so a reordering has to touch them all.
const char* const FindHints[4][2] = {
    {"No font format specified to search for", "Search for %s"},
    {"No language specified to search for", "Search for text marked with the \"%s\" language"},
    {"No paragraph format specified to search for", "Search for %s"},
    {"No style specified to search for", "Search for \"%s\" style"},
};
const char* const ReplaceHints[4][2] = {
    {"No font format specified to format found text with", "Format found text with %s"},
    {"No language specified to mark found text with", "Mark found text with the \"%s\" language"},
    {"No paragraph format specified to format found text with", "Format found text with %s"},
    {"No style specified to apply to found text", "Apply \"%s\" style to found text"},
};
const char* const FormatButtonCaptions[4] = {"Font", "Language", "Paragraph", "Style"};

// Two small solid triangles, one above the other, pointing down (Less) or up (More).
QPixmap MoreLessGlyph(bool up) {
  // The triangles are 4 high and start at 0 and 5, so they end at 4 and 9: together they fill the
  // height and leave a gap of one pixel.
  QPixmap pixmap(9, 9);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  // An outline would add to the filled area and close that gap.
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  for (int k = 0; k < 2; ++k) {
    const int top = k * 5;
    QPolygon triangle;
    if (up)
      triangle << QPoint(4, top) << QPoint(0, top + 4) << QPoint(8, top + 4);
    else
      triangle << QPoint(0, top) << QPoint(8, top) << QPoint(4, top + 4);
    painter.drawPolygon(triangle);
  }
  return pixmap;
}

// Callers pass one real format and one cleared one, which gives a text about characters or about
// paragraphs alone.
AnsiString Described(const TCharFormat& charFormat, const TParFormat& parFormat) {
  AnsiString text;
  DescribeFormats(charFormat, parFormat, ", ", text, false);
  return text;
}

// The paragraph half of a cleared pattern, so that Described has only the character half to
// report.
TParFormat EmptyParFormat() {
  TFindFormat f;
  ClearFindFormat(f);
  return f.ParFormat;
}

TCharFormat EmptyCharFormat() {
  TFindFormat f;
  ClearFindFormat(f);
  return f.CharFormat;
}

// Returns the stored list itself, not a copy, so AddToHistory's edits go straight into the program
// options. Options() is dereferenced here, so callers test it for null first.
std::vector<WideString>& History(int box) {
  return box == 0 ? Options()->Windows.StringsToFind : Options()->Windows.StringsToReplace;
}

}  // namespace

TFindReplaceForm::TFindReplaceForm(QWidget* parent) : TFloatingNonModalForm(parent) {
  setObjectName(QStringLiteral("FindReplaceForm"));
  setWindowTitle(QStringLiteral("Find / Replace"));
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  SetHelpContext(6000);
  ClearFindFormat(FindFormat);
  ClearFindFormat(ReplaceFormat);

  auto* outer = new QVBoxLayout(this);
  auto* scopeLine = new QHBoxLayout;
  SearchScopeLbl = new QLabel(this);
  QFont bold = SearchScopeLbl->font();
  bold.setBold(true);
  SearchScopeLbl->setFont(bold);
  SearchScopeLbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  SearchScopeLbl2 = new QLabel(QStringLiteral("Search:"), this);
  SelRadBtn = new QRadioButton(QStringLiteral("se&lection"), this);
  WholeDocRadBtn = new QRadioButton(QStringLiteral("w&hole document"), this);
  PageControl = new QTabBar(this);
  // Adding the first tab makes it current and emits currentChanged. The signal is connected
  // further down, so PageControlChange does not run on a half-built form.
  PageControl->addTab(QStringLiteral("Find"));
  PageControl->addTab(QStringLiteral("Replace"));
  scopeLine->addWidget(PageControl);
  scopeLine->addStretch();
  scopeLine->addWidget(SearchScopeLbl);
  scopeLine->addWidget(SearchScopeLbl2);
  scopeLine->addWidget(SelRadBtn);
  scopeLine->addWidget(WholeDocRadBtn);
  outer->addLayout(scopeLine);

  auto* panel = new QGridLayout;
  auto* findLbl = new QLabel(QStringLiteral("&Find:"), this);
  TextToFindCmbBx = new TComboBoxW(this);
  TextToFindCmbBx->setObjectName(QStringLiteral("TextToFindCmbBx"));
  TextToFindCmbBx->setEditable(true);
  TextToFindCmbBx->setMinimumWidth(300);
  findLbl->setBuddy(TextToFindCmbBx);
  AddSymbToFindSpdBtn = new QToolButton(this);
  AddSymbToFindSpdBtn->setText(QStringLiteral("^"));
  AddSymbToFindSpdBtn->setToolTip(QStringLiteral("Add special symbol"));
  FindFmtChkBx = new QCheckBox(QStringLiteral("For&mat"), this);
  FindFmtPanel = new QWidget(this);
  RplcLbl = new QLabel(QStringLiteral("&Replace with:"), this);
  TextToRplcByCmbBx = new TComboBoxW(this);
  TextToRplcByCmbBx->setObjectName(QStringLiteral("TextToRplcByCmbBx"));
  TextToRplcByCmbBx->setEditable(true);
  RplcLbl->setBuddy(TextToRplcByCmbBx);
  AddSymbToRplcSpdBtn = new QToolButton(this);
  AddSymbToRplcSpdBtn->setText(QStringLiteral("^"));
  AddSymbToRplcSpdBtn->setToolTip(QStringLiteral("Add special symbol"));
  RplcFmtChkBx = new QCheckBox(QStringLiteral("Forma&t"), this);
  RplcFmtPanel = new QWidget(this);
  for (int row = 0; row < 2; ++row) {
    QWidget* rowPanel = row == 0 ? FindFmtPanel : RplcFmtPanel;
    auto* layout = new QHBoxLayout(rowPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int b = 0; b < 4; ++b) {
      auto* button = new QToolButton(rowPanel);
      button->setText(QString::fromLatin1(FormatButtonCaptions[b]));
      button->setAutoRaise(true);
      // row and b are captured by value, so each button keeps its own pair of numbers after the
      // loops end.
      connect(button, &QToolButton::clicked, this, [this, row, b] { EditFormat(row, b); });
      layout->addWidget(button);
      (row == 0 ? FindFmtButtons : RplcFmtButtons)[b] = button;
    }
    layout->addStretch();
  }
  panel->addWidget(findLbl, 0, 0);
  panel->addWidget(TextToFindCmbBx, 0, 1);
  panel->addWidget(AddSymbToFindSpdBtn, 0, 2);
  panel->addWidget(FindFmtChkBx, 1, 0);
  panel->addWidget(FindFmtPanel, 1, 1);
  panel->addWidget(RplcLbl, 2, 0);
  panel->addWidget(TextToRplcByCmbBx, 2, 1);
  panel->addWidget(AddSymbToRplcSpdBtn, 2, 2);
  panel->addWidget(RplcFmtChkBx, 3, 0);
  panel->addWidget(RplcFmtPanel, 3, 1);

  OptPanel = new QGroupBox(QStringLiteral("Options"), this);
  auto* options = new QHBoxLayout(OptPanel);
  WholeWordsChkBx = new QCheckBox(QStringLiteral("&Whole words"), OptPanel);
  CaseSensChkBx = new QCheckBox(QStringLiteral("&Case sensitive"), OptPanel);
  auto* directionLbl = new QLabel(QStringLiteral("Search &direction:"), OptPanel);
  DirectionCmbBx = new QComboBox(OptPanel);
  // The order counts: OptionChanged and UpdateLayout take index 0 as soBackward set and index 1 as
  // not set.
  DirectionCmbBx->addItem(QStringLiteral("Backward"));
  DirectionCmbBx->addItem(QStringLiteral("Forward"));
  directionLbl->setBuddy(DirectionCmbBx);
  options->addWidget(WholeWordsChkBx);
  options->addWidget(CaseSensChkBx);
  options->addWidget(directionLbl);
  options->addWidget(DirectionCmbBx);
  panel->addWidget(OptPanel, 4, 0, 1, 3);

  auto* buttons = new QVBoxLayout;
  FindNextBtn = new QPushButton(QStringLiteral("Find &Next"), this);
  FindNextBtn->setDefault(true);
  FindAllBtn = new QPushButton(QStringLiteral("Find and &Select All"), this);
  ReplaceBtn = new QPushButton(QStringLiteral("Re&place"), this);
  ReplaceAllBtn = new QPushButton(QStringLiteral("Replace &All"), this);
  MoreLessSpdBtn = new QToolButton(this);
  MoreLessSpdBtn->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  CloseBtn = new QPushButton(QStringLiteral("Close"), this);
  // The casts give the braced list one element type; without them the loop could not deduce it
  // from the mixed button classes.
  for (QWidget* w : {static_cast<QWidget*>(FindNextBtn), static_cast<QWidget*>(FindAllBtn),
                     static_cast<QWidget*>(ReplaceBtn), static_cast<QWidget*>(ReplaceAllBtn),
                     static_cast<QWidget*>(MoreLessSpdBtn), static_cast<QWidget*>(CloseBtn)})
    buttons->addWidget(w);
  MoreLessSpdBtn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  buttons->addStretch();
  auto* body = new QHBoxLayout;
  body->addLayout(panel, 1);
  body->addLayout(buttons);
  outer->addLayout(body);
  // Ties the window to the layout's size hint, so it grows and shrinks as UpdateLayout shows and
  // hides rows, and the user cannot resize it.
  outer->setSizeConstraint(QLayout::SetFixedSize);

  connect(PageControl, &QTabBar::currentChanged, this, [this](int index) { PageControlChange(index); });
  connect(FindNextBtn, &QPushButton::clicked, this, [this] { Run(0); });
  connect(FindAllBtn, &QPushButton::clicked, this, [this] { Run(5); });
  connect(ReplaceBtn, &QPushButton::clicked, this, [this] { Run(1); });
  connect(ReplaceAllBtn, &QPushButton::clicked, this, [this] { Run(3); });
  connect(CloseBtn, &QPushButton::clicked, this, [this] { hide(); });
  connect(MoreLessSpdBtn, &QToolButton::clicked, this, [this] {
    More = More != 0 ? 0 : 1;
    if (More == 0) {
      // setChecked emits toggled but not clicked, so FormatBoxClicked does not run and the stored
      // formats survive. Going back to More and ticking the box puts them in use again.
      FindFmtChkBx->setChecked(false);
      RplcFmtChkBx->setChecked(false);
    }
    UpdateLayout(true);
  });
  connect(FindFmtChkBx, &QCheckBox::clicked, this, [this] { FormatBoxClicked(0); });
  connect(RplcFmtChkBx, &QCheckBox::clicked, this, [this] { FormatBoxClicked(1); });
  connect(WholeWordsChkBx, &QCheckBox::toggled, this, [this] { OptionChanged(); });
  connect(CaseSensChkBx, &QCheckBox::toggled, this, [this] { OptionChanged(); });
  connect(DirectionCmbBx, &QComboBox::currentIndexChanged, this, [this] { OptionChanged(); });
  connect(AddSymbToFindSpdBtn, &QToolButton::clicked, this, [this] {
    QMenu* menu = SpecialCodeMenu(0);
    menu->popup(AddSymbToFindSpdBtn->mapToGlobal(QPoint(AddSymbToFindSpdBtn->width(), 0)));
  });
  connect(AddSymbToRplcSpdBtn, &QToolButton::clicked, this, [this] {
    QMenu* menu = SpecialCodeMenu(1);
    menu->popup(AddSymbToRplcSpdBtn->mapToGlobal(QPoint(AddSymbToRplcSpdBtn->width(), 0)));
  });
  TextToFindCmbBx->OnChange = [this] { TabsToCodes(*TextToFindCmbBx); };
  TextToRplcByCmbBx->OnChange = [this] { TabsToCodes(*TextToRplcByCmbBx); };

  // The leading :: is needed: inside the class a plain Options() is the form's own option byte.
  if (TOptions* o = ::Options()) {
    options_ = static_cast<std::uint8_t>(o->Windows.FindTextFlags & 0xFF);
    More = o->Windows.FindReplace_Size != 0 ? 1 : 0;
    SavedLeft = o->Windows.FindReplace_x;
    SavedTop = o->Windows.FindReplace_y;
  }
  LoadHistories();
  // Has to follow the loading above, since it sets the check boxes, the direction and the visible
  // rows from options_ and More.
  UpdateLayout(true);
  // The scope choice is offered only once a searchable selection is seen.
  UpdateScopeLabel();
}

TFindReplaceForm::~TFindReplaceForm() {
  if (TOptions* o = ::Options()) {
    o->Windows.FindTextFlags = options_;
    o->Windows.FindReplace_Size = More;
    // A form that ShowFindReplace has not shown has no position worth keeping, and writing it
    // would overwrite the stored one.
    if (shownOnce_) {
      o->Windows.FindReplace_x = x();
      o->Windows.FindReplace_y = y();
    }
  }
}

TDoc* TFindReplaceForm::ActiveDocument() const { return GetActiveDoc(); }

void TFindReplaceForm::LoadHistories() {
  // The stored entries, "A" the most recent: each box lists them in that order.
  for (int box = 0; box < 2; ++box) {
    TComboBoxW& combo = box == 0 ? *TextToFindCmbBx : *TextToRplcByCmbBx;
    combo.clear();
    if (::Options() == nullptr) continue;
    for (const WideString& text : History(box)) combo.addItem(WideToQ(text));
    // The first item added to an empty combo box becomes current and fills the edit line; this
    // makes the box start blank.
    combo.setEditText(QString());
  }
}

// Moves or inserts the text at the front of the stored list, then rebuilds the combo box from it.
// With case ignored, adding "B" to [a, b, c] drops "b" and gives [B, a, c]. Empty text is not
// recorded.
void TFindReplaceForm::AddToHistory(int box, const WideString& text) {
  if (text.empty() || ::Options() == nullptr) return;
  std::vector<WideString>& list = History(box);
  const bool caseSensitive = (options_ & soCaseSensitive) != 0;
  auto same = [&](const WideString& entry) {
    return caseSensitive ? entry == text : platform::CompareWide(entry, text, true) == 0;
  };
  const auto found = std::find_if(list.begin(), list.end(), same);
  // The text is already the most recent entry, so list and box stay as they are. With case ignored
  // the stored spelling stays too: "ABC" does not replace a leading "abc".
  if (found == list.begin() && found != list.end()) return;
  if (found != list.end()) {
    list.erase(found);
  } else if (!StartupInProgress()) {
    // Room is made before the insertion, and only for a new entry: with a limit of 3, adding d to
    // [a, b, c] drops c and gives [d, a, b]. The lower bound of 1 keeps a zero or negative setting
    // from turning into a huge or impossible size. During start-up nothing is dropped.
    const auto keep = static_cast<std::size_t>(std::max(1, ::Options()->General.DocsToKeep));
    while (list.size() >= keep) list.pop_back();
  }
  list.insert(list.begin(), text);
  TComboBoxW& combo = box == 0 ? *TextToFindCmbBx : *TextToRplcByCmbBx;
  const QString edit = combo.currentText();
  // Clearing and refilling changes the edit line several times. The signals are held back
  // meanwhile, and the text saved above is put back before they resume.
  combo.blockSignals(true);
  combo.clear();
  for (const WideString& entry : list) combo.addItem(WideToQ(entry));
  combo.setCurrentIndex(0);
  combo.setEditText(edit);
  combo.blockSignals(false);
}

// Replaces typed or pasted tabs by the search code: "a", tab, "b" becomes "a^tb". The new text
// holds no tab, so a change reported for it ends at the first test.
void TFindReplaceForm::TabsToCodes(TComboBoxW& box) {
  const QString text = box.currentText();
  if (!text.contains(QLatin1Char('\t'))) return;
  QString coded = text;
  coded.replace(QLatin1Char('\t'), QStringLiteral("^t"));
  box.setEditText(coded);
}

WideString TFindReplaceForm::FindText() { return QToWide(TextToFindCmbBx->currentText()); }
WideString TFindReplaceForm::ReplaceText() { return QToWide(TextToRplcByCmbBx->currentText()); }

// The pattern counts only while its check box can be seen and is ticked; in the Less layout a
// search goes by text alone, whatever FindFormat still holds.
TFindFormat TFindReplaceForm::FindCondition() {
  if (More != 0 && FindFmtChkBx->isChecked()) return FindFormat;
  TFindFormat none;
  ClearFindFormat(none);
  return none;
}

TFindFormat TFindReplaceForm::ReplaceCondition() {
  if (More != 0 && RplcFmtChkBx->isChecked()) return ReplaceFormat;
  TFindFormat none;
  ClearFindFormat(none);
  return none;
}

// Tells whether there is something to search for. If not, it brings up the window and puts the
// focus in the Find box even when silent; silent only leaves out the message.
bool TFindReplaceForm::CheckFindText(bool silent) {
  if (!TextToFindCmbBx->currentText().isEmpty()) return true;
  // An empty text is enough when a format pattern is given: the search is then for the format
  // alone.
  if (More != 0 && FindFmtChkBx->isChecked() && !IsFindFormatEmpty(FindFormat)) return true;
  UpdateLayout(false);
  if (!isVisible()) ShowFloating();
  TextToFindCmbBx->setFocus();
  if (!silent) {
    if (More == 0)
      ShowInformation("Please specify text to find.");
    else if (FindFmtChkBx->isChecked())
      ShowInformation(
          "Please either specify text to find, or use the buttons below the \"Find\" box to specify a format pattern to "
          "search for.");
    else
      ShowInformation(
          "Please either specify text to find, or check \"Format\" below the \"Find\" box and specify a format "
          "pattern to search for.");
  }
  return false;
}

// Returns -1 when no choice is offered, 0 for the whole document and 1 for the selection.
int TFindReplaceForm::ScopeChoice() {
  // isHidden reports the button's own state, as UpdateScopeLabel set it. isVisible would also be
  // false whenever the window itself is not on screen.
  if (SelRadBtn->isHidden()) return -1;
  return WholeDocRadBtn->isChecked() ? 0 : 1;
}

bool TFindReplaceForm::Silent() { return (CommandManager().Flags & cfBrowsing) != 0; }

namespace {

// While a long search lets the events through, the user's input goes nowhere but Esc asks
// the search to stop: no command runs in the middle of it.
class TEscapeWatch : public QObject {
 public:
  bool Escape = false;
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) Escape = true;
        return true;
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel: return true;
      default: return QObject::eventFilter(watched, event);
    }
  }
};

}  // namespace

// Lets pending events through once, with the user's input swallowed by the watch. The watch lives
// on the stack, so it is removed from the application before the function returns.
bool TFindReplaceForm::CancelRequested() {
  TEscapeWatch watch;
  qApp->installEventFilter(&watch);
  QCoreApplication::processEvents();
  qApp->removeEventFilter(&watch);
  // The request is kept in the manager's flags, so later calls still return true after the key
  // press is gone, until Run restores the flags.
  if (watch.Escape) CommandManager().Flags |= cfCancelRequested;
  return (CommandManager().Flags & cfCancelRequested) != 0;
}

// Shows either the two radio buttons or a line of text for where the next search will look. Scope
// 0 leaves the line empty, 1 is the selection, and any other value is the document remainder.
void TFindReplaceForm::UpdateScopeLabel() {
  TDoc* doc = ActiveDocument();
  const std::uint8_t scope = doc != nullptr ? GetSearchScope(*doc, FindText()) : 0;
  const bool offer = doc != nullptr && IsSelectionSearchable(*doc) && doc->SelectionIsMatch == 0;
  auto choice = [&](bool shown) {
    SearchScopeLbl2->setVisible(shown);
    SelRadBtn->setVisible(shown);
    WholeDocRadBtn->setVisible(shown);
  };
  switch (scope) {
    case 0:
      SearchScopeLbl->clear();
      choice(offer);
      // The radio buttons are set again at each update, so a choice the user made lasts only until
      // the next one, such as the window's reactivation.
      if (offer) WholeDocRadBtn->setChecked(true);
      break;
    case 1:
      choice(offer);
      if (offer) {
        SelRadBtn->setChecked(true);
        SearchScopeLbl->clear();
      } else {
        SearchScopeLbl->setText(QStringLiteral("Searching selection"));
      }
      break;
    default:
      choice(false);
      SearchScopeLbl->setText(QStringLiteral("Searching document remainder"));
      break;
  }
  SearchScopeLbl->setVisible(!SearchScopeLbl->text().isEmpty());
}

// Brings the controls in line with Page, More and options_; code that changes one of these calls
// it afterwards. With resize false the window is not told to fit its contents here.
void TFindReplaceForm::UpdateLayout(bool resize) {
  // The setters below emit signals. If OptionChanged ran after the case box was set but before the
  // whole-words box, it would read the old tick there and lose that bit of options_.
  layoutDone_ = false;
  PageControl->setCurrentIndex(Page);
  const bool more = More != 0;
  const bool replacePage = Page == 1;
  FindFmtChkBx->setVisible(more);
  OptPanel->setVisible(more);
  // A format row needs the More layout and its own tick; the Replace row also needs the Replace
  // page.
  FindFmtPanel->setVisible(more && FindFmtChkBx->isChecked());
  RplcFmtChkBx->setVisible(more && replacePage);
  RplcFmtPanel->setVisible(more && replacePage && RplcFmtChkBx->isChecked());
  RplcLbl->setVisible(replacePage);
  TextToRplcByCmbBx->setVisible(replacePage);
  AddSymbToRplcSpdBtn->setVisible(replacePage);
  ReplaceBtn->setVisible(replacePage);
  ReplaceAllBtn->setVisible(replacePage);
  // Glyph and caption announce what a click will do: in the More layout the arrows point up and
  // the caption reads "Less".
  MoreLessSpdBtn->setIcon(QIcon(MoreLessGlyph(more)));
  MoreLessSpdBtn->setText(more ? QStringLiteral("Less") : QStringLiteral("More"));
  CaseSensChkBx->setChecked((options_ & soCaseSensitive) != 0);
  WholeWordsChkBx->setChecked((options_ & soWholeWords) != 0);
  DirectionCmbBx->setCurrentIndex((options_ & soBackward) != 0 ? 0 : 1);
  if (more) UpdateFormatHints();
  if (resize) adjustSize();
  layoutDone_ = true;
}

// Puts each button's present value into its tool tip. An unset language, for instance, gives an
// empty value and so "No language specified to search for".
void TFindReplaceForm::UpdateFormatHints() {
  for (int row = 0; row < 2; ++row) {
    // The Replace row is hidden on the Find page; switching pages runs UpdateLayout, which comes
    // back here.
    if (row == 1 && Page != 1) continue;
    const TFindFormat& f = row == 0 ? FindFormat : ReplaceFormat;
    const char* const(*hints)[2] = row == 0 ? FindHints : ReplaceHints;
    QToolButton* const* buttons = row == 0 ? FindFmtButtons : RplcFmtButtons;
    TCharFormat chars = f.CharFormat;
    // Language has its own button, so it is taken out of the copy before the font is described.
    chars.Language = NotSet;
    const AnsiString font = Described(chars, EmptyParFormat());
    TParFormat pars = f.ParFormat;
    // Style, tabs, list and table membership are left out of the paragraph text. The pattern
    // itself is untouched, as pars is a copy.
    pars.ParStyle = NotSet;
    pars.TabTable = NotSet;
    pars.List = NotSet;
    pars.ListLevel = NotSet;
    pars.InTable = NotSet;
    const AnsiString paragraph = Described(EmptyCharFormat(), pars);
    const AnsiString language = f.CharFormat.Language != NotSet
                                    ? QToAnsi(WideToQ(platform::LanguageDisplayName(
                                          static_cast<platform::LangId>(f.CharFormat.Language))))
                                    : AnsiString();
    const AnsiString values[4] = {font, language, paragraph, f.StyleName};
    for (int b = 0; b < 4; ++b) {
      const AnsiString hint = values[b].empty() ? AnsiString(hints[b][0]) : FormatMessageText(hints[b][1], {values[b]});
      buttons[b]->setToolTip(AnsiToQ(hint));
    }
  }
}

void TFindReplaceForm::PageControlChange(int page) {
  Page = static_cast<std::uint8_t>(std::clamp(page, 0, 1));
  // UpdateLayout sets the tab itself, which can lead back here; the flag stops that from starting
  // a second layout pass inside the first.
  if (layoutDone_) UpdateLayout(true);
}

// Rebuilds the whole option byte from the three controls, so a bit without a control here is
// dropped as soon as the user changes one of them.
void TFindReplaceForm::OptionChanged() {
  if (!layoutDone_) return;
  options_ = static_cast<std::uint8_t>((CaseSensChkBx->isChecked() ? soCaseSensitive : 0) |
                                       (WholeWordsChkBx->isChecked() ? soWholeWords : 0) |
                                       (DirectionCmbBx->currentIndex() == 0 ? soBackward : 0));
}

void TFindReplaceForm::SetOptions(std::uint8_t options) {
  options_ = options;
  UpdateLayout(false);
}

void TFindReplaceForm::FormatBoxClicked(int row) {
  if (!layoutDone_) return;
  QCheckBox* box = row == 0 ? FindFmtChkBx : RplcFmtChkBx;
  // Unticking by hand forgets the pattern, so ticking the box again starts from an empty one.
  if (!box->isChecked()) ClearFindFormat(row == 0 ? FindFormat : ReplaceFormat);
  UpdateLayout(true);
  OptionChanged();
}

// Each case edits a copy and stores it only when the dialog is accepted; a cancelled dialog
// returns with the pattern and the tool tips as they were.
void TFindReplaceForm::EditFormat(int row, int button) {
  TFindFormat& f = row == 0 ? FindFormat : ReplaceFormat;
  switch (button) {
    case 0: {
      TCharFormat format = f.CharFormat;
      const std::int32_t language = format.Language;
      const std::uint8_t options = row == 0 ? fdoUndefinedMode | fdoAnyHighlight : fdoUndefinedMode;
      if (!RunFontDialog(this, format, options, 9000)) return;
      // The language belongs to the second button, so the value from before the dialog is put back
      // whatever the dialog did to it.
      format.Language = language;
      f.CharFormat = format;
      break;
    }
    case 1: {
      std::int32_t language = f.CharFormat.Language;
      if (!RunLanguageChooser(this, "Language", 16000, language)) return;
      f.CharFormat.Language = language;
      break;
    }
    case 2: {
      TParFormat format = f.ParFormat;
      TPageSetup setup;
      // Without an active document the dialog gets a default page setup.
      if (TDoc* doc = ActiveDocument()) doc->GetCaretPageSetup(setup);
      if (!RunParagraphDialog(this, format, setup, 1, 10000)) return;
      f.ParFormat = format;
      break;
    }
    default: {
      AnsiString name = f.StyleName;
      if (!ChooseStyleName(name)) return;
      f.StyleName = name;
      break;
    }
  }
  UpdateLayout(false);
}

// One menu serves both boxes. popup returns at once, so the menu has to outlive the click handler
// and is owned by the form.
QMenu* TFindReplaceForm::SpecialCodeMenu(int box) {
  if (codeMenu_ == nullptr) codeMenu_ = new QMenu(this);
  // Clearing deletes the menu's own actions along with their connections, so old entries cannot
  // insert into the other box.
  codeMenu_->clear();
  TComboBoxW* target = box == 0 ? TextToFindCmbBx : TextToRplcByCmbBx;
  for (const TSpecialSearchCode& code : SpecialSearchCodes) {
    const bool offered = code.Place == sspBoth || code.Place == (box == 0 ? sspFind : sspReplace);
    if (!offered) continue;
    QAction* item = codeMenu_->addAction(AnsiToQ(code.Caption));
    const QChar letter = QChar(code.Letter).toLower();
    connect(item, &QAction::triggered, this, [target, letter] {
      QLineEdit* edit = target->lineEdit();
      if (edit == nullptr) return;
      // The code goes in at the cursor and replaces selected text in the edit line.
      edit->insert(QStringLiteral("^") + letter);
    });
  }
  return codeMenu_;
}

// Opens the window on the given page, if so configured with the Find box filled from the document:
// from the word at the caret, or from a selection lying within one paragraph.
void TFindReplaceForm::ShowFindReplace(int page) {
  Page = static_cast<std::uint8_t>(std::clamp(page, 0, 1));
  TDoc* doc = ActiveDocument();
  if (doc != nullptr && ::Options() != nullptr && ::Options()->Edit.FindWordAtCursor) {
    // The flag has to be held while the text is read, and it ends with this block.
    TFlagScope notation(*doc, dsSearchNotation, true);
    if (!doc->HasSelection()) {
      TDocSpan word;
      doc->GetWordAt(doc->Caret, word);
      WideString text;
      if (word.Length > 0) doc->GetSpanWideText(word, false, text);
      // With no word at the caret, text is empty and the box is cleared.
      TextToFindCmbBx->setEditText(WideToQ(text));
    } else if (doc->Selection.Count() == 1 && doc->Selection.First().Start.Par == doc->Selection.First().End.Par) {
      const TDocRange& r = doc->Selection.First();
      TDocSpan span;
      span.Start = r.Start;
      // Start and end share a paragraph, so the length is the difference of offsets: 10 to 15
      // gives 5.
      span.Length = r.End.Offset - r.Start.Offset;
      WideString text;
      doc->GetSpanWideText(span, false, text);
      // A longer selection leaves the box as it was.
      if (text.size() <= 64) TextToFindCmbBx->setEditText(WideToQ(text));
    }
  }
  UpdateLayout(!shownOnce_);
  UpdateScopeLabel();
  ShowFloating();
  shownOnce_ = true;
  raise();
  activateWindow();
  TextToFindCmbBx->setFocus();
  // The text is selected so that typing replaces it.
  TextToFindCmbBx->lineEdit()->selectAll();
}

// Runs a search command on the active document: 0 finds the next match, 1 replaces, 3 replaces
// all, and 5, through the default case, selects all matches. Without a document nothing happens.
void TFindReplaceForm::Run(int action) {
  TDoc* doc = ActiveDocument();
  if (doc == nullptr) return;
  TCommandManager& manager = CommandManager();
  const std::uint32_t saved = manager.Flags & (cfLongOperation | cfCancelRequested);
  // Only the two actions over all matches count as long. A cancel request left from before is
  // cleared, or it would stop the new run at once.
  if (action == 3 || action == 5) manager.Flags = (manager.Flags | cfLongOperation) & ~cfCancelRequested;
  try {
    switch (action) {
      case 0: Commands.FindNext(*doc); break;
      case 1: Commands.Replace(*doc); break;
      case 3: Commands.FindAllOrReplaceAll(*doc, true); break;
      default: Commands.FindAllOrReplaceAll(*doc, false); break;
    }
  } catch (...) {
    // Just the two saved bits go back to their old state, so other flags changed by the command
    // stay. The same is done on the normal path below.
    manager.Flags = (manager.Flags & ~(cfLongOperation | cfCancelRequested)) | saved;
    throw;
  }
  manager.Flags = (manager.Flags & ~(cfLongOperation | cfCancelRequested)) | saved;
}

void TFindReplaceForm::Repeat(int what) {
  const int action = Commands.RepeatAction(what);
  // A negative action means there is nothing to repeat.
  if (action >= 0) Run(action);
}

// Changes the direction bit just for this run; the direction box is not set here, and afterwards
// options_ is put back.
void TFindReplaceForm::FindNextOnce(bool backward) {
  const std::uint8_t saved = options_;
  options_ = static_cast<std::uint8_t>(backward ? options_ | soBackward : options_ & ~soBackward);
  Run(0);
  options_ = saved;
}

void TFindReplaceForm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange) {
    const bool active = isActiveWindow();
    SelRadBtn->setEnabled(active);
    WholeDocRadBtn->setEnabled(active);
    // The selection may have changed while another window was active, so the scope is worked out
    // again on return.
    if (active) UpdateScopeLabel();
  }
  TFloatingNonModalForm::changeEvent(event);
}

void TFindReplaceForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Esc only hides the window, so texts and formats are still there when it is shown again.
    hide();
    return;
  }
  TFloatingNonModalForm::keyPressEvent(event);
}

// ---- the program part

TFindReplacePart::TFindReplacePart() : form_(std::make_unique<TFindReplaceForm>()) {
  // Registered after the form exists, since the services call into form_. Members are destroyed in
  // reverse order, so browsing_ goes before the form does.
  browsing_ = std::make_unique<platform::TScopedService<IFindBrowseServices>>(FindBrowseServicesSlot,
                                                                              static_cast<IFindBrowseServices&>(*this));
}

TFindReplacePart::~TFindReplacePart() = default;

// Only switches the page; the window is not shown by this.
void TFindReplacePart::ShowFindPage() {
  form_->Page = 0;
  form_->UpdateLayout(true);
}

// Changes the direction bit alone; SetOptions then updates the direction box.
void TFindReplacePart::SetSearchUpwards(bool upwards) {
  const std::uint8_t options = form_->Options();
  form_->SetOptions(static_cast<std::uint8_t>(upwards ? options | soBackward : options & ~soBackward));
}

void TFindReplacePart::SearchOnce() { form_->FindNextOnce((form_->Options() & soBackward) != 0); }

std::unique_ptr<IFindReplaceForm> MakeFindReplacePart() { return std::make_unique<TFindReplacePart>(); }
