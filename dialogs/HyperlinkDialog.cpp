/*
 * Lets the user insert, edit or deactivate a hyperlink in a document. Opening the form finds the
 * link or text to work on, selects it in the document and fills the boxes from it; the buttons for
 * files and bookmarks just write a new target into the address box. OK checks the target, asks
 * about doubtful ones and then changes the document through one operation, before the form closes.
 * Cancelling takes back a selection the form made itself. The document's selection is thus shared
 * state: opening sets it, and accepting or deactivating works on it.
 */
#include "dialogs/HyperlinkDialog.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

#include "dialogs/BookmarkDialog.h"
#include "dialogs/EditDialogServices.h"
#include "docfiles/DocLoad.h"
#include "docmanager/DocDisp.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/FieldInstr.h"
#include "document/FieldMarks.h"
#include "document/Fields.h"
#include "document/HyperlinkOps.h"
#include "document/Fragment.h"
#include "document/Operation.h"
#include "document/Paragraph.h"
#include "foundation/Files.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/StrUtils.h"
#include "foundation/Url.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/QtText.h"

namespace {

constexpr std::uint8_t MissingBookmarkQuestion = 32;
constexpr std::uint8_t UndoFormatHyperlinks = 46;
// Shown in the disabled text box in selection mode. It never becomes link text, because Accept
// uses the box's content only outside that mode.
const char* const CurrentSelectionText = "<<< Current document selection >>>";

// The file chosen last with "Book&mark from another document..." in this run.
AnsiString& LastOtherDocument() {
  // Stays empty until a bookmark has been taken from another document; a cancelled choice leaves
  // it as it was.
  static AnsiString file;
  return file;
}

// The digit's value, or -1 for any other character.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}


// The selection holds a character below 32 (a paragraph end, tab, break, picture, object) or
// text whose character formatting is mixed.
bool SelectionNeedsSelectionMode(TDoc& doc, const TDocRange& range) {
  if (IsRangeEmpty(range)) return false;
  // A range over several paragraphs contains a paragraph end, so its text need not be looked at.
  if (range.Start.Par != range.End.Par) return true;
  const TPar* par = doc.Par(range.Start.Par);
  if (par == nullptr) return true;
  // Read as unsigned bytes: with a signed char, characters above 127 would be negative and count
  // as control characters.
  const auto* bytes = static_cast<const std::uint8_t*>(par->PlainText.Data());
  const std::int32_t end = std::min(range.End.Offset, par->CharCount());
  for (std::int32_t i = std::max(range.Start.Offset, 0); i < end; ++i)
    if (bytes[i] < 32) return true;
  TCharFormat format;
  // The range's format is read and then compared with the range itself: if applying it would
  // change something, the formatting is mixed, and a plain text box could not give it back.
  doc.GetRangeCharFormat(range, format, false);
  return doc.RangeChangesCharFormat(range, format);
}

}  // namespace

// Returns the last "%" followed by two hex digits, or an empty string. The scan runs from the end:
// "a%20b%2Fc" gives "%2F". Counting i down to 3 keeps the unsigned index from wrapping on
// addresses shorter than three characters.
AnsiString HexEscapeInAddress(const AnsiString& address) {
  for (std::size_t i = address.size(); i >= 3; --i) {
    const std::size_t at = i - 3;
    if (address[at] == '%' && HexDigit(address[at + 1]) >= 0 && HexDigit(address[at + 2]) >= 0)
      return address.substr(at, 3);
  }
  return AnsiString();
}

// Judged by what follows the last dot. Up to three characters always pass, so "notes.txt" does; a
// longer extension must be in the user's autocorrect list, whose entries are compared without a
// dot and without regard to case.
bool LooksLikeFileName(const AnsiString& address) {
  const std::size_t dot = address.find_last_of('.');
  if (dot == AnsiString::npos) return false;
  const AnsiString extension = address.substr(dot + 1);
  // A slash after the last dot means the dot belongs to a folder, as in "a.b/c", and the name
  // itself has no extension.
  if (extension.empty() || extension.find_first_of("/\\") != AnsiString::npos) return false;
  if (extension.size() <= 3) return true;
  const TOptions* o = Options();
  if (o == nullptr) return false;
  return std::any_of(o->Autocorrect.FileExts.begin(), o->Autocorrect.FileExts.end(),
                     [&](const AnsiString& e) { return SameTextIgnoreCase(e, extension); });
}

