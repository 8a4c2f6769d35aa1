#include "dialogs/ListDialog.h"

#include "dialogs/LevelTextEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QToolButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <fstream>
#include <functional>

#include "dialogs/BulletPictureChooser.h"
#include "dialogs/BulletSymbolChooser.h"
#include "dialogs/LengthEdits.h"
#include "dialogs/ListGallery.h"
#include "dialogs/FontPreview.h"
#include "dialogs/ListPreview.h"
#include "foundation/Units.h"
#include "foundation/ui/NumericEdits.h"
#include "tests/support/PictureSamples.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/DocTestSupport.h"
#include "tests/support/TestSupport.h"
#include "foundation/MessageBox.h"
#include "foundation/StrUtils.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/QtTestApp.h"

namespace {

class ListDialogTest : public ::testing::Test {
 protected:
  ListDialogTest() { testsupport::EnsureQApplication(); }

  // Runs the dialog; act works on it once it is shown, then it is closed with OK (or Cancel).
  bool Run(const TAutoList* list, std::int32_t& level, const std::function<void(QDialog&)>& act, bool ok = true,
           std::uint8_t flags = ldLowerHalf, std::uint8_t* applyTo = nullptr) {
    QTimer::singleShot(0, [&] {
      auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      act(*form);
      auto* buttons = form->findChild<QDialogButtonBox*>();
      buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
    return ExecuteListDialog(doc, list, level, "List", chosen, applyTo, nullptr, flags);
  }

  // Clicks the kind tab of that text, making its list current.
  static void ClickKindTab(QDialog& form, const char* text) {
    auto* tabs = form.findChild<QTabBar*>("KindTabs");
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->tabText(i).trimmed() == text) QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
  }

  static void Choose(QDialog& form, const char* box, int format) {
    auto* combo = form.findChild<QComboBox*>(box);
    const int index = combo->findData(format);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }

  testsupport::TRecordingPresenter presenter{mrYes};
  testsupport::ScopedProcessRoot root{&presenter};
  TDoc doc{true};
  TOwnedPtr<TAutoList> chosen;
};

// What to do once a dialog of that caption is the active modal one (a nested List dialog).
void WhenDialogShown(const QString& caption, std::function<void(QDialog&)> what) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, caption, what] {
    auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (form == nullptr || form->windowTitle() != caption) return;
    timer->stop();
    timer->deleteLater();
    what(*form);
  });
  timer->start();
}

TEST_F(ListDialogTest, NumberedListFromTheGalleryDefault) {
  std::int32_t level = 3;
  ASSERT_TRUE(Run(nullptr, level, [](QDialog& form) {
    ClickKindTab(form, "Simple numbered");
    Choose(form, "NumStyleCmbBx", nfLowerLetter);
    form.findChild<QSpinBox*>("StartAtUpDnEdt")->setValue(3);
  }));
  ASSERT_NE(chosen, nullptr);
  EXPECT_TRUE(chosen->Simple);
  EXPECT_EQ(chosen->Levels[0].NumberFormat, nfLowerLetter);
  EXPECT_EQ(chosen->Levels[0].Start, 3);
  EXPECT_EQ(level, 0);  // a simple list
  WideString text;
  FormatListNumberText(*chosen, 0, LANG_ENGLISH, text);
  EXPECT_EQ(text, u"c.");

  // Cancel leaves the outputs alone.
  chosen.reset();
  level = 2;
  EXPECT_FALSE(Run(nullptr, level, [](QDialog&) {}, false));
  EXPECT_EQ(chosen, nullptr);
  EXPECT_EQ(level, 2);
}

TEST_F(ListDialogTest, NoneRemovesThePlaceholderAndNumbersPutItBack) {
  std::int32_t level = 0;
  ASSERT_TRUE(Run(nullptr, level, [](QDialog& form) {
    ClickKindTab(form, "Simple numbered");
    Choose(form, "NumStyleCmbBx", nfNone);
    auto* text = form.findChild<TLevelTextEdit*>("LevelTextEdit");
    EXPECT_EQ(text->Text(), u".");
    EXPECT_FALSE(form.findChild<QSpinBox*>("StartAtUpDnEdt")->isEnabled());
    Choose(form, "NumStyleCmbBx", nfDecimal);
    EXPECT_EQ(text->Text(), (WideString{0, u'.'}));
    // Deleting the placeholder in the text switches the style to (None).
    text->setFocus();
    text->SetCaret(1);
    QTest::keyClick(text, Qt::Key_Backspace);
    EXPECT_EQ(form.findChild<QComboBox*>("NumStyleCmbBx")->currentData().toInt(), nfNone);
    EXPECT_FALSE(form.findChild<QSpinBox*>("StartAtUpDnEdt")->isEnabled());
  }));
  EXPECT_EQ(chosen->Levels[0].NumberFormat, nfNone);
  EXPECT_EQ(chosen->Levels[0].Text, u".");
}

