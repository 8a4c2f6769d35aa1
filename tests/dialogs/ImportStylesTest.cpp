// Import Styles and the style name picker: the sources offered, the import into the edited
// sheet, the sources refused, and the names the picker accepts.
#include <gtest/gtest.h>

#include <unistd.h>

#include "dialogs/ImportStyles.h"
#include "dialogs/StyleListEditor.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/QtText.h"
#include "formats/Formats.h"
#include "tests/dialogs/StyleDialogsTestSupport.h"

namespace {

using namespace styletest;

// Checks how styles travel from a template file into the style sheet being edited. The tests write
// small template files, run the import form or its loading functions on them, and compare the
// selected styles, the edited sheet and the recorded messages. The form only fills a job with a
// source and the chosen indices, while the import into the edited sheet leaves the document's own
// styles alone. The last test covers the separate form that picks a style by name.
class ImportStyles : public StyleSourcesTest {};

// Keeps the list's order, so the comparisons check the sorting as well as the contents.
QStringList Texts(const QListWidget& list) {
  QStringList texts;
  for (int i = 0; i < list.count(); ++i) texts << list.item(i)->text();
  return texts;
}

TEST_F(ImportStyles, SourcesWithoutTheDestinationAndTheirStyles) {
  Template("b.rtf", true, "Quote", 1000);
  // Makes the document itself a.rtf, so that template is the destination and must not be offered
  // as a source.
  doc->FileName = Template("a.rtf", true, "Own", 1000);
  TImportStylesInfo job(nullptr);
  TImportStylesForm form(nullptr, *dispatcher, *doc->Styles, job);
  EXPECT_EQ(Texts(*form.SourceList), QStringList{"Template \"b.rtf\""});
  EXPECT_EQ(Texts(*form.StyleList), (QStringList{"Body", "Normal", "Quote"}));

  form.StyleList->clearSelection();
  form.Buttons()->Buttons[0]->Click();
  // mrNone means the form stays open after the message.
  EXPECT_EQ(form.ModalResult(), mrNone);
  EXPECT_EQ(presenter.Texts.back(), "Please select the styles to be imported.");

  form.StyleList->findItems("Quote", Qt::MatchExactly).front()->setSelected(true);
  form.Buttons()->Buttons[0]->Click();
  EXPECT_EQ(form.ModalResult(), mrOk);
  // ToImport holds indices into the source's style list, not names.
  ASSERT_EQ(job.ToImport.size(), 1u);
  EXPECT_EQ((*job.Source)[job.ToImport[0]].DisplayName, "Quote");
  EXPECT_EQ(Options()->Internal.ImportStyles_LastUsedFile, templates.File("b.rtf"));
}

TEST_F(ImportStyles, IntoTheEditedSheet) {
  Template("t.rtf", true, "Quote", 1000);
  TFormatStyleListInfo info;
  BeginStyleListEdit(info, *doc->Styles);
  // Registered before the import starts, because the form is shown from inside that call.
  WhenShown<TImportStylesForm>([](TImportStylesForm& form) {
    for (const char* name : {"Quote", "Body"}) form.StyleList->findItems(name, Qt::MatchExactly).front()->setSelected(true);
    form.Buttons()->Buttons[0]->Click();
  });
  presenter.Answer = mrYes;  // replace Body
  // Goes in as the current style and comes back as the index of the imported one.
  std::int32_t highlighted = Normal;
  ASSERT_TRUE(ImportStylesIntoEditedList(info, highlighted));
  const TStyleList& edited = *info.OtherStyles;
  // The five styles of the document plus "Quote"; "Body" was replaced in place and adds none.
  ASSERT_EQ(edited.Count(), 6);
  EXPECT_EQ(edited[highlighted].DisplayName, "Quote");
  // A newly imported style has no counterpart in the sheet the edit started from, hence -1.
  EXPECT_EQ(edited[highlighted].EditorSourceIndex, -1);
  EXPECT_EQ(edited[Body].CharFormat.Bold, 1);
  EXPECT_EQ(info.ChangedStyles, (std::vector<std::int32_t>{Body, Normal}));  // Normal as their base
  // Each style's EditorIndex must equal its position, also after the import has added one.
  for (std::int32_t i = 0; i < edited.Count(); ++i) EXPECT_EQ(edited[i].EditorIndex, i);
  EXPECT_EQ(doc->Styles->Count(), 5);  // the document waits for the commit
}

TEST_F(ImportStyles, SourcesThatDoNotLoadAreRefused) {
  // The file is written and then deleted, so the path is well formed but nothing is there.
  const std::string missing = Template("gone.rtf", true, "Quote", 1000);
  ::unlink(missing.c_str());
  EXPECT_EQ(LoadStyleSource(*dispatcher, missing), nullptr);
  EXPECT_EQ(presenter.Texts.back(), "Cannot open file \"" + missing + "\".");

  RegisterFormats();
  const std::string damaged = templates.File("damaged.docx");
  // Starts with the zip signature a docx file has, followed by 64 filler bytes, so it looks like
  // the format but holds no document. The length 4 is given explicitly for the signature bytes.
  testsupport::WriteFile(damaged, std::string("PK\x03\x04", 4) + std::string(64, '\x7f'));
  presenter.Texts.clear();
  presenter.Answer = mrNo;  // not to be read as text
  EXPECT_EQ(LoadStyleSource(*dispatcher, damaged), nullptr);
  EXPECT_FALSE(presenter.Texts.empty());

  // The built-in templates need no file.
  TDoc* normal = LoadStyleSource(*dispatcher, templates.File("Normal.rtf"));
  ASSERT_NE(normal, nullptr);
  // Takes the pointer by reference and sets it to nullptr, so the released document cannot be used
  // by mistake.
  ReleaseStyleSource(*dispatcher, normal);
  EXPECT_EQ(normal, nullptr);
}

TEST_F(ImportStyles, StyleNamePicker) {
  struct TCase {
    const char* typed;
    bool accepted;
    const char* selected;  // "" none
  };
  // A full name matches in either case and an empty one is allowed, but a mere beginning such as
  // "Chi" is not completed.
  const TCase cases[] = {
      {"", true, ""},
      {"Child", true, "Child"},
      {"child", true, "Child"},
      {"Chi", false, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.typed);
    presenter.Texts.clear();
    TStyleNameForm form(nullptr, doc->Styles.get(), "");
    form.NameEdit->setText(c.typed);
    const QListWidgetItem* current = form.List->currentItem();
    EXPECT_EQ(current != nullptr ? current->text() : QString(), QString(c.selected));
    // The description is filled exactly when a style is selected.
    EXPECT_EQ(form.Description->toPlainText().isEmpty(), *c.selected == 0);
    form.Buttons()->Buttons[0]->Click();
    EXPECT_EQ(form.ModalResult(), c.accepted ? mrOk : mrNone);
    EXPECT_EQ(presenter.Texts.empty(), c.accepted);
  }
  // Works because "Chi" is the last case: the texts are cleared at the start of each round, so
  // only its message remains.
  EXPECT_EQ(presenter.Texts.back(),
            "The \"Chi\" style is not present in the active document.\r\rPlease choose a style from the list, or "
            "clear the \"Style\" box.");
}

}  // namespace
