// The Save As eBook dialog and its two small dialogs as a person uses them: the title and date
// checks keep the dialog open, the margins dialog refuses a bad number and stores what it
// takes with a point, the font choice shows the exceptions button, the exceptions dialog keeps
// its ticks in one setting, and the preview writes the book and opens it, or says that no
// reader was found.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "dialogs/EbookDialogs.h"
#include "docfiles/DocLoad.h"
#include "document/Document.h"
#include "document/Fields.h"
#include "document/Paragraph.h"
#include "document/Pictures.h"
#include "foundation/Content.h"
#include "foundation/Options.h"
#include "foundation/Unicode.h"
#include "foundation/ui/DlgButtons.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/PictureSamples.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

class EbookDialogsTest : public dialogtest::DialogFixture {
 protected:
  // Clicks OK and tells whether the dialog accepted.
  static bool ClickOk(TStdDlgForm& form) {
    form.Buttons()->Buttons[0]->Click();
    return form.result() == mrOk;
  }
};

TEST_F(EbookDialogsTest, TitleAndDateAreChecked) {
  struct {
    const char* Title;
    const char* Date;
    bool Accepted;
    const char* Message;
  } cases[] = {
      {"", "", false, "Please specify book title."},
      {"Book", "2002", true, nullptr},
      {"Book", "2012-07-31", true, nullptr},
      {"Book", "2002-13", false, "Publication date must be in the form YYYY, YYYY-MM, or YYYY-MM-DD."},
      {"Book", "31-07-2012", false, "Publication date must be in the form YYYY, YYYY-MM, or YYYY-MM-DD."},
  };
  for (const auto& c : cases) {
    presenter.Texts.clear();
    TEbookForm form(nullptr);
    EXPECT_EQ(form.windowTitle(), "Save As eBook");
    EXPECT_EQ(form.Buttons()->Buttons[0]->text(), "Save");
    form.TitleEdt->setText(QString::fromUtf8(c.Title));
    form.DateEdt->setText(QString::fromUtf8(c.Date));
    form.show();
    EXPECT_EQ(ClickOk(form), c.Accepted) << c.Title << " " << c.Date;
    if (c.Message != nullptr) {
      ASSERT_EQ(presenter.Texts.size(), 1u);
      EXPECT_EQ(presenter.Texts[0], c.Message);
    } else {
      EXPECT_TRUE(presenter.Texts.empty());
      // The date goes to the book as typed.
      EXPECT_EQ(WideToUtf8(form.GetEbookOptions()[9]), c.Date);
    }
  }
}

TEST_F(EbookDialogsTest, FieldsInTheirOrder) {
  TEbookForm form(nullptr);
  TEbookFields fields;
  for (std::size_t i = 0; i < fields.size(); ++i) fields[i] = AnsiToWide("f" + std::to_string(i));
  form.SetFields(fields);
  EXPECT_EQ(form.PriceEdt->text(), "f8");
  EXPECT_EQ(form.IdEdt->toolTip(), "A unique identifier for the book, such as an ISBN");
  EXPECT_EQ(form.GetEbookOptions(), fields);
}

TEST_F(EbookDialogsTest, MarginsAndFontChoices) {
  Options()->LoadSave.EbookSaveMarg = false;
  Options()->LoadSave.EbookFntSave = 1;
  TEbookForm form(nullptr);
  form.show();
  EXPECT_FALSE(form.MargSetupBtn->isEnabled());
  EXPECT_FALSE(form.EmbedExBtn->isVisible());
  QTest::mouseClick(form.MargChkBx, Qt::LeftButton);
  EXPECT_TRUE(Options()->LoadSave.EbookSaveMarg);
  EXPECT_TRUE(form.MargSetupBtn->isEnabled());
  form.FntCmbBx->setCurrentIndex(2);
  form.FntCmbBxClick();
  EXPECT_EQ(Options()->LoadSave.EbookFntSave, 2);
  EXPECT_TRUE(form.EmbedExBtn->isVisible());
}

