/*
 * Shows help pages from one folder in a window that is created on demand and then reused. A
 * request passes from the viewer to the window, which sets the folder, checks the page and loads
 * it. Clicks go through FollowLink, and both it and loadResource rely on FileInFolder to decide
 * which local files may be read. Window events keep the placement in the options up to date,
 * except while that placement is being restored.
 */
#include "services/ui/HelpWindow.h"

#include <QDesktopServices>
#include <QEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVBoxLayout>

#include "foundation/Options.h"

namespace {
// Paths and anchors are UTF-8.
QString Q(const AnsiString& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
}  // namespace

THelpBrowser::THelpBrowser(QWidget* parent) : QTextBrowser(parent) {
  // With this off a click only emits anchorClicked, which leaves the decision to FollowLink.
  setOpenLinks(false);
  setOpenExternalLinks(false);
  OpenExternal = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { FollowLink(url); });
}

QString THelpBrowser::FileInFolder(const QUrl& url) const {
  if (folder_.isEmpty()) return {};
  const QUrl resolved = source().isValid() ? source().resolved(url) : url;
  if (!resolved.isLocalFile() && !resolved.scheme().isEmpty()) return {};
  const QString path = resolved.isLocalFile() ? resolved.toLocalFile() : resolved.path();
  // Canonical paths have ".." and symbolic links resolved and are empty for missing files. The
  // slash added to the root keeps out neighbours: with root "/app/help", "/app/help2/a.html" does
  // not match.
  const QString canonical = QFileInfo(path).canonicalFilePath();
  const QString root = QFileInfo(folder_).canonicalFilePath();
  if (canonical.isEmpty() || root.isEmpty() || !canonical.startsWith(root + QLatin1Char('/'))) return {};
  return QFileInfo(canonical).isFile() ? canonical : QString();
}

QVariant THelpBrowser::loadResource(int type, const QUrl& name) {
  const QString file = FileInFolder(name);
  if (file.isEmpty()) return {};
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  // At most 4 MiB (4194304 bytes) are read; the rest of a longer file is dropped.
  const QByteArray data = f.read(4 * 1024 * 1024);
  if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource) return QString::fromUtf8(data);
  return data;
}

int THelpBrowser::FollowLink(const QUrl& url) {
  const QUrl resolved = source().isValid() ? source().resolved(url) : url;
  if (resolved.scheme() == QLatin1String("https") && resolved.isValid() && !resolved.host().isEmpty()) {
    if (OpenExternal) OpenExternal(resolved);
    return 2;
  }
  // A place on the page shown.
  if (url.path().isEmpty() && !url.fragment().isEmpty()) {
    scrollToAnchor(url.fragment());
    return 1;
  }
  const QString file = FileInFolder(url);
  if (file.isEmpty()) return 0;
  QUrl target = QUrl::fromLocalFile(file);
  // FileInFolder returns a bare path, so the anchor of a link such as "b.html#x" has to be put
  // back.
  target.setFragment(resolved.fragment());
  setSource(target);
  return 1;
}

THelpWindow::THelpWindow(QWidget* parent) : QWidget(parent, Qt::Window), browser_(new THelpBrowser(this)) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(QStringLiteral("Quorvell Help"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  resize(640, 520);
  // The caption names the page shown.
  connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
    const QString title = browser_->documentTitle();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Quorvell Help") : title + QStringLiteral(" - Quorvell Help"));
  });
}

bool THelpWindow::ShowPage(const AnsiString& folder, const AnsiString& file, const AnsiString& anchor) {
  // Must come before the check and the load, as both test against this folder.
  browser_->SetFolder(Q(folder));
  const QString inFolder = browser_->FileInFolder(QUrl::fromLocalFile(Q(file)));
  if (inFolder.isEmpty()) return false;
  QUrl target = QUrl::fromLocalFile(inFolder);
  if (!anchor.empty()) target.setFragment(Q(anchor));
  // A window already open keeps its place and size.
  const bool wasOpen = isVisible();
  browser_->setSource(target);
  // This also makes the window visible, so visibility had to be read beforehand.
  if (!wasOpen) RestorePlacement();
  raise();
  activateWindow();
  return true;
}

void THelpWindow::RestorePlacement() {
  const TOptions* o = Options();
  // setGeometry and the show calls raise move, resize and state events; the flag stops these from
  // storing half-restored values.
  restoring_ = true;
  if (o != nullptr) {
    const TRect& r = o->Internal.HelpWindowPlacement.NormalPosition;
    // A rectangle with an unset side or below 100 by 60 is ignored: left 10 and right 90 give a
    // width of 80, and the window keeps its current geometry.
    if (r.left != OptNotSet && r.top != OptNotSet && r.right != OptNotSet && r.bottom != OptNotSet &&
        r.right - r.left >= 100 && r.bottom - r.top >= 60)
      setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
  if (o != nullptr && o->Internal.HelpWindowPlacement.Maximized)
    showMaximized();
  else
    showNormal();
  restoring_ = false;
}

void THelpWindow::SavePlacement(bool hiding) {
  TOptions* o = Options();
  // The hiding flag lets hideEvent store the placement although the window may no longer count as
  // visible.
  if (o == nullptr || restoring_ || (!isVisible() && !hiding)) return;
  TWindowPlacement& placement = o->Internal.HelpWindowPlacement;
  placement.Maximized = isMaximized();
  const QRect g = isMaximized() && normalGeometry().isValid() ? normalGeometry() : geometry();
  // Right and bottom are one past the edge: left 100 and width 640 store 740, and RestorePlacement
  // subtracts back to 640. A maximised window without a valid normal geometry keeps the old
  // rectangle.
  if (!isMaximized() || normalGeometry().isValid())
    placement.NormalPosition = TRect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

void THelpWindow::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  SavePlacement();
}

void THelpWindow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  SavePlacement();
}

void THelpWindow::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::WindowStateChange) SavePlacement();
}

void THelpWindow::hideEvent(QHideEvent* e) {
  SavePlacement(true);
  QWidget::hideEvent(e);
}

THelpWindowViewer::THelpWindowViewer() : registration_(HelpViewerSlot, *this) {}
THelpWindowViewer::~THelpWindowViewer() = default;

bool THelpWindowViewer::ShowPage(const AnsiString& folder, const AnsiString& file, const AnsiString& anchor) {
  // Closing only hides the window, so later requests reuse it.
  if (!window_) window_ = std::make_unique<THelpWindow>();
  return window_->ShowPage(folder, file, anchor);
}

bool THelpWindowViewer::IsOpen() { return window_ && window_->isVisible(); }
