// Pictures that INCLUDEPICTURE fields link to, brought in after loading, and picture bullets
// kept in a hidden bookmark. Opening a document fetches nothing unasked: a picture file in the
// document's folder or below loads at once; every other file and every download waits for
// one question for the whole load.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "docfiles/PostLoad.h"
#include "document/Document.h"
#include "document/FieldInstr.h"
#include "document/Fields.h"
#include "document/Lists.h"
#include "document/Pictures.h"
#include "foundation/Content.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/Url.h"

namespace {

// Finishes a loaded document's pictures in two separate passes. UpdateLinkedPictures first gathers
// the picture fields that show nothing yet, sorting their targets into local files and http
// addresses, then asks once, loads and places the pictures, and last unlinks the fields that now
// hold one. A field whose target is refused or cannot be loaded stays a field. ApplyPictureBullets
// takes the pictures out of a bookmark's text and gives them to the list levels that wait for them
// by number.
constexpr std::uint8_t ftIncludePicture = 67;

// The position of a field's first character: its paragraph and the content offset of the
// character after the start tag; false when the field is not in the text.
bool FieldStart(TDoc& doc, std::int32_t handle, std::int32_t& par, std::int32_t& offset) {
  for (std::int32_t p = 0; p < doc.ParCount(); ++p) {
    bool after = false;
    for (TContentCursor c(doc.Par(p)->Content); !c.AtEnd(); c.Next()) {
      if (c.IsTag() && c.Code() == tcExtentStart && c.Value() == handle) {
        after = true;
        continue;
      }
      if (after && c.IsCharacter()) {
        par = p;
        offset = c.Offset();
        return true;
      }
      // Start, end and attribute tags are passed over while looking for the first character;
      // anything else ends the search in this paragraph.
      if (after && c.IsExtentTag()) continue;
      if (after && !c.IsAttributeTag()) break;
    }
    if (after) {
      par = p;
      // -1 means that the start tag was found but no character after it; PlacePicture then inserts
      // instead of replacing.
      offset = -1;
      return true;
    }
  }
  return false;
}

// Absolute path with links and ".." resolved, or empty when the path does not exist. Given
// nullptr, realpath allocates the result, so it is freed here.
AnsiString RealPath(const AnsiString& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return AnsiString();
  AnsiString out(resolved);
  std::free(resolved);
  return out;
}

// "a/b.doc" gives "a", "b.doc" gives "." and "/b.doc" gives "/", where the slash itself has to be
// kept.
AnsiString FolderOf(const AnsiString& fileName) {
  const std::size_t slash = fileName.find_last_of('/');
  return slash == AnsiString::npos ? AnsiString(".") : fileName.substr(0, slash == 0 ? 1 : slash);
}

// Inside the folder or below it (both already resolved).
bool IsBelow(const AnsiString& path, const AnsiString& folder) {
  if (folder.empty() || path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0) return false;
  // The character after the prefix must be a slash: "/docs2/a.png" begins with "/docs" but is not
  // below it. The root already ends in its slash, so it needs no such test.
  return folder == "/" || path[folder.size()] == '/';
}

bool IsRegularFile(const AnsiString& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// One field still to be filled. Either Local or Url is set, not both; Current is null unless the
// field's first character is a picture tag that resolves.
struct TLink {
  TField* Field = nullptr;
  TDocObject* Current = nullptr;
  std::int32_t Par = 0;
  std::int32_t Offset = -1;
  AnsiString Local;  // a file, or
  AnsiString Url;    // an http address
  bool NeedsAsking = false;
};

// Puts the loaded picture in place of the link's current one (or of its first character).
void PlacePicture(TDoc& doc, TLink& link, TDocPicture* picture) {
  const std::int32_t handle = doc.ObjectHandles.HandleOf(picture);
  TPar* par = doc.Par(link.Par);
  TMemory& content = par->Content;
  if (link.Offset < 0) {
    // A field without a character: the picture goes right after its start tag.
    const std::int32_t own = doc.FieldHandles.HandleOf(link.Field);
    for (TContentCursor c(content); !c.AtEnd(); c.Next()) {
      if (c.IsTag() && c.Code() == tcExtentStart && c.Value() == own) {
        InsertTag(content, c.Offset() + c.ItemLength(), tcPicture, handle);
        // The content has just changed under the cursor, so the walk must stop here.
        break;
      }
    }
    par->RebuildPlainText();
  } else if (TContentCursor(content, link.Offset).IsTag()) {
    WriteTag(content.Data() + link.Offset, tcPicture, handle);
    par->RebuildPlainText();
  } else {
    // A text character: that byte gives way to the picture.
    TMemory rebuilt;
    // With Offset 5 in 20 bytes, bytes 0 to 4 are copied, the tag follows, then the 14 bytes from
    // offset 6.
    rebuilt.AppendBlock(content.Data(), link.Offset);
    AppendTag(rebuilt, tcPicture, handle);
    rebuilt.AppendBlock(content.Data() + link.Offset + 1, content.Size() - link.Offset - 1);
    par->SetContent(rebuilt);
  }
  // The old picture is deleted only now that its tag in the text has been replaced.
  if (link.Current != nullptr) doc.DeletePicture(link.Current);
  doc.SetFlag(dsFieldPositionsStale, true);
}

TDocPicture* LoadLinked(TDoc& doc, const AnsiString& file) {
  if (!IsRegularFile(file)) return nullptr;
  return doc.InsertPictureFile(file, pftDetect, 1);
}

}  // namespace

bool ILinkedPictureServices::ConfirmFetch(const std::vector<AnsiString>& targets) {
  AnsiString text = "This document shows pictures from outside its folder:\r\r";
  for (std::size_t i = 0; i < targets.size() && i < 10; ++i) text += targets[i] + "\r";
  if (targets.size() > 10) text += "...\r";
  text += "\rDo you want to load them?";
  return ShowMessageBox(text, mkConfirmation, mbsYesNo) == mrYes;
}

// Tells whether a picture shows nothing worth keeping. One that cannot be drawn counts as blank
// too, so its link is followed.
bool IsPictureBlank(TDocObject& picture) {
  TBitmap bitmap;
  if (!picture.Image->Render24(bitmap) || bitmap.Empty()) return true;
  const std::int32_t h = bitmap.Height();
  const std::size_t rowBytes = static_cast<std::size_t>(bitmap.Width()) * 3;
  for (std::int32_t y = 0; y < h; ++y) {
    // The middle rows are not looked at: with 30 rows, 10 to 20 are skipped, and the others must
    // be pure white.
    if (y >= h / 3 && y <= 2 * h / 3) continue;
    const std::uint8_t* row = bitmap.ScanLine(y);
    for (std::size_t i = 0; i < rowBytes; ++i) {
      if (row[i] != 0xFF) return false;
    }
  }
  return true;
}

void UpdateLinkedPictures(TDocLoadContext& context) {
  TDoc& doc = context.Doc;
  // A document from memory has no folder: relative targets are then skipped, and every absolute
  // one needs asking, because IsBelow is false for an empty folder.
  const AnsiString docFile = context.IsMemorySource() ? AnsiString() : context.Options.FileName;
  const AnsiString folder = docFile.empty() ? AnsiString() : RealPath(FolderOf(docFile));
  const TOptions* options = Options();
  const bool downloads = options == nullptr || options->LoadSave.DnldImgsFromWeb;
  std::vector<TLink> links;
  std::vector<TField*> toUnlink;
  for (auto it = doc.Fields.rbegin(); it != doc.Fields.rend(); ++it) {
    TField* f = it->get();
    if (f == nullptr || f->Kind != fkField || f->FieldType != ftIncludePicture) continue;
    TLink link;
    link.Field = f;
    if (!FieldStart(doc, doc.FieldHandles.HandleOf(f), link.Par, link.Offset)) continue;
    if (link.Offset >= 0) {
      TContentCursor c(doc.Par(link.Par)->Content, link.Offset);
      if (c.IsTag() && c.Code() == tcPicture) link.Current = doc.ObjectHandles.Resolve(c.Value());
    }
    // A picture with visible content is kept as it is; its field is only unlinked and nothing is
    // fetched for it.
    if (link.Current != nullptr && !IsPictureBlank(*link.Current)) {
      toUnlink.push_back(f);
      continue;
    }
    AnsiString target;
    for (const AnsiString& a : SplitFieldInstruction(f->Instruction)) {
      // Pieces that begin with a backslash are switches; the first other one is taken as the
      // target.
      if (!a.empty() && a[0] != '\\') {
        target = a;
        break;
      }
    }
    if (target.empty()) continue;
    TURLComponents parts;
    ParseUrl(target, parts);
    if (parts.Scheme.empty() || parts.IsFile) {
      AnsiString path = parts.IsFile ? (parts.Host.empty() ? AnsiString() : parts.Host) + "/" + parts.Path : target;
      if (!path.empty() && path[0] != '/') {
        if (folder.empty()) continue;  // a relative name without a document folder
        path = folder + "/" + path;
      }
      const AnsiString resolved = RealPath(path);
      if (resolved.empty() || !IsRegularFile(resolved)) continue;
      link.Local = resolved;
      // Tested on the resolved path, so "../a.png" or a symbolic link that leads out of the folder
      // counts as outside.
      link.NeedsAsking = !IsBelow(resolved, folder);
      // Set before the question is asked, so a field that stays linked also carries the resolved
      // path.
      f->Instruction = "INCLUDEPICTURE \"" + QuoteFieldArgument(resolved) + "\"";
    } else if (parts.Scheme == "http" && downloads) {
      link.Url = target;
      link.NeedsAsking = true;
    } else {
      continue;
    }
    links.push_back(std::move(link));
  }
  // The fields were walked from last to first; this restores their order in doc.Fields for the
  // question and the loading.
  std::reverse(links.begin(), links.end());
  // One question for everything that is not beside the document.
  std::vector<AnsiString> asked;
  for (const TLink& l : links) {
    const AnsiString& name = l.Local.empty() ? l.Url : l.Local;
    // A target used by several fields is listed once.
    if (l.NeedsAsking && std::find(asked.begin(), asked.end(), name) == asked.end()) asked.push_back(name);
  }
  ILinkedPictureServices& services = context.Services.LinkedPictures();
  const bool allowed = asked.empty() || services.ConfirmFetch(asked);
  std::vector<std::pair<AnsiString, AnsiString>> fetched;  // address, temporary file
  for (TLink& link : links) {
    // A refusal drops only the links that needed asking; files below the document's folder still
    // load.
    if (link.NeedsAsking && !allowed) continue;
    TDocPicture* picture = nullptr;
    if (!link.Local.empty()) {
      picture = LoadLinked(doc, link.Local);
    } else {
      // Each address is downloaded once per load. A failed download is remembered with an empty
      // file name, so later fields with that address do not try again.
      auto known = std::find_if(fetched.begin(), fetched.end(), [&](const auto& e) { return e.first == link.Url; });
      if (known == fetched.end()) {
        const char* tmp = std::getenv("TMPDIR");
        AnsiString name = AnsiString(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/qvpictureXXXXXX";
        // mkstemp creates the file and writes the unique name into the buffer; only the name is
        // needed afterwards, so the descriptor is closed.
        const int fd = ::mkstemp(name.data());
        if (fd < 0) continue;
        ::close(fd);
        if (!services.DownloadHttpFile(link.Url, name, MaxPictureFileSize, LinkedPictureDownloadSeconds)) {
          ::unlink(name.c_str());
          name.clear();
        }
        known = fetched.insert(fetched.end(), {link.Url, name});
      }
      if (!known->second.empty()) picture = LoadLinked(doc, known->second);
    }
    if (picture == nullptr) continue;
    PlacePicture(doc, link, picture);
    toUnlink.push_back(link.Field);
  }
  // The temporary files go only after all links are done, since several fields may load from the
  // same one.
  for (const auto& [url, file] : fetched) {
    if (file.empty()) continue;
    // Wiped before it goes.
    struct stat st{};
    // Opened without O_TRUNC, so that the zeros are written over the existing bytes.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0) {
      if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const std::vector<char> zeros(65536, 0);
        // A file of 150000 bytes takes writes of 65536, 65536 and 18928. A failed write ends the
        // loop, and the file is still removed.
        for (off_t left = st.st_size; left > 0;) {
          const ssize_t n = ::write(fd, zeros.data(), static_cast<std::size_t>(std::min<off_t>(left, 65536)));
          if (n <= 0) break;
          left -= n;
        }
      }
      ::close(fd);
    }
    ::unlink(file.c_str());
  }
  for (TField* f : toUnlink) UnlinkField(doc, f);
}

