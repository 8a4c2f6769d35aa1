// The favourites dialogs: "Add to Favorites" chooses the folder of the favourites folder a new
// link goes into, and "Organize Favorites" shows the folder, adds documents to it and removes
// the links whose documents are gone. The links are the program's own link files.
#pragma once

#include <functional>
#include <vector>

#include "foundation/ui/Forms.h"
#include "platform/Core.h"

class QLineEdit;
class QListWidget;
class QPushButton;

class TAddToFavoritesForm : public TStdDlgForm {
  Q_OBJECT
 public:
  TAddToFavoritesForm(QWidget* parent, const AnsiString& root, const std::vector<AnsiString>& folders,
                      const AnsiString& proposed);
  QListWidget* FolderLstBx = nullptr;
  // The relative folder chosen.
  AnsiString Chosen() const;

 private:
  std::vector<AnsiString> folders_;
};

// The chooser on the folders (relative names, "" the folder itself first); true on OK with the
// choice in chosen (also kept as LastFavSubfolder).
bool ExecuteAddToFavoritesDialog(QWidget* parent, const AnsiString& root, const std::vector<AnsiString>& folders,
                                 AnsiString& chosen);

// What the organiser needs of the main window.
struct TFavoritesHost {
  // The open-document dialog titled for this use; the chosen documents (none: cancelled).
  std::function<std::vector<AnsiString>(QWidget*)> ChooseDocuments;
  // Adds a link to the document in the relative folder (the add-to-favourites command).
  std::function<void(const AnsiString& document, const AnsiString& folder)> AddDocument;
  // The favourites menu is rebuilt and the main window refreshed.
  std::function<void()> Changed;
};

class TOrganizeFavoritesForm : public TStdDlgForm {
  Q_OBJECT
 public:
  TOrganizeFavoritesForm(QWidget* parent, const AnsiString& root, TFavoritesHost host);
  QLineEdit* FolderEdt = nullptr;
  QPushButton* ViewBtn = nullptr;
  QPushButton* AddBtn = nullptr;
  QPushButton* RmvBtn = nullptr;
  void AddDocuments();
  // Removes the links whose target is gone; the number removed.
  int RemoveObsolete();

 private:
  AnsiString root_;
  TFavoritesHost host_;
};

void ExecuteOrganizeFavoritesDialog(QWidget* parent, const AnsiString& root, TFavoritesHost host);
// Every link file below the folder (relative names), in the file system's order.
std::vector<AnsiString> ListFavoriteLinkFiles(const AnsiString& root);
