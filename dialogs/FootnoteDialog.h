// The Footnote & Endnote dialog: the note options of footnotes and endnotes (location, number
// format, start, restart rule, mark format) and, when inserting, the kind of note and an
// optional custom mark, a text or a symbol of a font. The Sections panel uses it without the
// insertion part ("OK" only).
#pragma once

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

#include <cstdint>
#include <functional>

#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Section.h"
#include "foundation/ui/Forms.h"
#include "foundation/ui/NumericEdits.h"
#include "foundation/ui/UnicodeControls.h"

// What the dialog ends with.
inline constexpr std::uint8_t fnInsert = 0;
inline constexpr std::uint8_t fnCancel = 1;
inline constexpr std::uint8_t fnApply = 2;

class TFootnoteFrm : public TFormEx {
  Q_OBJECT
 public:
  TFootnoteFrm(QWidget* parent, TDoc* doc, const TNoteOptions& footnotes, const TNoteOptions& endnotes,
               bool optionsOnly, const TInsertNote_Options& insert);

  TNoteOptions Footnotes;
  TNoteOptions Endnotes;
  TInsertNote_Options Insert;
  std::uint8_t Kind = 1;  // 1 footnotes, 2 endnotes
  bool CustomMarkIsSymbol = false;
  std::int32_t SymbolLanguage = 0;
  std::uint8_t Result = fnCancel;
  std::uint8_t ApplyTo = 255;

  QRadioButton* FootRadBtn;
  QComboBox* FootLocatCmbBx;
  QRadioButton* EndRadBtn;
  QComboBox* EndLocatCmbBx;
  QComboBox* NumFmtCmbBx;
  TUpDownEdit* StartAtUpDnEdt;
  QComboBox* NumberingCmbBx;
  TEditW* CustomMarkEdtW;
  QPushButton* SymbBtn;
  QPushButton* FntBtn;
  QComboBox* ApplyCmbBx;
  QPushButton* InsertBtn;
  QPushButton* CancelBtn;
  QPushButton* ApplyBtn;
  QPushButton* ConvertBtn;

  // The chooser of "&Symbol..." (font and character in, the chosen ones out; false when none
  // was chosen). Without one the remembered symbol is taken.
  std::function<bool(AnsiString& font, std::int32_t& character)> ChooseSymbol;

  // The controls show the options of the current kind.
  void Refresh();

 private:
  TNoteOptions& Current() { return Kind == 1 ? Footnotes : Endnotes; }
  void Finish(std::uint8_t result);
  void TakeSymbol();

  TDoc* doc_;
  bool optionsOnly_;
  bool filling_ = false;
};

// The dialog on the options; on Insert (fnInsert) or Apply/OK (fnApply) the options, the mark
// formats and the kind are handed back, and without optionsOnly also the apply-to code and
// the custom mark.
std::uint8_t ExecuteFootnoteDialog(TDoc* doc, TNoteOptions& footnotes, TNoteOptions& endnotes, bool optionsOnly,
                                   TInsertNote_Options& insert, std::uint8_t& applyTo);
