/*
 * Writes parts of an open document to files of their own: selected text through SaveToFile,
 * pictures as image files. The commands preset a name in a dialog state owned by the user
 * interface, run the dialog, check the answer and then write. Those dialog states outlive a
 * command and carry folder and file type to the next one, so the clip commands put the name and
 * title back after borrowing one. Picture numbering is kept in the options. While an extract is
 * written, the document temporarily carries the extract's file name, handle and password, which
 * are exchanged back afterwards.
 */
#include "docfiles/SaveSelection.h"

#include <cerrno>
#include <cctype>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "docfiles/Encrypt.h"
#include "docfiles/SaveCommands.h"
#include "document/Fragment.h"
#include "document/Pictures.h"
#include "document/ShellServices.h"
#include "foundation/CharClasses.h"
#include "foundation/DataFolders.h"
#include "foundation/DocumentFolders.h"
#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/StrUtils.h"
#include "foundation/Unicode.h"

namespace {

// The position in this table is the picture type, which is also the picture dialog's filter index
// less one; the order must match the dialog's filters.
const char* const SavePictureExtensions[7] = {"bmp", "emf", "wmf", "jpg", "gif", "png", "tif"};

// Uses lstat, so a symbolic link counts as an existing name even when its target is gone, and a
// new file is not given that name.
bool FileExistsNoFollow(const AnsiString& name) {
  struct stat st {};
  return ::lstat(name.c_str(), &st) == 0;
}

// "a/b/c.rtf" gives "a/b/"; a name without a slash gives an empty string, which callers take as a
// sign to choose a folder themselves.
AnsiString FolderWithSlash(const AnsiString& path) {
  std::size_t slash = path.rfind('/');
  return slash == AnsiString::npos ? AnsiString() : path.substr(0, slash + 1);
}

AnsiString NameWithoutFolderAndExt(const AnsiString& path) {
  AnsiString name = path.substr(path.rfind('/') == AnsiString::npos ? 0 : path.rfind('/') + 1);
  std::size_t dot = name.rfind('.');
  return dot == AnsiString::npos ? name : name.substr(0, dot);
}

// The last occurrence is the one replaced, so a "%d" that happens to be part of a folder name is
// left alone.
AnsiString ReplaceLast(const AnsiString& text, const AnsiString& what, const AnsiString& with) {
  std::size_t at = text.rfind(what);
  if (at == AnsiString::npos) return text;
  return text.substr(0, at) + with + text.substr(at + what.size());
}

const char* NonContiguousMessage =
    "Currently, a number of non-contiguous fragments are selected in this document. The \"%s\" operation "
    "cannot be applied to such a multiple selection.\r\rPlease, select a single fragment and try again.";

// True means the user has been told and the command must stop. Several ranges that touch each
// other pass; the commands join them before using the first range.
bool RefuseNonContiguous(TDoc& doc, const char* operation) {
  if (doc.Selection.Count() >= 2 && !doc.IsSelectionContiguous()) {
    ShowInformation(FormatMessageText(NonContiguousMessage, {operation}));
    return true;
  }
  return false;
}

AnsiString DocFormatExtension(TDocFormat format) {
  switch (format) {
    case dfWordDoc: return "doc";
    case dfWordDocx: return "docx";
    case dfEncrypted: return "cod";
    case dfPlainText: return "txt";
    default: return "rtf";
  }
}

// Refers to the string in the options, not to a copy; without options it is empty, and then
// IsPathInFolder finds no file inside it.
const AnsiString& ClipFolder() {
  static AnsiString none;
  TOptions* o = Options();
  return o != nullptr ? o->ClipLib.ClipLibraryFolder : none;
}

// The chosen file's folder relative to the clip library, without slashes at its ends.
AnsiString FolderInClipLibrary(const AnsiString& fileName) {
  // The root is cut off by its length alone, so the file must already have passed IsPathInFolder.
  // With the root "/u/Clips", "/u/Clips/Letters/a.rtf" gives "Letters" and "/u/Clips/a.rtf" gives
  // an empty string.
  AnsiString folder = FolderWithSlash(fileName);
  AnsiString root = ClipFolder();
  while (!root.empty() && root.back() == '/') root.pop_back();
  AnsiString rest = folder.size() > root.size() ? folder.substr(root.size()) : AnsiString();
  while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
  while (!rest.empty() && rest.back() == '/') rest.pop_back();
  return rest;
}

// The clip library's folders made; the recent folder reset when it is gone.
AnsiString PrepareClipLibrary(AnsiString& recent, const char* fallback) {
  const AnsiString root = ClipFolder();
  CreateFolderPath(root);
  CreateFolderPath(root + "/Images");
  // The caller's reference leads into the options, so a reset is remembered there. An empty
  // fallback stands for the library's root; "Images" was created just above.
  if (!FolderExists(root + "/" + recent)) recent = fallback;
  return root;
}

// A chosen clip name outside the library: the information box; true when so.
bool RefuseOutsideClipLibrary(const AnsiString& fileName, const AnsiString& root) {
  if (IsPathInFolder(fileName, root)) return false;
  ShowInformation(FormatMessageText("Clips must be saved to the \"%s\" folder, or any of its subfolders.", {root}));
  return true;
}

// A clip saved: the recent clip and its folder remembered, the user interface updated now.
void RememberClip(const AnsiString& fileName, AnsiString& recentFolder) {
  // The folder is kept relative to the library, the form in which PrepareClipLibrary and the name
  // presets join it to the root.
  Options()->ClipLib.RecentClip = fileName;
  recentFolder = FolderInClipLibrary(fileName);
  ShellServices().UpdateUI();
}

void OpenDocumentWarning(const AnsiString& name) {
  ShowWarning(FormatMessageText(
      "You cannot overwrite open documents. A document with same name (\"%s\") is already open from the same "
      "folder. You can either save the present document to a different name, or retain the same name for this "
      "second document by saving it to a different folder.",
      {name}));
}

// The document's password for the time of one extract: an encrypted extract gets the password
// typed for it (kept obscured), and the document's own comes back afterwards.
class TExtractPassword {
 public:
  explicit TExtractPassword(TDoc& doc) : doc_(doc), kept_(doc.Password) {}
  // Runs however the command leaves the block. The typed password is wiped before the assignment
  // replaces it, and the kept copy once it has been put back. Copying is ruled out because a
  // second destructor would restore and wipe again.
  ~TExtractPassword() {
    if (changed_) WipeText(doc_.Password);
    doc_.Password = kept_;
    WipeText(kept_);
  }
  TExtractPassword(const TExtractPassword&) = delete;
  TExtractPassword& operator=(const TExtractPassword&) = delete;

