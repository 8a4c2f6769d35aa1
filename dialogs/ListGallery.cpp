/*
 * Keeps preset lists as the list definitions of a document of its own, and turns that document
 * into option text and back. Load reads the stored RTF or, failing that, RTF composed here level
 * by level; Distribute then sorts raw pointers to the document's lists into one group per kind.
 * The document owns the lists, so its list vector, the groups and the default places have to
 * change together, as they do in Add, Remove and Move. LoadListGallery brings in the options
 * before first use, and StoreListGallery writes the state back. The adapters at the end answer
 * AutoCorrect from this gallery and find bullet pictures in the clip library.
 */
#include "dialogs/ListGallery.h"

#include <algorithm>
#include <string>

#include "docfiles/DocLoad.h"
#include "docmanager/ClipLibrary.h"
#include "docfiles/DocSave.h"
#include "document/Pictures.h"
#include "platform/AtomicFile.h"
#include "foundation/Memory.h"
#include "foundation/Options.h"
#include "document/Paragraph.h"
#include "foundation/Constant.h"
#include "foundation/Content.h"

namespace {

// One level of a built-in list: a number format, the level text ('%' and a digit 1-9 stand for
// the number of that level; a bullet level's text is its character), the alignment, the
// bullet font (0 Symbol, 1 Wingdings, -1 none), the indents and legal numbering.
struct TGalleryLevel {
  int Format;
  const char* Text;
  // Both indents are in twips; a negative first indent hangs the number to the left of the text.
  int FirstIndent;
  int LeftIndent;
  int Font = -1;
  int Alignment = 0;
  int Legal = 0;
};

// Appends one \listlevel group. The level text is built from escapes of equal width, so its length
// in characters is its size divided by four: "%1." becomes \'00\'2e with the length \'02. The
// closing semicolon is not counted.
void AppendLevel(std::string& rtf, const TGalleryLevel& level) {
  std::string text;
  std::string numbers;
  for (const char* c = level.Text; *c != 0; ++c) {
    if (*c == '%' && c[1] >= '1' && c[1] <= '9') {
      numbers += "\\'" + std::string(1, '0') + std::to_string(text.size() / 4 + 1);
      // The file counts levels from zero, so the digit goes down by one: "%3" is written as \'02.
      text += "\\'0" + std::string(1, static_cast<char>(c[1] - 1));
      ++c;
      continue;
    }
    char hex[8];
    // Without the cast, a bullet above 0x7f could be sign-extended where char is signed and print
    // more than two hex digits, which would break the four-byte width.
    std::snprintf(hex, sizeof hex, "\\'%02x", static_cast<unsigned char>(*c));
    text += hex;
  }
  // Every character of the text is written as an escape of four bytes.
  char length[8];
  std::snprintf(length, sizeof length, "\\'%02x", static_cast<unsigned>(text.size() / 4));
  rtf += "{\\listlevel\\levelnfc" + std::to_string(level.Format) + "\\leveljc" + std::to_string(level.Alignment) +
         "\\levelfollow0\\levelstartat1\\levellegal" + std::to_string(level.Legal) + "{\\leveltext" + length + text +
         ";}{\\levelnumbers" + numbers + ";}";
  if (level.Font >= 0) rtf += "\\f" + std::to_string(level.Font);
  // The tab stop sits at the left indent: with -360 and 720 the number starts at 360 and the text
  // after the tab at 720.
  rtf += "\\fi" + std::to_string(level.FirstIndent) + "\\li" + std::to_string(level.LeftIndent) + "\\jclisttab\\tx" +
         std::to_string(level.LeftIndent) + "}";
}

// Composes the whole gallery as one RTF string. Lists are written in the order bulleted, numbered,
// outline, and that becomes the gallery order; AddPictureBullets counts on a bulleted list coming
// first. Each list takes the next id, which the override table at the end refers to.
AnsiString BuildGalleryRtf() {
  std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset2 Symbol;}{\\f1\\fnil\\fcharset2 Wingdings;}}{\\*\\listtable";
  std::int32_t id = 65536;
  std::vector<std::int32_t> ids;
  auto simple = [&](const TGalleryLevel& level) {
    rtf += "{\\list\\listtemplateid" + std::to_string(id) + "\\listsimple1";
    AppendLevel(rtf, level);
    rtf += "{\\listname ;}\\listid" + std::to_string(id) + "}";
    ids.push_back(id++);
  };
  // An outline list is written without \listsimple1 and with one group for each level passed in,
  // nine in each call below.
  auto outline = [&](const std::vector<TGalleryLevel>& levels) {
    rtf += "{\\list\\listtemplateid" + std::to_string(id);
    for (const TGalleryLevel& level : levels) AppendLevel(rtf, level);
    rtf += "{\\listname ;}\\listid" + std::to_string(id) + "}";
    ids.push_back(id++);
  };
  const struct {
    int Font;
    const char* Bullet;
  } bullets[] = {{0, "\xb7"}, {0, "\xb0"}, {1, "\xa7"}, {1, "\x71"}, {1, "\x76"}, {1, "\xd8"}, {1, "\xfc"}};
  for (const auto& b : bullets) simple({nfBullet, b.Bullet, -360, 720, b.Font});
  const struct {
    int Format;
    const char* Text;
    int Alignment;
  } numbered[] = {{0, "%1.", 0}, {0, "%1)", 0}, {1, "%1.", 2}, {3, "%1.", 0}, {4, "%1)", 0}, {4, "%1.", 0}, {2, "%1.", 2}};
  for (const auto& n : numbered) simple({n.Format, n.Text, -360, 720, -1, n.Alignment});

  static const char* const placeholders[] = {"%1", "%2", "%3", "%4", "%5", "%6", "%7", "%8", "%9"};
  std::vector<std::string> texts;  // keeps the composed level texts alive
  // The levels hold bare pointers into these strings. If the vector grew, the strings would move,
  // and short ones carry their characters inside themselves, so the pointers would dangle. The two
  // loops below keep 18 texts, well under the 64 reserved.
  texts.reserve(64);
  auto keep = [&](std::string text) { return texts.emplace_back(std::move(text)).c_str(); };
  std::vector<TGalleryLevel> levels;
  const int cycle[] = {nfDecimal, nfLowerLetter, nfLowerRoman};
  for (int n = 0; n < 9; ++n) {
    const std::string p = placeholders[n];
    // Levels 1 to 3 read "%1)", 4 to 6 "(%4)" and 7 to 9 "%7.". The format repeats every three
    // levels, so the fifth level is "(%5)" in lower-case letters with a left indent of 1800.
    const char* text = n < 3 ? keep(p + ")") : n < 6 ? keep("(" + p + ")") : keep(p + ".");
    levels.push_back({cycle[n % 3], text, -360, 360 * (n + 1)});
  }
  outline(levels);
  levels.clear();
  const int firsts[] = {-360, -432, -504, -648, -792, -936, -1080, -1224, -1440};
  const int lefts[] = {360, 792, 1224, 1728, 2232, 2736, 3240, 3744, 4320};
  // Grows from level to level, so each text repeats the numbers above it: the third level is
  // "%1.%2.%3.".
  std::string legal;
  for (int n = 0; n < 9; ++n) {
    legal += std::string(placeholders[n]) + ".";
    levels.push_back({nfDecimal, keep(legal), firsts[n], lefts[n]});
  }
  outline(levels);
  levels.clear();
  const struct {
    int Font;
    const char* Bullet;
  } outlineBullets[] = {{1, "\x76"}, {1, "\xd8"}, {1, "\xa7"}, {0, "\xb7"}, {0, "\xa8"},
                        {1, "\xd8"}, {1, "\xa7"}, {0, "\xb7"}, {0, "\xa8"}};
  for (int n = 0; n < 9; ++n)
    levels.push_back({nfBullet, outlineBullets[n].Bullet, -360, 360 * (n + 1), outlineBullets[n].Font});
  outline(levels);
  levels.clear();
  // The final 1 of the second level turns on legal numbering, which shows the Roman article number
  // in Arabic digits: the first section under Article II reads "Section 2.01".
  outline({{nfUpperRoman, "Article %1.", 0, 0},
           {nfDecimalZero, "Section %1.%2", 0, 0, -1, 0, 1},
           {nfLowerLetter, "(%3)", -432, 720},
           {nfLowerRoman, "(%4)", -144, 864},
           {nfDecimal, "%5)", -432, 1008},
           {nfLowerLetter, "%6)", -432, 1152},
           {nfLowerRoman, "%7)", -288, 1296},
           {nfLowerLetter, "%8.", -432, 1440},
           {nfLowerRoman, "%9.", -144, 1584}});
  outline({{nfUpperRoman, "%1.", 0, 0},
           {nfUpperLetter, "%2.", 0, 720},
           {nfDecimal, "%3.", 0, 1440},
           {nfLowerLetter, "%4)", 0, 2160},
           {nfDecimal, "(%5)", 0, 2880},
           {nfLowerLetter, "(%6)", 0, 3600},
           {nfLowerRoman, "(%7)", 0, 4320},
           {nfLowerLetter, "(%8)", 0, 5040},
           {nfLowerRoman, "(%9)", 0, 5760}});
  rtf += "}{\\*\\listoverridetable";
  // Overrides are numbered from 1 in list order, so the list with id 65536 is \ls1.
  for (std::size_t i = 0; i < ids.size(); ++i)
    rtf += "{\\listoverride\\listid" + std::to_string(ids[i]) + "\\listoverridecount0\\ls" + std::to_string(i + 1) + "}";
  rtf += "}\\pard\\plain\\par}";
  return rtf;
}

}  // namespace

