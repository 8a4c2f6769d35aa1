// The document window's drag and drop with other windows and programs: the selection dragged
// out of the window as a system drag offering RTF, HTML and UTF-8 text (a lone picture as a
// PNG picture), the source text deleted as one "Drag & Drop" step when the target moved it
// (linked with the target's insertion when that is another of our documents, so that undoing
// either undoes both), and the window as a drop target for everything Paste can insert, file
// lists and clips of our own clip library, with the drop mark following the pointer.
#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include <vector>

#include "docmanager/ClipboardManager.h"
#include "docmanager/DocDisp.h"
#include "document/DocumentFlags.h"
#include "document/Document.h"
#include "document/Operation.h"
#include "foundation/Options.h"
#include "platform/Clipboard.h"
#include "platform/Sound.h"
#include "platform/qt/QtClipboard.h"
#include "platform/qt/QtCursors.h"
#include "resources/CommandIds.h"
#include "view/HitTest.h"
#include "view/ui/DocForm.h"
#include "view/ui/DocMouseServices.h"

namespace {

constexpr std::uint8_t unDragDrop = 21;

// The most file names one drop takes; the rest of a longer list is left out.
constexpr std::size_t kMaxDroppedFiles = 10000;

bool DragDropOn() {
  const TOptions* o = Options();
  return o == nullptr || o->Edit.DragDrop;
}

QByteArray Bytes(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

// The dropped files that exist as regular files, in the order given.
std::vector<AnsiString> DroppedFiles(const std::string& uriList) {
  std::vector<AnsiString> files;
  for (const std::string& uri : platform::UriListEntries(uriList)) {
    if (files.size() >= kMaxDroppedFiles) break;
    if (!platform::IsFileUri(uri)) continue;
    const QString path = QUrl(QString::fromUtf8(uri.data(), static_cast<qsizetype>(uri.size()))).toLocalFile();
    if (path.isEmpty() || !QFileInfo(path).isFile()) continue;
    const QByteArray local = path.toUtf8();
    files.emplace_back(local.constData(), static_cast<std::size_t>(local.size()));
  }
  return files;
}

// The drop's data for the clipboard manager for the life of the object.
class TDropScope {
 public:
  TDropScope(const QMimeData* mime, bool own) : data_(mime, own) { ClipboardManager().SetDropData(&data_); }
  ~TDropScope() { ClipboardManager().SetDropData(nullptr); }
  TDropScope(const TDropScope&) = delete;
  TDropScope& operator=(const TDropScope&) = delete;

 private:
  platform::TQtMimeClipData data_;
};

}  // namespace

TDoc* TDocForm::DragSourceDoc = nullptr;
TOperation* TDocForm::DragTargetOperation = nullptr;
std::function<Qt::DropAction(QDrag& drag, TDocForm& source)> TDocForm::DragExec =
    [](QDrag& drag, TDocForm&) { return drag.exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction); };

// ---------------------------------------------------------------------------------------------
// The drag out

QMimeData* TDocForm::MakeDragData() {
  TDoc& doc = *Doc;
  TClipboardManager& manager = ClipboardManager();
  std::vector<platform::TClipFormat> formats{manager.RtfFormat(), manager.HtmlFormat()};
  if (doc.IsSingleObjectSelected())
    formats.push_back(platform::CF_BITMAP);
  else
    formats.push_back(platform::CF_UNICODETEXT);
  auto* data = new QMimeData;
  for (const platform::TClipFormat format : formats) {
    std::vector<std::pair<std::string, std::string>> offers;
    if (!manager.CopySelectionOffers(doc, format, offers)) continue;
    for (const auto& [mime, bytes] : offers) {
      // Qt's own reading of text and HTML takes these types; the rest is handed on as it is.
      if (mime == "text/plain;charset=utf-8") {
        data->setData(QStringLiteral("text/plain;charset=utf-8"), Bytes(bytes));
        data->setData(QStringLiteral("text/plain"), Bytes(bytes));
      } else {
        data->setData(QString::fromStdString(mime), Bytes(bytes));
      }
    }
  }
  return data;
}

