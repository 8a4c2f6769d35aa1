// The File commands that reach templates, backups, export, document properties, printing and
// preview, envelopes and favourites, and the editing-time statistics. The dialogs and jobs of
// later parts of the program are reached through the file services (shell/CommandServices.h).
#include <algorithm>

#include "docfiles/Backups.h"
#include "document/ApplyTo.h"
#include "docfiles/SaveCommands.h"
#include "docmanager/DocDisp.h"
#include "document/Document.h"
#include "foundation/DocumentFolders.h"
#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "platform/Desktop.h"
#include "platform/Sound.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "shell/ui/CommandBodies.h"

namespace {

// OpenDoc's format "detect" and its flag that keeps the file out of the recent lists.
constexpr TDocFormat dfDetectFormat = static_cast<TDocFormat>(7);
constexpr std::uint8_t odfNotRecent = 4;

void ResetEditingCounters(TDoc& doc) {
  doc.EditingTime = 0;
  doc.TypingCount = 0;
  doc.LastEditTick = 0;
}

void NewFromTemplate(TDocDispatcher& dispatcher) {
  AnsiString name;
  if (FileServicesSlot.Get().ChooseTemplateFile("Create Document From Template", name) &&
      dispatcher.NewDoc(name, dfDetectFormat, true))
    platform::PlaySoundEvent(seNewDocument);
  EndPasswordReuse(dispatcher);
}

void OpenTemplate(TDocDispatcher& dispatcher) {
  AnsiString name;
  if (FileServicesSlot.Get().ChooseTemplateFile("Choose Document Template", name) &&
      dispatcher.OpenDoc(dispatcher.GetTemplatesFolder() + name, dfDetectFormat, odfNotRecent))
    platform::PlaySoundEvent(seOpenDocument);
  EndPasswordReuse(dispatcher);
}

// 122: the backup folder, made with its parents when missing, opened on the desktop.
void ViewBackups() {
  const AnsiString folder = GetBackupFolder();
  if (folder.empty() || !CreateFolderPath(folder)) return;
  platform::DesktopServices().OpenLocalFile(folder);
}

// 240: accepted properties make the document changed, so that a save writes them; the
// headers and footers that show them are laid out again at the next idle moment.
void EditProperties(TDoc& doc) {
  if (!FileServicesSlot.Get().EditDocProperties(doc)) return;
  doc.SetFlag(dsPageFieldsStale, true);
  doc.SavedMarker = NotSet;
  doc.SetModified(true);
}

// 290: header and footer editing in place ends before the preview starts.
void TogglePreview(TDoc& doc, TCommandManager& manager) {
  if (doc.PreviewMode == 0 && doc.EditedHeaderFooter != nullptr) manager.Execute(cmHeaderAndFooter);
  doc.SetPreviewMode(doc.PreviewMode == 0);
  platform::PlaySoundEvent(sePreview);
}

// 202 and 225: the target document alone (202 with others open), else every open document,
// saved into one zip archive the user names.
void SaveAsZip(TDocDispatcher& dispatcher, TDoc& target, bool all) {
  const std::int32_t count = dispatcher.DocCount();
  AnsiString fileName = !all || count <= 1 ? ChangeFileExtension(ExtractFileName(target.FileName), "zip")
                                           : std::to_string(count) + "_Documents.zip";
  IFileServices& files = FileServicesSlot.Get();
  if (!files.ChooseZipFile(fileName)) return;
  std::vector<TDoc*> docs;
  if (!all && count > 1) {
    docs.push_back(&target);
  } else {
    for (std::int32_t i = 0; i < count; ++i) docs.push_back(dispatcher.Doc(i));
  }
  files.SaveDocsAsZip(docs, fileName);
}

// 260: the setup the dialog edited, applied where it says.
void EditPageSettings(TDoc& doc) {
  TPageSetup setup;
  doc.GetCaretPageSetup(setup);
  std::uint8_t code = atWholeDocument;
  TDocRange range;
  range.Start.Par = NotSet;
  if (!FileServicesSlot.Get().EditPageSetup(doc, setup, code, range)) return;
  ApplyToSections(doc, code, range.Start.Par == NotSet ? nullptr : &range, nullptr, &setup, nullptr, skPageSetup);
}

// 265: a setup with only the orientation set turns the pages of the selected sections (or the
// caret's section, or the whole document) and their page-setup groups.
void ChangePageOrientation(TDoc& doc) {
  std::uint8_t selected = 255;
  const std::vector<TApplyToChoice> choices = GetApplyToChoices(doc, 0, selected);
  const auto offered = [&](std::uint8_t code) {
    return std::any_of(choices.begin(), choices.end(), [code](const TApplyToChoice& c) { return c.Code == code; });
  };
  const std::uint8_t code = offered(atSelectedSections) ? atSelectedSections
                            : offered(atThisSection)    ? atThisSection
                                                        : atWholeDocument;
  TPageSetup current;
  doc.GetCaretPageSetup(current);
  TPageSetup setup;
  for (std::int32_t TPageSetup::*field :
       {&TPageSetup::PageWidth, &TPageSetup::PageHeight, &TPageSetup::TextHeightPixels, &TPageSetup::MarginLeft,
        &TPageSetup::MarginRight, &TPageSetup::MarginTop, &TPageSetup::MarginBottom, &TPageSetup::HeaderDistance,
        &TPageSetup::FooterDistance, &TPageSetup::ScreenPageWidth, &TPageSetup::ScreenPageHeight,
        &TPageSetup::ScreenMarginLeft, &TPageSetup::ScreenMarginRight, &TPageSetup::ScreenMarginTop,
        &TPageSetup::ScreenMarginBottom, &TPageSetup::ZoomedPageWidth, &TPageSetup::ZoomedPageHeight,
        &TPageSetup::ZoomedMarginLeft, &TPageSetup::ZoomedMarginRight, &TPageSetup::ZoomedMarginTop,
        &TPageSetup::ZoomedMarginBottom, &TPageSetup::TextWidth})
    setup.*field = NotSet;
  setup.Landscape = current.Landscape;
  if (code == atWholeDocument) {
    ApplyToSections(doc, code, nullptr, nullptr, &setup, nullptr, skPageSetup);
    return;
  }
  TDocRange range;
  const TSection* first = doc.SectionOf(code == atThisSection ? doc.Caret.Par : doc.Selection.First().Start.Par);
  const TSection* last = doc.SectionOf(code == atThisSection ? doc.Caret.Par : doc.Selection.Last().End.Par);
  if (first == nullptr || last == nullptr) return;
  range.Start = TDocPosition{first->FirstPar, 0, 0, 0};
  range.End = TDocPosition{last->LastPar, 0, 0, 0};
  TDocRange groups;
  ExpandToPageSetupGroups(doc, range, groups);
  ApplyToSections(doc, code, &groups, nullptr, &setup, nullptr, skPageSetup);
}

void ResetEditingTime(TDocDispatcher& dispatcher, TDoc& doc) {
  ResetEditingCounters(doc);
  auto& items = dispatcher.EditingTimes().Items;
  items.erase(std::remove_if(items.begin(), items.end(), [&](const auto& e) { return e.first == doc.FileName; }),
              items.end());
}

void ResetAllEditingTimes(TDocDispatcher& dispatcher) {
  for (std::int32_t i = 0; i < dispatcher.DocCount(); ++i) ResetEditingCounters(*dispatcher.Doc(i));
  if (TDoc* bank = ClipboardServices().ClippyBankDoc()) ResetEditingCounters(*bank);
  dispatcher.EditingTimes().Items.clear();
}

}  // namespace