// With folder "/home/u/docs/" and file "/home/u/pics/a.png" the common part is "/home/u/", 8
// characters; "docs/" is left over with one slash, so the result is "../pics/a.png". The folder
// must end in "/", or its last part would not be counted. An empty folder or a file path that is
// not absolute returns the file unchanged.
AnsiString RelativeLinkPath(const AnsiString& file, const AnsiString& folder) {
  if (folder.empty() || file.empty() || file[0] != '/') return file;
  // The common folders, then one ".." per folder of the document's path left over.
  std::size_t common = 0;
  // common moves on only at a slash, so "/home/doc1/" and "/home/doc2/" share "/home/" and not
  // "/home/doc".
  for (std::size_t i = 0; i < file.size() && i < folder.size() && file[i] == folder[i]; ++i)
    if (file[i] == '/') common = i + 1;
  // Only the root is shared, so the absolute path is kept rather than climbing all the way up.
  if (common <= 1) return file;
  AnsiString up;
  for (std::size_t i = common; i < folder.size(); ++i)
    if (folder[i] == '/') up += "../";
  return up + file.substr(common);
}

THyperlinkForm::THyperlinkForm(TDoc& doc, TField* pointed, QWidget* parent)
    : TStdDlgForm(parent, 470, 250), doc_(doc) {
  setObjectName(QStringLiteral("HyperlinkForm"));
  SetHelpContext(8150);
  auto* textLbl = new QLabel(QStringLiteral("&Text to display:"), this);
  textLbl->setGeometry(10, 8, 300, 18);
  TextEdt = new QLineEdit(this);
  TextEdt->setObjectName(QStringLiteral("TextEdt"));
  TextEdt->setGeometry(10, 26, 300, 22);
  textLbl->setBuddy(TextEdt);
  auto* tipLbl = new QLabel(QStringLiteral("&ScreenTip:"), this);
  tipLbl->setGeometry(10, 54, 300, 18);
  TipEdt = new QLineEdit(this);
  TipEdt->setObjectName(QStringLiteral("TipEdt"));
  TipEdt->setGeometry(10, 72, 300, 22);
  tipLbl->setBuddy(TipEdt);
  auto* urlLbl = new QLabel(
      QStringLiteral("Enter the name of the &file, bookmark, or Internet address to create a hyperlink to:"), this);
  urlLbl->setWordWrap(true);
  urlLbl->setGeometry(10, 100, 300, 34);
  URLEdt = new QLineEdit(this);
  URLEdt->setObjectName(QStringLiteral("URLEdt"));
  URLEdt->setGeometry(10, 136, 300, 22);
  urlLbl->setBuddy(URLEdt);
  auto* note = new QLabel(
      QStringLiteral("Or use the right-hand buttons to choose a file or document bookmark to create a hyperlink to."),
      this);
  note->setWordWrap(true);
  note->setGeometry(10, 164, 300, 34);
  FileBtn = new QPushButton(QStringLiteral("&File..."), this);
  FileBtn->setObjectName(QStringLiteral("FileBtn"));
  FileBtn->setGeometry(320, 26, 140, 24);
  BookmarkBtn = new QPushButton(QStringLiteral("&Bookmark from the active document..."), this);
  BookmarkBtn->setObjectName(QStringLiteral("BookmarkBtn"));
  BookmarkBtn->setGeometry(320, 56, 140, 24);
  OtherBookmarkBtn = new QPushButton(QStringLiteral("Book&mark from another document..."), this);
  OtherBookmarkBtn->setObjectName(QStringLiteral("OtherBookmarkBtn"));
  OtherBookmarkBtn->setGeometry(320, 86, 140, 24);
  RelPathChkBx = new QCheckBox(QStringLiteral("S&uggest relative file paths"), this);
  RelPathChkBx->setObjectName(QStringLiteral("RelPathChkBx"));
  RelPathChkBx->setGeometry(10, 204, 300, 20);
  RmvBtn = new QPushButton(QStringLiteral("&Deactivate"), this);
  RmvBtn->setObjectName(QStringLiteral("RmvBtn"));
  RmvBtn->setGeometry(320, 136, 140, 24);

  connect(FileBtn, &QPushButton::clicked, this, &THyperlinkForm::ChooseFile);
  connect(BookmarkBtn, &QPushButton::clicked, this, &THyperlinkForm::ChooseOwnBookmark);
  connect(OtherBookmarkBtn, &QPushButton::clicked, this, &THyperlinkForm::ChooseOtherBookmark);
  connect(RmvBtn, &QPushButton::clicked, this, &THyperlinkForm::Deactivate);
  // The choice is stored as soon as the box is clicked, so it stays even when the dialog is
  // cancelled.
  connect(RelPathChkBx, &QCheckBox::toggled, this, [](bool on) {
    if (TOptions* o = Options()) o->Internal.InsHLink_RelPaths = on;
  });
  // Needs all the widgets, since it fills, disables or hides them.
  Open(pointed);
  URLEdt->setFocus();
}

