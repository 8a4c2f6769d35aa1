// The preview panel of the open and save dialogs: the selected document loaded into a private
// document that no window shows and drawn in one of the modes of the drop-down at the panel's
// top ("No preview", "Readable preview", "Page layout preview", "Document properties"), or
// "(None)" when there is nothing to show. The mode is the setting of the caller in use.
//
// In the picture dialogs the panel shows the selected picture, shrunk to fit with its
// proportions kept, and its size in pixels and bytes above it.
//
// A preview never blocks the dialog for long: files beyond PreviewSizeLimit, encrypted files
// (they would ask for a password) and files that do not load show "(None)"; the preview is
// built a moment after the selection settles, and a document is loaded on a thread of its own
// (with private copies of the font and tab tables and of the options, no question and no
// message box), so typing in the file-name box is not held up. Each load has a generation: the
// result of a load for a file no longer selected is dropped, and the load is cancelled when the
// panel is hidden or goes, or when it takes longer than LoadTimeLimitMs ("(None)" then). The view of the loaded document is built on the GUI thread.
#pragma once

#include <QFrame>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Core.h"
#include "view/PaintArrangement.h"

class QComboBox;
class QPainter;
class QLabel;
class QScrollBar;
class QToolButton;
class TDoc;
struct TPreviewLoadJob;

// The largest file the panel loads for a preview.
inline constexpr std::int64_t PreviewSizeLimit = 32ll * 1024 * 1024;
// The most paragraphs of a document the panel keeps for drawing.
inline constexpr std::int32_t PreviewParagraphLimit = 400;

enum TPreviewMode : std::uint8_t { pmNone = 0, pmReadable = 1, pmPageLayout = 2, pmProperties = 3 };

// One line of what the panel draws: bold label (properties mode) and its value; the value is
// "(None)" in grey when empty.
struct TPreviewLine {
  QString Label;
  QString Text;
  bool Empty = false;
};

// The lines the properties mode lists for a document's properties (its labels in order, a
// last-modified entry only when that time is set and differs from the creation time).
std::vector<TPreviewLine> PropertyPreviewLines(const TDoc& doc);

// Where a picture of that size is drawn in the area: at its own size when it fits, else shrunk
// by the larger of the two ratios (each side at least 2 pixels), centred either way.
TRect PictureRectInArea(std::int32_t width, std::int32_t height, const TRect& area);

// The full-size picture window's scale: 1, or the picture's height or width over the space
// available when it is larger, whichever is greater.
double PicturePreviewFactor(std::int32_t width, std::int32_t height, std::int32_t availableWidth,
                            std::int32_t availableHeight);
// The caption of the picture window for a picture shown at that width.
AnsiString PicturePreviewCaption(std::int32_t shownWidth, std::int32_t pictureWidth);
// The picture in a window of its own, modal; sizeable: scaled to fit the screen (maximised when
// it had to shrink), else borderless and maximised with scroll bars. A click or Escape closes.
void ShowPicturePreview(const TBitmap& picture, const AnsiString& fileName, bool sizeable);

// A document file loaded into doc for a preview: its format detected, opened for reading only,
// no question asked and no message box shown (an encrypted file is refused), the whole
// document; false when it cannot be read. On the GUI thread (the panel loads off it itself).
bool LoadDocumentForPreview(TDoc& doc, const AnsiString& fileName);

class TFilePreviewPanel : public QFrame {
  Q_OBJECT
 public:
  TFilePreviewPanel(QWidget* parent, bool pictures);
  ~TFilePreviewPanel() override;

  bool Busy = false;
  bool PictureMode = false;
  AnsiString FileName;
  bool Valid = false;
  QComboBox* ModeCombo = nullptr;
  QLabel* CaptionLabel = nullptr;
  QToolButton* PreviewButton = nullptr;
  QFrame* ClientPanel = nullptr;
  QWidget* PaintBox = nullptr;
  QLabel* NoneLabel = nullptr;
  QScrollBar* ScrollBar = nullptr;

  // Previews the file a moment later (the last call wins); an empty name clears the preview.
  void ShowFile(const AnsiString& fileName);
  // Builds the preview of the file now.
  void ShowFileNow(const AnsiString& fileName);
  // The Preview button and a double click: the picture in a window of its own, or the whole
  // document's pages in the document preview window.
  void PreviewClick();
  // Forgets the file previewed, so the next ShowFile builds the preview again.
  void Forget();
  // The mode in use (the setting of the caller).
  std::uint8_t Mode() const;
  void SetMode(std::uint8_t mode);
  // While set the template chooser's setting is used.
  static bool UseTemplateSetting;
  // The lines the panel draws now.
  const std::vector<TPreviewLine>& Lines() const { return lines_; }
  // Picture mode: the picture loaded (24 bits, its own size) and the rectangle it was last
  // drawn in.
  const TBitmap& Picture() const { return picture_; }
  TRect LastRect;

  // A document of the file shown is being loaded (the panel shows nothing meanwhile).
  bool Loading() const { return job_ != nullptr; }
  // Runs the event loop until no load is under way, at most timeoutMs; true when none is.
  bool WaitUntilLoaded(int timeoutMs = 10000);
  // Loads whose results came after their file was no longer the one shown, and were dropped.
  int DroppedResults() const { return droppedResults_; }
  // Called on the loading thread before each load with the file's name (tests hold a load
  // there); taken when the load starts.
  static std::function<void(const AnsiString&)> LoadHook;
  // A load that has not ended after this long is cancelled and the panel shows "(None)".
  static int LoadTimeLimitMs;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void ModeChange(int index);
  void Rebuild();
  void ShowState();
  void PaintContent(QWidget& box);
  void LoadPicture();
  void LayOutPreview(TDoc& doc);
  void PaintPages(QPainter& p, const QRect& area);
  // The background load of FileName (template: a private copy for plain text and Write files).
  void StartLoad(std::unique_ptr<TDoc> templateCopy, int attempt);
  void LoadFinished(const std::shared_ptr<TPreviewLoadJob>& job);
  // The preview of the document loaded for FileName.
  void ShowLoaded(std::unique_ptr<TDoc> loaded);
  void CancelLoad();
  void JoinFinished(const std::shared_ptr<TPreviewLoadJob>& job);

  QTimer delay_;
  QTimer limit_;  // the time limit of the load under way
  AnsiString pending_;
  std::vector<TPreviewLine> lines_;
  TBitmap picture_;
  TBitmap scaled_;
  bool built_ = false;
  std::unique_ptr<TDoc> previewDoc_;  // modes 1 and 2: the document laid out for the panel
  view::TPageArrangement arrangement_;
  std::unique_ptr<TDoc> fullDoc_;  // the document of the full-size preview, once per file
  std::uint64_t generation_ = 0;   // of the load whose result is wanted
  std::shared_ptr<TPreviewLoadJob> job_;  // that load, while it runs
  std::vector<std::shared_ptr<TPreviewLoadJob>> running_;  // every load whose thread runs
  int droppedResults_ = 0;
};
