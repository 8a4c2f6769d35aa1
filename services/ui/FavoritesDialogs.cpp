/*
 * Two modal dialogs work on a favourites folder whose links are named by paths relative to it. The
 * organiser gets documents from the host, may open the folder chooser, and hands each document
 * back to the host to be linked; removing obsolete links walks the disk itself. An empty relative
 * name stands for the root, and the root path needs its trailing slash because link paths are made
 * by plain concatenation. Changes take effect at once, so closing the organiser applies nothing.
 */
#include "services/ui/FavoritesDialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "foundation/Folders.h"
#include "foundation/Options.h"
#include "foundation/ShortcutFiles.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/QtText.h"
#include "platform/Desktop.h"
#include "services/OptionsEditor.h"

// ---------------------------------------------------------------------------------------------
// Add to Favorites

TAddToFavoritesForm::TAddToFavoritesForm(QWidget* parent, const AnsiString& root, const std::vector<AnsiString>& folders,
                                         const AnsiString& proposed)
    : TStdDlgForm(parent, 317, 241), folders_(folders) {
  setObjectName(QStringLiteral("AddToFavoritesForm"));
  setWindowTitle(QStringLiteral("Add to Favorites"));
  auto* label = new QLabel(QStringLiteral("Choose a &folder:"), this);
  label->setGeometry(8, 6, 300, 20);
  FolderLstBx = new QListWidget(this);
  FolderLstBx->setObjectName(QStringLiteral("FolderLstBx"));
  FolderLstBx->setGeometry(8, 26, 301, 170);
  label->setBuddy(FolderLstBx);
  for (const AnsiString& folder : folders_) FolderLstBx->addItem(AnsiToQ(FavoriteFolderLabel(root, folder)));
  // A proposed folder missing from the list falls back to row 0. With folders "", "A" and "B",
  // proposing "B" selects row 2.
  const auto at = std::find(folders_.begin(), folders_.end(), proposed);
  FolderLstBx->setCurrentRow(at == folders_.end() ? 0 : static_cast<int>(at - folders_.begin()));
  connect(FolderLstBx, &QListWidget::itemDoubleClicked, this, [this] { DlgButtonsClick(FolderLstBx); });
}

// An empty result means either the root folder or no selected row.
AnsiString TAddToFavoritesForm::Chosen() const {
  const int row = FolderLstBx->currentRow();
  return row >= 0 && row < static_cast<int>(folders_.size()) ? folders_[static_cast<std::size_t>(row)] : AnsiString();
}

