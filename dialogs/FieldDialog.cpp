/*
 * Shows the Field dialog and turns the accepted choice into argument text for one or several
 * codes. ExecuteFieldDialog reads the codes with PresetFieldChoice, hands the form one merged
 * choice and, after OK, calls BuildFieldArguments for each code. The form creates its controls
 * once and shows those that the FormatKinds and type of the selected row call for. Rows of the
 * date, time and note lists are also indices into vectors of formats and field pointers, so a list
 * and its vector must be filled in the same order.
 */
#include "dialogs/FieldDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/FieldInstr.h"
#include "document/Fields.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/DateTimeFormats.h"
#include "foundation/Files.h"
#include "foundation/Styles.h"
#include "foundation/Unicode.h"
#include "foundation/WideStringList.h"
#include "platform/Locale.h"

namespace {

QString Q(const AnsiString& text) { return QString::fromStdU16String(AnsiToWide(text)); }
QString Q(const WideString& text) { return QString::fromStdU16String(text); }
AnsiString A(const QString& text) { return WideToAnsi(text.toStdU16String()); }

// The row accepted last, shared by all forms of the process. A new form starts on it; cancelling
// leaves it alone.
int RowRemembered = 0;

}  // namespace

// The form keeps a reference to the document and plain pointers to its note references, so the
// document and those fields must outlive it.
TFieldForm::TFieldForm(TDoc& doc, QWidget* parent) : QDialog(parent), doc_(doc) {
  setWindowTitle("Field");
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel("&Fields:"));
  Fields = new QListWidget;
  for (const TInsertableFieldInfo& info : InsertableFields) Fields->addItem(InsertableFieldDisplayName(info));
  left->addWidget(Fields);
  Description = new QLabel;
  Description->setWordWrap(true);
  left->addWidget(Description);
  layout->addLayout(left);

  auto* group = new QGroupBox("Formatting");
  auto* right = new QVBoxLayout(group);
  CaseList = new QComboBox;
  CaseList->addItems({"Original case", "Uppercase", "Lowercase", "First capital", "Title case"});
  right->addWidget(CaseList);
  right->addWidget(new QLabel("&Number format:"));
  NumberList = new QComboBox;
  NumberList->addItems({"1, 2, 3, 4, 5, ...", "a, b, c, d, e, ...", "A, B, C, D, E, ...", "i, ii, iii, iv, v, ...",
                        "I, II, III, IV, V, ..."});
  right->addWidget(NumberList);

  // Dates and times in the typing language, drawn with the moment they show.
  const std::int32_t language = doc.GetTypingLanguage();
  const TLangDateTimeFormatInfo& formats = DateTimeFormatInfo().GetLanguageInfo(language);
  const TDateTime now = CurrentDateTime();
  DateList = new QListWidget;
  TimeList = new QListWidget;
  // Each format is stored as its item is added, so a list row is an index into dateFormats_;
  // Choice and SetChoice depend on that. The times below work the same way.
  for (const auto& entry : formats.GetFormatList(dtkDates, false, now)) {
    dateFormats_.push_back(entry.Format);
    DateList->addItem(Q(FormatDateTimeInLanguage(AnsiToWide(entry.Format), language, now)));
    if (entry.Index == formats.DefDateFmt) DateList->setCurrentRow(DateList->count() - 1);
  }
  for (const auto& entry : formats.GetFormatList(dtkTimes, false, now)) {
    timeFormats_.push_back(entry.Format);
    TimeList->addItem(Q(FormatDateTimeInLanguage(AnsiToWide(entry.Format), language, now)));
    if (entry.Index == formats.DefTimeFmt) TimeList->setCurrentRow(TimeList->count() - 1);
  }
  // When no entry has the default's index, the first one is selected, so that a filled list always
  // starts with a selection.
  if (DateList->currentRow() < 0 && DateList->count() > 0) DateList->setCurrentRow(0);
  if (TimeList->currentRow() < 0 && TimeList->count() > 0) TimeList->setCurrentRow(0);
  right->addWidget(DateList);
  right->addWidget(TimeList);

  StyleList = new QListWidget;
  if (doc.Styles != nullptr) {
    std::vector<AnsiString> names;
    for (int i = 0; i < doc.Styles->Count(); ++i) names.push_back((*doc.Styles)[i].DisplayName);
    std::sort(names.begin(), names.end(), [](const AnsiString& a, const AnsiString& b) {
      return platform::CompareWide(AnsiToWide(a), AnsiToWide(b), true) < 0;
    });
    for (const AnsiString& name : names) StyleList->addItem(Q(name));
    // The list is sorted by name, so a style's index is not its row. The style to select is looked
    // up by index and then found again in the list by its display name.
    const std::int32_t heading = doc.Styles->IndexOfBuiltIn(1);
    const std::int32_t selected = heading >= 0 ? heading : 0;
    if (doc.Styles->ValidIndex(selected)) {
      const auto found = StyleList->findItems(Q((*doc.Styles)[selected].DisplayName), Qt::MatchExactly);
      if (!found.isEmpty()) StyleList->setCurrentItem(found.front());
    }
  }
  right->addWidget(StyleList);
  searchPanel_ = new QWidget;
  auto* search = new QHBoxLayout(searchPanel_);
  search->addWidget(new QLabel("Search the page from"));
  auto* fromTop = new QRadioButton("&top");
  fromTop->setChecked(true);
  FromBottom = new QRadioButton("&bottom");
  search->addWidget(fromTop);
  search->addWidget(FromBottom);
  right->addWidget(searchPanel_);

  Bookmarks = new QListWidget;
  doc.UpdateFieldPositions();
  for (const auto& [name, field] : doc.BookmarkNames) Bookmarks->addItem(Q(name));
  if (Bookmarks->count() > 0) Bookmarks->setCurrentRow(0);
  right->addWidget(Bookmarks);
  Hyperlink = new QCheckBox("Insert as &hyperlink");
  RelativePosition = new QCheckBox("Display &relative position");
  // Disabled while a header or footer is being edited; SetChoice then leaves the box unchecked
  // even if the code asks for it.
  RelativePosition->setEnabled(doc.EditedHeaderFooter == nullptr);
  right->addWidget(Hyperlink);
  right->addWidget(RelativePosition);

  notePanel_ = new QWidget;
  auto* note = new QVBoxLayout(notePanel_);
  NoteKind = new QComboBox;
  NoteKind->addItems({"footnote", "endnote"});
  auto* kindLabel = new QLabel("&Reference to:");
  kindLabel->setBuddy(NoteKind);
  note->addWidget(kindLabel);
  note->addWidget(NoteKind);
  NoteFormatted = new QCheckBox("Insert for&matted");
  NoteFormatted->setChecked(true);
  NoteHyperlink = new QCheckBox("Insert as &hyperlink");
  note->addWidget(NoteFormatted);
  note->addWidget(NoteHyperlink);
  auto* whichNote = new QLabel("Select foot&note:");
  note->addWidget(whichNote);
  Notes = new QListWidget;
  note->addWidget(Notes);
  // A reference without a NoteText counts as a footnote. The vectors only borrow the pointers.
  for (const auto& f : doc.Fields)
    if (f->Kind == fkNoteReference) (f->NoteText != nullptr && f->NoteText->IsEndnote != 0 ? endnotes_ : footnotes_).push_back(f.get());
  // Fills the list in the order of the vector for the chosen kind, because NoteBookmark uses the
  // list row as an index into that vector. The label is captured by value, since the lambda stays
  // connected after the constructor has returned. OK is checked at the end because clearing the
  // list also clears the selected note.
  auto fillNotes = [this, whichNote] {
    Notes->clear();
    const bool endnotes = NoteKind->currentIndex() == 1;
    whichNote->setText(endnotes ? "Select end&note:" : "Select foot&note:");
    for (TField* ref : endnotes ? endnotes_ : footnotes_) {
      WideString text;
      if (ref->NoteText != nullptr) {
        TDocRange range;
        doc_.GetFieldRange(*ref->NoteText, range);
        doc_.GetParagraphRangeWideText(range, true, text);
      }
      // An automatically numbered note shows its number first: number 3 gives "[3] " and then the
      // text.
      if (ref->AutoNumbered != 0) text = u"[" + AnsiToWide(ref->NumberText) + u"] " + text;
      QString shown = Q(text).trimmed();
      // The limit includes the number in brackets; a longer text keeps 24 characters and gets
      // three dots.
      if (shown.size() > 24) shown = shown.left(24) + "...";
      Notes->addItem(shown);
    }
    UpdateOk();
  };
  connect(NoteKind, &QComboBox::currentIndexChanged, this, fillNotes);
  right->addWidget(notePanel_);
  layout->addWidget(group);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  okButton_ = buttons->button(QDialogButtonBox::Ok);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  left->addWidget(buttons);

  connect(Fields, &QListWidget::currentRowChanged, this, [this] { RowChanged(); });
  // Qt emits activated only when the user picks an item, not for setCurrentIndex, so the flag
  // tells a user's choice from one made by this code.
  connect(NumberList, &QComboBox::activated, this, [this] { numberPicked_ = true; });
  connect(Notes, &QListWidget::currentRowChanged, this, [this] { UpdateOk(); });
  for (QListWidget* list : {Fields, DateList, TimeList, StyleList, Bookmarks, Notes})
    connect(list, &QListWidget::itemDoubleClicked, this, [this] {
      if (OkEnabled()) accept();
    });
  fillNotes();
  Fields->setCurrentRow(RowRemembered);
  // Called directly as well, so that the set-up of the controls does not depend on the list
  // reporting a changed row.
  RowChanged();
}

