/*
 * Previews a picture or a document in a panel and opens larger previews from it. ShowFile waits a
 * moment, ShowFileNow decides whether anything has to change, and Rebuild reads a picture at once
 * or starts a thread for a document. The thread works on its own TPreviewLoadJob and posts its end
 * to the GUI thread, where LoadFinished drops an outdated result, loads again or hands the
 * document to ShowLoaded. Painting draws from picture_, previewDoc_ or lines_; Valid says whether
 * they hold the current file. ShowState must run after each change of that state.
 */
#include "dialogs/FilePreview.h"

#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollArea>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "docfiles/DocLoad.h"
#include "document/Pictures.h"
#include "document/DocManagerServices.h"
#include "document/Document.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/Files.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/SharedManagers.h"
#include "foundation/ui/QtText.h"
#include "pictures/Resample.h"
#include "platform/BitmapCanvas.h"
#include "platform/qt/QtCanvas.h"
#include "view/PaintDocument.h"
#include "view/Pagination.h"
#include "view/ui/DocPreviewForm.h"

// Selects which of two stored options Mode reads and ModeChange writes; being static, it applies
// to all panels at once.
bool TFilePreviewPanel::UseTemplateSetting = false;
// Copied into each job and called on the loading thread just before the load, so it must not touch
// widgets.
std::function<void(const AnsiString&)> TFilePreviewPanel::LoadHook;
// In milliseconds, so 10 seconds. StartLoad reads it for each load and raises anything below 1 to
// 1.
int TFilePreviewPanel::LoadTimeLimitMs = 10000;

// One background load of a preview. Everything the loading thread touches is the job's own:
// the document (made on the GUI thread), copies of the font and tab tables, the style sheet and
// the options, detached load services, the read buffer and the caught message boxes.
struct TPreviewLoadJob {
  // The panel's generation_ when the job started. CancelLoad raises the panel's number, so an
  // older job no longer matches.
  std::uint64_t Generation = 0;
  AnsiString FileName;
  // Counts the loads repeated because the program's tables had changed; LoadFinished stops
  // repeating at 2.
  int Attempt = 0;
  std::unique_ptr<TDoc> Doc;
  std::unique_ptr<TPrivateTables> Tables;
  std::unique_ptr<TDoc> Template;  // plain text and Write files: a copy of their template
  TDetachedLoadServices Services;
  std::function<void(const AnsiString&)> Hook;
  // Written by the GUI thread while the loading thread reads it, hence atomic.
  std::atomic<bool> Cancel{false};
  std::thread Thread;
  // Results, read on the GUI thread after the thread has ended.
  bool Ok = false;
  std::vector<AnsiString> Messages;
};

namespace {

// The load of a preview: read only, no question, the errors caught (see TMessageCatcher).
bool LoadQuietly(TDoc& doc, const AnsiString& fileName, ILoadServices* services, const std::atomic<bool>* cancel,
                 std::vector<AnsiString>* messages) {
  TMessageCatcher catcher;
  TDocOpeningOptions options;
  options.FileName = fileName;
  options.Format = dfDetect;
  options.NoFormatQuestion = true;
  options.NoCopyQuestion = true;
  options.WholeDocument = true;
  options.OpenDialogPreview = true;
  options.ReadOnlyOpen = true;
  options.RefuseEncrypted = true;
  options.Services = services;
  options.Cancel = cancel;
  // With services of its own the load runs on the loading thread, and the view's set-up waits
  // until LoadFinished calls CompleteDeferredViewSetUp. Without services it runs on the caller's
  // thread and nothing is put off.
  options.DeferViewSetUp = services != nullptr;
  bool ok = false;
  try {
    ok = doc.Load(options);
  } catch (...) {
    ok = false;
  }
  if (messages != nullptr) *messages = std::move(catcher.Texts);
  return ok;
}

// The loading thread of a job.
void RunPreviewLoad(TPreviewLoadJob& job) {
  TThreadTablesScope tables(job.Tables->Tables());
  TPrivateReadBuffer buffer;
  TMessageCatcher catcher;  // whatever the hook or the load asks
  // Null in the first load. If the loader wanted a template, LoadFinished sees that in
  // TemplateAsked and starts a second load with a copy.
  job.Services.Template = job.Template.get();
  // An exception that leaves a thread's function ends the program, so those of the hook are caught
  // here too.
  try {
    if (job.Hook) job.Hook(job.FileName);
    if (!job.Cancel.load())
      job.Ok = LoadQuietly(*job.Doc, job.FileName, &job.Services, &job.Cancel, &job.Messages);
  } catch (...) {
    job.Ok = false;
  }
  // A cancel that arrived during the load makes even a complete document count as failed.
  if (job.Cancel.load()) job.Ok = false;
}

// A private copy of the formatting that plain text and Write files take from their template
// (what the loader takes of it: the styles, the first section's formatting, the zoom); nullptr
// when the format has no template. On the GUI thread.
std::unique_ptr<TDoc> TemplateCopy(TDocFormat format) {
  bool ownedElsewhere = true;
  TDoc* source = LoadServices().TemplateDocument(format, ownedElsewhere);
  if (source == nullptr) return nullptr;
  auto copy = std::make_unique<TDoc>(true);
  if (source->Styles != nullptr) copy->Styles->Assign(*source->Styles);
  if (!source->Sections.empty() && !copy->Sections.empty())
    copy->Sections[0]->AssignFormatting(*source->Sections[0]);
  copy->ZoomMode = source->ZoomMode;
  copy->Zoom = source->Zoom;
  // TemplateDocument tells through the flag who owns the document. One that belongs to the caller
  // is deleted here, after the last value has been copied from it.
  if (!ownedElsewhere) delete source;
  return copy;
}

}  // namespace