// Decides between editing and inserting, then prepares the selection and the boxes. The order
// matters: the link or word is selected first, and the text box is filled from that selection
// afterwards.
void THyperlinkForm::Open(TField* pointed) {
  const TOptions* o = Options();
  {
    // Without the blocker, showing the stored option would fire the toggled handler and write the
    // option back.
    const QSignalBlocker quiet(RelPathChkBx);
    RelPathChkBx->setChecked(o == nullptr || o->Internal.InsHLink_RelPaths);
  }
  // Taken before anything below selects text, so that Cancelled can tell the user's selection from
  // the form's own.
  hadSelection_ = doc_.HasSelection();
  doc_.UpdateFieldPositions();
  const bool singleOrCaret = !doc_.HasSelection() || doc_.Selection.Count() == 1;
  TDocRange range;
  if (pointed != nullptr) {
    edited_ = pointed;
  } else if (singleOrCaret) {
    const TDocRange selection = doc_.HasSelection() ? doc_.Selection.First() : TDocRange{doc_.Caret, doc_.Caret};
    TDocRange linkRange;
    // The link is edited only when it holds the whole selection. For a link from 5 to 12, a
    // selection from 6 to 10 edits it, while one from 6 to 14 reaches outside and leads to a new
    // link.
    TField* link = FindFieldAtCaret(doc_, &linkRange, ftHyperlink);
    if (link != nullptr && !PositionBefore(selection.Start, linkRange.Start) &&
        !PositionBefore(linkRange.End, selection.End))
      edited_ = link;
  }
  if (edited_ != nullptr) {
    doc_.GetFieldRange(*edited_, range);
    // The whole link is selected even if the caret was just inside it, so the text box below
    // receives its full text.
    doc_.SetSelection(range.Start.Par, range.Start.Offset, range.End.Par, range.End.Offset, 2);
    setWindowTitle(QStringLiteral("Edit Hyperlink"));
    AnsiString address;
    AnsiString bookmark;
    AnsiString tip;
    ParseHyperlinkInstruction(edited_->Instruction, address, bookmark, tip);
    // Address and bookmark are joined in the form Accept splits again: "file#name", or "#name"
    // when the address is empty.
    URLEdt->setText(AnsiToQ(bookmark.empty() ? address : address + "#" + bookmark));
    TipEdt->setText(AnsiToQ(tip));
  } else {
    setWindowTitle(QStringLiteral("Insert Hyperlink"));
    RmvBtn->hide();
    if (doc_.HasSingleRangeSelection()) {
      TDocRange sel = doc_.Selection.First();
      const TPar* endPar = doc_.Par(sel.End.Par);
      // A selection that runs to the end of its paragraph gives up the last character, as a
      // paragraph end inside it would force selection mode. In a paragraph of 10 characters, 3 to
      // 10 becomes 3 to 9, and 9 to 10 becomes empty, leaving just the caret at 9.
      if (endPar != nullptr && sel.End.Offset >= endPar->CharCount()) {
        sel.End.Offset = endPar->CharCount() - 1;
        if (!PositionBefore(sel.Start, sel.End)) {
          doc_.ClearSelection(0);
          doc_.SetCaret(sel.End.Par, sel.End.Offset, LastLineHint, 0);
        } else {
          doc_.SetSelection(sel.Start.Par, sel.Start.Offset, sel.End.Par, sel.End.Offset, 2);
        }
      }
    }
    if (singleOrCaret) {
      const TDocPosition at = doc_.HasSelection() ? doc_.Selection.First().Start : doc_.Caret;
      TDocSpan span;
      doc_.FindUrlAt(at, span);
      // A URL at the position wins over the plain word, which might cover just a piece of it.
      if (span.Length == 0) doc_.GetWordAt(at, span);
      if (span.Length > 0) {
        AnsiString text;
        doc_.GetSpanText(span, text);
        // With only a caret, the URL or word found is selected and offered as the address. A
        // selection made by the user is left alone, and its text is offered only when it matches
        // the found span exactly.
        if (!doc_.HasSelection()) {
          doc_.SetSelection(span.Start.Par, span.Start.Offset, span.Start.Par, span.Start.Offset + span.Length, 2);
          URLEdt->setText(AnsiToQ(text));
        } else {
          const TDocRange& sel = doc_.Selection.First();
          if (sel.Start.Par == span.Start.Par && sel.End.Par == span.Start.Par &&
              sel.Start.Offset == span.Start.Offset && sel.End.Offset == span.Start.Offset + span.Length)
            URLEdt->setText(AnsiToQ(text));
        }
      }
    }
  }
  // Tested afresh, because the steps above may have made or cleared a selection. With several
  // selected ranges the text box stays empty.
  if (!doc_.HasSelection() || doc_.Selection.Count() == 1) {
    const TDocRange sel = doc_.HasSelection() ? doc_.Selection.First() : TDocRange{doc_.Caret, doc_.Caret};
    if (SelectionNeedsSelectionMode(doc_, sel)) {
      selectionMode_ = true;
      TextEdt->setText(QString::fromLatin1(CurrentSelectionText));
      TextEdt->setEnabled(false);
    } else if (!IsRangeEmpty(sel)) {
      AnsiString text;
      doc_.GetParagraphRangeText(sel, text);
      AnsiString address;
      AnsiString bookmark;
      AnsiString tip;
      if (edited_ != nullptr) ParseHyperlinkInstruction(edited_->Instruction, address, bookmark, tip);
      const AnsiString target = bookmark.empty() ? address : address + "#" + bookmark;
      // A link that displays its own address gets an empty text box. Accept then fills the text
      // from the target, so the displayed text follows when the address is changed.
      if (edited_ != nullptr && (text == address || text == target)) {
        emptiedOwnAddress_ = true;
        text.clear();
      }
      TextEdt->setText(AnsiToQ(text));
    }
  }
  doc_.UpdateFieldPositions();
  BookmarkBtn->setEnabled(!doc_.BookmarkNames.empty());
}