void TFieldForm::RowChanged() {
  // Without a selected row Qt returns -1, which is treated as row 0.
  const int row = std::max(Fields->currentRow(), 0);
  const TInsertableFieldInfo& info = InsertableFields[static_cast<std::size_t>(row)];
  Description->setText(QString(info.Description) + ".");
  CaseList->setVisible((info.FormatKinds & ifNoCase) == 0);
  NumberList->setVisible((info.FormatKinds & ifNumber) != 0);
  DateList->setVisible((info.FormatKinds & ifDate) != 0);
  TimeList->setVisible((info.FormatKinds & ifTime) != 0);
  StyleList->setVisible((info.FormatKinds & ifStyle) != 0);
  searchPanel_->setVisible((info.FormatKinds & ifSearchDirection) != 0);
  Bookmarks->setVisible((info.FormatKinds & ifBookmark) != 0);
  Hyperlink->setVisible(info.FieldCode == 37);
  RelativePosition->setVisible(info.FieldCode == 37);
  notePanel_->setVisible(info.FieldCode == 72);
  const bool defaultNumbering = info.FieldCode == 33 || info.FieldCode == 37;
  // The sixth item exists only for types 33 and 37. A count of 5 means that it has not been added
  // yet, so repeated calls add it once. It becomes the selection unless a number format was picked
  // before.
  if (defaultNumbering && NumberList->count() == nfDefaultNumbering) {
    NumberList->addItem("Use Default Numbering");
    if (!numberPicked_) NumberList->setCurrentIndex(nfDefaultNumbering);
  } else if (!defaultNumbering && NumberList->count() > nfDefaultNumbering) {
    NumberList->removeItem(nfDefaultNumbering);
  }
  UpdateOk();
}