void ApplyPictureBullets(TDocLoadContext& context) {
  TDoc& doc = context.Doc;
  TField* mark = nullptr;
  for (const auto& f : doc.Fields) {
    if (f != nullptr && f->Kind == fkBookmark && f->Instruction == "_PictureBullets") {
      mark = f.get();
      break;
    }
  }
  if (mark == nullptr) return;
  const std::int32_t handle = doc.FieldHandles.HandleOf(mark);
  // The pictures between the bookmark's start and end, in order, leave the text.
  std::vector<TDocObject*> pictures;
  // Kept across paragraphs, because the bookmark may start in one and end in another.
  bool inside = false;
  for (std::int32_t p = 0; p < doc.ParCount(); ++p) {
    TPar* par = doc.Par(p);
    bool changed = false;
    TMemory rebuilt;
    for (TContentCursor c(par->Content); !c.AtEnd(); c.Next()) {
      if (c.IsTag() && c.Value() == handle && c.IsExtentTag()) inside = c.Code() == tcExtentStart;
      if (inside && c.IsTag() && c.Code() == tcPicture) {
        // Only the tag leaves the text; the picture object is not deleted, as a list level may
        // point to it below.
        if (TDocObject* o = doc.ObjectHandles.Resolve(c.Value())) pictures.push_back(o);
        changed = true;
        continue;
      }
      rebuilt.AppendBlock(c.Data() + c.Offset(), c.ItemLength());
    }
    if (changed) par->SetContent(rebuilt);
  }
  for (auto& list : doc.Lists) {
    if (list == nullptr) continue;
    for (int l = 0; l < list->UsedLevelCount(); ++l) {
      TListLevel& level = list->Levels[static_cast<std::size_t>(l)];
      if (level.PicturePending == 0) continue;
      const std::int32_t n = level.PictureNumber;
      // PictureNumber counts from 0 in text order: with three pictures, 0 to 2 are taken, and any
      // other number leaves the level's Picture unchanged.
      if (n >= 0 && n < static_cast<std::int32_t>(pictures.size())) level.Picture = pictures[static_cast<std::size_t>(n)];
      // Cleared even when no picture matched, so no used level is left waiting.
      level.PicturePending = 0;
    }
  }
  UnlinkField(doc, mark);
}
