// The program's base forms: TFormEx (font, help key and the close check of dialogs),
// TStdDlgForm (a dialog with the standard button bar), TFloatingNonModalForm (tool windows
// that come back whole on the main window's screen), the self-releasing popup forms, the
// command form that hands clipboard keys to the command manager, the list box that erases
// only below its items; and the placement of dialogs and of the open and save dialogs.
#pragma once

#include <QDialog>
#include <QPainter>
#include <QListWidget>

#include <functional>
#include <memory>

#include "foundation/MessageBox.h"
#include "foundation/UiServices.h"
#include "platform/Canvas.h"

class QFileDialog;
class TDlgButtons;


class TFormEx : public QDialog {
  Q_OBJECT
 public:
  explicit TFormEx(QWidget* parent = nullptr);

  std::int32_t HelpContextBase() const { return helpContextBase_; }
  // A non-zero context adds the help button to the caption.
  void SetHelpContext(std::int32_t context);
  // Shows the help topic: the base plus the active page of the form's first tab widget.
  void ShowHelp();

  // The modal result as the buttons and handlers set it. Setting it does not close at once:
  // CloseIfResult, run when the click that set it is done, closes when it is still non-zero
  // and the close check agrees.
  int ModalResult() const { return modalResult_; }
  void SetModalResult(int result) { modalResult_ = result; }
  void CloseIfResult();
  // The close check of dialogs: with the result Cancel the last button bar that has a Cancel
  // button gets its Cancel clicked in code (unless Cancel was the last button pressed); when
  // the result is 0 afterwards, closing is refused.
  bool CloseQuery();

  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool event(QEvent* e) override;

 private:
  std::int32_t helpContextBase_ = 0;
  int modalResult_ = mrNone;
  bool checking_ = false;
};

// A dialog of the given client size with the OK and Cancel bar at its bottom right.
class TStdDlgForm : public TFormEx {
  Q_OBJECT
 public:
  TStdDlgForm(QWidget* parent, int clientWidth, int clientHeight, const char* buttonIndexes = "01");
  TDlgButtons* Buttons() const { return buttons_; }
  // Every click of a bar button, and calls of the dialog itself (sender nullptr or another
  // object: the result becomes OK). Dialogs override it to check and take their data.
  virtual void DlgButtonsClick(QObject* sender);

 private:
  TDlgButtons* buttons_;
};

// Creates the form without an owner, shows it modally, frees it: true on OK.
template <typename TForm>
bool ShowModalDialog() {
  auto form = std::make_unique<TForm>(nullptr);
  return form->exec() == mrOk;
}

// Tool windows (find and replace and the like).
class TFloatingNonModalForm : public TFormEx {
  Q_OBJECT
 public:
  explicit TFloatingNonModalForm(QWidget* parent = nullptr);
  bool AboveStatusBar = false;
  int ShowCount = 0;
  std::int32_t SavedLeft;  // NotSet: never placed
  std::int32_t SavedTop;
  // At the first showing: the saved position clamped into the main window's screen cell, or
  // the main window places it; then shown without being activated.
  void ShowFloating();
};

// A frameless tool window with the system's drop shadow, where the platform draws one.
class TShadowedForm : public QWidget {
  Q_OBJECT
 public:
  explicit TShadowedForm(QWidget* parent = nullptr, Qt::WindowFlags extra = {});
};

// A popup that releases itself when it loses activation.
class TPopupStayOnTopForm : public TShadowedForm {
  Q_OBJECT
 public:
  explicit TPopupStayOnTopForm(QWidget* parent = nullptr);

 protected:
  void changeEvent(QEvent* e) override;
  bool event(QEvent* e) override;
};

// The main and document windows: Cut, Copy, Paste and Clear keys run commands 3420, 3340,
// 3360 and 3200.
class TCommandForm : public QWidget {
  Q_OBJECT
 public:
  explicit TCommandForm(QWidget* parent = nullptr);
  // The clipboard message's command (0 for other keys).
  static TCommandId ClipboardCommand(const QKeyEvent& e);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
};

// A list box that fills only the area below its items: BackgroundColor NotSet is the window
// colour, 0xFF000000 the colour palette's background, else an RGB value.
class TNonFlickListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit TNonFlickListBox(QWidget* parent = nullptr);
  std::int32_t BackgroundColor;
  // The area the erase fills: the client rectangle minus the rows of the items shown.
  static platform::TRegion EraseArea(const TRect& client, int count, int topIndex, int itemHeight);

 protected:
  void paintEvent(QPaintEvent* e) override;
};

// Where a window of that size goes: centred horizontally in the main window's screen cell,
// its top at a third of the free height.
TPoint DialogPlacement(int width, int height);
void PlaceDialogWindow(QWidget* window);
// Places the dialog so every time it is shown (once its frame is known).
void PlaceDialogWhenShown(QWidget* dialog);

// The view modes of the open and save dialogs, as the shell's view commands.
inline constexpr std::int32_t vmList = 28715;
inline constexpr std::int32_t vmDetails = 28716;
enum class TFileDialogKind { Plain, WithPreview, Picture };
// Runs a file dialog of Qt's own (never the system's): placed like every dialog, in the view
// mode remembered for its kind; the mode it closes with is remembered.
int ExecFileDialog(QFileDialog& dialog, TFileDialogKind kind);
std::int32_t& RememberedViewMode(TFileDialogKind kind);

// The sunken double frame of a control's client area: grey and dark grey above and left, white
// and light grey below and right.
void DrawSunkenFrame(QPainter& painter, int width, int height);