TEST_F(EbookDialogsTest, PageMarginsRefuseBadNumbersAndKeepPoints) {
  Options()->LoadSave.EbookMargL = "0.5";
  Options()->LoadSave.EbookMargUnit = 2;
  TEbookPgMargForm form(nullptr);
  EXPECT_EQ(form.windowTitle(), "Page margins");
  EXPECT_EQ(form.UnitCmbBx->count(), 6);
  EXPECT_EQ(form.UnitCmbBx->currentText(), "cm");
  form.show();
  form.LeftEdt->setText("-1");
  presenter.Texts.clear();
  EXPECT_FALSE(ClickOk(form));
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0], "The specified number is invalid.");
  EXPECT_EQ(Options()->LoadSave.EbookMargL, "0.5");
  form.LeftEdt->setText("1,25");
  form.UnitCmbBx->setCurrentIndex(1);
  EXPECT_TRUE(ClickOk(form));
  EXPECT_EQ(Options()->LoadSave.EbookMargL, "1.25");
  EXPECT_EQ(Options()->LoadSave.EbookMargUnit, 1);
}

TEST_F(EbookDialogsTest, EmbeddingExceptionsInOneSetting) {
  Options()->LoadSave.EbookFntEmbedEx = "Zzz Missing Face";
  TEbookEmbedForm form(nullptr);
  EXPECT_EQ(form.windowTitle(), "Font Embedding Exceptions");
  // The exception that is not installed is listed, ticked.
  const auto found = form.LstBx->findItems("Zzz Missing Face", Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1);
  EXPECT_EQ(found[0]->checkState(), Qt::Checked);
  ASSERT_GE(form.LstBx->count(), 2);
  QListWidgetItem* other = form.LstBx->item(0) == found[0] ? form.LstBx->item(1) : form.LstBx->item(0);
  other->setCheckState(Qt::Checked);
  form.show();
  EXPECT_TRUE(ClickOk(form));
  const AnsiString stored = Options()->LoadSave.EbookFntEmbedEx;
  EXPECT_NE(stored.find("||"), AnsiString::npos) << stored;
  EXPECT_NE(stored.find("Zzz Missing Face"), AnsiString::npos);
  EXPECT_EQ(stored.find('\n'), AnsiString::npos);
}

TEST_F(EbookDialogsTest, PreviewWritesAndOpensOrSaysSo) {
  TEbookForm form(nullptr);
  form.TitleEdt->setText("Book");
  AnsiString written, opened;
  form.WriteBook = [&](const TEbookFields& f, const AnsiString& file) {
    EXPECT_EQ(WideToUtf8(f[0]), "Book");
    written = file;
    return true;
  };
  form.OpenFile = [&](const AnsiString& file) {
    opened = file;
    return true;
  };
  presenter.Texts.clear();
  form.PreviewBtnClick();
  EXPECT_FALSE(written.empty());
  EXPECT_EQ(written.substr(written.size() - 5), ".epub");
  EXPECT_EQ(opened, written);
  EXPECT_TRUE(presenter.Texts.empty());
  form.OpenFile = [](const AnsiString&) { return false; };
  form.PreviewBtnClick();
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0],
            "Sorry, but Quorvell cannot detect an EPUB reader in your system, or there are problems with running it.");
}

// ---- the cover list and the cover choice

class EbookCoverTest : public EbookDialogsTest {
 protected:
  // "Text", then a large picture (3 x 2.25 inches) in paragraph 1.
  void LoadWithPicture(TDoc& doc) {
    const std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\pard Text\\par\n\\pard "
                            "{\\pict\\pngblip\\picw4\\pich3\\picwgoal4320\\pichgoal3240 " +
                            testsupport::Hex(testsupport::PngBytes()) + "}\\par\n}";
    const std::string path = dir_.File("doc" + std::to_string(++count_) + ".rtf");
    testsupport::WriteFile(path, rtf);
    ASSERT_TRUE(LoadFile(doc, path));
  }
  std::string PictureFile(const std::string& name) {
    const std::string path = dir_.File(name);
    testsupport::WriteFile(path, testsupport::PngBytes());
    return path;
  }
  static bool HasPictureColours(const QImage& image) {
    // The sample's pixels are neither the window colour nor grey.
    const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
    return c.red() != c.green() || c.green() != c.blue();
  }
  static const TField* CoverMark(TDoc& doc) {
    // An undone field change does not mark the bookmark list stale.
    doc.NoteFieldChange();
    doc.UpdateFieldPositions();
    for (const auto& [name, field] : doc.BookmarkNames)
      if (name == "_ebook_cover") return field;
    return nullptr;
  }
  testsupport::TempDir dir_;
  int count_ = 0;
};