// Runs on the calling thread, without a cancel flag, and drops the messages; the caller learns
// only whether the load succeeded.
bool LoadDocumentForPreview(TDoc& doc, const AnsiString& fileName) {
  return LoadQuietly(doc, fileName, nullptr, nullptr, nullptr);
}

namespace {

const char* const ModeTexts[] = {"No preview", "Readable preview", "Page layout preview", "Document properties"};
const char EncryptedSignature[] = "987D Ttcad";

// Pads with zeros, as in "2024-03-05 09:07".
QString DateText(TDateTime moment) {
  const TDateTimeParts p = DecodeDateTime(moment);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", p.Year, p.Month, p.Day, p.Hour, p.Minute);
  return QString::fromLatin1(text);
}

// True when the file starts like an encrypted document: loading it would ask for a password.
bool LooksEncrypted(const AnsiString& fileName) {
  std::FILE* f = std::fopen(fileName.c_str(), "rb");
  if (f == nullptr) return false;
  // sizeof counts the closing zero of the string, so one is taken off. A file shorter than the
  // signature fails the length test below, and one that cannot be opened returns false as well.
  char head[sizeof EncryptedSignature - 1] = {};
  const std::size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  return n == sizeof head && std::equal(head, head + sizeof head, EncryptedSignature);
}

// Draws the text wrapped to width from top; returns the height used.
int DrawWrapped(QPainter* p, const QFont& font, const QString& text, int left, int top, int width) {
  // An empty text is laid out as one space, so an empty paragraph still takes the height of a
  // line.
  QTextLayout layout(text.isEmpty() ? QStringLiteral(" ") : text, font);
  layout.beginLayout();
  int y = 0;
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(std::max(10, width));
    line.setPosition(QPointF(0, y));
    y += static_cast<int>(line.height());
  }
  layout.endLayout();
  // Without a painter the text is only measured; ShowState uses that for the scroll range.
  if (p != nullptr) layout.draw(p, QPointF(left, top));
  return y;
}

}  // namespace

// Centres the picture in the area and shrinks it, keeping its proportions, if it is too large; it
// is never enlarged. A 400 x 300 picture in an area of 200 x 100 has the factors 2 and 3; the
// larger one gives 133 x 100, placed 33 pixels from the left edge.
TRect PictureRectInArea(std::int32_t width, std::int32_t height, const TRect& area) {
  const std::int32_t areaW = std::max(area.right - area.left, 1);
  const std::int32_t areaH = std::max(area.bottom - area.top, 1);
  std::int32_t w = std::max(width, 1);
  std::int32_t h = std::max(height, 1);
  if (w > areaW || h > areaH) {
    double factor = 1;
    if (h > areaH) factor = static_cast<double>(h) / areaH;
    if (w > areaW) factor = std::max(factor, static_cast<double>(w) / areaW);
    w = std::max(2, static_cast<std::int32_t>(std::lround(w / factor)));
    h = std::max(2, static_cast<std::int32_t>(std::lround(h / factor)));
  }
  const std::int32_t left = area.left + (areaW - w) / 2;
  const std::int32_t top = area.top + (areaH - h) / 2;
  return TRect{left, top, left + w, top + h};
}

// Tells how many times too large the picture is, or 1 when it fits. For 3000 x 1000 in 1500 x 800
// the factors are 2 and 1.25, so the result is 2. An available size of zero or less is ignored in
// its direction.
double PicturePreviewFactor(std::int32_t width, std::int32_t height, std::int32_t availableWidth,
                            std::int32_t availableHeight) {
  double factor = 1;
  if (height > availableHeight && availableHeight > 0) factor = static_cast<double>(height) / availableHeight;
  if (width > availableWidth && availableWidth > 0)
    factor = std::max(factor, static_cast<double>(width) / availableWidth);
  return factor;
}

// A picture 1000 wide shown at 333 gives "Preview (zoom: 33%)". A width of zero counts as 100 %,
// which avoids the division.
AnsiString PicturePreviewCaption(std::int32_t shownWidth, std::int32_t pictureWidth) {
  const long zoom = pictureWidth > 0 ? std::lround(shownWidth * 100.0 / pictureWidth) : 100;
  return "Preview (zoom: " + std::to_string(zoom) + "%)";
}