TEST_F(ListDialogTest, OutlineLevelsAndLevelNumbers) {
  std::int32_t level = 0;
  ASSERT_TRUE(Run(nullptr, level, [](QDialog& form) {
    form.findChild<QTabBar*>("KindTabs")->setCurrentIndex(lkMultilevel);
    form.findChild<QListWidget*>("LvlLstBx")->setCurrentRow(1);
    auto* text = form.findChild<TLevelTextEdit*>("LevelTextEdit");
    text->setFocus();
    QTest::keyClick(text, Qt::Key_End);
    while (text->Count() > 0) QTest::keyClick(text, Qt::Key_Backspace);
    auto* inserter = form.findChild<QComboBox*>("PrevLvlNumCmbBx");
    ASSERT_EQ(inserter->count(), 2);
    emit inserter->activated(0);
    EXPECT_EQ(text->Caret(), 1);  // past the inserted number
    emit inserter->activated(1);
  }));
  EXPECT_FALSE(chosen->Simple);
  EXPECT_EQ(level, 1);
  EXPECT_EQ(chosen->Levels[1].Text, (WideString{0, 1}));
  EXPECT_EQ(chosen->Levels[1].NumberFormat, nfDecimal);  // its own number is back
}

TEST(ListDialogPlaceholder, GoesBeforeAClosingSeparator) {
  struct Case {
    WideString text;
    WideString expected;
  } cases[] = {
      {u".", WideString{0, u'.'}}, {u"()", WideString{u'(', 0, u')'}}, {u"x", WideString{u'x', 0}}, {u"", WideString{0}},
  };
  for (Case& c : cases) {
    InsertOwnPlaceholder(c.text, 0);
    EXPECT_EQ(c.text, c.expected);
  }
}

