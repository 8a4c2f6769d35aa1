// Browsing by object: the browse kind of the setting NavObjType, forwards or backwards, and
// the chooser of that kind beside the document window's browse-object button.
#pragma once

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

#include "platform/Core.h"
#include "shell/CommandServices.h"

class QToolButton;
class TCommandManager;
class TDoc;

// The page that browsing by page goes to from page current of count: the next (at most the
// last) or the previous (at least the first); a page without lines is stepped over in the
// direction of travel unless that would leave the document's pages. -1 without pages.
std::int32_t BrowsePageTarget(std::int32_t current, std::int32_t count, bool forward,
                              const std::function<bool(std::int32_t)>& hasLines);

// Commands 4225 (backwards) and 4226 (forwards) by the kind NavObjType names: the find, a
// graphic, heading, section, page, field, hyperlink, bookmark, footnote or endnote, or the
// overused-words tool's repetitions and overlong sentences.
void BrowseObject(TDoc& doc, bool forward, TCommandManager& manager);

// The floating chooser of the browse kind: twelve buttons, one a kind (commands 4230-4241),
// in two rows. It never takes the activation; any key and a press outside it hide it.
class TBrowseObjectChooser : public QWidget {
  Q_OBJECT
 public:
  TBrowseObjectChooser(QWidget* owner, TCommandManager& manager);
  // Shows the chooser left of the button (on its screen), without activating it.
  void ShowBeside(const QWidget& button);
  // The pressed state and the enabled state of each button from the command manager.
  void UpdateButtons();
  // The button of a kind (0..11).
  QToolButton* Button(int kind) const;
  // Where the chooser is held while it is shown.
  QPoint FixedPosition() const { return fixed_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TCommandManager& manager_;
  std::array<QToolButton*, 12> buttons_{};
  QPoint fixed_;
};

// The chooser the main window keeps: created on first use when create is set; nullptr without
// a main window or, without create, before the first use.
TBrowseObjectChooser* BrowseObjectChooser(TCommandManager& manager, bool create);
