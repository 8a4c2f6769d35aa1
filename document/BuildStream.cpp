// Another document (a scratch document loaded from the clipboard, a file or the Zivire Reza)
// turned into an insertion stream for this one: its styles mapped and imported, its sections,
// fields, pictures and lists taken over under this document's handles, its notes and headers
// and footers inserted into this document's stories.
#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "document/Document.h"
#include "document/Editing.h"
#include "document/EditingSeams.h"
#include "document/Fields.h"
#include "document/FormatSubOperations.h"
#include "document/InsertStream.h"
#include "document/Lists.h"
#include "document/Pictures.h"
#include "document/SubOperation.h"
#include "foundation/Content.h"
#include "foundation/Styles.h"

namespace {

constexpr std::int32_t PlainTextFormat = 6;

// The plain text of a paragraph without its mark, special characters in their 8-bit form.
void AppendPlainText(const TPar& par, TMemory& out) {
  const std::int32_t n = std::max(par.CharCount() - 1, 0);
  for (std::int32_t i = 0; i < n; ++i) {
    const std::uint8_t c = par.PlainText[i];
    if (c >= 32) {
      out.AppendByte(c);
    } else if (const std::uint8_t b = AnsiOfSpecialChar(c); b != 0) {
      out.AppendByte(b);
    } else if (c == pcWideChar) {
      out.AppendByte('?');
    }
  }
}

// Moves the objects a source document's content names into the target, under new handles.
class THandover {
 public:
  THandover(TDoc& target, TDoc& source) : target_(target), source_(source) {}
  ~THandover() { CloseFieldSlots(); }
  THandover(const THandover&) = delete;
  THandover& operator=(const THandover&) = delete;

  void TakePictures() {
    for (auto& object : source_.Pictures) {
      const std::int32_t old = source_.ObjectHandles.HandleOf(object.get());
      source_.ObjectHandles.Unregister(old);
      std::unique_ptr<TDocObject> moved(object.release());
      objects_[old] = target_.AddPicture(std::move(moved));
    }
    source_.Pictures.clear();
  }

  std::int32_t List(std::int32_t handle) {
    if (handle == 0) return 0;
    if (auto it = lists_.find(handle); it != lists_.end()) return it->second;
    TAutoList* list = source_.ListHandles.Resolve(handle);
    std::int32_t fresh = 0;
    for (auto it = source_.Lists.begin(); list != nullptr && it != source_.Lists.end(); ++it) {
      if (it->get() != list) continue;
      source_.ListHandles.Unregister(handle);
      fresh = target_.ListHandles.Register(list);
      target_.Lists.push_back(std::move(*it));
      target_.InsertedLists.push_back(fresh);
      source_.Lists.erase(it);
      break;
    }
    lists_[handle] = fresh;
    return fresh;
  }

  // The paragraph's content with every object tag renamed (sections and fields go to the
  // given lists, to be held by the sub-operation that inserts them).
  void AppendContent(const TPar& par, std::int32_t charLimit, TMemory& out,
                     std::vector<std::unique_ptr<TSection>>& sections, std::vector<TOwnedPtr<TField>>& fields) {
    std::int32_t chars = 0;
    for (TContentCursor c(par.Content); !c.AtEnd(); c.Next()) {
      if (c.IsCharacter() && chars >= charLimit) break;
      if (!c.IsTag()) {
        const std::int32_t take = std::min(c.RunLength(), charLimit - chars);
        out.AppendBlock(c.RunData(), take);
        chars += take;
        if (take < c.RunLength()) break;
        continue;
      }
      std::int32_t value = c.Value();
      switch (c.Code()) {
        case tcSectionBreak: value = Section(value, sections); break;
        case tcPicture:
        case tcObject: value = objects_.count(value) != 0 ? objects_[value] : 0; break;
        case tcExtentStart:
        case tcExtentEnd: value = Field(value, fields); break;
        default: break;
      }
      AppendTag(out, c.Code(), value);
      if (c.IsCharacterTag()) ++chars;
    }
  }

  TParFormat Format(const TPar& par, const std::vector<std::int32_t>& styleMap) {
    TParFormat f = par.Format;
    if (f.ParStyle >= 0 && f.ParStyle < static_cast<std::int32_t>(styleMap.size()))
      f.ParStyle = styleMap[static_cast<std::size_t>(f.ParStyle)];
    else
      f.ParStyle = 0;
    f.List = List(f.List);
    return f;
  }