const AnsiString& BuiltInListGalleryRtf() {
  static const AnsiString rtf = BuildGalleryRtf();
  return rtf;
}

// Replaces the document before reading into it. When reading fails, Groups still holds pointers
// from the previous document, so a caller that gets false has to load again or call Distribute
// before the groups are used. Text that reads but leaves a kind without lists fails as well.
bool TListGallery::LoadFrom(const AnsiString& rtf) {
  Doc = std::make_unique<TDoc>(true);
  if (rtf.empty() || !LoadMemory(*Doc, rtf.data(), rtf.size(), dfRtf, true)) return false;
  Distribute();
  for (const auto& group : Groups)
    if (group.empty()) return false;
  return true;
}

// Rebuilds the groups from the document's lists, in list order. The pointers do not own anything
// and stay good only while the document keeps those lists.
void TListGallery::Distribute() {
  for (auto& group : Groups) group.clear();
  for (const auto& list : Doc->Lists)
    if (list != nullptr) Groups[static_cast<std::size_t>(list->GetKind())].push_back(list.get());
  // A default is a place within its group, not a gallery index. With seven lists in a group, 0 to
  // 6 are kept and 7 becomes 0.
  for (std::size_t kind = 0; kind < Groups.size(); ++kind)
    if (Defaults[kind] < 0 || Defaults[kind] >= static_cast<std::int32_t>(Groups[kind].size())) Defaults[kind] = 0;
}

