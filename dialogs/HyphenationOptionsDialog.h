// Hyphenation options of a document: automatic hyphenation, words in capitals, the hyphenation
// zone in the user's unit (0.1 to 22 inches), the limit of consecutive hyphenated lines ("No
// limit" for 0), and "C&ustomize..." for the user's own hyphenated words of the language.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/ui/Forms.h"
#include "platform/Core.h"

class QCheckBox;
class QPushButton;
class TUpDownEdit;

struct THyphenationSettings {
  std::uint8_t AutoHyphenate = 0;
  std::uint8_t HyphenateCaps = 0;
  std::int32_t HyphenationZone = 360;  // twips
  std::int32_t ConsecutiveHyphenLimit = 0;
};

class THyphOptForm : public TStdDlgForm {
  Q_OBJECT
 public:
  THyphOptForm(QWidget* parent, const QString& languageName, const THyphenationSettings& settings,
               std::vector<AnsiString>& userForms, bool& userChanged);

  QCheckBox* AutoChkBx;
  QPushButton* CustomizeBtn;
  QCheckBox* CapsChkBx;
  TUpDownEdit* HyphZoneUpDnEdt;
  TUpDownEdit* ConsecHyphLimitUpDnEdt;
  QPushButton* ManualBtn;

  THyphenationSettings Settings;
  // OK checks both boxes (an invalid one keeps the dialog open) and reads the settings back.
  void DlgButtonsClick(QObject* sender) override;
  bool ReadBack();
  // Manual hyphenation cannot run beside automatic hyphenation: when that is on, the user is
  // asked to switch it off; any answer but Yes keeps the dialog open.
  void ManualBtnClick();
  // The modal result of "&Manual...".
  static constexpr int mrManual = 100;

 private:
  std::vector<AnsiString>& forms_;
  bool& changed_;
  QString language_;
};

// How the dialog was closed.
enum THyphOptResult : int { hoOk = 0, hoCancel = 1, hoManual = 2 };

// The dialog on the settings and the language's user hyphenations: OK or "&Manual..." (the
// settings read back, automatic hyphenation off for Manual). Cancel leaves the user forms and
// their changed flag as they were.
THyphOptResult ShowHyphenationOptions(THyphenationSettings& settings, const QString& languageName,
                            std::vector<AnsiString>& userForms, bool& userChanged, QWidget* parent = nullptr);
