/*
 * Asks for a target file, lets the user fill in ten metadata fields and a cover in a dialog, and
 * writes the document as an EPUB. The fields travel as one array indexed 0 to 9, which is turned
 * into export options for writing and into a tagged byte record for keeping in the dispatcher. A
 * document's own record fills the dialog on the next save; without one, the fields come from the
 * document's properties, the user's options and the last saved book.
 */
#include "shell/ui/EbookCommand.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

#include <algorithm>
#include <cstring>
#include <ctime>

#include "docmanager/DocDisp.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "formats/Ebook.h"
#include "foundation/DocumentFolders.h"
#include "foundation/Files.h"
#include "foundation/Options.h"
#include "foundation/Unicode.h"
#include "foundation/ui/QtText.h"
#include "shell/ui/MainForm.h"

namespace {

// The position is the field index that ToOptions and SaveAsEbook also use, so the orders must
// agree. Each tag has exactly three letters because the record code copies and compares three
// bytes.
constexpr const char* Tags[10] = {"TTL", "AUT", "SUB", "DSC", "PBL", "IDN", "CVR", "RHT", "PRC", "DAT"};
constexpr const char* ZivireRezaKey = "Zivire Reza";

TSaveDocAsEbook_Options ToOptions(const TEbookFields& f) {
  TSaveDocAsEbook_Options o;
  WideString* fields[10] = {&o.Title, &o.Author, &o.Subject, &o.Description, &o.Publisher,
                            &o.Identifier, &o.Coverage, &o.Rights, &o.Price, &o.Date};
  for (std::size_t i = 0; i < 10; ++i) *fields[i] = f[i];
  return o;
}

AnsiString TodayIso() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
  return buf;
}

// The bank document is recognised by identity and gets a fixed key, so its record does not depend
// on its file name.
AnsiString DocumentKey(TMainForm& form, TDoc& doc) {
  if (form.ClippyBankDocument() == &doc) return ZivireRezaKey;
  return doc.FileName;
}

}  // namespace

// Each non-empty field becomes a tag, a four-byte length and UTF-16 text, low bytes first. A title
// "Ab" gives TTL, 04 00 00 00, 41 00 62 00: 11 bytes. Empty fields are left out and read back as
// empty.
std::vector<std::uint8_t> EbookFieldsToRecord(const TEbookFields& fields) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].empty()) continue;
    out.insert(out.end(), Tags[i], Tags[i] + 3);
    const std::uint32_t n = static_cast<std::uint32_t>(fields[i].size() * 2);
    for (int b = 0; b < 4; ++b) out.push_back(static_cast<std::uint8_t>(n >> (8 * b)));
    for (WideChar c : fields[i]) {
      out.push_back(static_cast<std::uint8_t>(c & 0xFF));
      out.push_back(static_cast<std::uint8_t>(c >> 8));
    }
  }
  return out;
}

TEbookFields EbookFieldsFromRecord(const std::vector<std::uint8_t>& record) {
  TEbookFields fields;
  std::size_t at = 0;
  // Seven bytes are the tag and length. The condition also keeps the subtraction below from
  // wrapping.
  while (at + 7 <= record.size()) {
    const std::string tag(reinterpret_cast<const char*>(&record[at]), 3);
    std::uint32_t n = 0;
    for (int b = 0; b < 4; ++b) n |= static_cast<std::uint32_t>(record[at + 3 + static_cast<std::size_t>(b)]) << (8 * b);
    at += 7;
    if (n > record.size() - at) break;  // a damaged record ends here
    WideString text;
    for (std::size_t k = 0; k + 1 < n; k += 2) text += static_cast<WideChar>(record[at + k] | (record[at + k + 1] << 8));
    // An unknown tag matches nothing and is skipped by its length; a repeated tag overwrites the
    // earlier text.
    for (std::size_t i = 0; i < 10; ++i)
      if (tag == Tags[i]) fields[i] = text;
    at += n;
  }
  return fields;
}