// A bookmark row needs at least one bookmark in the document. Type 72 needs a selected note,
// except with several fields: there each code can keep the bookmark it already names.
bool TFieldForm::OkEnabled() const {
  const int row = std::max(Fields->currentRow(), 0);
  const TInsertableFieldInfo& info = InsertableFields[static_cast<std::size_t>(row)];
  if ((info.FormatKinds & ifBookmark) != 0 && Bookmarks->count() == 0) return false;
  if (info.FieldCode == 72 && !SeveralFields && Notes->currentRow() < 0) return false;
  return true;
}

void TFieldForm::UpdateOk() {
  if (okButton_ != nullptr) okButton_->setEnabled(OkEnabled());
}

void TFieldForm::SetChoice(const TFieldDialogChoice& c) {
  Fields->setCurrentRow(c.Row);
  CaseList->setCurrentIndex(c.Case);
  // Has to come before the number is set: it adds the sixth number item for types 33 and 37, and
  // without that item a preset of 5 would fail the count test below.
  RowChanged();
  if (c.Number < NumberList->count()) NumberList->setCurrentIndex(c.Number);
  // A preset other than the default numbering counts as picked, so a later RowChanged does not
  // replace it.
  numberPicked_ = c.Number != nfDefaultNumbering;
  auto select = [](QListWidget* list, const std::vector<AnsiString>& formats, const AnsiString& format) {
    for (std::size_t i = 0; i < formats.size(); ++i)
      if (formats[i] == format) list->setCurrentRow(static_cast<int>(i));
  };
  // The choice does not tell a date from a time, so both lists are searched; a list without the
  // format keeps its row.
  if (!c.DateFormat.empty()) {
    select(DateList, dateFormats_, c.DateFormat);
    select(TimeList, timeFormats_, c.DateFormat);
  }
  if (!c.Style.empty()) {
    const auto found = StyleList->findItems(Q(c.Style), Qt::MatchExactly);
    // With a style that the document does not list, nothing stays selected. Choice then returns an
    // empty style, and BuildFieldArguments keeps the name in the code.
    StyleList->setCurrentItem(found.isEmpty() ? nullptr : found.front());
  }
  FromBottom->setChecked(c.FromBottom);
  if (!c.Bookmark.empty()) {
    // MatchFixedString ignores case by default, so a code that spells the bookmark with other
    // capitals still finds it.
    const auto found = Bookmarks->findItems(Q(c.Bookmark), Qt::MatchFixedString);
    if (!found.isEmpty()) Bookmarks->setCurrentItem(found.front());
  }
  Hyperlink->setChecked(c.Hyperlink);
  RelativePosition->setChecked(c.RelativePosition && RelativePosition->isEnabled());
  NoteFormatted->setChecked(c.NoteFormatted);
  NoteHyperlink->setChecked(c.NoteHyperlink);
  UpdateOk();
}