// The gallery commands on the built-in gallery: bulleted lists 0-6, numbered 7-13, outlines
// 14-18. Their changes stay although the dialog is cancelled.
TEST_F(ListDialogTest, GalleryCommandsChangeTheGalleryEvenWhenCancelled) {
  ProgramListGallery().Doc.reset();
  root.Options().Settings.ListGallery.clear();
  TListGallery& gallery = LoadListGallery();
  std::int32_t level = 0;
  EXPECT_FALSE(Run(
      nullptr, level,
      [&](QDialog& form) {
        auto* box = form.findChild<QListWidget*>("GalleryLstBx");
        ASSERT_EQ(box->count(), 19);
        auto button = [&](int command) { return form.findChild<QToolButton*>(QString("GalleryCmd%1").arg(command)); };
        EXPECT_FALSE(button(9508)->isEnabled());
        EXPECT_FALSE(button(9500)->isEnabled());  // no list yet
        ClickKindTab(form, "Simple numbered");
        // With a list current the box shows the lists of its kind only.
        ASSERT_EQ(box->count(), 7);
        // The dialog's list is the numbered default: adding it asks first (answered Yes).
        button(9500)->click();
        ASSERT_EQ(presenter.Texts.size(), 1u);
        EXPECT_NE(presenter.Texts[0].find("already contains a list with identical formatting"), AnsiString::npos);
        EXPECT_EQ(gallery.Count(), 20);
        EXPECT_EQ(box->count(), 8);
        EXPECT_EQ(box->currentRow(), 7);
        EXPECT_EQ(form.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text(), "Close");

        // The default list of a kind is neither deleted nor offered as default.
        box->setCurrentRow(0);
        EXPECT_FALSE(button(9507)->isEnabled());
        EXPECT_FALSE(button(9505)->isEnabled());  // the first of its kind
        button(9504)->click();
        EXPECT_EQ(presenter.Texts.back(),
                  "The selected list cannot be deleted because it is the default simple numbered list in the List "
                  "Gallery.");
        EXPECT_EQ(box->count(), 8);
        box->setCurrentRow(7);
        EXPECT_FALSE(button(9506)->isEnabled());  // the last of its kind
        button(9504)->click();
        EXPECT_EQ(box->count(), 7);
        EXPECT_EQ(box->currentRow(), 6);  // the previous item, the last was removed

        // Moving keeps the default on its list; a moved list can become the default.
        TAutoList* moved = gallery.List(8);
        TAutoList* byDefault = gallery.List(7);
        box->setCurrentRow(1);
        button(9505)->click();
        EXPECT_EQ(box->currentRow(), 0);
        EXPECT_EQ(gallery.List(7), moved);
        EXPECT_EQ(gallery.DefaultList(lkNumbered), byDefault);
        ASSERT_TRUE(button(9507)->isEnabled());
        button(9507)->click();
        EXPECT_EQ(gallery.DefaultList(lkNumbered), moved);

        // Editing a list in the nested dialog changes the gallery's list.
        box->setCurrentRow(2);
        WhenDialogShown("Edit List Format", [](QDialog& nested) {
          Choose(nested, "NumStyleCmbBx", nfUpperRoman);
          nested.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        button(9503)->click();
        EXPECT_EQ(gallery.List(9)->Levels[0].NumberFormat, nfUpperRoman);

        // Loading another outline makes it the dialog's list.
        ClickKindTab(form, "Outline");
        ASSERT_EQ(box->count(), 5);
        box->setCurrentRow(2);
        ASSERT_TRUE(button(9501)->isEnabled());
        button(9501)->click();
        EXPECT_EQ(form.findChild<QTabBar*>("KindTabs")->currentIndex(), lkMultilevel);
        EXPECT_FALSE(button(9501)->isEnabled());  // it is the dialog's list now

        ASSERT_TRUE(button(9508)->isEnabled());
        button(9508)->click();
        EXPECT_EQ(box->count(), 5);
        EXPECT_FALSE(button(9508)->isEnabled());
      },
      false));
  EXPECT_FALSE(gallery.Modified);
  EXPECT_TRUE(root.Options().Settings.ListGallery.empty());
  ProgramListGallery().Doc.reset();
}

// Without a list nothing is current until a kind tab is clicked; the gallery's "(No list)"
// item takes the current list away again.
TEST_F(ListDialogTest, NoListUntilATabIsClickedAndTheNoListItem) {
  std::int32_t level = 4;
  ASSERT_TRUE(Run(nullptr, level, [](QDialog& form) {
    EXPECT_TRUE(form.findChild<QLabel*>("NoListLbl")->isVisible());
    EXPECT_FALSE(form.findChild<QWidget*>("ListPanel")->isVisible());
    EXPECT_EQ(form.findChild<QListWidget*>("GalleryLstBx")->count(), ProgramListGallery().Count());
  }));
  EXPECT_EQ(chosen, nullptr);
  EXPECT_EQ(level, 4);  // untouched without a list

  const TAutoList* numbered = LoadListGallery().DefaultList(lkNumbered);
  ASSERT_NE(numbered, nullptr);
  level = 0;
  ASSERT_TRUE(Run(
      numbered, level,
      [](QDialog& form) {
        auto* box = form.findChild<QListWidget*>("GalleryLstBx");
        ASSERT_EQ(box->count(), static_cast<int>(ProgramListGallery().Groups[lkNumbered].size()) + 1);
        EXPECT_EQ(box->item(0)->data(Qt::AccessibleTextRole).toString(), "(No list)");
        auto* load = form.findChild<QToolButton*>("GalleryCmd9501");
        auto* tabs = form.findChild<QTabBar*>("KindTabs");
        // The items after it are the numbered lists, the first of them the dialog's own.
        box->setCurrentRow(1);
        EXPECT_FALSE(load->isEnabled());
        box->setCurrentRow(2);
        load->click();
        EXPECT_EQ(tabs->tabText(tabs->currentIndex()).trimmed(), "Simple numbered");
        EXPECT_EQ(form.findChild<QComboBox*>("NumStyleCmbBx")->currentData().toInt(), nfDecimal);
        box->setCurrentRow(0);
        ASSERT_TRUE(load->isEnabled());
        load->click();
        EXPECT_TRUE(form.findChild<QLabel*>("NoListLbl")->isVisible());
        EXPECT_FALSE(load->isEnabled());  // no list already
        EXPECT_FALSE(form.findChild<QToolButton*>("GalleryCmd9500")->isEnabled());
      },
      true, ldLowerHalf | ldNoListItem));
  EXPECT_EQ(chosen, nullptr);
}

TEST_F(ListDialogTest, OnlyTheListsKindAndNoGallery) {
  const TAutoList* bulleted = LoadListGallery().DefaultList(lkBulleted);
  ASSERT_NE(bulleted, nullptr);
  std::int32_t level = 0;
  ASSERT_TRUE(Run(
      bulleted, level,
      [](QDialog& form) {
        auto* tabs = form.findChild<QTabBar*>("KindTabs");
        ASSERT_EQ(tabs->count(), 1);
        EXPECT_EQ(tabs->tabText(0).trimmed(), "Simple bulleted");
        EXPECT_FALSE(form.findChild<QListWidget*>("GalleryLstBx")->isVisible());
      },
      true, ldCurrentKindOnly));
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->GetKind(), lkBulleted);

  // Without the gallery OK waits for a list.
  chosen.reset();
  ASSERT_TRUE(Run(
      nullptr, level,
      [](QDialog& form) {
        auto* ok = form.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        EXPECT_FALSE(ok->isEnabled());
        ClickKindTab(form, "Outline");
        EXPECT_TRUE(ok->isEnabled());
      },
      true, 0));
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->GetKind(), lkMultilevel);
}

