// The Table Of Contents dialog on real widgets: the controls filled from the options and
// enabled by each other, the levels edit's range refused on OK, a template's TOC styles
// deciding alignment and leader, and the preview built by a real table of contents.
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "dialogs/TocDialog.h"
#include "document/Document.h"
#include "document/Editing.h"
#include "document/FieldMarks.h"
#include "document/Fields.h"
#include "document/TableOfContents.h"
#include "foundation/SharedManagers.h"
#include "foundation/Styles.h"
#include "foundation/TabTables.h"
#include "foundation/ui/DlgButtons.h"
#include "tests/dialogs/DialogTestSupport.h"

namespace {

class TocDialogTest : public dialogtest::DialogFixture {
 protected:
  TFieldServicesScope fieldServices_;
  TFieldBodiesScope fieldBodies_;
  TTableOfContentsBodiesScope toc_;
};

// Dark pixels of the image (the text drawn).
int DarkPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
  return n;
}

TEST_F(TocDialogTest, ControlsFollowTheOptionsAndEnableEachOther) {
  TGenerateTOC_Options options;
  options.ShowTitle = false;
  options.TabLeader = 2;
  options.Levels = 4;
  options.Template = "gone.rtf";  // not among the templates: cleared
  TTOCForm form(nullptr, options, nullptr);
  form.show();
  EXPECT_EQ(form.windowTitle(), "Table Of Contents");
  EXPECT_TRUE(form.Options.Template.empty());
  EXPECT_EQ(form.FormatCmbBx->currentText(), "This document");
  EXPECT_FALSE(form.TitleEdt->isEnabled());
  EXPECT_EQ(form.LeaderCmbBx->currentText(), "-------");
  EXPECT_EQ(form.LevelUpDnEdt->Value(), 4);
  form.ShowTitleChkBx->setChecked(true);
  EXPECT_TRUE(form.TitleEdt->isEnabled());
  EXPECT_TRUE(form.Options.ShowTitle);
  // Without page numbers neither alignment nor leader can be chosen.
  form.PageNumChkBx->setChecked(false);
  EXPECT_FALSE(form.RightAlignChkBx->isEnabled());
  EXPECT_FALSE(form.LeaderCmbBx->isEnabled());
  form.PageNumChkBx->setChecked(true);
  form.RightAlignChkBx->setChecked(false);
  EXPECT_TRUE(form.RightAlignChkBx->isEnabled());
  EXPECT_FALSE(form.LeaderCmbBx->isEnabled());
  // The empty last leader item is no choice.
  form.RightAlignChkBx->setChecked(true);
  form.LeaderCmbBx->setCurrentIndex(4);
  EXPECT_EQ(form.Options.TabLeader, 2);
}

TEST_F(TocDialogTest, LevelsOutsideOneToNineAreRefusedOnOk) {
  for (const char* text : {"0", "10"}) {
    TTOCForm form(nullptr, TGenerateTOC_Options{}, nullptr);
    form.show();
    form.LevelUpDnEdt->setText(text);
    presenter.Texts.clear();
    form.DlgButtonsClick(form.Buttons()->Buttons[0]);
    EXPECT_EQ(form.ModalResult(), mrNone) << text;
    ASSERT_EQ(presenter.Texts.size(), 1u) << text;
    EXPECT_NE(presenter.Texts[0].find("between 1 and 9"), std::string::npos) << presenter.Texts[0];
    EXPECT_EQ(form.Options.Levels, 3);
  }
  TTOCForm form(nullptr, TGenerateTOC_Options{}, nullptr);
  form.show();
  form.LevelUpDnEdt->setText("5");
  form.DlgButtonsClick(form.Buttons()->Buttons[0]);
  EXPECT_EQ(form.Options.Levels, 5);
}

TEST_F(TocDialogTest, ATemplatesTocStylesDecideAlignmentAndLeader) {
  TDoc templ(true);
  auto tocStyle = [&](int level, int leader) {
    TStyle& s = templ.Styles->AddNew();
    s.Name = "TOC " + std::to_string(level);
    if (leader >= 0) {
      TTabTable table;
      table.AddTab(MakeTabStop(8000, tkRight, leader));
      s.ParFormat.TabTable = TabManager()->AddTable(table);
    } else {
      s.ParFormat.TabTable = -1;
    }
  };
  tocStyle(1, 1);
  tocStyle(2, 2);
  IdentifyBuiltInStyles(*templ.Styles);
  bool right = false;
  std::int8_t leader = 0;
  EXPECT_TRUE(ReadTemplateTocTabs(templ, right, leader));
  EXPECT_TRUE(right);
  EXPECT_EQ(leader, -1);  // mixed: no choice
  // A TOC style without a tab switches right alignment off.
  tocStyle(3, -1);
  IdentifyBuiltInStyles(*templ.Styles);
  leader = 0;
  EXPECT_TRUE(ReadTemplateTocTabs(templ, right, leader));
  EXPECT_FALSE(right);
}

TEST_F(TocDialogTest, ThePreviewShowsARealTable) {
  TGenerateTOC_Options options;
  options.Levels = 9;
  const QImage all = DrawTocPreview(options, nullptr, 200, 400);
  options.Levels = 1;
  options.ShowTitle = false;
  const QImage one = DrawTocPreview(options, nullptr, 200, 400);
  EXPECT_GT(DarkPixels(one), 0);
  // Eight more entries and a title draw more text.
  EXPECT_GT(DarkPixels(all), DarkPixels(one) * 3);
  // The form draws one on every change.
  TTOCForm form(nullptr, TGenerateTOC_Options{}, nullptr);
  form.show();
  const int before = form.PreviewCount;
  form.PageNumChkBx->setChecked(false);
  EXPECT_EQ(form.PreviewCount, before + 1);
  ASSERT_FALSE(form.PreviewImg->pixmap().isNull());
  EXPECT_GT(DarkPixels(form.PreviewImg->pixmap().toImage()), 0);
}

}  // namespace