// The list: "(None)", the document's picture as a thumbnail square of the item height, and
// the loading entry; the document's current cover (its only candidate) is chosen.
TEST_F(EbookCoverTest, TheListShowsThumbnails) {
  TDoc doc(false);
  LoadWithPicture(doc);
  TEbookForm form(nullptr);
  form.SetCoverCandidates(doc, ListCoverCandidates(doc));
  const int side = form.ThumbnailSide();
  EXPECT_EQ(side, 62);  // 66 pixels at 96 dpi, less 4
  ASSERT_EQ(form.CoverCmbBx->count(), 3);
  ASSERT_EQ(form.Covers.size(), 3u);
  EXPECT_EQ(form.Covers[0].Kind, TCoverEntry::ceNone);
  EXPECT_EQ(form.Covers[1].Kind, TCoverEntry::cePicture);
  EXPECT_EQ(form.Covers[2].Kind, TCoverEntry::ceLoad);
  EXPECT_EQ(form.CoverCmbBx->currentIndex(), 1);
  for (const TCoverEntry& e : form.Covers) EXPECT_EQ(e.Thumbnail.size(), QSize(side, side));
  EXPECT_TRUE(HasPictureColours(form.Covers[1].Thumbnail));
  EXPECT_FALSE(HasPictureColours(form.Covers[0].Thumbnail));
  // The 4 x 3 picture fills the width less 2 pixels each side; above and below lies the
  // window colour.
  const QColor window = form.palette().color(QPalette::Base);
  EXPECT_EQ(form.Covers[1].Thumbnail.pixelColor(side / 2, 1), window);
  EXPECT_NE(form.Covers[1].Thumbnail.pixelColor(2, side / 2), window);
  EXPECT_EQ(form.Covers[1].Thumbnail.pixelColor(1, side / 2), window);
  // The closed box shows the chosen thumbnail.
  form.show();
  testsupport::ExpectLooksLike(form.CoverCmbBx->grab().toImage(), QStringLiteral(QV_TEST_DATA_DIR "/ui/ebook-cover-box.png"));
}

// "Load from file...": a picture file becomes a file entry before the last, chosen; loading
// again replaces that entry; a file that is no picture changes nothing; a chosen file that
// is gone by OK is refused with its name.
TEST_F(EbookCoverTest, LoadingFromFileKeepsOneFileEntry) {
  TEbookForm form(nullptr);
  form.TitleEdt->setText("Book");
  ASSERT_EQ(form.CoverCmbBx->count(), 2);
  std::string next;
  form.ChooseCoverFile = [&] { return next; };
  next = PictureFile("one.png");
  form.CoverCmbBx->setCurrentIndex(1);
  form.CoverCmbBxChange(1);
  ASSERT_EQ(form.CoverCmbBx->count(), 3);
  EXPECT_EQ(form.CoverCmbBx->currentIndex(), 1);
  EXPECT_EQ(form.ChosenCover().Kind, TCoverEntry::ceFile);
  EXPECT_EQ(form.ChosenCover().Cover.FileName, next);
  EXPECT_TRUE(HasPictureColours(form.ChosenCover().Thumbnail));
  next = PictureFile("two.png");
  form.CoverCmbBx->setCurrentIndex(2);
  form.CoverCmbBxChange(2);
  ASSERT_EQ(form.CoverCmbBx->count(), 3);
  EXPECT_EQ(form.ChosenCover().Cover.FileName, next);
  // Not a picture: the list stays, the choice goes back to the current cover ("(None)").
  next = dir_.File("text.png");
  testsupport::WriteFile(next, "no picture here");
  form.CoverCmbBx->setCurrentIndex(2);
  form.CoverCmbBxChange(2);
  EXPECT_EQ(form.CoverCmbBx->count(), 3);
  EXPECT_EQ(form.CoverCmbBx->currentIndex(), 0);
  // Cancelled: the same.
  next.clear();
  form.CoverCmbBx->setCurrentIndex(2);
  form.CoverCmbBxChange(2);
  EXPECT_EQ(form.CoverCmbBx->currentIndex(), 0);

  form.CoverCmbBx->setCurrentIndex(1);
  const std::string gone = form.ChosenCover().Cover.FileName;
  std::remove(gone.c_str());
  presenter.Texts.clear();
  form.show();
  EXPECT_FALSE(ClickOk(form));
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0], "Cannot open file \"" + gone + "\".");
}

