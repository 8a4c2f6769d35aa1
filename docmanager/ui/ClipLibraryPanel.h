// The Clip Library page of the side panel: the folder tree of the clip library, the clips of
// the selected folder as icons with names or as 40 x 40 thumbnails (built a few at a time while
// the program is idle, so that a large folder never blocks the page), a preview of the selected
// clip, and the clip dragged into a document under the program's private clip-library MIME
// type once the pointer has moved beyond the platform's drag distance. The page answers the
// clip commands' questions (IClipLibraryServices) while it lives.
#pragma once

#include <QListWidget>
#include <QTimer>

#include <map>
#include <memory>
#include <vector>

#include "dialogs/SidePanelPage.h"
#include "docmanager/ClipLibrary.h"
#include "shell/ClipLibraryServices.h"
#include "view/ui/ClipThumbnails.h"

class QCheckBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class QScrollArea;
class QToolButton;
class QFontMetrics;

// The part of a rendered first page that holds something: rows and columns 5 pixels inside
// the edges are taken off while they show only the background (never below 10 pixels).
TRect ClipPreviewContentRect(const TBitmap& bitmap, std::uint32_t background);
// A clip's name for room pixels: characters go from its end until it fits with "...".
QString ElideClipName(const QString& name, const QFontMetrics& metrics, int room);


// The list of clips: Delete runs "Delete clip", a double click "Insert clip".
class TClipListBox : public QListWidget {
 public:
  using QListWidget::QListWidget;
  // What the list is asked to run (a command id); the program's command manager by default.
  std::function<void(int)> RunCommand;
  // The drag of the current clip (the private MIME type only).
  std::function<void()> StartDrag;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QPoint pressPoint_;
  bool pressed_ = false;
};

class TClipLibPanel : public TSidePanelPage, public IClipLibraryServices {
 public:
  explicit TClipLibPanel(QWidget* parent);
  ~TClipLibPanel() override;

  void RefreshPage(TSidePanelRefresh& refresh) override;
  // The library is scanned again at the next refresh (after clip commands).
  void MarkChanged() { changed_ = true; }

  // IClipLibraryServices
  AnsiString CurrentClip() override;
  void SetCurrentClip(const AnsiString& fileName) override;
  AnsiString SelectedFolder() override;
  std::vector<AnsiString> SelectedFolderClips() override;
  bool IsInSymbols(const AnsiString& fileName) override;
  // Clip Library Options; the library is scanned again afterwards.
  void ShowOptions() override;

  TClipLibFolder* GetSelectedFolder();
  bool ThumbnailMode() const { return thumbnailMode_; }
  TClipListBox* List() const { return list_; }
  QTreeWidget* Tree() const { return tree_; }
  QCheckBox* ThumbnailsBox() const { return thumbnails_; }
  QLabel* PreviewImage() const { return previewImage_; }
  QWidget* PreviewArea() const { return previewArea_; }
  QToolButton* PreviewButton() const { return previewButton_; }
  // A preview is shown (not "(None)").
  bool PreviewShown() const { return previewShown_; }
  // The Preview button: the clip full size in the picture window (a document clip's first
  // page, not sizeable; a picture sizeable).
  void ShowFullPreview();
  // Builds every thumbnail still missing of the shown list (tests; the idle timer builds a
  // few at a time).
  void BuildPendingThumbnails();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Rescan();
  void RebuildTree();
  void AddNode(TClipLibFolder& folder, QTreeWidgetItem* parent);
  void FillClipList();
  void FolderSelected();
  void SelectionChanged();
  // The preview of the current clip; loaded, when given, receives the clip's full-size picture
  // or first page that was read for it (left empty for a thumbnail).
  void RefreshPreview(TBitmap* loaded = nullptr);
  void ElideClipNames();
  void DoLayout();
  void BuildSomeThumbnails();
  QIcon IconOf(const AnsiString& fileName);

  TClipListBox* list_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  QLabel* foldersLabel_ = nullptr;
  QLabel* clipsLabel_ = nullptr;
  QCheckBox* thumbnails_ = nullptr;
  QWidget* previewArea_ = nullptr;
  QCheckBox* showPreview_ = nullptr;
  QScrollArea* previewScroll_ = nullptr;
  QLabel* previewImage_ = nullptr;
  QToolButton* previewButton_ = nullptr;
  bool previewShown_ = false;
  int elidedWidth_ = -1;
  bool changed_ = true;
  bool eventsEnabled_ = true;
  bool thumbnailMode_ = false;
  AnsiString currentFolder_;
  AnsiString previewedFile_;
  std::map<AnsiString, QIcon> icons_;  // the icon cache: by extension, or by name for ".ico"
  QTimer thumbnailTimer_;
  platform::TScopedService<IClipLibraryServices> services_{ClipLibraryServicesSlot, *this};
};