namespace {

// The picture window: a click on the picture or Escape closes it.
class TImagePreviewForm : public QDialog {
 public:
  // The sizeable form scales the picture to its window in resizeEvent. The other has no frame and
  // shows the picture at full size in a scroll area, so its pixmap is set once, here.
  TImagePreviewForm(const QImage& image, bool sizeable) : image_(image), sizeable_(sizeable) {
    setObjectName(QStringLiteral("ImagePreviewForm"));
    if (!sizeable) setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(sizeable ? 3 : 0, sizeable ? 3 : 0, sizeable ? 3 : 0, sizeable ? 3 : 0);
    label_ = new QLabel(this);
    label_->setAlignment(Qt::AlignCenter);
    // A QLabel has no click signal, so its mouse events are watched in eventFilter.
    label_->installEventFilter(this);
    if (sizeable) {
      layout->addWidget(label_);
    } else {
      auto* scroll = new QScrollArea(this);
      scroll->setWidget(label_);
      scroll->setAlignment(Qt::AlignCenter);
      layout->addWidget(scroll);
      label_->setPixmap(QPixmap::fromImage(image_));
      label_->resize(image_.size());
    }
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QDialog::resizeEvent(e);
    if (!sizeable_ || image_.isNull()) return;
    // Scaled from the full image_ each time, so repeated resizing does not add up losses.
    const QSize shown = image_.size().scaled(label_->size(), Qt::KeepAspectRatio);
    label_->setPixmap(QPixmap::fromImage(image_.scaled(shown, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    setWindowTitle(AnsiToQ(PicturePreviewCaption(shown.width(), image_.width())));
  }
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == label_ && e->type() == QEvent::MouseButtonRelease) {
      accept();
      return true;
    }
    return QDialog::eventFilter(watched, e);
  }

 private:
  QImage image_;
  bool sizeable_;
  QLabel* label_ = nullptr;
};

QImage ImageOf(const TBitmap& picture) {
  // At least one pixel each way, since a QImage without a size could not be painted on.
  QImage image(std::max(picture.Width(), 1), std::max(picture.Height(), 1), QImage::Format_RGB32);
  image.fill(Qt::white);
  platform::TQtCanvas canvas(&image);
  platform::DrawBitmap(canvas, TRect{0, 0, picture.Width(), picture.Height()}, picture);
  return image;
}

}  // namespace

void ShowPicturePreview(const TBitmap& picture, const AnsiString& fileName, bool sizeable) {
  if (picture.Empty()) return;
  TImagePreviewForm form(ImageOf(picture), sizeable);
  form.setWindowTitle(AnsiToQ(ExtractFileName(fileName)));
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect work = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  if (sizeable) {
    const int frame = 6;
    // On a screen of 1024 x 768 this leaves 968 x 692 for the picture. One of 1936 x 692 gets the
    // factor 2 and a window of 974 x 352.
    const double factor = PicturePreviewFactor(picture.Width(), picture.Height(), work.width() - frame - 50,
                                               work.height() - 20 - frame - 50);
    const int width = std::max(120, static_cast<int>(std::lround(picture.Width() / factor)) + frame);
    const int height = static_cast<int>(std::lround(picture.Height() / factor)) + frame;
    form.resize(width, height);
    // A picture that had to shrink gets the whole screen, and resizeEvent then scales it to the
    // room there really is.
    if (factor > 1.0) form.setWindowState(Qt::WindowMaximized);
  } else {
    form.setGeometry(work);
  }
  form.exec();
}

std::vector<TPreviewLine> PropertyPreviewLines(const TDoc& doc) {
  const TDocProps& props = doc.Props;
  std::vector<TPreviewLine> lines;
  auto add = [&lines](const char* label, const QString& value) {
    // The last value marks the "(None)" lines, which PaintContent draws in grey.
    lines.push_back({QString::fromLatin1(label), value.isEmpty() ? QStringLiteral("(None)") : value, value.isEmpty()});
  };
  add("Title:", WideToQ(props.Title));
  add("Subject:", WideToQ(props.Subject));
  add("Author:", WideToQ(props.Author));
  add("Keywords:", WideToQ(props.Keywords));
  add("Comment:", WideToQ(props.Comments));
  add("Created on:", props.Created != 0 ? DateText(props.Created) : QString());
  // A document whose last change is its creation gets no lines about a change; the name of the
  // last editor appears only along with that date.
  if (props.Revised != 0 && props.Revised != props.Created) {
    add("Last modified on:", DateText(props.Revised));
    if (!props.Operator.empty()) add("Last modified by:", WideToQ(props.Operator));
  }
  return lines;
}

TFilePreviewPanel::TFilePreviewPanel(QWidget* parent, bool pictures) : QFrame(parent), PictureMode(pictures) {
  setFrameShape(QFrame::NoFrame);
  setMinimumWidth(220);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(6, 6, 6, 6);
  auto* top = new QHBoxLayout;
  ModeCombo = new QComboBox(this);
  ModeCombo->setObjectName(QStringLiteral("ModeCombo"));
  for (const char* text : ModeTexts) ModeCombo->addItem(QString::fromLatin1(text));
  ModeCombo->setFixedWidth(150);
  ModeCombo->setVisible(!pictures);
  CaptionLabel = new QLabel(this);
  CaptionLabel->setObjectName(QStringLiteral("CaptionLabel"));
  PreviewButton = new QToolButton(this);
  PreviewButton->setObjectName(QStringLiteral("PreviewButton"));
  PreviewButton->setToolTip(QStringLiteral("Preview"));
  PreviewButton->setText(QStringLiteral("..."));
  PreviewButton->setFixedSize(22, 23);
  PreviewButton->hide();
  connect(PreviewButton, &QToolButton::clicked, this, [this] { PreviewClick(); });
  top->addWidget(ModeCombo);
  top->addWidget(CaptionLabel, 1);
  top->addWidget(PreviewButton);
  column->addLayout(top);
  ClientPanel = new QFrame(this);
  ClientPanel->setObjectName(QStringLiteral("ClientPanel"));
  ClientPanel->setFrameShape(QFrame::StyledPanel);
  ClientPanel->setFrameShadow(QFrame::Sunken);
  auto* inner = new QHBoxLayout(ClientPanel);
  inner->setContentsMargins(2, 2, 2, 2);
  inner->setSpacing(0);
  PaintBox = new QWidget(ClientPanel);
  PaintBox->setObjectName(QStringLiteral("PaintBox"));
  PaintBox->installEventFilter(this);
  NoneLabel = new QLabel(QStringLiteral("(None)"), ClientPanel);
  NoneLabel->setObjectName(QStringLiteral("NoneLabel"));
  NoneLabel->setAlignment(Qt::AlignCenter);
  ScrollBar = new QScrollBar(Qt::Vertical, ClientPanel);
  ScrollBar->setObjectName(QStringLiteral("ScrollBar"));
  inner->addWidget(PaintBox, 1);
  inner->addWidget(NoneLabel, 1);
  inner->addWidget(ScrollBar);
  column->addWidget(ClientPanel, 1);
  // Set before the signal is connected, so that showing the stored mode does not run ModeChange,
  // which would write the option and load.
  ModeCombo->setCurrentIndex(Mode());
  connect(ModeCombo, &QComboBox::currentIndexChanged, this, [this](int index) { ModeChange(index); });
  connect(ScrollBar, &QScrollBar::valueChanged, PaintBox, qOverload<>(&QWidget::update));
  // ShowFile restarts this timer with each name, so moving quickly through a list loads only the
  // file on which it rests for 150 ms.
  delay_.setSingleShot(true);
  delay_.setInterval(150);
  connect(&delay_, &QTimer::timeout, this, [this] { ShowFileNow(pending_); });
  limit_.setSingleShot(true);
  // The load took too long. Its thread is not stopped here, only asked to cancel; with job_ gone,
  // ShowState shows "(None)" instead of an empty panel.
  connect(&limit_, &QTimer::timeout, this, [this] {
    if (job_ == nullptr) return;
    CancelLoad();
    Valid = false;
    ShowState();
  });
  built_ = true;
  ShowState();
}

TFilePreviewPanel::~TFilePreviewPanel() {
  // The loads end at their next read; nothing they post arrives after the panel has gone.
  for (const auto& job : running_) job->Cancel.store(true);
  // All loads were told to cancel in the loop before, so they wind down side by side while this
  // one waits. The threads use the panel and their jobs through plain pointers, so neither may go
  // earlier.
  for (const auto& job : running_)
    if (job->Thread.joinable()) job->Thread.join();
}

void TFilePreviewPanel::hideEvent(QHideEvent* e) {
  QFrame::hideEvent(e);
  // Closing the dialog cancels the load; the file is loaded again when shown again.
  if (job_ != nullptr) {
    CancelLoad();
    Valid = false;
  }
}

// Does not wait for the thread. The panel lets go of job_, but running_ keeps the job alive until
// its thread has reported back and LoadFinished has joined it.
void TFilePreviewPanel::CancelLoad() {
  limit_.stop();
  ++generation_;
  if (job_ != nullptr) job_->Cancel.store(true);
  job_.reset();
}

void TFilePreviewPanel::JoinFinished(const std::shared_ptr<TPreviewLoadJob>& job) {
  // Posting its end is the last thing the thread does, so this wait is short.
  if (job->Thread.joinable()) job->Thread.join();
  std::erase(running_, job);
}

// Collects on the GUI thread all that the load needs; after the thread has started, the job's
// document and results are left alone until it has ended.
void TFilePreviewPanel::StartLoad(std::unique_ptr<TDoc> templateCopy, int attempt) {
  auto job = std::make_shared<TPreviewLoadJob>();
  job->Generation = generation_;
  job->FileName = FileName;
  job->Attempt = attempt;
  job->Doc = std::make_unique<TDoc>(true);
  job->Tables = std::make_unique<TPrivateTables>();
  job->Template = std::move(templateCopy);
  job->Services.InTemplatesFolder = DocManagerServices().IsInTemplatesFolder(FileName);
  job->Hook = LoadHook;
  job_ = job;
  running_.push_back(job);
  limit_.start(std::max(1, LoadTimeLimitMs));
  // The thread gets a plain pointer, and running_ owns the job. If the thread held a shared
  // pointer, it could be the last owner and destroy the document, and its own std::thread, on the
  // wrong thread.
  TPreviewLoadJob* raw = job.get();
  job->Thread = std::thread([raw, this] {
    RunPreviewLoad(*raw);
    // The panel waits for this thread before it goes, so it is still there.
    QMetaObject::invokeMethod(
        this,
        [this, raw] {
          // Looks the job up by address to get its shared pointer back; one that is no longer in
          // the list is ignored.
          for (const auto& j : running_)
            if (j.get() == raw) {
              LoadFinished(j);
              return;
            }
        },
        Qt::QueuedConnection);
  });
}

void TFilePreviewPanel::LoadFinished(const std::shared_ptr<TPreviewLoadJob>& finished) {
  const std::shared_ptr<TPreviewLoadJob> job = finished;  // running_ lets go of it below
  JoinFinished(job);
  if (job != job_ || job->Generation != generation_) {
    // A file no longer shown, or a load cancelled: its document goes here, on this thread.
    ++droppedResults_;
    return;
  }
  job_.reset();
  limit_.stop();
  // Asks for a job without a template, so the second load, which has one, cannot come back here.
  // When TemplateCopy returns nothing, the document is used as it was loaded.
  if (job->Ok && job->Template == nullptr && job->Services.TemplateAsked != dfNotOpened) {
    // Plain text and Write files take the formatting of their template: loaded again with a
    // copy of it, when there is one.
    if (std::unique_ptr<TDoc> copy = TemplateCopy(job->Services.TemplateAsked)) {
      StartLoad(std::move(copy), job->Attempt);
      ShowState();
      return;
    }
  }
  if (job->Ok && !job->Tables->Adopt()) {
    // The program's font or tab tables changed meanwhile: the document's indices would name
    // other entries. Loaded again with new copies (a few times at most).
    if (job->Attempt < 2) {
      StartLoad(std::move(job->Template), job->Attempt + 1);
      ShowState();
      return;
    }
    job->Ok = false;
  }
  if (!job->Ok) {
    Valid = false;
    ShowState();
    return;
  }
  // Does the set-up left out on the loading thread; it runs only after the job's tables have been
  // adopted.
  CompleteDeferredViewSetUp(*job->Doc);
  ShowLoaded(std::move(job->Doc));
  ShowState();
}

// Keeps handling events, because the end of a load arrives as a queued call and would never come
// if this only slept. True means that no load is running, which includes a failed one and a file
// still waiting for the delay of ShowFile.
bool TFilePreviewPanel::WaitUntilLoaded(int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (job_ != nullptr && timer.elapsed() < timeoutMs) {
    QCoreApplication::processEvents();
    if (job_ != nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return job_ == nullptr;
}

// The mode is not kept in the panel but read from the options each time. Values above 3 are cut to
// 3, the last entry of the mode list; without options the mode is readable.
std::uint8_t TFilePreviewPanel::Mode() const {
  const TOptions* o = Options();
  if (o == nullptr) return pmReadable;
  return std::min<std::uint8_t>(UseTemplateSetting ? o->Internal.TemplateDlgPreview : o->Internal.OpenDlgPreview, 3);
}

// Goes through the combo box, so a mode that differs also runs ModeChange, which stores it and
// refreshes the preview.
void TFilePreviewPanel::SetMode(std::uint8_t mode) { ModeCombo->setCurrentIndex(std::min<int>(mode, 3)); }

void TFilePreviewPanel::ModeChange(int index) {
  if (!built_ || index < 0) return;
  if (TOptions* o = Options()) (UseTemplateSetting ? o->Internal.TemplateDlgPreview : o->Internal.OpenDlgPreview) =
                                   static_cast<std::uint8_t>(index);
  // The file stays the same, so ShowFileNow would keep the old content if it still counted as
  // valid; what is kept of a document depends on the mode.
  Valid = false;
  ShowFileNow(FileName);
  if (index == pmReadable || index == pmPageLayout) ScrollBar->setFocus();
}

void TFilePreviewPanel::ShowFile(const AnsiString& fileName) {
  pending_ = fileName;
  delay_.start();
}

void TFilePreviewPanel::Forget() {
  // Stopped first, or a name still waiting would be shown after the panel was told to forget.
  delay_.stop();
  CancelLoad();
  fullDoc_.reset();
  previewDoc_.reset();
  FileName.clear();
  Valid = false;
  lines_.clear();
  ShowState();
}

void TFilePreviewPanel::ShowFileNow(const AnsiString& fileName) {
  delay_.stop();
  // Also set while ShowLoaded lays out a document; a call that arrives meanwhile is dropped, not
  // put off.
  if (Busy) return;
  Busy = true;
  const bool wanted = PictureMode || Mode() != pmNone;
  if (wanted && !fileName.empty()) {
    // A load of this file that is under way may go on after a change of mode, since ShowLoaded
    // reads the mode only when the document has arrived.
    const bool loadingIt = job_ != nullptr && job_->FileName == fileName && fileName == FileName;
    // An invalid preview is tried again on each call. A negative size means the file is gone;
    // Rebuild then clears the old preview.
    if (!loadingIt && (fileName != FileName || !Valid || GetFileSizeByName(fileName) < 0)) {
      FileName = fileName;
      Rebuild();
    }
  } else {
    CancelLoad();
    Valid = false;
    lines_.clear();
  }
  FileName = fileName;
  Busy = false;
  ShowState();
}

void TFilePreviewPanel::LoadPicture() {
  std::FILE* f = std::fopen(FileName.c_str(), "rb");
  if (f == nullptr) return;
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[65536];
  for (;;) {
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, f);
    if (got == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + got);
    // Rebuild has tested the size already; it is tested again here because the file may have grown
    // since.
    if (static_cast<std::int64_t>(bytes.size()) > PreviewSizeLimit) break;
  }
  std::fclose(f);
  if (static_cast<std::int64_t>(bytes.size()) > PreviewSizeLimit) return;
  try {
    TDocObject picture(nullptr);
    const std::uint8_t type = DetectPictureType(bytes.data(), bytes.size(), FileName);
    // The leading :: calls the function that decodes pictures, not this method. If any step fails,
    // picture_ is emptied and Valid stays false.
    if (!::LoadPicture(picture, type, bytes) || !picture.Image->Render24(picture_) || picture_.Empty()) {
      picture_ = TBitmap();
      return;
    }
  } catch (...) {
    picture_ = TBitmap();
    return;
  }
  Valid = true;
}

void TFilePreviewPanel::PreviewClick() {
  if (!Valid) return;
  if (PictureMode) {
    ShowPicturePreview(picture_, FileName, true);
    return;
  }
  if (Mode() != pmReadable && Mode() != pmPageLayout) return;
  // The whole document is loaded once per file, at 100 % with its pages complete.
  if (fullDoc_ == nullptr) {
    auto doc = std::make_unique<TDoc>(true);
    if (!LoadDocumentForPreview(*doc, FileName)) return;
    doc->ViewMode = vmPrintLayout;
    doc->ZoomMode = zmNone;
    if (doc->Zoom != 100) doc->SetZoom(100);
    view::CompletePagination(*doc);
    // Kept only when loading and pagination are done, so a failed attempt is repeated on the next
    // click. Rebuild and Forget drop it.
    fullDoc_ = std::move(doc);
  }
  ShowDocumentPreview(*fullDoc_);
}


// Clears everything first, so each early return below leaves an invalid, empty preview.
// LoadPicture sets Valid itself; for a document that happens in ShowLoaded, after the thread has
// ended.
void TFilePreviewPanel::Rebuild() {
  CancelLoad();
  fullDoc_.reset();
  previewDoc_.reset();
  Valid = false;
  lines_.clear();
  picture_ = TBitmap();
  scaled_ = TBitmap();
  // A name with wildcards is a pattern typed by the user, not a file.
  if (FileName.find('*') != AnsiString::npos || FileName.find('?') != AnsiString::npos) return;
  const std::int64_t size = GetFileSizeByName(FileName);
  if (size < 0 || size > PreviewSizeLimit) return;
  if (PictureMode) {
    LoadPicture();
    return;
  }
  if (LooksEncrypted(FileName)) return;
  StartLoad(nullptr, 0);
}

void TFilePreviewPanel::ShowLoaded(std::unique_ptr<TDoc> loaded) {
  // Keeps PaintContent from drawing while the document and the lines are being replaced.
  Busy = true;
  TDoc& doc = *loaded;
  lines_.clear();
  previewDoc_.reset();
  if (Mode() == pmProperties) {
    // In this mode only the lines are kept; the document is freed when the method returns.
    lines_ = PropertyPreviewLines(doc);
  } else {
    // The limit bounds the lines taken from a long document. ShowState measures them for a first
    // scroll range, which PaintPages then replaces.
    const std::int32_t count = std::min(doc.ParCount(), PreviewParagraphLimit);
    for (std::int32_t i = 0; i < count; ++i) {
      WideString text;
      doc.GetParagraphDisplayText(i, text);
      lines_.push_back({QString(), WideToQ(text), false});
    }
    // Done before the document becomes previewDoc_, so painting never meets one that has not been
    // laid out.
    LayOutPreview(doc);
    previewDoc_ = std::move(loaded);
  }
  Valid = true;
  Busy = false;
}

void TFilePreviewPanel::LayOutPreview(TDoc& doc) {
  // The 4 pixels are the inner margins, 2 on each side. The minimum of 40 covers a panel that has
  // no real size yet.
  const int areaWidth = std::max(40, ClientPanel->width() - 4 - ScrollBar->sizeHint().width());
  const int areaHeight = std::max(40, ClientPanel->height() - 4);
  TOptions* o = Options();
  const bool wrap = o != nullptr && o->View.Draft_WrapToWnd;
  // The option belongs to the whole program, so it is only switched off for this layout and put
  // back at the end. PaintPages does the same, so that both work under the same setting.
  if (o != nullptr) o->View.Draft_WrapToWnd = false;
  doc.ZoomMode = zmNone;
  if (doc.Zoom != 100) doc.SetZoom(100);
  if (Mode() == pmReadable) {
    // The text wrapped to the panel: pages as wide as it, very tall and without margins.
    doc.ViewMode = vmDraft;
    const int width = areaWidth - 20;
    for (auto& section : doc.Sections) {
      TPageSetup& setup = section->PageSetup;
      setup.PageWidth = doc.ScreenPixelsToTwips(width);
      // 31680 twips are 22 inches, at 1440 twips to the inch.
      setup.PageHeight = 31680;
      setup.MarginLeft = setup.MarginRight = setup.MarginTop = setup.MarginBottom = 0;
      section->ChangeCount++;
    }
    for (auto& picture : doc.Pictures) {
      const std::int32_t pixels = picture != nullptr ? picture->GetPixelSize().x : 0;
      // Limits the scale so that the picture fits the text width. One of 600 pixels at 50 % is
      // 1200 wide at full size; for a width of 300 the limit is 300 * 100 / 1200 = 25, so it is
      // shown at 25 %. A picture that already fits keeps its horizontal scale.
      if (pixels > 0)
        picture->ScaleX = picture->ScaleY =
            std::min<std::int32_t>(picture->ScaleX, width * 100 / std::max<std::int32_t>(1, pixels * 100 / std::max(1, picture->ScaleX)));
    }
  } else {
    // Whole pages: the first page fits the panel.
    doc.ViewMode = vmPrintLayout;
    const TPageSetup setup = doc.Sections.empty() ? TPageSetup{} : doc.Sections.front()->PageSetup;
    // Measured at 100 %, set above, so the ratio below is directly a percentage.
    const int pageWidth = std::max(1, doc.TwipsToPixelsX(setup.PageWidth));
    const int pageHeight = std::max(1, doc.TwipsToPixelsY(setup.PageHeight));
    // The tighter direction decides. With 200 x 300 pixels free and a page of 800 x 1000 the
    // values are 25 and 30, so the zoom is 25; the result stays between 10 and 100.
    const int zoom =
        std::clamp(std::min((areaWidth - 16) * 100 / pageWidth, (areaHeight - 16) * 100 / pageHeight), 10, 100);
    doc.ZoomMode = zmWholePage;
    doc.SetZoom(zoom);
  }
  view::ResetPages(doc);
  view::Paginate(doc, 0, 2, 0);
  if (o != nullptr) o->View.Draft_WrapToWnd = wrap;
}

// Derives what is visible, the caption and the scroll range from Valid, job_ and the mode.
void TFilePreviewPanel::ShowState() {
  const bool shown = Valid && (PictureMode || Mode() != pmNone);
  PaintBox->setVisible(shown);
  ScrollBar->setVisible(shown && !PictureMode);
  NoneLabel->setVisible(!shown);
  // Nothing while the document loads; "(None)" when there is nothing to show.
  NoneLabel->setText(job_ != nullptr ? QString() : QStringLiteral("(None)"));
  PreviewButton->hide();
  CaptionLabel->clear();
  if (shown && PictureMode) {
    PreviewButton->show();
    CaptionLabel->setText(AnsiToQ(" (" + std::to_string(picture_.Width()) + "x" + std::to_string(picture_.Height()) +
                                  "), " + FormatFileSize(FileName)));
    PaintBox->update();
  } else if (shown) {
    PreviewButton->setVisible(Mode() == pmReadable || Mode() == pmPageLayout);
    ScrollBar->setValue(0);
    // A page step keeps a tenth of the old view: at a height of 400 it moves by 360 and a single
    // step by 20.
    ScrollBar->setPageStep(std::max(1, ClientPanel->height() * 9 / 10));
    ScrollBar->setSingleStep(std::max(1, ClientPanel->height() / 20));
    // The height of everything drawn, for the scroll range.
    int height = 0;
    // Measures with the routine that also draws the lines, including the 4 pixels between them.
    for (const TPreviewLine& line : lines_)
      height += DrawWrapped(nullptr, font(), line.Label.isEmpty() ? line.Text : line.Label + QLatin1Char('\t') + line.Text,
                            0, 0, PaintBox->width() - 8) +
                4;
    ScrollBar->setRange(0, std::max(0, height - PaintBox->height()));
    PaintBox->update();
  }
}

bool TFilePreviewPanel::eventFilter(QObject* watched, QEvent* e) {
  if (watched == PaintBox && e->type() == QEvent::Paint) {
    // PaintBox is a plain QWidget, so its whole painting is done from this filter; returning true
    // keeps Qt from handling the event again.
    PaintContent(*PaintBox);
    return true;
  }
  if (watched == PaintBox && e->type() == QEvent::MouseButtonDblClick && Valid) {
    PreviewClick();
    return true;
  }
  if (watched == PaintBox && e->type() == QEvent::Wheel) {
    const auto* wheel = static_cast<QWheelEvent*>(e);
    // Qt reports 120 for one notch of a usual wheel, so a notch moves three single steps. Turning
    // it forwards gives a positive delta and scrolls up, hence the minus.
    ScrollBar->setValue(ScrollBar->value() - wheel->angleDelta().y() / 120 * 3 * ScrollBar->singleStep());
    return true;
  }
  return QFrame::eventFilter(watched, e);
}

// Needs previewDoc_, which PaintContent checks before the call. The pages are drawn into an image
// first and then copied to the widget.
void TFilePreviewPanel::PaintPages(QPainter& p, const QRect& area) {
  TDoc& doc = *previewDoc_;
  QImage image(std::max(1, area.width()), std::max(1, area.height()), QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    platform::TQtCanvas canvas(&image);
    // The readable text starts at the panel's left; whole pages are centred as arranged.
    doc.ScrollOrigin.X = Mode() == pmReadable ? 16 : 0;
    // The document is scrolled by its own origin, so the scroll bar's value goes straight into it.
    doc.ScrollOrigin.Y = ScrollBar->value();
    const TRect rect{0, 0, image.width(), image.height()};
    TFlagScope shown(doc, dsHidden, false);
    TOptions* o = Options();
    const bool wrap = o != nullptr && o->View.Draft_WrapToWnd;
    if (o != nullptr) o->View.Draft_WrapToWnd = false;
    view::PaintDocument(doc, arrangement_, canvas, rect, rect);
    if (o != nullptr) o->View.Draft_WrapToWnd = wrap;
  }
  p.drawImage(area.topLeft(), image);
  // The scroll range follows the pages built so far.
  ScrollBar->setRange(0, std::max(0, doc.DocExtent.Height() - area.height()));
}

void TFilePreviewPanel::PaintContent(QWidget& box) {
  if (Busy) return;
  QPainter p(&box);
  if (PictureMode) {
    p.fillRect(box.rect(), box.palette().window());
    if (picture_.Empty()) return;
    // Leaves a border of 2 pixels; the minimum of 3 keeps the area at least one pixel wide and
    // high in a tiny panel.
    const TRect area{2, 2, std::max(3, box.width() - 2), std::max(3, box.height() - 2)};
    LastRect = PictureRectInArea(picture_.Width(), picture_.Height(), area);
    const std::int32_t w = LastRect.right - LastRect.left;
    const std::int32_t h = LastRect.bottom - LastRect.top;
    const TBitmap* shown = &picture_;
    if (w != picture_.Width() || h != picture_.Height()) {
      // Shrunk once per size of the area, with the resampling filter.
      if (scaled_.Width() != w || scaled_.Height() != h) {
        scaled_ = TBitmap(w, h, 24);
        ResampleBitmap(picture_, scaled_);
      }
      shown = &scaled_;
    }
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      platform::TQtCanvas canvas(&image);
      platform::DrawBitmap(canvas, TRect{0, 0, w, h}, *shown);
    }
    p.drawImage(QPoint(LastRect.left, LastRect.top), image);
    return;
  }
  const std::uint8_t mode = Mode();
  const QRect area = box.rect();
  if (previewDoc_ != nullptr && (mode == pmReadable || mode == pmPageLayout)) {
    PaintPages(p, area);
    return;
  }
  p.fillRect(area, mode == pmPageLayout ? QColor(128, 128, 128) : QColor(255, 255, 255));
  int left = 4;
  int width = area.width() - 8;
  QFont font = box.font();
  if (mode == pmPageLayout) {
    // A whole page across the panel: a page of A4's proportions with its text at a reduced size.
    const int pageWidth = area.width() - 12;
    // A4 measures 210 x 297, so a page 420 pixels wide is 594 high. The scroll value moves the
    // whole page up.
    const QRect page(6, 6 - ScrollBar->value(), pageWidth, pageWidth * 297 / 210);
    p.fillRect(page.translated(4, 4), QColor(64, 64, 64));
    p.fillRect(page, Qt::white);
    p.setPen(QColor(128, 128, 128));
    p.drawRect(page.adjusted(0, 0, -1, -1));
    left = page.left() + pageWidth / 8;
    width = pageWidth * 6 / 8;
    font.setPointSizeF(std::max(3.0, font.pointSizeF() * 0.6));
    p.setClipRect(page.adjusted(1, pageWidth / 10, -1, -pageWidth / 10));
    int y = page.top() + pageWidth / 10;
    p.setPen(Qt::black);
    for (const TPreviewLine& line : lines_) {
      if (y > area.bottom()) break;
      y += DrawWrapped(&p, font, line.Text, left, y, width);
    }
    return;
  }
  // Starts above the box once scrolled. Lines above the visible part are still laid out, because
  // their heights place the lines that follow.
  int y = 4 - ScrollBar->value();
  QFont bold = font;
  bold.setBold(true);
  for (const TPreviewLine& line : lines_) {
    if (y > area.bottom()) break;
    if (!line.Label.isEmpty()) {
      p.setPen(QColor(0, 0, 128));
      p.setFont(bold);
      p.drawText(QPoint(left, y + QFontMetrics(bold).ascent()), line.Label);
      // The values start 120 pixels after the labels, or at half the width in a narrow panel: a
      // width of 200 gives 100.
      const int indent = std::min(width / 2, 120);
      p.setPen(line.Empty ? QColor(192, 192, 192) : QColor(0, 0, 0));
      // The wrapped value sets the height of the row, and the label beside it takes one line. The
      // gap of 4 must match the one that ShowState counts.
      y += DrawWrapped(&p, font, line.Text, left + indent, y, width - indent) + 4;
    } else {
      p.setPen(Qt::black);
      y += DrawWrapped(&p, font, line.Text, left, y, width) + 4;
    }
  }
}
