// The Table Of Contents dialog: whether a title and page numbers are shown, their alignment and
// leader, the heading levels listed and the template whose TOC styles format the entries, with
// a preview of a real table built in a scratch document of nine headings on nine pages.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

#include <vector>

#include "foundation/OptionsState.h"
#include "foundation/ui/Forms.h"
#include "foundation/ui/NumericEdits.h"
#include "platform/Core.h"

class TDoc;
class TDocDispatcher;

// What the TOC 1..TOC 9 styles of a template decide: right alignment only when every one that
// exists has a tab; the leader of the last tab of each, -1 when they differ. False when no TOC
// style has a tab (the leader is then left as it is).
bool ReadTemplateTocTabs(const TDoc& templateDoc, bool& rightAlign, std::int8_t& leader);

// The first page of a scratch document of nine headings (Heading 1..9, each on its own page)
// with a table of contents built with the options, its styles from styleSource (nullptr: the
// default style sheet's), drawn at (7, 7) of an image of the size.
QImage DrawTocPreview(const TGenerateTOC_Options& options, TDoc* styleSource, int width, int height);

class TTOCForm : public TStdDlgForm {
  Q_OBJECT
 public:
  // dispatcher may be nullptr (no templates offered).
  TTOCForm(QWidget* parent, const TGenerateTOC_Options& options, TDocDispatcher* dispatcher);
  ~TTOCForm() override;

  void DlgButtonsClick(QObject* sender) override;

  TGenerateTOC_Options Options;
  QScrollArea* ScrlBx;
  QLabel* PreviewImg;
  QCheckBox* ShowTitleChkBx;
  QLineEdit* TitleEdt;
  QCheckBox* PageNumChkBx;
  QCheckBox* RightAlignChkBx;
  QComboBox* LeaderCmbBx;
  TUpDownEdit* LevelUpDnEdt;
  QComboBox* FormatCmbBx;
  // The template names listed after "This document" (relative to the templates folder).
  std::vector<AnsiString> Templates;
  // How many previews were drawn (each change of a control draws one).
  int PreviewCount = 0;

  // levels: the levels edit too.
  void FillControls(bool levels = true);
  void DrawPreview();

 private:
  void ControlsChanged(QObject* sender);
  void ChooseTemplate(const AnsiString& name);
  void ReleaseTemplate();

  TDocDispatcher* dispatcher_;
  TDoc* template_ = nullptr;
  bool filling_ = false;
};

// The dialog on the options (from the document's dispatcher); on OK options receive the
// dialog's and true.
bool ExecuteTocDialog(TDoc& doc, TGenerateTOC_Options& options);
