/*
 * Answers the popups of a document window: word completions, clips found by abbreviation or by
 * folder, their thumbnails and previews, and the insertion of the chosen clip. The listing methods
 * fetch the clip tree through ClipTree, which may scan the library again; the methods that deal
 * with a single clip or folder look it up in the tree as it stands. A missing tree or folder gives
 * an empty list, false or a plain insertion, so callers need no check of their own beforehand.
 */
#include "shell/ui/DocPopupServices.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <string>

#include "dialogs/FilePreview.h"
#include "docmanager/ClipLibrary.h"
#include "document/Document.h"
#include "document/Pictures.h"
#include "foundation/Files.h"
#include "foundation/Options.h"
#include "foundation/Unicode.h"
#include "language/Spellcheck.h"
#include "language/WordCompletion.h"
#include "platform/Bitmap.h"
#include "shell/ClipLibraryServices.h"
#include "shell/Toolbars.h"
#include "shell/ui/CommandBodies.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/ProgramParts.h"
#include "view/ui/ClipThumbnails.h"
#include "view/ui/DocPreviewer.h"

namespace {

constexpr int ClipLibraryPage = 6;

// The library's tree, scanned again unless the side panel shows it (the panel keeps it
// current); the main window hears of a change.
TClipLibFolder* ClipTree() {
  TClipLibrary& library = ProgramClipLibrary();
  // The tests run left to right: the slot is checked before SidePanel() is used, and a library
  // without a root is scanned even while its page is showing.
  const bool panelShowsIt = SidePanelSlot.IsRegistered() && SidePanel().Shown() &&
                            SidePanel().CurrentPage() == ClipLibraryPage && library.Root() != nullptr;
  if (!panelShowsIt && library.Rescan(&ProgramPreviewCache()) != 0)
    if (TMainForm* form = GetMainForm()) form->ClipLibraryRefresh = true;
  return library.Root();
}

// Looks only in the tree already loaded, without a scan, and gives null when there is no tree or
// the clip's folder is not in it.
TClipLibFolder* FolderOf(const AnsiString& clip) {
  TClipLibFolder* root = ProgramClipLibrary().Root();
  return root != nullptr ? root->FindByPath(ExtractFilePath(clip)) : nullptr;
}

// The folder "***" lists: the panel's, else the one of the clip last chosen, else the library's
// own.
AnsiString CurrentClipFolder(TClipLibFolder& root) {
  if (ClipLibraryServicesSlot.IsRegistered()) {
    const AnsiString selected = ClipLibraryServices().SelectedFolder();
    if (!selected.empty()) return selected;
  }
  const TOptions* o = Options();
  // A recent clip whose folder is no longer in the tree falls through to the root's path.
  if (o != nullptr && !o->ClipLib.RecentClip.empty())
    if (TClipLibFolder* folder = root.FindByPath(ExtractFilePath(o->ClipLib.RecentClip))) return folder->Path;
  return root.Path;
}

}  // namespace

// wordStart is written only when there are words; with an empty result the caller's value stays as
// it was.
std::vector<AnsiString> TDocPopupServices::WordCompletions(TDoc& doc, std::int32_t& wordStart) {
  TCompletionResult result;
  CompleteWord(GetSpellcheckManager(), doc, CurrentCompletionSettings(), result);
  if (!result.Words.empty()) wordStart = result.SpanStart.Offset;
  return result.Words;
}

void TDocPopupServices::CompletionAccepted(TDoc& /*doc*/, const AnsiString& /*word*/) {
  // The accepted word is learnt when checking as you type finds it typed correctly.
}

std::vector<AnsiString> TDocPopupServices::FindClips(const view::TClipAbbreviation& abbreviation) {
  TClipLibFolder* root = ClipTree();
  if (root == nullptr) return {};
  std::vector<std::pair<AnsiString, TClipLibFolder*>> found;
  // The current folder matters only for three stars; for other counts an empty path is passed.
  const AnsiString current = abbreviation.Stars == 3 ? CurrentClipFolder(*root) : AnsiString();
  root->CollectMatches(AnsiToWide(abbreviation.Abbreviation), abbreviation.Stars, current, found);
  std::vector<AnsiString> entries;
  for (const auto& [entry, folder] : found)
    if (folder != root || abbreviation.Stars != 2) entries.push_back(entry);  // never the library itself
  return entries;
}