bool RunMoreFileCommand(TCommandId command, TDocDispatcher& dispatcher, TDoc* doc, TCommandManager& manager) {
  IFileServices& files = FileServicesSlot.Get();
  // The commands without a document.
  switch (command) {
    case cmNewDocumentFromTemplate: NewFromTemplate(dispatcher); return true;
    case cmViewBackups: ViewBackups(); return true;
    case cmBackupOptions: files.ShowBackupOptions(); return true;
    case cmDocumentTemplates: OpenTemplate(dispatcher); return true;
    case cmBatchConversion: files.ShowBatchConversion(); return true;
    case cmEnvelopes: files.ShowEnvelopes(); return true;
    case cmOrganizeFavorites: files.ShowOrganizeFavorites(); return true;
    case cmResetAllWritingData: ResetAllEditingTimes(dispatcher); return true;
    default: break;
  }
  if (doc == nullptr) return false;
  switch (command) {
    case cmSaveDocumentAsZip:
    case cmSaveAllDocumentsAsZip: SaveAsZip(dispatcher, *doc, command == cmSaveAllDocumentsAsZip); return true;
    case cmSaveCopyAs:
      if (doc->SaveCopyAsCommand() == scSaved) platform::PlaySoundEvent(seSaveDocument);
      return true;
    case cmSaveDocumentAsTemplate:
      if (doc->SaveAsTemplate() == scSaved) platform::PlaySoundEvent(seSaveDocument);
      return true;
    case cmSaveAsWebPage: files.SaveAsWebPage(*doc); return true;
    case cmSaveAsEBook: files.SaveAsEbook(*doc); return true;
    case cmSaveToBackups: BackupCurrentText(*doc, true); return true;
    case cmDocumentProperties: EditProperties(*doc); return true;
    case cmPageSettings: EditPageSettings(*doc); return true;
    case cmChangePageOrientation: ChangePageOrientation(*doc); return true;
    case cmPrintDocument:
      platform::PlaySoundEvent(sePrintDocument);
      PrintServicesSlot.Get().PrintDocument(*doc);
      return true;
    case cmPrintPreview: TogglePreview(*doc, manager); return true;
    case cmResetWritingData: ResetEditingTime(dispatcher, *doc); return true;
    default: return false;
  }
}