void TDocForm::StartOutsideDrag() {
  TDoc& doc = *Doc;
  autoScroll_.stop();
  EndTracking();
  State &= ~(dwsAutoScrolling | dwsDropMark);
  State |= dwsOwnDragLoop;
  DocMouseServices().ShowStatusText(AnsiString());
  QPointer<TDocForm> self(this);
  // The drag outlives this call: on X another program fetches the dropped data after the
  // drop returned, and Qt deletes the drag once the target said it has finished (the window
  // owns one that never got that far).
  auto* drag = new QDrag(this);
  drag->setMimeData(MakeDragData());
  DragSourceDoc = &doc;
  DragTargetOperation = nullptr;
  const Qt::DropAction result = DragExec(*drag, *this);
  TOperation* inserted = DragTargetOperation;
  DragSourceDoc = nullptr;
  DragTargetOperation = nullptr;
  if (!self || !CanHandleInput()) return;
  if (result == Qt::MoveAction && doc.HasSelection()) {
    // The text went elsewhere: it leaves this document as one "Drag & Drop" step, linked
    // with the insertion when another document of ours took it.
    const std::int32_t before = doc.UndoIndex;
    doc.UndoNameOverride = unDragDrop;
    RunCommand(cmDelete);
    doc.UndoNameOverride = 255;
    if (!self || !CanHandleInput()) return;
    TOperation* deleted = doc.UndoIndex > before ? doc.HistoryOperation(doc.UndoIndex) : nullptr;
    if (deleted != nullptr && inserted != nullptr && inserted->Doc != &doc) {
      TOperation::Link(*deleted, *inserted);
      inserted->UndoName = unDragDrop;
    }
  }
  State &= ~dwsOwnDragLoop;
  // Back over the window with the button held, the window's own drag goes on; a drag that
  // ended elsewhere (dropped, refused or given up with Esc) ends here too.
  const bool held = (QApplication::mouseButtons() & Qt::LeftButton) != 0;
  if (held && result == Qt::IgnoreAction && rect().adjusted(-3, -3, 3, 3).contains(mapFromGlobal(QCursor::pos()))) {
    grabMouse();
    return;
  }
  CancelMode();
  RequestCaretShow();
}

// ---------------------------------------------------------------------------------------------
// Drops onto the window

Qt::DropAction TDocForm::ForeignDropAction(const QDropEvent& e) const {
  if (!dropAccept_) return Qt::IgnoreAction;
  const Qt::KeyboardModifiers keys = e.modifiers();
  const bool copyKeys = (keys & Qt::ControlModifier) && !(keys & Qt::ShiftModifier);
  if (!copyKeys && (e.possibleActions() & Qt::MoveAction)) return Qt::MoveAction;
  return Qt::CopyAction;
}

void TDocForm::dragEnterEvent(QDragEnterEvent* e) {
  dropAccept_ = false;
  if (!CanHandleInput() || !DragDropOn()) {
    e->ignore();
    return;
  }
  // Our own drag back over its window: the system drag ends and the window's own drag goes on.
  if (e->source() == this && (State & dwsOwnDragLoop)) {
    e->ignore();
    QDrag::cancel();
    return;
  }
  TClipboardManager& manager = ClipboardManager();
  {
    TDropScope drop(e->mimeData(), e->source() != nullptr);
    TClipboardOpen open(manager, 0);
    dropHasClip_ = manager.HasFormat(manager.ClipLibraryFormat());
    const bool usable = manager.CanPaste() || manager.HasFormat(platform::CF_HDROP) || dropHasClip_;
    dropAccept_ = usable && (e->possibleActions() & (Qt::CopyAction | Qt::MoveAction));
  }
  if (!dropAccept_) {
    e->ignore();
    return;
  }
  // A drag over another document's window makes it the active one, silently.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub != nullptr && sub->mdiArea() != nullptr) {
    const platform::TSoundEventsMuted muted;
    sub->mdiArea()->setActiveSubWindow(sub);
  }
  HideSystemCaret();
  State = (State | dwsForeignDragOver | dwsSelectionDragMayStart) & ~dwsDragStarted;
  PressScreenPoint = platform::ClientPoint(QPointF(mapToGlobal(e->position().toPoint())));
  e->setDropAction(ForeignDropAction(*e));
  e->accept();
  ForeignDragStep(*e);
}