// Values of hidden controls are returned too; BuildFieldArguments leaves out what the row does not
// use. NoteBookmark stays empty here, because finding it may insert a bookmark into the document.
TFieldDialogChoice TFieldForm::Choice() const {
  TFieldDialogChoice c;
  c.Row = std::max(Fields->currentRow(), 0);
  const std::int32_t flags = InsertableFields[static_cast<std::size_t>(c.Row)].FormatKinds;
  c.Case = CaseList->currentIndex();
  c.Number = NumberList->currentIndex();
  // Dates and times share DateFormat. The flags of the row decide which list fills it, and the
  // time would win if a row had both.
  if ((flags & ifDate) != 0 && DateList->currentRow() >= 0) c.DateFormat = dateFormats_[static_cast<std::size_t>(DateList->currentRow())];
  if ((flags & ifTime) != 0 && TimeList->currentRow() >= 0) c.DateFormat = timeFormats_[static_cast<std::size_t>(TimeList->currentRow())];
  if (StyleList->currentItem() != nullptr) c.Style = A(StyleList->currentItem()->text());
  c.FromBottom = FromBottom->isChecked();
  if (Bookmarks->currentItem() != nullptr) c.Bookmark = A(Bookmarks->currentItem()->text());
  c.Hyperlink = Hyperlink->isChecked();
  c.RelativePosition = RelativePosition->isChecked();
  c.NoteFormatted = NoteFormatted->isChecked();
  c.NoteHyperlink = NoteHyperlink->isChecked();
  return c;
}

