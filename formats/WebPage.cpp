/*
 * Gathers a document's pictures, gives each an image file name, and saves the document as a web
 * page that uses them. All names come from one shared TWebImageNaming, whose counter moves on with
 * each name taken. Collect fills Images first; ChooseAll, NumberFromOne and Rename then change
 * formats and names in place. NumberFromOne takes each extension from the format of that moment,
 * so formats are chosen before it. Save lends the image descriptions to the writer through a job
 * and takes them back, which keeps the plan usable afterwards.
 */
#include "formats/WebPage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <map>

#include "docfiles/DocSave.h"
#include "document/Document.h"

namespace {

bool Exists(const AnsiString& path) {
  struct stat st {};
  // lstat does not follow links, so a symbolic link counts as an existing file even when its
  // target is gone.
  return ::lstat(path.c_str(), &st) == 0;
}

AnsiString WithoutExt(const AnsiString& name) {
  const std::size_t slash = name.rfind('/');
  const std::size_t dot = name.rfind('.');
  // A dot in a folder name is no extension: "a.b/page" comes back whole, while "a.b/page.htm"
  // loses ".htm".
  if (dot == AnsiString::npos || (slash != AnsiString::npos && dot < slash)) return name;
  return name.substr(0, dot);
}

AnsiString FolderOf(const AnsiString& path) {
  const std::size_t slash = path.rfind('/');
  return slash == AnsiString::npos ? AnsiString() : path.substr(0, slash + 1);
}

// A file of that name can be made: it exists, or it can be created (and is removed again).
bool CanCreate(const AnsiString& path) {
  if (path.empty() || path.back() == '/') return false;
  if (Exists(path)) return true;
  // O_EXCL makes the open fail if the file appeared after the check above, so the unlink below can
  // only follow a file created here.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(path.c_str());
  return true;
}

}  // namespace

const char* WebImageExtension(int format) {
  switch (format) {
    case TImageInfo::fmtGif: return ".gif";
    case TImageInfo::fmtJpeg: return ".jpg";
    default: return ".png";
  }
}

AnsiString NextImageFileName(TWebImageNaming& n) {
  AnsiString name;
  // The bound ends the search when every number is taken; the caller then gets the last name
  // tried.
  for (int tries = 0; tries <= MaxWebImageNumber; ++tries) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%05d", static_cast<int>(n.Counter));
    AnsiString text = digits;
    // With tick 5123 and counter 7 the name becomes "Img512300007.".
    if (n.Clipboard) text = std::to_string(n.Tick) + text;
    name = n.Folder + "Img" + text + ".";
    // The counter moves before the disk check, so numbers passed over are used up too.
    n.Counter = n.Counter >= MaxWebImageNumber || n.Counter < 1 ? 1 : n.Counter + 1;
    if (n.Restart) break;
    const AnsiString stem = name.substr(0, name.size() - 1);
    if (!Exists(stem + ".png") && !Exists(stem + ".gif") && !Exists(stem + ".jpg")) break;
  }
  return name;
}

void TWebPagePlan::Collect(TDoc& doc, const TDocRange* range) {
  std::vector<std::int32_t> pars;
  if (range != nullptr) {
    for (std::int32_t i = range->Start.Par; i <= range->End.Par && i < doc.ParCount(); ++i) pars.push_back(i);
  } else {
    for (int story : {stMain, stFootnotes, stEndnotes})
      for (std::int32_t i = doc.StoryStart(story); i <= doc.StoryEnd(story) && i < doc.ParCount(); ++i)
        if (doc.StoryCounts[static_cast<std::size_t>(story)] > 0 || story == stMain) pars.push_back(i);
  }
  // A handle already in Images returns early, so a picture used twice takes one name. One that
  // cannot be described takes no number.
  auto add = [&](std::int32_t handle) {
    for (const TWebImage& image : Images)
      if (image.Handle == handle) return;
    TSavedPicture picture;
    if (!SaveServices().DescribePicture(doc, handle, picture)) return;
    TWebImage image;
    image.Handle = handle;
    image.Info = std::make_unique<TImageInfo>(picture, NextImageFileName(Naming));
    Images.push_back(std::move(image));
  };
  auto scan = [&](const TMemory& content) {
    for (TContentCursor c(content); !c.AtEnd(); c.Next()) {
      if (!c.IsCharacterTag() || (c.Code() != tcPicture && c.Code() != tcObject)) continue;
      std::int32_t handle = c.Value();
      // An object is stored under the handle of its picture, so it shares one image with any
      // direct use of that picture.
      if (c.Code() == tcObject) {
        TSavedObject object;
        if (!SaveServices().DescribeObject(doc, handle, object) || object.Picture == 0) continue;
        handle = object.Picture;
      }
      add(handle);
    }
  };
  for (std::int32_t i : pars) {
    const TPar* par = doc.Par(i);
    if (par == nullptr) continue;
    if (const TPar* label = par->ListLabel.get()) scan(label->Content);
    scan(par->Content);
  }
}

