// "Batch Conversion": OK refused without a ticked type and without files of the ticked types,
// the folder browsers with their titles, the fields kept from use to use, and a run whose
// replace question and damaged file end in its report.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>

#include "dialogs/BatchConversionDialog.h"
#include "docfiles/DocLoad.h"
#include "foundation/Options.h"
#include "foundation/ui/DlgButtons.h"
#include "formats/Formats.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

class BatchConversionDialogTest : public dialogtest::DialogFixture {
 protected:
  void SetUp() override {
    RegisterFormats();
    FreeBatchConversionForm();
    src_ = dir_.File("src/");
    dest_ = dir_.File("dest/");
    fs::create_directories(src_);
    fs::create_directories(dest_);
  }
  void TearDown() override { FreeBatchConversionForm(); }
  // The form pointed at the test's folders (through its browse buttons).
  void PointAtFolders(TBatConvForm& form) {
    form.BrowseFolder = [this](const AnsiString& title, AnsiString& folder) {
      titles_.push_back(title);
      folder = title.find("save") != AnsiString::npos ? dest_ : src_;
      return true;
    };
    form.SrcBtn->click();
    form.DestBtn->click();
  }
  testsupport::TempDir dir_;
  std::string src_, dest_;
  std::vector<AnsiString> titles_;
};

TEST_F(BatchConversionDialogTest, OkNeedsATickedTypeAndFilesOfIt) {
  testsupport::WriteFile(src_ + "a.docx", "x");
  Options()->LoadSave.BatConv_DestFmt = "txt";
  Options()->LoadSave.BatConv_InclSubFldrs = true;
  TBatConvForm& form = BatchConversionForm();
  EXPECT_EQ(form.windowTitle(), "Batch Conversion");
  EXPECT_EQ(form.DestFmtCmbBx->currentText(), "TXT");
  EXPECT_TRUE(form.SubFoldChkBx->isChecked());
  EXPECT_TRUE(form.SrcPathEdt->isReadOnly());
  PointAtFolders(form);
  EXPECT_EQ(titles_, (std::vector<AnsiString>{"Choose a folder with documents to convert:",
                                             "Choose a folder to save converted documents to:"}));
  EXPECT_EQ(form.SrcPathEdt->text().toStdString(), src_);

  bool openAfterNone = false, openAfterDoc = false, closedAfterDocx = false;
  testsupport::WhenModalShown<TBatConvForm>([&](TBatConvForm& f) {
    for (QCheckBox* box : f.TypeChkBxs) box->setChecked(false);
    f.Buttons()->Buttons[0]->Click();
    openAfterNone = f.isVisible();
    f.TypeChkBxs[1]->setChecked(true);  // DOC does not take the .docx file
    f.Buttons()->Buttons[0]->Click();
    openAfterDoc = f.isVisible();
    f.TypeChkBxs[2]->setChecked(true);
    f.Buttons()->Buttons[0]->Click();
    closedAfterDocx = !f.isVisible();
  });
  EXPECT_EQ(form.exec(), mrOk);
  EXPECT_TRUE(openAfterNone);
  EXPECT_TRUE(openAfterDoc);
  EXPECT_TRUE(closedAfterDocx);
  EXPECT_EQ(presenter.Texts, (std::vector<AnsiString>{
                                 "Please choose at least one document type to convert.",
                                 "Sorry, but the specified source folder does not contain document files of the requested type."}));
  ASSERT_EQ(form.Files.size(), 1u);
  EXPECT_EQ(form.Files[0], src_ + "a.docx");

  // The kept form keeps its fields; a folder that vanished goes back to its default.
  fs::remove_all(src_);
  TBatConvForm& again = BatchConversionForm();
  EXPECT_EQ(&again, &form);
  EXPECT_TRUE(again.TypeChkBxs[2]->isChecked());
  EXPECT_NE(again.SrcPathEdt->text().toStdString(), src_);
  EXPECT_EQ(again.DestPathEdt->text().toStdString(), dest_);
}

TEST_F(BatchConversionDialogTest, ARunAsksBeforeReplacingAndReportsDamagedFiles) {
  testsupport::WriteFile(src_ + "good.rtf", "{\\rtf1\\ansi Good\\par}");
  testsupport::WriteFile(src_ + "kept.rtf", "{\\rtf1\\ansi Kept\\par}");
  testsupport::WriteFile(src_ + "damaged.docx", std::string("PK\x03\x04\x14\0\0\0", 8) + "broken");
  testsupport::WriteFile(dest_ + "kept.rtf", "old");
  TBatConvForm& form = BatchConversionForm();
  PointAtFolders(form);
  form.SetTarget("RTF");
  testsupport::WhenModalShown<TBatConvForm>([](TBatConvForm& f) {
    for (QCheckBox* box : f.TypeChkBxs) box->setChecked(false);
    f.TypeChkBxs[0]->setChecked(true);
    f.TypeChkBxs[2]->setChecked(true);
    f.Buttons()->Buttons[0]->Click();
  });
  presenter.Answer = mrNo;  // keep the existing target
  std::vector<AnsiString> status;
  TBatchDialogHost host;
  host.StatusText = [&](const AnsiString& text) { status.push_back(text); };
  const TBatchReport report = ExecuteBatchConversion(host);
  ASSERT_EQ(report.Items.size(), 3u);
  EXPECT_EQ(report.Count(TBatchOutcome::Converted), 1);
  EXPECT_EQ(report.Count(TBatchOutcome::Skipped), 1);
  EXPECT_EQ(report.Count(TBatchOutcome::Failed), 1);
  EXPECT_EQ(testsupport::ReadFile(dest_ + "kept.rtf"), "old");
  EXPECT_TRUE(fs::exists(dest_ + "good.rtf"));
  ASSERT_FALSE(presenter.Texts.empty());
  EXPECT_EQ(presenter.Texts.back(), BatchReplaceQuestion(dest_ + "kept.rtf"));
  // The damaged file's own error is the reason in the report, not a box of its own.
  EXPECT_EQ(report.Items[0].Source, src_ + "damaged.docx");
  EXPECT_NE(report.Items[0].Reason.find("damaged.docx"), AnsiString::npos) << report.Items[0].Reason;
  ASSERT_EQ(status.size(), 4u);
  EXPECT_EQ(status[0], "Converting document 1 of 3 (damaged.docx) ...");
  EXPECT_EQ(status.back(), "");
  EXPECT_EQ(Options()->LoadSave.BatConv_DestFmt, "RTF");
  // After the run boxes are shown again (the report among them).
  ShowInformation(report.Summary());
  EXPECT_EQ(presenter.Texts.back(), report.Summary());
}

}  // namespace