// Does nothing once a document exists, which is why Restore drops it first. Defaults and Modified
// have to be set before the call: a stored gallery that reads keeps them, apart from the range
// check, while the fallback resets them.
bool TListGallery::Load(const AnsiString& stored, bool useDefaults) {
  if (Doc != nullptr) return true;
  if (!useDefaults && LoadFrom(stored)) return true;
  // Distribute keeps places that are in range, so those meant for the rejected gallery must be
  // dropped before the built-in lists are grouped.
  Defaults = {};
  Modified = false;
  if (!LoadFrom(BuiltInListGalleryRtf())) {
    // The built-in gallery always reads; an empty gallery is still usable.
    Distribute();
  }
  AddPictureBullets();
  return false;
}

// Inserts straight into the document instead of through Add, so Modified stays false and the
// gallery still counts as the unchanged built-in one.
void TListGallery::AddPictureBullets() {
  if (Doc == nullptr || Doc->Lists.empty() || Doc->Lists.front() == nullptr) return;
  const std::vector<AnsiString> files = GalleryPictureBulletsSlot.Get().PictureFiles();
  if (files.empty()) return;
  // Counts the bulleted lists after the first, which gives the index of the last one while the
  // bulleted lists stand together at the front. With seven of them the first picture list goes in
  // at 6, the next at 7, and the old last list moves behind them.
  std::size_t at = 0;
  for (std::size_t i = 1; i < Doc->Lists.size(); ++i)
    if (Doc->Lists[i] != nullptr && Doc->Lists[i]->GetKind() == lkBulleted) ++at;
  for (const AnsiString& file : files) {
    TDocObject* picture = LoadBulletPicture(*Doc, file);
    if (picture == nullptr) continue;  // not a picture we read: skipped
    TOwnedPtr<TAutoList> list = NewAutoList();
    list->Assign(*Doc->Lists.front());
    TListLevel& level = list->Levels[0];
    level.Picture = picture;
    // The hanging indent makes room for the picture.
    TParFormat& f = level.ParFormat;
    // Widens the hang in steps of 90 until it covers 105 percent of the picture width. Starting
    // from -360 and 720, a width of 500 needs 525 and ends at -540 and 900; the sum stays 360, so
    // the bullet does not shift. Indents that are not set are left alone, since the marker is no
    // measure to calculate with.
    if (f.FirstIndent != NotSet && f.LeftIndent != NotSet)
      while (-static_cast<std::int64_t>(f.FirstIndent) < static_cast<std::int64_t>(picture->ObjWidth) * 105 / 100) {
        f.FirstIndent -= 90;
        f.LeftIndent += 90;
      }
    TAutoList* raw = list.get();
    at = std::min(at, Doc->Lists.size());
    Doc->Lists.insert(Doc->Lists.begin() + static_cast<std::ptrdiff_t>(at), std::move(list));
    Doc->ListHandles.Register(raw);
    ++at;
  }
  // The groups were not touched during the insertions and have to be rebuilt to include the new
  // lists.
  Distribute();
}

