// The combo boxes of the toolbars: zoom (206100), style (209050), outline level (209150), font
// (212100), font size (212200) and underline style (212400). TToolbarBoxes makes each box in
// its panel on a toolbar row, fills it, keeps its text in step with the active document (or
// the Format Brush) at every refresh, runs the box's parametrised command when the user picks
// or types a value, and paints the preview hints of the style, font and size boxes.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <utility>
#include <vector>

#include "foundation/UiServices.h"
#include "foundation/ui/NumericEdits.h"
#include "shell/CommandManager.h"

class TToolbarManager;
class TToolbarRow;
class QPainter;

// What a typed box value reads as.
enum class TBoxInput : std::uint8_t { Ok, Invalid, OutOfRange };

// The zoom box's text: trailing blanks and '%' signs go, the rest is a whole number 10..500.
TBoxInput ParseZoomText(const AnsiString& text, int& percent);
// The size box's text in points (one decimal, the locale's separator, or ',' or '.') as
// half-points 2..2000.
TBoxInput ParseFontSizeText(const AnsiString& text, int& halfPoints);
// Half-points as the size box shows them: 21 gives "10.5" (the locale's separator), 24 "12".
AnsiString HalfPointsText(int halfPoints);
// "The number must be between %s and %s." from the two bounds.
AnsiString NumberRangeWarning(const AnsiString& low, const AnsiString& high);
inline constexpr const char* InvalidNumberWarning = "The specified number is invalid.";
// The underline kinds the underline box and menu list, in order.
inline constexpr int UnderlineKinds[18] = {0, 2, 1, 3, 6, 4, 20, 7, 23, 39, 55, 9, 25, 10, 26, 11, 27, 43};

// One box; Tag is its command. Its panel (the parent) carries the command as "qvTag".
class TToolbarComboBox : public TAdvComboBox {
  Q_OBJECT
 public:
  TToolbarComboBox(TCommandId tag, QWidget* parent);
  TCommandId Tag;
  int ListMargin = 12;
};

class TToolbarBoxes : public QObject {
  Q_OBJECT
 public:
  explicit TToolbarBoxes(TToolbarManager& manager);
  // Hands the manager its box factory and refresh.
  void Install();

  // The box of the command in its panel on the row (width: box + 10).
  QWidget* AddComboBox(TCommandId command, TToolbarRow& row);
  // An item was chosen (chosen >= 0) or Enter pressed (-1: the box's text decides).
  void ComboBoxClick(TToolbarComboBox& box, int chosen);
  // Enter and Esc; true when the key was taken.
  bool ComboBoxKeyPress(TToolbarComboBox& box, int key);
  void UpdateBox(QWidget* panel, TCommandId command);

  void UpdateZoomBox(TToolbarComboBox& box);
  void UpdateStyleBox(TToolbarComboBox& box);
  void UpdateOutlineLevelBox(TToolbarComboBox& box);
  void UpdateFontBox(TToolbarComboBox& box);
  void UpdateFontSizeBox(TToolbarComboBox& box);
  void UpdateUnderlineBox(TToolbarComboBox& box);

  // The preview hint of the style, font and size boxes.
  void DrawComboBoxHint(QPainter& painter, TToolbarComboBox& box, int item, const QRect& area);

  // Runs a parametrised command (the command manager's, replaceable for a test).
  std::function<void(TCommandId command, const void* param)> Run;
  // Shows a warning (ShowWarning unless replaced).
  std::function<void(const AnsiString& text)> Warn;

  // The style hint lays the style's text out in a scratch document (off: the name in the
  // style's font only).
  bool RealStyleSamples = true;
  // The font hint's sample instead of the one FontSampleText finds (a test's).
  QString FontHintSample;
  // The font hint's sample: the active document's selected text (its first paragraph), else,
  // with formatting without a selection on, the word the caret lies inside; trimmed. Empty:
  // the font's name is the sample.
  QString FontSampleText() const;
  // The key text of a parametrised hot key (list 0 font names, 1 sizes in half-points), empty
  // when none (the hot-key manager's unless replaced).
  std::function<AnsiString(int list, const TVarCommandParam& param)> ComplexKeyText;
  // Hot keys show in the hints (the toolbars' setting unless replaced).
  std::function<bool()> ShowHotKeys;
  // The sample of the font box's hint for the font: "%s (%s)" with the font's hot key when
  // shown and the font is not a symbol font.
  QString FontHintText(const QString& fontName, const QString& sample) const;
  // The sample of the size box's hint: the size, with its hot key when shown.
  QString SizeHintText(int halfPoints) const;

  static TToolbarComboBox* BoxOf(QWidget* panel);
  // The font box's items: the names only (the hint draws the samples).
  static void FillFontNames(TToolbarComboBox& box, const std::vector<std::pair<AnsiString, int>>& names);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int Scaled(int pixels) const;
  void FillStyles(TToolbarComboBox& box);
  void SetBoxText(TToolbarComboBox& box, const QString& text);
  TToolbarManager& manager_;
};