  // Asks for the extract's password with the save commands' password dialog; false when
  // cancelled.
  bool Ask() {
    // The document's password is replaced only after the dialog was confirmed, so a cancelled one
    // leaves nothing to wipe.
    AnsiString obscured;
    if (!SaveCommandServices().AskPasswordForSaving(doc_, obscured)) return false;
    doc_.Password = std::move(obscured);
    changed_ = true;
    return true;
  }

 private:
  TDoc& doc_;
  AnsiString kept_;
  bool changed_ = false;
};

}  // namespace

const char* PictureTypeExtension(int type) { return type >= 0 && type < 7 ? SavePictureExtensions[type] : ""; }

// Tells by their text whether the path is the folder itself or lies below it, ignoring case and
// slashes at the folder's end. An empty folder contains nothing.
bool IsPathInFolder(const AnsiString& path, const AnsiString& folder) {
  AnsiString root = folder;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  if (root.empty() || path.size() < root.size()) return false;
  for (std::size_t i = 0; i < root.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(path[i])) != std::tolower(static_cast<unsigned char>(root[i])))
      return false;
  // The folder's name must end where the match ends: "/u/Clips/a.rtf" lies in "/u/Clips", but
  // "/u/Clipsold/a.rtf" does not. The root "/" has no further slash after it and needs its own
  // case.
  return path.size() == root.size() || path[root.size()] == '/' || root == "/";
}

