// The colour palette: TColorPalForm pops up under a control with one or two special buttons
// ("Auto", "(None)"), the user's colours eight to a row and the "More Colors..." and
// "Customize..." buttons. TColorPalComboBox is the combo box of dialogs that opens it instead
// of a list and shows the chosen colour. TEditColPalFrm is the "Customize Colors" dialog that
// edits the user's colours (EditColorPalette).
#pragma once

#include <QComboBox>
#include <QFrame>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

#include "foundation/UiServices.h"
#include "foundation/ui/Forms.h"

class QListWidget;
class QPushButton;

#include "foundation/Units.h"  // AutomaticColor
inline constexpr TColorRef NoSwatchColor = 0xFE000000u;
inline constexpr TColorRef NoColor = 0x80000000u;  // the combo box shows no colour

// The 40 default colours and their names, entry 0 (automatic) not included.
std::vector<TColorRef> DefaultPaletteColors();
// "Black", ... for the named colours, else "RGB r g b".
AnsiString PaletteColorName(TColorRef color);
// The user's palette (entry 0 automatic), from the options; the defaults without options.
std::vector<TColorRef>& UserColorPalette();

// A palette button: Tag is its colour.
class TColorPalButton : public QToolButton {
  Q_OBJECT
 public:
  explicit TColorPalButton(QWidget* parent) : QToolButton(parent) {}
  TColorRef Tag = 0;
};

class TColorPalForm : public QWidget {
  Q_OBJECT
 public:
  explicit TColorPalForm(QWidget* parent = nullptr);

  std::array<TColorRef, 2> SpecialValues{AutomaticColor, AutomaticColor};
  std::array<TColorRef, 2> SpecialSwatches{0, 0};
  std::array<AnsiString, 2> SpecialCaptions{"Auto", ""};
  std::array<TColorPalButton*, 2> SpecialButtons{};
  std::uint8_t ExtraSpecial = 0;
  std::vector<TColorPalButton*> ColorButtons;
  TColorPalButton* MoreButton = nullptr;
  QToolButton* CustomizeButton = nullptr;
  QPointer<QWidget> FocusTarget;
  TColorRef CurrentColor = NoColor;
  std::function<void(TColorPalButton& button)> OnColorClick;
  // The colour chooser of "More Colors..." and of the Customize dialog (the system colour
  // dialog unless replaced): true with the chosen colour.
  std::function<bool(QWidget* parent, TColorRef& color)> ChooseColor;
  // The palette to show (the user's unless replaced).
  std::function<std::vector<TColorRef>&()> Palette;
  // The text of the hot key that gives the colour with 704 (highlight) or 705 (font colour),
  // empty when none; asked only while hot keys are shown (the hot-key manager's and the
  // options' unless replaced).
  std::function<AnsiString(TCommandId command, TColorRef color)> ColorKeyText;
  std::function<bool()> ShowHotKeys;

  // Rebuilds every button; command 704 or 705 when the palette serves those toolbar buttons.
  void BuildPalette(TCommandId command);
  void CloseUp();
  void ReturnFocus();
  void MoreColorsClick();
  void CustomizeClick();
  // Called as the form hides (the drop-down's loop ends there).
  std::function<void()> OnClosed;

 protected:
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QFrame* bevel_;
};

// Runs "Customize Colors" on the palette (entry 0 kept); true when confirmed.
bool EditColorPalette(std::vector<TColorRef>& palette, QWidget* parent = nullptr,
                      std::function<bool(QWidget*, TColorRef&)> chooseColor = {});

class TEditColPalFrm : public TStdDlgForm {
  Q_OBJECT
 public:
  explicit TEditColPalFrm(QWidget* parent);
  QListWidget* LstBx;
  QPushButton* NewBtn;
  QPushButton* EditBtn;
  QPushButton* DelBtn;
  QPushButton* UpBtn;
  QPushButton* DownBtn;
  QPushButton* RestoreBtn;
  std::function<bool(QWidget*, TColorRef&)> ChooseColor;

  void SetColors(const std::vector<TColorRef>& colors);
  std::vector<TColorRef> Colors() const;
  void AddColor(TColorRef color);
  void NewBtnClick();
  void EditBtnClick();
  void DelBtnClick();
  void UpBtnClick();
  void DownBtnClick();
  void RestoreBtnClick();
  void UpdateButtons();
};

class TColorPalComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit TColorPalComboBox(QWidget* owner);
  TColorRef ChosenColor = NoColor;
  TColorPalForm* PaletteForm;
  TColorRef AutoValue = AutomaticColor;
  TColorRef AutoSwatch = 0;
  TColorRef SecondValue = NoSwatchColor;
  TColorRef SecondSwatch = NoSwatchColor;
  AnsiString AutoText = "Auto";
  AnsiString SecondText;
  bool HasSecond = false;
  std::function<void()> OnChange;

  void SetColor(TColorRef color);
  void ColorChosen(TColorPalButton& button);
  void showPopup() override;
  void hidePopup() override {}

 protected:
  void paintEvent(QPaintEvent* event) override;
};
