/*
 * Runs the List dialog, which edits a list format level by level and also manages the list gallery
 * and the lists used by styles. ExecuteListDialog adjusts the flags, runs TListForm and hands back
 * its outcome. The form holds one working list per kind and edits the current one through List()
 * and Level(); handlers store a control's value there and then call Fill, which reloads the
 * controls, or Preview, which only redraws. While Fill runs, filling_ keeps control signals from
 * writing back. Gallery commands change the shared gallery at once, even if the dialog is
 * cancelled.
 */
#include "dialogs/ListDialog.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <sys/stat.h>

#include <algorithm>
#include <array>

#include "dialogs/BulletPictureChooser.h"
#include "dialogs/BulletPictureSizeDialog.h"
#include "dialogs/BulletSymbolChooser.h"
#include "dialogs/FontDialog.h"
#include "dialogs/FontPreview.h"
#include "dialogs/LengthEdits.h"
#include "dialogs/LevelTextEdit.h"
#include "dialogs/ListGallery.h"
#include "dialogs/ListPreview.h"
#include "docfiles/DocLoad.h"
#include "document/ListOperations.h"
#include "document/Pictures.h"
#include "foundation/Files.h"
#include "foundation/Fonts.h"
#include "foundation/Units.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/StrUtils.h"
#include "foundation/Unicode.h"

