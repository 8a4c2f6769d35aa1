#include "docmanager/ClippyBank.h"

#include <sys/stat.h>

#include <array>
#include <string>
#include <vector>

#include "docfiles/DocLoad.h"
#include "docmanager/ClipboardManager.h"
#include "docmanager/DocDisp.h"
#include "docmanager/PasteOperations.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/DocumentFlags.h"
#include "document/Editing.h"
#include "document/FieldMarks.h"
#include "document/Fields.h"
#include "document/FormatSubOperations.h"
#include "document/InsertStream.h"
#include "document/Lists.h"
#include "document/Section.h"
#include "document/SectionOperations.h"
#include "document/HeaderFooterEdit.h"
#include "document/ListOperations.h"
#include "document/Operation.h"
#include "document/OperationBodies.h"
#include "foundation/DataFolders.h"
#include "foundation/Files.h"
#include "foundation/FormatRecords.h"
#include "foundation/Memory.h"
#include "foundation/Options.h"
#include "foundation/Resources.h"
#include "foundation/Styles.h"
#include "foundation/Unicode.h"

namespace {

bool WiseCutPasteOn() { return Options() == nullptr || Options()->Edit.WiseCutPaste; }
bool ReplaceSelOn() { return Options() == nullptr || Options()->Edit.ReplaceSel; }

TDocPosition Pos(std::int32_t par, std::int32_t offset) {
  TDocPosition p;
  p.Par = par;
  p.Offset = offset;
  return p;
}

// Before the last paragraph mark of the main text.
TDocPosition MainTextEnd(TDoc& doc) {
  const std::int32_t last = doc.StoryEnd(stMain);
  return Pos(last, std::max(0, doc.Par(last)->CharCount() - 1));
}

void GiveLanguage(TDoc& scratch, std::int32_t language) {
  TCharFormat format;
  ClearCharFormat(format);
  format.Language = language;
  TFlagScope quiet(scratch, dsDisplayEnabled, false);
  scratch.SelectAll();
  scratch.FormatFont(nullptr, nullptr, format, 0);
}

// The bank's document: without a window, so that none appears before the user shows the bank
// (the dispatcher gives it its window then), but not hidden: it keeps its undo history.
std::unique_ptr<TDoc> NewBankDocument() {
  auto doc = std::make_unique<TDoc>(true);
  doc->SetFlag(dsHidden, false);
  if (const TOptions* o = Options()) {
    doc->ViewMode = o->ViewMode;
    doc->SavedViewMode = o->ViewMode;
  }
  return doc;
}

bool FileExistsByName(const AnsiString& name) {
  struct stat st{};
  return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The built-in look of the bank (the resource a new templates folder gets its
// "Zivire Reza.rtf" from); nullptr when it cannot be read.
std::unique_ptr<TDoc> BuiltInBankTemplate() {
  const TResourceBlock block = GetResourceData("CLIPPYBANK", "DOCTEMPLATE");
  if (block.Data == nullptr || block.Size == 0) return nullptr;
  auto doc = std::make_unique<TDoc>(true);
  doc->SetFlag(dsTemplateDocument, true);
  if (!LoadMemory(*doc, block.Data, block.Size, dfRtf, true)) return nullptr;
  return doc;
}

// The template "Zivire Reza.rtf" of the templates folder, else the built-in one (the caller
// frees it unless it is an open document); nullptr when neither can be read.
TDoc* BankTemplate(bool& owned) {
  owned = false;
  TDocDispatcher* dispatcher = GetDocDispatcher();
  if (dispatcher != nullptr && FileExistsByName(dispatcher->GetTemplatesFolder() + ClippyBankFileTitle)) {
    TDoc* doc = dispatcher->GetTemplateDoc(ClippyBankFileTitle);
    if (doc != nullptr) {
      owned = !dispatcher->IsOpenDoc(doc);
      return doc;
    }
  }
  std::unique_ptr<TDoc> builtIn = BuiltInBankTemplate();
  owned = builtIn != nullptr;
  return builtIn.release();
}

struct TTemplateHold {
  bool Owned = false;
  TDoc* Doc = BankTemplate(Owned);
  ~TTemplateHold() {
    if (Owned) delete Doc;
  }
};

TClippyBank* (*BankForPaste)() = nullptr;

}  // namespace

AnsiString GetClippyBankFileName() {
  const AnsiString folder = GetDataFolder(dfkUserDocuments);
  return folder.empty() ? AnsiString() : folder + ClippyBankFileTitle;
}

TClippyBank::TClippyBank(TDoc& source) : source_(&source), doc_(std::make_unique<TDoc>(true)) {
  doc_->InitAsNewDocument();
  doc_->DefaultLanguage = source.DefaultLanguage;
  doc_->Format = source.Format;
}

TClippyBank::TClippyBank() : user_(true), doc_(NewBankDocument()) {
  bool loaded = false;
  {
    TTemplateHold hold;
    if (hold.Doc != nullptr) {
      TDocRange all;
      hold.Doc->GetMainTextRange(all);
      std::string rtf;
      if (SaveRangeToMemory(*hold.Doc, all, dfRtf, 0, rtf)) loaded = LoadMemory(*doc_, rtf.data(), rtf.size(), dfRtf, true);
    }
  }
  if (!loaded) doc_->InitAsNewDocument();
  doc_->SetFlag(dsUntitled, true);
  MarkAsBank();
}

TClippyBank::~TClippyBank() = default;

void TClippyBank::MarkAsBank() {
  if (source_ != nullptr) return;
  doc_->FileName = ClippyBankDocName;
  doc_->SetFlag(dsClippyBank, true);
}

bool TClippyBank::LoadBankFile(const AnsiString& fileName) {
  if (fileName.empty() || !FileExistsByName(fileName)) return false;
  std::unique_ptr<TDoc> doc = NewBankDocument();
  doc->SetFlag(dsClippyBank, true);
  TDocOpeningOptions options;
  options.Source = dsFile;
  options.Format = dfDetect;
  options.FileName = fileName;
  options.TrustedSource = true;
  options.NoCopyQuestion = true;
  options.WholeDocument = true;
  if (!doc->Load(options)) return false;
  doc->Format = dfRtf;
  doc->Modified = 0;
  doc->SetFlag(dsUntitled, false);
  doc_ = std::move(doc);
  MarkAsBank();
  return true;
}

bool TClippyBank::IsEmpty() const {
  TDoc& doc = const_cast<TDoc&>(*doc_);
  return doc.StoryEnd(stMain) == 0 && doc.Par(0)->CharCount() <= 1;
}

bool TClippyBank::HasContent() const { return !IsEmpty() || doc_->Par(0)->Format.List != 0; }

bool TClippyBank::AppendSelection(TDoc& source, const std::vector<std::int32_t>* emptyRows) {
  const TCompoundFragment selection = source.Selection;
  // The window lists a rectangle's empty rows by the range before them: the rows in front of
  // a range are those after the range before it (or before the first range), those after
  // the last range follow it.
  bool block = selection.BlockSelection != 0 && emptyRows != nullptr;
  // A list that does not fit this selection (left from another rectangle) is not used.
  if (block)
    for (std::int32_t entry : *emptyRows) block = block && entry >= -1 && entry < selection.Count();
  auto rowsAfterIndex = [&](std::int32_t index) {
    std::int32_t k = 0;
    if (block)
      for (std::int32_t entry : *emptyRows) k += entry == index ? 1 : 0;
    return k;
  };
  std::int32_t lastDone = -1;
  for (std::int32_t i = 0; i < selection.Count(); ++i)
    if (!IsRangeEmpty(*selection.GetRange(i))) lastDone = i;
  std::int32_t pendingRows = 0;
  for (std::int32_t i = 0; i < selection.Count(); ++i) {
    pendingRows += rowsAfterIndex(i - 1);
    if (IsRangeEmpty(*selection.GetRange(i))) continue;
    const TCompoundFragment saved = source.Selection;
    source.Selection = selection;
    const bool ok = AppendRange(source, i, pendingRows, i == lastDone ? rowsAfterIndex(i) : 0);
    pendingRows = 0;
    source.Selection = saved;
    if (!ok) return false;
  }
  return true;
}

namespace {

// One CR LF when the paragraph before the position holds text, then one more for every
// empty row.
TMemory ParagraphBreaks(bool paragraphHasText, std::int32_t emptyRows) {
  TMemory crlf;
  for (std::int32_t i = (paragraphHasText ? 0 : 1); i <= emptyRows; ++i) crlf.AppendBlock("\r\n", 2);
  return crlf;
}

}  // namespace

bool TClippyBank::AppendRange(TDoc& source, std::int32_t index, std::int32_t rowsBefore, std::int32_t rowsAfter) {
  TDoc& bank = *doc_;
  const TDocRange range = *source.Selection.GetRange(index);
  std::string rtf;
  if (!SaveRangeToMemory(source, range, dfRtf, 0, rtf)) return false;
  TDoc scratch(true);
  std::int32_t paragraphs = 0;
  if (!LoadScratchDocument(scratch, rtf, dfRtf, paragraphs)) return false;
  if (bank.DefaultLanguage != 0) GiveLanguage(scratch, bank.DefaultLanguage);

  if (!user_) {
    // The temporary clip document keeps no history.
    TMemory stream;
    bank.BuildStreamFromDocument(scratch, paragraphs, stream);
    TDocPosition end = MainTextEnd(bank);
    if (end.Offset > 0 || rowsBefore > 0) {
      bank.InsertText(ParagraphBreaks(end.Offset > 0, rowsBefore), end, 0);
      end = MainTextEnd(bank);
    }
    if (stream.Size() > 0) bank.InsertStream(stream, end, paragraphs, stMain, 0);
    if (rowsAfter > 0) bank.InsertText(ParagraphBreaks(false, rowsAfter), MainTextEnd(bank), 0);
    return true;
  }

  if (bank.EditedHeaderFooter != nullptr) ToggleHeaderFooterEditing(bank, nullptr, 0, nullptr);
  const TCompoundFragment before = bank.Selection;
  TDocChangeScope change(bank);
  TRecordedOperation recorded(bank, unTextInput);
  TMemory stream;
  bank.BuildStreamFromDocument(scratch, paragraphs, stream);
  TDocPosition end = MainTextEnd(bank);
  bank.ClearSelection(0);
  bank.PlaceCaret(end, 4);
  if (end.Offset > 0 || rowsBefore > 0) {
    // A last paragraph with text ends first: the range begins a paragraph of its own; the
    // empty rows before it are empty paragraphs.
    TFlagScope typing(bank, dsPasting, true);
    bank.ReplaceSelectionWithText(ParagraphBreaks(end.Offset > 0, rowsBefore), 0);
  }
  if (stream.Size() > 0) {
    bank.ReplaceSelectionWithStream(stream, paragraphs, WiseCutPasteOn() ? ieSmartSpacing : 0);
    MergeInsertedLists(bank);
  }
  if (rowsAfter > 0) {
    bank.ClearSelection(0);
    bank.PlaceCaret(MainTextEnd(bank), 4);
    TFlagScope typing(bank, dsPasting, true);
    bank.ReplaceSelectionWithText(ParagraphBreaks(false, rowsAfter), 0);
  }
  std::unique_ptr<TOperation> operation = recorded.Close();
  if (operation == nullptr || operation->IsEmpty()) return true;
  bank.ApplyPostActions();
  operation->SelectionBefore = before;
  bank.CommitOperation(std::move(operation));
  return true;
}

namespace {

// The template's first section format and page setup, its style sheet and its first
// paragraph's formats for the emptied bank (inside the open operation).
void ApplyBankTemplate(TDoc& bank, TDoc& templ) {
  TDocRange main;
  bank.GetMainTextRange(main);
  if (!templ.Sections.empty() && !bank.Sections.empty()) {
    TSection& first = *templ.Sections.front();
    FormatSections(bank, main, first.Format);
    const TSection* setup = templ.PageSetupSectionOfSection(&first);
    bank.ChangePageSettings((setup != nullptr ? *setup : first).PageSetup, main);
  }
  if (templ.Styles != nullptr && templ.Styles->Count() > 0 && bank.Styles != nullptr) {
    TOwnedPtr<TStyleList> sheet = MakeOwned(new TStyleList(&bank));
    sheet->Assign(*templ.Styles);
    // The lists the template's styles name become lists of the bank.
    for (std::int32_t i = 0; i < sheet->Count(); ++i) {
      TStyle& style = (*sheet)[i];
      if (style.ParFormat.List == 0) continue;
      const TAutoList* list = ResolveList(templ, style.ParFormat.List);
      if (list == nullptr) {
        style.ParFormat.List = 0;
        continue;
      }
      TOwnedPtr<TAutoList> own = NewAutoList();
      own->CopyInto(*list, bank);
      style.ParFormat.List = AddList(bank, std::move(own));
    }
    auto info = std::make_unique<TFormatStyleListInfo>();
    info->OtherStyles = std::move(sheet);
    auto op = std::make_unique<TFormatStyleListOperation>(bank, std::move(info));
    op->Redo();
    bank.AddSubOperation(std::move(op));
  }
  TParFormat parFormat = templ.Par(0)->Format;
  parFormat.List = 0;
  parFormat.ListLevel = 0;
  const std::int32_t style = parFormat.ParStyle;
  if (templ.Styles == nullptr || bank.Styles == nullptr || !templ.Styles->ValidIndex(style) ||
      !bank.Styles->ValidIndex(style) || (*bank.Styles)[style].Name != (*templ.Styles)[style].Name)
    parFormat.ParStyle = 0;
  const TDocRange first{Pos(0, 0), Pos(0, 0)};
  bank.FormatParagraphs(nullptr, &first, parFormat);
  TCharFormat charFormat;
  templ.GetCharFormatAtOffset(*templ.Par(0), 0, charFormat);
  if (bank.DefaultLanguage != 0) charFormat.Language = bank.DefaultLanguage;
  const TDocRange mark{Pos(0, 0), Pos(0, 1)};
  bank.FormatFont(nullptr, &mark, charFormat, 0);
}

// Header/footer and note stories: the first section's containers go, then every paragraph
// after the main text's only one.
void RemoveOtherStories(TDoc& bank) {
  if (bank.ParCount() <= 1) return;
  if (!bank.Sections.empty()) {
    TSection& first = *bank.Sections.front();
    bool any = false;
    for (TField* container : first.HeaderFooters) any = any || container != nullptr;
    if (any) ChangeSectionHeaders(bank, first, std::array<TField*, HeaderFooterSlots>{});
  }
  const std::int32_t last = bank.ParCount() - 1;
  if (last >= 1) bank.DeleteRanges(nullptr, Pos(1, 0), Pos(last, bank.Par(last)->CharCount()), ieLastMarkMayGo);
}

// Every field and bookmark left (an empty bookmark at the start survives the deletion).
void RemoveFieldsAndBookmarks(TDoc& bank) {
  for (std::size_t guard = bank.Fields.size() + 1; guard-- > 0;) {
    bank.UpdateFieldPositions();
    TField* found = nullptr;
    for (const auto& field : bank.Fields)
      if (field != nullptr && (field->Kind == fkField || field->Kind == fkBookmark)) {
        found = field.get();
        break;
      }
    if (found == nullptr) return;
    RemoveField(bank, *found);
  }
}

}  // namespace

void TClippyBank::Clear() {
  if (!HasContent()) return;
  TDoc& bank = *doc_;
  if (bank.EditedHeaderFooter != nullptr) ToggleHeaderFooterEditing(bank, nullptr, 0, nullptr);
  const TCompoundFragment before = bank.Selection;
  {
    TDocChangeScope change(bank);
    TRecordedOperation recorded(bank, unDeleteText);
    {
      TFlagScope clearing(bank, dsStoryWasEmpty, true);
      bank.ClearSelection(0);
      const TDocPosition end = MainTextEnd(bank);
      if (end.Par > 0 || end.Offset > 0) bank.DeleteRanges(nullptr, Pos(0, 0), end, ieLastMarkMayGo);
    }
    // The last paragraph left is the one empty paragraph.
    const TDocPosition end = MainTextEnd(bank);
    if (end.Par > 0) bank.DeleteRanges(nullptr, Pos(0, 0), Pos(end.Par, 0), ieLastMarkMayGo);
    {
      TTemplateHold hold;
      if (hold.Doc != nullptr && hold.Doc->ParCount() > 0) ApplyBankTemplate(bank, *hold.Doc);
    }
    RemoveOtherStories(bank);
    bank.PlaceCaret(Pos(0, 0), 4);
    // The one paragraph left leaves its list.
    if (bank.Par(0)->Format.List != 0) {
      TParFormat noList;
      ClearParFormat(noList);
      noList.List = 0;
      noList.ListLevel = 0;
      const TDocRange first{Pos(0, 0), Pos(0, 0)};
      bank.FormatParagraphs(nullptr, &first, noList);
    }
    RemoveFieldsAndBookmarks(bank);
    bank.ClearSelection(0);
    bank.PlaceCaret(Pos(0, 0), 4);
    std::unique_ptr<TOperation> operation = recorded.Close();
    if (operation != nullptr && !operation->IsEmpty()) {
      bank.ApplyPostActions();
      operation->SelectionBefore = before;
      bank.CommitOperation(std::move(operation));
    }
  }
  bank.Props.Title.clear();
  bank.Props.Subject.clear();
  bank.Props.Keywords.clear();
  bank.Props.Comments.clear();
  if (const TOptions* o = Options(); o != nullptr && !o->General.UsrName.empty()) bank.Props.Author = AnsiToWide(o->General.UsrName);
}

void TClippyBank::PasteInto(TDoc& target) {
  if (IsEmpty() || &target == doc_.get()) return;
  target.ExecuteOperation(ocPasteClippyBank, nullptr);
}

namespace {

// The bank's main text without its final paragraph mark as a stream for the target; false when
// it could not be read.
bool BankStream(TDoc& bank, TDoc& target, TMemory& stream, std::int32_t& paragraphs) {
  TDocRange all;
  bank.GetMainTextRange(all);
  if (all.End.Offset > 0) --all.End.Offset;
  std::string rtf;
  if (!SaveRangeToMemory(bank, all, dfRtf, 0, rtf)) return false;
  TDoc scratch(true);
  if (!LoadScratchDocument(scratch, rtf, dfRtf, paragraphs)) return false;
  if (target.DefaultLanguage != 0) GiveLanguage(scratch, target.DefaultLanguage);
  target.BuildStreamFromDocument(scratch, paragraphs, stream);
  return true;
}

// Inside the open operation of code 14: every range, the last first, or the caret.
void PasteBankBody(TDoc& target, const TOpParams*, TOperationBodyResult&) {
  TClippyBank* bank = BankForPaste != nullptr ? BankForPaste() : nullptr;
  if (bank == nullptr || bank->IsEmpty() || &bank->Doc() == &target) return;
  const TCompoundFragment remembered = target.Selection;
  const bool multi = remembered.Count() > 1 && ReplaceSelOn();
  std::vector<TDocRange> ranges;
  if (multi) {
    for (std::int32_t i = remembered.Count() - 1; i >= 0; --i) ranges.push_back(*remembered.GetRange(i));
    target.ClearSelection(0);
  } else {
    ranges.push_back(remembered.Count() > 0 ? remembered.First() : TDocRange{target.Caret, target.Caret});
  }
  for (const TDocRange& range : ranges) {
    TMemory stream;
    std::int32_t paragraphs = 0;
    if (!BankStream(bank->Doc(), target, stream, paragraphs)) break;
    if (multi) {
      target.DeleteRanges(nullptr, range.Start, range.End, 0);
      target.SetSelection(range.Start.Par, range.Start.Offset, range.Start.Par, range.Start.Offset, 2);
      target.PlaceCaret(range.Start, 4);
    }
    target.UpdateTypingFormat(target.Caret, true);
    if (stream.Size() == 0) continue;
    target.ReplaceSelectionWithStream(stream, paragraphs, WiseCutPasteOn() && !multi ? ieSmartSpacing : 0);
    MergeInsertedLists(target);
  }
}

}  // namespace

void RegisterClippyBankPasteBody(TClippyBank* (*clippyBankForPaste)(), bool on) {
  BankForPaste = on ? clippyBankForPaste : nullptr;
  RegisterOperationBody(ocPasteClippyBank, on ? TOperationBody(PasteBankBody) : TOperationBody());
}