TEST_F(ListDialogTest, ApplyChangesToIsRememberedAndNeedsAList) {
  const TAutoList* numbered = LoadListGallery().DefaultList(lkNumbered);
  ASSERT_NE(numbered, nullptr);
  root.Options().Internal.ApplyListDestination = 1;
  std::uint8_t applyTo = 7;
  std::int32_t level = 0;
  ASSERT_TRUE(Run(
      numbered, level,
      [](QDialog& form) {
        auto* box = form.findChild<QComboBox*>("ApplyCmbBx");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->itemText(0), "current paragraph");
        EXPECT_EQ(box->currentIndex(), 1);  // the last choice
        box->setCurrentIndex(0);
      },
      true, ldLowerHalf | ldApplyTo, &applyTo));
  EXPECT_EQ(applyTo, 0);
  EXPECT_EQ(root.Options().Internal.ApplyListDestination, 0);

  applyTo = 7;
  ASSERT_TRUE(Run(
      nullptr, level, [](QDialog& form) { EXPECT_EQ(form.findChild<QComboBox*>("ApplyCmbBx"), nullptr); }, true,
      ldLowerHalf | ldApplyTo, &applyTo));
  EXPECT_EQ(applyTo, 0);
}

}  // namespace

namespace {

struct TSymbolChooser : IBulletSymbolChooser {
  char16_t Symbol = 0;
  std::int32_t OfferedFont = -2;
  char16_t Offered = 0;
  bool ChooseSymbol(std::int32_t& font, char16_t& symbol) override {
    OfferedFont = font;
    Offered = symbol;
    if (Symbol == 0) return false;
    font = 1;
    symbol = Symbol;
    return true;
  }
};

struct TPictureChooser : IBulletPictureChooser {
  AnsiString File;
  bool ChoosePictureFile(AnsiString& fileName) override {
    if (File.empty()) return false;
    fileName = File;
    return true;
  }
};

}  // namespace

