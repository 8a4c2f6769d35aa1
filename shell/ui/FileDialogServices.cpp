/*
 * Connects the File commands to the dialogs that carry them out. Most calls pass straight through
 * to a dialog function with the main form as parent or the document as argument. Two do more: the
 * template chooser keeps a memory between calls, and batch conversion supplies the dialog with
 * callbacks for progress text and passwords, then reports the result. One shared instance serves
 * the whole program.
 */
#include "shell/ui/FileDialogServices.h"

#include "dialogs/BackupDialogs.h"
#include "dialogs/BatchConversionDialog.h"
#include "dialogs/DocPropertiesDialog.h"
#include "dialogs/PageSettingsDialog.h"
#include "dialogs/TemplateChooser.h"
#include "dialogs/WebPageDialog.h"
#include "document/Document.h"
#include "document/ShellServices.h"
#include "foundation/Options.h"
#include "resources/CommandIds.h"
#include "shell/ui/EbookCommand.h"
#include "services/ui/EncPswdForSavingDialog.h"
#include "shell/ui/EnvelopeCommands.h"
#include "shell/ui/MainForm.h"

#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>

#include <map>

// A command missing from this list is reported as not offered, so a new dialog needs its command
// added here as well as its method.
bool TFileDialogServices::Offers(TCommandId command) const {
  return command == cmDocumentProperties || command == cmPageSettings || command == cmNewDocumentFromTemplate ||
         command == cmDocumentTemplates || command == cmBackupOptions || command == cmEnvelopes ||
         command == cmSaveAsEBook || command == cmOrganizeFavorites || command == cmBatchConversion ||
         command == cmSaveAsWebPage;
}

bool TFileDialogServices::EditDocProperties(TDoc& doc) { return ExecuteDocPropertiesDialog(GetMainForm(), doc.Props); }

bool TFileDialogServices::EditPageSetup(TDoc& doc, TPageSetup& setup, std::uint8_t& code, TDocRange& range) {
  return ExecutePageSettingsDialog(doc, setup, code, range, 0);
}

bool TFileDialogServices::ChooseTemplateFile(const AnsiString& title, AnsiString& name) {
  // Keyed by title, so "Create Document From Template" and "Choose Document Template" remember
  // separate names. The memory lasts for the run only.
  static std::map<AnsiString, AnsiString> lastChoice;
  AnsiString& last = lastChoice[title];
  // A name passed in by the caller wins over the remembered one.
  if (name.empty()) name = last;
  // A cancelled chooser returns before the memory is updated, so the previous choice survives.
  if (!::ChooseTemplateFile(GetMainForm(), title, name)) return false;
  last = name;
  return true;
}

void TFileDialogServices::ShowBackupOptions() {
  if (TOptions* o = Options()) ShowBackupFilesDialog(o->LoadSave);
}

void TFileDialogServices::ShowEnvelopes() { ShowEnvelopesDialog(); }

void TFileDialogServices::SaveAsEbook(TDoc& doc) { ::SaveAsEbook(doc); }
void TFileDialogServices::ShowBatchConversion() {
  TBatchDialogHost host;
  QStatusBar* status = nullptr;
  if (auto* window = qobject_cast<QMainWindow*>(GetMainForm()))
    status = window->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly);
  // Captures the status bar pointer by value; without a main window it is null and progress text
  // is dropped.
  host.StatusText = [status](const AnsiString& text) {
    if (status == nullptr) return;
    if (text.empty()) {
      status->clearMessage();
    } else {
      status->showMessage(QString::fromUtf8(text.c_str()));
      // Draws the text now instead of waiting for the event loop to deliver a paint event.
      status->repaint();
    }
  };
  host.Password = [](AnsiString& password) { return ExecuteEncPswdForSavingDialog(password); };
  const TBatchReport report = ExecuteBatchConversion(host);
  // A run with no items is passed over silently unless it was cancelled; a cancelled run is still
  // summarised.
  if (report.Items.empty() && !report.Cancelled) return;
  ShellServices().UpdateUI();
  ShowInformation(report.Summary());
}

void TFileDialogServices::SaveAsWebPage(TDoc& doc) { ExecuteSaveAsWebPage(doc); }

TFileDialogServices& FileDialogServices() {
  static TFileDialogServices services;
  return services;
}