TAutoList* TListGallery::PictureBulletList() const {
  for (TAutoList* list : Groups[lkBulleted])
    if (list->Levels[0].Picture != nullptr) return list;
  return DefaultList(lkBulleted);
}

// The document must go first, or Load would return at once. From here until Load has regrouped,
// Groups points at freed lists.
void TListGallery::Restore() {
  Doc.reset();
  Defaults = {};
  Load(AnsiString(), true);
}

AnsiString TListGallery::SaveText() const {
  if (Doc == nullptr) return {};
  // Both flags are set on the kept document for this one save and cleared before the result is
  // checked, so a failed save does not leave them on.
  Doc->SetFlag(dsWriteAllLists, true);
  Doc->SetFlag(dsCompactRtf, true);
  TMemory target;
  TDocSavingOptions save;
  save.ToMemory = 1;
  save.Target = &target;
  save.Format = dfRtf;
  save.Flags = sfCopy;
  save.Range = WholeDocumentRange(*Doc);
  const int result = SaveToFile(*Doc, save);
  Doc->SetFlag(dsWriteAllLists, false);
  Doc->SetFlag(dsCompactRtf, false);
  if (result != srSaved) return {};
  const std::string_view written(reinterpret_cast<const char*>(target.Data()), static_cast<std::size_t>(target.Size()));
  AnsiString text;
  text.reserve(written.size());
  for (std::size_t i = 0; i < written.size(); ++i) {
    // Replaces the backslash and the carriage return together; a line feed after them is copied
    // like any other byte.
    if (written[i] == '\\' && i + 1 < written.size() && written[i + 1] == '\r') {
      text += "\\par ";
      ++i;
      continue;
    }
    text += written[i];
  }
  return text;
}

std::int32_t TListGallery::Count() const { return Doc == nullptr ? 0 : static_cast<std::int32_t>(Doc->Lists.size()); }

TAutoList* TListGallery::List(std::int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return Doc->Lists[static_cast<std::size_t>(index)].get();
}

std::int32_t TListGallery::Find(const TAutoList& list) const {
  for (std::int32_t i = 0; i < Count(); ++i)
    if (List(i) != nullptr && List(i)->SameAs(list, false)) return i;
  return -1;
}

TAutoList* TListGallery::DefaultList(int kind) const {
  if (kind < 0 || kind > 2) return nullptr;
  const auto& group = Groups[static_cast<std::size_t>(kind)];
  const std::int32_t index = Defaults[static_cast<std::size_t>(kind)];
  return index >= 0 && index < static_cast<std::int32_t>(group.size()) ? group[static_cast<std::size_t>(index)] : nullptr;
}

// Takes ownership; without a document the list is simply destroyed.
void TListGallery::Add(TOwnedPtr<TAutoList> list) {
  if (Doc == nullptr || list == nullptr) return;
  const int kind = list->GetKind();
  // After the last list whose kind is not above this one.
  std::size_t at = 0;
  for (std::size_t i = 0; i < Doc->Lists.size(); ++i)
    if (Doc->Lists[i] != nullptr && Doc->Lists[i]->GetKind() <= kind) at = i + 1;
  TAutoList* raw = list.get();
  Doc->Lists.insert(Doc->Lists.begin() + static_cast<std::ptrdiff_t>(at), std::move(list));
  Doc->ListHandles.Register(raw);
  // The new list stands behind all others of its kind in the document, so appending keeps the
  // group in the same order.
  Groups[static_cast<std::size_t>(kind)].push_back(raw);
  Modified = true;
}