// An outline level switched to bulleted shows the bullet panel with the bullet template;
// switching back gives the very numbered level it had. The symbol and picture buttons change
// the bullet, and the font button is only for bullets without a picture.
TEST_F(ListDialogTest, TheBulletPanelAndTheLevelType) {
  TSymbolChooser symbols;
  symbols.Symbol = u'\u25BA';
  platform::TScopedService<IBulletSymbolChooser> symbolScope{BulletSymbolChooserSlot, symbols};
  TPictureChooser pictures;
  platform::TScopedService<IBulletPictureChooser> pictureScope{BulletPictureChooserSlot, pictures};
  testsupport::TempDir folder;
  const std::string png = testsupport::PngBytes();
  std::ofstream(folder.File("bullet.png"), std::ios::binary).write(png.data(), static_cast<std::streamsize>(png.size()));
  std::ofstream(folder.File("broken.png"), std::ios::binary) << "no picture";

  TListLevel numbered;
  std::int32_t level = 2;
  ASSERT_TRUE(Run(nullptr, level, [&](QDialog& form) {
    ClickKindTab(form, "Outline");
    form.findChild<QListWidget*>("LvlLstBx")->setCurrentRow(2);
    auto* bulleted = form.findChild<QRadioButton*>("BulLvlRadBtn");
    auto* numberedButton = form.findChild<QRadioButton*>("NumLvlRadBtn");
    ASSERT_TRUE(bulleted->isVisible());
    EXPECT_TRUE(numberedButton->isChecked());
    EXPECT_TRUE(form.findChild<QWidget*>("NumberPanel")->isVisible());
    EXPECT_FALSE(form.findChild<QWidget*>("BulletPanel")->isVisible());
    Choose(form, "NumStyleCmbBx", nfUpperLetter);
    form.findChild<QSpinBox*>("StartAtUpDnEdt")->setValue(4);

    bulleted->click();
    EXPECT_TRUE(form.findChild<QWidget*>("BulletPanel")->isVisible());
    EXPECT_FALSE(form.findChild<QWidget*>("NumberPanel")->isVisible());
    auto* font = form.findChild<QPushButton*>("BulFntBtn");
    auto* size = form.findChild<QPushButton*>("BulPicSizeBtn");
    EXPECT_TRUE(font->isEnabled());
    EXPECT_FALSE(size->isEnabled());
    // The indents show the user's unit.
    auto* at = form.findChild<TUpDownEdit*>("IndentBulUpDnEdt");
    EXPECT_TRUE(at->text().endsWith(QString::fromStdString(GetUnitSuffix()))) << at->text().toStdString();
    std::int32_t twips = 0;
    ASSERT_TRUE(ReadTwips(at, twips));
    EXPECT_EQ(twips, 1224 - 504);  // the bullet template's third level

    form.findChild<QPushButton*>("BulSymBtn")->click();
    EXPECT_EQ(symbols.Offered, u'\uF0A7');  // the template's bullet, a symbol font's character
    pictures.File = folder.File("broken.png");
    form.findChild<QPushButton*>("BulPicBtn")->click();
    EXPECT_TRUE(font->isEnabled());  // no picture from a broken file
    pictures.File = folder.File("bullet.png");
    form.findChild<QPushButton*>("BulPicBtn")->click();
    EXPECT_FALSE(font->isEnabled());
    EXPECT_TRUE(size->isEnabled());

    // Back to numbered: the letters from D again; then bulleted gives the chosen bullet back.
    numberedButton->click();
    EXPECT_EQ(form.findChild<QComboBox*>("NumStyleCmbBx")->currentData().toInt(), nfUpperLetter);
    EXPECT_EQ(form.findChild<QSpinBox*>("StartAtUpDnEdt")->value(), 4);
    bulleted->click();
    EXPECT_FALSE(font->isEnabled());
  }));
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(level, 2);
  const TListLevel& l = chosen->Levels[2];
  EXPECT_TRUE(IsBulletNumberFormat(l.NumberFormat));
  EXPECT_EQ(l.Text, WideString{u'\u25BA'});
  EXPECT_EQ(l.CharFormat.Font, 1);
  EXPECT_NE(l.Picture, nullptr);
}

// The Font dialog opened from the bullet panel shows the level's bullet as its sample (a symbol
// font's character by its code) and its usual sample again once closed.
TEST_F(ListDialogTest, TheBulletsFontDialogShowsTheBullet) {
  AnsiString shownSample = "(not shown)";
  std::int32_t level = 2;
  ASSERT_TRUE(Run(nullptr, level, [&](QDialog& form) {
    ClickKindTab(form, "Outline");
    form.findChild<QListWidget*>("LvlLstBx")->setCurrentRow(2);
    form.findChild<QRadioButton*>("BulLvlRadBtn")->click();
    WhenDialogShown(QStringLiteral("Font Format"), [&](QDialog& font) {
      shownSample = FontPreviewSample();
      font.reject();
    });
    form.findChild<QPushButton*>("BulFntBtn")->click();
    EXPECT_TRUE(FontPreviewSample().empty());
  }));
  EXPECT_EQ(shownSample, AnsiString("\xA7"));  // U+F0A7 of the bullet template's third level
}