void TDocForm::ForeignDragStep(QDropEvent& e) {
  const TPoint client = platform::ClientPoint(e.position());
  const bool copy = ForeignDropAction(e) == Qt::CopyAction;
  CheckAutoScroll(client, false);
  DocMouseServices().ShowStatusText(dropHasClip_ ? "Insert to where?"
                                    : copy       ? "Copy to where?"
                                                 : "Move to where?   Hold the Ctrl key down to copy");
  State |= dwsDragStarted;
  if (copy)
    State |= dwsDragCopies;
  else
    State &= ~dwsDragCopies;
  view::TDocHitInfo hit;
  HitTestAt(client, hit);
  PlaceDropMark(hit, copy);
}

void TDocForm::dragMoveEvent(QDragMoveEvent* e) {
  if (!CanHandleInput() || !dropAccept_ || !DragDropOn()) {
    e->ignore();
    return;
  }
  if (e->source() == this && (State & dwsOwnDragLoop)) {
    e->ignore();
    QDrag::cancel();
    return;
  }
  e->setDropAction(ForeignDropAction(*e));
  e->accept();
  ForeignDragStep(*e);
}

void TDocForm::dragLeaveEvent(QDragLeaveEvent* e) {
  if (CanHandleInput() && (State & dwsForeignDragOver)) {
    CancelMode();
    DocMouseServices().ShowStatusText(AnsiString());
    RequestCaretShow();
  }
  dropAccept_ = false;
  e->accept();
}

void TDocForm::dropEvent(QDropEvent* e) {
  if (!CanHandleInput() || !dropAccept_ || !DragDropOn()) {
    e->ignore();
    return;
  }
  const Qt::DropAction action = ForeignDropAction(*e);
  const bool ctrl = (e->modifiers() & Qt::ControlModifier) != 0;
  CancelMode();
  DocMouseServices().ShowStatusText(AnsiString());
  dropAccept_ = false;
  QPointer<TDocForm> self(this);
  TDoc& doc = *Doc;
  {
    TFlagScope noScroll(doc, dsNoCaretScroll, true);
    doc.ClearSelection(0);
  }
  TClipboardManager& manager = ClipboardManager();
  TDropScope drop(e->mimeData(), e->source() != nullptr);
  bool files = false;
  bool paste = false;
  bool clip = false;
  std::vector<AnsiString> dropped;
  {
    TClipboardOpen open(manager, 0);
    files = manager.GetContentKind() == cckFiles;
    if (files) {
      if (const std::string* list = manager.GetData(platform::CF_HDROP)) dropped = DroppedFiles(*list);
    } else {
      paste = manager.CanPaste();
      clip = !paste && manager.HasFormat(manager.ClipLibraryFormat());
    }
  }
  {
    // The insertion itself is silent; the drop sound follows it.
    const platform::TSoundEventsMuted muted;
    if (paste) {
      const std::int32_t before = doc.UndoIndex;
      RunCommand(cmPaste);
      if (self && CanHandleInput() && DragSourceDoc != nullptr && doc.UndoIndex > before)
        DragTargetOperation = doc.HistoryOperation(doc.UndoIndex);
    } else if (clip) {
      RunCommand(cmInsertClip);
    } else if (files && !dropped.empty()) {
      // Ctrl links the files, else they are inserted.
      if (TDocDispatcher* dispatcher = GetDocDispatcher()) {
        dispatcher->SetActiveDoc(&doc);
        dispatcher->DropFiles(dropped, ctrl ? 2 : 1);
      }
    }
  }
  if (!self) return;
  platform::PlaySoundEvent(seDrop);
  if (QWidget* top = window()) top->activateWindow();
  e->setDropAction(action);
  e->accept();
  if (CanHandleInput()) RequestCaretShow();
}