namespace {

// ASCII punctuation such as "." or ")". A space, the placeholder codes 0-8 and characters from 128
// on don't count, which decides where InsertOwnPlaceholder puts a number.
bool IsSeparator(char16_t c) { return c < 128 && c > 32 && !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')); }

// The label of a level as the Font dialog's sample: a symbol font's character (U+F0xx) by its
// code, other text in the ANSI code page.
AnsiString LevelLabelSample(const TAutoList& list, int level, int language) {
  WideString text;
  FormatListNumberText(list, level, language, text);
  AnsiString sample;
  for (const char16_t c : text) {
    // U+F0B7, for example, becomes the single byte 0xB7; it must not go through the code page
    // conversion, which knows nothing of a symbol font's codes.
    if (c >= 0xF020 && c <= 0xF0FF) sample += static_cast<char>(c - 0xF000);
    else sample += WideToAnsi(WideString(1, c));
  }
  return sample;
}

// The Font dialog shows the sample while it is open.
class TFontSampleScope {
 public:
  explicit TFontSampleScope(const AnsiString& sample) { SetFontPreviewSample(sample); }
  ~TFontSampleScope() { SetFontPreviewSample(AnsiString()); }
  TFontSampleScope(const TFontSampleScope&) = delete;
  TFontSampleScope& operator=(const TFontSampleScope&) = delete;
};

struct TNumberStyle {
  std::int32_t Format;
  QString Text;
};

// The primary language of the text at the end of the caret's paragraph (the selection's
// start), which names the number styles written in words.
int CaretLanguage(TDoc& doc) {
  std::int32_t parIndex = doc.Caret.Par;
  if (doc.HasSelection()) {
    TDocRange bounds;
    doc.Selection.GetBounds(bounds);
    parIndex = bounds.Start.Par;
  }
  // An index outside the document leaves no paragraph, and English is used.
  TPar* par = parIndex >= 0 && parIndex < doc.ParCount() ? doc.Par(parIndex) : nullptr;
  if (par == nullptr) return LANG_ENGLISH;
  TCharFormat format;
  // An empty paragraph is asked at position 0 instead of -1.
  par->GetCharFormatAt(std::max(0, par->CharCount() - 1), format);
  // The low ten bits of a language identifier are the primary language: 0x0407 and 0x0C07 both
  // give 0x07, so regional variants share the same number words.
  return format.Language == NotSet || format.Language <= 0 ? LANG_ENGLISH : (format.Language & 0x3FF);
}

// The format goes into the style box as item data, and both Fill and StyleChosen go by that data,
// so the order of the entries may change freely.
std::vector<TNumberStyle> NumberStyles(int language) {
  std::vector<TNumberStyle> styles = {{nfNone, "(None)"},          {nfDecimal, "1, 2, 3, ..."},
                                      {nfUpperRoman, "I, II, III, ..."}, {nfLowerRoman, "i, ii, iii, ..."},
                                      {nfUpperLetter, "A, B, C, ..."}, {nfLowerLetter, "a, b, c, ..."}};
  // The samples of these three depend on the language, so they are formatted from the numbers 1 to
  // 3 instead of being fixed texts.
  for (const std::int32_t format : {nfOrdinal, nfCardinalText, nfOrdinalText}) {
    QString text;
    for (int n = 1; n <= 3; ++n) {
      WideString number;
      FormatLevelNumber(n, format, language, number);
      text += QString::fromStdU16String(number) + ", ";
    }
    styles.push_back({format, text + "..."});
  }
  styles.push_back({nfDecimalZero, "01, 02, 03, ..."});
  return styles;
}

// "&Start at:": the start value shown and read in the level's number format (Roman numbers,
// letters, two digits; other formats as decimal numbers).
class TStartAtEdit : public QSpinBox {
 public:
  explicit TStartAtEdit(QWidget* parent) : QSpinBox(parent) {}
  // Switches the number format in which the box shows and reads its value. It has to be called
  // before setValue, because it also sets the lowest value allowed.
  void SetFormat(std::int32_t format) {
    if (format == format_) return;
    format_ = format;
    // Roman numbers, letters and number words have no zero. The test relies on the formats from
    // nfUpperRoman to nfOrdinalText being consecutive. A value of 0 is raised to 1 here, which
    // signals a change; Fill has filling_ set at that time.
    setMinimum(format >= nfUpperRoman && format <= nfOrdinalText ? 1 : 0);
    // The value itself may stay the same when the format changes, and then the spin box has no
    // reason to renew its text, so the text is written here: 4 turns from "4" into "IV".
    lineEdit()->clear();
    lineEdit()->setText(textFromValue(value()));
  }

 protected:
  QString textFromValue(int value) const override {
    if ((format_ >= nfUpperRoman && format_ <= nfLowerLetter) || format_ == nfDecimalZero) {
      WideString text;
      FormatLevelNumber(value, format_, LANG_ENGLISH, text);
      // A number that has no text in the format falls through to plain digits.
      if (!text.empty()) return QString::fromStdU16String(text);
    }
    return QString::number(value);
  }
  // Unreadable text keeps the present value.
  int valueFromText(const QString& text) const override {
    int v = 0;
    return Parse(text, v) ? v : value();
  }
  // The answer is never Invalid, so no keystroke is refused on the way to a complete number;
  // unreadable or out-of-range text merely isn't acceptable yet.
  QValidator::State validate(QString& text, int&) const override {
    int v = 0;
    if (text.trimmed().isEmpty() || !Parse(text, v)) return QValidator::Intermediate;
    return v >= minimum() && v <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
  }

 private:
  // Reads plain digits first, so "4" is accepted in every format, and then tries the text as a
  // typed list number. The content of v counts only when the result is true, as a failed toInt
  // sets it to 0.
  bool Parse(const QString& text, int& v) const {
    bool ok = false;
    v = text.trimmed().toInt(&ok);
    if (ok) return true;
    WideString levelText;
    std::vector<std::int32_t> formats, values;
    // The dot makes the text look like a list label, "iv" becoming "iv.", which is what the
    // detector is made for.
    if (!DetectTypedListNumber((text.trimmed() + ".").toStdString(), levelText, formats, values)) return false;
    // A text can have several readings: "i" is 1 as a Roman number but 9 as a letter. Only the
    // reading in the level's own format counts; if there is none, the text is rejected.
    for (std::size_t k = 0; k < formats.size(); ++k)
      if (formats[k] == format_) {
        v = values[k];
        return true;
      }
    return false;
  }
  std::int32_t format_ = nfDecimal;
};

// The gallery commands of the dialog: command number, button text and hint.
struct TGalleryCommand {
  int Command;
  const char* Text;
  const char* Hint;
};
// The buttons are created in this order, and EnableGalleryCommands uses one index for this table
// and for galleryButtons_. A new command also needs a case in GalleryCommandEnabled, where unknown
// numbers are disabled, and one in RunGalleryCommand.
constexpr TGalleryCommand GalleryCommands[] = {
    {9500, "A&dd", "Add to List Gallery"},
    {9501, "&Load", "Load highlighted list format"},
    {9502, "&New...", "Add new list format"},
    {9503, "&Edit...", "Edit highlighted list format"},
    {9504, "Dele&te", "Delete highlighted list format"},
    {9505, "<", "Move highlighted item left"},
    {9506, ">", "Move highlighted item right"},
    {9507, "Defa&ult", "Set highlighted list format as default"},
    {9508, "Rest&ore", "Restore default List Gallery"},
};
const QSize GalleryItemSize(96, 96);
const QSize LargePreviewSize(260, 150);
const QSize BulletBoxSize(60, 60);
// In twips: 31680 / 1440 = 22 inches, allowed to both sides of zero.
constexpr std::int32_t MaxIndent = 31680;
// Indexed by the result of GetKind(), like working_ and the tab captions, so all three must keep
// the same order.
const char* const KindNames[] = {"simple bulleted", "simple numbered", "outline"};

// Three lines that describe a list in text: the first three numbers of a simple list, or the first
// three levels of an outline, each indented by two more spaces. A simple list that starts at 5
// gives the labels for 5, 6 and 7.
QString GalleryItemText(const TAutoList& list) {
  QString shown;
  const int levels = 3;
  for (int i = 0; i < levels; ++i) {
    WideString text;
    if (list.Simple) {
      // The start value is changed on a copy, as the list itself may belong to the gallery or the
      // document.
      TAutoList line;
      line.Assign(list);
      line.Level(0).Start = list.Level(0).Start + i;
      FormatListNumberText(line, 0, LANG_ENGLISH, text);
    } else {
      FormatListNumberText(list, i, LANG_ENGLISH, text);
    }
    if (i > 0) shown += "\n";
    shown += QString(list.Simple ? 0 : i * 2, ' ') + QString::fromStdU16String(text);
  }
  return shown;
}

// The form is in one of three states: a current list (hasList_), a mixed selection (mixed_) or no
// list. Only the first has a level to edit. Choosing a kind tab, or loading or associating a list,
// leads into it; loading the gallery's "(No list)" item leads out of it. The child widgets belong
// to their Qt parents, while the style lists are only pointed to.
class TListForm : public QDialog {
 public:
  TListForm(TDoc& doc, const TAutoList* list, int level, const AnsiString& caption, std::uint8_t flags,
            TListDialogStyle* style, QWidget* parent)
      : QDialog(parent), doc_(doc), level_(std::clamp(level, 0, ListLevelCount - 1)), flags_(flags),
        hasList_(list != nullptr), editedStyle_(style) {
    // Comes before the widgets are built: NoListText and BuildGallery already look at styleLists_
    // and associated_.
    CollectStyleLists(list);
    setObjectName("ListForm");
    setWindowTitle(QString::fromStdString(caption));
    TListGallery& gallery = LoadListGallery();
    for (int kind = 0; kind < 3; ++kind) {
      working_[static_cast<std::size_t>(kind)] = NewAutoList();
      TAutoList& w = *working_[static_cast<std::size_t>(kind)];
      // The kind of the given list starts from that list, the other kinds from the gallery's
      // default for them or, failing that, from a blank list. Since every kind has a working list
      // of its own, going from tab to tab loses no edits.
      if (list != nullptr && list->GetKind() == kind)
        w.CopyInto(*list, doc);
      else if (const TAutoList* def = gallery.DefaultList(kind))
        w.CopyInto(*def, doc);
      else
        w.Simple = kind != lkMultilevel;
    }
    kind_ = list != nullptr ? list->GetKind() : lkNumbered;
    // Simple lists are edited at level 0 only, whatever level the caller passed.
    if (kind_ != lkMultilevel) level_ = 0;
    mixed_ = list == nullptr && (flags_ & ldMixed) != 0;
    // Needs the working lists made above, since the levels of an outline are taken from its
    // working copy.
    LoadTemplates(list);
    // Without a list there is no kind to be held to. The apply box must go as well, because the
    // code that builds it dereferences list.
    if (list == nullptr) flags_ = static_cast<std::uint8_t>(flags_ & ~(ldCurrentKindOnly | ldApplyTo));
    // The "(No list)" item takes row 0 of the gallery box and shifts every list down by this
    // offset.
    noListOffset_ = (flags_ & ldNoListItem) != 0 ? 1 : 0;

    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabBar(this);
    tabs_->setObjectName("KindTabs");
    const char* const tabTexts[] = {"   Simple bulleted   ", "   Simple numbered   ", "      Outline      "};
    for (int kind = 0; kind < 3; ++kind) {
      if ((flags_ & ldCurrentKindOnly) != 0 && kind != kind_) continue;
      // The kind is kept as tab data because it can differ from the tab index: when only the
      // current kind is offered, its tab has index 0 whatever the kind.
      tabs_->setTabData(tabs_->addTab(tabTexts[kind]), kind);
    }
    layout->addWidget(tabs_);
    noList_ = new QLabel(NoListText(), this);
    noList_->setObjectName("NoListLbl");
    noList_->setAlignment(Qt::AlignCenter);
    layout->addWidget(noList_);
    listPanel_ = new QWidget(this);
    listPanel_->setObjectName("ListPanel");
    auto* row = new QHBoxLayout(listPanel_);
    row->setContentsMargins(0, 0, 0, 0);
    levels_ = new QListWidget(this);
    levels_->setObjectName("LvlLstBx");
    for (int i = 1; i <= ListLevelCount; ++i) levels_->addItem(QString::number(i));
    levels_->setFixedWidth(48);
    row->addWidget(levels_);
    auto* right = new QVBoxLayout;
    typeBox_ = new QWidget(this);
    auto* typeRow = new QHBoxLayout(typeBox_);
    typeRow->setContentsMargins(0, 0, 0, 0);
    bulletType_ = new QRadioButton("&bulleted", typeBox_);
    bulletType_->setObjectName("BulLvlRadBtn");
    numberType_ = new QRadioButton("&numbered", typeBox_);
    numberType_->setObjectName("NumLvlRadBtn");
    typeRow->addWidget(bulletType_);
    typeRow->addWidget(numberType_);
    typeRow->addStretch();
    right->addWidget(typeBox_);
    numberPanel_ = new QWidget(this);
    numberPanel_->setObjectName("NumberPanel");
    auto* form = new QFormLayout(numberPanel_);
    form->setContentsMargins(0, 0, 0, 0);
    style_ = new QComboBox(this);
    style_->setObjectName("NumStyleCmbBx");
    // Done once, when the form is built: the number words keep the language that the caret had
    // then.
    for (const TNumberStyle& s : NumberStyles(CaretLanguage(doc))) style_->addItem(s.Text, s.Format);
    form->addRow("Number st&yle:", style_);
    start_ = new TStartAtEdit(this);
    start_->setObjectName("StartAtUpDnEdt");
    start_->setRange(0, 32767);
    form->addRow("&Start at:", start_);
    text_ = new TLevelTextEdit(this);
    text_->setObjectName("LevelTextEdit");
    // The editor has no access to the list, so it asks here for what a placeholder shows.
    // Measuring and painting both use this answer.
    text_->OnPlaceholderText = [this](int code) { return PlaceholderText(code); };
    text_->OnChange = [this] { TextEdited(); };
    form->addRow("&Text:", text_);
    inserter_ = new QComboBox(this);
    inserter_->setObjectName("PrevLvlNumCmbBx");
    inserterLabel_ = new QLabel("Insert\nlevel numb&er:", this);
    inserterLabel_->setBuddy(inserter_);
    form->addRow(inserterLabel_, inserter_);
    follow_ = new QComboBox(this);
    follow_->setObjectName("FollowNumCmbBx");
    follow_->addItems({"Tab", "Space", "Nothing"});
    form->addRow("Follow number with:", follow_);
    alignment_ = new QComboBox(this);
    alignment_->setObjectName("NumAlignCmbBx");
    alignment_->addItems({"Number left-aligned at:", "Number center-aligned at:", "Number right-aligned at:"});
    numberAt_ = NewLengthEdit("NumAlignUpDnEdt");
    // The alignment box itself serves as the row's label. What goes into the row is the edit's
    // holder, since the edit is a child of it and placed inside it.
    form->addRow(alignment_, numberAt_->parentWidget());
    textAt_ = NewLengthEdit("IndentParTextUpDnEdt");
    form->addRow("Indent paragraph te&xt at:", textAt_->parentWidget());
    restart_ = new QCheckBox("&Restart after higher level", this);
    restart_->setObjectName("RestartChkBx");
    form->addRow(restart_);
    legal_ = new QCheckBox("Le&gal style numbering", this);
    legal_->setObjectName("LegalNumChkBx");
    form->addRow(legal_);
    right->addWidget(numberPanel_);
    BuildBulletPanel(*right);
    right->addStretch();
    row->addLayout(right);
    layout->addWidget(listPanel_);
    levelNote_ = new QLabel(
        "Note: It is of paramount importance to specify which level of the list format is to be associated with the "
        "current style (use the Level box).",
        this);
    levelNote_->setObjectName("StyleLevelNote");
    levelNote_->setWordWrap(true);
    layout->addWidget(levelNote_);
    preview_ = new QLabel(this);
    preview_->setObjectName("ListPreview");
    layout->addWidget(preview_);
    BuildGallery(*layout);
    if ((flags_ & ldApplyTo) != 0) {
      apply_ = new QComboBox(this);
      apply_->setObjectName("ApplyCmbBx");
      // The index is the value that ApplyTo returns, 0 for the selection and 1 for the whole list,
      // so the order of the texts matters.
      apply_->addItems({doc.HasSelection() ? "selected paragraphs" : "current paragraph", "whole list"});
      // A list a style uses is changed for the selection only; a list wholly selected is
      // changed as a whole; otherwise the last choice is offered again.
      const TOptions* options = Options();
      if (StyleUsesList(doc, *list)) {
        apply_->setCurrentIndex(0);
        apply_->setEnabled(false);
      } else if (ListFullySelected(doc, *list, NotSet)) {
        apply_->setCurrentIndex(1);
        apply_->setEnabled(false);
      } else {
        // A stored value above 1 is taken as 1, and without options the selection is offered.
        apply_->setCurrentIndex(options != nullptr ? std::min<int>(options->Internal.ApplyListDestination, 1) : 0);
      }
      auto* applyRow = new QFormLayout;
      applyRow->addRow("&Apply changes to:", apply_);
      layout->addLayout(applyRow);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    cancel_ = buttons->button(QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Done before the connections below. Otherwise kindChosen would run at once, make a list
    // current and clear mixed_, and the "no list" page could never be the first one seen.
    tabs_->setCurrentIndex(TabOfKind(kind_));
    // Clicking a kind tab, the shown one too, makes that kind's working list current.
    auto kindChosen = [this](int index) {
      // A click beside the tabs arrives with index -1.
      if (index < 0) return;
      kind_ = tabs_->tabData(index).toInt();
      if (kind_ != lkMultilevel) level_ = 0;
      // Choosing a kind by its tab ends the "no list" and mixed states.
      hasList_ = true;
      mixed_ = false;
      Fill();
      FillGallery(NoHighlight);
    };
    // A click on another tab raises both signals. The second run finds the same kind and only
    // repeats the filling.
    connect(tabs_, &QTabBar::currentChanged, this, kindChosen);
    connect(tabs_, &QTabBar::tabBarClicked, this, kindChosen);
    connect(levels_, &QListWidget::currentRowChanged, this, [this](int row) {
      // Fill selects the row itself; without this test it would be called again from within.
      if (filling_ || row < 0) return;
      level_ = row;
      Fill();
    });
    // QComboBox raises activated only for a choice by the user, not for setCurrentIndex, so the
    // handlers on it need no filling_ test.
    connect(style_, QOverload<int>::of(&QComboBox::activated), this, [this](int index) { StyleChosen(index); });
    connect(start_, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int value) {
      if (filling_) return;
      Level().Start = value;
      Preview();
    });
    connect(inserter_, QOverload<int>::of(&QComboBox::activated), this, [this](int index) { InsertPlaceholder(index); });
    // The number and the bullet panel each have such a box for the same field. The index is stored
    // as the value: 0 tab, 1 space, 2 nothing.
    for (QComboBox* follow : {follow_, bulletFollow_})
      connect(follow, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        Level().Follow = static_cast<std::uint8_t>(index);
        Preview();
      });
    connect(alignment_, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
      Level().Alignment = static_cast<std::uint8_t>(index);
      Preview();
    });
    // The label position moves alone; the text indent moves the text and keeps the label.
    for (TUpDownEdit* edit : {numberAt_, bulletAt_}) edit->OnValueChanged = [this, edit] { LabelAtEdited(edit); };
    for (TUpDownEdit* edit : {textAt_, bulletTextAt_}) edit->OnValueChanged = [this, edit] { TextAtEdited(edit); };
    // clicked is not raised by setChecked, so Fill can set the buttons without converting the
    // level.
    for (QRadioButton* type : {bulletType_, numberType_})
      connect(type, &QRadioButton::clicked, this, [this, type] { LevelTypeChosen(type == bulletType_); });
    // The box asks the opposite of what the field says: checked means NoRestart is 0.
    connect(restart_, &QCheckBox::toggled, this, [this](bool on) {
      if (filling_) return;
      Level().NoRestart = on ? 0 : 1;
      Preview();
    });
    connect(legal_, &QCheckBox::toggled, this, [this](bool on) {
      if (filling_) return;
      Level().Legal = on ? 1 : 0;
      // A full Fill rather than a Preview, because the number style box is locked while legal
      // numbering is on.
      Fill();
    });
    Fill();
    FillGallery(NoHighlight);
    // The gallery is built even when it isn't offered, as other methods use its widgets without
    // asking; only the group box around it is hidden.
    if ((flags_ & ldLowerHalf) == 0) gallery_->parentWidget()->hide();
    RegisterPopups();
  }
  // RegisterPopups handed out pointers to these two members, and their callbacks use the form, so
  // they have to be withdrawn before the form goes.
  ~TListForm() override {
    ListPreviewPopupsSlot.Get().Remove(&previewPopup_);
    ListPreviewPopupsSlot.Get().Remove(&galleryPopup_);
  }

  // No list current gives no result.
  TOwnedPtr<TAutoList> TakeResult() {
    if (!hasList_) return nullptr;
    if (associated_ != nullptr) {
      associated_->CopyInto(List(), doc_);
      return nullptr;
    }
    return std::move(working_[static_cast<std::size_t>(kind_)]);
  }
  bool HasList() const { return hasList_; }
  bool Mixed() const { return mixed_; }
  // The list the style is associated with, when a list is current.
  TAutoList* Associated() const { return hasList_ ? associated_ : nullptr; }
  // Tells whether the user could choose the target at all, or whether it was fixed in advance.
  bool ApplyBoxEnabled() const { return apply_ != nullptr && apply_->isEnabled(); }
  int CurrentLevel() const { return kind_ == lkMultilevel ? level_ : 0; }
  // Gives 0, the selection, when there is no apply box or nothing is chosen in it.
  std::uint8_t ApplyTo() const { return apply_ != nullptr ? static_cast<std::uint8_t>(std::max(0, apply_->currentIndex())) : 0; }

 private:
  TAutoList& List() { return *working_[static_cast<std::size_t>(kind_)]; }

  // Falls back to tab 0 when the kind has no tab.
  int TabOfKind(int kind) const {
    for (int i = 0; i < tabs_->count(); ++i)
      if (tabs_->tabData(i).toInt() == kind) return i;
    return 0;
  }

  // The distinct lists of the other styles; the edited style's own list among them is the
  // list it is associated with.
  void CollectStyleLists(const TAutoList* list) {
    if (editedStyle_ == nullptr || editedStyle_->Styles == nullptr) return;
    const TStyleList& styles = *editedStyle_->Styles;
    for (int i = 0; i < styles.Count(); ++i) {
      // The edited style's own list must not count by itself: it only becomes the associated one
      // if another style uses it too.
      if (i == editedStyle_->StyleIndex) continue;
      const std::int32_t handle = styles[i].ParFormat.List;
      if (handle == 0 || handle == NotSet) continue;
      TAutoList* found = ResolveList(doc_, handle);
      if (found != nullptr && std::find(styleLists_.begin(), styleLists_.end(), found) == styleLists_.end())
        styleLists_.push_back(found);
    }
    // Compares addresses, so the caller has to pass the document's own list object; an equal copy
    // wouldn't be recognised. The const is cast away because TakeResult writes the edits into this
    // list.
    if (list != nullptr && std::find(styleLists_.begin(), styleLists_.end(), list) != styleLists_.end())
      associated_ = const_cast<TAutoList*>(list);
  }

  QString StyleName() const { return editedStyle_ != nullptr ? QString::fromStdString(editedStyle_->DisplayName) : QString(); }

  // The text depends on the style lists and on mixed_, so Fill asks for it again whenever no list
  // is current.
  QString NoListText() const {
    if (editedStyle_ != nullptr && styleLists_.empty())
      return "This style currently has no list-formatting properties.\n\nList-formatting properties can be specified "
             "for this style in two ways:\n\n\n1) Click the relevant tab above and specify the desired properties "
             "manually.\n\n\n2) Load a preset list format from the Quorvell List Gallery below.";
    if (editedStyle_ != nullptr)
      return "This style currently has no list-formatting properties.\nList-formatting properties can be specified "
             "for this style in three ways:\n\n1) Click the relevant tab above and specify the desired properties "
             "manually.\n\n2) Load a preset list format from the Quorvell List Gallery below.\n\n3) Choose a list "
             "format from the \"Style-controlled list formats\" available below and associate it with this style.";
    if (mixed_)
      return "The document selection contains multiple lists or a mix of lists\nand unlisted text.\n\n\nIf desired, "
             "you can define a list format manually.\nPlease, click the relevant tab above.\n\n\nYou can also load "
             "a preset list format from the Quorvell List Gallery below.";
    return "The current list format is \"no list\".\n\n\nIf desired, you can define a list format manually.\n"
           "Please, click the relevant tab above.\n\n\nYou can also load a preset list format from the Quorvell List "
           "Gallery below.";
  }

  // ---- the List Gallery

  void BuildGallery(QVBoxLayout& layout) {
    auto* box = new QGroupBox(this);
    box->setObjectName("LowerHalf");
    auto* boxLayout = new QVBoxLayout(box);
    lowerTabs_ = new QTabBar(box);
    lowerTabs_->setObjectName("GalleryTabs");
    lowerTabs_->addTab("   List Gallery   ");
    // Index 1, the style tab, exists only when some other style uses a list. StyleTabShown relies
    // on that index.
    if (!styleLists_.empty()) lowerTabs_->addTab("   Style-controlled list formats  ");
    boxLayout->addWidget(lowerTabs_);
    styleBox_ = new QListWidget(box);
    styleBox_->setObjectName("StyleLstBx");
    styleBox_->setViewMode(QListView::IconMode);
    styleBox_->setFlow(QListView::LeftToRight);
    styleBox_->setWrapping(true);
    styleBox_->setResizeMode(QListView::Adjust);
    styleBox_->setMovement(QListView::Static);
    styleBox_->setIconSize(GalleryItemSize);
    styleBox_->setGridSize(GalleryItemSize + QSize(8, 8));
    styleBox_->setMinimumHeight(2 * GalleryItemSize.height() + 24);
    boxLayout->addWidget(styleBox_);
    gallery_ = new QListWidget(box);
    gallery_->setObjectName("GalleryLstBx");
    gallery_->setViewMode(QListView::IconMode);
    gallery_->setFlow(QListView::LeftToRight);
    gallery_->setWrapping(true);
    gallery_->setResizeMode(QListView::Adjust);
    gallery_->setMovement(QListView::Static);
    gallery_->setIconSize(GalleryItemSize);
    gallery_->setGridSize(GalleryItemSize + QSize(8, 8));
    gallery_->setMinimumHeight(2 * GalleryItemSize.height() + 24);
    boxLayout->addWidget(gallery_);
    galleryBar_ = new QWidget(box);
    auto* row = new QHBoxLayout(galleryBar_);
    row->setContentsMargins(0, 0, 0, 0);
    for (const TGalleryCommand& c : GalleryCommands) {
      auto* button = new QToolButton(galleryBar_);
      button->setObjectName(QString("GalleryCmd%1").arg(c.Command));
      button->setText(c.Text);
      button->setToolTip(c.Hint);
      // The command number is copied into the lambda, as c is only a reference within this loop.
      connect(button, &QToolButton::clicked, this, [this, command = c.Command] { RunGalleryCommand(command); });
      row->addWidget(button);
      galleryButtons_.push_back(button);
    }
    row->addStretch();
    boxLayout->addWidget(galleryBar_);
    styleBar_ = new QWidget(box);
    auto* styleRow = new QHBoxLayout(styleBar_);
    styleRow->setContentsMargins(0, 0, 0, 0);
    associate_ = new QToolButton(styleBar_);
    associate_->setObjectName("StyleCmd9520");
    associate_->setText("&Associate");
    associate_->setToolTip(QString("Associate style \"%1\" with highlighted list format").arg(StyleName()));
    dissociate_ = new QToolButton(styleBar_);
    dissociate_->setObjectName("StyleCmd9521");
    dissociate_->setText("D&issociate");
    dissociate_->setToolTip(QString("Dissociate style \"%1\" from its associated list format").arg(StyleName()));
    styleRow->addWidget(associate_);
    styleRow->addWidget(dissociate_);
    styleRow->addStretch();
    boxLayout->addWidget(styleBar_);
    layout.addWidget(box);
    connect(associate_, &QToolButton::clicked, this, [this] { RunStyleCommand(9520); });
    connect(dissociate_, &QToolButton::clicked, this, [this] { RunStyleCommand(9521); });
    connect(styleBox_, &QListWidget::currentRowChanged, this, [this](int) { EnableStyleCommands(); });
    connect(styleBox_, &QListWidget::itemDoubleClicked, this, [this] { RunStyleCommand(9520); });
    connect(lowerTabs_, &QTabBar::currentChanged, this, [this](int) { ShowLowerTab(); });
    // An associated list is one of styleLists_, so the second tab is there in this case.
    if (associated_ != nullptr) lowerTabs_->setCurrentIndex(1);
    // Called directly too, because without a change of tab the signal above doesn't come and both
    // halves would stay visible.
    ShowLowerTab();
    connect(gallery_, &QListWidget::currentRowChanged, this, [this](int) { EnableGalleryCommands(); });
    connect(gallery_, &QListWidget::itemDoubleClicked, this, [this] {
      if (GalleryCommandEnabled(9501)) RunGalleryCommand(9501);
    });
  }

  // Refills the gallery box; highlight: the gallery index to highlight (-1: the "(No list)"
  // item when there is one, NoHighlight: nothing).
  static constexpr int NoHighlight = -2;
  // Without a current list every gallery list is shown, else the group of the current kind.
  void FillGallery(int highlight) {
    TListGallery& gallery = ProgramListGallery();
    // Clearing and selecting would raise currentRowChanged while the rows and their indexes don't
    // match yet. The commands are enabled once at the end instead.
    const bool blocked = gallery_->blockSignals(true);
    gallery_->clear();
    galleryRows_.clear();
    galleryHints_.clear();
    if (noListOffset_ != 0) {
      // The "(No list)" item gets a blank hint but no entry in galleryRows_. With it, row 3 of the
      // box belongs to galleryHints_[3] and galleryRows_[2].
      galleryHints_.emplace_back();
      auto* item = new QListWidgetItem(gallery_);
      item->setData(Qt::AccessibleTextRole, QString("(No list)"));
      item->setIcon(QPixmap::fromImage(
          DrawListPreview(nullptr, TPreviewSubject::NoList, -1, *gallery.Doc, nullptr, 0, 0, GalleryItemSize)));
    }
    int highlightRow = highlight == -1 && noListOffset_ != 0 ? 0 : -1;
    for (std::int32_t i = 0; i < gallery.Count(); ++i) {
      const TAutoList* list = gallery.List(i);
      if (list == nullptr || (hasList_ && list->GetKind() != kind_)) continue;
      // Worked out before push_back, while the size of galleryRows_ is still the position of the
      // new entry.
      if (i == highlight) highlightRow = noListOffset_ + static_cast<int>(galleryRows_.size());
      galleryRows_.push_back(i);
      auto* item = new QListWidgetItem(gallery_);
      // The text is what a screen reader and the tests read; the drawing is what one sees.
      item->setData(Qt::AccessibleTextRole, GalleryItemText(*list));
      const int kind = list->GetKind();
      const bool byDefault = gallery.DefaultList(kind) == list;
      if (byDefault) item->setToolTip(QString("Default %1 list format").arg(KindNames[kind]));
      TListPreviewHint& hint = galleryHints_.emplace_back();
      item->setIcon(QPixmap::fromImage(DrawListPreview(list, TPreviewSubject::List, -1, *gallery.Doc, &hint,
                                                       byDefault ? lpDefaultMarker : 0, 0, GalleryItemSize)));
      hint.ListItem = gallery_->row(item);
    }
    // The wanted list may be missing from the box, for example when it is of another kind than the
    // current one; then the last row is highlighted.
    if (highlight >= 0 && highlightRow < 0 && gallery_->count() > 0) highlightRow = gallery_->count() - 1;
    gallery_->setCurrentRow(highlightRow);
    gallery_->blockSignals(blocked);
    EnableGalleryCommands();
  }

  // The gallery index of the highlighted item (-1: the "(No list)" item or none).
  int HighlightedIndex() const {
    // The "(No list)" item in row 0 gives 0 - 1 = -1, the same as no selection. NoListHighlighted
    // tells the two apart.
    const int row = gallery_->currentRow() - noListOffset_;
    return row >= 0 && row < static_cast<int>(galleryRows_.size()) ? galleryRows_[static_cast<std::size_t>(row)] : -1;
  }
  // The row of a gallery index (-1 when it is not shown).
  int RowOfGalleryIndex(int index) const {
    const auto it = std::find(galleryRows_.begin(), galleryRows_.end(), index);
    return it == galleryRows_.end() ? -1 : noListOffset_ + static_cast<int>(it - galleryRows_.begin());
  }
  bool NoListHighlighted() const { return noListOffset_ != 0 && gallery_->currentRow() == 0; }
  // ---- the style-controlled list formats

  bool StyleTabShown() const { return lowerTabs_->currentIndex() == 1; }

  void ShowLowerTab() {
    const bool styles = StyleTabShown();
    styleBox_->setVisible(styles);
    styleBar_->setVisible(styles);
    gallery_->setVisible(!styles);
    galleryBar_->setVisible(!styles);
    // The style box is filled only when its tab is shown, so its names and drawings are renewed on
    // each visit.
    if (styles) FillStyleBox();
  }

  void FillStyleBox() {
    const bool blocked = styleBox_->blockSignals(true);
    styleBox_->clear();
    for (TAutoList* list : styleLists_) {
      const TListStyleNames names = StyleNamesOf(list);
      auto* item = new QListWidgetItem(styleBox_);
      item->setData(Qt::AccessibleTextRole, GalleryItemText(*list));
      item->setIcon(QPixmap::fromImage(
          DrawListPreview(list, TPreviewSubject::List, -1, doc_, nullptr, 0, 0, GalleryItemSize, &names)));
      // Selected while signals are blocked; EnableStyleCommands below takes account of it.
      if (list == associated_) styleBox_->setCurrentItem(item);
    }
    styleBox_->blockSignals(blocked);
    EnableStyleCommands();
  }

  // The styles whose list format a preview shows, each at its level: the other styles whose
  // list is the drawn one (or, for the dialog's current list, the list it is associated with),
  // and the edited style at the current level of the list it is associated with.
  TListStyleNames StyleNamesOf(const TAutoList* drawn) const {
    TListStyleNames names;
    if (editedStyle_ == nullptr || editedStyle_->Styles == nullptr || drawn == nullptr) return names;
    // The working list is a copy, so its address matches no style's list. The names are looked up
    // for the associated list instead, while the drawing uses the edited copy.
    const bool current = hasList_ && drawn == working_[static_cast<std::size_t>(kind_)].get();
    const TAutoList* shown = current ? associated_ : drawn;
    const TStyleList& styles = *editedStyle_->Styles;
    if (shown != nullptr)
      for (int i = 0; i < styles.Count(); ++i) {
        if (i == editedStyle_->StyleIndex) continue;
        const TStyle& style = styles[i];
        if (style.ParFormat.List == 0 || style.ParFormat.List == NotSet) continue;
        if (ResolveList(doc_, style.ParFormat.List) != shown) continue;
        // A style may leave its level unset, which counts as the first level. In a simple list
        // everything stands at level 0.
        const std::int32_t level = shown->Simple ? 0 : std::clamp<std::int32_t>(OrZero(style.ParFormat.ListLevel), 0, 8);
        names.emplace_back(style.DisplayName, level);
      }
    // The condition groups as (simple or not outline) ? 0 : level_, so the edited style moves
    // along in the drawing as the user goes through the levels.
    if (current || (drawn == associated_ && hasList_))
      names.emplace_back(editedStyle_->DisplayName, drawn->Simple || kind_ != lkMultilevel ? 0 : level_);
    return names;
  }

  TAutoList* HighlightedStyleList() const {
    const int row = styleBox_->currentRow();
    return row >= 0 && row < static_cast<int>(styleLists_.size()) ? styleLists_[static_cast<std::size_t>(row)] : nullptr;
  }

  void EnableStyleCommands() {
    const TAutoList* highlighted = HighlightedStyleList();
    // Associating the list that is already associated would change nothing but throw away the
    // edits made to its working copy.
    associate_->setEnabled(highlighted != nullptr && highlighted != associated_);
    dissociate_->setEnabled(associated_ != nullptr);
  }

  // The working list of the list's kind becomes current with a copy of it, its tab shown
  // (without the tab's own reaction) and the dialog filled again.
  void TakeAsCurrent(const TAutoList& list) {
    hasList_ = true;
    mixed_ = false;
    // Set first, as the working list, the templates and the tab below are all chosen by it.
    // Earlier edits to the working list of this kind are overwritten.
    kind_ = list.GetKind();
    working_[static_cast<std::size_t>(kind_)]->CopyInto(list, doc_);
    // The loaded levels replace the templates of their types, so that switching a level's type
    // back and forth returns to this list and not to an earlier one.
    if (kind_ == lkMultilevel) TakeTemplatesOf(*working_[lkMultilevel]);
    if (kind_ != lkMultilevel) level_ = 0;
    // The tab's reaction would refill the gallery with NoHighlight and so lose the highlight of
    // the item just loaded.
    const bool blocked = tabs_->blockSignals(true);
    tabs_->setCurrentIndex(TabOfKind(kind_));
    tabs_->blockSignals(blocked);
    Fill();
  }

  void RunStyleCommand(int command) {
    if (command == 9520) {
      TAutoList* highlighted = HighlightedStyleList();
      // A double click comes here without passing the button, so what disables the button is
      // tested again.
      if (highlighted == nullptr || highlighted == associated_) return;
      // Set before TakeAsCurrent, because its preview already names the styles of the associated
      // list.
      associated_ = highlighted;
      TakeAsCurrent(*highlighted);
      // The edited style's name now belongs in the drawing of another list.
      FillStyleBox();
      ShowOptionalMessage(FormatMessageText("A word of caution. You have associated the \"%s\" style with the "
                                            "highlighted list format. From now on, the list-formatting properties of "
                                            "the target style will automatically be used in combination with those of "
                                            "any other style(s) already associated with the chosen list format.",
                                            {editedStyle_->DisplayName}),
                          mkInformation, 35);
    } else if (command == 9521 && associated_ != nullptr) {
      // Only the link goes. The working copy stays current, and TakeResult then returns it as a
      // list of its own instead of writing into the document's list.
      associated_ = nullptr;
      lowerTabs_->setCurrentIndex(0);
      FillStyleBox();
    }
  }

  TAutoList* Highlighted() const {
    const int index = HighlightedIndex();
    return index >= 0 ? ProgramListGallery().List(index) : nullptr;
  }

  bool GalleryCommandEnabled(int command) const {
    TListGallery& gallery = ProgramListGallery();
    TAutoList* highlighted = Highlighted();
    // The fallback only gives the reference something to bind to; the cases that use group test
    // highlighted first. A highlighted list is in its group, so front() and back() exist.
    const auto& group = highlighted != nullptr ? gallery.Groups[static_cast<std::size_t>(highlighted->GetKind())]
                                               : gallery.Groups[0];
    switch (command) {
      case 9500: return hasList_;
      case 9502: return true;
      case 9501:
        // Loading "(No list)" makes sense only while there is a list or a mixed selection to
        // leave.
        if (NoListHighlighted()) return hasList_ || mixed_;
        // A list equal to the current one needs no loading, so the command is off until one of
        // them differs.
        return highlighted != nullptr &&
               (!hasList_ || !highlighted->SameAs(*working_[static_cast<std::size_t>(kind_)], false));
      case 9503:
      case 9504: return highlighted != nullptr;
      case 9505: return highlighted != nullptr && group.front() != highlighted;
      case 9506: return highlighted != nullptr && group.back() != highlighted;
      case 9507: return highlighted != nullptr && gallery.DefaultList(highlighted->GetKind()) != highlighted;
      case 9508: return gallery.Modified;
      default: return false;
    }
  }

  void EnableGalleryCommands() {
    // The index i stands for the same command in both the buttons and the table.
    for (std::size_t i = 0; i < galleryButtons_.size(); ++i) {
      const TGalleryCommand& c = GalleryCommands[i];
      galleryButtons_[i]->setEnabled(GalleryCommandEnabled(c.Command));
      if (c.Command == 9507) {
        const TAutoList* highlighted = Highlighted();
        galleryButtons_[i]->setToolTip(
            highlighted != nullptr ? QString("Set as default %1 list format").arg(KindNames[highlighted->GetKind()])
                                   : QString(c.Hint));
      }
    }
  }

  // After every change of the gallery: the options take it, Cancel becomes Close (the changes
  // stay whatever the dialog ends with) and the box is refilled.
  void GalleryChanged(int highlight) {
    StoreListGallery();
    if (cancel_ != nullptr) cancel_->setText("Close");
    FillGallery(highlight);
  }

  // A nested List dialog on a copy of start; true with the edited definition in chosen.
  bool EditInNestedDialog(const TAutoList& start, const char* caption, TOwnedPtr<TAutoList>& chosen,
                          std::uint8_t flags = ldCurrentKindOnly) {
    TOwnedPtr<TAutoList> copy = NewAutoList();
    copy->CopyInto(start, doc_);
    std::int32_t level = 0;
    // The null applyTo takes the apply box away, and flags without ldLowerHalf hide the gallery,
    // so the nested form offers no further nesting. The level it returns is of no interest here.
    return ExecuteListDialog(doc_, copy.get(), level, caption, chosen, nullptr, this, flags) &&
           chosen != nullptr;
  }

  // Runs a gallery command for the highlighted item. Commands that change the gallery end in
  // GalleryChanged, which stores it and refills the box, so row numbers taken earlier no longer
  // hold.
  void RunGalleryCommand(int command) {
    // Tested here as well, so that the cases below can use highlighted without a check; only 9501
    // can arrive with none, and 9500, 9502 and 9508 don't need one.
    if (!GalleryCommandEnabled(command)) return;
    TListGallery& gallery = ProgramListGallery();
    // This is the index in the gallery, not the row in the box; the two differ by the "(No list)"
    // item and by the lists of other kinds.
    const int row = HighlightedIndex();
    TAutoList* highlighted = Highlighted();
    switch (command) {
      case 9500: {
        const TAutoList& current = List();
        const std::int32_t found = gallery.Find(current);
        if (found >= 0) {
          // The equal list is highlighted before the question, so that the user sees what would be
          // duplicated.
          gallery_->setCurrentRow(RowOfGalleryIndex(found));
          if (gallery_->currentItem() != nullptr) gallery_->scrollToItem(gallery_->currentItem());
          if (ShowMessageBox("The List Gallery already contains a list with identical formatting. Adding this list "
                             "would create a duplicate entry in the List Gallery. Do you still want to add this list "
                             "to the List Gallery?",
                             mkConfirmation, mbsYesNo) != mrYes)
            return;
        }
        TOwnedPtr<TAutoList> copy = NewAutoList();
        // The copy is made for the gallery's own document, not for the one being edited.
        copy->CopyInto(current, *gallery.Doc);
        // Remembered because the pointer moves into the gallery next, and the place where Add put
        // it is looked up by address.
        TAutoList* added = copy.get();
        gallery.Add(std::move(copy));
        GalleryChanged(IndexInGallery(added));
        break;
      }
      case 9501: {
        // With the command enabled, nothing highlighted can only mean the "(No list)" item.
        if (highlighted == nullptr) {
          hasList_ = false;
          mixed_ = false;
          Fill();
          EnableGalleryCommands();
          break;
        }
        TakeAsCurrent(*highlighted);
        EnableGalleryCommands();
        break;
      }
      case 9502: {
        // A new format starts from the default of the current kind, or from the bulleted default
        // without a list. If the gallery has no default, a blank list is used.
        const TAutoList* start = gallery.DefaultList(hasList_ ? kind_ : lkBulleted);
        TOwnedPtr<TAutoList> chosen;
        TOwnedPtr<TAutoList> empty = NewAutoList();
        if (!EditInNestedDialog(start != nullptr ? *start : *empty, "New List Format", chosen,
                                hasList_ ? ldCurrentKindOnly : 0))
          return;
        TOwnedPtr<TAutoList> copy = NewAutoList();
        copy->CopyInto(*chosen, *gallery.Doc);
        TAutoList* added = copy.get();
        gallery.Add(std::move(copy));
        GalleryChanged(IndexInGallery(added));
        break;
      }
      case 9503: {
        TOwnedPtr<TAutoList> chosen;
        if (!EditInNestedDialog(*highlighted, "Edit List Format", chosen)) return;
        if (chosen->GetKind() != highlighted->GetKind()) {
          // Another kind belongs in another group: the edited list is added there instead.
          TOwnedPtr<TAutoList> copy = NewAutoList();
          copy->CopyInto(*chosen, *gallery.Doc);
          TAutoList* added = copy.get();
          gallery.Add(std::move(copy));
          GalleryChanged(IndexInGallery(added));
          break;
        }
        // Overwritten in place, so the list keeps its address and position. Modified is set by
        // hand because no method of the gallery made this change.
        highlighted->CopyInto(*chosen, *gallery.Doc);
        gallery.Modified = true;
        GalleryChanged(row);
        break;
      }
      case 9504: {
        const int kind = highlighted->GetKind();
        if (gallery.DefaultList(kind) == highlighted) {
          ShowMessageBox(FormatMessageText("The selected list cannot be deleted because it is the default %s list in the List "
                                "Gallery.",
                                {AnsiString(KindNames[kind])}),
                         mkInformation, mbsOK);
          return;
        }
        if (ShowMessageBox("Are you sure that you want to delete the selected list from the List Gallery?",
                           mkConfirmation, mbsYesNo) != mrYes)
          return;
        // Kept so that the highlight lands on the item that moves up. If the last of five rows
        // goes, min(4, 3) picks the new last one.
        const int shownRow = gallery_->currentRow();
        if (!gallery.Remove(row)) return;
        GalleryChanged(NoHighlight);
        gallery_->setCurrentRow(std::min(shownRow, gallery_->count() - 1));
        break;
      }
      case 9505:
      case 9506:
        if (!gallery.Move(row, command == 9505 ? -1 : 1)) return;
        // The list itself survives the move, so its new index can be found by its address.
        GalleryChanged(IndexInGallery(highlighted));
        break;
      case 9507:
        gallery.SetDefault(row);
        GalleryChanged(row);
        break;
      case 9508:
        if (ShowMessageBox("Are you sure that you want to restore the default List Gallery?", mkConfirmation,
                           mbsYesNo) != mrYes)
          return;
        gallery.Restore();
        // Asks for the gallery's first list; if that is not of the current kind, FillGallery takes
        // the last row shown.
        GalleryChanged(0);
        break;
      default: break;
    }
  }

  // Goes by address, so it finds exactly this list even when another one with equal formatting
  // stands before it.
  static int IndexInGallery(const TAutoList* list) {
    TListGallery& gallery = ProgramListGallery();
    for (std::int32_t i = 0; i < gallery.Count(); ++i)
      if (gallery.List(i) == list) return i;
    return -1;
  }
  // The level all the controls work on. The reference follows kind_ and level_, so it should be
  // fetched again after either changes.
  TListLevel& Level() { return List().Level(level_); }
  // The code of the level's own number in its text: level 3 of an outline has code 2, a simple
  // list has code 0.
  int OwnPlaceholder() const { return kind_ == lkMultilevel ? level_ : 0; }

  // Loads the controls from the current level, or shows the "no list" page. It runs after changes
  // that affect more than the one control used. It also puts the text caret back to a standard
  // place, so it is not suited to running while the user types.
  void Fill() {
    noList_->setVisible(!hasList_);
    levelNote_->setVisible(hasList_ && editedStyle_ != nullptr && kind_ == lkMultilevel);
    listPanel_->setVisible(hasList_);
    // OK is disabled only when there is no list, no gallery to load one from and no fixed kind.
    if (ok_ != nullptr) ok_->setEnabled((flags_ & ldLowerHalf) != 0 || (flags_ & ldCurrentKindOnly) != 0 || hasList_);
    if (!hasList_) {
      noList_->setText(NoListText());
      const TPreviewSubject subject = mixed_ ? TPreviewSubject::Mixed : TPreviewSubject::NoList;
      preview_->setPixmap(
          QPixmap::fromImage(DrawListPreview(nullptr, subject, -1, doc_, nullptr, 0, 0, LargePreviewSize)));
      preview_->setAccessibleDescription(mixed_ ? "(None)" : "(No list)");
      // Leaves before Level() is used: without a current list the working list isn't what the
      // dialog shows.
      return;
    }
    filling_ = true;
    const bool outline = kind_ == lkMultilevel;
    levels_->setVisible(outline);
    levels_->setCurrentRow(level_);
    TListLevel& l = Level();
    const bool bullet = IsBulletNumberFormat(l.NumberFormat);
    typeBox_->setVisible(outline);
    bulletType_->setChecked(bullet);
    numberType_->setChecked(!bullet);
    numberPanel_->setVisible(!bullet);
    bulletPanel_->setVisible(bullet);
    follow_->setCurrentIndex(std::min<int>(l.Follow, 2));
    bulletFollow_->setCurrentIndex(std::min<int>(l.Follow, 2));
    // The first indent is relative to the left indent: with a left indent of 720 and a first
    // indent of -360 the label stands at 360 and the text at 720. Unset indents count as 0.
    const std::int32_t left = l.ParFormat.LeftIndent == NotSet ? 0 : l.ParFormat.LeftIndent;
    const std::int32_t first = l.ParFormat.FirstIndent == NotSet ? 0 : l.ParFormat.FirstIndent;
    ShowTwips(bullet ? bulletAt_ : numberAt_, left + first);
    ShowTwips(bullet ? bulletTextAt_ : textAt_, left);
    // A bullet level needs none of the number controls, so they keep old content until a number
    // level is shown. filling_ has to be cleared on this way out too, or the dialog would ignore
    // later input.
    if (bullet) {
      font_->setEnabled(l.Picture == nullptr);
      pictureSize_->setEnabled(l.Picture != nullptr);
      filling_ = false;
      Preview();
      return;
    }
    // A format that isn't offered gives -1 and leaves the box blank.
    const int styleIndex = style_->findData(l.NumberFormat);
    style_->setCurrentIndex(styleIndex);
    style_->setEnabled(!(outline && l.Legal));
    // Changes the level itself, not just the display: the start box allows nothing below 1 in
    // these formats, and without this the box would show 1 while the level kept 0.
    if (l.NumberFormat >= nfUpperRoman && l.NumberFormat <= nfOrdinalText && l.Start == 0) l.Start = 1;
    // The format comes before the value, since it sets the minimum and the way the value is
    // written.
    start_->SetFormat(l.NumberFormat);
    start_->setValue(l.Start);
    start_->setEnabled(l.NumberFormat != nfNone);
    text_->SetText(l.Text);
    // The caret goes behind the level's own number. In a second level's text of code 0, ".", code
    // 1, "." the code 1 is at index 2, so the caret is set to 3; without it the caret goes to the
    // start.
    const auto own = l.Text.find(static_cast<char16_t>(OwnPlaceholder()));
    text_->SetCaret(own == WideString::npos ? 0 : static_cast<int>(own) + 1);
    inserter_->clear();
    // Offers this level and those above it. The entry's index is the placeholder code, which
    // InsertPlaceholder relies on, and its colour matches the one in the text.
    for (int i = 1; i <= level_ + 1 && outline; ++i) {
      inserter_->addItem(QString("Level %1").arg(i));
      inserter_->setItemData(i - 1, ListLevelColor(i - 1), Qt::BackgroundRole);
    }
    // The box works as a menu: nothing stays selected, so the same level can be chosen again.
    inserter_->setCurrentIndex(-1);
    inserter_->setVisible(outline);
    inserterLabel_->setVisible(outline);
    alignment_->setCurrentIndex(std::min<int>(l.Alignment, 2));
    restart_->setVisible(outline && level_ > 0);
    restart_->setChecked(l.NoRestart == 0);
    legal_->setVisible(outline);
    legal_->setChecked(l.Legal != 0);
    filling_ = false;
    Preview();
  }

  // The large preview and the gallery items offer their full size in the main window's popup.
  void RegisterPopups() {
    previewPopup_.Control = preview_;
    previewPopup_.Query = [this](QPoint, QPoint& button, TListPreviewHint& hint, QPoint& anchor) {
      // No popup is offered unless the last drawing reported in its hint that it needs one.
      if (!hasList_ || !previewHint_.NeedsPopup) return false;
      hint = previewHint_;
      button = preview_->mapToGlobal(QPoint(preview_->width() - 30, preview_->height() - 30));
      anchor = preview_->mapToGlobal(QPoint(0, 0));
      return true;
    };
    previewPopup_.Paint = [this](QPainter& painter, const TListPreviewHint& hint) {
      if (!hasList_) return;
      const TListStyleNames names = StyleNamesOf(&List());
      painter.drawImage(0, 0, DrawListPreview(&List(), TPreviewSubject::List, CurrentLevel(), doc_, nullptr, 0, 0,
                                              QSize(hint.Width, hint.Height), &names));
    };
    galleryPopup_.Control = gallery_->viewport();
    galleryPopup_.Query = [this](QPoint screen, QPoint& button, TListPreviewHint& hint, QPoint& anchor) {
      const QListWidgetItem* item = gallery_->itemAt(gallery_->viewport()->mapFromGlobal(screen));
      // The row counts the "(No list)" item, as galleryHints_ does.
      const int row = item != nullptr ? gallery_->row(item) : -1;
      if (row < 0 || row >= static_cast<int>(galleryHints_.size()) || !galleryHints_[static_cast<std::size_t>(row)].NeedsPopup)
        return false;
      hint = galleryHints_[static_cast<std::size_t>(row)];
      const QRect rect = gallery_->visualItemRect(item);
      button = gallery_->viewport()->mapToGlobal(rect.bottomRight() - QPoint(30, 30));
      anchor = gallery_->viewport()->mapToGlobal(rect.topLeft());
      return true;
    };
    galleryPopup_.Paint = [this](QPainter& painter, const TListPreviewHint& hint) {
      // ListItem is a row of the box, so the offset comes off before galleryRows_ is used. The box
      // may have been refilled since the hint was taken, hence the range test.
      const int index = hint.ListItem - noListOffset_;
      if (index < 0 || index >= static_cast<int>(galleryRows_.size())) return;
      TListGallery& gallery = ProgramListGallery();
      const TAutoList* list = gallery.List(galleryRows_[static_cast<std::size_t>(index)]);
      if (list == nullptr) return;
      painter.drawImage(0, 0, DrawListPreview(list, TPreviewSubject::List, -1, *gallery.Doc, nullptr, 0, 0,
                                              QSize(hint.Width, hint.Height)));
    };
    ListPreviewPopupsSlot.Get().Add(&previewPopup_);
    ListPreviewPopupsSlot.Get().Add(&galleryPopup_);
  }

  void Preview() {
    // Starts from a blank hint, so that nothing of the previous drawing is left for the popup's
    // Query.
    previewHint_ = TListPreviewHint();
    const TListStyleNames names = StyleNamesOf(&List());
    preview_->setPixmap(QPixmap::fromImage(DrawListPreview(&List(), TPreviewSubject::List, CurrentLevel(), doc_,
                                                           &previewHint_, 0, 0, LargePreviewSize, &names)));
    preview_->setAccessibleDescription(GalleryItemText(List()));
    // isVisibleTo is true even before the dialog itself is on the screen, so the first Fill in the
    // constructor draws the bullet as well.
    if (bulletPanel_->isVisibleTo(this))
      bulletBox_->setPixmap(QPixmap::fromImage(DrawListPreview(&List(), TPreviewSubject::List, level_, doc_, nullptr,
                                                               lpCentredLabel, 1, BulletBoxSize)));
  }

  void StyleChosen(int index) {
    if (index < 0) return;
    TListLevel& l = Level();
    l.NumberFormat = style_->itemData(index).toInt();
    const auto own = static_cast<char16_t>(OwnPlaceholder());
    // "None" takes the level's number out of its text, and any other style puts it back: code 0
    // and ")" becomes ")", and choosing decimal restores the code before the bracket.
    if (l.NumberFormat == nfNone)
      l.Text.erase(std::remove(l.Text.begin(), l.Text.end(), own), l.Text.end());
    else
      InsertOwnPlaceholder(l.Text, OwnPlaceholder());
    Fill();
  }

  // The number a placeholder stands for, on its level's colour.
  std::pair<QString, QColor> PlaceholderText(int code) {
    // A simple list has one level, so every code shows that level's number.
    const int level = List().Simple ? 0 : std::clamp(code, 0, ListLevelCount - 1);
    const TListLevel& l = List().Level(level);
    WideString number;
    // This is the start value, not a running number: a level that starts at 3 in lower Roman shows
    // "iii". Bullet levels and levels without a number give an empty text, which the editor draws
    // with width 0.
    if (!IsBulletNumberFormat(l.NumberFormat) && l.NumberFormat != nfNone)
      FormatLevelNumber(l.Start, l.NumberFormat, LANG_ENGLISH, number);
    return {QString::fromStdU16String(number), ListLevelColor(level)};
  }

  // Takes the edited text over. It ends with Preview and not Fill, because Fill would set the text
  // again and move the caret while the user is typing.
  void TextEdited() {
    TListLevel& l = Level();
    l.Text = text_->Text();
    // When the user has deleted the level's own number from the text, the style has to follow and
    // become "None". InsertPlaceholder does the reverse.
    if (l.Text.find(static_cast<char16_t>(OwnPlaceholder())) == WideString::npos && l.NumberFormat != nfNone) {
      l.NumberFormat = nfNone;
      style_->setCurrentIndex(style_->findData(nfNone));
      start_->setEnabled(false);
    }
    Preview();
  }

  void InsertPlaceholder(int index) {
    if (index < 0) return;
    TListLevel& l = Level();
    const auto placeholder = static_cast<char16_t>(index);
    std::size_t caret = static_cast<std::size_t>(std::max(0, text_->Caret()));
    const auto found = l.Text.find(placeholder);
    // A level's number stands in the text once at most, so choosing it again moves it. With code
    // 0, "." and code 1 and the caret at 3, choosing level 1 first leaves "." and code 1 with the
    // caret at 2, and then puts code 0 at the end.
    if (found != WideString::npos) {
      l.Text.erase(found, 1);
      if (found < caret) --caret;
    }
    caret = std::min(caret, l.Text.size());
    l.Text.insert(caret, 1, placeholder);
    // A level that gets its own number back needs a number format, and decimal is the one given.
    if (index == OwnPlaceholder() && l.NumberFormat == nfNone) l.NumberFormat = nfDecimal;
    Fill();
    // Comes after Fill, which would otherwise leave the caret behind the level's own number
    // instead of the inserted one.
    text_->SetCaret(static_cast<int>(caret + 1));
    inserter_->setCurrentIndex(-1);
    text_->setFocus();
  }

  // ---- the bullet panel and the indents

  // A length edit in the user's unit, with its arrows, in a holder of its own.
  TUpDownEdit* NewLengthEdit(const char* name) {
    auto* holder = new QWidget(this);
    // The edit takes 96 of the 118 pixels; the other 22 are left for its arrows.
    holder->setFixedSize(118, 24);
    auto* edit = new TUpDownEdit(holder);
    edit->setObjectName(name);
    edit->SetNrOfDigitsAfterSeparator(2);
    edit->SetTailString(GetUnitSuffix());
    edit->SetMin(TwipsToUserUnits(-MaxIndent));
    edit->SetMax(TwipsToUserUnits(MaxIndent));
    edit->setGeometry(0, 1, 96, 22);
    edit->AttachUpDown();
    return edit;
  }

  // Has its own follow box and two length edits for the fields that the number panel edits as
  // well. Fill loads the length edits of the shown panel only, so the hidden pair can hold old
  // values.
  void BuildBulletPanel(QVBoxLayout& layout) {
    bulletPanel_ = new QWidget(this);
    bulletPanel_->setObjectName("BulletPanel");
    auto* row = new QHBoxLayout(bulletPanel_);
    row->setContentsMargins(0, 0, 0, 0);
    bulletBox_ = new QLabel(bulletPanel_);
    bulletBox_->setObjectName("BulPntBx");
    bulletBox_->setFixedSize(BulletBoxSize + QSize(2, 2));
    bulletBox_->setFrameShape(QFrame::Box);
    row->addWidget(bulletBox_, 0, Qt::AlignTop);
    auto* buttons = new QVBoxLayout;
    symbol_ = new QPushButton("&Symbol...", bulletPanel_);
    symbol_->setObjectName("BulSymBtn");
    font_ = new QPushButton("&Font Properties...", bulletPanel_);
    font_->setObjectName("BulFntBtn");
    picture_ = new QPushButton("&Picture...", bulletPanel_);
    picture_->setObjectName("BulPicBtn");
    pictureSize_ = new QPushButton("Picture Si&ze...", bulletPanel_);
    pictureSize_->setObjectName("BulPicSizeBtn");
    for (QPushButton* b : {symbol_, font_, picture_, pictureSize_}) buttons->addWidget(b);
    buttons->addStretch();
    row->addLayout(buttons);
    auto* form = new QFormLayout;
    bulletFollow_ = new QComboBox(bulletPanel_);
    bulletFollow_->setObjectName("FollowBulCmbBx");
    bulletFollow_->addItems({"Tab", "Space", "Nothing"});
    form->addRow("Follow bullet with:", bulletFollow_);
    bulletAt_ = NewLengthEdit("IndentBulUpDnEdt");
    form->addRow("&Indent bullet at:", bulletAt_->parentWidget());
    bulletTextAt_ = NewLengthEdit("IndentTextUpDnEdt");
    form->addRow("Indent te&xt at:", bulletTextAt_->parentWidget());
    row->addLayout(form);
    layout.addWidget(bulletPanel_);
    connect(symbol_, &QPushButton::clicked, this, [this] {
      // The chooser changes the level directly, so after a success the controls are filled again;
      // after a cancel there is nothing to do.
      if (ChooseBulletSymbol(Level())) Fill();
    });
    connect(picture_, &QPushButton::clicked, this, [this] {
      if (ChooseBulletPicture(Level(), doc_)) Fill();
    });
    connect(font_, &QPushButton::clicked, this, [this] {
      bool ok = false;
      {
        // The inner block ends the sample's scope as soon as the Font dialog closes, before Fill
        // runs.
        const TFontSampleScope sample(LevelLabelSample(List(), level_, CaretLanguage(doc_)));
        ok = RunFontDialog(this, Level().CharFormat, 5, 9000);
      }
      if (ok) Fill();
    });
    connect(pictureSize_, &QPushButton::clicked, this, [this] {
      // The size appears in no control of the form, so redrawing is enough.
      if (Level().Picture != nullptr && ExecuteBulletPictureSizeDialog(List(), level_, doc_, this)) Preview();
    });
  }

  // NotSet is a marker, not a length, and must not enter a sum of indents.
  static std::int32_t OrZero(std::int32_t v) { return v == NotSet ? 0 : v; }

  void LabelAtEdited(TUpDownEdit* edit) {
    std::int32_t at = 0;
    // The number and bullet edits write to the same field, so the hidden one is ignored; it may
    // hold the value of another level. Empty or invalid text changes nothing until it can be read.
    if (filling_ || !edit->isVisibleTo(this) || !ReadTwips(edit, at)) return;
    TParFormat& f = Level().ParFormat;
    // With a left indent of 720, entering 360 gives 360 - 720 = -360. The text stays where it is.
    f.FirstIndent = at - OrZero(f.LeftIndent);
    Preview();
  }

  void TextAtEdited(TUpDownEdit* edit) {
    std::int32_t value = 0;
    if (filling_ || !edit->isVisibleTo(this) || !ReadTwips(edit, value)) return;
    TParFormat& f = Level().ParFormat;
    // The label's position is taken before the indents change. With 720 and -360 it is 360;
    // entering 1080 for the text gives a left indent of 1080 and a first indent of 360 - 1080 =
    // -720, and the label is still at 360.
    const std::int32_t at = OrZero(f.LeftIndent) + OrZero(f.FirstIndent);
    f.LeftIndent = value;
    f.FirstIndent = at - value;
    Preview();
  }

  // The level becomes a bullet or a number level; what it was is kept as the template of its
  // type at its index, so that switching back restores it.
  void LevelTypeChosen(bool bullet) {
    // A click on the type that the level already has must not swap it with its template.
    if (filling_ || IsBulletNumberFormat(Level().NumberFormat) == bullet) return;
    const auto index = static_cast<std::size_t>(level_);
    if (bullet) {
      // The level is saved first, as the next line overwrites all of it, indents, font and text
      // included.
      numberTemplates_[index] = Level();
      Level() = bulletTemplates_[index];
    } else {
      bulletTemplates_[index] = Level();
      Level() = numberTemplates_[index];
    }
    Fill();
  }

  // The bullet and number templates of the nine levels: the built-in bulleted and numbered
  // outline lists, with the levels of an outline list given in place of those of their type.
  void LoadTemplates(const TAutoList* list) {
    // The built-in lists are read into a document that lives only as long as this method, so
    // nothing taken from it may keep pointing into it.
    TDoc scratch(true);
    const AnsiString& rtf = BuiltInListGalleryRtf();
    if (LoadMemory(scratch, rtf.data(), rtf.size(), dfRtf, true)) {
      for (const auto& l : scratch.Lists) {
        if (l == nullptr) continue;
        // The two outlines are recognised by their list ids, this one for the bullet templates and
        // 65551 for the number templates.
        if (l->ListId == 65552)
          for (int i = 0; i < ListLevelCount; ++i) bulletTemplates_[static_cast<std::size_t>(i)] = l->Level(i);
        if (l->ListId == 65551)
          for (int i = 0; i < ListLevelCount; ++i) numberTemplates_[static_cast<std::size_t>(i)] = l->Level(i);
      }
    }
    // Runs even if loading failed. Each template must really be of its type, or LevelTypeChosen
    // would swap in a level that still counts as the old type. Picture is cleared because a
    // picture object of the scratch document would not outlive it.
    for (auto& t : bulletTemplates_) {
      t.Picture = nullptr;
      if (!IsBulletNumberFormat(t.NumberFormat)) t.NumberFormat = nfBullet;
    }
    for (auto& t : numberTemplates_) {
      t.Picture = nullptr;
      if (IsBulletNumberFormat(t.NumberFormat)) t.NumberFormat = nfDecimal;
    }
    // Comes last, so that the given list's levels win over the built-in ones. The working copy is
    // used because it was made for the edited document.
    if (list != nullptr && list->GetKind() == lkMultilevel) TakeTemplatesOf(*working_[lkMultilevel]);
  }

  // Each level replaces only the template of its own type at its index; the template of the other
  // type stays as it was.
  void TakeTemplatesOf(const TAutoList& outline) {
    for (int i = 0; i < ListLevelCount; ++i) {
      const TListLevel& l = outline.Level(i);
      (IsBulletNumberFormat(l.NumberFormat) ? bulletTemplates_ : numberTemplates_)[static_cast<std::size_t>(i)] = l;
    }
  }

  // OK needs valid edits on the shown panel, checked in the order of the panel.
  void accept() override {
    // Only the shown level needs checking: invalid text is never stored, and going to another
    // level replaces it with that level's stored indents.
    if (hasList_) {
      const bool bullet = IsBulletNumberFormat(Level().NumberFormat);
      const std::vector<TUpDownEdit*> edits =
          bullet ? std::vector<TUpDownEdit*>{bulletAt_, bulletTextAt_} : std::vector<TUpDownEdit*>{numberAt_, textAt_};
      for (TUpDownEdit* edit : edits)
        if (edit->Empty() || !edit->IsValid()) {
          edit->ShowInvalidMessage();
          // The dialog stays open with the first invalid edit reported.
          return;
        }
    }
    QDialog::accept();
  }

  TDoc& doc_;
  // One list per kind, indexed by the kind. TakeResult empties the current one.
  std::array<TOwnedPtr<TAutoList>, 3> working_;
  int kind_ = lkNumbered;
  int level_ = 0;
  std::uint8_t flags_ = 0;
  bool hasList_ = false;
  int noListOffset_ = 0;
  // Set while Fill loads the controls; handlers of signals that Fill can raise test it.
  bool filling_ = false;
  TListDialogStyle* editedStyle_ = nullptr;
  // Lists found in the document by CollectStyleLists, not owned; the rows of the style box follow
  // this order.
  std::vector<TAutoList*> styleLists_;
  // Null or one of styleLists_. It decides whether OK writes into the document's list or returns a
  // new one.
  TAutoList* associated_ = nullptr;
  QTabBar* lowerTabs_ = nullptr;
  QListWidget* styleBox_ = nullptr;
  QWidget* galleryBar_ = nullptr;
  QWidget* styleBar_ = nullptr;
  QToolButton* associate_ = nullptr;
  QToolButton* dissociate_ = nullptr;
  QLabel* noList_ = nullptr;
  QLabel* levelNote_ = nullptr;
  QWidget* listPanel_ = nullptr;
  QPushButton* ok_ = nullptr;
  QTabBar* tabs_ = nullptr;
  QListWidget* levels_ = nullptr;
  QComboBox* style_ = nullptr;
  TStartAtEdit* start_ = nullptr;
  TLevelTextEdit* text_ = nullptr;
  QComboBox* inserter_ = nullptr;
  QComboBox* follow_ = nullptr;
  QComboBox* alignment_ = nullptr;
  TUpDownEdit* numberAt_ = nullptr;
  TUpDownEdit* textAt_ = nullptr;
  QLabel* inserterLabel_ = nullptr;
  QWidget* typeBox_ = nullptr;
  QRadioButton* bulletType_ = nullptr;
  QRadioButton* numberType_ = nullptr;
  QWidget* numberPanel_ = nullptr;
  QWidget* bulletPanel_ = nullptr;
  QLabel* bulletBox_ = nullptr;
  QPushButton* symbol_ = nullptr;
  QPushButton* font_ = nullptr;
  QPushButton* picture_ = nullptr;
  QComboBox* bulletFollow_ = nullptr;
  TUpDownEdit* bulletAt_ = nullptr;
  TUpDownEdit* bulletTextAt_ = nullptr;
  // What a level turns into when its type is switched to bullet; numberTemplates_ is the
  // counterpart.
  std::array<TListLevel, ListLevelCount> bulletTemplates_;
  std::array<TListLevel, ListLevelCount> numberTemplates_;
  bool mixed_ = false;
  QCheckBox* restart_ = nullptr;
  QCheckBox* legal_ = nullptr;
  QPushButton* pictureSize_ = nullptr;
  QLabel* preview_ = nullptr;
  QComboBox* apply_ = nullptr;
  QListWidget* gallery_ = nullptr;
  std::vector<QToolButton*> galleryButtons_;
  // The gallery index of each list shown in the gallery box, without the "(No list)" item.
  std::vector<int> galleryRows_;
  std::vector<TListPreviewHint> galleryHints_;  // one per item of the gallery box
  // Filled by the last Preview and read by the popup's Query.
  TListPreviewHint previewHint_;
  TListPreviewPopup previewPopup_;
  TListPreviewPopup galleryPopup_;  // the gallery index of each list item after "(No list)"
  QPushButton* cancel_ = nullptr;
};

}  // namespace