// Lists subfolders first, then files. A file's entry is its name joined directly to the folder's
// Path, so Path must end with its separator.
std::vector<AnsiString> TDocPopupServices::FolderEntries(const AnsiString& path) {
  TClipLibFolder* root = ClipTree();
  TClipLibFolder* folder = root != nullptr ? root->FindByPath(path) : nullptr;
  std::vector<AnsiString> entries;
  if (folder == nullptr) return entries;
  for (const auto& sub : folder->SubFolders) entries.push_back(sub->Path);
  for (const TClipFile& file : folder->Files) entries.push_back(folder->Path + file.Name);
  return entries;
}

bool TDocPopupServices::InsertClip(TDoc& doc, const AnsiString& clip) {
  const TClipLibFolder* folder = FolderOf(clip);
  const bool picture = PictureTypeOfExtension(clip) != pftNone;
  // The last argument is true only for a clip that is not a picture and lies in the symbols part
  // of the library; a picture there is inserted with false, as is a clip whose folder is unknown.
  return InsertClipFile(doc, clip, !picture && folder != nullptr && folder->IsInSymbols());
}

// True needs the option on, every entry to be a file and at least one to come from the images or
// symbols folders. An empty list gives false.
bool TDocPopupServices::ShowsClipThumbnails(const std::vector<AnsiString>& clips) {
  const TOptions* o = Options();
  if (o == nullptr || !o->ClipLib.Thumbnails) return false;
  bool special = false;
  for (const AnsiString& clip : clips) {
    // One empty entry or one folder, known by its closing slash, rules thumbnails out for the
    // whole list, even after a special clip was found.
    if (clip.empty() || clip.back() == '/') return false;
    const TClipLibFolder* folder = FolderOf(clip);
    if (folder != nullptr && (folder->IsInImages() || folder->IsInSymbols())) special = true;
  }
  return special;
}

bool TDocPopupServices::ClipThumbnail(const AnsiString& clip, TBitmap& bitmap) {
  const TClipLibFolder* folder = FolderOf(clip);
  return folder != nullptr && ProgramPreviewCache().GetPreview(clip, *folder, bitmap);
}

void TDocPopupServices::PreviewClip(const AnsiString& clip) {
  TBitmap bitmap;
  // The extension decides the route: pictures are read directly within the cache's size limit,
  // anything else is loaded as a document and its first page drawn to the screen's size.
  if (PictureTypeOfExtension(clip) != pftNone) {
    // A picture that cannot be read shows nothing.
    if (ReadClipPicture(clip, ProgramPreviewCache().MaxFileSize, bitmap)) ShowPicturePreview(bitmap, clip, true);
    return;
  }
  TDocPreviewer previewer;
  if (!previewer.LoadFile(clip)) return;
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize size = screen != nullptr ? screen->size() : QSize(1024, 768);
  if (previewer.DrawFirstPage(bitmap, size.width(), size.height())) ShowPicturePreview(bitmap, clip, false);
}

bool TDocPopupServices::ClipFolderPicture(const AnsiString& path, TBitmap& bitmap) {
  TClipLibFolder* root = ProgramClipLibrary().Root();
  const TClipLibFolder* folder = root != nullptr ? root->FindByPath(path) : nullptr;
  if (folder == nullptr) return false;
  // The pictures of the favourites' folders: symbols, images, any other.
  const TCommandId command = folder->IsInSymbols() ? 1000001040 : folder->IsInImages() ? 1000001020 : 1000001000;
  // Static, so the table is built on the first call that gets here and reused afterwards.
  static const TToolbarImageTable pictures;
  const int index = pictures.IndexOfCommand(command);
  // The pictures lie side by side, 16 pixels each. Index 5 takes columns 80 to 95, so the strip
  // must be at least 96 wide; a narrower one gives false before bitmap is touched.
  if (index < 0 || pictures.Normal16.Width() < (index + 1) * 16) return false;
  bitmap = TBitmap(16, 16, 24);
  // Rows below the strip's height are filled with the transparent colour instead of being read
  // past its end.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      bitmap.SetPixelColor(x, y, y < pictures.Normal16.Height() ? pictures.Normal16.PixelColor(index * 16 + x, y)
                                                                 : ToolbarTransparentColor);
  return true;
}

// One shared object, made at the first call and kept until the program ends.
TDocPopupServices& DocPopupServices() {
  static TDocPopupServices services;
  return services;
}
