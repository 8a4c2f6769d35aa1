// The help window: the program's help pages in a QTextBrowser. It never leaves the help
// folder: links to pages of the folder are followed inside the window, https addresses are
// opened in the browser, every other link and every resource from elsewhere is refused.
#pragma once

#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

#include <memory>

#include "platform/ServiceSlot.h"
#include "services/HelpManager.h"

class THelpBrowser : public QTextBrowser {
  Q_OBJECT
 public:
  explicit THelpBrowser(QWidget* parent = nullptr);
  // The folder (full path with a trailing "/") whose files may be shown.
  void SetFolder(const QString& folder) { folder_ = folder; }
  const QString& Folder() const { return folder_; }
  // The local file of the address when it lies in the folder (after the address is resolved
  // against the page shown), else an empty string.
  QString FileInFolder(const QUrl& url) const;
  QVariant loadResource(int type, const QUrl& name) override;
  // What a click on the link does: 0 nothing, 1 shown here, 2 opened in the browser.
  int FollowLink(const QUrl& url);
  // Opens an https address in the browser (tests replace it).
  std::function<void(const QUrl&)> OpenExternal;

 private:
  QString folder_;
};

class THelpWindow : public QWidget, public IHelpViewer {
  Q_OBJECT
 public:
  explicit THelpWindow(QWidget* parent = nullptr);
  THelpBrowser* Browser() const { return browser_; }
  bool ShowPage(const AnsiString& folder, const AnsiString& file, const AnsiString& anchor) override;
  bool IsOpen() override { return isVisible(); }
  // The placement kept with the options (keys "hlpwnd"): the normal rectangle and whether the
  // window is maximised. Restored when the window opens (an open window stays where it is),
  // stored whenever it moves, changes size or closes.
  void RestorePlacement();
  void SavePlacement(bool hiding = false);

 protected:
  void moveEvent(QMoveEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  THelpBrowser* browser_;
  bool restoring_ = false;
};

// The program's help window while it lives: made on the first help request, registered as the
// help viewer until FreeHelpWindow (the program's end).
class THelpWindowViewer : public IHelpViewer {
 public:
  THelpWindowViewer();
  ~THelpWindowViewer() override;
  bool ShowPage(const AnsiString& folder, const AnsiString& file, const AnsiString& anchor) override;
  bool IsOpen() override;
  THelpWindow* Window() const { return window_.get(); }

 private:
  std::unique_ptr<THelpWindow> window_;
  platform::TScopedService<IHelpViewer> registration_;
};
