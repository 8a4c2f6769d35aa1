/*
 * Edits the options of a table of contents beside a live preview. Options is the central state:
 * ControlsChanged reads the controls into it, FillControls writes it back to them, and DrawPreview
 * draws from it. Choosing a template loads it into template_, takes its tab settings over into
 * Options and makes it the style source of the preview, which DrawTocPreview builds in a scratch
 * document. ExecuteTocDialog hands the options back on OK.
 */
#include "dialogs/TocDialog.h"

#include <QGroupBox>

#include <algorithm>
#include <memory>
#include <string>

#include "dialogs/FieldDialog.h"
#include "docmanager/DocDisp.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/LayoutServices.h"
#include "document/Paragraph.h"
#include "document/Section.h"
#include "foundation/Folders.h"
#include "foundation/SharedManagers.h"
#include "foundation/Styles.h"
#include "foundation/TabTables.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/QtText.h"
#include "platform/qt/QtCanvas.h"
#include "view/Page.h"
#include "view/PaintPage.h"
#include "view/Pagination.h"

namespace {

constexpr int PreviewMargin = 7;

bool HasTocStyles(const TDoc& doc) { return doc.Styles != nullptr && doc.Styles->IndexOfBuiltIn(bsToc1) >= 0; }

}  // namespace

// Derives the alignment and leader from the tab tables of the nine TOC styles. rightAlign needs
// tabs in each TOC style that is present, while leader is the one shared by the styles with tabs,
// or -1 when they differ. Leader 1 in TOC 1 and TOC 2 and no tabs in TOC 3 give rightAlign false
// and leader 1; leader 2 in TOC 3 instead gives true and -1. When no style has tabs, leader keeps
// its value.
bool ReadTemplateTocTabs(const TDoc& templateDoc, bool& rightAlign, std::int8_t& leader) {
  if (templateDoc.Styles == nullptr) return false;
  const TStyleList& sheet = *templateDoc.Styles;
  TTabManager* tabs = TabManager();
  bool all = true, any = false;
  std::int32_t found = NotSet;
  bool mixed = false;
  for (std::int32_t level = 0; level < 9; ++level) {
    const std::int32_t s = sheet.IndexOfBuiltIn(bsToc1 + level);
    // A missing level is passed over and does not count against rightAlign, unlike a style without
    // tabs.
    if (s < 0) continue;
    const TTabTable* table = tabs != nullptr ? tabs->Table(sheet[s].ParFormat.TabTable) : nullptr;
    if (table == nullptr || table->IsEmpty()) {
      all = false;
      continue;
    }
    any = true;
    if (mixed) continue;
    // A style is judged by the last stop of its table.
    const std::int32_t last = TabLeader(table->Tabs.back());
    if (found == NotSet)
      found = last;
    else if (found != last)
      mixed = true;
  }
  rightAlign = any && all;
  if (any) leader = static_cast<std::int8_t>(mixed ? -1 : found);
  return any;
}