// Translates a gallery index into a place within a group, the form in which Defaults is kept. Use
// the outputs only when it returns true, since list and kind may be written before it fails.
bool TListGallery::Locate(std::int32_t index, TAutoList*& list, std::size_t& kind, std::size_t& place) const {
  list = List(index);
  if (list == nullptr) return false;
  kind = static_cast<std::size_t>(list->GetKind());
  const auto& group = Groups[kind];
  const auto it = std::find(group.begin(), group.end(), list);
  if (it == group.end()) return false;
  place = static_cast<std::size_t>(it - group.begin());
  return true;
}

bool TListGallery::Remove(std::int32_t index) {
  TAutoList* list = nullptr;
  std::size_t kind = 0, place = 0;
  if (!Locate(index, list, kind, place) || static_cast<std::int32_t>(place) == Defaults[kind]) return false;
  auto& group = Groups[kind];
  // The default is remembered by pointer because erasing shifts places: with the default at 2,
  // removing place 0 leaves it at 1.
  const TAutoList* defaultList = DefaultList(static_cast<int>(kind));
  group.erase(group.begin() + static_cast<std::ptrdiff_t>(place));
  const auto stays = std::find(group.begin(), group.end(), defaultList);
  Defaults[kind] = stays == group.end() ? 0 : static_cast<std::int32_t>(stays - group.begin());
  // The handle is released while the list still exists; the next line destroys it.
  Doc->ListHandles.UnregisterObject(list);
  Doc->Lists.erase(Doc->Lists.begin() + index);
  Modified = true;
  return true;
}

bool TListGallery::Move(std::int32_t index, int step) {
  TAutoList* list = nullptr;
  std::size_t kind = 0, place = 0;
  if (!Locate(index, list, kind, place) || (step != -1 && step != 1)) return false;
  auto& group = Groups[kind];
  // Signed arithmetic, so that a step back from place 0 gives -1 and is refused instead of
  // wrapping.
  const std::int64_t to = static_cast<std::int64_t>(place) + step;
  if (to < 0 || to >= static_cast<std::int64_t>(group.size())) return false;
  const auto other = static_cast<std::size_t>(to);
  auto& lists = Doc->Lists;
  // Neighbours in a group need not be neighbours in the document, so both are looked up, and this
  // has to happen before the group entries are swapped. Swapping the owning pointers moves no list
  // object, so raw pointers to the lists stay good.
  const auto a = std::find_if(lists.begin(), lists.end(), [&](const auto& l) { return l.get() == group[place]; });
  const auto b = std::find_if(lists.begin(), lists.end(), [&](const auto& l) { return l.get() == group[other]; });
  std::swap(*a, *b);
  std::swap(group[place], group[other]);
  std::int32_t& byDefault = Defaults[kind];
  if (byDefault == static_cast<std::int32_t>(place))
    byDefault = static_cast<std::int32_t>(other);
  else if (byDefault == static_cast<std::int32_t>(other))
    byDefault = static_cast<std::int32_t>(place);
  Modified = true;
  return true;
}

// Takes a gallery index but stores a place: in the built-in gallery without picture bullets, index
// 9 is place 2 of the numbered lists.
void TListGallery::SetDefault(std::int32_t index) {
  TAutoList* list = nullptr;
  std::size_t kind = 0, place = 0;
  if (!Locate(index, list, kind, place)) return;
  Defaults[kind] = static_cast<std::int32_t>(place);
  Modified = true;
}

TListGallery& ProgramListGallery() {
  // Never destroyed: its document would outlive the services a document's end calls on.
  static TListGallery* const gallery = new TListGallery;
  return *gallery;
}