void TWebPagePlan::ChooseAll(int format) {
  for (TWebImage& image : Images) image.Info->ChooseFormat(format);
}

void TWebPagePlan::NumberFromOne() {
  // The copy leaves the kept counter of Naming alone. WithoutExt strips the final dot of
  // "Img00001." before the real extension is added.
  TWebImageNaming fresh = Naming;
  fresh.Counter = 1;
  fresh.Restart = true;
  for (TWebImage& image : Images)
    image.Info->OutputFileName = WithoutExt(NextImageFileName(fresh)) + WebImageExtension(image.Info->Format);
}

bool TWebPagePlan::Rename(std::size_t index, const AnsiString& typed) {
  if (index >= Images.size() || typed.empty()) return false;
  TImageInfo& info = *Images[index].Info;
  AnsiString name = typed;
  const std::size_t slash = name.rfind('/');
  const std::size_t dot = name.rfind('.');
  if (dot == AnsiString::npos || (slash != AnsiString::npos && dot < slash)) name += WebImageExtension(info.Format);
  if (slash == AnsiString::npos) name = FolderOf(info.OutputFileName) + name;
  // Keeping the current name succeeds without touching the disk.
  if (name == info.OutputFileName) return true;
  if (!CanCreate(name)) return false;
  info.OutputFileName = name;
  for (std::size_t i = 0; i < Images.size(); ++i) {
    if (i == index) continue;
    TImageInfo& other = *Images[i].Info;
    // Repeats while the fresh name is again the one just given away.
    for (int tries = 0; other.OutputFileName == name && tries <= MaxWebImageNumber; ++tries)
      other.OutputFileName = WithoutExt(NextImageFileName(Naming)) + WebImageExtension(other.Format);
  }
  return true;
}

int TWebPagePlan::Save(TDoc& doc, const AnsiString& pageFileName, const WideString& title, const WideString& keywords,
                       const WideString& author) {
  RegisterHtmlWriter();
  TWebPageJob job;
  job.Title = title;
  job.Keywords = keywords;
  job.Author = author;
  // From here until the end of Save the Info pointers of Images are empty. The map is keyed by
  // handle, which works because Collect keeps handles unique.
  for (TWebImage& image : Images) job.Images[image.Handle] = std::move(image.Info);
  job.ImageCount = static_cast<std::int32_t>(job.Images.size());
  int result = srNotSaved;
  {
    const TContinuousNoteNumbers continuous(doc);
    TScopedWebPageJob scope(job);
    const AnsiString ownName = doc.FileName;
    const int ownHandle = doc.FileHandle;
    // The document carries the page's name only during the save; its own name and handle are put
    // back right after.
    doc.FileName = pageFileName;
    doc.FileHandle = -1;
    TDocSavingOptions options;
    options.Range = WholeDocumentRange(doc);
    options.Format = dfRtf;
    options.Flags = sfCopy | sfWebPage;
    options.OriginalFileName = ownName;
    result = SaveToFile(doc, options);
    doc.FileName = ownName;
    doc.FileHandle = ownHandle;
  }
  for (TWebImage& image : Images) image.Info = std::move(job.Images[image.Handle]);
  return result;
}