QImage DrawTocPreview(const TGenerateTOC_Options& options, TDoc* styleSource, int width, int height) {
  // Keeps at least 20 pixels inside the two margins, so the smallest image is 34 by 34.
  width = std::max(width, 2 * PreviewMargin + 20);
  height = std::max(height, 2 * PreviewMargin + 20);
  platform::TQtCanvas canvas(width, height);
  canvas.FillSolidRect(TRect{0, 0, width, height}, platform::RGB(255, 255, 255));
  const TStyleManager* manager = StyleManager();
  // Without the line layout no page could be filled.
  if (manager == nullptr || FindOperationBody(ocInsertTableOfContents) == nullptr ||
      FindOperationBody(ocInsertText) == nullptr || !LayoutServicesSlot.IsRegistered())
    return canvas.Image().copy();

  // The scratch document: the default style sheet without the TOC styles, so that the table
  // takes them from the chosen source; nine headings, each on a page of its own.
  auto doc = std::make_unique<TDoc>(true);
  doc->Styles->Assign(manager->Default);
  // Runs from the end, because deleting a style moves the later ones down.
  for (std::int32_t s = doc->Styles->Count() - 1; s >= 0; --s) {
    const std::int32_t b = (*doc->Styles)[s].BuiltInIndex;
    if ((b >= bsToc1 && b < bsToc1 + 9) || b == bsTocTitle) doc->Styles->Delete(s);
  }
  IdentifyBuiltInStyles(*doc->Styles);
  AnsiString text;
  for (int n = 1; n <= 9; ++n) {
    const std::int32_t s = doc->Styles->IndexOfBuiltIn(bsHeading1 + n - 1);
    // Each heading's text is the name of its own style: the display name, else the plain name,
    // else "Heading n".
    text += s >= 0 ? (*doc->Styles)[s].DisplayName.empty() ? (*doc->Styles)[s].Name : (*doc->Styles)[s].DisplayName
                   : "Heading " + std::to_string(n);
    // Eight breaks make nine paragraphs; one after the last heading would add an empty tenth.
    if (n < 9) text += "\r";
  }
  TMemory bytes;
  bytes.AppendBlock(text.data(), static_cast<std::int32_t>(text.size()));
  TInsertTextParams insert;
  insert.Text = &bytes;
  doc->ExecuteOperation(ocInsertText, &insert);
  for (std::int32_t p = 0; p < 9 && p < doc->ParCount(); ++p) {
    const std::int32_t s = doc->Styles->IndexOfBuiltIn(bsHeading1 + p);
    if (s < 0) continue;
    (*doc->Styles)[s].ParFormat.PageBreakBefore = 1;
    TParFormat& f = doc->Par(p)->Format;
    (*doc->Styles)[s].GetEffectiveFormats(nullptr, &f, efListIndents);
    // These fields are set after GetEffectiveFormats, which fills f from the style and could
    // overwrite them.
    f.ParStyle = s;
    f.OutlineLevel = p;
    f.PageBreakBefore = 1;
    doc->Par(p)->MarkChanged();
  }
  TPageSetup& setup = doc->Sections.front()->PageSetup;
  // The page is the inside of the image converted to twips, at least one inch (1440) each way. Its
  // own margins are zero because DrawPage is given PreviewMargin instead.
  setup.PageWidth = std::max(doc->ScreenPixelsToTwips(width - 2 * PreviewMargin), 1440);
  setup.MarginLeft = setup.MarginRight = setup.MarginTop = setup.MarginBottom = 0;
  setup.PageHeight = std::max(doc->ScreenPixelsToTwips(height - 2 * PreviewMargin), 1440);
  // The table goes in at the start, ahead of the headings, so that the first page is the one to
  // draw.
  doc->Caret = TDocPosition{};
  doc->SetSelection(0, 0, 0, 0, 2 | 1);

  TInsertTableOfContentsParams params;
  // A copy is adjusted so that the caller's options stay unchanged. The template name is cleared
  // because the styles come from styleSource, and there is no existing table to update.
  TGenerateTOC_Options shown = options;
  shown.UpdateExisting = 0;
  shown.Template.clear();
  params.Options = &shown;
  params.StyleSource = styleSource;
  try {
    doc->ExecuteOperation(ocInsertTableOfContents, &params);
    doc->SetZoom(100);
    view::CompletePagination(*doc);
    // A hidden document runs no follow-ups: the page numbers are brought in here.
    if (shown.PageNum && FindOperationBody(ocUpdateFields) != nullptr) {
      // Page references can be filled in only once the pages are known, hence after the first
      // pagination. The new numbers can change the lines, so the pages are completed again before
      // drawing.
      TDocRange all;
      doc->GetMainTextRange(all);
      TUpdateFieldsParams update;
      update.Range = &all;
      update.Types.set(ftPageRef);
      doc->ExecuteOperation(ocUpdateFields, &update);
      view::CompletePagination(*doc);
    }
    if (TPage* page = view::PageAt(*doc, 0)) view::DrawPage(*page, canvas, PreviewMargin, NotSet, PreviewMargin);
  } catch (const std::exception&) {
    // A preview that cannot be built stays blank.
  }
  // The copy owns its pixels, so it outlives the local canvas.
  return canvas.Image().copy();
}

