// The Document Properties dialog on real widgets: the five texts in and out, Unicode kept,
// the 2,048-character limit, and Cancel.
#include <QTest>
#include <QTimer>

#include "dialogs/DocPropertiesDialog.h"
#include "tests/dialogs/DialogsTestSupport.h"

namespace {

using DocPropertiesDialogTest = dialogstest::DialogFixture;

// Texts in several scripts and a line break show whether anything is lost on the way through the
// controls. Operator is not among the five texts the dialog edits, so its value must survive OK
// unchanged.
TDocProps Sample() {
  TDocProps props;
  props.Title = u"Ångström – 日本語";
  props.Subject = u"Subject";
  props.Author = u"Ωmega";
  props.Operator = u"kept";
  props.Keywords = u"a; b";
  props.Comments = u"line one\nline two";
  return props;
}

// Runs the dialog, lets edit change its controls, then clicks OK (button 0) or Cancel.
bool RunDialog(TDocProps& props, int button, std::function<void(TDocPropertiesForm&)> edit) {
  // The timer fires only once an event loop runs, which here is the dialog's own, so the form is
  // up by the time the lambda looks for it. Without the click at the end, the call below would not
  // return.
  QTimer::singleShot(0, [button, edit] {
    auto* form = qobject_cast<TDocPropertiesForm*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    edit(*form);
    form->Buttons()->Buttons[button]->Click();
  });
  return ExecuteDocPropertiesDialog(nullptr, props);
}

TEST_F(DocPropertiesDialogTest, OkCopiesTheFiveTextsBackAndCancelNone) {
  TDocProps props = Sample();
  EXPECT_TRUE(RunDialog(props, 0, [](TDocPropertiesForm& form) {
    EXPECT_EQ(form.TitleEdt->GetText(), u"Ångström – 日本語");
    EXPECT_EQ(form.CommentMemo->GetText(), u"line one\nline two");
    form.TitleEdt->SetText(u"Новый");
    // An emptied field must come back empty and not leave the old keywords in place.
    form.KeywordsEdt->SetText(u"");
  }));
  EXPECT_EQ(props.Title, u"Новый");
  EXPECT_EQ(props.Keywords, u"");
  EXPECT_EQ(props.Author, u"Ωmega");
  EXPECT_EQ(props.Operator, u"kept");

  TDocProps before = Sample();
  props = before;
  // Button 1 is Cancel: the edited title stays in the form, and props keeps the sample's title.
  EXPECT_FALSE(RunDialog(props, 1, [](TDocPropertiesForm& form) { form.TitleEdt->SetText(u"edited"); }));
  EXPECT_EQ(props.Title, before.Title);
}

TEST_F(DocPropertiesDialogTest, TextsAreCutTo2048Characters) {
  TDocProps props = Sample();
  // Longer than the limit, and set from code into a memo and a single-line edit; the author's
  // 2,100 characters are typed instead. Both ways must end at 2,048.
  const WideString longText(3000, u'x');
  TDocPropertiesForm form(nullptr, props);
  form.CommentMemo->SetText(longText);
  form.TitleEdt->SetText(longText);
  QTest::keyClicks(form.AuthorEdt, QString(2100, 'y'));
  // Reads the controls directly, without showing the form or pressing OK.
  form.GetProps(props);
  EXPECT_EQ(props.Comments.size(), 2048u);
  EXPECT_EQ(props.Title.size(), 2048u);
  EXPECT_EQ(props.Author.size(), 2048u);
}

}  // namespace