// Without a folder here, RelativeLinkPath leaves chosen files absolute.
AnsiString THyperlinkForm::DocumentFolder() const { return ExtractFilePath(doc_.FileName); }

void THyperlinkForm::ChooseFile() {
  QFileDialog dialog(this, QStringLiteral("Link to File"), AnsiToQ(DocumentFolder()), QStringLiteral("All Files (*)"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const AnsiString file = QToAnsi(dialog.selectedFiles().first());
  URLEdt->setText(AnsiToQ(RelPathChkBx->isChecked() ? RelativeLinkPath(file, DocumentFolder()) : file));
}

void THyperlinkForm::ChooseOwnBookmark() {
  AnsiString name;
  if (ShowBookmarksDialog(doc_, name)) URLEdt->setText(AnsiToQ("#" + name));
}

// Takes the bookmark from the document if it is already open, otherwise from a copy loaded without
// being shown. The address box and the remembered file change only once a bookmark has been
// chosen.
void THyperlinkForm::ChooseOtherBookmark() {
  QFileDialog dialog(this, QStringLiteral("Open"), AnsiToQ(ExtractFilePath(LastOtherDocument())));
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (!LastOtherDocument().empty()) dialog.selectFile(AnsiToQ(LastOtherDocument()));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const AnsiString file = QToAnsi(dialog.selectedFiles().first());
  TDocDispatcher* dispatcher = GetDocDispatcher();
  TDoc* open = dispatcher != nullptr ? dispatcher->FindDoc(file, true) : nullptr;
  // Owns the loaded document until the function returns; it must outlive the bookmark dialog,
  // which works on it through open.
  std::unique_ptr<TDoc> hidden;
  if (open == nullptr) {
    hidden = std::make_unique<TDoc>(true);
    if (!LoadFile(*hidden, file)) return;
    open = hidden.get();
  }
  // Brought up to date before the bookmark names are read, as Open does for the active document.
  open->UpdateFieldPositions();
  if (open->BookmarkNames.empty()) {
    ShowInformation("Sorry but this document contains no bookmarks.");
    return;
  }
  AnsiString name;
  if (!ShowBookmarksDialog(*open, name)) return;
  const AnsiString shown = RelPathChkBx->isChecked() ? RelativeLinkPath(file, DocumentFolder()) : file;
  URLEdt->setText(AnsiToQ(shown + "#" + name));
  LastOtherDocument() = file;
}

// The operation is given no parameters; the link is the one Open selected. The form closes here
// directly, without passing through Accept or Cancelled.
void THyperlinkForm::Deactivate() {
  doc_.ExecuteOperation(ocDeactivateHyperlink, nullptr);
  edited_ = nullptr;
  SetModalResult(mrOk);
  done(mrOk);
}

// Checks the target and then carries out the insertion or edit. Every false return happens before
// the document is touched and leaves the form open for correction.
bool THyperlinkForm::Accept() {
  AnsiString target = QToAnsi(URLEdt->text());
  if (target.empty()) {
    ShowInformation("Please specify the file or Web page name you want to associate your hyperlink with.");
    URLEdt->setFocus();
    return false;
  }
  // Only a target starting with "#" is looked up, as it points into this document. Yes goes on
  // with the missing bookmark. No opens the bookmark list and still returns false, so the user
  // confirms the new target with another OK.
  if (target[0] == '#' && !doc_.BookmarkExists(target.substr(1), nullptr)) {
    const AnsiString question = FormatMessageText(
        "The \"%s\" bookmark could not be found in this document.\r\rClick \"Yes\" if you still want to create a "
        "hyperlink to this non-existent bookmark.\r\rClick \"No\" to choose a target from the existing bookmarks.",
        {target.substr(1)});
    const TModalResult answer = ShowOptionalMessage(question, mkConfirmation, MissingBookmarkQuestion);
    if (answer == mrCancel) {
      URLEdt->setFocus();
      return false;
    }
    if (answer == mrNo) {
      URLEdt->setFocus();
      ChooseOwnBookmark();
      return false;
    }
  }
  AnsiString display = QToAnsi(TextEdt->text());
  // An empty text box shows the target itself, without the leading "#": "#Intro" is displayed as
  // "Intro".
  if (!selectionMode_ && display.empty()) display = target[0] == '#' ? target.substr(1) : target;
  // The first "#" splits the target: "a.txt#b#c" gives the address "a.txt" and the bookmark "b#c".
  const std::size_t hash = target.find('#');
  AnsiString address = hash == AnsiString::npos ? target : target.substr(0, hash);
  AnsiString bookmark = hash == AnsiString::npos ? AnsiString() : target.substr(hash + 1);
  // Asked only when there is something before the "#" that is a file name rather than a URL, since
  // a "#" may also be part of a file's name.
  if (hash != AnsiString::npos && hash > 0 && !LooksLikeUrl(address) && LooksLikeFileName(address)) {
    const AnsiString question = FormatMessageText(
        "This hyperlink targets what looks like a filename. The target name contains the character \"#\" which "
        "is reserved by hyperlinks to flag bookmarks. Accordingly, any string of text following this \"#\" will "
        "be treated by Quorvell as a bookmark within a document.\r\rIs it your intention to create a hyperlink "
        "to a bookmark named \"%s\" within a document called \"%s\"?",
        {bookmark, address});
    if (ShowMessageBox(question, mkConfirmation, ButtonSet(mbYes) | ButtonSet(mbNo)) != mrYes) {
      URLEdt->setFocus();
      return false;
    }
  }
  // URLs are left out because percent escapes are normal in them. For a target within this
  // document the address is empty, so no escape is found and no question appears.
  if (!LooksLikeUrl(address)) {
    const AnsiString escape = HexEscapeInAddress(address);
    if (!escape.empty()) {
      const AnsiString question = FormatMessageText(
          "This hyperlink targets what looks like a filename containing characters encoded in a hexadecimal "
          "format (\"%s\"). Hyperlinks to such files might not work correctly.\r\rAre you sure that you want to "
          "create this hyperlink?",
          {escape});
      if (ShowMessageBox(question, mkConfirmation, ButtonSet(mbYes) | ButtonSet(mbNo)) != mrYes) {
        URLEdt->setFocus();
        return false;
      }
    }
  }
  const AnsiString instruction = BuildHyperlinkInstruction(address, bookmark, QToAnsi(TipEdt->text()));
  if (edited_ != nullptr) {
    // The new instruction and (outside selection mode) the new text: one undoable step.
    TField* link = edited_;
    // In selection mode the box holds just the placeholder, so only the instruction changes and
    // the link's formatted content stays.
    const bool replaceText = !selectionMode_;
    RunRecordedOperation(
        doc_, UndoFormatHyperlinks,
        [&] {
          SetFieldInstruction(doc_, *link, instruction);
          if (replaceText) ReplaceLinkText(doc_, *link, display);
        },
        [&](TPostActions& post) {
          // The link was selected by Open; after the edit the caret remains and that selection is
          // dropped.
          post.Caret = doc_.Caret;
          post.Selection.Clear();
        },
        true);
    return true;
  }
  TInsertHyperlinkParams insert;
  insert.Instruction = instruction;
  if (!selectionMode_ && (!doc_.HasSelection() || doc_.Selection.Count() == 1)) {
    // The selection's own text stays as it is (with its formatting) when it is shown unchanged.
    AnsiString selected;
    if (doc_.HasSelection()) doc_.GetParagraphRangeText(doc_.Selection.First(), selected);
    // Text is set when there is no selection or the user changed what the box showed. With "Home"
    // selected and "Home" still in the box it stays unset; with "Start" typed instead, "Start" is
    // passed on.
    if (!doc_.HasSelection() || selected != display) insert.Text = display;
  }
  doc_.ExecuteOperation(ocInsertHyperlink, &insert);
  return true;
}

// A selection the form made is cleared and the caret put at its end. If the user had a selection
// beforehand, the current one is left in place.
void THyperlinkForm::Cancelled() {
  if (!hadSelection_ && doc_.HasSelection()) {
    const TDocPosition end = doc_.Selection.Last().End;
    doc_.ClearSelection(0);
    doc_.SetCaret(end.Par, end.Offset, LastLineHint, 0);
  }
}

// Unlike a plain dialog, OK does its work before the base class sees the click. A failed Accept
// returns early with mrNone, so the base class cannot close the form.
void THyperlinkForm::DlgButtonsClick(QObject* sender) {
  if (sender == Buttons()->Buttons[0]) {
    if (!Accept()) {
      SetModalResult(mrNone);
      return;
    }
  } else if (sender == Buttons()->Buttons[1]) {
    Cancelled();
  }
  TStdDlgForm::DlgButtonsClick(sender);
}

// The result of exec is not needed, as the document has been changed by the time it returns. A
// null pointed makes the form look for a link at the caret or selection.
void ShowHyperlinkDialog(TDoc& doc, TField* pointed) {
  THyperlinkForm form(doc, pointed);
  PlaceDialogWhenShown(&form);
  form.exec();
}

// The leading "::" is required: inside the class the plain name finds this member, which takes a
// single argument.
void TEditDialogServices::ShowHyperlinkDialog(TDoc& doc) { ::ShowHyperlinkDialog(doc, nullptr); }
