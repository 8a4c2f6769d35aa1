#include "docmanager/ClippyBank.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "docmanager/ClipboardManager.h"
#include "docmanager/DocDisp.h"
#include "docmanager/PasteOperations.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/DocumentFlags.h"
#include "document/Editing.h"
#include "document/Fields.h"
#include "document/HeaderFooterEdit.h"
#include "document/ListOperations.h"
#include "document/Operation.h"
#include "document/OperationBodies.h"
#include "foundation/DataFolders.h"
#include "foundation/Files.h"
#include "foundation/FormatRecords.h"
#include "foundation/Memory.h"
#include "foundation/Options.h"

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

// The template "Zivire Reza.rtf" when the templates folder holds one (the caller frees it
// unless it is an open document); nullptr otherwise.
TDoc* BankTemplate(bool& owned) {
  owned = false;
  TDocDispatcher* dispatcher = GetDocDispatcher();
  if (dispatcher == nullptr) return nullptr;
  if (!FileExistsByName(dispatcher->GetTemplatesFolder() + ClippyBankFileTitle)) return nullptr;
  TDoc* doc = dispatcher->GetTemplateDoc(ClippyBankFileTitle);
  owned = doc != nullptr && !dispatcher->IsOpenDoc(doc);
  return doc;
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
      if (SaveRangeToMemory(*hold.Doc, all, dfRtf, 0, rtf)) {
        TDocOpeningOptions options;
        options.Source = dsMemory;
        options.Format = dfRtf;
        options.Buffer = rtf.data();
        options.Size = static_cast<std::int32_t>(rtf.size());
        options.WholeDocument = true;
        loaded = doc_->Load(options);
      }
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

bool TClippyBank::AppendSelection(TDoc& source) {
  const TCompoundFragment selection = source.Selection;
  for (std::int32_t i = 0; i < selection.Count(); ++i) {
    if (IsRangeEmpty(*selection.GetRange(i))) continue;
    const TCompoundFragment saved = source.Selection;
    source.Selection = selection;
    const bool ok = AppendRange(source, i);
    source.Selection = saved;
    if (!ok) return false;
  }
  return true;
}

bool TClippyBank::AppendRange(TDoc& source, std::int32_t index) {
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
    if (end.Offset > 0) {
      TMemory crlf;
      crlf.AppendBlock("\r\n", 2);
      bank.InsertText(crlf, end, 0);
      end = MainTextEnd(bank);
    }
    if (stream.Size() > 0) bank.InsertStream(stream, end, paragraphs, stMain, 0);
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
  if (end.Offset > 0) {
    // A last paragraph with text ends first: the range begins a paragraph of its own.
    TMemory crlf;
    crlf.AppendBlock("\r\n", 2);
    TFlagScope typing(bank, dsPasting, true);
    bank.ReplaceSelectionWithText(crlf, 0);
  }
  if (stream.Size() > 0) {
    bank.ReplaceSelectionWithStream(stream, paragraphs, WiseCutPasteOn() ? ieSmartSpacing : 0);
    MergeInsertedLists(bank);
  }
  std::unique_ptr<TOperation> operation = recorded.Close();
  if (operation == nullptr || operation->IsEmpty()) return true;
  bank.ApplyPostActions();
  operation->SelectionBefore = before;
  bank.CommitOperation(std::move(operation));
  return true;
}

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
    // The last paragraph left is the one empty paragraph: it leaves its list.
    const TDocPosition end = MainTextEnd(bank);
    if (end.Par > 0) bank.DeleteRanges(nullptr, Pos(0, 0), Pos(end.Par, 0), ieLastMarkMayGo);
    if (bank.Par(0)->Format.List != 0) {
      TParFormat noList;
      ClearParFormat(noList);
      noList.List = 0;
      noList.ListLevel = 0;
      const TDocRange first{Pos(0, 0), Pos(0, 0)};
      bank.FormatParagraphs(nullptr, &first, noList);
    }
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