// Writes the data to a temporary file in the target's folder and renames it over the target only
// when everything was written, flushed and closed. On failure the temporary file is removed and a
// file already at the target keeps its content. The temporary file has to be in the same folder
// because a rename cannot cross file systems.
bool WriteFileReplacing(const AnsiString& target, std::string_view data) {
  const std::size_t slash = target.rfind('/');
  const AnsiString name = slash == AnsiString::npos ? target : target.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return false;
  // For "/a.png" the slash is at 0; taking at least one character keeps "/" as the folder instead
  // of an empty string.
  const AnsiString folder = slash == AnsiString::npos ? AnsiString(".") : target.substr(0, std::max<std::size_t>(slash, 1));
  for (int attempt = 0; attempt < 100; ++attempt) {
    const AnsiString temp = folder + "/.~Qzl" + std::to_string(::getpid()) + "_" + std::to_string(attempt) + ".tmp";
    // O_EXCL makes the call fail on any existing name, a symbolic link included, so another file
    // is never opened for writing here.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      // Only a taken temporary name is worth another attempt with the next number; other errors,
      // such as a missing folder, would come back each time.
      if (errno == EEXIST) continue;
      return false;
    }
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < data.size()) {
      ssize_t n = ::write(fd, data.data() + done, data.size() - done);
      // An interrupted write has written nothing and is repeated; a short write goes on from where
      // it stopped.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) ok = false;
      else done += static_cast<std::size_t>(n);
    }
    // The system call stands before "&& ok" so that it also runs after a failed write; in the next
    // line this is what gets the descriptor closed. Both can report write errors that came late,
    // so they have to succeed before the rename.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temp.c_str(), target.c_str()) == 0) return true;
    ::unlink(temp.c_str());
    return false;
  }
  return false;
}

// Gives the first free name: with "Clip 1.rtf" and "Clip 2.rtf" present, "Clip %d.rtf" becomes
// "Clip 3.rtf". The result is empty when the pattern has no "%d" or all the numbers are taken. The
// name is not reserved, only found free at this moment.
AnsiString MakeNumberedFileName(const AnsiString& pattern) {
  if (pattern.rfind("%d") == AnsiString::npos) return AnsiString();
  for (int n = 1; n <= 1000000; ++n) {
    AnsiString name = ReplaceLast(pattern, "%d", std::to_string(n));
    if (!FileExistsNoFollow(name)) return name;
  }
  return AnsiString();
}

// The template counts only if it ends in "%s.%s": "Photo%s.%s" with "007" and "jpg" gives
// "Photo007.jpg". Any other template falls back to "Picture". It is handled as plain text, so a
// percent sign elsewhere in it does no formatting.
AnsiString FormatPictureName(const AnsiString& pictureTemplate, const AnsiString& number, const AnsiString& ext) {
  const AnsiString tail = "%s.%s";
  if (pictureTemplate.size() >= tail.size() && pictureTemplate.compare(pictureTemplate.size() - tail.size(), tail.size(), tail) == 0)
    return pictureTemplate.substr(0, pictureTemplate.size() - tail.size()) + number + "." + ext;
  return "Picture" + number + "." + ext;
}

// Saves one range through SaveToFile as a copy. That function takes the target from the document,
// so the name and handle are exchanged for the call and put back before the result is returned.
bool WriteRangeToFile(TDoc& doc, const TDocRange& range, const AnsiString& fileName, TDocFormat format) {
  TFlagScope extract(doc, dsWritingExtract, true);
  const AnsiString ownName = doc.FileName;
  const int ownHandle = doc.FileHandle;
  doc.FileName = fileName;
  doc.FileHandle = -1;  // the extract's file is not the document's
  TDocSavingOptions o;
  o.Range = range;
  o.Format = format;
  o.Flags = sfCopy;
  // With FileName now naming the extract, this is how SaveToFile still learns the document's own
  // name.
  o.OriginalFileName = ownName;
  const int result = SaveToFile(doc, o);
  doc.FileName = ownName;
  doc.FileHandle = ownHandle;
  return result == srSaved;
}