TListGallery& LoadListGallery() {
  TListGallery& gallery = ProgramListGallery();
  if (gallery.Loaded()) return gallery;
  TOptions& options = *Options();
  TInternalOptions& internal = options.Internal;
  // Set before Load, which checks the defaults against the groups and clears both when it falls
  // back.
  gallery.Defaults = {internal.DefBulList, internal.DefNumList, internal.DefOutlList};
  gallery.Modified = internal.LstGal_Modified;
  AnsiString& stored = options.Settings.ListGallery;
  // A stored gallery that did not read has given way to the built-in one.
  if (!gallery.Load(stored, false)) stored.clear();
  // Load may have corrected these values, so the options get them back right away.
  internal.DefBulList = gallery.Defaults[0];
  internal.DefNumList = gallery.Defaults[1];
  internal.DefOutlList = gallery.Defaults[2];
  internal.LstGal_Modified = gallery.Modified;
  return gallery;
}

void StoreListGallery() {
  TListGallery& gallery = ProgramListGallery();
  // A run that never loaded the gallery leaves the stored text and defaults as they are.
  if (!gallery.Loaded()) return;
  TOptions& options = *Options();
  // Modified travels between runs through LstGal_Modified. A gallery read from stored text needs
  // it to be still true here, or its text would be replaced by an empty one.
  options.Settings.ListGallery = gallery.Modified ? gallery.SaveText() : AnsiString();
  options.Internal.DefBulList = gallery.Defaults[0];
  options.Internal.DefNumList = gallery.Defaults[1];
  options.Internal.DefOutlList = gallery.Defaults[2];
  options.Internal.LstGal_Modified = gallery.Modified;
}

// The picture joins the document only after it has loaded, so a failure adds nothing to doc. On
// success doc owns it and the result is a plain reference. An empty file counts as unreadable.
TDocObject* LoadBulletPicture(TDoc& doc, const AnsiString& fileName) {
  std::string data;
  if (platform::ReadWholeFile(fileName, MaxPictureFileSize, data) != 0 || data.empty()) return nullptr;
  const std::vector<std::uint8_t> bytes(data.begin(), data.end());
  auto picture = std::make_unique<TDocPicture>(&doc);
  if (!LoadPicture(*picture, DetectPictureType(bytes.data(), bytes.size(), fileName), bytes)) return nullptr;
  TDocObject* raw = picture.get();
  AddDocObject(doc, std::move(picture));
  return raw;
}

namespace {

class TClipLibraryPictureBullets : public IGalleryPictureBullets {
 public:
  std::vector<AnsiString> PictureFiles() override {
    std::vector<AnsiString> files;
    TClipLibrary& library = ProgramClipLibrary();
    if (library.Root() == nullptr) library.Rescan();
    TClipLibFolder* root = library.Root();
    if (root == nullptr) return files;
    for (const auto& images : root->SubFolders) {
      if (images == nullptr || images->Name != ClipImagesFolder) continue;
      // The outer loop runs over the kind names, so the files come in the order of those names,
      // whatever the order of the folders.
      for (std::size_t kind = 0; kind < BulletKindNames.size(); ++kind)
        for (const auto& folder : images->SubFolders)
          if (folder != nullptr && folder->Name == BulletKindNames[kind])
            for (const TClipFile& file : folder->Files) files.push_back(folder->Path + file.Name);
    }
    return files;
  }
};

class TGalleryAutocorrectSurroundings : public IAutocorrectSurroundings {
 public:
  const TAutoList* BulletList() override { return LoadListGallery().DefaultList(lkBulleted); }
  const TAutoList* PictureBulletList() override { return LoadListGallery().PictureBulletList(); }
  // Prefers a list with the same format and text, then the first with the same format, then the
  // default. In the built-in gallery, format 4 with a text matching neither of its two lists
  // yields the "%1)" one. The result belongs to the gallery and is not a copy.
  const TAutoList* NumberedList(std::int32_t format, const WideString& levelText) override {
    TListGallery& gallery = LoadListGallery();
    const TAutoList* sameFormat = nullptr;
    for (const TAutoList* list : gallery.Groups[lkNumbered]) {
      if (list->Levels[0].NumberFormat != format) continue;
      if (list->Levels[0].Text == levelText) return list;
      if (sameFormat == nullptr) sameFormat = list;
    }
    return sameFormat != nullptr ? sameFormat : gallery.DefaultList(lkNumbered);
  }
};

}  // namespace

IGalleryPictureBullets& ClipLibraryPictureBullets() {
  static TClipLibraryPictureBullets bullets;
  return bullets;
}

IAutocorrectSurroundings& GalleryAutocorrectSurroundings() {
  static TGalleryAutocorrectSurroundings surroundings;
  return surroundings;
}