bool ChooseBulletSymbol(TListLevel& level) {
  std::int32_t font = level.CharFormat.Font;
  // Without a font the chooser starts with Arial, or with font 0 when there is no font manager.
  if (font == NotSet) font = FontManager() != nullptr ? FontManager()->FindOrAddFont("Arial", NotSet, false) : 0;
  char16_t symbol = level.Text.empty() ? u' ' : level.Text.front();
  // Font and symbol are local copies, so a cancelled choice leaves the level as it was.
  if (!BulletSymbolChooser().ChooseSymbol(font, symbol)) return false;
  // The symbol becomes the whole text; placeholders and other characters are dropped, as a bullet
  // has no number.
  level.Text = WideString{symbol};
  level.CharFormat.Font = font;
  if (!IsBulletNumberFormat(level.NumberFormat)) level.NumberFormat = nfBullet;
  // A symbol and a picture exclude each other, and the symbol chosen last wins.
  level.Picture = nullptr;
  return true;
}

bool ChooseBulletPicture(TListLevel& level, TDoc& doc) {
  TOptions* options = Options();
  AnsiString file = options != nullptr ? options->Internal.LastBulPic : AnsiString();
  struct stat st {};
  // The remembered file is used only if it still exists.
  if (file.empty() || ::stat(file.c_str(), &st) != 0) {
    // Without a last picture the chooser starts in the clip library's bullet pictures.
    const std::vector<AnsiString> pictures = GalleryPictureBulletsSlot.Get().PictureFiles();
    file = pictures.empty() ? AnsiString() : ExtractFilePath(pictures.front());
  }
  if (!BulletPictureChooser().ChoosePictureFile(file)) return false;
  // Stored before the picture is loaded, so the next choice starts there even if loading fails.
  if (options != nullptr) options->Internal.LastBulPic = file;
  TDocObject* picture = LoadBulletPicture(doc, file);
  // The level is touched only after the picture has been loaded, so a failure leaves the old
  // bullet.
  if (picture == nullptr) return false;
  level.Picture = picture;
  if (!IsBulletNumberFormat(level.NumberFormat)) level.NumberFormat = nfBullet;
  return true;
}