TTOCForm::TTOCForm(QWidget* parent, const TGenerateTOC_Options& options, TDocDispatcher* dispatcher)
    : TStdDlgForm(parent, 470, 300), Options(options), dispatcher_(dispatcher) {
  setWindowTitle("Table Of Contents");
  SetHelpContext(8200);
  auto* previewLabel = new QLabel("Preview:", this);
  previewLabel->setGeometry(8, 8, 200, 16);
  ScrlBx = new QScrollArea(this);
  ScrlBx->setGeometry(8, 26, 220, 264);
  ScrlBx->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ScrlBx->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  PreviewImg = new QLabel;
  ScrlBx->setWidget(PreviewImg);

  ShowTitleChkBx = new QCheckBox("Show titl&e:", this);
  ShowTitleChkBx->setGeometry(240, 26, 220, 20);
  TitleEdt = new QLineEdit(this);
  TitleEdt->setGeometry(258, 48, 200, 22);
  PageNumChkBx = new QCheckBox("Show page &numbers", this);
  PageNumChkBx->setGeometry(240, 80, 220, 20);
  RightAlignChkBx = new QCheckBox("&Right align page numbers", this);
  RightAlignChkBx->setGeometry(258, 102, 200, 20);
  auto* leaderLabel = new QLabel("&Tab leader:", this);
  leaderLabel->setGeometry(258, 128, 80, 20);
  LeaderCmbBx = new QComboBox(this);
  LeaderCmbBx->setGeometry(340, 126, 118, 22);
  // The blank fifth entry stands for a leader outside 0..3, such as the -1 that
  // ReadTemplateTocTabs gives for mixed leaders.
  LeaderCmbBx->addItems({"(none)", ".......", "-------", "____", ""});
  leaderLabel->setBuddy(LeaderCmbBx);
  auto* levelsLabel = new QLabel("Show &levels:", this);
  levelsLabel->setGeometry(240, 164, 100, 20);
  LevelUpDnEdt = new TUpDownEdit(this);
  LevelUpDnEdt->SetNrOfDigitsAfterSeparator(0);
  LevelUpDnEdt->SetMin(1);
  LevelUpDnEdt->SetMax(9);
  LevelUpDnEdt->setGeometry(340, 162, 60, 22);
  LevelUpDnEdt->AttachUpDown();
  levelsLabel->setBuddy(LevelUpDnEdt);
  auto* formatLabel = new QLabel("Use &formats from:", this);
  formatLabel->setGeometry(240, 198, 220, 16);
  FormatCmbBx = new QComboBox(this);
  FormatCmbBx->setGeometry(240, 216, 218, 22);
  formatLabel->setBuddy(FormatCmbBx);

  // The templates that hold a "TOC 1" style, sorted.
  if (dispatcher_ != nullptr) {
    const AnsiString folder = dispatcher_->GetTemplatesFolder();
    for (const AnsiString& file : FindFilesRecursive(folder, "*")) {
      // Names are kept relative to the templates folder, the form in which Options.Template is
      // compared with them.
      const AnsiString name = file.compare(0, folder.size(), folder) == 0 ? file.substr(folder.size()) : file;
      TDoc* t = dispatcher_->GetTemplateDoc(name);
      if (t == nullptr) continue;
      if (HasTocStyles(*t)) Templates.push_back(name);
      // GetTemplateDoc can return a document that is open in the program, which must not be
      // deleted; any other one belongs to the caller. ReleaseTemplate follows the same rule.
      if (!dispatcher_->IsOpenDoc(t)) delete t;
    }
    std::sort(Templates.begin(), Templates.end(), [](const AnsiString& a, const AnsiString& b) {
      return QString::localeAwareCompare(AnsiToQ(a), AnsiToQ(b)) < 0;
    });
  }
  // A template that is gone or has no "TOC 1" style falls back to "This document".
  if (std::find(Templates.begin(), Templates.end(), Options.Template) == Templates.end()) Options.Template.clear();
  FormatCmbBx->addItem("This document");
  for (const AnsiString& t : Templates) FormatCmbBx->addItem(AnsiToQ(t));
  if (!Options.Template.empty()) ChooseTemplate(Options.Template);

  for (QCheckBox* box : {ShowTitleChkBx, PageNumChkBx, RightAlignChkBx})
    connect(box, &QCheckBox::toggled, this, [this, box] { ControlsChanged(box); });
  connect(TitleEdt, &QLineEdit::textEdited, this, [this] { ControlsChanged(TitleEdt); });
  connect(LeaderCmbBx, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { ControlsChanged(LeaderCmbBx); });
  connect(FormatCmbBx, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { ControlsChanged(FormatCmbBx); });
  LevelUpDnEdt->OnValueChanged = [this] { ControlsChanged(LevelUpDnEdt); };
  FillControls();
  DrawPreview();
}

TTOCForm::~TTOCForm() { ReleaseTemplate(); }

void TTOCForm::ReleaseTemplate() {
  if (template_ != nullptr && (dispatcher_ == nullptr || !dispatcher_->IsOpenDoc(template_))) delete template_;
  template_ = nullptr;
}