  // The fields still in the source are not taken over.
  void ForgetRest() {
    CloseFieldSlots();
    for (auto& field : source_.Fields) source_.FieldHandles.UnregisterObject(field.get());
    source_.Fields.clear();
  }

 private:
  std::int32_t Section(std::int32_t handle, std::vector<std::unique_ptr<TSection>>& out) {
    if (auto it = sections_.find(handle); it != sections_.end()) return it->second;
    TSection* section = source_.ResolveSection(handle);
    std::int32_t fresh = 0;
    for (std::int32_t i = 0; section != nullptr && i < source_.SectionCount(); ++i) {
      if (source_.Sections[static_cast<std::size_t>(i)].get() != section) continue;
      std::unique_ptr<TSection> moved = source_.RemoveSection(i);
      source_.SectionHandles.Unregister(handle);
      moved->Doc = &target_;
      fresh = target_.SectionHandles.Register(moved.get());
      out.push_back(std::move(moved));
      break;
    }
    sections_[handle] = fresh;
    return fresh;
  }

  std::int32_t Field(std::int32_t handle, std::vector<TOwnedPtr<TField>>& out) {
    if (auto it = fields_.find(handle); it != fields_.end()) return it->second;
    TField* field = source_.FieldHandles.Resolve(handle);
    std::int32_t fresh = 0;
    if (field != nullptr) {
      // Where each field of the source stands, found once; a field taken leaves its slot
      // empty until the handover ends, so that taking one moves no other.
      if (!fieldSlotsBuilt_) {
        for (std::size_t i = 0; i < source_.Fields.size(); ++i) fieldSlots_[source_.Fields[i].get()] = i;
        fieldSlotsBuilt_ = true;
      }
      if (auto slot = fieldSlots_.find(field); slot != fieldSlots_.end()) {
        source_.FieldHandles.Unregister(handle);
        fresh = target_.FieldHandles.Register(field);
        out.push_back(std::move(source_.Fields[slot->second]));
        fieldSlots_.erase(slot);
      }
    }
    fields_[handle] = fresh;
    return fresh;
  }

  // The slots of the fields taken go.
  void CloseFieldSlots() {
    if (!fieldSlotsBuilt_) return;
    auto& fields = source_.Fields;
    fields.erase(std::remove_if(fields.begin(), fields.end(), [](const auto& f) { return f.get() == nullptr; }),
                 fields.end());
    fieldSlots_.clear();
    fieldSlotsBuilt_ = false;
  }

  TDoc& target_;
  TDoc& source_;
  std::map<std::int32_t, std::int32_t> objects_, sections_, fields_, lists_;
  std::unordered_map<const TField*, std::size_t> fieldSlots_;
  bool fieldSlotsBuilt_ = false;
};

// Each source style's index in the target's style list: the same stored name, else the same
// display name; the used styles without a match are imported first (one undoable change of the
// style list). -1 stays for styles of neither.
std::vector<std::int32_t> MapStyles(TDoc& target, TDoc& source, const std::vector<std::int32_t>& used) {
  std::vector<std::int32_t> map;
  if (target.Styles == nullptr || source.Styles == nullptr) return map;
  const TStyleList& from = *source.Styles;
  auto find = [&](const TStyleList& in, std::int32_t i) {
    std::int32_t at = in.IndexOfName(from[i].Name);
    if (at < 0) at = in.IndexOfDisplayName(from[i].DisplayName);
    return at;
  };
  std::vector<std::int32_t> missing;
  for (const std::int32_t i : used)
    if (from.ValidIndex(i) && find(*target.Styles, i) < 0) missing.push_back(i);
  if (!missing.empty()) {
    auto copy = std::make_unique<TStyleList>(&target);
    copy->Assign(*target.Styles);
    TImportStylesInfo import(&from);
    import.Mode = 1;
    import.ReplaceListedOnly = 1;
    import.ToImport = missing;
    if (copy->ImportStyles(import, false) && (!import.Added.empty() || !import.Replaced.empty())) {
      auto info = std::make_unique<TFormatStyleListInfo>();
      info->OtherStyles = MakeOwned(copy.release());
      info->ChangedStyles = import.Replaced;
      auto op = std::make_unique<TFormatStyleListOperation>(target, std::move(info));
      op->Redo();
      target.AddSubOperation(std::move(op));
    }
  }
  for (std::int32_t i = 0; i < from.Count(); ++i) map.push_back(std::max(find(*target.Styles, i), 0));
  return map;
}

}  // namespace