// Returns true only when the file was written. A failed conversion and a failed write lead to the
// same message, and no empty file is created for a picture that cannot be converted.
bool SavePictureToFile(TDoc& /*doc*/, const TSavedPicture& picture, const AnsiString& fileName, int type) {
  AnsiString bytes;
  try {
    bytes = PictureFileBytes(picture, type);
  } catch (const std::exception&) {
    bytes.clear();  // a picture that cannot be converted is not written
  }
  if (bytes.empty() || !WriteFileReplacing(fileName, bytes)) {
    ShowError(FormatMessageText("Cannot create file \"%s\".", {fileName}));
    return false;
  }
  // The clip library's display is concerned only when the file went into its folder.
  if (IsPathInFolder(fileName, ClipFolder())) {
    SaveServices().ClipLibraryChanged();
    ShellServices().RequestUIUpdate();
  }
  return true;
}

// Saves one picture under a numbered name. With ask the user confirms or changes the name and the
// loop ends after one pass; without it the folder, type and numbering left by the previous picture
// are used and taken names are skipped. The numbering moves on before the file is written, so a
// failed write uses up its number too.
bool SavePictureAs(TDoc& doc, const TSavedPicture& picture, bool ask) {
  TInternalOptions& state = Options()->Internal;
  TSaveDialogState& dialog = SaveSelectionServices().PictureDialog();
  // The filter index counts from 1; the clamp keeps a stray value inside the extension table.
  const int type = std::clamp<std::int32_t>(dialog.FilterIndex - 1, 0, 6);
  TCurrentFolderScope currentFolder;
  // At most one full cycle of the numbers when names are taken.
  for (int tries = 0;; ++tries) {
    if (tries > 999) {
      ShowError(FormatMessageText("Cannot create file \"%s\".", {dialog.FileName}));
      return false;
    }
    AnsiString folder = FolderWithSlash(dialog.FileName);
    if (folder.empty()) folder = GetSpecialFolder(39);
    if (folder.empty()) folder = GetCurrentFolder();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    AnsiString number = std::to_string(std::clamp<std::int32_t>(state.SavePict_Index, 1, 999));
    const int digits = std::clamp<std::int32_t>(state.SavePict_Digits, 1, 10);
    // Zeros fill the number up to the remembered width: index 7 with 3 digits gives "007". A
    // number that is already wider stays whole.
    if (static_cast<int>(number.size()) < digits) number.insert(0, static_cast<std::size_t>(digits) - number.size(), '0');
    dialog.FileName = folder + FormatPictureName(state.SavePict_Template, number, PictureTypeExtension(type));
    if (ask && !SaveSelectionServices().RunPictureDialog()) return false;

    // Learn the numbering from the chosen name.
    const AnsiString name = NameWithoutFolderAndExt(dialog.FileName);
    std::size_t k = name.size();
    while (k > 0 && std::isdigit(static_cast<unsigned char>(name[k - 1]))) --k;
    const AnsiString digitsText = name.substr(k);
    const AnsiString stem = name.substr(0, k);
    // "Photo07" gives the template "Photo%s.%s", index 7 and 2 digits, so the next picture is
    // proposed as "Photo08". Nine digits are the most that surely fit an int; a longer run is not
    // read as a number.
    if (!digitsText.empty() && digitsText.size() <= 9) {
      state.SavePict_Template = stem + "%s.%s";
      state.SavePict_Index = std::stoi(digitsText);
      state.SavePict_Digits = static_cast<std::int32_t>(digitsText.size());
    } else if (ask && doc.IsSingleObjectSelected()) {
      state.SavePict_Template = "Picture%s.%s";
    } else {
      // A name without a number counts as the first of its series: after "Holiday" the index steps
      // to 2, and the next picture gets "Holiday2" when the width is 1.
      if (ask) state.SavePict_Index = 1;
      state.SavePict_Template = stem.empty() ? AnsiString("Picture%s.%s") : stem + "%s.%s";
    }
    // The step comes before the test for a taken name, since the next pass needs a new number.
    // After 999 the numbers start at 1 again.
    state.SavePict_Index = state.SavePict_Index >= 999 ? 1 : state.SavePict_Index + 1;
    // A name the user confirmed is accepted even if the file exists; only names chosen without
    // asking have to be free.
    if (ask || !FileExistsNoFollow(dialog.FileName)) break;
  }
  // The user may have picked another file type in the dialog, so the type is read again.
  const int chosenType = std::clamp<std::int32_t>(dialog.FilterIndex - 1, 0, 6);
  return SavePictureToFile(doc, picture, dialog.FileName, chosenType);
}