// The cover choice is one undoable step: "(None)" leaves an empty bookmark at the start, a
// picture of the document gets the bookmark over it, and a file is inserted fitted to the page
// in a centred first paragraph of its own; each undo takes the whole choice back.
TEST_F(EbookCoverTest, TheCoverChoiceIsOneUndoStep) {
  TDoc doc(false);
  LoadWithPicture(doc);
  TEbookForm form(nullptr);
  form.SetCoverCandidates(doc, ListCoverCandidates(doc));
  const std::int32_t pars = doc.ParCount();
  // The current cover: nothing to do.
  EXPECT_FALSE(ApplyCoverChoice(doc, form.Covers[1]));
  EXPECT_FALSE(doc.CanUndo());

  EXPECT_TRUE(ApplyCoverChoice(doc, form.Covers[0]));
  const TField* mark = CoverMark(doc);
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->Start.Par, 0);
  EXPECT_EQ(mark->End.Offset, mark->Start.Offset);
  EXPECT_EQ(doc.UndoIndex, 0);
  std::vector<TAvailableCover> covers = ListCoverCandidates(doc);
  ASSERT_EQ(covers.size(), 1u);
  EXPECT_FALSE(covers[0].Selected);  // the next dialog shows "(None)"

  // The picture again, over the empty bookmark: one more step.
  form.SetCoverCandidates(doc, covers);
  EXPECT_EQ(form.CoverCmbBx->currentIndex(), 0);
  EXPECT_TRUE(ApplyCoverChoice(doc, form.Covers[1]));
  EXPECT_EQ(doc.UndoIndex, 1);
  covers = ListCoverCandidates(doc);
  ASSERT_EQ(covers.size(), 1u);
  EXPECT_TRUE(covers[0].Selected);
  doc.Undo(true);
  covers = ListCoverCandidates(doc);
  EXPECT_FALSE(covers[0].Selected);
  ASSERT_NE(CoverMark(doc), nullptr);

  // A file.
  form.ChooseCoverFile = [&] { return PictureFile("cover.png"); };
  form.CoverCmbBxChange(static_cast<int>(form.Covers.size()) - 1);
  ASSERT_EQ(form.ChosenCover().Kind, TCoverEntry::ceFile);
  EXPECT_TRUE(ApplyCoverChoice(doc, form.ChosenCover()));
  EXPECT_EQ(doc.ParCount(), pars + 1);
  EXPECT_EQ(doc.Par(0)->Format.Alignment, 1);
  TDocObject* inserted = doc.GetObjectAt(0, 0);
  ASSERT_NE(inserted, nullptr);
  EXPECT_EQ(inserted->FitToPage, 1);
  covers = ListCoverCandidates(doc);
  ASSERT_EQ(covers.size(), 2u);
  EXPECT_EQ(covers[0].Paragraph, 0);
  const std::int32_t steps = doc.UndoIndex;
  doc.Undo(true);
  EXPECT_EQ(doc.UndoIndex, steps - 1);
  EXPECT_EQ(doc.ParCount(), pars);
  EXPECT_EQ(ListCoverCandidates(doc).size(), 1u);
  // The empty bookmark the file's choice removed is back.
  ASSERT_NE(CoverMark(doc), nullptr);
}

}  // namespace