bool ExecuteAddToFavoritesDialog(QWidget* parent, const AnsiString& root, const std::vector<AnsiString>& folders,
                                 AnsiString& chosen) {
  TOptions* o = Options();
  // The last confirmed folder is proposed again. Cancelling leaves both chosen and the remembered
  // folder untouched.
  TAddToFavoritesForm form(parent, root, folders, o != nullptr ? o->Internal.LastFavSubfolder : AnsiString());
  PlaceDialogWhenShown(&form);
  if (form.exec() != mrOk) return false;
  chosen = form.Chosen();
  if (o != nullptr) o->Internal.LastFavSubfolder = chosen;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Organize Favorites

std::vector<AnsiString> ListFavoriteLinkFiles(const AnsiString& root) {
  std::vector<AnsiString> out;
  std::error_code ec;
  const std::filesystem::path base(root);
  // A missing root sets ec here, so the loop is skipped and the list is empty. An error while
  // advancing ends the walk but keeps the links found so far.
  std::filesystem::recursive_directory_iterator it(base, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    // Kept apart from ec so that a failed type test on one entry does not end the walk.
    std::error_code typeError;
    // Links only, never through a symbolic link (wiping would reach the file it points to).
    if (!it->is_symlink(typeError) && it->is_regular_file(typeError) && IsShortcutFile(it->path().string()))
      out.push_back(std::filesystem::relative(it->path(), base, typeError).string());
  }
  return out;
}

TOrganizeFavoritesForm::TOrganizeFavoritesForm(QWidget* parent, const AnsiString& root, TFavoritesHost host)
    : TStdDlgForm(parent, 379, 113, "1"), root_(root), host_(std::move(host)) {
  setObjectName(QStringLiteral("OrganizeFavoritesForm"));
  setWindowTitle(QStringLiteral("Organize Favorites"));
  SetHelpContext(2700);
  auto* label = new QLabel(QStringLiteral("Favorites &folder:"), this);
  label->setGeometry(8, 8, 100, 20);
  FolderEdt = new QLineEdit(this);
  FolderEdt->setObjectName(QStringLiteral("FolderEdt"));
  FolderEdt->setReadOnly(true);
  // Only the text shown loses its slashes: "/home/u/Fav/" appears as "/home/u/Fav", while a bare
  // "/" stays.
  AnsiString shown = root_;
  while (shown.size() > 1 && shown.back() == '/') shown.pop_back();
  FolderEdt->setText(AnsiToQ(shown));
  FolderEdt->setToolTip(FolderEdt->text());
  FolderEdt->setGeometry(108, 6, 180, 22);
  label->setBuddy(FolderEdt);
  ViewBtn = new QPushButton(QStringLiteral("&View..."), this);
  ViewBtn->setObjectName(QStringLiteral("ViewBtn"));
  ViewBtn->setGeometry(296, 5, 75, 24);
  auto* note = new QLabel(QStringLiteral("Note: the Quorvell Favorites folder does not contain actual documents but only "
                                         "links to your favorite documents."),
                          this);
  note->setWordWrap(true);
  note->setGeometry(8, 34, 363, 34);
  AddBtn = new QPushButton(QStringLiteral("&Add Documents..."), this);
  AddBtn->setObjectName(QStringLiteral("AddBtn"));
  AddBtn->setGeometry(8, 76, 120, 25);
  RmvBtn = new QPushButton(QStringLiteral("&Remove Obsolete"), this);
  RmvBtn->setObjectName(QStringLiteral("RmvBtn"));
  RmvBtn->setGeometry(134, 76, 120, 25);
  if (TDlgButton* close = Buttons()->Buttons[1]) close->setText(QStringLiteral("Close"));
  connect(ViewBtn, &QPushButton::clicked, this, [this] {
    std::error_code ec;
    // Made first so that there is a folder to open even before a link was added.
    std::filesystem::create_directories(std::filesystem::path(root_), ec);
    platform::DesktopServices().OpenLocalFile(root_);
  });
  connect(AddBtn, &QPushButton::clicked, this, &TOrganizeFavoritesForm::AddDocuments);
  connect(RmvBtn, &QPushButton::clicked, this, [this] { RemoveObsolete(); });
}

void TOrganizeFavoritesForm::AddDocuments() {
  if (!host_.ChooseDocuments || !host_.AddDocument) return;
  const std::vector<AnsiString> documents = host_.ChooseDocuments(this);
  if (documents.empty()) return;
  std::vector<AnsiString> folders = ListFavoriteFolders(root_);
  AnsiString folder;
  // With a single folder there is nothing to ask and folder stays empty, the root. Sorting puts ""
  // in front, as the chooser expects. Cancelling the chooser adds none of the documents.
  if (folders.size() > 1) {
    std::sort(folders.begin(), folders.end());
    if (!ExecuteAddToFavoritesDialog(this, root_, folders, folder)) return;
  }
  for (const AnsiString& document : documents) host_.AddDocument(document, folder);
}

int TOrganizeFavoritesForm::RemoveObsolete() {
  // The list is complete before the first deletion, so the directory walk does not run over a
  // changing folder.
  std::vector<AnsiString> links = ListFavoriteLinkFiles(root_);
  int removed = 0;
  for (auto it = links.rbegin(); it != links.rend(); ++it) {
    AnsiString target;
    ResolveShortcut(root_ + *it, target);
    std::error_code ec;
    // A link stays only if it resolves to a path that exists. Of three links, one good, one to a
    // deleted document and one without a target, two go and 2 is returned.
    if (!target.empty() && std::filesystem::exists(std::filesystem::path(target), ec)) continue;
    WipeAndDeleteFile(root_ + *it);
    ++removed;
  }
  // The host is told even when nothing was removed.
  if (host_.Changed) host_.Changed();
  RmvBtn->setEnabled(false);
  return removed;
}

void ExecuteOrganizeFavoritesDialog(QWidget* parent, const AnsiString& root, TFavoritesHost host) {
  TOrganizeFavoritesForm form(parent, root, std::move(host));
  PlaceDialogWhenShown(&form);
  form.exec();
}