// A label position typed in the user's unit moves the label only; the text indent keeps the
// label where it is; an invalid indent keeps the dialog open.
TEST_F(ListDialogTest, IndentsInTheUsersUnit) {
  std::int32_t level = 0;
  std::int32_t shownAt = 0;
  ASSERT_TRUE(Run(nullptr, level, [&](QDialog& form) {
    ClickKindTab(form, "Simple bulleted");
    auto* at = form.findChild<TUpDownEdit*>("IndentBulUpDnEdt");
    auto* text = form.findChild<TUpDownEdit*>("IndentTextUpDnEdt");
    ShowTwips(text, 1440);
    ShowTwips(at, 360);
    at->setText("no number");
    form.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(presenter.Texts.size(), 1u);
    ShowTwips(at, 360);
    ASSERT_TRUE(ReadTwips(at, shownAt));
  }));
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->Levels[0].ParFormat.LeftIndent, 1440);
  EXPECT_EQ(chosen->Levels[0].ParFormat.FirstIndent, shownAt - 1440);  // 360 twips in the unit's steps
}

// A mixed selection opens on its own text with "(None)"; OK without a choice keeps it mixed,
// and "(No list)" then means no list.
TEST_F(ListDialogTest, AMixedSelectionShowsNone) {
  std::int32_t level = 0;
  bool mixed = false;
  QTimer::singleShot(0, [&] {
    auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->findChild<QLabel*>("NoListLbl")->text().startsWith("The document selection contains multiple lists"));
    EXPECT_EQ(form->findChild<QLabel*>("ListPreview")->accessibleDescription(), "(None)");
    EXPECT_EQ(form->findChild<QComboBox*>("ApplyCmbBx"), nullptr);
    form->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  std::uint8_t applyTo = 1;
  ASSERT_TRUE(ExecuteListDialog(doc, nullptr, level, "List", chosen, &applyTo, nullptr,
                                ldLowerHalf | ldNoListItem | ldApplyTo | ldMixed, nullptr, &mixed));
  EXPECT_TRUE(mixed);
  EXPECT_EQ(chosen, nullptr);
  EXPECT_EQ(applyTo, 0);

  QTimer::singleShot(0, [&] {
    auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    auto* box = form->findChild<QListWidget*>("GalleryLstBx");
    box->setCurrentRow(0);
    auto* load = form->findChild<QToolButton*>("GalleryCmd9501");
    ASSERT_TRUE(load->isEnabled());
    load->click();
    EXPECT_EQ(form->findChild<QLabel*>("ListPreview")->accessibleDescription(), "(No list)");
    form->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  ASSERT_TRUE(ExecuteListDialog(doc, nullptr, level, "List", chosen, nullptr, nullptr,
                                ldLowerHalf | ldNoListItem | ldMixed, nullptr, &mixed));
  EXPECT_FALSE(mixed);
  EXPECT_EQ(chosen, nullptr);
}

// The bulleted tab as one sees it: the label box, the bullet buttons and the indents.
TEST_F(ListDialogTest, TheBulletedTabLooksAsReviewed) {
  std::int32_t level = 0;
  EXPECT_FALSE(Run(
      nullptr, level,
      [&](QDialog& form) {
        ClickKindTab(form, "Simple bulleted");
        QApplication::processEvents();
        testsupport::ExpectLooksLike(form.grab().toImage(), QStringLiteral(QV_TEST_DATA_DIR "/ui/list-dialog-bulleted.png"));
      },
      false, 0));
}

namespace {

struct TPopups : IListPreviewPopups {
  std::vector<TListPreviewPopup*> Shown;
  void Add(TListPreviewPopup* popup) override { Shown.push_back(popup); }
  void Remove(TListPreviewPopup* popup) override { Shown.erase(std::remove(Shown.begin(), Shown.end(), popup), Shown.end()); }
};

}  // namespace

// An outline does not fit the large preview: the preview offers its full size in the popup,
// from the first level on, and so do the outline items of the gallery. The dialog takes its
// previews away when it closes.
TEST_F(ListDialogTest, TruncatedPreviewsOfferTheFullPreview) {
  TPopups popups;
  platform::TScopedService<IListPreviewPopups> scope{ListPreviewPopupsSlot, popups};
  std::int32_t level = 0;
  ASSERT_TRUE(Run(nullptr, level, [&](QDialog& form) {
    ASSERT_EQ(popups.Shown.size(), 2u);
    TListPreviewPopup& preview = *popups.Shown[0];
    TListPreviewPopup& gallery = *popups.Shown[1];
    QPoint button, anchor;
    TListPreviewHint hint;
    EXPECT_FALSE(preview.Query(QPoint(), button, hint, anchor));  // no list yet
    ClickKindTab(form, "Outline");
    form.findChild<QListWidget*>("LvlLstBx")->setCurrentRow(6);
    ASSERT_TRUE(preview.Query(QPoint(), button, hint, anchor));
    auto* large = form.findChild<QLabel*>("ListPreview");
    EXPECT_EQ(button, large->mapToGlobal(QPoint(large->width() - 30, large->height() - 30)));
    EXPECT_EQ(anchor, large->mapToGlobal(QPoint(0, 0)));
    EXPECT_GT(hint.Height, large->height());
    EXPECT_GT(hint.ScrollOffset, 0);  // the seventh level is shown, not the first
    QImage full(hint.Width, hint.Height, QImage::Format_RGB32);
    full.fill(Qt::red);
    QPainter painter(&full);
    preview.Paint(painter, hint);
    painter.end();
    EXPECT_EQ(full.pixelColor(hint.Width - 1, hint.Height - 1), QColor(Qt::white));

    auto* box = form.findChild<QListWidget*>("GalleryLstBx");
    ASSERT_GT(box->count(), 0);
    const QRect first = box->visualItemRect(box->item(0));
    ASSERT_TRUE(gallery.Query(box->viewport()->mapToGlobal(first.center()), button, hint, anchor));
    EXPECT_EQ(hint.ListItem, 0);
    EXPECT_EQ(anchor, box->viewport()->mapToGlobal(first.topLeft()));
  }));
  EXPECT_TRUE(popups.Shown.empty());
}

// The number styles written in words speak the language of the caret's paragraph.
TEST_F(ListDialogTest, WordNumberStylesInTheTextsLanguage) {
  auto cardinalItem = [&] {
    QString text;
    std::int32_t level = 0;
    QTimer::singleShot(0, [&] {
      auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      auto* box = form->findChild<QComboBox*>("NumStyleCmbBx");
      text = box->itemText(box->findData(nfCardinalText));
      form->reject();
    });
    ExecuteListDialog(doc, nullptr, level, "List", chosen);
    return text;
  };
  EXPECT_EQ(cardinalItem(), "One, Two, Three, ...");
  testsupport::ContentBuilder b;
  b.Tag(cfLanguage, 0x0407).Text("Text").ParEnd();
  doc.Par(0)->SetContent(b.bytes);
  WideString german;
  FormatLevelNumber(2, nfCardinalText, 7, german);
  EXPECT_TRUE(cardinalItem().contains(QString::fromStdU16String(german)));
}

// "&Start at:" shows and reads the start in the level's number format; a Roman level that
// starts at 0 starts at 1.
TEST_F(ListDialogTest, TheStartValueInTheNumberFormat) {
  std::int32_t level = 0;
  ASSERT_TRUE(Run(nullptr, level, [](QDialog& form) {
    ClickKindTab(form, "Simple numbered");
    auto* start = form.findChild<QSpinBox*>("StartAtUpDnEdt");
    start->setValue(0);
    EXPECT_EQ(start->text(), "0");
    Choose(form, "NumStyleCmbBx", nfUpperRoman);
    EXPECT_EQ(start->value(), 1);
    start->setValue(4);
    EXPECT_EQ(start->text(), "IV");
    start->selectAll();
    QTest::keyClicks(start, "XII");
    start->interpretText();
    EXPECT_EQ(start->value(), 12);
    Choose(form, "NumStyleCmbBx", nfLowerLetter);
    EXPECT_EQ(start->text(), "l");
  }));
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->Levels[0].NumberFormat, nfLowerLetter);
  EXPECT_EQ(chosen->Levels[0].Start, 12);
}