// Makes the named template the style source and lets its tabs replace the current alignment and
// leader. The previous template is released before template_ is overwritten, as nothing else here
// would free it. Callers must refill the controls afterwards to show the new values.
void TTOCForm::ChooseTemplate(const AnsiString& name) {
  Options.Template = name;
  if (dispatcher_ == nullptr) return;
  ReleaseTemplate();
  template_ = dispatcher_->GetTemplateDoc(name);
  if (template_ != nullptr) ReadTemplateTocTabs(*template_, Options.RightAlign, Options.TabLeader);
}

void TTOCForm::FillControls(bool levels) {
  // Setting the controls emits the same signals as the user's changes. Without the flag,
  // ControlsChanged would read half-filled controls back into Options.
  filling_ = true;
  ShowTitleChkBx->setChecked(Options.ShowTitle);
  TitleEdt->setText(AnsiToQ(Options.Title));
  TitleEdt->setEnabled(Options.ShowTitle);
  PageNumChkBx->setChecked(Options.PageNum);
  RightAlignChkBx->setChecked(Options.RightAlign);
  RightAlignChkBx->setEnabled(Options.PageNum);
  LeaderCmbBx->setCurrentIndex(Options.TabLeader >= 0 && Options.TabLeader <= 3 ? Options.TabLeader : 4);
  LeaderCmbBx->setEnabled(Options.PageNum && Options.RightAlign);
  if (levels) LevelUpDnEdt->SetValue(std::clamp(Options.Levels, 1, 9));
  const auto at = std::find(Templates.begin(), Templates.end(), Options.Template);
  // Entry 0 is "This document", so template i of the list is entry i + 1.
  FormatCmbBx->setCurrentIndex(Options.Template.empty() || at == Templates.end()
                                   ? 0
                                   : static_cast<int>(at - Templates.begin()) + 1);
  filling_ = false;
}

void TTOCForm::ControlsChanged(QObject* sender) {
  if (filling_) return;
  Options.ShowTitle = ShowTitleChkBx->isChecked();
  Options.Title = QToAnsi(TitleEdt->text());
  Options.PageNum = PageNumChkBx->isChecked();
  Options.RightAlign = RightAlignChkBx->isChecked();
  // The blank entry changes nothing, so a mixed leader of -1 survives changes to other controls.
  if (LeaderCmbBx->currentIndex() >= 0 && LeaderCmbBx->currentIndex() <= 3)
    Options.TabLeader = static_cast<std::int8_t>(LeaderCmbBx->currentIndex());
  // The template is read just when the choice itself changes; otherwise each click would put its
  // tabs back over the user's settings. This must follow the reads above, since ChooseTemplate
  // overrides the alignment and leader. Entry 3 picks Templates[2].
  if (sender == FormatCmbBx) {
    const int index = FormatCmbBx->currentIndex();
    if (index <= 0 || index > static_cast<int>(Templates.size())) {
      Options.Template.clear();
      ReleaseTemplate();
    } else {
      ChooseTemplate(Templates[static_cast<std::size_t>(index - 1)]);
    }
  }
  // While the typed number is invalid, the last valid level count stays in use for the preview.
  if (LevelUpDnEdt->IsValid()) Options.Levels = LevelUpDnEdt->Value();
  // The levels edit keeps what is typed in it.
  FillControls(sender != LevelUpDnEdt);
  DrawPreview();
}

void TTOCForm::DrawPreview() {
  const int width = std::max(ScrlBx->viewport()->width(), 40);
  // The image is twice as high as the scroll box, so there is more of the table to scroll to.
  const int height = 2 * std::max(ScrlBx->height(), 40);
  PreviewImg->setPixmap(QPixmap::fromImage(DrawTocPreview(Options, template_, width, height)));
  PreviewImg->resize(width, height);
  ++PreviewCount;
}

void TTOCForm::DlgButtonsClick(QObject* sender) {
  TStdDlgForm::DlgButtonsClick(sender);
  if (sender != Buttons()->Buttons[0]) return;
  // An invalid level count keeps the dialog open, so ExecuteTocDialog does not copy the options
  // out yet.
  if (!LevelUpDnEdt->IsValid()) {
    LevelUpDnEdt->ShowInvalidMessage();
    SetModalResult(mrNone);
    return;
  }
  Options.Levels = LevelUpDnEdt->Value();
}

bool ExecuteTocDialog(TDoc&, TGenerateTOC_Options& options) {
  TTOCForm form(nullptr, options, GetDocDispatcher());
  PlaceDialogWhenShown(&form);
  if (form.exec() != mrOk) return false;
  options = form.Options;
  return true;
}

bool TFieldDialogServices::EditTableOfContents(TDoc& doc, TGenerateTOC_Options& options) {
  return ExecuteTocDialog(doc, options);
}
