// The RTF reader's stories, fields and bookmarks: headers and footers, footnotes and endnotes,
// fields with their instructions and results, bookmark starts and ends.
#include <algorithm>
#include <cstring>

#include "docfiles/RtfReader.h"
#include "document/FieldInstr.h"
#include "document/Fields.h"
#include "document/Section.h"
#include "foundation/Constant.h"
#include "foundation/Content.h"
#include "foundation/Fonts.h"
#include "foundation/Unicode.h"

namespace {

// Reads headers, footers and notes into paragraph lists of their own, and fields and bookmarks as
// pairs of extent tags in the text. BeginSideText and EndSideText bracket a side text: they set
// the interrupted paragraph, format and open extents aside and bring them back, while the finished
// paragraphs move to ctx_.StoryPars. A field or bookmark is registered for a handle, owned by
// doc.Fields and kept in ctx_.OpenExtents from its start tag until its end tag is written.
// ReadField parses its whole group, during which ReadFieldInstruction sets CurrentField, and then
// supplies what a field without result text needs.
constexpr std::uint8_t ftToc = 13;
constexpr std::uint8_t ftIncludePicture = 67;
constexpr std::uint8_t ftPrivate = 77;
constexpr std::uint8_t ftHyperlink = 88;

// Every byte from 'a' upwards counts, including those above 0x7F, so accented letters do not split
// a word. Digits, blanks and backslashes end one.
bool IsWordByte(std::uint8_t c) { return (c >= 'A' && c <= 'Z') || c >= 'a'; }

AnsiString AsciiUpper(AnsiString text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// \header and \headerr share a slot, as do \footer and \footerr. Any code not listed lands in the
// first-page footer, so only header and footer words may be passed.
int HeaderFooterSlotOf(int code) {
  switch (code) {
    case kw_headerl: return hfEvenHeader;
    case kw_header: case kw_headerr: return hfHeader;
    case kw_footerl: return hfEvenFooter;
    case kw_footer: case kw_footerr: return hfFooter;
    case kw_headerf: return hfFirstHeader;
    default: return hfFirstFooter;
  }
}

bool EndsWith(const TPar* par, std::uint8_t code) {
  return par->CharCount() > 0 && par->PlainText.Data()[par->CharCount() - 1] == code;
}

// Removes the first extent tag of that code and value from the content; false when none.
bool RemoveExtentTag(TPar* par, std::uint8_t code, std::int32_t handle) {
  for (TContentCursor c(par->Content); !c.AtEnd(); c.Next()) {
    if (c.IsTag() && c.Code() == code && c.Value() == handle) {
      // The content is put together again from the parts before and after the tag. The cursor
      // walks the old content, so the function returns at once after the change.
      TMemory rebuilt;
      rebuilt.AppendBlock(par->Content.Data(), c.Offset());
      rebuilt.AppendBlock(par->Content.Data() + c.Offset() + ContentTagSize,
                          par->Content.Size() - c.Offset() - ContentTagSize);
      par->Content.SetSize(0);
      par->Content.AppendBlock(rebuilt.Data(), rebuilt.Size());
      return true;
    }
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Side texts

void TRtfReader::BeginSideText(TSideText& saved, std::vector<std::unique_ptr<TPar>>& pars) {
  // The side text starts in the character format now in force; CharFormat is saved but not reset.
  saved.Char = CharFormat;
  saved.SkipText = skipText_;
  saved.Target = TargetPars;
  saved.Par = ctx_.CurrentPar;
  saved.StackSize = stack_.size();
  // The swap leaves the list empty, so closing the side text's extents cannot end fields or
  // bookmarks of the interrupted text.
  saved.OpenExtents.swap(ctx_.OpenExtents);
  ++sideTextDepth_;
  // Set before NewPar, so that the first paragraph goes into pars and not into the text being
  // interrupted.
  TargetPars = &pars;
  TPar* par = NewPar();
  par->Format = ctx_.DefaultParFormat;
  par->Format.WidowControl = WidowControl ? 1 : 0;
  ctx_.CurrentPar = par;
  // The paragraph needs tags only for the fields in which the current format differs from the
  // document's default.
  for (int f = CharFormatFieldCount - 1; f >= 0; --f)
    if (CharFormat[f] != ctx_.DefaultCharFormat[f]) AppendTag(par->Content, static_cast<std::uint8_t>(f), CharFormat[f]);
}

void TRtfReader::EndSideText(TSideText& saved) {
  --sideTextDepth_;
  // Extents the side text left open end with it.
  if (!ctx_.OpenExtents.empty()) CloseOpenExtents(ctx_);
  ctx_.OpenExtents.swap(saved.OpenExtents);
  while (stack_.size() > saved.StackSize) stack_.pop_back();
  // The target and paragraph go back first, so that the format tags below land in the interrupted
  // paragraph.
  TargetPars = saved.Target;
  ctx_.CurrentPar = saved.Par;
  tagRun_ = {};
  // Compares the format the side text ended with to the saved one, so it has to run before
  // CharFormat is overwritten.
  for (int f = CharFormatFieldCount - 1; f >= 0; --f)
    if (saved.Char[f] != CharFormat[f]) AppendTag(ctx_.CurrentPar->Content, static_cast<std::uint8_t>(f), saved.Char[f]);
  CharFormat = saved.Char;
  skipText_ = saved.SkipText;
}

TPar* TRtfReader::PreviousPar() {
  if (TargetPars != nullptr) {
    // The current paragraph is the last in the list, so with three paragraphs the one at index 1
    // is returned. With only one, the current paragraph itself comes back, which ReadField uses to
    // see that there is no earlier one.
    return TargetPars->size() >= 2 ? (*TargetPars)[TargetPars->size() - 2].get() : ctx_.CurrentPar;
  }
  TDoc& doc = ctx_.Doc;
  const std::int32_t index = ctx_.CurrentPar->Index();
  return index > 0 ? doc.Par(index - 1) : ctx_.CurrentPar;
}

// ---------------------------------------------------------------------------------------------
// Headers, footers and notes

void TRtfReader::ReadHeaderFooter(int code) {
  // Neither a restricted text nor another side text holds a header or footer.
  if (Restricted || sideTextDepth_ > 0) {
    scan_.SkipGroup();
    return;
  }
  TDoc& doc = ctx_.Doc;
  const std::uint16_t flagsBefore = Flags;
  Flags |= rfInHeaderFooter;
  std::vector<std::unique_ptr<TPar>> pars;
  TSideText saved;
  BeginSideText(saved, pars);
  TOwnedPtr<TField> container = MakeField(fkHeaderFooter);
  const std::int32_t handle = doc.FieldHandles.Register(container.get());
  // Inserted at offset 0, ahead of the format tags BeginSideText wrote, so that the container
  // encloses the whole story.
  InsertTag(ctx_.CurrentPar->Content, 0, tcExtentStart, handle);
  tagRun_ = {};

  // No formatting scope is asked for, because BeginSideText has already saved the format that
  // EndSideText restores.
  ParseGroup(false);

  // The paragraph opened by a final paragraph mark goes.
  if (!pars.empty() && pars.back()->CharCount() == 0) pars.pop_back();
  if (!pars.empty()) {
    TPar* last = pars.back().get();
    ctx_.CurrentPar = last;
    // Extents still open are closed before the container's end tag is appended, which keeps them
    // inside it.
    if (!ctx_.OpenExtents.empty()) CloseOpenExtents(ctx_);
    if (!EndsWith(last, pcParEnd)) {
      AppendTag(last->Content, tcSpecialChar, pcParEnd);
      last->PlainText.AppendByte(pcParEnd);
    }
    AppendTag(last->Content, tcExtentEnd, handle);
    // The section only points at the container and doc.Fields owns it, so the pointer is taken
    // before the move below. A later group for the same slot replaces the pointer.
    if (!doc.Sections.empty()) doc.Sections.back()->HeaderFooters[static_cast<std::size_t>(HeaderFooterSlotOf(code))] = container.get();
    doc.Fields.push_back(std::move(container));
    // Story numbers start at 1 here, the array at 0.
    auto& story = ctx_.StoryPars[stHeadersFooters - 1];
    for (auto& par : pars) story.push_back(std::move(par));
    pars.clear();
  } else {
    // Nothing is left: neither the container nor what started in the paragraph that went.
    for (TField* f : ctx_.OpenExtents) {
      // The handle is given up before the erase, which destroys the field.
      doc.FieldHandles.UnregisterObject(f);
      std::erase_if(doc.Fields, [f](const TOwnedPtr<TField>& owned) { return owned.get() == f; });
    }
    ctx_.OpenExtents.clear();
    doc.FieldHandles.UnregisterObject(container.get());
  }
  // CurrentPar must not point into the list that is gone.
  ctx_.CurrentPar = saved.Par;
  EndSideText(saved);
  // Only the header bit returns to its earlier value; other flags changed while the group was read
  // stay changed.
  Flags = static_cast<std::uint16_t>((Flags & ~rfInHeaderFooter) | (flagsBefore & rfInHeaderFooter));
  doc.SetFlag(dsFieldPositionsStale, true);
}

void TRtfReader::ReadFootnote() {
  // A note inside a header, footer or another note is no part of the document.
  if (Restricted || sideTextDepth_ > 0 || (Flags & rfInFieldInstruction) != 0) {
    scan_.SkipGroup();
    return;
  }
  TDoc& doc = ctx_.Doc;
  TPar* par = ctx_.CurrentPar;
  // The reference encloses the paragraph's last character, so an empty paragraph gets a note
  // number to enclose.
  if (par->CharCount() == 0) AppendSpecialChar(pcNoteNumber);
  TOwnedPtr<TField> reference = MakeField(fkNoteReference);
  const std::int32_t referenceHandle = doc.FieldHandles.Register(reference.get());
  reference->AutoNumbered = EndsWith(par, pcNoteNumber) ? 1 : 0;
  // The start tag goes in front of the last character and the end tag after it. In a paragraph of
  // four characters the reference covers the one at index 3. Whether that is a note number decides
  // AutoNumbered just above.
  InsertTag(par->Content, par->ContentOffsetOf(par->CharCount() - 1), tcExtentStart, referenceHandle);
  AppendTag(par->Content, tcExtentEnd, referenceHandle);
  tagRun_ = {};
  // The raw pointer stays usable after ownership passes to doc.Fields; the note and its reference
  // are linked through it in both directions.
  TField* ref = reference.get();
  doc.Fields.push_back(std::move(reference));

  std::vector<std::unique_ptr<TPar>> pars;
  TSideText saved;
  BeginSideText(saved, pars);
  TOwnedPtr<TField> note = MakeField(fkNoteText);
  const std::int32_t noteHandle = doc.FieldHandles.Register(note.get());
  note->NoteReference = ref;
  ref->NoteText = note.get();
  InsertTag(ctx_.CurrentPar->Content, 0, tcExtentStart, noteHandle);
  tagRun_ = {};
  // Cleared so that, after parsing, the flag tells about this note alone: set, it makes an
  // endnote. The earlier value is put back afterwards.
  const std::uint16_t altBefore = Flags & rfAltNote;
  Flags &= static_cast<std::uint16_t>(~rfAltNote);

  ParseGroup(false);

  TPar* last = ctx_.CurrentPar;
  if (!ctx_.OpenExtents.empty()) CloseOpenExtents(ctx_);
  // Unlike a header's, the last paragraph is kept even when empty and gets its end mark without a
  // test.
  AppendTag(last->Content, tcSpecialChar, pcParEnd);
  last->PlainText.AppendByte(pcParEnd);
  AppendTag(last->Content, tcExtentEnd, noteHandle);
  const bool endnote = (Flags & rfAltNote) != 0;
  note->IsEndnote = endnote ? 1 : 0;
  Flags = static_cast<std::uint16_t>((Flags & ~rfAltNote) | altBefore);
  auto& story = ctx_.StoryPars[(endnote ? stEndnotes : stFootnotes) - 1];
  for (auto& p : pars) story.push_back(std::move(p));
  pars.clear();
  doc.Fields.push_back(std::move(note));
  ctx_.CurrentPar = saved.Par;
  EndSideText(saved);
  doc.SetFlag(dsFieldPositionsStale, true);
}

// ---------------------------------------------------------------------------------------------
// Fields

void TRtfReader::ReadField() {
  // Neither skipped text nor another field's instruction may create fields in the document.
  if (skipText_ || (Flags & rfInFieldInstruction) != 0) {
    scan_.SkipGroup();
    return;
  }
  TDoc& doc = ctx_.Doc;
  // A field in the result of another uses the same member, so the outer field is set aside here
  // and put back at the end.
  TField* const savedField = CurrentField;
  CurrentField = nullptr;
  TPar* const parBefore = ctx_.CurrentPar;
  const std::int32_t lengthBefore = parBefore->CharCount();
  const std::uint16_t tocBefore = Flags & rfInTocResult;

  ++fieldDepth_;
  ParseGroup(true);
  --fieldDepth_;

  TField* field = CurrentField;
  if (field != nullptr) {
    bool dropped = false;
    TPar* par = ctx_.CurrentPar;
    // The same paragraph with the same character count means the group gave no result text. Tags
    // do not count as characters, so the field's own start tag does not disturb the test.
    if (par == parBefore && par->CharCount() == lengthBefore) {
      switch (field->FieldType) {
        case ftSymbol: {
          AnsiString fontName;
          std::int32_t code = ParseSymbolInstruction(field->Instruction, fontName);
          // Codes are brought into the range of one UTF-16 unit: 10 becomes 32, and 70000 becomes
          // '?'. Codes from 256 up are appended as wide characters, lower ones as a byte in the
          // chosen font.
          code = std::max<std::int32_t>(code, 32);
          if (code > 0xFFFF) code = '?';  // beyond UTF-16 units: no character
          const std::int32_t oldFont = CharFormat.Font;
          TFontManager* fm = FontManager();
          if (fm != nullptr && !fontName.empty()) SetCharField(cfFont, fm->FindOrAddFont(fontName, DefaultCharset, true));
          if (code >= 256) {
            AppendWideChar(static_cast<WideChar>(code));
          } else {
            const char b = static_cast<char>(code);
            AppendText(&b, 1);
          }
          // The text after the field continues in the font that was current before the symbol.
          SetCharField(cfFont, oldFont);
          break;
        }
        case ftPrivate:
          DropField(field);
          dropped = true;
          break;
        case ftHyperlink:
          // A link without text keeps only a picture that comes right before it.
          if (!MovePictureIntoLink(field)) {
            DropField(field);
            dropped = true;
          }
          break;
        case ftIncludePicture:
          AddPlaceholderPicture();
          break;
        // Any other field without a result shows a question mark, so that its extent holds a
        // character.
        default: {
          const char q = '?';
          AppendText(&q, 1);
          break;
        }
      }
    }
    // DropField removes the field from this list, so a dropped field is not found and gets no end
    // tag.
    auto open = std::find(ctx_.OpenExtents.begin(), ctx_.OpenExtents.end(), field);
    if (open != ctx_.OpenExtents.end()) {
      ctx_.OpenExtents.erase(open);
      if (!dropped) {
        TPar* target = ctx_.CurrentPar;
        // When the result ended with a paragraph mark, the current paragraph is new and empty. The
        // end tag then goes to the paragraph before it, and the field does not reach into the next
        // one.
        if (target->CharCount() == 0 && PreviousPar() != target) target = PreviousPar();
        AppendTag(target->Content, tcExtentEnd, doc.FieldHandles.HandleOf(field));
        tagRun_ = {};
      }
    }
    doc.SetFlag(dsFieldPositionsStale, true);
  }
  Flags = static_cast<std::uint16_t>((Flags & ~rfInTocResult) | tocBefore);
  CurrentField = savedField;
}

// Looks for the start tag in the current paragraph only, which suffices because ReadField calls it
// when no paragraph was begun since. The handle is fetched before it is unregistered, and the last
// step destroys the field, so callers must not use its contents afterwards.
void TRtfReader::DropField(TField* field) {
  TDoc& doc = ctx_.Doc;
  const std::int32_t handle = doc.FieldHandles.HandleOf(field);
  if (handle != 0) RemoveExtentTag(ctx_.CurrentPar, tcExtentStart, handle);
  tagRun_ = {};
  std::erase(ctx_.OpenExtents, field);
  doc.FieldHandles.UnregisterObject(field);
  std::erase_if(doc.Fields, [field](const TOwnedPtr<TField>& f) { return f.get() == field; });
}

// While the flag is set, fields, footnotes and bookmarks met inside the instruction create
// nothing. It is cleared only by the call that set it, so a nested instruction does not end the
// outer one's state.
void TRtfReader::ReadFieldInstruction() {
  const bool wasIn = (Flags & rfInFieldInstruction) != 0;
  Flags |= rfInFieldInstruction;
  AnsiString text;
  ReadGroupText(&text, nullptr);
  if (!wasIn) Flags &= static_cast<std::uint16_t>(~rfInFieldInstruction);
  // One instruction a field; an instruction outside a field group makes nothing.
  if (CurrentField != nullptr || wasIn || fieldDepth_ == 0) return;
  CurrentField = CreateFieldFromInstruction(text, ftAny);
  // Stays set for the result that follows; ReadField puts the earlier value back when the field's
  // group ends.
  if (CurrentField != nullptr && CurrentField->FieldType == ftToc) Flags |= rfInTocResult;
}

TField* TRtfReader::CreateFieldFromInstruction(const AnsiString& text, int type) {
  std::size_t from = 0;
  std::size_t to = text.size();
  while (from < to && static_cast<std::uint8_t>(text[from]) <= 32) ++from;
  while (to > from && static_cast<std::uint8_t>(text[to - 1]) <= 32) --to;
  AnsiString clean;
  clean.reserve(to - from);
  // Control bytes inside the text, such as line ends, are removed without a blank in their place.
  for (std::size_t i = from; i < to; ++i)
    if (static_cast<std::uint8_t>(text[i]) >= 32) clean.push_back(text[i]);
  if (clean.empty()) return nullptr;
  if (type == ftAny) {
    // The first word is looked up without regard to case, so "page \* x" is searched as PAGE.
    // Without a blank the whole text is the word. Table entries "?" are no names and cannot be
    // matched.
    const std::size_t blank = clean.find(' ');
    const AnsiString word = AsciiUpper(clean.substr(0, blank));
    type = -1;
    for (int code = 0; code < FieldTypeCount; ++code) {
      const char* name = FieldNames[code];
      if (std::strcmp(name, "?") != 0 && word == name) {
        type = code;
        break;
      }
    }
    if (type < 0) return nullptr;
  }
  return MakeTypedField(type, clean);
}

TField* TRtfReader::MakeTypedField(int type, AnsiString instruction) {
  TDoc& doc = ctx_.Doc;
  const char* name = type >= 0 && type < FieldTypeCount ? FieldNames[type] : "?";
  if (std::strcmp(name, "?") != 0) {
    std::size_t letters = 0;
    while (letters < instruction.size() && IsWordByte(static_cast<std::uint8_t>(instruction[letters]))) ++letters;
    // The leading word gives way to the name from the table, so "page \* x" is stored as "PAGE \*
    // x".
    instruction.replace(0, letters, name);
  }
  // Switch words of other languages become the English ones, scanning from the end.
  std::size_t end = instruction.size();
  // Working backwards lets a replacement change the length without moving the part still to be
  // scanned. In "PAGE \* abc" end is 11 and start becomes 8, "ABC" is looked up, and the scan goes
  // on from 8. A quotation mark counts as part of its word.
  while (end > 0) {
    const auto c = static_cast<std::uint8_t>(instruction[end - 1]);
    if (!IsWordByte(c) && c != '"') {
      --end;
      continue;
    }
    std::size_t start = end;
    while (start > 0) {
      const auto b = static_cast<std::uint8_t>(instruction[start - 1]);
      if (!IsWordByte(b) && b != '"') break;
      --start;
    }
    if (const char* english = EnglishFieldFormatSwitch(AsciiUpper(instruction.substr(start, end - start))))
      instruction.replace(start, end - start, english);
    end = start;
  }
  TOwnedPtr<TField> field = MakeField(fkField);
  field->FieldType = static_cast<std::uint8_t>(std::clamp(type, 0, 255));
  field->Instruction = instruction;
  const std::int32_t handle = doc.FieldHandles.Register(field.get());
  TField* raw = field.get();
  doc.Fields.push_back(std::move(field));
  // The field stays open from here; its end tag is written when the list entry is closed.
  ctx_.OpenExtents.push_back(raw);
  AppendTag(ctx_.CurrentPar->Content, tcExtentStart, handle);
  tagRun_ = {};
  doc.SetFlag(dsFieldPositionsStale, true);
  return raw;
}

// ---------------------------------------------------------------------------------------------
// Bookmarks

bool TRtfReader::BookmarkNameTaken(const AnsiString& name) {
  // The names already in the document are collected once, at the first question. Later names come
  // in only through this method.
  if (!bookmarkNamesRead_) {
    bookmarkNamesRead_ = true;
    for (const auto& f : ctx_.Doc.Fields)
      if (f != nullptr && f->Kind == fkBookmark) bookmarkNames_.push_back(AsciiUpper(f->Instruction));
    std::sort(bookmarkNames_.begin(), bookmarkNames_.end());
  }
  // Names differing only in ASCII case count as the same: after "Intro", "INTRO" is taken.
  const AnsiString key = AsciiUpper(name);
  auto at = std::lower_bound(bookmarkNames_.begin(), bookmarkNames_.end(), key);
  if (at != bookmarkNames_.end() && *at == key) return true;
  // A free name is claimed by the question itself, so ask once for each new bookmark. Inserting at
  // the lower bound keeps the list sorted for the next search.
  bookmarkNames_.insert(at, key);
  return false;
}

void TRtfReader::ReadBookmarkStart() {
  AnsiString name;
  ReadGroupText(&name, nullptr);
  // The group has been read by now, so leaving early does not upset the scanner. The name test
  // comes last because it claims the name, which a discarded bookmark must not do. The first
  // bookmark of a name wins.
  if ((Flags & (rfInHeaderFooter | rfInFieldInstruction)) != 0 || name.empty() ||
      BookmarkNameTaken(name))
    return;
  TDoc& doc = ctx_.Doc;
  TOwnedPtr<TField> bookmark = MakeField(fkBookmark);
  bookmark->Instruction = name;
  const std::int32_t handle = doc.FieldHandles.Register(bookmark.get());
  ctx_.OpenExtents.push_back(bookmark.get());
  doc.Fields.push_back(std::move(bookmark));
  AppendTag(ctx_.CurrentPar->Content, tcExtentStart, handle);
  tagRun_ = {};
  doc.SetFlag(dsFieldPositionsStale, true);
}

void TRtfReader::ReadBookmarkEnd() {
  AnsiString name;
  ReadGroupText(&name, nullptr);
  if (skipText_ || (Flags & rfInFieldInstruction) != 0) return;
  auto& open = ctx_.OpenExtents;
  // Searched from the most recently opened extent. An end without an open bookmark of exactly that
  // name is ignored.
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    TField* f = *it;
    if (f == nullptr || f->Kind != fkBookmark || f->Instruction != name) continue;
    TPar* target = ctx_.CurrentPar;
    // At the start of an empty paragraph the bookmark ends in the paragraph before, unless it
    // began right here; its end would then come before its start.
    if (target->CharCount() == 0 && !IsObjectAtParagraphStart(ctx_, f)) target = PreviousPar();
    AppendTag(target->Content, tcExtentEnd, ctx_.Doc.FieldHandles.HandleOf(f));
    tagRun_ = {};
    // A reverse iterator's base lies one past its element, hence the step: for the last of three
    // entries, std::next(it).base() is begin() + 2, that same entry.
    open.erase(std::next(it).base());
    return;
  }
}