// Saves the selected pictures one after another; only the first shows the dialog. The others take
// its folder, type and numbering from the shared dialog state and the options, so "Photo07.png" is
// followed by "Photo08.png" and so on. Progress is shown only for more than one picture.
void SavePictures(TDoc& doc) {
  std::vector<std::pair<TDocObject*, std::int32_t>> objects;
  if (!doc.SelectionHasObjects(&objects) || objects.empty()) return;
  ISaveServices& save = SaveServices();
  const bool several = objects.size() > 1;
  if (several) save.BeginProgress("Saving pictures...", static_cast<std::int64_t>(objects.size()));
  std::size_t saved = 0;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    TSavedPicture picture;
    const bool described = save.DescribePicture(doc, doc.ObjectHandles.HandleOf(objects[i].first), picture);
    if (i == 0) {
      // The first one asks for the name; cancelling it saves none.
      if (!described || !SavePictureAs(doc, picture, true)) break;
      saved = 1;
    } else if (described && SavePictureAs(doc, picture, false)) {
      // A later picture that fails is left out of the count, and the loop goes on with the next
      // one.
      ++saved;
    }
    if (several) save.StepProgress(static_cast<std::int64_t>(i) + 1);
  }
  // Reports full success only when each object was saved, which also tells a cancelled first
  // dialog from a finished run.
  if (several) save.EndProgress(saved == objects.size());
}

// Saves the selection as a document of its own. The document's properties are changed along the
// way, to offer a title taken from the text, and are restored at the end whether or not anything
// was saved.
void SaveSelectionAs(TDoc& doc) {
  if (RefuseNonContiguous(doc, "save selection to file")) return;
  ISaveSelectionServices& ui = SaveSelectionServices();
  TOptions& options = *Options();
  TSaveDialogState& dialog = ui.DocumentDialog();
  AnsiString folder = FolderWithSlash(dialog.FileName);
  if (folder.empty()) folder = GetCurrentFolder();
  // This option takes precedence over the folder of the previous save.
  if (options.LoadSave.UseDocFolder) folder = GetInitialDocumentFolder();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  AnsiString untitled;
  doc.MakeUntitledFileName(untitled);
  const TDocFormat lastFormat = options.Internal.SaveSelAs_DefDocFmt;
  dialog.FileName = folder + NameWithoutFolderAndExt(untitled) + "." + DocFormatExtension(lastFormat);
  dialog.FilterIndex = ui.FormatToFilter(lastFormat);
  dialog.Title = "Save Selection As";
  // A full copy, because both the title set below and the properties dialog change doc.Props.
  const TDocProps props = doc.Props;
  TCurrentFolderScope currentFolder;
  for (;;) {
    if (!ui.RunDocumentDialog()) break;
    if (ui.IsDocOpen(dialog.FileName)) {
      OpenDocumentWarning(dialog.FileName);
      break;
    }
    const TDocFormat format = ui.FilterToFormat(dialog.FilterIndex);
    if (CheckFormatLoss(doc, &doc.Selection.First(), format)) {
      // The dialog comes back with the default document format preset, and the answered mark is
      // taken off the document so that it does not carry over to the next choice.
      dialog.FilterIndex = ui.FormatToFilter(options.General.DefDocTemplates.DefDocFmt);
      doc.SetFlag(dsFormatLossAnswered, false);
      continue;
    }
    // Lives until the loop is left, so a password typed for the extract is still in place while
    // WriteRangeToFile runs.
    TExtractPassword password(doc);
    if (format == dfEncrypted && !password.Ask()) break;
    // From here on the first range stands for the whole selection, which may have been several
    // touching ranges.
    doc.JoinAdjacentRanges(doc.Selection);
    TDocRange sentence;
    doc.GetSentenceAt(doc.Selection.First().Start, sentence);
    // An empty sentence leaves the document's own title as it is.
    if (sentence.Start.Par != sentence.End.Par || sentence.Start.Offset != sentence.End.Offset) {
      WideString title;
      doc.GetParagraphRangeWideText(sentence, true, title);
      while (!title.empty() && (title.back() & 0xFF) != 0 &&
             ((title.back() & 0xFF) == '!' || (title.back() & 0xFF) == '.' || (title.back() & 0xFF) == '?' ||
              title.back() == '\r' || title.back() == '\n' || title.back() == ' '))
        title.pop_back();
      if (!title.empty()) doc.Props.Title = title;
    }
    // Both have to succeed before the format is remembered for the next time; cancelling the
    // properties writes no file.
    if (ui.OfferDocumentProperties(doc) && WriteRangeToFile(doc, doc.Selection.First(), dialog.FileName, format)) {
      options.Internal.SaveSelAs_DefDocFmt = format;
      ui.PlaySoundEvent(seSaveDocument);
    }
    break;
  }
  doc.Props = props;
  SaveServices().ClipLibraryChanged();
  ShellServices().RequestUIUpdate();
}