// Puts the level's number into a text that lacks it, either at the end or before a closing
// separator. A text that has it already isn't changed.
void InsertOwnPlaceholder(WideString& text, int level) {
  const auto own = static_cast<char16_t>(std::clamp(level, 0, ListLevelCount - 1));
  if (text.find(own) != WideString::npos) return;
  const std::size_t n = text.size();
  // The number goes before the last character if that is a separator and is either alone or
  // preceded by another one: "." becomes number and ".", and "()" gets the number between the
  // brackets. In code 0 and "." the dot follows a placeholder and separates two levels, so code 1
  // goes after it.
  if (n > 0 && IsSeparator(text[n - 1]) && (n == 1 || IsSeparator(text[n - 2])))
    text.insert(n - 1, 1, own);
  else
    text += own;
}

bool ExecuteListDialog(TDoc& doc, const TAutoList* list, std::int32_t& level, const AnsiString& caption,
                       TOwnedPtr<TAutoList>& chosen, std::uint8_t* applyTo, QWidget* parent, std::uint8_t flags,
                       TListDialogStyle* style, bool* stillMixed) {
  // A given list excludes a mixed selection, and without a place for the answer the apply box
  // isn't offered.
  if (list != nullptr) flags = static_cast<std::uint8_t>(flags & ~ldMixed);
  if (applyTo == nullptr) flags = static_cast<std::uint8_t>(flags & ~ldApplyTo);
  TListForm form(doc, list, level, caption, flags, style, parent);
  // After Cancel the caller's variables stay as they were; gallery changes have been stored
  // already.
  if (form.exec() != QDialog::Accepted) return false;
  // Without a list there is no meaningful level, so the caller's is kept.
  if (form.HasList()) level = form.CurrentLevel();
  if (applyTo != nullptr) {
    *applyTo = form.ApplyTo();
    // Remembered as the next default only if the user could choose; a fixed choice must not
    // replace an earlier free one.
    if (TOptions* options = Options(); options != nullptr && form.ApplyBoxEnabled())
      options->Internal.ApplyListDestination = *applyTo;
  }
  if (style != nullptr) style->Associated = form.Associated();
  if (stillMixed != nullptr) *stillMixed = form.Mixed();
  // Done last, since it takes the working list out of the form. Null means either no list or that
  // the edits went into the associated list.
  chosen = form.TakeResult();
  return true;
}