void SaveAsEbook(TDoc& doc) {
  TMainForm* form = GetMainForm();
  TOptions* o = Options();
  if (form == nullptr || o == nullptr) return;
  // 1. The target file.
  QFileDialog& dialog = form->Dialog(TMainDialog::SaveAsEbook);
  AnsiString start = doc.FileName;
  if (start.empty() || o->LoadSave.UseDocFolder) {
    AnsiString name = ExtractFileName(doc.FileName);
    if (name.empty()) doc.MakeUntitledFileName(name);
    AnsiString folder = GetInitialDocumentFolder();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    start = folder + ExtractFileName(name);
  }
  const std::size_t dot = start.rfind('.');
  // Only a dot after the name's first character is an extension: "/a/Report.rtf" becomes
  // "/a/Report.epub", while "/a/.notes" becomes "/a/.notes.epub". Without a slash, npos + 1 wraps
  // to 0 and the test still holds.
  if (dot != AnsiString::npos && dot > start.rfind('/') + 1) start.erase(dot);
  start += ".epub";
  dialog.setDirectory(AnsiToQ(ExtractFilePath(start)));
  dialog.selectFile(AnsiToQ(ExtractFileName(start)));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  AnsiString fileName = QToAnsi(dialog.selectedFiles().first());
  if (fileName.empty() || fileName.back() == '/') return;
  if (ExtractFileName(fileName).find('.') == AnsiString::npos) fileName += ".epub";

  // 2. The settings the dialog may change, for a cancel.
  const TLoadSaveOptions saved = o->LoadSave;

  // 3. The metadata.
  TDocDispatcher* dispatcher = GetDocDispatcher();
  // Taken once, so the lookup here and the store at the end use the same key.
  const AnsiString key = DocumentKey(*form, doc);
  TEbookFields fields;
  std::vector<std::uint8_t>* record = dispatcher != nullptr ? dispatcher->EbookMetadata().Find(key) : nullptr;
  if (record != nullptr) {
    fields = EbookFieldsFromRecord(*record);
  } else {
    AnsiString stem = ExtractFileName(fileName);
    if (stem.rfind('.') != AnsiString::npos) stem.erase(stem.rfind('.'));
    fields[0] = doc.Props.Title.empty() ? AnsiToWide(stem) : doc.Props.Title;
    fields[1] = doc.Props.Author.empty() ? AnsiToWide(o->General.UsrName) : doc.Props.Author;
    fields[2] = doc.Props.Subject;
    fields[3] = doc.Props.Comments;
    fields[9] = AnsiToWide(TodayIso());
    // Only publisher (4) and rights (7) carry over from the last saved book.
    if (dispatcher != nullptr && !o->LoadSave.Ebook_LastSavedDoc.empty())
      if (std::vector<std::uint8_t>* last = dispatcher->EbookMetadata().Find(o->LoadSave.Ebook_LastSavedDoc)) {
        const TEbookFields before = EbookFieldsFromRecord(*last);
        fields[4] = before[4];
        fields[7] = before[7];
      }
  }

  TEbookForm book(form);
  book.SetFields(fields);
  book.SetCoverCandidates(doc, ListCoverCandidates(doc));
  book.ChooseCoverFile = [form]() -> AnsiString {
    QFileDialog& open = form->Dialog(TMainDialog::OpenPic);
    // The current directory is process-wide, so it is put back whether or not a picture is chosen.
    const QString current = QDir::currentPath();
    if (open.selectedFiles().isEmpty() || open.selectedFiles().first().isEmpty())
      open.setDirectory(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    open.setFileMode(QFileDialog::ExistingFile);
    const bool chosen = open.exec() == QDialog::Accepted && !open.selectedFiles().isEmpty();
    QDir::setCurrent(current);
    return chosen ? QToAnsi(open.selectedFiles().first()) : AnsiString();
  };
  // The preview shows the cover chosen; the document's cover stays as it was.
  book.WriteBook = [&doc, &book](const TEbookFields& f, const AnsiString& file) {
    const std::int32_t before = doc.GetLastOperationSerial();
    // The serial must have moved as well: if the choice recorded no operation, the undo below
    // would take back an earlier edit of the user's.
    const bool changed = ApplyCoverChoice(doc, book.ChosenCover()) && doc.GetLastOperationSerial() != before;
    const bool written = TryWriteEbook(doc, file, ToOptions(f));
    if (changed && doc.CanUndo()) {
      doc.Undo(true);
      doc.ClearRedoHistory();
      doc.NoteFieldChange();  // the undone bookmark leaves the bookmark list
    }
    return written;
  };
  PlaceDialogWhenShown(&book);
  if (book.exec() != mrOk) {
    o->LoadSave = saved;
    return;
  }
  // The cover goes in before writing because the book is made from the document; unlike in the
  // preview, it stays there.
  ApplyCoverChoice(doc, book.ChosenCover());
  const TEbookFields chosen = book.GetEbookOptions();
  WriteEbook(doc, fileName, ToOptions(chosen));
  if (dispatcher != nullptr) dispatcher->EbookMetadata().Set(key, EbookFieldsToRecord(chosen));
  o->LoadSave.Ebook_LastSavedDoc = key;
}