// Proposes a file name from the selected text: from the selection's start to the nearest of the
// paragraph's end, the selection's end and the sentence's end. The text is then trimmed and freed
// of characters that do not suit a file name. An empty result tells the caller to use a numbered
// name instead.
AnsiString SuggestClipName(TDoc& doc) {
  const TDocRange& first = doc.Selection.First();
  TDocRange r;
  r.Start = first.Start;
  r.End = first.Start;
  TPar* par = doc.Par(first.Start.Par);
  if (par == nullptr) return AnsiString();
  // The paragraph's last character is left out; an empty paragraph gives 0 rather than a negative
  // offset.
  r.End.Offset = std::max<std::int32_t>(par->CharCount() - 1, 0);
  if (first.End.Par == first.Start.Par && first.End.Offset < r.End.Offset) r.End.Offset = first.End.Offset;
  TDocRange sentence;
  doc.GetSentenceAt(first.Start, sentence);
  // The sentence shortens the range only if the selection reaches its end: with a sentence from 0
  // to 9 and a range from 0 to 20, the end moves to 9; a range ending at 6 stays as it is.
  if (sentence.End.Par == r.Start.Par && sentence.End.Offset > sentence.Start.Offset &&
      r.Start.Offset >= sentence.Start.Offset && r.End.Offset >= sentence.End.Offset)
    r.End.Offset = sentence.End.Offset;
  AnsiString text;
  doc.GetParagraphRangeText(r, text);
  while (!text.empty() && IsWordSeparator(static_cast<unsigned char>(text.back()))) text.pop_back();
  if (text.size() >= 50) text.resize(50);
  // A slash would be taken for a folder in the proposed path. Replaced characters become spaces,
  // so spaces at the front are dropped after this loop, not before.
  for (char& c : text)
    if (IsUnsafeFileNameChar(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) < 0x20 || c == '/') c = ' ';
  std::size_t lead = text.find_first_not_of(' ');
  return lead == AnsiString::npos ? AnsiString() : text.substr(lead);
}