void TDoc::BuildStreamFromDocument(TDoc& source, std::int32_t wholePars, TMemory& stream) {
  const std::int32_t mainCount = source.StoryCounts[stMain];
  wholePars = std::clamp(wholePars, 0, mainCount);
  const bool hasNext = wholePars < mainCount;
  if (mainCount == 0 || (wholePars == 0 && source.Par(0)->CharCount() == 0)) return;

  if (source.Format == PlainTextFormat) {
    for (std::int32_t p = 0; p < wholePars; ++p) {
      AppendPlainText(*source.Par(p), stream);
      stream.AppendBlock("\r\n", 2);
    }
    if (hasNext) AppendPlainText(*source.Par(wholePars), stream);
    return;
  }

  TDocChangeScope change(*this);
  const std::int32_t taken = wholePars + (hasNext ? 1 : 0);
  std::vector<std::int32_t> styleMap;
  if (wholePars > 0 || mainCount > 1) {
    std::vector<std::int32_t> used;
    for (std::int32_t p = wholePars == 0 ? 1 : 0; p < taken; ++p) used.push_back(source.Par(p)->Format.ParStyle);
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    styleMap = MapStyles(*this, source, used);
  }

  // Complete page settings of the source's last section go to an empty document.
  const TPar* only = StoryCounts[stMain] == 1 ? Par(0) : nullptr;
  source.UpdateSectionIndex();
  const TSection* sourceLast = source.SectionOf(source.StoryEnd(stMain));
  if (only != nullptr && only->CharCount() <= 1 && EditedHeaderFooter == nullptr && sourceLast != nullptr &&
      sourceLast->CompleteSettings != 0) {
    TDocRange main;
    GetMainTextRange(main);
    EditingSeams().FormatSections(*this, sourceLast->Format, main);
    ChangePageSettings(sourceLast->PageSetup, main);
  }

  THandover handover(*this, source);
  handover.TakePictures();
  std::vector<std::unique_ptr<TSection>> mainSections;
  std::vector<TOwnedPtr<TField>> mainFields;

  // Main text.
  for (int k = 0; k < CharFormatFieldCount; ++k) AppendTag(stream, static_cast<std::uint8_t>(k), DefaultCharFormat[k]);
  TParFormat tracked;
  ClearParFormat(tracked);
  for (std::int32_t p = 0; p < wholePars; ++p) {
    const TPar& par = *source.Par(p);
    handover.AppendContent(par, par.CharCount(), stream, mainSections, mainFields);
    const TParFormat format = handover.Format(par, styleMap);
    const bool differs = !SameParFormat(format, tracked);
    AppendStreamBreak(stream, differs ? &format : nullptr);
    if (differs) tracked = format;
  }
  if (hasNext) {
    const TPar& par = *source.Par(wholePars);
    handover.AppendContent(par, std::max(par.CharCount() - 1, 0), stream, mainSections, mainFields);
  }

  // Notes, then headers and footers, each story as a block of whole paragraphs at the start of
  // this document's story. Each block compares formats afresh: its first paragraph always
  // carries its own format, whatever the main text ended with.
  for (const int story : {stFootnotes, stEndnotes, stHeadersFooters}) {
    const std::int32_t first = source.StoryStart(story), last = source.StoryEnd(story);
    if (last < first) continue;
    TMemory block;
    std::vector<std::unique_ptr<TSection>> noSections;
    std::vector<TOwnedPtr<TField>> blockFields;
    TParFormat blockTracked;
    ClearParFormat(blockTracked);
    for (std::int32_t p = first; p <= last; ++p) {
      const TPar& par = *source.Par(p);
      handover.AppendContent(par, par.CharCount(), block, noSections, blockFields);
      const TParFormat format = handover.Format(par, styleMap);
      const bool differs = !SameParFormat(format, blockTracked);
      AppendStreamBreak(block, differs ? &format : nullptr);
      if (differs) blockTracked = format;
    }
    const TDocPosition caret = Caret;
    const TCharFormat selFormat = SelCharFormat;
    {
      TFlagScope notes(*this, dsNotesBlockInsert, true);
      for (auto& field : blockFields) PendingStreamFields.push_back(std::move(field));
      TDocPosition at;
      MakePosition(StoryStart(story), 0, at);
      InsertStream(block, at, last - first + 1, static_cast<std::uint8_t>(story), 0);
    }
    Caret = caret;
    SelCharFormat = selFormat;
  }

  handover.ForgetRest();
  for (auto& section : mainSections) PendingStreamSections.push_back(std::move(section));
  for (auto& field : mainFields) PendingStreamFields.push_back(std::move(field));
}