AnsiString TFieldForm::NoteBookmark() {
  const std::vector<TField*>& notes = NoteKind->currentIndex() == 1 ? endnotes_ : footnotes_;
  const int row = Notes->currentRow();
  if (row < 0 || row >= static_cast<int>(notes.size())) return {};
  TField* ref = notes[static_cast<std::size_t>(row)];
  TDocRange range;
  doc_.GetFieldRange(*ref, range);
  // A bookmark that starts exactly at the reference is reused. Only the start is compared, so it
  // may reach beyond the reference.
  for (const auto& [name, field] : doc_.BookmarkNames)
    if (field != nullptr && SamePosition(field->Start, range.Start)) return name;
  // A new "_Ref%d" around the reference, the caret put back.
  AnsiString name;
  // Takes the lowest free number: with _Ref1 and _Ref2 in use the name is _Ref3.
  for (int n = 1;; ++n) {
    name = "_Ref" + std::to_string(n);
    if (!doc_.BookmarkExists(name, nullptr)) break;
  }
  const TDocPosition caret = doc_.Caret;
  const TCompoundFragment selection = doc_.Selection;
  {
    TFlagScope noScroll(doc_, dsNoCaretScroll, true);
    // The new bookmark goes around the selection, so the reference is selected first; the user's
    // selection was copied above and comes back after the block.
    doc_.SetSelection(range.Start.Par, range.Start.Offset, range.End.Par, range.End.Offset, 2);
    TInsertBookmarkParams params;
    params.Name = name;
    doc_.ExecuteOperation(ocInsertBookmark, &params);
  }
  doc_.Selection = selection;
  doc_.Caret = caret;
  return name;
}

// A type of 255 or an empty list presets nothing, and the form opens on the remembered row. On
// cancel, neither fieldType nor codes has been changed.
bool ExecuteFieldDialog(TDoc& doc, std::uint8_t& fieldType, TWideStringList& codes) {
  TFieldForm form(doc);
  // Set before SetChoice, which ends by checking OK, and that check reads the flag.
  form.SeveralFields = codes.Count() > 1;
  if (fieldType != 255 && codes.Count() > 0) {
    TFieldDialogChoice choice;
    PresetFieldChoice(fieldType, WideToAnsi(codes.GetString(0)), choice);
    // A style or bookmark only when every code names the same one.
    for (std::int32_t i = 1; i < codes.Count(); ++i) {
      TFieldDialogChoice other;
      PresetFieldChoice(fieldType, WideToAnsi(codes.GetString(i)), other);
      if (!SameTextIgnoreCase(other.Style, choice.Style)) choice.Style.clear();
      if (!SameTextIgnoreCase(other.Bookmark, choice.Bookmark)) choice.Bookmark.clear();
    }
    form.SetChoice(choice);
  }
  if (form.exec() != QDialog::Accepted) return false;
  TFieldDialogChoice choice = form.Choice();
  RowRemembered = choice.Row;
  fieldType = static_cast<std::uint8_t>(InsertableFields[static_cast<std::size_t>(choice.Row)].FieldCode);
  // Asked only after OK, since it can change the document.
  if (fieldType == 72) choice.NoteBookmark = form.NoteBookmark();
  const std::int32_t language = doc.GetTypingLanguage();
  // An empty list stands for a new field; one empty code makes the loop below build exactly one
  // text.
  if (codes.Count() == 0) codes.Add(WideString());
  // Each code is rebuilt from its own old text, so where the choice has no style or bookmark, each
  // field keeps its own.
  for (std::int32_t i = 0; i < codes.Count(); ++i)
    codes.SetString(i, AnsiToWide(BuildFieldArguments(choice, WideToAnsi(codes.GetString(i)), language)));
  return true;
}

bool TFieldDialogServices::ExecuteFieldDialog(TDoc& doc, std::uint8_t& fieldType, TWideStringList& instructions) {
  // The leading :: selects the free function; without it this method would call itself without
  // end.
  return ::ExecuteFieldDialog(doc, fieldType, instructions);
}

TFieldDialogServices& FieldDialogServices() {
  static TFieldDialogServices services;
  return services;
}