// Saves the selected text as a clip. The dialog is shown again after a name outside the library,
// an open document's name or a refused format; cancelling it or the password ends the command.
void AddTextToClipLibrary(TDoc& doc) {
  if (RefuseNonContiguous(doc, "Add to Clip Library")) return;
  TOptions& options = *Options();
  AnsiString& recent = options.ClipLib.AddTextClip_RecentFolder;
  const AnsiString root = PrepareClipLibrary(recent, "");
  TCurrentFolderScope currentFolder;
  doc.JoinAdjacentRanges(doc.Selection);
  ISaveSelectionServices& ui = SaveSelectionServices();
  TSaveDialogState& dialog = ui.DocumentDialog();
  // The state is shared with SaveSelectionAs, which takes its starting folder from the name in it;
  // without restoring the name, that command would open in the clip library.
  const TSaveDialogState kept = dialog;
  for (;;) {
    const AnsiString folder = root + "/" + (recent.empty() ? AnsiString() : recent + "/");
    const AnsiString ext = DocFormatExtension(ui.FilterToFormat(dialog.FilterIndex));
    const AnsiString suggestion = SuggestClipName(doc);
    // The preset is built anew on each pass, so it follows a folder or file type changed in the
    // previous one.
    dialog.FileName = !suggestion.empty() ? folder + suggestion + "." + ext : MakeNumberedFileName(folder + "Clip %d." + ext);
    dialog.Title = "Add To Clip Library";
    if (!ui.RunDocumentDialog()) break;
    if (RefuseOutsideClipLibrary(dialog.FileName, root)) continue;
    if (ui.IsDocOpen(dialog.FileName)) {
      OpenDocumentWarning(dialog.FileName);
      continue;
    }
    const TDocFormat format = ui.FilterToFormat(dialog.FilterIndex);
    if (CheckFormatLoss(doc, &doc.Selection.First(), format)) {
      dialog.FilterIndex = ui.FormatToFilter(options.General.DefDocTemplates.DefDocFmt);
      // The folder just chosen is kept, so the dialog opens there again. The file has passed the
      // library test above, as FolderInClipLibrary requires.
      recent = FolderInClipLibrary(dialog.FileName);
      doc.SetFlag(dsFormatLossAnswered, false);
      continue;
    }
    TExtractPassword password(doc);
    if (format == dfEncrypted && !password.Ask()) break;
    if (WriteRangeToFile(doc, doc.Selection.First(), dialog.FileName, format)) {
      ui.PlaySoundEvent(seSaveDocument);
      RememberClip(dialog.FileName, recent);
    }
    break;
  }
  // Only name and title go back; the file type the user chose stays for the next time.
  dialog.FileName = kept.FileName;
  dialog.Title = kept.Title;
}

// The counterpart of AddTextToClipLibrary for a picture already described by the caller. It
// proposes "Clip 1", "Clip 2" and so on, the first number free in the recent folder, and leaves
// the numbering of SavePictureAs untouched.
void AddPictureToClipLibrary(TDoc& doc, const TSavedPicture& picture) {
  if (RefuseNonContiguous(doc, "Add to Clip Library")) return;
  TOptions& options = *Options();
  AnsiString& recent = options.ClipLib.AddGraphicClip_RecentFolder;
  const AnsiString root = PrepareClipLibrary(recent, "Images");
  TCurrentFolderScope currentFolder;
  ISaveSelectionServices& ui = SaveSelectionServices();
  TSaveDialogState& dialog = ui.PictureDialog();
  const TSaveDialogState kept = dialog;
  for (;;) {
    const AnsiString folder = root + "/" + (recent.empty() ? AnsiString() : recent + "/");
    const int type = std::clamp<std::int32_t>(dialog.FilterIndex - 1, 0, 6);
    dialog.FileName = MakeNumberedFileName(folder + "Clip %d." + PictureTypeExtension(type));
    dialog.Title = "Add To Clip Library";
    if (!ui.RunPictureDialog()) break;
    if (RefuseOutsideClipLibrary(dialog.FileName, root)) continue;
    // The type is read from the dialog once more, since the one above only served the proposed
    // extension. RememberClip follows a successful write only, and a failed one ends the command
    // after its message.
    if (SavePictureToFile(doc, picture, dialog.FileName, std::clamp<std::int32_t>(dialog.FilterIndex - 1, 0, 6))) {
      RememberClip(dialog.FileName, recent);
    }
    break;
  }
  dialog.FileName = kept.FileName;
  dialog.Title = kept.Title;
}

// Chooses between the two kinds of clip: a selection that is exactly one object goes in as a
// picture, anything else as text.
void AddToClipLibrary(TDoc& doc) {
  if (RefuseNonContiguous(doc, "Add to Clip Library")) return;
  // Joining comes first because the position of the object is read from the first range.
  doc.JoinAdjacentRanges(doc.Selection);
  if (doc.IsSingleObjectSelected()) {
    const TDocPosition& at = doc.Selection.First().Start;
    TSavedPicture picture;
    TDocObject* object = doc.GetObjectAt(at.Par, at.Offset);
    // An object that yields no image form ends the command without a clip; it is not saved as text
    // instead.
    if (object != nullptr && SaveServices().DescribePicture(doc, doc.ObjectHandles.HandleOf(object), picture))
      AddPictureToClipLibrary(doc, picture);
    return;
  }
  AddTextToClipLibrary(doc);
}
